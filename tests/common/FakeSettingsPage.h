#pragma once
// A settings page made of plain values, for engine and loader tests.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/SettingsPage.h"

class FakeSettingsPage : public ISettingsPage {
 public:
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
    maxima = {{"UDPoziom", 100}, {"UDPoziomMaterial", 100}};
  }

  bool HasControl(const std::string& name) const override {
    return texts.count(name) || checks.count(name) || items.count(name) || positions.count(name);
  }
  std::string Text(const std::string& edit) const override {
    auto it = texts.find(edit);
    return it == texts.end() ? std::string() : it->second;
  }
  void SetText(const std::string& edit, const std::string& text) override {
    texts[edit] = text;
    log.push_back("SetText " + edit + "=" + text);
  }
  bool Checked(const std::string& box) const override {
    auto it = checks.find(box);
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
  void SetPosition(const std::string& spinner, int position) override {
    positions[spinner] = position;
    log.push_back("SetPosition " + spinner + "=" + std::to_string(position));
  }
  void SetMaximum(const std::string& spinner, int maximum) override {
    maxima[spinner] = maximum;
    log.push_back("SetMaximum " + spinner + "=" + std::to_string(maximum));
  }
  void SetLevelMaximum(int index, int value) override {
    levelMaxima.push_back({index, value});
    log.push_back("SetLevelMaximum " + std::to_string(index) + "=" + std::to_string(value));
  }
  std::string PropertiesText() override { return propertiesText; }

  std::map<std::string, std::string> texts;
  std::map<std::string, bool> checks;
  std::map<std::string, int> items;
  std::map<std::string, int> positions;
  std::map<std::string, int> maxima;
  std::vector<std::pair<int, int>> levelMaxima;
  std::vector<std::string> log;
  std::string propertiesText = "KormelandistavurCBInfoPanel=poziom; ";
};
