#include "handheld/ui/HandheldWindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QShortcut>
#include <QThread>
#include <QVBoxLayout>

#include <filesystem>
#include <iostream>

#include "controls/HandlerGuard.h"
#include "controls/PaintPacer.h"
#include "handheld/core/PortText.h"
#include "handheld/ui/AboutDialog.h"
#include "handheld/ui/CommandSheet.h"
#include "handheld/ui/HandheldArt.h"
#include "handheld/ui/HandheldStatusBar.h"
#include "handheld/ui/LedWidget.h"
#include "handheld/ui/NavigationView.h"
#include "handheld/ui/PortSettingDialog.h"
#include "handheld/ui/SignalView.h"
#include "platform/FileOwner.h"
#include "platform/PortList.h"
#include "platform/qt/HelpWindow.h"
#include "platform/qt/TerminationSignals.h"

using namespace handheld;

namespace {

constexpr int kWidth = 240;
constexpr int kClientHeight = 294;
constexpr int kMenuBarHeight = 26;
constexpr int kViewHeight = kClientHeight - 40;
constexpr int kStatusHeight = 14;

// Each port as the driver that runs it and its name; a Bluetooth port is named for what it is (its
// tty has no driver of its own).
std::vector<std::string> MachinePorts(const std::string& sysRoot, const std::string& devRoot) {
  std::vector<std::string> entries;
  for (const PortInfo& port : ListSerialPorts(sysRoot, devRoot)) {
    const std::string kind = port.bluetooth ? kBluetoothPortKind : port.driver.empty() ? "Serial" : port.driver;
    entries.push_back(MakePortText(kind, port.name));
  }
  return entries;
}

QString Q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

template <typename F>
void HandheldWindow::Post(F f) {
  // Queued on this window's thread whatever thread calls; dropped if the window is gone by then.
  QMetaObject::invokeMethod(this, std::move(f), Qt::QueuedConnection);
}

HandheldWindow::HandheldWindow(HandheldWindowOptions options)
    : options_(std::move(options)), link_(*this, options_.deviceFactory, options_.linkClock.get()) {
  link_.SetSystemRoots(options_.sysRoot, options_.devRoot);
  setWindowTitle("Quorvex Trelvisor");
  setWindowIcon(ProgramIcon());
  setObjectName("TRELVISOR");
  // A failing command, and a failing handler of any control on the window, is shown in its box.
  SetHandlerErrorReporter(this, [this](const QString& text) { ShowMessageBox(text.toStdString(), "Error!"); });
  setFixedSize(kWidth, kClientHeight + kMenuBarHeight);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);
  setAutoFillBackground(true);
  // Each chunk changes the views: a few paint passes go at once; while chunks follow one another,
  // the values are repainted at most ten times a second. The LED paints each of its states at once,
  // outside these passes (LedWidget).
  new TPaintPacer(this, 4, 10.0);
  QFont f = font();
  f.setPixelSize(11);
  setFont(f);

  auto* menuBar = new QWidget(this);
  menuBar->setObjectName("menuBar");
  menuBar->setGeometry(0, kClientHeight, kWidth, kMenuBarHeight);
  BuildMenuBar(menuBar);

  // The data file: read before the status bar, which shows its port and rate.
  const DataFileRead read = ReadDataFile(options_.dataReadPath);
  settings_ = read.record;
  // A file that is there but cannot be read (another user's, a folder, a pipe) is never written over
  // with the values of this run. Nor is another user's file that could be read: it is used, but a
  // save would hand it to this user (FileOwner.h).
  const bool otherUsers = KeepsOtherUsersFile(read.otherOwner, options_.dataReadPath, options_.dataWritePath);
  keepDataFile_ = !read.error.empty() || otherUsers;
  if (!read.error.empty()) {
    ShowMessage(read.error + kKeptFileNote, "Error!");
  } else if (otherUsers) {
    ShowMessage(OtherUsersFileMessage(options_.dataReadPath, read.otherOwner), "Error!");
  }
  if (read.existed) {
    link_.SetCurrentProtocol(settings_.Protocol);
    link_.SetPortString(settings_.Port);
    link_.SetStoredBaudRate(settings_.BaudRate);
  }

