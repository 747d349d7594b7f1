// `resdat material`: the built tool on small archives, in text and JSON form.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <string>
#include <vector>

#include "common/TestFiles.h"
#include "engine/Material.h"
#include "platform/CodePage.h"
#include "tools/ResdatRun.h"

namespace {

// Packs small material files into an archive, runs the built tool on it through RunResdatMaterial
// and checks the exit code, stdout and stderr; one test takes the archive made by the build
// instead. WriteArchive returns the path already in single quotes, so a test can append options
// such as " --json" to it, and a second call in the same folder replaces material.dat. Structure
// is checked by parsing the JSON, wording by searching the text form. Checks of what tasks say are
// tables of CheckCase rows, which ExpectWarnings runs one at a time, comparing both the text and
// the number of the warnings.
std::string WriteArchive(const testfiles::TempDir& dir, const std::vector<testfiles::Entry>& entries) {
  const std::string path = dir.file("material.dat");
  testfiles::WriteBytes(path, testfiles::BuildArchive(entries));
  return "'" + path + "'";
}

// The literals here are UTF-8 and the material is stored in Windows-1250, so text with Polish
// letters passes through here on its way into an archive. The tool's output is compared as UTF-8,
// without it.
std::string Cp(const std::string& utf8) { return platform::ToCp1250(utf8); }

const std::string kSentences =
    "1. Przed poziomem (a, b, c)\r\n"
    "POZIOM\r\n"
    "1. Ala ma \"kota\" (psa, rybę, ptaka)\r\n"
    "2. Ala ma kot\\a\x7f (psa, psa, ptaka)\r\n"
    "3. (psa, rybę, ptaka)\r\n"
    "POZIOM\r\n"
    "1. Ola ma psa (kota, rybę, ptaka)\r\n";
// The list holds two wrong answers instead of three, which leaves the third slot empty, and the
// closing marker opens a level with no task in it.
const std::string kPairs =
    "POZIOM\r\n"
    "1. kot - miauczy, pies - szczeka (warczy, skomle)\r\n"
    "POZIOM\r\n";

// Qt gives an empty array for a value that is no array, so a missing key ends in a failed
// comparison and not in a crash.
QStringList Strings(const QJsonValue& v) {
  QStringList out;
  for (const QJsonValue& s : v.toArray()) out << s.toString();
  return out;
}

// Looks at the output twice: the raw text for the order of the keys, then the parsed document for
// the values. The bitmap entry belongs to neither material file and must leave no trace in the
// result.
TEST(ResdatMaterial, JsonShowsEveryLevelAndTaskAsTheLoaderReadThem) {
  testfiles::TempDir dir;
  const std::string archive =
      WriteArchive(dir, {{kSentencesFile, Cp(kSentences)}, {kPairsFile, Cp(kPairs)}, {"std\\x.bmp", "BM"}});
  const ToolRun r = RunResdatMaterial(dir, archive + " --json");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  QJsonParseError error{};
  const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(r.out), &error);
  ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString() << "\n" << r.out;
  // rfind with position 0 can match only at the start, so this is a "starts with" test. It has to
  // read the raw text, since QJsonObject sorts its keys and the order in which they were written
  // is lost after parsing.
  EXPECT_EQ(r.out.rfind("{\"levelCount\":[4,2,2],\"levels\":[{\"number\":0,\"tasks\":[{\"kind\":1,\"lines\":[", 0), 0u)
      << r.out;
  const QJsonObject root = doc.object();
  EXPECT_EQ(root.keys(), (QStringList{"levelCount", "levels"}));

  const QJsonArray count = root["levelCount"].toArray();
  ASSERT_EQ(count.size(), 3);
  // The first number is the total and the other two are its parts: 2 sentence levels + 2 pair
  // levels = 4. The task before the first marker opens no level of its own.
  EXPECT_EQ(count[0].toInt(), 4);
  EXPECT_EQ(count[1].toInt(), 2);
  EXPECT_EQ(count[2].toInt(), 2);

