/*
 * Shows how the loader reads a material archive. It parses the options, opens the archive, loads
 * the levels along with diagnostics that tie tasks to file lines and, when asked, matches a
 * class's answer CSV against those levels. The result goes out as JSON or as text. The text path
 * reads both material files a second time for details the loader does not report, merges the
 * findings into one sorted warning list and prints it after the tasks. Loaded levels are addressed
 * by zero-based index, sentence levels first and pair levels after them. Nothing reaches stdout
 * until the inputs have been read successfully.
 */
#include "tools/resdat/MaterialCommand.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Material.h"
#include "engine/MaterialLines.h"
#include "engine/SettingsPage.h"
#include "platform/HostDir.h"
#include "support/ResDatFile.h"
#include "tools/resdat/ArchiveCommands.h"
#include "tools/resdat/Counted.h"
#include "tools/resdat/MaterialAnswers.h"
#include "tools/resdat/MaterialChecks.h"

namespace {

// Any part other than 1 yields the pairs file, so a caller holding part 0 has to handle it first,
// as Where does.
const char* FileOfPart(int part) { return part == 1 ? kSentencesFile : kPairsFile; }

std::string Quoted(const std::string& s) { return "„" + s + "”"; }

// The three Polish count forms in the order 1, 2, 5: 1 poziom, 2 poziomy, 5 poziomów.
constexpr Noun kLevels{"poziom", "poziomy", "poziomów"};
constexpr Noun kTasks{"zadanie", "zadania", "zadań"};
constexpr Noun kWarnings{"uwaga", "uwagi", "uwag"};

// Takes the zero-based index and shows both numberings: index 0 gives "poziom 1 (numer 0)".
std::string LevelName(int level) {
  return "poziom " + std::to_string(level + 1) + " (numer " + std::to_string(level) + ")";
}

// ---- warnings ----

struct Warning {
  int part = 0;  // 0: about a level as a whole, listed after the line warnings
  // For part 0 this holds the zero-based level index instead of a file line. It then serves as the
  // sort key among the level warnings and is not printed.
  int line = 0;
  std::string text;
  bool fromAnswers = false;  // raised by the class's answers, not by the material's text
};

std::string Where(const Warning& w) {
  return w.part == 0 ? std::string() : std::string(FileOfPart(w.part)) + ":" + std::to_string(w.line) + ": ";
}

// What the checks read from the files' own lines, beside what the loader made of them.
struct FileFindings {
  std::vector<bool> sharedRoot;  // per level: its marker's comment says the root is shared on purpose
  std::vector<Warning> lines;    // task lines that name no correct answer
};

// Appends the sentence file's levels first and the pairs file's after them, so that an index into
// sharedRoot is the same as the loaded level's index. Swapping the parts would apply the flags to
// the wrong levels. The entry lookups are not checked here: the command has already refused an
// archive that lacks either file.
FileFindings ReadFileFindings(RESDATFILE& archive) {
  FileFindings out;
  for (int part : {1, 2}) {
    const std::vector<char> bytes = archive.ReadEntry(archive.FindEntry(FileOfPart(part)));
    // The view borrows from bytes, so both checks have to finish within this iteration.
    const std::string_view file(bytes.data(), bytes.size());
    for (const std::string& comment : materialchecks::LevelComments(file))
      out.sharedRoot.push_back(materialchecks::SharesRootOnPurpose(comment));
    for (const materialchecks::LineFinding& f : materialchecks::LinesWithoutAnswer(file, part))
      out.lines.push_back({part, f.line, f.text});
  }
  return out;
}

// Rebuilds the prompt with dots for the gap. A pairs task with words a, b, c gives "a - b, c -
// ......"; any other kind shows its first line alone, followed by the dots.
std::string ShownText(const CZestaw& task) {
  if (task.kind == 2) return task.pairWords[0] + " - " + task.pairWords[1] + ", " + task.pairWords[2] + " - ......";
  return task.lines[0] + "......";
}

// Gathers warnings from five sources: the files' own lines, the loader's notes, the checks of
// single tasks, the comparisons between tasks and the class's answers. The order of gathering
// matters, because the stable sort at the end keeps it among warnings for the same line. A null
// answers pointer skips the last source.
std::vector<Warning> CollectWarnings(const CVektorPoziomow& levels, const MaterialDiagnostics& diag,
                                     const FileFindings& files, const materialanswers::Report* answers) {
  std::vector<Warning> out = files.lines;
  for (const MaterialNote& note : diag.notes) {
    Warning w{note.source.part, note.source.line, {}};
    switch (note.kind) {
      case MaterialNote::Kind::kTaskBeforeFirstLevel:
        // A negative level means that the task was dropped; otherwise the note names the level it
        // ended up on.
        w.text = note.level < 0 ? "zadanie przed pierwszym wierszem „POZIOM”: pominięte"
                                : "zadanie przed pierwszym wierszem „POZIOM” swojego pliku: trafia na " +
                                      LevelName(note.level);
        break;
      case MaterialNote::Kind::kGapBeforeFirstWord:
        w.text = "luka przed pierwszym wyrazem (wiersz zaczyna się listą „(”): brak poprawnej odpowiedzi";
        break;
      case MaterialNote::Kind::kWordCut:
        w.text = "wyraz dłuższy niż 25 bajtów: przycięty do pierwszych 25 bajtów";
        break;
      case MaterialNote::Kind::kTooManyWords:
        w.text = "ponad 20 wyrazów: wyrazy od 21. dalej są pomijane";
        break;
    }
    out.push_back(w);
  }

  // Tells whether the loader already noted a gap before the first word of this task. That note
  // says there is no correct answer, so the empty-answer warning would report the same fault
  // twice.
  auto gapNoted = [&](int level, int task) {
    return std::any_of(diag.notes.begin(), diag.notes.end(), [&](const MaterialNote& n) {
      return n.kind == MaterialNote::Kind::kGapBeforeFirstWord && n.level == level && n.task == task;
    });
  };
  // Falls back to a default MaterialSource when the diagnostics hold no entry for the task. A
  // negative index becomes a huge unsigned value and takes the same fallback.
  const auto sourceOf = [&](int level, int task) {
    const auto li = static_cast<std::size_t>(level);
    const auto ti = static_cast<std::size_t>(task);
    return li < diag.sources.size() && ti < diag.sources[li].size() ? diag.sources[li][ti] : MaterialSource{};
  };
  for (int l = 0; l < levels.size(); ++l) {
    const CPoziom& level = levels[l];
    if (level.tasks.empty()) out.push_back({0, l, LevelName(l) + " nie ma zadań"});
    for (std::size_t t = 0; t < level.tasks.size(); ++t) {
      const CZestaw& task = level.tasks[t];
      const MaterialSource src = sourceOf(l, static_cast<int>(t));
      auto add = [&](const std::string& text) { out.push_back({src.part, src.line, text}); };
      // Slot 3 holds the correct answer and slots 0 to 2 the wrong ones; the loops below and the
      // printed listing rely on this layout.
      if (task.answers[3].empty() && !gapNoted(l, static_cast<int>(t))) add("poprawna odpowiedź jest pusta");
      for (int a = 0; a < 3; ++a) {
        if (task.answers[static_cast<std::size_t>(a)].empty())
          add("błędna odpowiedź " + std::to_string(a + 1) + " jest pusta");
      }
      // Compares each pair of slots once. With "dom", "las", "dom", "las", slots 0 and 2 report
      // wrong answers 1 and 3 as equal, and slots 1 and 3 report the correct answer as also being
      // wrong answer 2.
      for (std::size_t a = 0; a < 4; ++a) {
        for (std::size_t b = a + 1; b < 4; ++b) {
          const std::string& x = task.answers[a];
          // Two empty answers also compare equal, but they are skipped because emptiness is
          // reported above.
          if (x.empty() || x != task.answers[b]) continue;
          add(b == 3 ? "poprawna odpowiedź " + Quoted(x) + " jest też błędną odpowiedzią " + std::to_string(a + 1)
                     : "błędne odpowiedzi " + std::to_string(a + 1) + " i " + std::to_string(b + 1) +
                           " są takie same: " + Quoted(x));
        }
      }
      for (const std::string& text : materialchecks::AnswerInShownText(task)) add(text);
      for (const std::string& text : materialchecks::PrepositionForms(task)) add(text);
      for (const std::string& text : materialchecks::InfinitiveGiveAway(task)) add(text);
      const auto li = static_cast<std::size_t>(l);
      // A level without a recorded flag is treated as not sharing a root, so the check still runs
      // on it.
      if (li >= files.sharedRoot.size() || !files.sharedRoot[li])
        for (const std::string& text : materialchecks::RootGiveAway(task)) add(text);
    }
  }
  // Kept in a variable because the repeat loop below consults it to drop findings already made
  // here.
  const std::vector<materialchecks::Overlap> overlaps = materialchecks::FindOverlaps(levels);
  for (const materialchecks::Overlap& o : overlaps) {
    const MaterialSource pair = sourceOf(o.pairLevel, o.pairTask);
    const MaterialSource sentence = sourceOf(o.sentenceLevel, o.sentenceTask);
    out.push_back({pair.part, pair.line,
                   "para " + Quoted(o.pair) + " stoi też w zadaniu ze zdaniem w " +
                       std::string(FileOfPart(sentence.part)) + ":" + std::to_string(sentence.line) + " (" +
                       LevelName(o.sentenceLevel) + ", zadanie " + std::to_string(o.sentenceTask + 1) + ")"});
  }
  for (const materialchecks::Repeat& r : materialchecks::FindRepeats(levels)) {
    // A pair already found inside the sentence is said once.
    const bool overlap = std::any_of(overlaps.begin(), overlaps.end(), [&](const materialchecks::Overlap& o) {
      // The pairs task is matched against the later task of the repeat and the sentence task
      // against the earlier one, which fits the load order of sentences before pairs.
      return o.pairLevel == r.level && o.pairTask == r.task && o.sentenceLevel == r.earlierLevel &&
             o.sentenceTask == r.earlierTask;
    });
    if (overlap) continue;
    const MaterialSource at = sourceOf(r.level, r.task);
    const MaterialSource earlier = sourceOf(r.earlierLevel, r.earlierTask);
    std::string words;
    // The separator depends on words still being empty, so the first word gets none.
    for (const std::string& w : r.shared) words += (words.empty() ? "" : ", ") + Quoted(w);
    out.push_back({at.part, at.line,
                   "prawie te same wyrazy co zadanie w " + std::string(FileOfPart(earlier.part)) + ":" +
                       std::to_string(earlier.line) + " (" + LevelName(r.earlierLevel) + ", zadanie " +
                       std::to_string(r.earlierTask + 1) + "): " + words});
  }
  if (answers != nullptr) {
    for (const materialanswers::Finding& f : answers->findings) {
      // A negative task marks a finding about the whole level. It is filed under part 0 with the
      // level index as its line, so it sorts next to the other warnings about that level.
      if (f.task < 0) {
        out.push_back({0, f.level, LevelName(f.level) + ": z odpowiedzi klasy: " + f.text, true});
        continue;
      }
      const MaterialSource at = sourceOf(f.level, f.task);
      // The indexes are used without a bounds check. They must come from a report matched against
      // these same levels.
      const CZestaw task = levels[f.level].tasks[static_cast<std::size_t>(f.task)];
      out.push_back({at.part, at.line,
                     "z odpowiedzi klasy (" + LevelName(f.level) + ", zadanie " + std::to_string(f.task + 1) + ", " +
                         Quoted(ShownText(task)) + "): " + f.text,
                     true});
    }
  }
  // Line warnings in file order, then the levels.
  std::stable_sort(out.begin(), out.end(), [](const Warning& a, const Warning& b) {
    const int pa = a.part == 0 ? 3 : a.part;
    const int pb = b.part == 0 ? 3 : b.part;
    return pa != pb ? pa < pb : a.line < b.line;
  });
  return out;
}

// ---- text output ----

// What the class's answers add beside their warnings: the tasks they no longer fit and the tasks
// they do not reach.
void PrintAnswers(const std::string& file, const materialanswers::Report& answers) {
  std::printf("\nodpowiedzi klasy z pliku %s\n", file.c_str());
  // The subtraction is unsigned, so the changed rows must be a subset of the counted rows: 40 rows
  // with 3 changed leave 37.
  std::printf("zadania w pliku: %zu, wciąż w materiale: %zu, zmienione albo usunięte od czasu odpowiedzi: %zu\n",
              answers.rows, answers.rows - answers.changed.size(), answers.changed.size());
  if (!answers.changed.empty()) {
    std::printf("zadania zmienione od czasu odpowiedzi (ich odpowiedzi nie dają uwag):\n");
    for (const answerscsv::Row& row : answers.changed) {
      const std::string right = row.rightWord.empty() ? "" : ", prawidłowe " + Quoted(row.rightWord);
      // Level and place are printed as the CSV row carries them, without the conversion LevelName
      // applies to a loaded level's index.
      std::printf("  %s, poziom %d, miejsce %d: %s%s\n", row.part == 1 ? "zdania" : "pary", row.level, row.place,
                  Quoted(row.text).c_str(), right.c_str());
    }
  }
  std::printf("zadania materiału bez odpowiedzi w pliku: %zu z %zu\n", answers.withoutAnswers, answers.tasks);
}

// Prints the level counts, then the tasks, then the answers' summary, and the warnings last.
// levelCount holds the total at 0, the sentence levels at 1 and the pairs levels at 2.
void PrintText(const CVektorPoziomow& levels, const std::array<std::int32_t, 3>& levelCount,
               const MaterialDiagnostics& diag, const FileFindings& files, const std::string& answersFile,
               const materialanswers::Report* answers) {
  std::printf("%s: %s\n%s: %s\npoziomów razem: %d\n", kSentencesFile, Counted(levelCount[1], kLevels).c_str(),
              kPairsFile, Counted(levelCount[2], kLevels).c_str(), levelCount[0]);
  for (int l = 0; l < levels.size(); ++l) {
    const CPoziom& level = levels[l];
    // The file is derived from the position: with 12 sentence levels, index 11 is the last one
    // from the sentences file and index 12 the first from the pairs file.
    std::printf("\n%s, %s, %s\n", LevelName(l).c_str(), FileOfPart(l < levelCount[1] ? 1 : 2),
                Counted(static_cast<long>(level.tasks.size()), kTasks).c_str());
    for (std::size_t t = 0; t < level.tasks.size(); ++t) {
      const CZestaw& task = level.tasks[t];
      const auto li = static_cast<std::size_t>(l);
      std::string origin;
      // A task without a recorded source is still listed, just without its file and line.
      if (li < diag.sources.size() && t < diag.sources[li].size()) {
        const MaterialSource& s = diag.sources[li][t];
        origin = std::string(FileOfPart(s.part)) + ":" + std::to_string(s.line) + ", ";
      }
      std::printf("  %zu. %s%s\n", t + 1, origin.c_str(), task.kind == 2 ? "pary" : "zdanie");
      std::printf("     widać:    %s\n", ShownText(task).c_str());
      std::printf("     poprawna: %s\n", Quoted(task.correctAnswer).c_str());
      std::printf("     błędne:   %s, %s, %s\n", Quoted(task.answers[0]).c_str(), Quoted(task.answers[1]).c_str(),
                  Quoted(task.answers[2]).c_str());
    }
  }
  if (answers != nullptr) PrintAnswers(answersFile, *answers);
  // The verdict comes last. The answers' flags are warnings like the others: "bez uwag" is a
  // material with nothing to look at, whether the text or the class's answers point at it.
  const std::vector<Warning> warnings = CollectWarnings(levels, diag, files, answers);
  if (warnings.empty()) {
    std::printf("\nbez uwag\n");
    return;
  }
  const long fromAnswers = std::count_if(warnings.begin(), warnings.end(), [](const Warning& w) { return w.fromAnswers; });
  // Picks between no remark, "all" and "of which": 2 flagged warnings out of 5 give " (w tym 2 z
  // odpowiedzi klasy)", while 5 out of 5 give the "wszystkie" wording.
  const std::string ofThem = fromAnswers == 0 ? ""
                             : fromAnswers == static_cast<long>(warnings.size())
                                 ? " (wszystkie z odpowiedzi klasy)"
                                 : " (w tym " + std::to_string(fromAnswers) + " z odpowiedzi klasy)";
  std::printf("\n%s%s:\n", Counted(static_cast<long>(warnings.size()), kWarnings).c_str(), ofThem.c_str());
  for (const Warning& w : warnings) std::printf("  %s%s\n", Where(w).c_str(), w.text.c_str());
}

// ---- JSON output ----

void JsonString(std::string& out, const std::string& s) {
  out.push_back('"');
  for (char c : s) {
    // Where char is signed, bytes of 0x80 and above are negative and would pass the test for
    // control characters. The unsigned value keeps multi-byte letters out of that branch.
    const auto u = static_cast<unsigned char>(c);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (u < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", u);
          out += buf;
        } else {
          out.push_back(c);
        }
    }
  }
  out.push_back('"');
}

