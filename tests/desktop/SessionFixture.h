#pragma once
// A whole main window in a folder of its own, its settings file written by the test, its dialogs and
// error boxes answered by the test, and its port events delivered by the Qt event loop as in the
// program.
#include <gtest/gtest.h>

#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "common/Fixtures.h"
#include "common/TempDir.h"
#include "controls/NoShapeBtn.h"
#include "desktop/MainForm.h"
#include "desktop/SetupDataSource.h"
#include "platform/IniFile.h"
#include "platform/MainThreadDispatcher.h"
#include "platform/qt/QtDispatcher.h"

namespace desktoptest {

class SessionTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ConnectDispatcherToQt(MainThreadDispatcher::Default(), qApp); }

  void SetUp() override {
    MainThreadDispatcher::Default().SetErrorReporter([this](const std::string& m) { errors.push_back(m); });
  }
  void TearDown() override {
    form.reset();
    MainThreadDispatcher::Default().SetErrorReporter(nullptr);
  }

  std::string IniPath() const { return dir / "Trelvisor.INI"; }

  // Where a picture of the window goes, in the build, for people to look at.
  static QString ScreenshotPath(const char* name) {
    const QString folder = QString::fromStdString(testutil::BuildDir()) + "/screenshots";
    QDir().mkpath(folder);
    return folder + "/" + name;
  }

  void WriteSettings(const std::string& port, const std::string& baud, const std::string& protocol,
                     const std::string& extra = "") {
    testutil::WriteFile(IniPath(), "[Trelvisor]\r\nPort=" + port + "\r\nBaudRate=" + baud + "\r\nProtocol=" + protocol +
                                       "\r\n" + extra);
  }

  TMainFormOptions Options() {
    TMainFormOptions options;
    options.SettingsReadPath = IniPath();
    options.SettingsWritePath = IniPath();
    options.SysRoot = dir / "sys";
    options.DevRoot = dir / "dev";
    options.ShowError = [this](const QString& text) { errors.push_back(text.toStdString()); };
    options.ExecModal = [this](QDialog& dialog) {
      dialogAt.push_back(clock.elapsed());
      auto* setup = qobject_cast<TSetupDataSource*>(&dialog);
      return answer && setup ? answer(*setup) : int(QDialog::Rejected);
    };
    return options;
  }

  void Start() { form = std::make_unique<TMainForm>(Options()); }
  void Start(TMainFormOptions options) { form = std::make_unique<TMainForm>(std::move(options)); }

  // Presses Connect and starts the clock the search counts from.
  void Connect() {
    clock.start();
    form->ConnectBtn->SetDown(true);
  }

  // Closes the window (the settings are written) and reads the file back.
  IniFile CloseAndRead() {
    form->close();
    return IniFile(IniPath());
  }

  testutil::TempDir dir;
  std::unique_ptr<TMainForm> form;
  std::vector<std::string> errors;
  std::vector<qint64> dialogAt;  // milliseconds after Connect at which a dialog was shown
  std::function<int(TSetupDataSource&)> answer;
  QElapsedTimer clock;
};

}  // namespace desktoptest
