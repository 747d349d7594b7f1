#pragma once
#include <list>
#include <string>

// Named text values of a settings page.
struct PARAM {
  std::string name;
  std::string value;
};

using LPAR = std::list<PARAM>;

// Byte-wise orders: by name, and by name then value.
bool NameLess(const PARAM& a, const PARAM& b);
bool EntryLess(const PARAM& a, const PARAM& b);

// Moves all of source into target as an ordered merge in entry order; source ends empty.
void MergeParamLists(LPAR& target, LPAR& source);

// Sorts the list by name (the caller's list stays sorted) and writes "name=value; " per entry.
std::string ParamListToText(LPAR& list);