  statusBar_ = new HandheldStatusBar(this);
  statusBar_->setGeometry(0, kClientHeight - kStatusHeight, kWidth, kStatusHeight);
  state_.status = {"Disconnect", link_.DeviceName(), std::to_string(link_.PortBaudRate()), "Unfixed", ""};
  for (int i = 0; i < 5; ++i) statusBar_->SetText(i, Q(state_.status[static_cast<size_t>(i)]));

  developmentView_ = new QListWidget(this);
  developmentView_->setObjectName("developmentView");
  developmentView_->setUniformItemSizes(true);
  developmentView_->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  navigationView_ = new NavigationView(this);
  navigationView_->setObjectName("navigationView");
  signalView_ = new SignalView(state_, [this] { return link_.CurrentProtocol(); }, this);
  signalView_->setObjectName("signalView");
  for (QWidget* view : {static_cast<QWidget*>(developmentView_), static_cast<QWidget*>(navigationView_),
                        static_cast<QWidget*>(signalView_)}) {
    view->setGeometry(0, 0, kWidth, kViewHeight);
    view->hide();
  }
  navigationView_->show();

  tick_.setInterval(1000);
  connect(&tick_, &QTimer::timeout, this, [this] {
    // While scanning the list stays frozen; once a protocol is found it repaints once a second.
    if (link_.CurrentProtocol() != psAutoScan) developmentView_->setUpdatesEnabled(true);
  });

  CheckPorts();  // learns the ports present at start
  if (!options_.portLister && deviceFolder_.addPath(Q(options_.devRoot))) {
    connect(&deviceFolder_, &QFileSystemWatcher::directoryChanged, this, &HandheldWindow::CheckPorts);
  } else {
    portCheck_.setInterval(2000);
    connect(&portCheck_, &QTimer::timeout, this, &HandheldWindow::CheckPorts);
    portCheck_.start();
  }

  auto* about = new QShortcut(QKeySequence("Ctrl+A"), this);
  connect(about, &QShortcut::activated, this, [this] { Command(cmdAbout); });
  auto* quit = new QShortcut(QKeySequence("Ctrl+Q"), this);
  connect(quit, &QShortcut::activated, this, [this] { Command(cmdExitKey); });
  auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
  connect(help, &QShortcut::activated, this, [this] { OpenHelp(); });
}

HandheldWindow::~HandheldWindow() {
  link_.DisconnectPort();
  // Written once: by the close when there was one (its failure was shown while the window stood).
  if (!closed_) {
    closed_ = true;
    SaveDataFile();
  }
}

