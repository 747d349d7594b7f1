/*
 * Answers the page's getters from maps keyed by control name and lets the setters change those
 * maps, so a test can preset any value directly and read the outcome back. Setters also append a
 * line to one shared log, which keeps their calls in order across all controls; getters and direct
 * writes to the maps leave no trace there. Spinner positions pass through the stored minimum and
 * maximum, and setting one also updates the text of its attached edit field.
 */
#pragma once
// A settings page made of plain values, for engine and loader tests.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/SettingsPage.h"

class FakeSettingsPage : public ISettingsPage {
 public:
  // The maps are filled directly, so the log starts empty. Each spinner's starting position equals
  // the number in its edit field and lies within its limits; keep the three in step when changing
  // a default.
  FakeSettingsPage() {
    texts = {{"EPoziom", "1"},         {"ECzasTreningu", "30"},   {"ECzasReakcji", "3"},
             {"ELiczbaPoprawek", "2"}, {"EPoziomWyzszy", "80"},   {"EPoziomNizszy", "60"},
             {"EPoziomMaterial", "1"}, {"EAnalogieWZdaniu", "1"}, {"EAnalogie", "1"},
             {"EPoziomAktualny", "60-80"}};
    checks = {{"CkPoziom", true},          {"CkCzasTreningu", true},
              {"CkCzasReakcji", false},    {"CkLiczbaPoprawek", true},
              {"CkKlawiatura", true},      {"CkPanel", false},
              {"CkMysz", true},            {"CkEkran", false},
              {"CkInformacjaWzrokowa", true}, {"CkInformacjaSluchowa", false},
              {"CkInformacjaZmianyPoziomu", false}, {"CkPoziomMaterial", false},
              {"RBAnalogieWZdaniu", true}, {"RBAnalogie", false}};
    items = {{"CBInfoPanel", 1}, {"CBSzybkosc", 1}};
    positions = {{"UDPoziom", 1},        {"UDCzasTreningu", 30}, {"UDCzasReakcji", 3},
                 {"UDLiczbaPoprawek", 2}, {"UDPoziomWyzszy", 80}, {"UDPoziomNizszy", 60},
                 {"UDPoziomMaterial", 1}};
    minima = {{"UDPoziom", 1},         {"UDCzasTreningu", 5},  {"UDCzasReakcji", 1},
              {"UDLiczbaPoprawek", 0}, {"UDPoziomWyzszy", 15}, {"UDPoziomNizszy", 0},
              {"UDPoziomMaterial", 1}};
    maxima = {{"UDPoziom", 100},       {"UDCzasTreningu", 60},  {"UDCzasReakcji", 5},
              {"UDLiczbaPoprawek", 3}, {"UDPoziomWyzszy", 100}, {"UDPoziomNizszy", 85},
              {"UDPoziomMaterial", 100}};
  }

  bool HasControl(const std::string& name) const override {
    // Limits alone do not make a control exist. A setter given a new name does, since it inserts
    // that name into one of these maps.
    return texts.count(name) || checks.count(name) || items.count(name) || positions.count(name);
  }
  std::string Text(const std::string& edit) const override {
    auto it = texts.find(edit);
    return it == texts.end() ? std::string() : it->second;
  }
  void SetText(const std::string& edit, const std::string& text) override {
    // Only the text changes: the position of a spinner attached to this field stays as it was.
    texts[edit] = text;
    log.push_back("SetText " + edit + "=" + text);
  }
  bool Checked(const std::string& box) const override {
    auto it = checks.find(box);
    // A box that is not in the map reads as unchecked.
    return it != checks.end() && it->second;
  }
  int ItemIndex(const std::string& combo) const override {
    auto it = items.find(combo);
    return it == items.end() ? -1 : it->second;
  }
  void SetItemIndex(const std::string& combo, int index) override {
    items[combo] = index;
    log.push_back("SetItemIndex " + combo + "=" + std::to_string(index));
  }
  // As on the page: the position stays within the range, and the spinner writes it into its
  // edit field.
  void SetPosition(const std::string& spinner, int position) override {
    // With the starting limits, 5 for UDPoziomWyzszy is kept as 15 and its edit field reads "15".
    const int kept = Bounded(spinner, position);
    positions[spinner] = kept;
    if (auto edit = kEditOf.find(spinner); edit != kEditOf.end()) texts[edit->second] = std::to_string(kept);
    // Logs the position asked for, not the one kept, so a test sees what the caller passed.
    log.push_back("SetPosition " + spinner + "=" + std::to_string(position));
  }
  // As on the page: a range never ends below its minimum.
  void SetMaximum(const std::string& spinner, int maximum) override {
    auto low = minima.find(spinner);
    maxima[spinner] = low != minima.end() && maximum < low->second ? low->second : maximum;
    // Must follow the new maximum, which Bounded reads. Asking for 3 on UDCzasTreningu, whose
    // minimum is 5, stores 5 and pulls a position of 30 down to 5.
    if (auto at = positions.find(spinner); at != positions.end()) at->second = Bounded(spinner, at->second);
    log.push_back("SetMaximum " + spinner + "=" + std::to_string(maximum));
  }
  void SetLevelMaximum(int index, int value) override {
    // Appended, not replaced: repeated calls for one index all stay, in call order.
    levelMaxima.push_back({index, value});
    log.push_back("SetLevelMaximum " + std::to_string(index) + "=" + std::to_string(value));
  }
  std::string PropertiesText() override { return propertiesText; }

  std::map<std::string, std::string> texts;
  std::map<std::string, bool> checks;
  std::map<std::string, int> items;
  std::map<std::string, int> positions;
  std::map<std::string, int> minima;
  std::map<std::string, int> maxima;
  std::vector<std::pair<int, int>> levelMaxima;
  std::vector<std::string> log;
  std::string propertiesText = "KormelandistavurCBInfoPanel=poziom; ";

 private:
  int Bounded(const std::string& spinner, int position) const {
    // Both limits are inclusive and a missing one does not restrict. The minimum is tested first,
    // so it wins if a test sets the two crossed.
    if (auto low = minima.find(spinner); low != minima.end() && position < low->second) return low->second;
    if (auto high = maxima.find(spinner); high != maxima.end() && position > high->second) return high->second;
    return position;
  }

  // Each spinner of the page and the edit field it is attached to.
  inline static const std::map<std::string, std::string> kEditOf = {
      {"UDPoziom", "EPoziom"},           {"UDCzasTreningu", "ECzasTreningu"},
      {"UDCzasReakcji", "ECzasReakcji"}, {"UDLiczbaPoprawek", "ELiczbaPoprawek"},
      {"UDPoziomWyzszy", "EPoziomWyzszy"}, {"UDPoziomNizszy", "EPoziomNizszy"},
      {"UDPoziomMaterial", "EPoziomMaterial"}};
};
