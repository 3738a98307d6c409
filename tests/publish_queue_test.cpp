// The publisher's queue: bounded, the oldest dropped and counted, the kept items never.

#include <gtest/gtest.h>

#include <vector>

#include "publish/BoundedQueue.h"

namespace {

TEST(BoundedQueue, DropsTheOldestBeyondItsBoundAndCountsThem) {
  publish::BoundedQueue<int> queue(3);
  for (int i = 1; i <= 5; ++i) queue.Push(i);
  EXPECT_EQ(queue.Dropped(), 2u);
  queue.PushFront(9);  // full: the unacknowledged one goes, the newer ones stay
  EXPECT_EQ(queue.Dropped(), 3u);
  EXPECT_EQ(queue.Pop(), 3);
  queue.PushFront(2);
  EXPECT_EQ(queue.Pop(), 2);
  EXPECT_EQ(queue.Pop(), 4);
  EXPECT_EQ(queue.Pop(), 5);
  EXPECT_TRUE(queue.Empty());
}

TEST(BoundedQueue, AKeptItemIsNeverDroppedNorCountedAgainstTheBound) {
  struct Negative {
    bool operator()(int item) const { return item < 0; }
  };
  publish::BoundedQueue<int, Negative> queue(2);
  for (int i : {-1, 1, 2, -2, 3}) queue.Push(i);  // 3 drops 1, the oldest one not kept
  EXPECT_EQ(queue.Dropped(), 1u);
  queue.PushFront(-3);  // full, yet kept
  queue.PushFront(9);   // full: dropped
  EXPECT_EQ(queue.Dropped(), 2u);
  std::vector<int> rest;
  while (!queue.Empty()) rest.push_back(queue.Pop());
  EXPECT_EQ(rest, (std::vector<int>{-3, -1, 2, -2, 3}));
  queue.Push(4);  // the bound is free again once its items are popped
  queue.Push(5);
  EXPECT_EQ(queue.Dropped(), 2u);
  EXPECT_EQ(queue.Size(), 2u);
}

}  // namespace
