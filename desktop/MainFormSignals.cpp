// The signal bars and the sky plot: the twelve channels of the SiRF tracker message, or of an NMEA
// GSV group converted into one, each coloured by whether it is used in the last solution (SiRF's
// navigation message or NMEA's GSA), tracked with a usable signal, or weak.
#include <QLabel>

#include "controls/TextFit.h"
#include "controls/UVMeter.h"
#include "desktop/Image.h"
#include "desktop/MainForm.h"
#include "desktop/SatelliteDisplay.h"
#include "desktop/SkyProjection.h"
#include "platform/Format.h"
#include "platform/SkyPlacement.h"
#include "platform/qt/TColor.h"

namespace {

constexpr int kChannels = 12;

void SetWindowTextColor(QWidget* widget, TColor color) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::WindowText, TColorToQColor(color));
  widget->setPalette(palette);
}

}  // namespace

void TMainForm::CreateSkyIcons() {
  ClearSkyIcons();
  const QSize iconSize = STImageList[0].size();
  QFont labelFont("DejaVu Sans");  // the satellite numbers on the sky icons
  labelFont.setPointSize(8);
  labelFont.setBold(true);
  for (int k = 0; k < kChannels; ++k) {
    auto* icon = new TImage(this);
    icon->setObjectName(QString("SkyIcon%1").arg(k + 1));
    icon->hide();
    icon->SetTransparent(true, qRgb(0, 0, 0));
    icon->resize(iconSize);
    icon->setProperty("Tag", 0);
    FSkyIcons.push_back(icon);

    auto* label = new QLabel(this);
    label->setObjectName(QString("SkyLabel%1").arg(k + 1));
    label->hide();
    label->resize(iconSize);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setAutoFillBackground(false);
    label->setFont(labelFont);
    SetWindowTextColor(label, clBlack);
    FSkyLabels.push_back(label);
  }
}

void TMainForm::ClearSkyIcons() {
  // Last to first, each label before the icon it lies on.
  while (!FSkyIcons.empty() || !FSkyLabels.empty()) {
    if (FSkyLabels.size() >= FSkyIcons.size() && !FSkyLabels.empty()) {
      delete FSkyLabels.back();
      FSkyLabels.pop_back();
    } else {
      delete FSkyIcons.back();
      FSkyIcons.pop_back();
    }
  }
}

void TMainForm::SiRFTrackerData(const TTrackerDataMsg& Value) {
  if (FSkyIcons.size() < static_cast<size_t>(kChannels) || FSkyLabels.size() < static_cast<size_t>(kChannels)) {
    CreateSkyIcons();
  }
  navigation_.TrackerData(Value);

  const TSkyGeometry sky{FSkyCenter.x(), FSkyCenter.y(), FSkyRadius};
  for (int i = 1; i <= kChannels; ++i) {
    const TTrackerChannel& channel = Value.Channel[i - 1];
    QLabel* id = FPRNLabels[i];
    QLabel* value = FCNoTexts[i];
    TUVMeter* bar = FSignalBars[i];
    TImage* icon = FSkyIcons[i - 1];
    QLabel* label = FSkyLabels[i - 1];
    if (channel.SVID == 0) {
      // An empty channel keeps its state and bar picture: a satellite coming back in the same state
      // is not recoloured.
      // QLabel::clear repaints even an empty label; an empty channel stays so record after record.
      if (!id->text().isEmpty()) id->clear();
      if (!value->text().isEmpty()) value->clear();
      bar->SetPosition(0);
      icon->hide();
      label->hide();
      continue;
    }

    const double average = SR.FAvgCNo[i - 1];
    const int rounded = static_cast<int>(Round(average));
    // An SBAS satellite's three digits (120 to 138) take a smaller type to fit the channel's box.
    const QString svid = QString::number(channel.SVID);
    if (id->text() != svid) SetFittedText(id, svid);
    value->setText(QString::number(rounded));
    bar->SetPosition(rounded);
    // A move costs the window a region update (and the label, being opaque, a copy of its pixels)
    // even to the place it already has, and tracker records come several times a second.
    const int top = ValueTextTop(bar->Position(), bar->Max(), bar->height());
    if (value->y() != top) value->move(value->x(), top);

    const SatelliteStatus state = ChannelStatus(SR.IsSVUsed(channel.SVID), average);
    if (state != FBarStates[i]) {
      bar->SetOnImage(ImageList3[state]);
      FBarStates[i] = state;
      SetWindowTextColor(id, StatusTextColor(state));
      SetWindowTextColor(value, StatusTextColor(state));
      icon->SetPicture(STImageList[state]);
      label->update();
    }

    if (icon->property("Tag").toInt() != channel.SVID) icon->setProperty("Tag", static_cast<int>(channel.SVID));
    // A satellite the receiver has not placed keeps its bar but has no place on the plot: drawn at
    // azimuth 0 and elevation 0, every such one would stand on the north horizon.
    if (!SkyPositionKnown(channel.Elevation, channel.Azimuth)) {
      icon->hide();
      label->hide();
      continue;
    }
    const TSkyPoint at = SkyPlotPosition(channel.Elevation, channel.Azimuth, sky);
    const QSize size = STImageList[state].size();
    if (icon->x() + size.width() / 2 != at.X || icon->y() + size.height() / 2 != at.Y) {
      icon->setGeometry(at.X - size.width() / 2, at.Y - size.height() / 2, size.width(), size.height());
    }
    if (icon->isHidden()) icon->show();

    label->setText(QString::number(channel.SVID));
    const QPoint labelAt(icon->x(), icon->y() + 4);
    if (label->pos() != labelAt) label->move(labelAt);
    const QString hint = QString::fromStdString(SkyIconHint(channel.SVID, channel.Azimuth, channel.Elevation, average));
    if (label->toolTip() != hint) label->setToolTip(hint);
    if (label->isHidden()) label->show();
  }
}

void TMainForm::NMEAGSV(const TGSVMsg& Value) { SiRFTrackerData(TrackerFromGSV(Value)); }

void TMainForm::NMEAGSA(const TGSAMsg& Value) { navigation_.GSA(Value); }
