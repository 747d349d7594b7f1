#include "tools/resdat/MaterialChecks.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <initializer_list>
#include <string_view>

#include "engine/MaterialLines.h"
#include "platform/CodePage.h"

namespace materialchecks {
namespace {

// Words are compared as lower-case Windows-1250 bytes, so that one byte is one letter.
struct Token {
  std::string raw;  // as written, without the punctuation around it (Windows-1250)
  std::string low;  // lower-cased
};

bool IsPunctuation(unsigned char c) {
  static constexpr std::string_view kAscii = ".,;:!?\"'()[]-";
  // Windows-1250: „ … ‹ ‘ ’ “ ” – — › « »
  static constexpr unsigned char kCodePage[] = {0x84, 0x85, 0x8B, 0x91, 0x92, 0x93,
                                                0x94, 0x96, 0x97, 0x9B, 0xAB, 0xBB};
  return kAscii.find(static_cast<char>(c)) != std::string_view::npos ||
         std::find(std::begin(kCodePage), std::end(kCodePage), c) != std::end(kCodePage);
}

std::vector<Token> Words(const std::string& utf8) {
  const std::string text = platform::ToCp1250(utf8);
  std::vector<Token> out;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n')) ++i;
    std::size_t end = i;
    while (end < text.size() && text[end] != ' ' && text[end] != '\t' && text[end] != '\r' && text[end] != '\n')
      ++end;
    std::size_t first = i, last = end;
    while (first < last && IsPunctuation(static_cast<unsigned char>(text[first]))) ++first;
    while (last > first && IsPunctuation(static_cast<unsigned char>(text[last - 1]))) --last;
    if (last > first) {
      std::string raw = text.substr(first, last - first);
      out.push_back({raw, platform::LowerCp1250(raw)});
    }
    i = end;
  }
  return out;
}

// The words the screen shows of a task: the three words of its pairs, or its sentence.
std::vector<Token> ShownWords(const CZestaw& task) {
  if (task.kind != 2) return Words(task.lines[0]);
  std::vector<Token> out;
  for (std::size_t p = 0; p < 3; ++p)
    for (Token& t : Words(task.pairWords[p])) out.push_back(std::move(t));
  return out;
}

std::string Utf8(const std::string& cp1250) { return platform::FromCp1250(cp1250); }

std::string Joined(const std::vector<Token>& words, std::size_t from, std::size_t count) {
  std::string out;
  for (std::size_t k = from; k < from + count; ++k) out += (k > from ? " " : "") + words[k].raw;
  return out;
}

std::string AnswerName(std::size_t a) {
  return a == 3 ? std::string("poprawna odpowiedź") : "błędna odpowiedź " + std::to_string(a + 1);
}

// ---- letters of lower-case Windows-1250 ----

bool IsVowel(unsigned char c) {
  // a e i o u y ą ę ó
  return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u' || c == 'y' || c == 0xB9 || c == 0xEA ||
         c == 0xF3;
}

bool IsConsonant(unsigned char c) {
  // ć ł ń ś ź ż besides the ASCII letters
  const bool letter = (c >= 'a' && c <= 'z') || c == 0xB9 || c == 0xE6 || c == 0xEA || c == 0xB3 || c == 0xF1 ||
                      c == 0xF3 || c == 0x9C || c == 0x9F || c == 0xBF;
  return letter && !IsVowel(c);
}

// Whether the lower-case preposition "z" or "w" must take its long form "ze"/"we" before the
// word: "ze" before s, z, ś, ź, ż or sz followed by a consonant (ze szkła, ze skały, ze złota,
// ze środka), "we" before w or f followed by a consonant (we wtorek, we Francji). A vowel after
// them keeps the short form (z soku, z szafy, w wodzie, w fabryce).
bool TakesLongForm(const std::string& preposition, const std::string& word) {
  const auto at = [&](std::size_t k) { return k < word.size() ? static_cast<unsigned char>(word[k]) : 0; };
  if (preposition == "z") {
    std::size_t sound = 0;
    if (at(0) == 's' && at(1) == 'z') {
      sound = 2;
    } else if (at(0) == 's' || at(0) == 'z' || at(0) == 0x9C || at(0) == 0x9F || at(0) == 0xBF) {
      sound = 1;
    }
    return sound > 0 && IsConsonant(at(sound));
  }
  if (preposition == "w") return (at(0) == 'w' || at(0) == 'f') && IsConsonant(at(1));
  return false;
}

std::string LongFormNote(const Token& preposition, const Token& word) {
  // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on one long chain of +.
  std::string note = "„";
  note.append(Utf8(preposition.raw + " " + word.raw)).append("” powinno brzmieć „");
  note.append(Utf8(preposition.raw + "e " + word.raw)).append("”");
  return note;
}

// Inflected forms of one word share their beginning: all of the shorter word but its last two
// letters, all of the longer one but its last four, and at least three letters (four once the
// shorter word has five). Words under three letters must be equal.
bool SameStem(const std::string& a, const std::string& b) {
  const std::size_t shorter = std::min(a.size(), b.size());
  const std::size_t longer = std::max(a.size(), b.size());
  if (shorter < 3) return a == b;
  std::size_t common = 0;
  while (common < shorter && a[common] == b[common]) ++common;
  return common >= std::max({std::size_t{shorter < 5 ? 3u : 4u}, shorter - 2, longer - std::min<std::size_t>(longer, 4)});
}

// The words of one element of a pair that carry its meaning: a two-word element ("nie lubić",
// "na stole") leaves out its short words, which would match half the sentence file.
std::vector<std::string> ElementWords(const std::string& utf8) {
  std::vector<std::string> all, content;
  for (const Token& t : Words(utf8)) {
    all.push_back(t.low);
    if (t.low.size() >= 4) content.push_back(t.low);
  }
  return all.size() < 2 || content.empty() ? all : content;
}

// Indices of the keys that some word of the element matches.
std::vector<std::size_t> Matches(const std::vector<std::string>& element, const std::vector<std::string>& keys) {
  std::vector<std::size_t> out;
  for (std::size_t k = 0; k < keys.size(); ++k) {
    if (std::any_of(element.begin(), element.end(), [&](const std::string& w) { return SameStem(w, keys[k]); }))
      out.push_back(k);
  }
  return out;
}


// ---- roots ----

// Lower-case Windows-1250 with the vowel alternations folded that need no knowledge of the
// word: ó to o (stół, stoły; mrówka, mrowisko) and ą to ę (ząb, zęby; tysiąc, tysięcy). The
// consonant alternations (k/c/cz, g/ż, ch/sz, r/rz, t/c, d/dz, ł/l) change with the ending and
// are not folded, nor the ablaut of roots (lecieć, lot).
std::string Folded(std::string low) {
  for (char& c : low) {
    const auto u = static_cast<unsigned char>(c);
    if (u == 0xF3) c = 'o';
    if (u == 0xB9) c = static_cast<char>(0xEA);
  }
  return low;
}

std::vector<std::string> Cp1250Words(std::initializer_list<const char*> utf8) {
  std::vector<std::string> out;
  for (const char* w : utf8) out.push_back(Folded(platform::ToCp1250(w)));
  return out;
}

// Words that carry no meaning of their own in a task: they neither give a root away nor make
// two tasks alike.
bool IsFunctionWord(const std::string& folded) {
  static const std::vector<std::string> words = Cp1250Words(
      {"a", "i", "o", "u", "w", "z", "we", "ze", "do", "na", "po", "za", "od", "nad", "pod", "przy", "przed",
       "przez", "dla", "bez", "jest", "są", "się", "kto", "komu", "kogo", "kim", "co", "czym", "tym", "tak", "jak",
       "gdy", "ale", "lecz", "więc", "nie", "jego", "jej", "ich", "go", "ją", "je", "im", "ten", "ta", "to", "tego",
       "tej", "tych", "może", "bardzo", "który", "która", "które", "którą", "sam", "już", "jeszcze", "tylko",
       "oraz", "żeby", "aby", "niż", "jako", "także", "też", "bywa", "ma", "mają", "mamy", "sobie", "swoją"});
  return std::find(words.begin(), words.end(), folded) != words.end();
}

// Where a root may begin in a word: at its start and after one of the common prefixes, so that
// "od|latują" meets "przy|latują", "nocy" meets "pół|noc" and "znana" meets "nie|znana". The
// root left over keeps three letters.
std::vector<std::size_t> RootStarts(const std::string& folded) {
  static const std::vector<std::string> prefixes =
      Cp1250Words({"przed", "prze", "przy", "pod", "nad", "roz", "bez", "wy", "za", "od", "ode", "do", "na", "po",
                   "pół", "nie", "ob", "obe", "wz", "ws", "we", "ze", "u", "w", "z", "s", "o"});
  std::vector<std::size_t> out{0};
  for (const std::string& p : prefixes) {
    if (folded.size() >= p.size() + 3 && folded.compare(0, p.size(), p) == 0) out.push_back(p.size());
  }
  return out;
}

struct Run {
  std::size_t at = 0, length = 0;  // in the first word
};

// The longest run that begins a root of both words, when it is long enough to be the root they
// share: three letters at least and half of the shorter word.
Run SharedRoot(const std::string& a, const std::string& b) {
  Run best;
  for (std::size_t i : RootStarts(a)) {
    for (std::size_t j : RootStarts(b)) {
      std::size_t n = 0;
      while (i + n < a.size() && j + n < b.size() && a[i + n] == b[j + n]) ++n;
      // After a prefix three letters are too few to be a root ("przy|sta|nku", "sta|cji")
      // unless they are all that follows it ("pół|noc").
      const auto rootAfterPrefix = [n](std::size_t at, const std::string& w) {
        return at == 0 || n >= 4 || at + n == w.size();
      };
      if (n > best.length && rootAfterPrefix(i, a) && rootAfterPrefix(j, b)) best = {i, n};
    }
  }
  if (best.length < 3 || 2 * best.length < std::min(a.size(), b.size())) return {};
  return best;
}

// ---- infinitives ----

bool EndsWith(const std::string& word, const std::string& tail) {
  return word.size() >= tail.size() && word.compare(word.size() - tail.size(), tail.size(), tail) == 0;
}

// Whether a lower-case Windows-1250 word is an infinitive: "-ć" after a vowel or after ś/ź
// (czytać, wziąć, iść, gryźć), or one of the few in "-c" (móc, biec, strzec, wlec, tłuc). Nouns
// in "-ć" are told apart by their endings (-ość, -ęć, -rć) and the short list of the others.
bool IsInfinitiveWord(const std::string& low) {
  static const std::vector<std::string> nouns = [] {
    std::vector<std::string> out;
    for (const char* w : {"sieć", "nić", "płeć", "kiść", "maść", "garść", "część", "cześć", "pięść", "sześć",
                          "wieść", "nienawiść", "zawiść", "boleść", "dobroć", "moc"})
      out.push_back(platform::ToCp1250(w));
    return out;
  }();
  static const std::vector<std::string> nounEndings = [] {
    std::vector<std::string> out;
    for (const char* w : {"ość", "ęć", "rć"}) out.push_back(platform::ToCp1250(w));
    return out;
  }();
  static const std::vector<std::string> inC = [] {
    std::vector<std::string> out;
    for (const char* w : {"móc", "biec", "strzec", "wlec", "tłuc"}) out.push_back(platform::ToCp1250(w));
    return out;
  }();
  if (std::find(nouns.begin(), nouns.end(), low) != nouns.end()) return false;
  if (std::any_of(inC.begin(), inC.end(), [&](const std::string& t) { return EndsWith(low, t); })) return true;
  if (low.size() < 3 || static_cast<unsigned char>(low.back()) != 0xE6) return false;  // ć
  if (std::any_of(nounEndings.begin(), nounEndings.end(), [&](const std::string& t) { return EndsWith(low, t); }))
    return false;
  const auto before = static_cast<unsigned char>(low[low.size() - 2]);
  return IsVowel(before) || before == 0x9C || before == 0x9F;  // ś ź
}

bool IsInfinitive(const std::string& utf8) {
  const std::vector<Token> words = Words(utf8);
  return std::any_of(words.begin(), words.end(), [](const Token& t) { return IsInfinitiveWord(t.low); });
}

// ---- lines ----

// Calls f(number, line) for every line of a file's bytes, without its line end.
template <typename F>
void ForEachLine(std::string_view file, F f) {
  int number = 0;
  std::size_t pos = 0;
  while (pos < file.size()) {
    std::size_t end = file.find('\n', pos);
    if (end == std::string_view::npos) end = file.size();
    f(++number, file.substr(pos, end - pos));
    pos = end + 1;
  }
}

}  // namespace

