// The window controls: dragging the borderless window by its title strip, close, minimise, help,
// and the two reset buttons that restart the receiver cold or with its factory settings.
#include <QGuiApplication>
#include <QWindow>

#include "controls/HHComp.h"
#include "controls/HandlerGuard.h"
#include "desktop/MainForm.h"

namespace {

// The skin's title strip: the top rows of the window.
constexpr int kTitleStripHeight = 37;

// ResetConfig bits of the two skin buttons: cold start with raw track and development data, and
// the same with the factory settings restored.
constexpr uint8_t kHWResetConfig = 0x34;
constexpr uint8_t kDefaultRestoreConfig = 0x3C;

}  // namespace

void TMainForm::MainImgMouseDown(QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int X, int Y) {
  if (X < 0 || X >= width() || Y < 0 || Y >= kTitleStripHeight) return;
  // A Wayland compositor does not let a window place itself; it moves the window for us instead.
  if (QGuiApplication::platformName() == "wayland" && windowHandle() && windowHandle()->startSystemMove()) return;
  FDragging = true;
  FDragStart = QPoint(X, Y);
}

void TMainForm::MainImgMouseMove(QObject*, Qt::KeyboardModifiers, int X, int Y) {
  // The skin moves with the window, so the grip point stays under the mouse and FDragStart holds.
  if (FDragging && QPoint(X, Y) != FDragStart) move(pos() + QPoint(X, Y) - FDragStart);
}

void TMainForm::MainImgMouseUp(QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) { FDragging = false; }

void TMainForm::CloseBtnClick(QObject*) { close(); }

void TMainForm::MinBtnClick(QObject*) { showMinimized(); }

void TMainForm::HelpBtnClick(QObject*) { HHComp->ShowContents(); }

void TMainForm::ResetBtnClick(QObject*) { SendReset(kHWResetConfig); }

void TMainForm::SetToDefaultBtnClick(QObject*) { SendReset(kDefaultRestoreConfig); }

void TMainForm::SendReset(uint8_t resetConfig) {
  // The senders send nothing while the port is closed; a failing write is shown in the error box.
  CallGuarded(this, [&] {
    switch (SR.Protocol()) {
      case gpSiRF: {
        TNaviInitMsg init;
        init.MID = 128;
        init.Channels = 12;
        init.ResetConfig = resetConfig;
        SiRF.SetNaviInit(init);
        break;
      }
      case gpNMEA:
        SR.FPSRF101 = TPSRF101Data{};
        SR.FPSRF101.Channels = 12;
        SR.FPSRF101.ResetConfig = resetConfig;
        NMEA.SetNaviInit(SR.FPSRF101);
        break;
      default:
        break;  // no protocol known yet: nothing is sent
    }
  });
}
