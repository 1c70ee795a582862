// The received-data list: the newest 200 lines, pause from the menu or the panel button, clear, and
// saving through the save dialog. Lines reach the list in batches, a fraction of a second apart;
// the tests read the list once nothing waits.
#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QListWidget>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <filesystem>

#include <sys/stat.h>

#include "DisplayFixture.h"
#include "common/OtherUser.h"
#include "common/NmeaSentence.h"

namespace {

using testutil::NmeaSentence;

using desktoptest::DisplayTest;

class DataListTest : public DisplayTest {
 protected:
  // Waits until every received line has reached the list.
  static bool Settled(const TMainForm& f) {
    return QTest::qWaitFor([&f] { return f.DataLinesWaiting() == 0; }, 5000);
  }

  // The list's lines, once every received line has reached it.
  std::vector<std::string> Lines() const {
    EXPECT_TRUE(Settled(*form));
    return Shown();
  }
  // The list's lines as they are now.
  std::vector<std::string> Shown() const {
    std::vector<std::string> lines;
    for (int row = 0; row < form->DataView->count(); ++row) lines.push_back(form->DataView->item(row)->text().toStdString());
    return lines;
  }

  // Answers the save dialog with `path`, or cancels it when `path` is empty; records the dialog's set-up.
  void AnswerSaveWith(std::string path) {
    dialogs = 0;
    TMainFormOptions options = Options();
    options.ExecModal = [this, path](QDialog& dialog) {
      auto* files = qobject_cast<QFileDialog*>(&dialog);
      if (!files) {
        ADD_FAILURE() << "not a file dialog";
        return int(QDialog::Rejected);
      }
      ++dialogs;
      filters = files->nameFilters();
      suffix = files->defaultSuffix();
      if (path.empty()) return int(QDialog::Rejected);
      files->selectFile(QString::fromStdString(path));
      EXPECT_EQ(files->selectedFiles(), QStringList{QString::fromStdString(path)});
      return int(QDialog::Accepted);
    };
    Start(std::move(options));
  }