void HandheldWindow::BuildMenuBar(QWidget* bar) {
  auto* layout = new QHBoxLayout(bar);
  layout->setContentsMargins(2, 1, 2, 1);
  layout->setSpacing(1);
  auto add = [this](QMenu* menu, const char* text, int id) {
    QAction* a = menu->addAction(text);
    a->setData(id);
    connect(a, &QAction::triggered, this, [this, id](bool checked) { Command(id, checked); });
    return a;
  };
  toolsMenu_ = new QMenu(this);
  add(toolsMenu_, "About...", cmdAbout);
  toolsMenu_->addSeparator();
  add(toolsMenu_, "Command...", cmdCommand)->setEnabled(false);
  toolsMenu_->addSeparator();
  add(toolsMenu_, "Connect", cmdConnect);
  add(toolsMenu_, "Disconnect", cmdDisconnect)->setEnabled(false);
  add(toolsMenu_, "Port Setting...", cmdPortSetting);
  toolsMenu_->addSeparator();
  add(toolsMenu_, "Exit", cmdExit);
  viewMenu_ = new QMenu(this);
  for (auto [text, id] : {std::pair{"Singal Level", cmdSignal}, std::pair{"Development", cmdDevelopment},
                          std::pair{"Navigation", cmdNavigation}}) {
    QAction* a = add(viewMenu_, text, id);
    a->setCheckable(true);
    a->setChecked(id == cmdNavigation);
  }
  auto menuButton = [&](const char* text, QMenu* menu) {
    auto* b = new QToolButton(bar);
    b->setText(text);
    b->setMenu(menu);
    b->setPopupMode(QToolButton::InstantPopup);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    layout->addWidget(b);
    return b;
  };
  menuButton("Tools", toolsMenu_)->setObjectName("toolsButton");
  menuButton("View", viewMenu_)->setObjectName("viewButton");
  layout->addSpacing(8);
  auto imageButton = [&](ButtonImage image, const char* tip, int id, bool checkable) {
    auto* b = new QToolButton(bar);
    b->setIcon(QIcon(ButtonPicture(image)));
    b->setIconSize(QSize(16, 16));
    b->setToolTip(tip);
    b->setCheckable(checkable);
    b->setAutoRaise(true);
    // clicked, not toggled: setting the check from the program must not run the command again.
    connect(b, &QToolButton::clicked, this, [this, id](bool checked) { Command(id, checked); });
    layout->addWidget(b);
    return b;
  };
  connectButton_ = imageButton(ButtonImage::ConnectOff, "Connect", cmdConnectButton, true);
  connectButton_->setObjectName("connectButton");
  scanButton_ = imageButton(ButtonImage::Scan, "BR", cmdScan, true);
  scanButton_->setObjectName("scanButton");
  pauseButton_ = imageButton(ButtonImage::Pause, "Pause", cmdPause, true);
  pauseButton_->setObjectName("pauseButton");
  clearButton_ = imageButton(ButtonImage::Clear, "Clear", cmdClear, false);
  clearButton_->setObjectName("clearButton");
  layout->addStretch();
}

QAction* HandheldWindow::Action(int id) const {
  for (QMenu* menu : {toolsMenu_, viewMenu_}) {
    for (QAction* a : menu->actions()) {
      if (a->data().toInt() == id && !a->isSeparator()) return a;
    }
  }
  return nullptr;
}

QWidget* HandheldWindow::ShownView() const {
  for (QWidget* v : {static_cast<QWidget*>(developmentView_), static_cast<QWidget*>(navigationView_),
                     static_cast<QWidget*>(signalView_)}) {
    if (!v->isHidden()) return v;
  }
  return nullptr;
}

void HandheldWindow::Command(int id, bool checked) {
  // No exception may leave a menu, button or key handler into the event loop: it is shown instead.
  CallGuarded(this, [&] { RunCommand(id, checked); });
}

void HandheldWindow::RunCommand(int id, bool checked) {
  switch (id) {
    case cmdExitKey:
    case cmdExit:
      close();
      break;
    case cmdAbout: {
      AboutDialog dialog(this);
      dialog.exec();
      break;
    }
    case cmdPortSetting:
      OpenPortSetting();
      break;
    case cmdConnect:
      link_.ConnectPort();
      break;
    case cmdDisconnect:
      link_.DisconnectPort();
      break;
    case cmdDevelopment:
    case cmdNavigation:
    case cmdSignal:
      SelectView(id);
      break;
    case cmdPause:
      link_.SetReceivePaused(checked);
      break;
    case cmdScan:
      link_.SetCurrentProtocol(checked ? psAutoScan : psNMEA);
      break;
    case cmdClear:
      developmentView_->clear();
      state_.listLines.clear();
      listBehind_ = false;
      break;
    case cmdCommand:
      OpenCommandSheet();
      break;
    case cmdConnectButton:
      if (checked) {
        if (!link_.ConnectPort()) connectButton_->setChecked(false);
      } else {
        link_.DisconnectPort();
      }
      break;
    default:
      break;
  }
}

