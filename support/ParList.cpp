/*
 * Orders, merges and prints lists of named values. Merging moves list nodes instead of copying
 * texts, and printing sorts the caller's list as a side effect.
 */
#include "support/ParList.h"

#include <algorithm>
#include <vector>

namespace {
// std::string compares as unsigned bytes through char_traits<char>::compare (memcmp).
int CompareBytes(const std::string& a, const std::string& b) { return a.compare(b); }
}  // namespace

bool NameLess(const PARAM& a, const PARAM& b) { return CompareBytes(a.name, b.name) < 0; }

bool EntryLess(const PARAM& a, const PARAM& b) {
  const int c = CompareBytes(a.name, b.name);
  return c != 0 ? c < 0 : CompareBytes(a.value, b.value) < 0;
}

void MergeParamLists(LPAR& target, LPAR& source) {
  auto t = target.begin();
  while (!source.empty()) {
    if (t == target.end()) {
      target.splice(target.end(), source);
      break;
    }
    // The test is strict, so an equal entry of target stays ahead of source's. Unsorted input is
    // merged too: C into B, A passes both and lands at the end.
    if (EntryLess(source.front(), *t)) {
      target.splice(t, source, source.begin());
    } else {
      ++t;
    }
  }
}

std::string ParamListToText(LPAR& list) {
  std::vector<PARAM> entries(std::make_move_iterator(list.begin()), std::make_move_iterator(list.end()));
  // Only names are compared, so entries sharing a name have no guaranteed order among themselves.
  std::sort(entries.begin(), entries.end(), NameLess);
  list.assign(std::make_move_iterator(entries.begin()), std::make_move_iterator(entries.end()));
  std::string text;
  for (const PARAM& p : list) {
    text += p.name;
    text += '=';
    text += p.value;
    text += "; ";
  }
  return text;
}
