/*
 * Drives a HandheldWindow through its public actions, buttons and accessors and checks its status
 * bar texts, menu states, views and data file. Each window is built either by
 * testutil::WindowFixture or directly from HandheldWindowOptions. Data file tests point the read
 * and write paths at temporary files, collect every message through messageHook, and check what is
 * left on disk after exit. Connection tests use pseudo-terminal pairs as ports and feed them
 * bursts. The window applies link output through posted events, so these tests wait with WaitUntil
 * or processEvents before reading the status bar.
 */
#include "handheld/ui/HandheldWindow.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
#include <QLabel>
#include <QTimer>

#include <sys/stat.h>
#include <unistd.h>

#include <deque>
#include <optional>

#include "WindowFixture.h"
#include "common/PortTree.h"
#include "common/PtyPair.h"
#include "handheld/FakeLinkClock.h"
#include "handheld/HandheldReceiver.h"
#include "handheld/core/DisplayCallbacks.h"
#include "handheld/core/ProtocolState.h"
#include "handheld/ui/AboutDialog.h"
#include "handheld/ui/HandheldStatusBar.h"
#include "handheld/ui/NavigationView.h"
#include "handheld/ui/PortSettingDialog.h"
#include "handheld/ui/SignalView.h"

#include <QPushButton>
#include <QTest>

#include "common/Fixtures.h"
#include "common/InaccessiblePath.h"
#include "common/OtherUser.h"
#include "platform/qt/HelpWindow.h"

using namespace handheld;
using testutil::WaitUntil;

// Checks the state right after construction: title, icon sizes, window and view geometry, the
// checked Navigation action, the enabled actions and the five status texts shown before any port
// opens.
TEST(HandheldWindow, StartsOnTheNavigationViewDisconnected) {
  testutil::WindowFixture f;
  HandheldWindow& w = *f.window;
  EXPECT_EQ(w.windowTitle(), "Quorvex Trelvisor");
  // The program's icon, in its two sizes.
  const QList<QSize> iconSizes = w.windowIcon().availableSizes();
  // Both sizes must be present, so a window with only one of the icons fails.
  EXPECT_TRUE(iconSizes.contains(QSize(32, 32)) && iconSizes.contains(QSize(16, 16)));
  EXPECT_EQ(w.size(), QSize(240, 320));
  EXPECT_EQ(w.ShownView(), static_cast<QWidget*>(w.NavView()));
  // The navigation view spans the full width but only 254 of the 320 pixels of height, leaving 66
  // outside it.
  EXPECT_EQ(w.NavView()->geometry(), QRect(0, 0, 240, 254));
  EXPECT_TRUE(w.Action(cmdNavigation)->isChecked());
  // Status parts in order: connection state, port, baud rate, fix state, and an empty last part.
  const char* status[] = {"Disconnect", "COM1:", "9600", "Unfixed", ""};
  // The index is streamed so that a failure names the part.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(w.StatusBar()->Text(i), status[i]) << i;
  EXPECT_TRUE(w.Action(cmdConnect)->isEnabled());
  EXPECT_TRUE(w.Action(cmdPortSetting)->isEnabled());
  // Disconnect and Command need an open port, so they start disabled.
  EXPECT_FALSE(w.Action(cmdDisconnect)->isEnabled());
  EXPECT_FALSE(w.Action(cmdCommand)->isEnabled());
  EXPECT_FALSE(w.ConnectButton()->isChecked());
  EXPECT_FALSE(w.ScanButton()->isChecked());
  EXPECT_FALSE(w.PauseButton()->isChecked());
  EXPECT_EQ(w.NavView()->Label(0)->text(), "= Nevigation Messages View =");
  // The status parts follow their sample texts; the last reaches the end.
  const auto edges = w.StatusBar()->Edges();
  EXPECT_LT(edges[0], edges[1]);
  // The last edge is the right end of the last part, which equals the window width.
  EXPECT_EQ(edges[4], 240);
}

// With no data file, exit must write exactly the encoded defaults, byte for byte.
TEST(HandheldWindow, FirstExitWritesTheDefaults) {
  std::string path;
  {
    testutil::WindowFixture f;
    path = f.DataPath();
    // The file is absent at start, so whatever is read later was written by the exit.
    EXPECT_FALSE(std::filesystem::exists(path));
    // cmdExit saves, and the file is read back while the fixture is still alive.
    f.window->Command(cmdExit);
    const std::string bytes = testutil::ReadFile(path);
    const auto expected = EncodeSettings(DefaultSettings());
    EXPECT_EQ(bytes, std::string(expected.begin(), expected.end()));
  }
}

