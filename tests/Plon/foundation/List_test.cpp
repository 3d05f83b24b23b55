/*
 * Tests List<int>'s ids: push_back hands out ids from 1, erased ids are reused most recent first,
 * erase returns the following id or 0 at the end, and clear starts numbering again.
 */
#include "Plon/foundation/List.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The values in the list's iteration order.
std::vector<int> Items(const List<int>& list) {
  std::vector<int> items;
  for (int item : list) items.push_back(item);
  return items;
}

TEST(List, FreshListHandsOutConsecutiveIdsFromOne) {
  List<int> list;
  for (int i = 1; i <= 25; ++i) EXPECT_EQ(list.push_back(i * 10), i);  // grows twice on the way
  EXPECT_EQ(list.size(), 25);
  for (int i = 1; i <= 25; ++i) EXPECT_EQ(list[i], i * 10);
}

TEST(List, MostRecentlyFreedIdIsReusedFirst) {
  List<int> list;
  for (int i = 0; i < 5; ++i) list.push_back(i);
  // Ids 1 to 5 are taken, so after ids 4 and 2 are reused the next fresh id is 6.
  list.erase(2);
  list.erase(4);
  EXPECT_EQ(list.push_back(40), 4);
  EXPECT_EQ(list.push_back(20), 2);
  EXPECT_EQ(list.push_back(50), 6);
}

TEST(List, EraseKeepsOtherIdsAndOrderAndReturnsTheFollowingId) {
  List<int> list;
  for (int i = 0; i < 12; ++i) list.push_back(i);
  // Ids 1 to 12 hold the values 0 to 11, so erasing ids 3, 12 and 1 removes 2, 11 and 0.
  EXPECT_EQ(list.erase(3), 4);
  EXPECT_EQ(list.erase(12), 0);  // the last one: "end" follows
  EXPECT_EQ(list.erase(1), 2);   // the first one
  EXPECT_EQ(Items(list), (std::vector<int>{1, 3, 4, 5, 6, 7, 8, 9, 10}));
  EXPECT_EQ(list.first(), 2);
  EXPECT_EQ(list.last(), 11);
  EXPECT_EQ(list[7], 6);
  // A reused node goes to the end of the iteration order.
  list.push_back(99);
  EXPECT_EQ(Items(list).back(), 99);
}

TEST(List, ClearStartsAgainFromIdOne) {
  List<int> list;
  list.push_back(1);
  list.push_back(2);
  list.clear();
  EXPECT_TRUE(list.empty());
  // 0 is the id that stands for none, here on an empty list.
  EXPECT_EQ(list.first(), 0);
  EXPECT_EQ(list.push_back(3), 1);
}

}  // namespace
