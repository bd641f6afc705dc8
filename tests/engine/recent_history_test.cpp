// A history that keeps only its most recent entries, in order.
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "engine/core/RecentHistory.h"

namespace recent_history_test {

TEST(RecentHistory, KeepsTheNewestEntriesInOrderAndNeverMoreThanItsLimit) {
  struct Case {
    size_t limit;
    int appended;
    std::vector<int> expected;
  };
  const Case cases[] = {
      {4, 3, {1, 2, 3}},           // under the limit: everything
      {4, 4, {1, 2, 3, 4}},        // at the limit
      {4, 5, {3, 4, 5}},           // past it: the older half went
      {4, 10, {7, 8, 9, 10}},
      {1, 3, {3}},                 // a limit of one keeps the last
      {0, 6, {1, 2, 3, 4, 5, 6}},  // no limit
  };
  for (const Case& c : cases) {
    std::vector<int> history;
    for (int i = 1; i <= c.appended; ++i) {
      engine::AppendRecent(history, i, c.limit);
      if (c.limit > 0) {
        ASSERT_LE(history.size(), c.limit) << c.limit << " after " << i;
      }
    }
    EXPECT_EQ(history, c.expected) << "limit " << c.limit << ", " << c.appended << " appended";
  }
}

}  // namespace recent_history_test
