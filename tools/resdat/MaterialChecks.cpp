#include "tools/resdat/MaterialChecks.h"

#include <algorithm>
#include <cstddef>
#include <string_view>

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

std::string Utf8(const std::string& cp1250) { return platform::FromCp1250(cp1250); }

std::string Joined(const std::vector<Token>& words, std::size_t from, std::size_t count) {
  std::string out;
  for (std::size_t k = from; k < from + count; ++k) out += (k > from ? " " : "") + words[k].raw;
  return out;
}

std::string AnswerName(std::size_t a) {
  return a == 3 ? std::string("the correct answer") : "wrong answer " + std::to_string(a + 1);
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
  return "\"" + Utf8(preposition.raw + " " + word.raw) + "\" should read \"" + Utf8(preposition.raw + "e " + word.raw) +
         "\"";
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

}  // namespace

std::vector<std::string> AnswerInShownText(const CZestaw& task) {
  std::vector<Token> text;
  if (task.kind == 2) {
    for (std::size_t p = 0; p < 3; ++p)
      for (Token& t : Words(task.pairWords[p])) text.push_back(std::move(t));
  } else {
    text = Words(task.lines[0]);
  }
  std::vector<std::string> out;
  for (std::size_t a = 0; a < 4; ++a) {
    const std::vector<Token> answer = Words(task.answers[a]);
    if (answer.empty() || answer.size() > text.size()) continue;
    for (std::size_t at = 0; at + answer.size() <= text.size(); ++at) {
      const bool same = std::equal(answer.begin(), answer.end(), text.begin() + static_cast<std::ptrdiff_t>(at),
                                   [](const Token& x, const Token& y) { return x.low == y.low; });
      if (!same) continue;
      out.push_back(AnswerName(a) + " \"" + task.answers[a] + "\" stands in the shown text (\"" +
                    Utf8(Joined(text, at, answer.size())) + "\")");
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
    if (TakesLongForm(text[k].low, text[k + 1].low)) out.push_back("shown text: " + LongFormNote(text[k], text[k + 1]));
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
        out.push_back(AnswerName(a) + " in the gap: " + LongFormNote(words[k], words[k + 1]));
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

}  // namespace materialchecks
