/*
 * Exercises turning a parameter list into text and merging two lists. Both functions change what
 * they are given: the text writer leaves its list sorted by name, and the merge moves the source's
 * entries into the target. The merge does no sorting of its own, so an ordered result needs
 * ordered inputs.
 */
#include <gtest/gtest.h>

#include "support/ParList.h"

namespace {
LPAR List(std::initializer_list<PARAM> entries) { return LPAR(entries); }
std::vector<std::string> Names(const LPAR& l) {
  std::vector<std::string> n;
  for (const auto& p : l) n.push_back(p.name);
  return n;
}
}  // namespace

TEST(ParamListToText, WritesEveryEntrySortedAndLeavesTheListSorted) {
  LPAR l = List({{"EPoziom", "1"}, {"CkPoziom", "1"}, {"CBSzybkosc", "normalne"}});
  EXPECT_EQ(ParamListToText(l), "CBSzybkosc=normalne; CkPoziom=1; EPoziom=1; ");
  EXPECT_EQ(Names(l), (std::vector<std::string>{"CBSzybkosc", "CkPoziom", "EPoziom"}));
}

TEST(ParamListToText, EdgeCases) {
  struct Case {
    LPAR list;
    std::string text;
  } cases[] = {
      {{}, ""},
      {List({{"A", "x"}}), "A=x; "},
      {List({{"A", ""}}), "A=; "},
      {List({{"CkPoziomMaterial", "0"}, {"CkPoziom", "1"}}), "CkPoziom=1; CkPoziomMaterial=0; "},
      {List({{"a", "1"}, {"B", "2"}}), "B=2; a=1; "},
      {List({{"k", "a=b; c"}}), "k=a=b; c; "},
  };
  for (auto& c : cases) EXPECT_EQ(ParamListToText(c.list), c.text);
}

// Entries that share a name may come out in either order, so both texts pass. What must not happen
// is that one X replaces the other.
TEST(ParamListToText, KeepsBothEntriesOfTheSameName) {
  LPAR l = List({{"X", "2"}, {"A", "0"}, {"X", "1"}});
  const std::string text = ParamListToText(l);
  EXPECT_TRUE(text == "A=0; X=2; X=1; " || text == "A=0; X=1; X=2; ") << text;
}

TEST(MergeParamLists, MergesInEntryOrderAndEmptiesTheSource) {
  LPAR target = List({{"B", "1"}, {"D", "1"}});
  LPAR source = List({{"A", "1"}, {"C", "1"}, {"E", "1"}});
  MergeParamLists(target, source);
  EXPECT_TRUE(source.empty());
  EXPECT_EQ(Names(target), (std::vector<std::string>{"A", "B", "C", "D", "E"}));

  LPAR empty;
  LPAR src = List({{"Z", "1"}, {"A", "1"}});
  MergeParamLists(empty, src);
  EXPECT_EQ(Names(empty), (std::vector<std::string>{"Z", "A"}));  // own order, not sorted

  LPAR none;
  MergeParamLists(target, none);
  EXPECT_EQ(target.size(), 5u);
}

// Here the order of equal names is fixed: the value decides, so "1" from the source goes ahead of
// the target's "2".
TEST(MergeParamLists, EqualNamesAreOrderedByValue) {
  LPAR target = List({{"A", "2"}});
  LPAR source = List({{"A", "1"}, {"A", "3"}});
  MergeParamLists(target, source);
  std::vector<std::string> values;
  for (const auto& p : target) values.push_back(p.value);
  EXPECT_EQ(values, (std::vector<std::string>{"1", "2", "3"}));
}