// Two unreadable data files: another user's file with mode 000, and a directory at the data path.
// Each gives exactly one message at start, with the system's reason text, and the path is
// unchanged after exit.
TEST(HandheldWindow, ADataFileThatCannotBeReadIsReportedAndLeftAsItIs) {
  struct Case {
    const char* name;
    bool folder;  // else another user's file, mode 000
    const char* reason;
  };
  for (const Case& c : {Case{"another user's file", false, "Permission denied"}, Case{"a folder", true, "Is a directory"}}) {
    SCOPED_TRACE(c.name);
    testutil::TempDir dir;
    const std::string path = dir / kDataFileName;
    const auto stored = EncodeSettings(testutil::RecordFor("pty   /dev/ttyUSB3", 38400, psSiRF));
    // A folder has no bytes to compare; the end of the loop checks that it is still a directory
    // instead.
    const std::string saved = c.folder ? "" : std::string(stored.begin(), stored.end());
    if (c.folder) {
      std::filesystem::create_directory(path);
    } else {
      testutil::WriteFile(path, saved);
    }
    std::optional<testutil::InaccessiblePath> locked;
    if (!c.folder) {
      // The optional keeps the file unreadable until it is reset. If Holds reports that this did
      // not work, the case is skipped rather than failed.
      locked.emplace(path);
      if (!locked->Holds()) GTEST_SKIP() << "this test cannot make a file unreadable";
    }
    std::vector<std::string> messages;
    HandheldWindowOptions options;
    // Reading and writing use the same path, so a save at exit would overwrite the file that could
    // not be read.
    options.dataReadPath = path;
    options.dataWritePath = path;
    // An empty lister keeps the run independent of the machine's serial ports.
    options.portLister = [] { return std::vector<std::string>{}; };
    // Each message is recorded as caption|text, so dialogs are compared as plain strings and never
    // shown.
    options.messageHook = [&messages](const std::string& text, const std::string& caption) {
      messages.push_back(caption + "|" + text);
    };
    auto w = std::make_unique<HandheldWindow>(std::move(options));
    // The message arrives during construction, before show is ever called.
    EXPECT_EQ(messages, std::vector<std::string>{"Error!|Cannot read " + path + ": " + c.reason +
                                                 "\nThe file is left as it is: the settings of this run will not be saved."});
    // Text(2) is the baud rate: the default 9600, not the stored 38400.
    EXPECT_EQ(w->StatusBar()->Text(2), "9600") << "the run goes on with the defaults";
    w->show();
    w->Command(cmdExit);
    // The window is destroyed before the lock is lifted, so any exit-time write meets the
    // unreadable file. The file can then be read back.
    w.reset();
    locked.reset();
    // Exit adds no second message, because the one at start already said the settings will not be
    // saved.
    EXPECT_EQ(messages.size(), 1u) << "at exit";
    if (c.folder) {
      EXPECT_TRUE(std::filesystem::is_directory(path));
    } else {
      EXPECT_EQ(testutil::ReadFile(path), saved);
    }
  }
}

