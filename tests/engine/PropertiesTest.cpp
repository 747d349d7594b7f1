/*
 * Checks how SetPropertiesFromForm turns the settings page into the engine's properties. Number
 * fields are read first, in a fixed order, then the tempo list and the check boxes, and a
 * successful reading writes one log line. A bad field stops the reading where it is and leaves the
 * earlier values in place; it shows a message box and returns false, except for the material
 * level, which raises EngineError. Levels are entered from 1 and stored from 0.
 */
#include <optional>

#include "EngineFixture.h"
#include "platform/MessageService.h"

namespace {
const char* const kErrorBox = "Kormelandistavur - Błąd w funkcji SetPropertiesFromForm().";
}

// The constructor's defaults differ from the page's values, for example level 1 against 0, so the
// second half shows that the fields were really read.
TEST_F(EngineTest, PropertiesOfTheDefaultPageAndTheirLogLine) {
  const Cproperties defaults;
  EXPECT_EQ(defaults.level, 1);
  EXPECT_EQ(defaults.reactionTime, 5);
  EXPECT_EQ(defaults.materialLevel, 1);
  EXPECT_EQ(defaults.infoPanelMode, 1);
  EXPECT_TRUE(defaults.bigFrame);

  ASSERT_TRUE(engine->SetPropertiesFromForm());
  const Cproperties& p = engine->properties;
  EXPECT_EQ(p.level, 0);
  EXPECT_EQ(p.trainingTime, 30);
  EXPECT_EQ(p.reactionTime, kNoTimeLimit) << "CkCzasReakcji is off on the default page";
  EXPECT_EQ(p.corrections, 2);
  EXPECT_EQ(p.minTasks, 3) << "the page has no EMinLiczbaZadan";
  EXPECT_EQ(p.lowerThreshold, 60);
  EXPECT_EQ(p.upperThreshold, 80);
  EXPECT_EQ(p.tempo, 2);
  EXPECT_EQ(p.infoPanelMode, 1);
  EXPECT_EQ(p.materialLevel, 0);
  EXPECT_EQ(p.category, 0);
  EXPECT_FALSE(p.analysis);
  EXPECT_TRUE(p.bigFrame);
  EXPECT_EQ(LogMessages(), (std::vector<std::string>{
                               "Właściwości: Poziom=1;PozMaterial=1;CzasTreningu=30;MaterialCw=0;"
                               "Kategoria=0;Analiza=0;"}));
}

// The numbers typed into switched-off fields lose to their check boxes: the reaction time 3
// becomes 1380, which is kNoTimeLimit, and the corrections become 0.
TEST_F(EngineTest, CheckBoxesOverrideAndCombineTheFields) {
  page.texts["ECzasReakcji"] = "3";
  page.checks["CkCzasReakcji"] = false;
  page.checks["CkCzasTreningu"] = false;
  page.checks["CkLiczbaPoprawek"] = false;
  page.checks["CkEkran"] = true;
  page.checks["CkMysz"] = false;
  page.checks["CkPoziomMaterial"] = true;
  page.checks["RBAnalogieWZdaniu"] = false;
  page.checks["RBAnalogie"] = true;
  page.texts["EPoziomMaterial"] = "3";
  page.texts["EMinLiczbaZadan"] = "7";
  ASSERT_TRUE(engine->SetPropertiesFromForm());
  const Cproperties& p = engine->properties;
  EXPECT_EQ(p.reactionTime, 1380);
  EXPECT_EQ(p.trainingTime, 1380);
  EXPECT_EQ(p.corrections, 0);
  EXPECT_TRUE(p.useTouchScreen);
  EXPECT_TRUE(p.useMouse) << "a touch screen needs the mouse";
  EXPECT_EQ(p.minTasks, 7);
  EXPECT_EQ(p.category, 1);
  EXPECT_EQ(p.materialLevel, 2);

  // Neither radio button: the category stays as it was.
  page.checks["RBAnalogie"] = false;
  ASSERT_TRUE(engine->SetPropertiesFromForm());
  EXPECT_EQ(engine->properties.category, 1);
  // Both readings wrote a line, so the latest one is compared. It shows the material level as 3,
  // counted from 1, while the property holds 2.
  EXPECT_EQ(LogMessages().back(),
            "Właściwości: Poziom=1;PozMaterial=3;CzasTreningu=1380;MaterialCw=1;Kategoria=1;Analiza=0;");
}