std::vector<std::string> AnswerInShownText(const CZestaw& task) {
  const std::vector<Token> text = ShownWords(task);
  std::vector<std::string> out;
  for (std::size_t a = 0; a < 4; ++a) {
    const std::vector<Token> answer = Words(task.answers[a]);
    if (answer.empty() || answer.size() > text.size()) continue;
    for (std::size_t at = 0; at + answer.size() <= text.size(); ++at) {
      const bool same = std::equal(answer.begin(), answer.end(), text.begin() + static_cast<std::ptrdiff_t>(at),
                                   [](const Token& x, const Token& y) { return x.low == y.low; });
      if (!same) continue;
      out.push_back(AnswerName(a) + " „" + task.answers[a] + "” stoi w pokazanym tekście („" +
                    Utf8(Joined(text, at, answer.size())) + "”)");
      break;
    }
  }
  return out;
}

std::vector<std::string> PrepositionForms(const CZestaw& task) {
  std::vector<std::string> out;
  if (task.kind == 2) return out;
  const std::vector<Token> text = Words(task.lines[0]);
  for (std::size_t k = 0; k + 1 < text.size(); ++k) {
    if (TakesLongForm(text[k].low, text[k + 1].low)) out.push_back("pokazany tekst: " + LongFormNote(text[k], text[k + 1]));
  }
  for (std::size_t a = 0; a < 4; ++a) {
    std::vector<Token> words = Words(task.answers[a]);
    if (words.empty()) continue;
    std::size_t from = 0;
    if (!text.empty()) {
      words.insert(words.begin(), text.back());
    } else {
      from = words.size();  // no word before the gap: nothing to check across it
    }
    for (std::size_t k = from; k + 1 < words.size(); ++k) {
      if (TakesLongForm(words[k].low, words[k + 1].low))
        out.push_back(AnswerName(a) + " w luce: " + LongFormNote(words[k], words[k + 1]));
    }
  }
  return out;
}

