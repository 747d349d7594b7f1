// `resdat material`: the built tool on small archives, in text and JSON form.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/TestFiles.h"
#include "engine/Material.h"
#include "platform/CodePage.h"

namespace {

struct ToolRun {
  int exitCode = -1;
  std::string out;
  std::string err;
};

ToolRun Resdat(const testfiles::TempDir& dir, const std::string& args) {
  const std::string out = dir.file("stdout.txt");
  const std::string err = dir.file("stderr.txt");
  const std::string cmd = std::string("'") + KV_BIN_DIR "/resdat' material " + args + " >'" + out + "' 2>'" + err + "'";
  const int status = std::system(cmd.c_str());
  ToolRun r;
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.out = testfiles::ReadBytes(out);
  r.err = testfiles::ReadBytes(err);
  return r;
}

std::string WriteArchive(const testfiles::TempDir& dir, const std::vector<testfiles::Entry>& entries) {
  const std::string path = dir.file("material.dat");
  testfiles::WriteBytes(path, testfiles::BuildArchive(entries));
  return "'" + path + "'";
}

std::string Cp(const std::string& utf8) { return platform::ToCp1250(utf8); }

const std::string kSentences =
    "1. Przed poziomem (a, b, c)\r\n"
    "POZIOM\r\n"
    "1. Ala ma \"kota\" (psa, rybę, ptaka)\r\n"
    "2. Ala ma kot\\a\x01 (psa, psa, ptaka)\r\n"
    "3. (psa, rybę, ptaka)\r\n";
const std::string kPairs =
    "POZIOM\r\n"
    "1. kot - miauczy, pies - szczeka (warczy, skomle)\r\n"
    "POZIOM\r\n";

QStringList Strings(const QJsonValue& v) {
  QStringList out;
  for (const QJsonValue& s : v.toArray()) out << s.toString();
  return out;
}

TEST(ResdatMaterial, JsonShowsEveryLevelAndTaskAsTheLoaderReadThem) {
  testfiles::TempDir dir;
  const std::string archive =
      WriteArchive(dir, {{kSentencesFile, Cp(kSentences)}, {kPairsFile, Cp(kPairs)}, {"std\\x.bmp", "BM"}});
  const ToolRun r = Resdat(dir, archive + " --json");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  QJsonParseError error{};
  const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(r.out), &error);
  ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString() << "\n" << r.out;
  EXPECT_EQ(r.out.rfind("{\"levelCount\":[3,1,2],\"levels\":[{\"number\":0,\"tasks\":[{\"kind\":1,\"lines\":[", 0), 0u)
      << r.out;
  const QJsonObject root = doc.object();
  EXPECT_EQ(root.keys(), (QStringList{"levelCount", "levels"}));

  const QJsonArray count = root["levelCount"].toArray();
  ASSERT_EQ(count.size(), 3);
  EXPECT_EQ(count[0].toInt(), 3);
  EXPECT_EQ(count[1].toInt(), 1);
  EXPECT_EQ(count[2].toInt(), 2);