// A readable data file of another user (an administrator's, in a shared program folder) is used and
// reported at start, and left as it is at exit: a save would hand it to this user. Shipped beside an
// installed program while the user has no file of their own, it is only read: the user's file is
// written in their own folder, and nothing needs saying.
TEST(HandheldWindow, AnotherUsersDataFileIsUsedAndNeverWritten) {
  // When shipped is false, the window would save back to the file it read. When true, it reads
  // that file but saves to a separate file under dir/user.
  for (const bool shipped : {false, true}) {
    SCOPED_TRACE(shipped ? "shipped beside the program" : "the file the program writes");
    testutil::TempDir dir;
    const std::string path = dir / kDataFileName;
    const std::string ownPath = dir / (std::string("user/") + kDataFileName);
    std::filesystem::create_directory(dir / "user");
    const auto stored = EncodeSettings(testutil::RecordFor("pl2303   ttyUSB3", 38400, psSiRF));
    const std::string saved(stored.begin(), stored.end());
    testutil::WriteFile(path, saved);
    // GiveToAnotherUser changes the file's owner. When it cannot, the test is skipped with the
    // shared reason text.
    if (!testutil::GiveToAnotherUser(path)) GTEST_SKIP() << testutil::kNoOtherUser;
    std::vector<std::string> messages;
    HandheldWindowOptions options;
    options.dataReadPath = path;
    options.dataWritePath = shipped ? ownPath : path;
    options.portLister = [] { return std::vector<std::string>{}; };
    options.messageHook = [&messages](const std::string& text, const std::string& caption) {
      messages.push_back(caption + "|" + text);
    };
    auto w = std::make_unique<HandheldWindow>(std::move(options));
    if (shipped) {
      EXPECT_TRUE(messages.empty());
    } else {
      // The owner named in the message is the same account whose uid is checked after exit.
      EXPECT_EQ(messages, std::vector<std::string>{"Error!|" + path + " was read, but it belongs to the user 'nobody'." +
                                                   "\nThe file is left as it is: the settings of this run will not be saved."});
    }
    // Text(1) shows only the path part of the port text, here ttyUSB3 without the pl2303 prefix.
    EXPECT_EQ(w->StatusBar()->Text(1), "ttyUSB3") << "the file's values are used";
    EXPECT_EQ(w->StatusBar()->Text(2), "38400");
    EXPECT_EQ(w->Link().CurrentProtocol(), psSiRF);
    // Changing the rate means a save at exit would differ from the stored bytes. An unchanged file
    // then shows that no save reached it.
    w->Link().SetStoredBaudRate(4800);
    w->show();
    w->Command(cmdExit);
    w.reset();
    EXPECT_EQ(messages.size(), shipped ? 0u : 1u) << "at exit";
    // In both cases the other user's file keeps its bytes and its owner.
    EXPECT_EQ(testutil::ReadFile(path), saved);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, testutil::NobodyUid());
    if (shipped) {
      // Shipped: the 4800 set during the run lands in the user's own file.
      EXPECT_EQ(ReadDataFile(ownPath).record.BaudRate, 4800);
    } else {
      // Not shipped: no file of the user's own is created either.
      EXPECT_FALSE(std::filesystem::exists(ownPath));
    }
  }
}

// With no data file at start, a file that appears while the program runs and is not the user's to
// replace (another user's, or the user's own read-only one) is left as it is at exit, with the reason.
TEST(HandheldWindow, ADataFileMadeWhileRunningThatIsNotTheUsersIsLeftAtExit) {
  // One encoded record serves every kind of kept file.
  const auto stored = EncodeSettings(testutil::RecordFor("pl2303   ttyUSB3", 38400, psSiRF));
  const std::string saved(stored.begin(), stored.end());
  // kKeptFiles lists the kinds of file that are not the user's to replace, each with the reason
  // expected in the message.
  for (const testutil::KeptFile& kept : testutil::kKeptFiles) {
    SCOPED_TRACE(kept.name);
    testutil::WindowFixture f;
    // The file is made only after construction, so start has nothing to report.
    EXPECT_TRUE(f.messages.empty());
    const std::string path = f.DataPath();
    // MakeKeptFile returns an empty string when it made the file, or else why it could not; a
    // non-empty reason skips the test.
    if (const std::string why = testutil::MakeKeptFile(kept, path, saved); !why.empty()) GTEST_SKIP() << why;
    f.window->show();
    f.window->Command(cmdExit);
    f.window.reset();
    // Exactly one message, from the refused save at exit.
    EXPECT_EQ(f.messages, std::vector<std::string>{"Error!|Cannot write " + path + ": " + kept.reason});
    // KeptFileChange returns an empty string when the file is as it was made.
    EXPECT_EQ(testutil::KeptFileChange(kept, path, saved), "");
  }
}

// Even with auto scan stored, the Scan button starts unchecked. Each click toggles between
// psAutoScan and psNMEA, and closing the window saves the last protocol.
TEST(HandheldWindow, StoredScanStateStartsWithBrUncheckedAndBrTogglesTheState) {
  const SettingsRecord stored = testutil::RecordFor("pty   /dev/pts/999", 38400, psAutoScan);
  testutil::WindowFixture f(&stored);
  HandheldWindow& w = *f.window;
  EXPECT_EQ(w.StatusBar()->Text(1), "/dev/pts/999");
  EXPECT_EQ(w.StatusBar()->Text(2), "38400");
  EXPECT_FALSE(w.ScanButton()->isChecked());
  w.ScanButton()->click();
  EXPECT_EQ(w.Link().CurrentProtocol(), psAutoScan);
  w.ScanButton()->click();
  // The second click leaves auto scan for NMEA, which is what the saved file must hold.
  EXPECT_EQ(w.Link().CurrentProtocol(), psNMEA);
  // close() saves as cmdExit does, as the file read back shows.
  w.close();
  EXPECT_EQ(ReadDataFile(f.DataPath()).record.Protocol, psNMEA);
}

