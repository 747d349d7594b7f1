// The line grammar of the material files: words, line kinds and the task fields.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/MaterialLines.h"
#include "platform/CodePage.h"

using namespace material;

namespace {

// Material lines are Windows-1250 at rest; the cases are written in UTF-8.
CZestaw Parse(const std::string& utf8, int kind, bool* gapFirst = nullptr) {
  const std::string line = platform::ToCp1250(utf8);
  return ParseTaskLine(SplitWords(line), kind, gapFirst);
}

struct SentenceCase {
  const char* line;
  const char* before;  // lines[0]
  const char* correct;
  std::vector<std::string> wrong;
};

class SentenceLine : public ::testing::TestWithParam<SentenceCase> {};

TEST_P(SentenceLine, GivesTheFields) {
  const SentenceCase& c = GetParam();
  bool gapFirst = true;
  const CZestaw t = Parse(c.line, 1, &gapFirst);
  EXPECT_FALSE(gapFirst);
  EXPECT_EQ(t.kind, 1);
  EXPECT_EQ(t.lineCount, 1);
  EXPECT_EQ(t.answerCount, 4);
  EXPECT_EQ(t.lines[0], c.before);
  EXPECT_EQ(t.lines[1] + t.lines[2] + t.lines[3], "");
  for (const std::string& p : t.pairWords) EXPECT_EQ(p, "");
  EXPECT_EQ(t.correctAnswer, c.correct);
  EXPECT_EQ(t.answers[3], c.correct);
  ASSERT_EQ(c.wrong.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(t.answers[i], c.wrong[i]) << "wrong answer " << i;
}

INSTANTIATE_TEST_SUITE_P(
    Grammar, SentenceLine,
    ::testing::Values(
        SentenceCase{"1. Ala ma kota (psa, rybę, ptaka)", "Ala ma ", "kota", {"psa", "rybę", "ptaka"}},
        SentenceCase{"3. Ptak lata, a ryba pływa (chodzi, biega, skacze)", "Ptak lata, a ryba ", "pływa",
                     {"chodzi", "biega", "skacze"}},
        // Any first word ending in a comma is dropped like a number.
        SentenceCase{"Raz, Ala ma kota (psa, rybę, ptaka)", "Ala ma ", "kota", {"psa", "rybę", "ptaka"}},
        SentenceCase{"Ala ma kota (psa, rybę, ptaka)", "Ala ma ", "kota", {"psa", "rybę", "ptaka"}},
        // Multi-word wrong answers keep their words without the parenthesis.
        SentenceCase{"Kot śpi (w domu, na dworze, w ogrodzie)", "Kot ", "śpi", {"w domu", "na dworze", "w ogrodzie"}},
        // Two wrong words only: the third comes out empty.
        SentenceCase{"4. Ala ma kota (psa, rybę)", "Ala ma ", "kota", {"psa", "rybę", ""}},
        // The correct word keeps its punctuation; what follows ")" is ignored.
        SentenceCase{"5. Ala je zupę. (chleb, mleko, ser) i tak dalej", "Ala je ", "zupę.",
                     {"chleb", "mleko", "ser"}},
        // Only the last word that begins with "(" starts the wrong words.
        SentenceCase{"6. Ala (czyli ona) ma kota (psa, rybę, ptaka)", "Ala (czyli ona) ma ", "kota",
                     {"psa", "rybę", "ptaka"}},
        // No list at all: the gap is the first word.
        SentenceCase{"Ala ma kota", "", "Ala", {"ma kota", "", ""}},
        // A CR of a CR LF line end is white space.
        SentenceCase{"8. Ala ma kota (psa, rybę, ptaka)\r", "Ala ma ", "kota", {"psa", "rybę", "ptaka"}}));

struct PairsCase {
  const char* line;
  std::vector<std::string> pair;  // pairWords[0..2]
  const char* correct;
  std::vector<std::string> wrong;
};

class PairsLine : public ::testing::TestWithParam<PairsCase> {};

TEST_P(PairsLine, GivesTheFields) {
  const PairsCase& c = GetParam();
  const CZestaw t = Parse(c.line, 2);
  EXPECT_EQ(t.kind, 2);
  EXPECT_EQ(t.lineCount, 2);
  EXPECT_EQ(t.answerCount, 4);
  for (const std::string& l : t.lines) EXPECT_EQ(l, "");
  ASSERT_EQ(c.pair.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(t.pairWords[i], c.pair[i]) << "pair word " << i;
  EXPECT_EQ(t.pairWords[3], "");
  EXPECT_EQ(t.correctAnswer, c.correct);
  EXPECT_EQ(t.answers[3], c.correct);
  ASSERT_EQ(c.wrong.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(t.answers[i], c.wrong[i]) << "wrong answer " << i;
}

INSTANTIATE_TEST_SUITE_P(
    Grammar, PairsLine,
    ::testing::Values(
        PairsCase{"kot - miauczy, pies - szczeka (warczy, skomle, wyje)", {"kot", "miauczy", "pies"}, "szczeka",
                  {"warczy", "skomle", "wyje"}},
        PairsCase{"12. kot - miauczy, pies - szczeka (warczy, skomle, wyje)\r", {"kot", "miauczy", "pies"},
                  "szczeka", {"warczy", "skomle", "wyje"}},
        PairsCase{"czarny kot - miauczy, pies - szczeka (warczy, skomle, wyje)", {"czarny kot", "miauczy", "pies"},
                  "szczeka", {"warczy", "skomle", "wyje"}},
        // Two-word partner of pair 1.
        PairsCase{"kot - mały kotek, pies - szczeniak (źrebię, cielę, prosię)", {"kot", "mały kotek", "pies"},
                  "szczeniak", {"źrebię", "cielę", "prosię"}},
        // Two-word first element of pair 2 and a two-word correct answer.
        PairsCase{"ptak - lata, ryba morska - głęboko pływa (chodzi, biega, skacze)",
                  {"ptak", "lata", "ryba morska"}, "głęboko pływa", {"chodzi", "biega", "skacze"}},
        // A one-character word is a separator, counted in Windows-1250 bytes (the en dash is one).
        PairsCase{"dzień – noc, zima – lato (wiosna, jesień, ranek)", {"dzień", "noc", "zima"}, "lato",
                  {"wiosna", "jesień", "ranek"}},
        PairsCase{"kot - miauczy, pies - szczeka (warczy, skomle)", {"kot", "miauczy", "pies"}, "szczeka",
                  {"warczy", "skomle", ""}}));

TEST(TaskLine, GapBeforeTheFirstWordLeavesTheCorrectAnswerEmpty) {
  for (int kind : {1, 2}) {
    for (const char* line : {"(w domu, na dworze, w ogrodzie)", "9. (psa, rybę, ptaka)", "(a"}) {
      bool gapFirst = false;
      const CZestaw t = Parse(line, kind, &gapFirst);
      EXPECT_TRUE(gapFirst) << line;
      EXPECT_EQ(t.correctAnswer, "") << line;
      EXPECT_EQ(t.answers[3], "") << line;
      EXPECT_EQ(t.lines[0], "") << line;
    }
  }
  const CZestaw t = Parse("(w domu, na dworze, w ogrodzie)", 1);
  EXPECT_EQ(t.answers, (std::array<std::string, 4>{"w domu", "na dworze", "w ogrodzie", ""}));
  // A first word ending in a comma is a numbering word even when it opens the list.
  bool gapFirst = true;
  EXPECT_EQ(Parse("(psa, rybę, ptaka)", 1, &gapFirst).correctAnswer, "rybę,");
  EXPECT_FALSE(gapFirst);
}

TEST(TaskLine, ANumberAloneGivesAnEmptyTask) {
  for (int kind : {1, 2}) {
    const CZestaw t = Parse("12.", kind);
    EXPECT_EQ(t.kind, kind);
    for (const std::string& a : t.answers) EXPECT_EQ(a, "");
    EXPECT_EQ(t.correctAnswer + t.lines[0] + t.pairWords[0] + t.pairWords[1] + t.pairWords[2], "");
  }
}

TEST(Words, SplitAtAnyWhiteSpaceAndKeepTwentyWordsOfTwentyFiveBytes) {
  LineWords w = SplitWords(std::string_view("  Ala\tma\r\nkota\v\f \0psa\r", 22));
  EXPECT_EQ(w.count, 4);
  EXPECT_EQ(w[0], "Ala");
  EXPECT_EQ(w[3], "psa");
  EXPECT_EQ(w[4], "");
  EXPECT_EQ(w[-1], "");
  EXPECT_FALSE(w.wordCut || w.moreWords);

  std::string many;
  for (int i = 1; i <= 22; ++i) many += "w" + std::to_string(i) + " ";
  w = SplitWords(many);
  EXPECT_EQ(w.count, 20);
  EXPECT_EQ(w[19], "w20");
  EXPECT_TRUE(w.moreWords);

  const std::string exactly20 = many.substr(0, many.find("w21"));
  EXPECT_FALSE(SplitWords(exactly20).moreWords);

  const std::string longLine = "a " + std::string(40, 'x') + " b";
  w = SplitWords(longLine);
  EXPECT_EQ(w.count, 3);
  EXPECT_EQ(w[1], std::string(25, 'x'));
  EXPECT_EQ(w[2], "b");
  EXPECT_TRUE(w.wordCut);
  EXPECT_FALSE(SplitWords(std::string(25, 'x')).wordCut);
}

TEST(Words, AnOverlongWordIsCutInWindows1250Bytes) {
  // 30 Polish letters: one byte each at rest, two each in UTF-8.
  std::string word;
  for (int i = 0; i < 30; ++i) word += "ż";
  const CZestaw t = Parse("1. Ala ma " + word + " (psa, rybę, ptaka)", 1);
  std::string cut;
  for (int i = 0; i < 25; ++i) cut += "ż";
  EXPECT_EQ(t.correctAnswer, cut);
}

TEST(Words, MoreThanTwentyWordsDropTheRest) {
  // The list of wrong words starts as the 20th word; the rest of the line is not read.
  std::string line = "1.";
  for (int i = 0; i < 17; ++i) line += " s" + std::to_string(i);
  line += " kota (psa, rybę, ptaka)";
  const CZestaw t = Parse(line, 1);
  EXPECT_EQ(t.correctAnswer, "kota");
  EXPECT_EQ(t.answers[0], "psa");
  EXPECT_EQ(t.answers[1], "");
  EXPECT_EQ(t.answers[2], "");
}

TEST(LineKinds, MarkerEmptyAndTask) {
  struct Case {
    const char* line;
    LineKind kind;
  };
  for (const Case& c : std::vector<Case>{{"POZIOM", LineKind::kLevelMarker},
                                         {"  POZIOM 3 łatwy\r", LineKind::kLevelMarker},
                                         {"Poziom", LineKind::kTask},
                                         {"POZIOM:", LineKind::kTask},
                                         {"1. POZIOM", LineKind::kTask},
                                         {"", LineKind::kEmpty},
                                         {" \t \r", LineKind::kEmpty}}) {
    EXPECT_EQ(Classify(SplitWords(platform::ToCp1250(c.line))), c.kind) << c.line;
  }
}

TEST(LineKinds, TasksPerLevelCountsAheadByTheSameRules) {
  const std::string text = "top\nPOZIOM\nA\n \t\r\nB\r\nPOZIOM 2\r\nPoziom\nPOZIOM";
  // The bytes of the task lines, without their LF.
  EXPECT_EQ(TasksPerLevel(text.data(), text.size()), (std::vector<LevelAhead>{{1, 3}, {2, 3}, {1, 6}, {0, 0}}));
  EXPECT_EQ(TasksPerLevel(nullptr, 0), (std::vector<LevelAhead>{{0, 0}}));
}

}  // namespace