void JsonStrings(std::string& out, const std::array<std::string, 4>& a) {
  out.push_back('[');
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (i > 0) out.push_back(',');
    JsonString(out, a[i]);
  }
  out.push_back(']');
}

// Builds the whole document in memory without whitespace and leaves the writing to the caller.
// Commas go in front of each element but the first, so empty levels and task lists still give
// valid arrays.
std::string Json(const CVektorPoziomow& levels, const std::array<std::int32_t, 3>& levelCount) {
  std::string out = "{\"levelCount\":[" + std::to_string(levelCount[0]) + "," + std::to_string(levelCount[1]) +
                    "," + std::to_string(levelCount[2]) + "],\"levels\":[";
  for (int l = 0; l < levels.size(); ++l) {
    const CPoziom& level = levels[l];
    if (l > 0) out.push_back(',');
    // This is the number stored in the level, not the loop index.
    out += "{\"number\":" + std::to_string(level.number) + ",\"tasks\":[";
    for (std::size_t t = 0; t < level.tasks.size(); ++t) {
      const CZestaw& task = level.tasks[t];
      if (t > 0) out.push_back(',');
      out += "{\"kind\":" + std::to_string(task.kind) + ",\"lines\":";
      JsonStrings(out, task.lines);
      out += ",\"pairWords\":";
      JsonStrings(out, task.pairWords);
      out += ",\"correctAnswer\":";
      JsonString(out, task.correctAnswer);
      out += ",\"answers\":";
      JsonStrings(out, task.answers);
      out += ",\"lineCount\":" + std::to_string(task.lineCount) +
             ",\"answerCount\":" + std::to_string(task.answerCount) + "}";
    }
    out += "]}";
  }
  out += "]}\n";
  return out;
}

}  // namespace