// The view actions act as one exclusive group. List lines arrive by ShowChanges and land in the
// development view, whichever view is shown.
TEST(HandheldWindow, ViewMenuSwitchesViewsAndClearEmptiesTheList) {
  testutil::WindowFixture f;
  HandheldWindow& w = *f.window;
  w.Action(cmdDevelopment)->trigger();
  EXPECT_EQ(w.ShownView(), static_cast<QWidget*>(w.DevelopmentView()));
  EXPECT_TRUE(w.Action(cmdDevelopment)->isChecked());
  EXPECT_FALSE(w.Action(cmdNavigation)->isChecked());
  // Triggering the action of the view already shown keeps it shown and checked.
  w.Action(cmdDevelopment)->trigger();  // the shown view again: it stays
  EXPECT_EQ(w.ShownView(), static_cast<QWidget*>(w.DevelopmentView()));
  w.Action(cmdSignal)->trigger();
  EXPECT_EQ(w.ShownView(), static_cast<QWidget*>(w.SigView()));
  DisplayBatch lines;
  lines.AddListLine("one");
  lines.AddListLine("two");
  w.ShowChanges(std::move(lines));
  // ShowChanges takes effect later, so the test waits until the window's state holds both lines.
  ASSERT_TRUE(WaitUntil([&] { return w.State().listLines.size() == 2; }));
  w.Action(cmdDevelopment)->trigger();  // the lines that came while it was not shown
  // The development view catches up with the window's state when it is shown.
  EXPECT_EQ(w.DevelopmentView()->count(), 2);
  w.Command(cmdClear);
  EXPECT_EQ(w.DevelopmentView()->count(), 0);
}

// A batch's lines join the list in one step: whatever the list held and however many lines came,
// it keeps the last hundred in order, shows the last, and agrees with the window's state, also
// when the lines came while another view was shown.
TEST(HandheldWindow, BatchesOfListLinesKeepTheLastHundred) {
  testutil::WindowFixture f;
  HandheldWindow& w = *f.window;
  w.Action(cmdDevelopment)->trigger();
  int next = 0;
  std::deque<std::string> expected;
  // batchOf makes a batch of consecutively numbered lines and mirrors each one into expected.
  // expected is trimmed from the front to kMaxListLines, modelling what the window must keep.
  auto batchOf = [&](int lines) {
    DisplayBatch batch;
    for (int i = 0; i < lines; ++i) {
      batch.AddListLine(std::to_string(next));
      expected.push_back(std::to_string(next++));
      if (expected.size() > ViewState::kMaxListLines) expected.pop_front();
    }
    return batch;
  };
  // The sizes fill the list exactly, overflow it within one batch (150), and replace it wholly
  // (100).
  for (const int lines : {5, 90, 4, 1, 150, 30, 100}) {
    SCOPED_TRACE(lines);
    w.ShowChanges(batchOf(lines));
    const std::string last = std::to_string(next - 1);
    // A batch joins in one step, so seeing its last line means the whole batch has arrived.
    ASSERT_TRUE(WaitUntil([&] { return !w.State().listLines.empty() && w.State().listLines.back() == last; }));
    EXPECT_EQ(w.State().listLines, expected);
    ASSERT_EQ(w.DevelopmentView()->count(), static_cast<int>(expected.size()));
    for (int row = 0; row < w.DevelopmentView()->count(); ++row) {
      EXPECT_EQ(w.DevelopmentView()->item(row)->text().toStdString(), expected[static_cast<size_t>(row)]);
    }
    // The last row is current, so the newest line is the one shown.
    EXPECT_EQ(w.DevelopmentView()->currentRow(), w.DevelopmentView()->count() - 1);
  }
  // Lines that come while another view is shown join the list when it is shown again.
  for (const int lines : {30, 120}) {
    SCOPED_TRACE(lines);
    w.Command(cmdNavigation);
    w.ShowChanges(batchOf(lines));
    const std::string last = std::to_string(next - 1);
    ASSERT_TRUE(WaitUntil([&] { return w.State().listLines.back() == last; }));
    w.Command(cmdDevelopment);
    ASSERT_EQ(w.DevelopmentView()->count(), static_cast<int>(expected.size()));
    EXPECT_EQ(w.DevelopmentView()->item(0)->text().toStdString(), expected.front());
    // Row 99 is the last of a full list. The earlier batches have filled it, so each hidden batch
    // leaves exactly one hundred rows.
    EXPECT_EQ(w.DevelopmentView()->item(99)->text().toStdString(), last);
    EXPECT_EQ(w.DevelopmentView()->currentRow(), 99);
  }
  w.Command(cmdNavigation);
  w.ShowChanges(batchOf(2));
  ASSERT_TRUE(WaitUntil([&] { return w.State().listLines.back() == std::to_string(next - 1); }));
  // Clear while another view is shown must also drop the two lines that arrived while the list was
  // hidden.
  w.Command(cmdClear);
  expected.clear();
  w.Command(cmdDevelopment);
  EXPECT_EQ(w.DevelopmentView()->count(), 0);
  w.ShowChanges(batchOf(3));
  // Counting from an empty list, the three new lines arrive alone, with the first at row 0.
  ASSERT_TRUE(WaitUntil([&] { return w.DevelopmentView()->count() == 3; }));
  EXPECT_EQ(w.DevelopmentView()->item(0)->text().toStdString(), expected.front());
}

