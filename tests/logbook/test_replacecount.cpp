// The replace count in the status text follows the number of marked rows.
#include "ReplaceCountText.h"

#include <gtest/gtest.h>

namespace {

TEST(ReplaceCountText, TheNumberAfterThePhraseFollowsTheCount) {
  struct Case {
    const char *status;
    int count;
    const char *expected;
  } cases[] = {
      {" 集計完了 置換対象件数 3", 5, " 集計完了 置換対象件数 5"},
      {" 集計完了   1234／1234   運用地別日計 12      置換対象件数 3 (注)", 12,
       " 集計完了   1234／1234   運用地別日計 12      置換対象件数 12 (注)"},
      {"置換対象件数", 0, "置換対象件数 0"},
      {" すべて完了", 7, " すべて完了"},
      {"", 7, ""},
  };
  for (const Case &c : cases)
    EXPECT_EQ(WithReplaceTargetCount(QString::fromUtf8(c.status), c.count), QString::fromUtf8(c.expected)) << c.status;
}

}  // namespace