  const QJsonArray levels = root["levels"].toArray();
  ASSERT_EQ(levels.size(), 4);
  // Numbers run on across both files: 0 and 1 come from the sentences, 2 and 3 from the pairs.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(levels[i].toObject()["number"].toInt(), i);
  const QJsonArray first = levels[0].toObject()["tasks"].toArray();
  ASSERT_EQ(first.size(), 2);  // the line before the first marker and the one without a correct word are dropped

  const QJsonObject t0 = first[0].toObject();
  EXPECT_EQ(t0.keys(), (QStringList{"answerCount", "answers", "correctAnswer", "kind", "lineCount", "lines",
                                    "pairWords"}));
  EXPECT_EQ(t0["kind"].toInt(), 1);
  EXPECT_EQ(t0["lineCount"].toInt(), 1);
  EXPECT_EQ(t0["answerCount"].toInt(), 4);
  // The leading "1. " is gone and the space before the gap is kept. One line is in use, as
  // lineCount says, yet the array has its full four slots.
  EXPECT_EQ(Strings(t0["lines"]), (QStringList{"Ala ma ", "", "", ""}));
  EXPECT_EQ(Strings(t0["pairWords"]), (QStringList{"", "", "", ""}));
  EXPECT_EQ(t0["correctAnswer"].toString(), "\"kota\"");
  // The wrong answers come first, in the order of the list, and the correct one takes the last
  // slot, index 3.
  EXPECT_EQ(Strings(t0["answers"]), (QStringList{"psa", QString::fromUtf8("rybę"), "ptaka", "\"kota\""}));
  // A backslash survives the escaping.
  EXPECT_EQ(first[1].toObject()["correctAnswer"].toString(), QString::fromUtf8("kot\\a\x7f"));

  // The first pairs level. The fourth pair word is empty because „szczeka” is the gap; it appears
  // in slot 3 of the answers, behind the slot left empty by the missing third wrong answer.
  const QJsonObject pair = levels[2].toObject()["tasks"].toArray()[0].toObject();
  EXPECT_EQ(pair["kind"].toInt(), 2);
  EXPECT_EQ(Strings(pair["pairWords"]), (QStringList{"kot", "miauczy", "pies", ""}));
  EXPECT_EQ(Strings(pair["answers"]), (QStringList{"warczy", "skomle", "", "szczeka"}));
  // The last marker has nothing after it, but its level is still counted and written, with an
  // empty task list.
  EXPECT_TRUE(levels[3].toObject()["tasks"].toArray().isEmpty());
}

// Same two files as in the JSON test, now in the form meant for reading. Levels are named twice,
// counted from 1 and by their number from 0, so "poziom 3 (numer 2)" is the first pairs level.
TEST(ResdatMaterial, TextListsTheTasksAndWarnsAboutDoubtfulOnes) {
  testfiles::TempDir dir;
  const std::string archive = WriteArchive(dir, {{kSentencesFile, Cp(kSentences)}, {kPairsFile, Cp(kPairs)}});
  const ToolRun r = RunResdatMaterial(dir, archive);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::string& out = r.out;
  for (const std::string& expected : {
           std::string("poziom 1 (numer 0), qev_Kormelandistavur_zdania.txt, 2 zadania"),
           std::string("poziom 3 (numer 2), qev_Kormelandistavur_poziomy.txt, 1 zadanie"),
           std::string("widać:    Ala ma ......"),
           std::string("poprawna: „\"kota\"”"),
           std::string("błędne:   „psa”, „rybę”, „ptaka”"),
           std::string("widać:    kot - miauczy, pies - ......"),
           std::string("qev_Kormelandistavur_zdania.txt:1: zadanie przed pierwszym wierszem „POZIOM”: pominięte"),
           std::string("qev_Kormelandistavur_zdania.txt:4: błędne odpowiedzi 1 i 2 są takie same: „psa”"),
           std::string("qev_Kormelandistavur_zdania.txt:5: luka przed pierwszym wyrazem"),
           std::string("qev_Kormelandistavur_poziomy.txt:2: błędna odpowiedź 3 jest pusta"),
           std::string("poziom 4 (numer 3) nie ma zadań"),
       }) {
    EXPECT_NE(out.find(expected), std::string::npos) << "missing: " << expected << "\n" << out;
  }
  // The gap warning stands for the empty correct answer; it is not said twice.
  EXPECT_EQ(out.find("poprawna odpowiedź jest pusta"), std::string::npos) << out;
}