std::vector<Overlap> FindOverlaps(const CVektorPoziomow& levels) {
  struct Sentence {
    int level, task;
    std::vector<std::string> keys;  // the distinct words of the sentence and its correct answer
  };
  std::vector<Sentence> sentences;
  for (int l = 0; l < levels.size(); ++l) {
    const std::vector<CZestaw>& tasks = levels[l].tasks;
    for (std::size_t t = 0; t < tasks.size(); ++t) {
      if (tasks[t].kind != 1) continue;
      Sentence s{l, static_cast<int>(t), {}};
      for (const std::string& part : {tasks[t].lines[0], tasks[t].answers[3]})
        for (const Token& w : Words(part))
          if (std::find(s.keys.begin(), s.keys.end(), w.low) == s.keys.end()) s.keys.push_back(w.low);
      sentences.push_back(std::move(s));
    }
  }

  std::vector<Overlap> out;
  for (int l = 0; l < levels.size(); ++l) {
    const std::vector<CZestaw>& tasks = levels[l].tasks;
    for (std::size_t t = 0; t < tasks.size(); ++t) {
      const CZestaw& task = tasks[t];
      if (task.kind != 2) continue;
      const std::pair<std::string, std::string> pairs[] = {{task.pairWords[0], task.pairWords[1]},
                                                           {task.pairWords[2], task.answers[3]}};
      for (const auto& [left, right] : pairs) {
        const std::vector<std::string> a = ElementWords(left), b = ElementWords(right);
        if (a.empty() || b.empty()) continue;
        for (const Sentence& s : sentences) {
          const std::vector<std::size_t> ma = Matches(a, s.keys), mb = Matches(b, s.keys);
          // Both words found, and not as one and the same word of the sentence.
          if (ma.empty() || mb.empty() || (ma.size() == 1 && mb.size() == 1 && ma[0] == mb[0])) continue;
          out.push_back({l, static_cast<int>(t), s.level, s.task, left + " - " + right});
        }
      }
    }
  }
  return out;
}