void HandheldWindow::SelectView(int id) {
  // The view shown before is remembered here, not read from the check marks: a menu item's own
  // check changes as it is chosen.
  auto viewOf = [this](int item) -> QWidget* {
    return item == cmdDevelopment ? static_cast<QWidget*>(developmentView_)
           : item == cmdNavigation ? static_cast<QWidget*>(navigationView_)
                                   : static_cast<QWidget*>(signalView_);
  };
  for (int item : {cmdDevelopment, cmdNavigation, cmdSignal}) Action(item)->setChecked(item == id);
  viewOf(shownViewCommand_)->hide();
  shownViewCommand_ = id;
  if (id == cmdDevelopment && listBehind_) {
    developmentView_->clear();
    ShowNewListLines(state_.listLines.size());
    listBehind_ = false;
  }
  viewOf(id)->show();
}

void HandheldWindow::OpenPortSetting() {
  if (!options_.portLister && !std::filesystem::is_directory(options_.sysRoot + "/class/tty")) {
    // The system's list of serial ports cannot be read; the dialog still opens, with an empty list.
    ShowMessageBox("Couldn't open register key!", "Error!");
  }
  PortSettingDialog dialog(PortEntries(), link_.PortString(), link_.PortBaudRate(), link_.CurrentProtocol(), this,
                           options_.devRoot, options_.sysRoot);
  if (dialog.exec() != QDialog::Accepted) return;
  PortSettingDialog::Apply(dialog.Choice(), *this);
}

void HandheldWindow::OpenCommandSheet() {
  CommandSheet sheet(*this);
  sheet.exec();
}

void HandheldWindow::OpenHelp() {
  THelpWindow::Show(this, Q(options_.helpFile), "Main_Contents");
}

void HandheldWindow::CheckPorts() {
  std::vector<std::string> names;
  for (const std::string& entry : PortEntries()) names.push_back(DeviceNameOf(entry));
  const PortWatch::Change change = portWatch_.Update(names);
  const std::string inUse = DevicePathOf(link_.DeviceName());
  for (const std::string& name : change.removed) {
    if (link_.IsOpen() && !inUse.empty() && DevicePathOf(name) == inUse) {
      link_.OnPortLost(link_.Generation(), "The device was removed.");
    }
  }
  for (const std::string& name : change.arrived) ShowMessageBox(name, "Device plug-in!");
}

std::vector<std::string> HandheldWindow::PortEntries() const {
  return options_.portLister ? options_.portLister() : MachinePorts(options_.sysRoot, options_.devRoot);
}

void HandheldWindow::ShowMessageBox(const std::string& text, const std::string& caption) {
  if (terminating_) {
    std::cerr << "Pelmarine: " << caption << " " << text << "\n";
    return;
  }
  if (options_.messageHook) {
    options_.messageHook(text, caption);
    return;
  }
  const bool alarm = caption == "Warning!" || caption == "Error!";
  QMessageBox box(alarm ? QMessageBox::Warning : QMessageBox::NoIcon, Q(caption), Q(text), QMessageBox::Ok,
                  isVisible() ? this : nullptr);
  box.exec();
}

void HandheldWindow::Pause(int ms) {
  if (ms <= 0) return;
  if (options_.sleep) {
    options_.sleep(ms);
  } else {
    QThread::msleep(static_cast<unsigned long>(ms));
  }
}

bool HandheldWindow::SaveDataFile() {
  settings_.Protocol = link_.CurrentProtocol();
  settings_.Port = link_.PortString();
  settings_.BaudRate = link_.PortBaudRate();
  if (options_.dataWritePath.empty() || keepDataFile_) return false;
  std::string error;
  if (!WriteDataFile(options_.dataWritePath, settings_, error)) {
    // The user must learn that the settings were not kept (a full disk, a folder made read-only, a
    // file that another user made meanwhile or that the user made read-only: looked at now).
    ShowMessageBox(error, "Error!");
    return false;
  }
  return true;
}

void HandheldWindow::Terminate() {
  terminating_ = true;
  DismissModalWidgets();
  // Closed from the event loop, after any dismissed dialog has returned to its caller.
  QTimer::singleShot(0, this, [this] { close(); });
}