  const QJsonArray levels = root["levels"].toArray();
  ASSERT_EQ(levels.size(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(levels[i].toObject()["number"].toInt(), i);
  const QJsonArray first = levels[0].toObject()["tasks"].toArray();
  ASSERT_EQ(first.size(), 2);  // the line before the first marker and the one without a correct word are dropped

  const QJsonObject t0 = first[0].toObject();
  EXPECT_EQ(t0.keys(), (QStringList{"answerCount", "answers", "correctAnswer", "kind", "lineCount", "lines",
                                    "pairWords"}));
  EXPECT_EQ(t0["kind"].toInt(), 1);
  EXPECT_EQ(t0["lineCount"].toInt(), 1);
  EXPECT_EQ(t0["answerCount"].toInt(), 4);
  EXPECT_EQ(Strings(t0["lines"]), (QStringList{"Ala ma ", "", "", ""}));
  EXPECT_EQ(Strings(t0["pairWords"]), (QStringList{"", "", "", ""}));
  EXPECT_EQ(t0["correctAnswer"].toString(), "\"kota\"");
  EXPECT_EQ(Strings(t0["answers"]), (QStringList{"psa", QString::fromUtf8("rybę"), "ptaka", "\"kota\""}));
  // Backslash and control character survive the escaping.
  EXPECT_EQ(first[1].toObject()["correctAnswer"].toString(), QString::fromUtf8("kot\\a\x01"));

  const QJsonObject pair = levels[1].toObject()["tasks"].toArray()[0].toObject();
  EXPECT_EQ(pair["kind"].toInt(), 2);
  EXPECT_EQ(Strings(pair["pairWords"]), (QStringList{"kot", "miauczy", "pies", ""}));
  EXPECT_EQ(Strings(pair["answers"]), (QStringList{"warczy", "skomle", "", "szczeka"}));
  EXPECT_TRUE(levels[2].toObject()["tasks"].toArray().isEmpty());
}

TEST(ResdatMaterial, TextListsTheTasksAndWarnsAboutDoubtfulOnes) {
  testfiles::TempDir dir;
  const std::string archive = WriteArchive(dir, {{kSentencesFile, Cp(kSentences)}, {kPairsFile, Cp(kPairs)}});
  const ToolRun r = Resdat(dir, archive);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::string& out = r.out;
  for (const std::string& expected : {
           std::string("level 1 (number 0), qev_Kormelandistavur_zdania.txt, 2 tasks"),
           std::string("level 2 (number 1), qev_Kormelandistavur_poziomy.txt, 1 task"),
           std::string("shown:   Ala ma ......"),
           std::string("correct: \"\"kota\"\""),
           std::string("wrong:   \"psa\", \"rybę\", \"ptaka\""),
           std::string("shown:   kot - miauczy, pies - ......"),
           std::string("qev_Kormelandistavur_zdania.txt:1: task line before the first \"POZIOM\" line: dropped"),
           std::string("qev_Kormelandistavur_zdania.txt:4: wrong answers 1 and 2 are the same: \"psa\""),
           std::string("qev_Kormelandistavur_zdania.txt:5: gap before the first word"),
           std::string("qev_Kormelandistavur_poziomy.txt:2: wrong answer 3 is empty"),
           std::string("level 3 (number 2) has no tasks"),
       }) {
    EXPECT_NE(out.find(expected), std::string::npos) << "missing: " << expected << "\n" << out;
  }
  // The gap warning stands for the empty correct answer; it is not said twice.
  EXPECT_EQ(out.find("the correct answer is empty"), std::string::npos) << out;
}

TEST(ResdatMaterial, AWellFormedMaterialHasNoWarnings) {
  testfiles::TempDir dir;
  const std::string archive =
      WriteArchive(dir, {{kSentencesFile, Cp("POZIOM\n1. Ala ma kota (psa, rybę, ptaka)\n")},
                         {kPairsFile, Cp("POZIOM\nkot - miauczy, pies - szczeka (warczy, skomle, wyje)\n")}});
  const ToolRun r = Resdat(dir, archive);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("no warnings"), std::string::npos) << r.out;
}

// The material the build packs passes every check.
TEST(ResdatMaterial, TheBuiltMaterialHasNoWarnings) {
  testfiles::TempDir dir;
  const ToolRun r = Resdat(dir, "'" KV_BIN_DIR "/qev_Kormelandistavur.dat'");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out.substr(r.out.rfind("\n\n") + 2), "no warnings\n") << r.out.substr(r.out.rfind("\n\n"));
}

TEST(ResdatMaterial, ACorrectAnswerAmongTheWrongOnesIsWarned) {
  testfiles::TempDir dir;
  const std::string archive = WriteArchive(
      dir, {{kSentencesFile, Cp("POZIOM\n1. Ala ma kota (psa, kota, ptaka)\n")}, {kPairsFile, Cp("POZIOM\n")}});
  const ToolRun r = Resdat(dir, archive);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("zdania.txt:2: the correct answer \"kota\" is also wrong answer 2"), std::string::npos)
      << r.out;
}