// A port that cannot open leaves the button unchecked, the status disconnected, and one error
// message.
TEST(HandheldWindow, ConnectButtonOnAPortThatCannotOpenStaysUnchecked) {
  const SettingsRecord stored = testutil::RecordFor("Serial   /dev/no-such-tty", 9600, psNMEA);
  testutil::WindowFixture f(&stored);
  HandheldWindow& w = *f.window;
  w.ConnectButton()->click();
  EXPECT_FALSE(w.ConnectButton()->isChecked());
  ASSERT_EQ(f.messages.size(), 1u);
  // rfind at position 0 checks only the start of the message, so any text after the port name may
  // vary.
  EXPECT_EQ(f.messages[0].rfind("Error!|Couldn't open the Serial   /dev/no-such-tty port!", 0), 0u);
  EXPECT_EQ(w.StatusBar()->Text(0), "Disconnect");
}

// Connecting enables Command and Disconnect, disables Connect, checks the button and starts the
// tick timer. Disconnecting reverses each of these.
TEST(HandheldWindow, ConnectAndDisconnectChangeMenusButtonAndTick) {
  testutil::PtyPair pty;
  const SettingsRecord stored = testutil::RecordFor("pty   " + pty.Path(), 9600, psNMEA);
  testutil::WindowFixture f(&stored);
  HandheldWindow& w = *f.window;
  w.ConnectButton()->click();
  EXPECT_TRUE(w.ConnectButton()->isChecked());
  EXPECT_TRUE(w.Action(cmdCommand)->isEnabled());
  EXPECT_TRUE(w.Action(cmdDisconnect)->isEnabled());
  EXPECT_FALSE(w.Action(cmdConnect)->isEnabled());
  EXPECT_TRUE(w.Tick().isActive());
  // The status text changes through a posted update, hence the wait.
  ASSERT_TRUE(WaitUntil([&] { return w.StatusBar()->Text(0) == "Connect..."; }));
  w.Action(cmdDisconnect)->trigger();
  EXPECT_FALSE(w.ConnectButton()->isChecked());
  EXPECT_FALSE(w.Action(cmdCommand)->isEnabled());
  EXPECT_FALSE(w.Tick().isActive());
  ASSERT_TRUE(WaitUntil([&] { return w.StatusBar()->Text(0) == "Disconnect"; }));
  // The port part shows the path alone, without the pty prefix.
  EXPECT_EQ(w.StatusBar()->Text(1), QString::fromStdString(pty.Path()));
}

// A receiver that reports every 10 s: from its third report on, once two gaps have shown its pace,
// "NMEA" and "Fixed" stand between its reports, on the link's clock.
TEST(HandheldWindow, ClaimsStandBetweenReportsTenSecondsApart) {
  testutil::PtyPair pty;
  auto clock = std::make_shared<testutil::FakeLinkClock>();
  const SettingsRecord stored = testutil::RecordFor("pty   " + pty.Path(), 9600, psNMEA);
  // The fixture's second argument edits the options before the window is built. Here it installs
  // the fake clock, so link time moves only by Advance.
  testutil::WindowFixture f(&stored, [&](HandheldWindowOptions& options) { options.linkClock = clock; });
  HandheldWindow& w = *f.window;
  w.show();
  ASSERT_TRUE(w.Link().ConnectPort());
  auto claims = [&] {
    // Status updates posted by the reader are applied here, before the texts are read.
    QApplication::processEvents();  // what the reader posted
    return (w.StatusBar()->Text(0) + " " + w.StatusBar()->Text(3)).toStdString();
  };
  for (int report = 0; report < 4; ++report) {
    const uint64_t chunks = clock->Chunks();
    pty.Write(testutil::NmeaFixBurst());
    // Waits until the link has handled at least one chunk more than before the write, so the burst
    // has been read.
    ASSERT_TRUE(clock->WaitIdle(chunks + 1));
    for (int second = 0; second < 10; ++second) {
      // Reports 0 and 1 only set the pace. From report 2 on, the claims are checked at each of the
      // ten seconds before the next report.
      if (report > 1) {
        ASSERT_EQ(claims(), "NMEA Fixed") << report << " " << second;
      }
      if (report == 3 && second == 7) {
        // A picture taken during the gap is saved in the build folder.
        EXPECT_TRUE(w.grab().toImage().save(QString::fromStdString(testutil::BuildDir() + "/pelmarine-slow-reports.png")));
      }
      // Ten steps of 1000 ms make the 10 s gap between reports.
      clock->Advance(1000);
      ASSERT_TRUE(clock->WaitIdle());
    }
  }
  w.hide();
}