void HandheldWindow::closeEvent(QCloseEvent* event) {
  // Once: a termination signal during the closing box closes the window again.
  if (!closed_) {
    closed_ = true;
    // The reader is stopped and joined before the port closes and before the settings are written.
    link_.DisconnectPort();
    tick_.stop();
    portCheck_.stop();
    deviceFolder_.disconnect(this);
    SaveDataFile();
    THelpWindow::CloseAll();
  }
  event->accept();
}

// --- HandheldUi: posted from any thread ---

void HandheldWindow::SetStatusText(int part, std::string text) {
  Post([this, part, text = std::move(text)] {
    if (part < 0 || part > 4) return;
    state_.status[static_cast<size_t>(part)] = text;
    statusBar_->SetText(part, Q(text));
  });
}

void HandheldWindow::SetListRedraw(bool on) {
  Post([this, on] { developmentView_->setUpdatesEnabled(on); });
}

void HandheldWindow::ShowChanges(DisplayBatch batch) {
  Post([this, batch = std::move(batch)] { ApplyChanges(batch); });
}

void HandheldWindow::ApplyChanges(const DisplayBatch& batch) {
  const ViewChanges changes = state_.Apply(batch);
  if (changes.led) statusBar_->Led()->SetLit(state_.ledLit);
  if (batch.listRedraw) developmentView_->setUpdatesEnabled(*batch.listRedraw);
  for (size_t i = 0; i < changes.status.size(); ++i) {
    if (changes.status[i]) statusBar_->SetText(static_cast<int>(i), Q(state_.status[i]));
  }
  for (size_t i = 0; i < changes.navLabels.size(); ++i) {
    if (changes.navLabels[i]) navigationView_->SetLabel(static_cast<int>(i), state_.navLabels[i]);
  }
  if (changes.listLinesAdded > 0) {
    // A list nobody sees is brought up to date when it is shown.
    if (shownViewCommand_ == cmdDevelopment) {
      ShowNewListLines(changes.listLinesAdded);
    } else {
      listBehind_ = true;
    }
  }
  // The plot shows the record of the current protocol, which a protocol found anew changes.
  if (changes.satellites || changes.status[0]) signalView_->update();
  if (batch.scanChecked) scanButton_->setChecked(*batch.scanChecked);
  for (int i = 0; i < batch.fixSounds; ++i) QApplication::beep();
}

void HandheldWindow::ShowNewListLines(size_t added) {
  // The new lines in one step: one insertion and one removal, however many lines came.
  const size_t total = state_.listLines.size();
  const size_t fresh = std::min(added, total);
  QStringList lines;
  lines.reserve(static_cast<qsizetype>(fresh));
  for (size_t i = total - fresh; i < total; ++i) lines.append(Q(state_.listLines[i]));
  const int excess = developmentView_->count() + static_cast<int>(fresh) - static_cast<int>(total);
  if (excess > 0) developmentView_->model()->removeRows(0, excess);
  developmentView_->addItems(lines);
  developmentView_->setCurrentRow(developmentView_->count() - 1);
}

void HandheldWindow::PortLost(uint64_t generation, std::string reason) {
  Post([this, generation, reason = std::move(reason)] { link_.OnPortLost(generation, reason); });
}

// --- HandheldUi: user-interface thread ---

void HandheldWindow::SetConnectedLook(bool connected) {
  connectButton_->setChecked(connected);
  connectButton_->setIcon(QIcon(ButtonPicture(connected ? ButtonImage::ConnectOn : ButtonImage::ConnectOff)));
  Action(cmdCommand)->setEnabled(connected);
  Action(cmdConnect)->setEnabled(!connected);
  Action(cmdDisconnect)->setEnabled(connected);
  if (connected) {
    tick_.start();
  } else {
    tick_.stop();
  }
}

void HandheldWindow::ShowMessage(const std::string& text, const std::string& caption) {
  ShowMessageBox(text, caption);
}