// Expects argv to start at the archive path, with the program and command names already removed.
// Each failure prints to stderr and returns 1; warnings about the material do not affect the exit
// code.
int RunMaterialCommand(int argc, char** argv) {
  constexpr const char* kUsage = "użycie: resdat material ARCHIWUM [--json | --answers PLIK.csv]\n";
  if (argc < 1) {
    std::fputs(kUsage, stderr);
    return 1;
  }
  const std::string path = argv[0];
  bool json = false;
  std::optional<std::string> answersFile;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--json") {
      // Accepts both "--answers FILE" and "--answers=FILE". The separate form takes the next
      // argument whatever it looks like, so "--answers --json" names a file called "--json". The
      // bare option as the last argument falls to the branch below.
      json = true;
    } else if ((arg == "--answers" && i + 1 < argc) || arg.rfind("--answers=", 0) == 0) {
      if (answersFile) {
        std::fprintf(stderr, "resdat material: --answers podano dwa razy\n%s", kUsage);
        return 1;
      }
      // Ten is the length of "--answers=". In the separate form, ++i also keeps the loop from
      // reading the file name as an option.
      answersFile = arg == "--answers" ? std::string(argv[++i]) : std::string(arg.substr(10));
    } else if (arg == "--answers") {
      std::fprintf(stderr, "resdat material: po --answers brak pliku CSV\n%s", kUsage);
      return 1;
    } else {
      std::fprintf(stderr, "resdat material: nieznana opcja %s\n%s", argv[i], kUsage);
      return 1;
    }
  }
  if (json && answersFile) {
    // The JSON says how the loader reads the material; the answers speak to the warnings.
    std::fprintf(stderr, "resdat material: --answers nie łączy się z --json\n%s", kUsage);
    return 1;
  }

  RESDATFILE archive(path);
  if (!Usable(archive, "material")) return 1;
  // Both names are collected before failing, so one run reports everything that is absent.
  // ReadFileFindings later relies on this check.
  std::string missing;
  for (const char* file : {kSentencesFile, kPairsFile}) {
    if (archive.FindEntry(file) < 0) missing += std::string(missing.empty() ? "" : ", ") + file;
  }
  if (!missing.empty()) {
    std::fprintf(stderr, "resdat material: w archiwum %s brak plików materiału: %s\n", path.c_str(),
                 missing.c_str());
    return 1;
  }

  // The loader logs to <host dir>/Log/<module> when that folder exists. Taking the archive file
  // itself as the host directory leaves no such folder, so the tool writes no log anywhere.
  platform::SetHostDirectory(path);
  NullSettingsPage page;  // the tool has no page to show the level counts on
  CVektorPoziomow levels;
  std::array<std::int32_t, 3> levelCount{};
  MaterialDiagnostics diag;
  std::string failure;
  const bool loaded = LoadMaterial(archive, levels, levelCount, page, &diag, &failure);
  // Done before the result is examined, so that success and failure both leave the archive path
  // behind as host directory.
  platform::SetHostDirectory("");
  if (!loaded) {
    std::fprintf(stderr, "resdat material: moduł nie wczyta materiału z %s: %s\n", path.c_str(), failure.c_str());
    return 1;
  }

  // Matching needs the loaded levels, so the CSV is read after the material. Stays empty without
  // --answers, which PrintText receives as a null pointer.
  std::optional<materialanswers::Report> answers;
  if (answersFile) {
    std::vector<answerscsv::Row> rows;
    std::string bytes, error;
    if (!ReadWhole(*answersFile, bytes)) {
      std::fprintf(stderr, "resdat material: nie można odczytać pliku odpowiedzi %s\n", answersFile->c_str());
      return 1;
    }
    if (!answerscsv::Read(bytes, rows, error)) {
      std::fprintf(stderr, "resdat material: plik odpowiedzi %s: %s\n", answersFile->c_str(), error.c_str());
      return 1;
    }
    answers = materialanswers::Match(levels, rows);
  }

  if (json) {
    const std::string text = Json(levels, levelCount);
    // Written by length, so the output does not depend on a terminator or on format characters in
    // the material.
    std::fwrite(text.data(), 1, text.size(), stdout);
  } else {
    PrintText(levels, levelCount, diag, ReadFileFindings(archive), answersFile.value_or(""),
              answers ? &*answers : nullptr);
  }
  // Output is buffered, so a failed write, such as on a full disk, may not show until the flush.
  // Returning 1 keeps a truncated listing from passing as success.
  return std::fflush(stdout) == 0 ? 0 : 1;
}