// Also shows that a bare LF ends a line as well as CR LF does, and that a task needs no number in
// front of it, as in the pairs line.
TEST(ResdatMaterial, AWellFormedMaterialHasNoWarnings) {
  testfiles::TempDir dir;
  const std::string archive =
      WriteArchive(dir, {{kSentencesFile, Cp("POZIOM\n1. Ala ma kota (psa, rybę, ptaka)\nPOZIOM\n1. Ola ma psa (a, b, c)\n")},
                         {kPairsFile, Cp("POZIOM\nkot - miauczy, pies - szczeka (warczy, skomle, wyje)\n")}});
  const ToolRun r = RunResdatMaterial(dir, archive);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("bez uwag"), std::string::npos) << r.out;
}

// The material the build packs passes every check.
TEST(ResdatMaterial, TheBuiltMaterialHasNoWarnings) {
  testfiles::TempDir dir;
  const ToolRun r = RunResdatMaterial(dir, "'" KV_BIN_DIR "/qev_Kormelandistavur.dat'");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // Compares the whole closing block, which follows the last blank line, so a single warning there
  // fails the test. Searching for "bez uwag" anywhere would be weaker.
  EXPECT_EQ(r.out.substr(r.out.rfind("\n\n") + 2), "bez uwag\n") << r.out.substr(r.out.rfind("\n\n"));
}

// „kota” is second in the list, and the message counts wrong answers from 1, hence "odpowiedzią
// 2".
TEST(ResdatMaterial, ACorrectAnswerAmongTheWrongOnesIsWarned) {
  testfiles::TempDir dir;
  const std::string archive = WriteArchive(
      dir, {{kSentencesFile, Cp("POZIOM\n1. Ala ma kota (psa, kota, ptaka)\nPOZIOM\n1. Ola ma psa (a, b, c)\n")},
            {kPairsFile, Cp("POZIOM\nkot - miauczy, pies - szczeka (warczy, skomle, wyje)\n")}});
  const ToolRun r = RunResdatMaterial(dir, archive);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("zdania.txt:2: poprawna odpowiedź „kota” jest też błędną odpowiedzią 2"), std::string::npos)
      << r.out;
}

// A check of what a task says: a material and the warnings it must give (none when the list
// is empty); a warning named nowhere in the case must not appear either.
struct CheckCase {
  // Printed with each failure, since the rows share one helper and the line number alone would not
  // tell them apart.
  const char* what;
  std::string sentences;  // lines after one "POZIOM" line
  std::string pairs;      // the same; a task that warns of nothing where empty
  // Pieces of the expected lines, one string for each warning: the number of strings is compared
  // with the number of warning lines, so two strings for one line would fail.
  std::vector<std::string> warnings;
};

void ExpectWarnings(const CheckCase& c) {
  testfiles::TempDir dir;
  const std::string archive =
      // A second sentence level and a pairs task where the case has none, as the loader asks of
      // a material; their made-up words meet no check.
      WriteArchive(dir, {{kSentencesFile, Cp("POZIOM\n" + c.sentences + "POZIOM\nXyzq wqz vqx (jqa, jqb, jqc)\n")},
                         {kPairsFile, Cp("POZIOM\n" + (c.pairs.empty() ? "qqa - qqb, qqc - qqd (qqe, qqf, qqg)\n" : c.pairs))}});
  const ToolRun r = RunResdatMaterial(dir, archive);
  // A failed ASSERT leaves this function and not the calling test, so the remaining rows of the
  // table still run.
  ASSERT_EQ(r.exitCode, 0) << c.what << "\n" << r.err;
  // The warnings close the output; a level without tasks is another check's warning.
  std::size_t found = 0;
  const std::string block = r.out.substr(r.out.rfind("\n\n") + 2);
  // Counts the lines of the closing block that are indented by two spaces; its first line has no
  // newline before it inside the block and is not counted. at + 3 is the first character after the
  // indent. A case without sentences leaves level 0 empty, and the warning about that begins with
  // "poziom", so it is passed over. Warnings about the pairs file are not lost by this, as its
  // name begins with "qev_".
  for (std::size_t at = block.find("\n  "); at != std::string::npos; at = block.find("\n  ", at + 1))
    if (block.compare(at + 3, 6, "poziom") != 0) ++found;
  for (const std::string& expected : c.warnings)
    EXPECT_NE(r.out.find(expected), std::string::npos) << c.what << ": missing " << expected << "\n" << r.out;
  // Catches what the search above cannot: a warning that the case does not name. For a sound task
  // the list is empty and the count must be 0.
  EXPECT_EQ(found, c.warnings.size()) << c.what << "\n" << block;
}