std::vector<std::string> RootGiveAway(const CZestaw& task) {
  const std::vector<Token> shown = ShownWords(task);
  std::vector<std::pair<std::string, const Token*>> text;  // folded, as written
  for (const Token& t : shown) {
    std::string f = Folded(t.low);
    if (!IsFunctionWord(f)) text.emplace_back(std::move(f), &t);
  }
  std::vector<std::string> wrong;
  for (std::size_t a = 0; a < 3; ++a)
    for (const Token& t : Words(task.answers[a])) wrong.push_back(Folded(t.low));
  for (const Token& answer : Words(task.answers[3])) {
    const std::string a = Folded(answer.low);
    if (IsFunctionWord(a)) continue;
    // A plain pair, not a structured binding: clang 14 refuses a lambda that captures one.
    for (const auto& shownWord : text) {
      const std::string& word = shownWord.first;
      const Token* written = shownWord.second;
      if (word == a) continue;  // the answer itself in the text: AnswerInShownText says so
      const Run run = SharedRoot(a, word);
      if (run.length == 0) continue;
      const std::string root = a.substr(run.at, run.length);
      // Carried: a wrong answer holds the root too, or echoes the same word in its own way.
      if (std::any_of(wrong.begin(), wrong.end(), [&](const std::string& w) {
            return w.find(root) != std::string::npos || SharedRoot(w, word).length > 0;
          }))
        continue;
      return {"poprawna odpowiedź „" + task.answers[3] + "” ma wspólny rdzeń „" +
              Utf8(answer.low.substr(run.at, run.length)) + "” z wyrazem „" + Utf8(written->raw) +
              "” zadania, a żadna błędna odpowiedź go nie ma"};
    }
  }
  return {};
}

