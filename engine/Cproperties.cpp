/*
 * Reads a settings page into a Cproperties record and writes a one-line summary of it to the log.
 * Numeric texts go through ParseWholeNumber; in the guarded first part a failure ends in a message
 * and false, while a bad material level leaves as EngineError. Values go straight into the
 * caller's record as they are read, so after either failure it is partly updated.
 */
#include "engine/Cproperties.h"

#include <charconv>
#include <cstdint>

#include "engine/EngineError.h"
#include "engine/SettingsPage.h"
#include "platform/MessageService.h"
#include "support/Log.h"

namespace {

// Thrown inside the reading guard only.
struct NotWholeNumber {};

// Call this only inside the try block of SetPropertiesFromForm, the one place that catches
// NotWholeNumber.
std::int32_t Number(const ISettingsPage& page, const char* edit) {
  const auto value = ParseWholeNumber(page.Text(edit));
  if (!value) throw NotWholeNumber{};
  return *value;
}

// The page counts levels from 1; the lowest 32-bit number has no predecessor.
std::int32_t FromOne(std::int32_t shown) {
  if (shown == INT32_MIN) throw NotWholeNumber{};
  return shown - 1;
}

}  // namespace

std::optional<std::int32_t> ParseWholeNumber(std::string_view text) {
  bool negative = false;
  // Only one sign is taken off. A second one, as in "+-5", fails the digit check below, although
  // from_chars itself would accept the minus.
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  // The magnitude is wider than the result so that "-2147483648" can be read before its sign is
  // applied; a number too long even for this type makes from_chars report an error.
  long long magnitude = 0;
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
  if (ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
  const long long value = negative ? -magnitude : magnitude;
  if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
  return static_cast<std::int32_t>(value);
}

bool SetPropertiesFromForm(Cproperties& p, const ISettingsPage& page) {
  try {
    p.level = FromOne(Number(page, "EPoziom"));
    p.trainingTime = Number(page, "ECzasTreningu");
    p.reactionTime = Number(page, "ECzasReakcji");
    p.corrections = Number(page, "ELiczbaPoprawek");
    // On a page without this control minTasks keeps the value it came with.
    if (page.HasControl("EMinLiczbaZadan")) p.minTasks = Number(page, "EMinLiczbaZadan");
    p.upperThreshold = Number(page, "EPoziomWyzszy");
    p.lowerThreshold = Number(page, "EPoziomNizszy");
    // The form divides its delays by the tempo: a list without a selection must not give 0.
    const int tempoIndex = page.ItemIndex("CBSzybkosc");
    if (tempoIndex < 0 || tempoIndex > 2) throw NotWholeNumber{};
    p.tempo = tempoIndex + 1;
  } catch (const NotWholeNumber&) {
    platform::ShowMessage("Kormelandistavur - Błąd w funkcji SetPropertiesFromForm().");
    return false;
  }

  // Unticked limits replace numbers already parsed above, so even an unticked field must hold a
  // whole number or the reading stops there.
  if (!page.Checked("CkCzasTreningu")) p.trainingTime = kNoTimeLimit;
  if (!page.Checked("CkCzasReakcji")) p.reactionTime = kNoTimeLimit;
  if (!page.Checked("CkLiczbaPoprawek")) p.corrections = 0;

  p.materialPractice = page.Checked("CkPoziomMaterial");
  // With neither button checked the category stays as it was.
  if (page.Checked("RBAnalogieWZdaniu")) {
    p.category = 0;
  } else if (page.Checked("RBAnalogie")) {
    p.category = 1;
  }
  const std::string materialText = page.Text("EPoziomMaterial");
  const auto materialLevel = ParseWholeNumber(materialText);
  // FromOne is not used here because its exception would escape the guard; the lowest number is
  // refused for the same reason, as subtracting 1 would overflow.
  if (!materialLevel || *materialLevel == INT32_MIN) {
    throw EngineError("Nieprawidłowa wartość poziomu materiału: \"" + materialText + "\".");
  }
  p.materialLevel = *materialLevel - 1;

  p.analysis = false;
  p.bigFrame = !p.analysis;

  p.useKeyboard = page.Checked("CkKlawiatura");
  p.usePanel = page.Checked("CkPanel");
  p.useMouse = page.Checked("CkMysz");
  p.useTouchScreen = page.Checked("CkEkran");
  // Must follow the reading of CkMysz, which would otherwise undo it: the touch screen turns the
  // mouse on even when its box is unticked.
  if (p.useTouchScreen) p.useMouse = true;

  p.visualFeedback = page.Checked("CkInformacjaWzrokowa");
  p.soundFeedback = page.Checked("CkInformacjaSluchowa");
  p.levelChangeInfo = page.Checked("CkInformacjaZmianyPoziomu");
  p.infoPanelMode = page.ItemIndex("CBInfoPanel");

  LogWrite(kModuleName, "Właściwości: " + PropertiesSummary(p));
  return true;
}

std::string PropertiesSummary(const Cproperties& p) {
  // Both levels are stored from 0 and written from 1, so a stored 0 appears as "Poziom=1".
  return "Poziom=" + std::to_string(p.level + 1) + ";" +
         "PozMaterial=" + std::to_string(p.materialLevel + 1) + ";" +
         "CzasTreningu=" + std::to_string(p.trainingTime) + ";" +
         "MaterialCw=" + std::to_string(p.materialPractice ? 1 : 0) + ";" +
         "Kategoria=" + std::to_string(p.category) + ";" +
         "Analiza=" + std::to_string(p.analysis ? 1 : 0) + ";";
}