// Rows with warnings pin the exact wording; rows with an empty list stand near the limit of a
// check and must stay silent. A change that widens a check is most likely to fail on the silent
// ones.
TEST(ResdatMaterial, ContentChecksFindTheirFaultsAndKeepQuietOnSoundTasks) {
  // Some limits the rows set: „Stary” matches „stary”, but „jasna” does not match „jasny”, so
  // shown words are compared without regard to case but not across inflected forms. Pairs are
  // looser: „świnia - prosię” is found in a sentence with „świnia” and „prosięta”. Both halves
  // must be there, so „świnia - chlew” passes beside a sentence that has „Świnia” alone.
  const CheckCase cases[] = {
      {"a wrong answer repeats a word of the sentence, in any case of letters",
       "Dziadek jest stary, a wnuk młody (Stary, siwy, łysy)\n", "",
       {"zdania.txt:2: błędna odpowiedź 1 „Stary” stoi w pokazanym tekście („stary”)"}},
      {"the correct answer is already in the sentence", "Ala ma kota, a Ola też ma kota (psa, rybę, ptaka)\n", "",
       {"zdania.txt:2: poprawna odpowiedź „kota” stoi w pokazanym tekście"}},
      {"a wrong answer of two words found as a run of the words", "Zimą jest w domu ciepło, a na dworze mroźno (w domu, gorąco, sucho)\n",
       "", {"zdania.txt:2: błędna odpowiedź 1 „w domu” stoi w pokazanym tekście"}},
      {"a pair word offered as an answer", "", "duży - mały, wysoki - niski (mały, gruby, chudy)\n",
       {"poziomy.txt:2: błędna odpowiedź 1 „mały” stoi w pokazanym tekście"}},
      {"another form of a word of the sentence is a fair wrong answer",
       "Dzień jest jasny, a noc ciemna (jasna, słoneczna, kolorowa)\n", "", {}},
      {"\"z\" before the gap and a word that takes \"ze\"",
       "Stół jest z drewna, a butelka z szkła (gliny, słomy, wosku)\n", "",
       {"zdania.txt:2: poprawna odpowiedź w luce: „z szkła” powinno brzmieć „ze szkła”",
        "zdania.txt:2: błędna odpowiedź 2 w luce: „z słomy” powinno brzmieć „ze słomy”"}},
      {"\"w\" and \"z\" inside the sentence", "W wtorek wracam z szkoły wcześnie, a w środę późno (rano, wcale, nigdy)\n",
       "",
       {"zdania.txt:2: pokazany tekst: „W wtorek” powinno brzmieć „We wtorek”",
        "zdania.txt:2: pokazany tekst: „z szkoły” powinno brzmieć „ze szkoły”"}},
      {"short forms before a vowel, long forms where due, \"w\" before a sibilant",
       "Kubki z szafy są w fabryce, w wodzie i ze szkła (ze stali, z wełny, z soku)\n"
       "Sweter leży w szkole, a kubek z gliny (soku, szafy, drewna)\n",
       "", {}},
      {"a pair whose two words stand in one sentence, inflected",
       "Kura ma kurczęta, a świnia prosięta (cielęta, źrebięta, kocięta)\n",
       "świnia - prosię, krowa - cielę (jagnię, źrebię, koźlę)\n",
       {"poziomy.txt:2: para „świnia - prosię” stoi też w zadaniu ze zdaniem w "
        "qev_Kormelandistavur_zdania.txt:2 (poziom 1 (numer 0), zadanie 1)"}},
      {"the pair's second half, the correct answer, is matched too",
       "Kowal kuje żelazo, a stolarz tnie drewno (szkło, glinę, papier)\n",
       "szewc - skóra, kowal - żelazo (drewno, szkło, glina)\n",
       {"poziomy.txt:2: para „kowal - żelazo” stoi też w zadaniu ze zdaniem"}},
      {"one shared word, or look-alike words, make no overlap",
       "Świnia ryje w ziemi, a naruszenie prawa to wykroczenie, bo prawa chroni czaszka (mandat, kara, grzywna)\n",
       "świnia - chlew, pralka - prać, chronometr - czas (zegar, doba, godzina)\n", {}},
  };
  for (const CheckCase& c : cases) ExpectWarnings(c);
}