std::vector<std::string> InfinitiveGiveAway(const CZestaw& task) {
  if (task.kind != 2) return {};
  int infinitives = 0;
  for (const std::string& option : task.answers) infinitives += IsInfinitive(option) ? 1 : 0;
  const bool answer = IsInfinitive(task.answers[3]);
  if (answer && infinitives == 1)
    return {"poprawna odpowiedź „" + task.answers[3] + "” jako jedyna z czterech jest bezokolicznikiem"};
  if (!answer && infinitives == 3)
    return {"poprawna odpowiedź „" + task.answers[3] + "” jako jedyna z czterech nie jest bezokolicznikiem"};
  return {};
}

std::vector<Repeat> FindRepeats(const CVektorPoziomow& levels) {
  struct Content {
    int level, task;
    std::vector<std::string> folded;   // distinct content words of the shown text and the answer
    std::vector<std::string> written;  // the same, lower case as written
  };
  std::vector<Content> all;
  for (int l = 0; l < levels.size(); ++l) {
    const std::vector<CZestaw>& tasks = levels[l].tasks;
    for (std::size_t t = 0; t < tasks.size(); ++t) {
      const CZestaw& task = tasks[t];
      Content c{l, static_cast<int>(t), {}, {}};
      const std::vector<std::string> parts =
          task.kind == 2 ? std::vector<std::string>{task.pairWords[0], task.pairWords[1], task.pairWords[2], task.answers[3]}
                         : std::vector<std::string>{task.lines[0], task.answers[3]};
      for (const std::string& part : parts) {
        for (const Token& w : Words(part)) {
          std::string f = Folded(w.low);
          if (f.size() < 3 || IsFunctionWord(f) || std::find(c.folded.begin(), c.folded.end(), f) != c.folded.end())
            continue;
          c.folded.push_back(std::move(f));
          c.written.push_back(w.low);
        }
      }
      all.push_back(std::move(c));
    }
  }
  // Words of `of` that meet some word of `in`.
  const auto meeting = [](const Content& of, const Content& in) {
    std::vector<std::size_t> out;
    for (std::size_t k = 0; k < of.folded.size(); ++k) {
      if (std::any_of(in.folded.begin(), in.folded.end(), [&](const std::string& w) { return SameStem(w, of.folded[k]); }))
        out.push_back(k);
    }
    return out;
  };
  std::vector<Repeat> out;
  for (std::size_t j = 0; j < all.size(); ++j) {
    for (std::size_t i = 0; i < j; ++i) {
      const Content &earlier = all[i], &later = all[j];
      const std::size_t fewer = std::min(earlier.folded.size(), later.folded.size());
      const std::vector<std::size_t> shared = meeting(later, earlier);
      const std::size_t n = std::min(shared.size(), meeting(earlier, later).size());
      // "Mostly": more than half of the shorter task's words, and two at least.
      if (n < 2 || 2 * n <= fewer) continue;
      Repeat r{later.level, later.task, earlier.level, earlier.task, {}};
      for (std::size_t k : shared) r.shared.push_back(Utf8(later.written[k]));
      out.push_back(std::move(r));
    }
  }
  return out;
}