// A receiver pulled off the port while it shows a fix: one message names the port and the reason,
// the status reads disconnected and unfixed; the last values stay shown.
TEST(HandheldWindow, PulledPortIsSaidOnceAndClaimsNoFix) {
  auto pty = std::make_unique<testutil::PtyPair>();
  const SettingsRecord stored = testutil::RecordFor("pty   " + pty->Path(), 9600, psNMEA);
  testutil::WindowFixture f(&stored);
  HandheldWindow& w = *f.window;
  w.show();
  ASSERT_TRUE(w.Link().ConnectPort());
  pty->Write(testutil::NmeaFixBurst());
  ASSERT_TRUE(WaitUntil([&] { return w.StatusBar()->Text(3) == "Fixed" && w.StatusBar()->Text(0) == "NMEA"; }));
  // Closing the master end makes the slave side hang up, as an unplugged device would.
  pty->CloseMaster();
  ASSERT_TRUE(WaitUntil([&] { return !w.Link().IsOpen(); }));
  QApplication::processEvents();  // what the link posted as it closed
  // The single message names the port, says that the device hung up, and ends with the system's
  // reason text.
  EXPECT_EQ(f.messages, std::vector<std::string>{"Error!|Lost the pty   " + pty->Path() +
                                                 " port!\nThe device hung up: it was unplugged, or its other end was closed (Input/output error)."});
  EXPECT_EQ(w.StatusBar()->Text(0), "Disconnect");
  EXPECT_EQ(w.StatusBar()->Text(3), "Unfixed");
  // The last latitude is still shown after the port is lost.
  EXPECT_EQ(w.NavView()->Label(nlLatitude)->text(), "51.50000 S");
  EXPECT_FALSE(w.ConnectButton()->isChecked());
  EXPECT_TRUE(w.Action(cmdConnect)->isEnabled());
  const QImage image = w.grab().toImage();
  EXPECT_TRUE(image.save(QString::fromStdString(testutil::BuildDir() + "/pelmarine-pulled.png")));
  w.hide();
}