// The answer told by its look: a root shared with the task, the same words as another task,
// a lone infinitive, a line that names no answer.
TEST(ResdatMaterial, GiveAwayChecksFindTheirFaultsAndKeepQuietOnSoundTasks) {
  const CheckCase cases[] = {
      {"the answer's root after another prefix in the sentence, no wrong answer with it",
       "Wiosną ptaki przylatują, a jesienią odlatują (wracają, pływają, nurkują)\n", "",
       {"zdania.txt:2: poprawna odpowiedź „odlatują” ma wspólny rdzeń „latują” z wyrazem „przylatują”"}},
      {"ó and o, ą and ę folded; a whole word after a prefix",
       "W ulu mieszkają pszczoły, a w mrowisku mrówki (osy, pająki, krety)\n"
       "Ząb boli, a dentysta leczy zęby (oczy, uszy, nogi)\n"
       "Południe jest środkiem dnia, a północ środkiem nocy (tygodnia, miesiąca, roku)\n",
       "",
       {"zdania.txt:2: poprawna odpowiedź „mrówki” ma wspólny rdzeń „mrów” z wyrazem „mrowisku”",
        "zdania.txt:3: poprawna odpowiedź „zęby” ma wspólny rdzeń „zęb” z wyrazem „Ząb”",
        "zdania.txt:4: poprawna odpowiedź „nocy” ma wspólny rdzeń „noc” z wyrazem „północ”"}},
      {"a pair task's own words count; a wrong answer with the root carries it",
       "Wiosną ptaki przylatują, a jesienią odlatują (wylatują, pływają, nurkują)\n",
       "kawa - kawiarnia, cukier - cukiernia (sklep, kuchnia, piekarnia)\n"
       "emigrant - wyjazd, imigrant - przyjazd (objazd, paszport, granica)\n",
       {"poziomy.txt:2: poprawna odpowiedź „cukiernia” ma wspólny rdzeń „cukier” z wyrazem „cukier”"}},
      {"a level whose marker says the root is shared on purpose",
       "", "POZIOM wspólny rdzeń: wyrazy od jednego rdzenia\nkawa - kawiarnia, cukier - cukiernia (sklep, kuchnia, bar)\n",
       {}},
      {"short or look-alike beginnings are no root",
       "Autobus zatrzymuje się na przystanku, a pociąg na stacji (lotnisku, parkingu, basenie)\n"
       "Kot łapie myszy, a bocian żaby (kości, orzechy, marchewki)\n",
       "", {}},
      {"two tasks in different levels and files with mostly the same words",
       "Zegar pokazuje czas, a termometr temperaturę (godzinę, wagę, drogę)\nPOZIOM\n"
       "Termometr pokazuje temperaturę, a zegar godzinę (wagę, drogę, datę)\n",
       "waga - ciężar, zegar - czas (temperatura, droga, data)\n",
       {"zdania.txt:4: prawie te same wyrazy co zadanie w qev_Kormelandistavur_zdania.txt:2 (poziom 1 (numer 0), "
        "zadanie 1): „termometr”, „pokazuje”, „temperaturę”, „zegar”",
        // Found as a pair inside the sentence already: said once.
        "poziomy.txt:2: para „zegar - czas” stoi też w zadaniu ze zdaniem w qev_Kormelandistavur_zdania.txt:2"}},
      {"one shared word in longer tasks is no repeat",
       "Kot miauczy, a pies szczeka (muczy, gdacze, kwacze)\nPies ma budę, a ptak gniazdo (ul, norę, stajnię)\n", "",
       {}},
      {"the only infinitive, and the only option that is not one",
       "",
       "brać - wziąć, mówić - powiedzieć (mowa, mówca, rozmowa)\n"
       "kot - mruczy, pies - szczeka (warczeć, skomleć, wyć)\n",
       {"poziomy.txt:2: poprawna odpowiedź „powiedzieć” jako jedyna z czterech jest bezokolicznikiem",
        "poziomy.txt:3: poprawna odpowiedź „szczeka” jako jedyna z czterech nie jest bezokolicznikiem"}},
      {"verbs among verbs, and nouns in -ść, -ość, -ęć that are no verbs",
       "",
       "iść - chodzić, jechać - jeździć (pojechać, wyjechać, przyjechać)\n"
       "radość - smutek, miłość - nienawiść (złość, zazdrość, pogarda)\n"
       "móc - mógł, nieść - niósł (niesie, niesiony, nosił)\n",
       {}},
      {"task lines that name no correct answer",
       "Ala ma kota, psa, rybę\nAla ma kota , (psa, rybę, ptaka)\n1. (psa, rybę, ptaka)\n",
       "kot - miauczy, pies - (warczy, skomle, wyje)\n",
       {"zdania.txt:2: zadanie bez poprawnej odpowiedzi: żaden wyraz nie otwiera listy „(”",
        "zdania.txt:3: zadanie bez poprawnej odpowiedzi: przed listą „(” stoi „,”",
        // A list that opens the line is the loader's note alone.
        "zdania.txt:4: luka przed pierwszym wyrazem",
        "poziomy.txt:2: zadanie bez poprawnej odpowiedzi: przed listą „(” stoi „-”",
        // What the loader took for the answer, the separator and the word before it.
        "poziomy.txt:2: poprawna odpowiedź „pies -” stoi w pokazanym tekście"}},
  };
  for (const CheckCase& c : cases) ExpectWarnings(c);
}

