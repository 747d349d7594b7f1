#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class ISettingsPage;

// 1380 minutes (23 hours) in the training and reaction time stand for no limit.
inline constexpr std::int32_t kNoTimeLimit = 1380;

// The settings of a run, read from the settings page at its start.
struct Cproperties {
  std::int32_t level = 1;  // from 0; the page shows it from 1
  std::int32_t trainingTime = 30;  // minutes
  std::int32_t reactionTime = 5;   // minutes
  std::int32_t corrections = 2;
  std::int32_t minTasks = 3;
  std::int32_t lowerThreshold = 60;  // percent
  std::int32_t upperThreshold = 80;  // percent
  bool useKeyboard = true;
  bool usePanel = false;
  bool useMouse = true;
  bool useTouchScreen = false;
  bool analysis = false;
  bool bigFrame = true;
  bool visualFeedback = true;
  bool soundFeedback = false;
  bool levelChangeInfo = false;
  std::int32_t infoPanelMode = 1;
  std::int32_t tempo = 1;  // 1 slow, 2 normal, 3 fast
  bool materialPractice = false;
  std::int32_t category = 0;  // 0 sentences, 1 pairs
  std::int32_t materialLevel = 1;  // from 0; the page shows it from 1
};

// A whole number as the settings fields hold it: an optional sign and decimal digits, nothing
// else (no blanks), within 32 bits. Nothing for any other text.
std::optional<std::int32_t> ParseWholeNumber(std::string_view text);

// Reads the page into the settings in the fixed order and logs "Właściwości: ...".
// A numeric field without a whole number shows the error box and stops: the fields read up to
// then keep their new values, nothing is logged, and the result is false.
// A material level that is not a whole number raises EngineError (after the main fields).
bool SetPropertiesFromForm(Cproperties& properties, const ISettingsPage& page);

// "Poziom=1;PozMaterial=1;CzasTreningu=30;MaterialCw=0;Kategoria=0;Analiza=0;"
std::string PropertiesSummary(const Cproperties& properties);