// The checks of what a task says: each case is one material and the warnings it must give
// (none when the list is empty); a warning named nowhere in a case must not appear either.
TEST(ResdatMaterial, ContentChecksFindTheirFaultsAndKeepQuietOnSoundTasks) {
  struct Case {
    const char* what;
    std::string sentences;  // lines after one "POZIOM" line
    std::string pairs;
    std::vector<std::string> warnings;
  };
  const Case cases[] = {
      {"a wrong answer repeats a word of the sentence, in any case of letters",
       "Dziadek jest stary, a wnuk młody (Stary, siwy, łysy)\n", "",
       {"zdania.txt:2: wrong answer 1 \"Stary\" stands in the shown text (\"stary\")"}},
      {"the correct answer is already in the sentence", "Ala ma kota, a Ola też ma kota (psa, rybę, ptaka)\n", "",
       {"zdania.txt:2: the correct answer \"kota\" stands in the shown text"}},
      {"a wrong answer of two words found as a run of the words", "Zimą jest w domu ciepło, a na dworze zimno (w domu, gorąco, sucho)\n",
       "", {"zdania.txt:2: wrong answer 1 \"w domu\" stands in the shown text"}},
      {"a pair word offered as an answer", "", "duży - mały, wysoki - niski (mały, gruby, chudy)\n",
       {"poziomy.txt:2: wrong answer 1 \"mały\" stands in the shown text"}},
      {"another form of a word of the sentence is a fair wrong answer",
       "Dzień jest jasny, a noc ciemna (jasna, słoneczna, kolorowa)\n", "", {}},
      {"\"z\" before the gap and a word that takes \"ze\"",
       "Stół jest z drewna, a butelka z szkła (gliny, słomy, wosku)\n", "",
       {"zdania.txt:2: the correct answer in the gap: \"z szkła\" should read \"ze szkła\"",
        "zdania.txt:2: wrong answer 2 in the gap: \"z słomy\" should read \"ze słomy\""}},
      {"\"w\" and \"z\" inside the sentence", "W wtorek wracam z szkoły wcześnie, a w środę późno (rano, wcale, nigdy)\n",
       "",
       {"zdania.txt:2: shown text: \"W wtorek\" should read \"We wtorek\"",
        "zdania.txt:2: shown text: \"z szkoły\" should read \"ze szkoły\""}},
      {"short forms before a vowel, long forms where due, \"w\" before a sibilant",
       "Kubki z szafy są w fabryce, w wodzie i ze szkła (ze stali, z wełny, z soku)\n"
       "Sweter leży w szkole, a kubek z gliny (soku, szafy, drewna)\n",
       "", {}},
      {"a pair whose two words stand in one sentence, inflected",
       "Kura ma kurczęta, a świnia prosięta (cielęta, źrebięta, kocięta)\n",
       "świnia - prosię, krowa - cielę (jagnię, źrebię, koźlę)\n",
       {"poziomy.txt:2: the pair \"świnia - prosię\" is also in the sentence task at "
        "qev_Kormelandistavur_zdania.txt:2 (level 1 (number 0), task 1)"}},
      {"the pair's second half, the correct answer, is matched too",
       "Kowal kuje żelazo, a stolarz tnie drewno (szkło, glinę, papier)\n",
       "szewc - skóra, kowal - żelazo (drewno, szkło, glina)\n",
       {"poziomy.txt:2: the pair \"kowal - żelazo\" is also in the sentence task"}},
      {"one shared word, or look-alike words, make no overlap",
       "Świnia ryje w ziemi, a naruszenie prawa to wykroczenie, bo prawa chroni czaszka (mandat, kara, grzywna)\n",
       "świnia - chlew, pralka - prać, chronometr - czas (zegar, doba, godzina)\n", {}},
  };
  for (const Case& c : cases) {
    testfiles::TempDir dir;
    const std::string archive = WriteArchive(
        dir, {{kSentencesFile, Cp("POZIOM\n" + c.sentences)}, {kPairsFile, Cp("POZIOM\n" + c.pairs)}});
    const ToolRun r = Resdat(dir, archive);
    ASSERT_EQ(r.exitCode, 0) << c.what << "\n" << r.err;
    // The warnings close the output; a level without tasks is another check's warning.
    std::size_t found = 0;
    const std::string block = r.out.substr(r.out.rfind("\n\n") + 2);
    for (std::size_t at = block.find("\n  "); at != std::string::npos; at = block.find("\n  ", at + 1))
      if (block.compare(at + 3, 5, "level") != 0) ++found;
    for (const std::string& expected : c.warnings)
      EXPECT_NE(r.out.find(expected), std::string::npos) << c.what << ": missing " << expected << "\n" << r.out;
    EXPECT_EQ(found, c.warnings.size()) << c.what << "\n" << r.out;
  }
}

TEST(ResdatMaterial, FailsOnAnArchiveWithoutTheMaterial) {
  testfiles::TempDir dir;
  struct Case {
    std::vector<testfiles::Entry> entries;
    std::string missing;
  };
  for (const Case& c : std::vector<Case>{{{{"std\\x.bmp", "BM"}}, kSentencesFile},
                                         {{{kSentencesFile, "POZIOM\n"}}, kPairsFile},
                                         {{{kPairsFile, "POZIOM\n"}}, kSentencesFile}}) {
    const ToolRun r = Resdat(dir, WriteArchive(dir, c.entries) + " --json");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(c.missing), std::string::npos) << r.err;
  }
  const ToolRun none = Resdat(dir, "'" + dir.file("absent.dat") + "'");
  EXPECT_EQ(none.exitCode, 1);
  EXPECT_EQ(none.out, "");
  EXPECT_NE(none.err.find("cannot open"), std::string::npos) << none.err;

  const ToolRun bad = Resdat(dir, WriteArchive(dir, {}) + " --xml");
  EXPECT_EQ(bad.exitCode, 1);
  EXPECT_NE(bad.err.find("--xml"), std::string::npos) << bad.err;
}

}  // namespace