// The material needs both files. Exit code 1 goes with an empty stdout even under --json, so a
// program reading the output never gets half a document.
TEST(ResdatMaterial, FailsOnAnArchiveWithoutTheMaterial) {
  testfiles::TempDir dir;
  struct Case {
    std::vector<testfiles::Entry> entries;
    std::string missing;
  };
  // With neither file present the message must name the sentences; with one present it must name
  // the other.
  for (const Case& c : std::vector<Case>{{{{"std\\x.bmp", "BM"}}, kSentencesFile},
                                         {{{kSentencesFile, "POZIOM\n"}}, kPairsFile},
                                         {{{kPairsFile, "POZIOM\n"}}, kSentencesFile}}) {
    // Each round writes material.dat again in the same folder, replacing the archive of the round
    // before.
    const ToolRun r = RunResdatMaterial(dir, WriteArchive(dir, c.entries) + " --json");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(c.missing), std::string::npos) << r.err;
  }
  const ToolRun none = RunResdatMaterial(dir, "'" + dir.file("absent.dat") + "'");
  EXPECT_EQ(none.exitCode, 1);
  EXPECT_EQ(none.out, "");
  EXPECT_NE(none.err.find("nie można otworzyć archiwum"), std::string::npos) << none.err;

  // The archive is empty as well, so looking for "--xml" makes sure that the message speaks of the
  // option and not just of the missing material.
  const ToolRun bad = RunResdatMaterial(dir, WriteArchive(dir, {}) + " --xml");
  EXPECT_EQ(bad.exitCode, 1);
  EXPECT_NE(bad.err.find("--xml"), std::string::npos) << bad.err;
}

}  // namespace