// The fields above the bad one have new values and the ones below it keep their defaults, which
// pins the reading order. The lower threshold stays 60 although its text, 50, is a valid number,
// because the reading never gets that far.
TEST_F(EngineTest, FieldWithoutAWholeNumberStopsTheReadingWhereItIs) {
  platform::ScopedMessageRecorder messages;
  page.texts["EPoziom"] = "4";
  page.texts["ECzasTreningu"] = "20";
  page.texts["ECzasReakcji"] = "7";
  page.texts["ELiczbaPoprawek"] = "1";
  page.texts["EMinLiczbaZadan"] = "9";
  page.texts["EPoziomWyzszy"] = "8O";  // a letter O
  page.texts["EPoziomNizszy"] = "50";
  page.items["CBSzybkosc"] = 2;
  page.checks["CkKlawiatura"] = false;

  EXPECT_FALSE(engine->SetPropertiesFromForm());
  ASSERT_EQ(messages.messages.size(), 1u);
  EXPECT_EQ(messages.messages[0].text, kErrorBox);
  const Cproperties& p = engine->properties;
  EXPECT_EQ(p.level, 3);
  EXPECT_EQ(p.trainingTime, 20);
  EXPECT_EQ(p.reactionTime, 7) << "the check box is not applied after an error";
  EXPECT_EQ(p.corrections, 1);
  EXPECT_EQ(p.minTasks, 9);
  EXPECT_EQ(p.upperThreshold, 80);
  EXPECT_EQ(p.lowerThreshold, 60);
  EXPECT_EQ(p.tempo, 1);
  EXPECT_TRUE(p.useKeyboard);
  EXPECT_TRUE(LogMessages().empty());
}

TEST_F(EngineTest, TempoListWithoutASelectionIsAnError) {
  // The training screen divides its delays by the tempo; 0 must never reach it.
  platform::ScopedMessageRecorder messages;
  // A list without a selection reports index -1, and the tempo is the index plus one, which would
  // make it 0.
  page.items["CBSzybkosc"] = -1;
  EXPECT_FALSE(engine->SetPropertiesFromForm());
  EXPECT_EQ(engine->properties.tempo, 1);
  ASSERT_EQ(messages.messages.size(), 1u);
  EXPECT_EQ(messages.messages[0].text, kErrorBox);
}

TEST_F(EngineTest, MaterialLevelWithoutAWholeNumberRaises) {
  platform::ScopedMessageRecorder messages;
  page.texts["EPoziom"] = "2";
  page.texts["EPoziomMaterial"] = "";
  EXPECT_THROW(engine->SetPropertiesFromForm(), EngineError);
  EXPECT_EQ(engine->properties.level, 1);
  EXPECT_EQ(engine->properties.materialLevel, 1) << "unchanged default";
  EXPECT_TRUE(messages.messages.empty());
  EXPECT_TRUE(LogMessages().empty());
}

// The empty optional stands for a rejected text. Both ends of the 32-bit range are accepted, and
// one more than the maximum is rejected instead of wrapping round.
TEST(WholeNumber, AcceptsASignAndDigitsOnly) {
  const std::pair<const char*, std::optional<std::int32_t>> cases[] = {
      {"12", 12},          {"0", 0},     {"007", 7},           {"+7", 7},
      {"-3", -3},          {"2147483647", 2147483647},         {"-2147483648", INT32_MIN},
      {"2147483648", {}},  {"99999999999999999999", {}},       {"", {}},
      {"+", {}},           {"-", {}},    {" 5", {}},           {"5 ", {}},
      {"1.5", {}},         {"+-1", {}},  {"--1", {}},          {"0x10", {}},
      {"$10", {}},         {"1e3", {}},  {"12a", {}}};
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(ParseWholeNumber(text), expected) << '"' << text << '"';
  }
}

// This text is a valid 32-bit number, so the parser accepts it; the step from page count to index
// would overflow when it subtracts 1.
TEST_F(EngineTest, LowestNumberAsALevelIsRejectedNotWrapped) {
  platform::ScopedMessageRecorder messages;
  page.texts["EPoziom"] = "-2147483648";
  EXPECT_FALSE(engine->SetPropertiesFromForm());
  EXPECT_EQ(messages.messages.size(), 1u);
  // A valid level is needed again, or the reading would stop before it reached the material level.
  page.texts["EPoziom"] = "1";
  page.texts["EPoziomMaterial"] = "-2147483648";
  EXPECT_THROW(engine->SetPropertiesFromForm(), EngineError);
}
