// Handlers of the navigation displays, the signal bars and sky plot, the received-data list and the
// window controls. The form binds them all; the bodies here are the smallest that keep the window
// usable (closing, minimising, help) until the displays themselves are built.
#include "desktop/MainForm.h"

#include <QLabel>

#include "controls/HHComp.h"
#include "desktop/Image.h"

void TMainForm::MainImgMouseDown(QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {}
void TMainForm::MainImgMouseMove(QObject*, Qt::KeyboardModifiers, int, int) {}
void TMainForm::MainImgMouseUp(QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {}

void TMainForm::CloseBtnClick(QObject*) { close(); }
void TMainForm::MinBtnClick(QObject*) { showMinimized(); }
void TMainForm::HelpBtnClick(QObject*) { HHComp->ShowContents(); }

// Restarts the receiver (hot start) in the current protocol.
void TMainForm::ResetBtnClick(QObject*) {}
// Restores the receiver's default settings.
void TMainForm::SetToDefaultBtnClick(QObject*) {}
// Pauses or resumes the received-data list.
void TMainForm::PauseItemClick(QObject*) {}
void TMainForm::ClearAllItemClick(QObject*) {}
void TMainForm::SavetofileItemClick(QObject*) {}
// Sets the system clock from the last GPS time.
void TMainForm::CorrectTimeBtnClick(QObject*) {}

void TMainForm::ClearSkyIcons() {
  for (TImage*& icon : FSkyIcons) delete icon;
  for (QLabel*& label : FSkyLabels) delete label;
  FSkyIcons.clear();
  FSkyLabels.clear();
}

// ---- received-data list
// Adds a received line to the list.
void TMainForm::NMEADevelopment(const std::string&) {}

// ---- navigation displays, signal bars and sky plot: one handler per decoded message.
void TMainForm::NMEAGGA(const TGGAMsg&) {}
void TMainForm::NMEAGLL(const TGLLMsg&) {}
void TMainForm::NMEAGSA(const TGSAMsg&) {}
void TMainForm::NMEAGSV(const TGSVMsg&) {}
void TMainForm::NMEARMC(const TRMCMsg&) {}
void TMainForm::NMEAVTG(const TVTGMsg&) {}
void TMainForm::NMEAValidated() {}
void TMainForm::NMEAUnvalidated() {}
void TMainForm::SiRFNavigation(const TNavigationMsg&) {}
void TMainForm::SiRFClockStatus(const TClockStatusMsg&) {}
void TMainForm::SiRFTrackerData(const TTrackerDataMsg&) {}