// The dialog offers the stored but absent port. OK without a port changes nothing. A rate change
// keeps the same connection, and a port change opens a new one at the chosen rate.
TEST(HandheldWindow, PortSettingConnectsKeepsOrSwitchesThePort) {
  testutil::PtyPair first;
  testutil::PtyPair second;
  // Pointing devRoot at an empty folder makes the stored ttyUSB7 absent.
  testutil::TempDir dev;  // the device folder, where ttyUSB7 is not
  const std::string unplugged = "pl2303   ttyUSB7";
  const SettingsRecord stored = testutil::RecordFor(unplugged, 9600, psAutoScan);
  testutil::WindowFixture f(&stored, [&dev](HandheldWindowOptions& options) { options.devRoot = dev.path().string(); });
  HandheldWindow& w = *f.window;
  // f.ports is what the fixture's lister returns, so the two ptys are the machine's list.
  f.ports = {"pty   " + first.Path(), "pty   " + second.Path()};
  {
    PortSettingDialog d(w.PortEntries(), w.Link().PortString(), w.Link().PortBaudRate(), w.Link().CurrentProtocol(),
                        nullptr, dev.path().string());
    // An adapter unplugged for the moment is not in the machine's list: it is offered below it.
    EXPECT_EQ(d.PortList()->count(), 3);
    // Index 2 is the stored port, offered below the two listed ptys.
    EXPECT_EQ(d.PortList()->currentIndex(), 2);
    EXPECT_EQ(d.PortList()->currentText().toStdString(), unplugged);
    EXPECT_EQ(d.BaudList()->itemText(0), "4800");
    EXPECT_EQ(d.BaudList()->itemText(4), "57600");
    EXPECT_EQ(d.BaudList()->currentText(), "9600");
    // With auto scan stored, neither protocol button is checked.
    EXPECT_FALSE(d.NmeaButton()->isChecked() || d.SirfButton()->isChecked());
    // OK without a chosen port changes nothing, and says why.
    d.PortList()->setCurrentIndex(-1);
    d.NmeaButton()->setChecked(true);
    // Choice gathers the dialog's selections and Apply hands them to the window, so the dialog is
    // tested without exec.
    PortSettingDialog::Result r = d.Choice();
    EXPECT_FALSE(r.portChosen);
    // The NMEA choice is dropped along with the port, as the unchanged protocol shows.
    PortSettingDialog::Apply(r, w);
    EXPECT_EQ(w.Link().PortString(), unplugged);
    EXPECT_EQ(w.Link().CurrentProtocol(), psAutoScan);
    EXPECT_FALSE(w.Link().IsOpen());
    EXPECT_EQ(f.messages,
              std::vector<std::string>{"Error!|No port is chosen, so nothing was changed: choose a port, then OK."});
    d.PortList()->setCurrentIndex(0);
    d.NmeaButton()->setChecked(true);
    // Choosing the first pty with NMEA both switches to that port and opens it.
    PortSettingDialog::Apply(d.Choice(), w);
  }
  ASSERT_TRUE(w.Link().IsOpen());
  EXPECT_EQ(w.Link().CurrentProtocol(), psNMEA);
  EXPECT_EQ(first.SlaveLine().baudRate, 9600u);
  // Generation identifies the open connection; an equal value later means the port was not
  // reopened.
  const uint64_t generation = w.Link().Generation();
  {
    PortSettingDialog d(w.PortEntries(), w.Link().PortString(), w.Link().PortBaudRate(), w.Link().CurrentProtocol());
    EXPECT_EQ(d.PortList()->currentIndex(), 0);
    EXPECT_TRUE(d.NmeaButton()->isChecked());
    // Index 3 is 38400; it reaches the open line without a reconnect.
    d.BaudList()->setCurrentIndex(3);
    PortSettingDialog::Apply(d.Choice(), w);
  }
  EXPECT_EQ(w.Link().Generation(), generation);  // the same connection
  EXPECT_EQ(first.SlaveLine().baudRate, 38400u);
  ASSERT_TRUE(WaitUntil([&] { return w.StatusBar()->Text(2) == "38400"; }));
  {
    PortSettingDialog d(w.PortEntries(), w.Link().PortString(), w.Link().PortBaudRate(), w.Link().CurrentProtocol());
    d.PortList()->setCurrentIndex(1);
    // Auto-exclusivity must be lifted before the last checked button can be unchecked. No checked
    // button then chooses auto scan.
    d.SirfButton()->setChecked(false);
    d.NmeaButton()->setAutoExclusive(false);
    d.NmeaButton()->setChecked(false);
    PortSettingDialog::Apply(d.Choice(), w);
  }
  EXPECT_NE(w.Link().Generation(), generation);
  EXPECT_EQ(w.Link().PortString(), "pty   " + second.Path());
  EXPECT_EQ(w.Link().CurrentProtocol(), psAutoScan);
  EXPECT_TRUE(w.ScanButton()->isChecked());
  // The new port opens at the rate chosen before.
  EXPECT_EQ(second.SlaveLine().baudRate, 38400u);
  w.Link().DisconnectPort();
}

TEST(HandheldWindow, AboutShowsTheVersionLineAndClosesWithOk) {
  testutil::WindowFixture f;
  AboutDialog d(f.window.get());
  EXPECT_EQ(d.windowTitle(), "About Quorvex Trelvisor");
  auto* version = d.findChild<QLabel*>("versionLine");
  ASSERT_NE(version, nullptr);
  EXPECT_EQ(version->text(), "Quorvex Trelvisor CE 1.0.1");
  // The queued click runs once exec's event loop starts. exec returns 1, the dialog's accepted
  // result.
  QTimer::singleShot(0, &d, [&d] { d.findChild<QPushButton*>()->click(); });
  EXPECT_EQ(d.exec(), 1);
}