std::vector<std::string> LevelComments(std::string_view cp1250File) {
  std::vector<std::string> out;
  ForEachLine(cp1250File, [&](int, std::string_view line) {
    const material::LineWords words = material::SplitWords(line);
    if (material::Classify(words) != material::LineKind::kLevelMarker) return;
    std::string_view rest = line.substr(line.find("POZIOM") + 6);
    while (!rest.empty() && std::isspace(static_cast<unsigned char>(rest.front()))) rest.remove_prefix(1);
    while (!rest.empty() && std::isspace(static_cast<unsigned char>(rest.back()))) rest.remove_suffix(1);
    out.push_back(platform::FromCp1250(rest));
  });
  return out;
}

bool SharesRootOnPurpose(const std::string& comment) {
  return platform::LowerCp1250(platform::ToCp1250(comment)).find(platform::ToCp1250(kSharedRootMark)) !=
         std::string::npos;
}

std::vector<LineFinding> LinesWithoutAnswer(std::string_view cp1250File, int kind) {
  std::vector<LineFinding> out;
  ForEachLine(cp1250File, [&](int number, std::string_view line) {
    const material::LineWords words = material::SplitWords(line);
    if (material::Classify(words) != material::LineKind::kTask) return;
    const std::string_view first = words[0];
    const int from = first.back() == '.' || first.back() == ',' ? 1 : 0;  // the numbering word
    int list = -1;
    for (int i = from; i < words.count; ++i)
      if (!words[i].empty() && words[i].front() == '(') list = i;
    if (list < 0) {
      out.push_back({number, "zadanie bez poprawnej odpowiedzi: żaden wyraz nie otwiera listy „(” błędnych "
                             "odpowiedzi, więc nic nie wskazuje poprawnego wyrazu"});
      return;
    }
    if (list == from) return;  // the list opens the line: the loader notes it
    const std::string_view gap = words[list - 1];
    const bool separator = kind == 2 && gap.size() == 1;
    const bool punctuation = std::all_of(gap.begin(), gap.end(), [](char c) { return IsPunctuation(static_cast<unsigned char>(c)); });
    if (separator || punctuation)
      out.push_back({number, "zadanie bez poprawnej odpowiedzi: przed listą „(” stoi „" +
                                 platform::FromCp1250(gap) + "”"});
  });
  return out;
}

}  // namespace materialchecks
