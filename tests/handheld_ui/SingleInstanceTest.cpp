// Only one Pelmarine per user, met at a socket only that user reaches: in the user's runtime folder,
// else in the temporary folder under a name with the user id. Another user's socket never answers.
#include "handheld/ui/SingleInstance.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>

#include <unistd.h>

#include <optional>

#include "WindowFixture.h"
#include "common/TempDir.h"

using testutil::WaitUntil;

namespace {

// Sets or clears an environment variable for the test's duration.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, std::optional<QByteArray> value) : name_(name) {
    if (qEnvironmentVariableIsSet(name)) old_ = qgetenv(name);
    if (value) {
      qputenv(name, *value);
    } else {
      qunsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (old_) {
      qputenv(name_, *old_);
    } else {
      qunsetenv(name_);
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<QByteArray> old_;
};

QByteArray Bytes(const std::string& s) { return QByteArray::fromStdString(s); }

TEST(SingleInstance, TheMeetingPointIsTheUsersOwn) {
  testutil::TempDir runtime;
  const QString inTemp = QDir(QDir::tempPath()).filePath(QString("TRELVISOR-%1").arg(::getuid()));
  struct Case {
    std::optional<QByteArray> runtimeDir;
    QString path;
  } cases[] = {
      {Bytes(runtime.path().string()), QString::fromStdString(runtime / "TRELVISOR")},
      {std::nullopt, inTemp},
      {QByteArray(""), inTemp},
      {Bytes(runtime / "missing"), inTemp},
  };
  for (const Case& c : cases) {
    ScopedEnv env("XDG_RUNTIME_DIR", c.runtimeDir);
    EXPECT_EQ(SingleInstance::SocketPath("TRELVISOR"), c.path) << c.runtimeDir.value_or("(unset)").toStdString();
  }
}

TEST(SingleInstance, ALaterStartReachesTheRunningOne) {
  testutil::TempDir runtime;
  ScopedEnv env("XDG_RUNTIME_DIR", Bytes(runtime.path().string()));
  SingleInstance first;
  EXPECT_FALSE(first.AskRunningToComeForward());
  QString reason;
  ASSERT_TRUE(first.Listen(reason)) << reason.toStdString();
  int raised = 0;
  QObject::connect(&first, &SingleInstance::RaiseRequested, [&raised] { ++raised; });

  SingleInstance second;
  EXPECT_TRUE(second.AskRunningToComeForward());
  EXPECT_TRUE(WaitUntil([&] { return raised == 1; }));
}

TEST(SingleInstance, AnotherUsersSocketNeverAnswers) {
  testutil::TempDir runtime;
  ScopedEnv env("XDG_RUNTIME_DIR", Bytes(runtime.path().string()));
  // Another user's program listening under the name this user's Pelmarine would use.
  QLocalServer foreign;
  const QString path = SingleInstance::SocketPath("TRELVISOR");
  ASSERT_TRUE(foreign.listen(path));
  // Handing a file to oneself always works, so the other user must not be the one running the test.
  const uid_t other = ::geteuid() == 65534 ? 65533 : 65534;
  if (::lchown(QFile::encodeName(path).constData(), other, other) != 0)
    GTEST_SKIP() << "only root can hand the socket to another user";

  SingleInstance mine;
  EXPECT_FALSE(mine.AskRunningToComeForward());
  QString reason;
  EXPECT_FALSE(mine.Listen(reason));
  EXPECT_EQ(reason, path + " belongs to another user, so a later start cannot find this Pelmarine");
  // Had it called the foreign socket, its call would be first in that server's queue: a call made
  // now comes behind it, so the first call the server takes must be this one.
  QLocalSocket probe;
  probe.connectToServer(path);
  ASSERT_TRUE(probe.waitForConnected(1000));
  probe.write("probe\n");
  ASSERT_TRUE(probe.waitForBytesWritten(1000));
  ASSERT_TRUE(WaitUntil([&] { return foreign.hasPendingConnections(); }));
  QLocalSocket* first = foreign.nextPendingConnection();
  ASSERT_TRUE(WaitUntil([&] { return first->canReadLine(); }));
  EXPECT_EQ(first->readLine(), "probe\n");
}

}  // namespace