TEST(HandheldWindow, PortArrivalShowsItsNameAndRemovalOfThePortInUseDisconnects) {
  testutil::PtyPair pty;
  const SettingsRecord stored = testutil::RecordFor("pty   " + pty.Path(), 9600, psNMEA);
  testutil::WindowFixture f(&stored);
  HandheldWindow& w = *f.window;
  ASSERT_TRUE(w.Link().ConnectPort());
  f.ports = {"serial8250   ttyS0"};
  // Each CheckPorts call compares the lister's entries with those seen before. Each new entry
  // gives one message with its device name.
  w.CheckPorts();
  f.ports.push_back("pty   " + pty.Path());
  w.CheckPorts();
  EXPECT_EQ(f.messages, (std::vector<std::string>{"Device plug-in!|ttyS0", "Device plug-in!|" + pty.Path()}));
  // Removing a port that is not in use changes nothing else.
  f.ports = {"pty   " + pty.Path()};  // another port goes: nothing changes
  w.CheckPorts();
  EXPECT_TRUE(w.Link().IsOpen());
  f.ports.clear();  // the port in use goes
  w.CheckPorts();
  // Removing the port in use closes the link and unchecks the button.
  EXPECT_FALSE(w.Link().IsOpen());
  EXPECT_FALSE(w.ConnectButton()->isChecked());
  ASSERT_EQ(f.messages.size(), 3u);
  EXPECT_EQ(f.messages[2], "Error!|Lost the pty   " + pty.Path() + " port!\nThe device was removed.");
}

TEST(HandheldWindow, APortPluggedInIsShownWithoutWaitingForAPoll) {
  // The machine's own lister: the window learns of a new port from the device folder changing.
  testutil::PortTree tree;
  tree.AddPort("ttyS0", "platform/serial8250/tty/ttyS0", "platform/serial8250", "4");
  testutil::WindowFixture f(nullptr, [&tree](HandheldWindowOptions& options) {
    // A null lister makes the window list ports itself from sysRoot and devRoot.
    options.portLister = nullptr;
    options.sysRoot = tree.Sys();
    options.devRoot = tree.Dev();
  });
  // Well before the two seconds that a poll would take.
  tree.AddPort("ttyUSB0", "pci0000:00/usb1/1-1/1-1:1.0/ttyUSB0", "usb-serial/pl2303", "");
  // The 1500 ms bound is shorter than the two-second poll, so only a change in the device folder
  // can meet it.
  ASSERT_TRUE(testutil::WaitUntil([&f] { return !f.messages.empty(); }, 1500));
  EXPECT_EQ(f.messages, (std::vector<std::string>{"Device plug-in!|ttyUSB0"}));
  tree.AddPort("ttyACM0", "pci0000:00/usb1/1-2/1-2:1.0/tty/ttyACM0", "usb/cdc_acm", "");
  ASSERT_TRUE(testutil::WaitUntil([&f] { return f.messages.size() == 2; }));
  EXPECT_EQ(f.messages.back(), "Device plug-in!|ttyACM0");
}

TEST(HandheldWindow, KeysOpenHelpAtItsContentsAndQuit) {
  testutil::TempDir dir;
  const std::string dataPath = dir / kDataFileName;
  // The window's help file is the one the build puts beside the program.
  HandheldWindowOptions options;
  options.helpFile = testutil::BuildDir() + "/handheld/Trelvisor.htm";
  options.dataWritePath = dataPath;
  options.portLister = [] { return std::vector<std::string>{}; };
  HandheldWindow withHelp(options);
  withHelp.show();
  withHelp.activateWindow();
  // Key clicks reach the window only while it is active, hence the wait.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&withHelp));
  QTest::keyClick(&withHelp, Qt::Key_F1);
  // F1 opened exactly one help window, and that window loaded the configured file.
  const auto open = THelpWindow::OpenWindows();
  ASSERT_EQ(open.size(), 1);
  EXPECT_TRUE(open[0]->Loaded());
  EXPECT_TRUE(open[0]->File().endsWith("Trelvisor.htm"));
  // The help file holds the Main_Contents anchor that the test's name says help opens at.
  EXPECT_TRUE(testutil::ReadFile(options.helpFile).find("name=\"Main_Contents\"") != std::string::npos);
  withHelp.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&withHelp));
  // Ctrl+Q hides the window, closes every help window and writes the data file.
  QTest::keyClick(&withHelp, Qt::Key_Q, Qt::ControlModifier);
  EXPECT_FALSE(withHelp.isVisible());
  EXPECT_TRUE(THelpWindow::OpenWindows().isEmpty());
  EXPECT_EQ(std::filesystem::file_size(dataPath), 180u);
}
