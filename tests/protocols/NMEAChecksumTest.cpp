/*
 * Checks that NMEASentence frames a body with "$", its upper-case hexadecimal checksum, and CR LF.
 */
#include <gtest/gtest.h>

#include "protocols/NMEAChecksum.h"

namespace {

TEST(NMEAChecksum, SentenceWithUpperCaseDigits) {
  EXPECT_EQ(NMEASentence("PSRF100,0,9600,8,1,0"), "$PSRF100,0,9600,8,1,0*0C\r\n");
}

}  // namespace
