// Whose settings file it is, and what is said about another user's.
#include "platform/FileOwner.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "common/OtherUser.h"

namespace {

TEST(FileOwner, AnotherUsersFileIsNamedByItsOwnerAndKeptOnlyWhereItWouldBeWritten) {
  EXPECT_EQ(OtherOwnerReason(::geteuid()), "");
  // Someone else: nobody for root, root for everyone else.
  const bool root = ::geteuid() == 0;
  EXPECT_EQ(OtherOwnerReason(root ? testutil::NobodyUid() : 0),
            root ? "it belongs to the user 'nobody'" : "it belongs to the user 'root'");
  EXPECT_EQ(OtherOwnerReason(4000000000u), "it belongs to the user number 4000000000");
  // Root's file is another user's to everyone but root (run as root, this runs as the user nobody).
  EXPECT_EQ(testutil::AsUnprivilegedUser([] {
              const std::string reason = OtherOwnerReason(0);
              return reason == "it belongs to the user 'root'" ? std::string() : "root's file: \"" + reason + "\"";
            }),
            "");

  const std::string reason = "it belongs to the user 'root'";
  EXPECT_TRUE(KeepsOtherUsersFile(reason, "/opt/tv/Trelvisor.dat", "/opt/tv/Trelvisor.dat"));
  // Shipped beside an installed program, while the user has no file of their own yet.
  EXPECT_FALSE(KeepsOtherUsersFile(reason, "/opt/tv/Trelvisor.dat", "/home/ann/.config/trelvisor/Trelvisor.dat"));
  EXPECT_FALSE(KeepsOtherUsersFile("", "/opt/tv/Trelvisor.dat", "/opt/tv/Trelvisor.dat"));

  EXPECT_EQ(OtherUsersFileMessage("/opt/tv/Trelvisor.dat", reason),
            "/opt/tv/Trelvisor.dat was read, but it belongs to the user 'root'.\n"
            "The file is left as it is: the settings of this run will not be saved.");
}

}  // namespace