  int dialogs = 0;
  QStringList filters;
  QString suffix;
};

TEST_F(DataListTest, KeepsTheNewest200LinesWithTheLastSelected) {
  for (int n = 1; n <= 250; ++n) form->NMEADevelopment("line " + std::to_string(n));
  const auto lines = Lines();
  ASSERT_EQ(lines.size(), 200u);
  EXPECT_EQ(lines.front(), "line 51");
  EXPECT_EQ(lines.back(), "line 250");
  EXPECT_EQ(form->DataView->currentRow(), 199);
  EXPECT_TRUE(form->DataView->item(199)->isSelected());
}

TEST_F(DataListTest, BatchesKeepTheNewest200LinesInOrder) {
  int sent = 0;
  for (const int batch : {150, 30, 1, 89, 250, 7}) {
    for (int n = 0; n < batch; ++n) form->NMEADevelopment("line " + std::to_string(++sent));
    const auto lines = Lines();
    const int first = std::max(1, sent - 199);
    ASSERT_EQ(lines.size(), static_cast<size_t>(sent - first + 1)) << "after " << sent;
    for (size_t k = 0; k < lines.size(); ++k) ASSERT_EQ(lines[k], "line " + std::to_string(first + static_cast<int>(k)));
    EXPECT_EQ(form->DataView->currentRow(), form->DataView->count() - 1);
    EXPECT_TRUE(form->DataView->item(form->DataView->count() - 1)->isSelected());
  }
}

TEST_F(DataListTest, ABlockAfterAQuietSpellIsShownAtOnceAndLaterLinesWithinAFractionOfASecond) {
  form->show();
  // A whole received block, after nothing for a while: one turn of the event loop shows it.
  FeedNMEA(NmeaSentence("GPGGA,030743.000,3747.0877,S,17518.8941,E,1,07,1.1,62.0,M,,,,0000") +
           NmeaSentence("GPGLL,2503.1234,N,12118.0000,E,233005.00,A"));
  QElapsedTimer sinceBatch;  // started before the batch, so never shorter than the list's own count
  sinceBatch.start();
  QCoreApplication::processEvents();
  EXPECT_EQ(Shown().size(), 2u);

  // The next line, right after that batch, waits for the next one instead of costing the list a
  // layout of its own, which comes a fraction of a second later, by itself: not before the batch
  // interval (250 ms, less the early firing a coarse timer may take) has passed since the last one.
  form->NMEADevelopment("next");
  ASSERT_TRUE(QTest::qWaitFor([this] { return form->DataView->count() == 3; }, 2000));
  EXPECT_GE(sinceBatch.elapsed(), 237);
  EXPECT_EQ(Shown().back(), "next");
  EXPECT_EQ(form->DataView->currentRow(), 2);
}

TEST_F(DataListTest, SentencesFromThePortArriveAsTheyWereSent) {
  FeedNMEA(NmeaSentence("GPGLL,2503.1234,N,12118.0000,E,233005.00,A"));
  EXPECT_EQ(Lines(), std::vector<std::string>{"$GPGLL,2503.1234,N,12118.0000,E,233005.00,A*08"});
}

TEST_F(DataListTest, PauseFromMenuOrButtonLosesTheLinesAndBothShowTheSameState) {
  form->NMEADevelopment("before");
  form->PauseItem->trigger();
  EXPECT_TRUE(form->Paused());
  EXPECT_TRUE(form->PauseItem->isChecked());
  EXPECT_TRUE(form->SpeedButton1->isChecked());
  for (int n = 0; n < 10; ++n) form->NMEADevelopment("while paused");

  // Resumed from the other control: both show it.
  QTest::mouseClick(form->SpeedButton1, Qt::LeftButton);
  EXPECT_FALSE(form->Paused());
  EXPECT_FALSE(form->PauseItem->isChecked());
  EXPECT_FALSE(form->SpeedButton1->isChecked());
  form->NMEADevelopment("after");
  EXPECT_EQ(Lines(), (std::vector<std::string>{"before", "after"}));

  QTest::mouseClick(form->SpeedButton1, Qt::LeftButton);
  EXPECT_TRUE(form->Paused());
  EXPECT_TRUE(form->PauseItem->isChecked());
  form->PauseItem->trigger();
  EXPECT_FALSE(form->Paused());
  EXPECT_FALSE(form->SpeedButton1->isChecked());
}

TEST_F(DataListTest, ClearEmptiesTheListAlsoWhilePaused) {
  form->NMEADevelopment("one");
  form->PauseItem->trigger();
  form->ClearAllItem->trigger();
  EXPECT_EQ(form->DataView->count(), 0);
}

TEST_F(DataListTest, ClearAlsoDropsTheLinesWaitingForTheList) {
  form->NMEADevelopment("shown");
  ASSERT_EQ(Lines(), std::vector<std::string>{"shown"});
  form->NMEADevelopment("waiting");
  form->ClearAllItem->trigger();
  EXPECT_TRUE(Lines().empty());
  form->NMEADevelopment("after");
  EXPECT_EQ(Lines(), std::vector<std::string>{"after"});
}

TEST_F(DataListTest, SaveWritesEveryLineWithCRLFAndReplacesTheFile) {
  const std::string path = dir / "list.txt";
  testutil::WriteFile(path, "an older and longer file\r\n");
  AnswerSaveWith(path);
  form->NMEADevelopment("a");
  form->NMEADevelopment("b");
  form->NMEADevelopment(std::string("\xA0\x01\xFF", 3));  // a SiRF text with any bytes
  form->SavetofileItem->trigger();
  EXPECT_EQ(dialogs, 1);
  EXPECT_EQ(filters, (QStringList{"Text files(*.txt)", "All Files(*.*)"}));
  EXPECT_EQ(suffix, "txt");
  EXPECT_EQ(testutil::ReadFile(path), std::string("a\r\nb\r\n\xA0\x01\xFF\r\n", 11));
  EXPECT_TRUE(errors.empty()) << errors.front();

  // An empty list gives an empty file.
  form->ClearAllItem->trigger();
  form->SavetofileItem->trigger();
  EXPECT_EQ(testutil::ReadFile(path), "");
  EXPECT_EQ(std::filesystem::file_size(path), 0u);
}

TEST_F(DataListTest, SaveWritesARegularFileNeverThroughALinkNorIntoAPipe) {
  // A link of the chosen name is replaced by the list; the file it pointed at is not written.
  const std::string link = dir / "list.txt";
  testutil::WriteFile(dir / "theirs.txt", "theirs\r\n");
  std::filesystem::create_symlink("theirs.txt", link);
  AnswerSaveWith(link);
  form->NMEADevelopment("a");
  form->SavetofileItem->trigger();
  EXPECT_TRUE(errors.empty()) << errors.front();
  EXPECT_FALSE(std::filesystem::is_symlink(link));
  EXPECT_EQ(testutil::ReadFile(link), "a\r\n");
  EXPECT_EQ(testutil::ReadFile(dir / "theirs.txt"), "theirs\r\n");

  // A pipe (or a device) of that name is refused, and nothing is written into it.
  const std::string pipe = dir / "pipe.txt";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  AnswerSaveWith(pipe);
  form->NMEADevelopment("a");
  form->SavetofileItem->trigger();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "Cannot create file " + pipe + "\nNot a regular file");
  EXPECT_EQ(std::filesystem::status(pipe).type(), std::filesystem::file_type::fifo);
}

// A file that is not the user's to replace (another user's in a folder the user may write, or the
// user's own read-only one) is left as it is, and the user is told why.
TEST_F(DataListTest, SaveLeavesAFileThatIsNotTheUsersToReplace) {
  for (const testutil::KeptFile& kept : testutil::kKeptFiles) {
    SCOPED_TRACE(kept.name);
    const std::string path = dir / (std::string(kept.otherUser ? "theirs" : "kept") + ".txt");
    if (const std::string why = testutil::MakeKeptFile(kept, path, "kept\r\n"); !why.empty()) GTEST_SKIP() << why;
    errors.clear();
    AnswerSaveWith(path);
    form->NMEADevelopment("a");
    form->SavetofileItem->trigger();
    EXPECT_EQ(errors, std::vector<std::string>{"Cannot create file " + path + "\n" + kept.reason});
    EXPECT_EQ(testutil::KeptFileChange(kept, path, "kept\r\n"), "");
  }
}

TEST_F(DataListTest, SaveFailuresAreReportedAndCancelWritesNothing) {
  // A folder nobody can create files in, not even root.
  const std::string path = "/proc/trelvisor-list.txt";
  AnswerSaveWith(path);
  form->NMEADevelopment("a");
  form->SavetofileItem->trigger();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].rfind("Cannot create file " + path, 0), 0u) << errors[0];
  EXPECT_FALSE(std::filesystem::exists(path));

  AnswerSaveWith("");
  form->NMEADevelopment("a");
  form->SavetofileItem->trigger();
  EXPECT_EQ(dialogs, 1);
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path())) {
    EXPECT_NE(entry.path().extension(), ".txt") << entry.path();
  }
}

}  // namespace
