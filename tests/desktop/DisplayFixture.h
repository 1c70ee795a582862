#pragma once
// A main window whose protocol components read from a fake connected port, so that tests feed them
// sentences, frames or whole captures and read the displays back. The time zone is fixed (UTC+8
// unless a test sets another), the clock setter and the session's clock are fakes, and error boxes
// are recorded.
#include <gtest/gtest.h>

#include <QLabel>

#include <memory>
#include <string>
#include <vector>

#include "common/FakeClockSetter.h"
#include "common/FakeComLink.h"
#include "common/ScopedZone.h"
#include "common/TempDir.h"
#include "desktop/MainForm.h"
#include "desktop_session/FakeSessionClock.h"

namespace desktoptest {

using testutil::ScopedZone;

class DisplayTest : public ::testing::Test {
 protected:
  void SetUp() override { Start(); }

  TMainFormOptions Options() {
    TMainFormOptions options;
    options.SettingsReadPath = dir / "Trelvisor.INI";
    options.SettingsWritePath = dir / "Trelvisor.INI";
    options.SysRoot = dir / "sys";
    options.DevRoot = dir / "dev";
    options.ShowError = [this](const QString& text) { errors.push_back(text.toStdString()); };
    options.ExecModal = [](QDialog&) {
      ADD_FAILURE() << "unexpected dialog";
      return 0;
    };
    options.Clock = &clock;
    // The session's time stands still: what the LEDs show never goes stale under a slow test.
    options.SessionClock = &sessionClock;
    return options;
  }

  void Start() { Start(Options()); }
  void Start(TMainFormOptions options) {
    form.reset();
    form = std::make_unique<TMainForm>(std::move(options));
    form->NMEA.Comm = &link;
    form->SiRF.SetComm(&link);
  }

  // Received bytes, handed to the component in chunks as the port would.
  void FeedNMEA(const std::string& bytes) { FeedNMEA(std::vector<uint8_t>(bytes.begin(), bytes.end())); }
  void FeedNMEA(const std::vector<uint8_t>& bytes, size_t chunk = 256) {
    for (size_t at = 0; at < bytes.size(); at += chunk) {
      form->NMEA.AddData(bytes.data() + at, static_cast<int32_t>(std::min(chunk, bytes.size() - at)));
      form->NMEA.Decode();
    }
  }
  void FeedSiRF(const std::vector<uint8_t>& bytes, size_t chunk = 256) {
    for (size_t at = 0; at < bytes.size(); at += chunk) {
      form->SiRF.AddData(bytes.data() + at, static_cast<int32_t>(std::min(chunk, bytes.size() - at)));
      form->SiRF.Decode();
    }
  }

  static std::string Text(const QLabel* label) { return label->text().toStdString(); }

  ScopedZone zone{"<+08>-8"};
  testutil::TempDir dir;
  testutil::FakeComLink link;
  testutil::FakeClockSetter clock;
  testutil::FakeSessionClock sessionClock;
  std::vector<std::string> errors;
  std::unique_ptr<TMainForm> form;
};

}  // namespace desktoptest
