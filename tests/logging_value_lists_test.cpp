// The value lists: the trim at a thousand entries and the pairs whose selections follow each
// other.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Event.h"
#include "logging/ValueList.h"

namespace {

using logging::ValueList;

TEST(TrimList, AThousandEntriesTakeOneMoreThenTheFirstGoes) {
  ValueList list;
  std::vector<std::string> changes;
  for (int i = 0; i < 1000; ++i) list.Add(std::to_string(i));
  const core::Connection recorded = list.onChange.Connect([&](const logging::ListChange& change) {
    changes.push_back(change.kind == logging::ListChange::Kind::Selected
                          ? "select " + std::to_string(change.index)
                      : change.kind == logging::ListChange::Kind::RemovedFirst
                          ? "remove first"
                          : "add " + change.text);
  });
  list.Add("1000");
  EXPECT_EQ(list.Count(), 1001u);
  EXPECT_EQ(list.Entries().front(), "0");
  list.Add("1001");
  EXPECT_EQ(list.Count(), 1001u);
  EXPECT_EQ(list.Entries().front(), "1");
  EXPECT_EQ(list.Entries().back(), "1001");
  EXPECT_EQ(list.Selected(), 999);  // the trim selected the then last entry
  EXPECT_EQ(changes, (std::vector<std::string>{"add 1000", "select 0", "remove first", "select 999",
                                               "add 1001"}));
}

TEST(ValueLists, DoubleClickSelectsTheSameIndexInTheOtherListOfThePair) {
  logging::ValueLists lists;
  for (int i = 0; i < 1001; ++i) {
    lists.list3.Add("m" + std::to_string(i));
    lists.list4.Add("a" + std::to_string(i));
  }
  lists.list3.Select(500);
  logging::ValueLists::FollowSelection(lists.list3, lists.list4);
  EXPECT_EQ(lists.list4.Selected(), 500);
  lists.list4.RemoveFirst();  // the pair no longer matches: nothing follows
  lists.list4.Select(3);
  logging::ValueLists::FollowSelection(lists.list4, lists.list3);
  EXPECT_EQ(lists.list3.Selected(), 500);
}

}  // namespace
