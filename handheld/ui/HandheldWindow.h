#pragma once
// The Pelmarine main window: 240 x 320, the client area of 240 x 294 with the three views (only one
// shown) and the five-part status bar with the LED, and the menu bar at the bottom with the Tools
// and View menus and the connect, BR (scan), Pause and Clear buttons.
//
// It is the HandheldUi of the serial link: changes from the reader thread are posted to this
// window's thread (queued, never waited for; one batch per received chunk) and applied to the
// ViewState, which the views show. Only the widgets whose values really changed are touched.
// Everything else runs on the user-interface thread.
#include <QFileSystemWatcher>
#include <QListWidget>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "handheld/core/DataFile.h"
#include "handheld/core/HandheldUi.h"
#include "handheld/core/PortWatch.h"
#include "handheld/core/SerialLink.h"
#include "handheld/core/ViewState.h"

class QAction;
class QMenu;
class HandheldStatusBar;
class NavigationView;
class SignalView;

// Command numbers of the menus and buttons.
enum HandheldCommand : int {
  cmdExitKey = 1,
  cmdAbout = 40003,
  cmdExit = 40005,
  cmdPortSetting = 40010,
  cmdConnect = 40011,
  cmdDisconnect = 40012,
  cmdDevelopment = 40020,
  cmdNavigation = 40021,
  cmdSignal = 40022,
  cmdPause = 40028,
  cmdScan = 40031,
  cmdClear = 40033,
  cmdCommand = 40034,
  cmdConnectButton = 40037,
};

struct HandheldWindowOptions {
  std::string dataReadPath;   // "Trelvisor.dat" to read
  std::string dataWritePath;  // and to write at the end
  std::string helpFile;       // "Trelvisor.htm" beside the program
  // Where the serial ports and the kernel's console list are looked up.
  std::string sysRoot = "/sys";
  std::string devRoot = "/dev";
  // The port list of the Port Setting dialog (driver, three blanks, device); the machine's by default.
  std::function<std::vector<std::string>()> portLister;
  handheld::SerialLink::DeviceFactory deviceFactory;  // the Linux tty by default
  // The serial link's clock (the steady clock by default; tests move one by hand).
  std::shared_ptr<handheld::LinkClock> linkClock;
  std::function<void(int ms)> sleep;                  // the pause after a command
  // Message boxes; a QMessageBox by default (tests record them instead).
  std::function<void(const std::string& text, const std::string& caption)> messageHook;
};

class HandheldWindow : public QWidget, public handheld::HandheldUi {
  Q_OBJECT
 public:
  explicit HandheldWindow(HandheldWindowOptions options = {});
  ~HandheldWindow() override;

  // Runs a command as its menu item or button does; `checked` is the button's state after a press.
  void Command(int id, bool checked = false);

  handheld::SerialLink& Link() { return link_; }
  handheld::SettingsRecord& Settings() { return settings_; }
  const handheld::ViewState& State() const { return state_; }
  HandheldStatusBar* StatusBar() const { return statusBar_; }
  QListWidget* DevelopmentView() const { return developmentView_; }
  NavigationView* NavView() const { return navigationView_; }
  SignalView* SigView() const { return signalView_; }
  QWidget* ShownView() const;
  QToolButton* ConnectButton() const { return connectButton_; }
  QToolButton* ScanButton() const { return scanButton_; }
  QToolButton* PauseButton() const { return pauseButton_; }
  QAction* Action(int id) const;
  QTimer& Tick() { return tick_; }
  // Looks at the port list now: a new port is shown by name ("Device plug-in!"); the removal of the
  // port in use disconnects and says so. Also runs whenever the device folder changes (every two
  // seconds where that folder cannot be watched, or when the ports come from a lister of the
  // caller's).
  void CheckPorts();
  // Writes the data file now (also done, once, when the window closes or is destroyed unclosed).
  // Does nothing when the file could not be read at start: it is left as it was.
  bool SaveDataFile();
  // Ends the program as if the user had closed the window (SIGTERM, SIGINT): open dialogs and boxes
  // are dismissed, later messages go to standard error, and the window closes once the event loop
  // runs, which writes the data file.
  void Terminate();
  // Applies what a chunk changed at once (ShowChanges posts it here).
  void ApplyChanges(const handheld::DisplayBatch& batch);
  // Adds the state's last `added` list lines to the development list, which keeps as many lines as
  // the state.
  void ShowNewListLines(size_t added);
  // The options' port list (the machine's serial ports by default).
  std::vector<std::string> PortEntries() const;
  void ShowMessageBox(const std::string& text, const std::string& caption);
  void Pause(int ms);

  // --- HandheldUi ---
  void SetStatusText(int part, std::string text) override;
  void SetListRedraw(bool on) override;
  void ShowChanges(handheld::DisplayBatch batch) override;
  void PortLost(uint64_t generation, std::string reason) override;
  void SetConnectedLook(bool connected) override;
  void ShowMessage(const std::string& text, const std::string& caption) override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  template <typename F>
  void Post(F f);
  void RunCommand(int id, bool checked);
  void BuildMenuBar(QWidget* bar);
  void SelectView(int id);
  void OpenPortSetting();
  void OpenCommandSheet();
  void OpenHelp();

  HandheldWindowOptions options_;
  handheld::ViewState state_;
  handheld::SettingsRecord settings_;
  int shownViewCommand_ = cmdNavigation;
  bool listBehind_ = false;  // the development list, not shown, lacks lines of the state
  bool keepDataFile_ = false;  // the data file could not be read at start: never written over
  bool closed_ = false;        // the closing work (port, timers, data file) has run
  bool terminating_ = false;   // Terminate was called: no one is left to answer a box

  QListWidget* developmentView_ = nullptr;
  NavigationView* navigationView_ = nullptr;
  SignalView* signalView_ = nullptr;
  HandheldStatusBar* statusBar_ = nullptr;
  QToolButton* connectButton_ = nullptr;
  QToolButton* scanButton_ = nullptr;
  QToolButton* pauseButton_ = nullptr;
  QToolButton* clearButton_ = nullptr;
  QMenu* toolsMenu_ = nullptr;
  QMenu* viewMenu_ = nullptr;
  QTimer tick_;
  QTimer portCheck_;
  // A port comes and goes with its node in the device folder: watching the folder costs nothing
  // while no device changes, where reading the port list every two seconds was a fifth of the
  // program's work at one burst a second.
  QFileSystemWatcher deviceFolder_;
  handheld::PortWatch portWatch_;

  // Last: its reader posts to the members above, so it is stopped before they go.
  handheld::SerialLink link_;
};
