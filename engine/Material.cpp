#include "engine/Material.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/MaterialLines.h"
#include "engine/SettingsPage.h"
#include "engine/TaskKey.h"
#include "platform/CodePage.h"
#include "support/Log.h"
#include "support/MemIStream.h"
#include "support/ResDatFile.h"

void CVektorPoziomow::AddLevel(const CPoziom& level) {
  if (size() > level.number) return;
  levels_.push_back(level);
  std::vector<bool> flags(level.tasks.size(), false);
  for (std::int32_t d : level.drawn) {
    if (d >= 0 && static_cast<std::size_t>(d) < flags.size()) flags[static_cast<std::size_t>(d)] = true;
  }
  drawnFlags_.push_back(std::move(flags));
}

// ---- packed tasks ----

CZestaw PackedTask::Unpack(const char* text) const {
  CZestaw t;
  for (int i = 0; i < 4; ++i) {
    t.lines[static_cast<std::size_t>(i)] = Field(text, i);
    t.pairWords[static_cast<std::size_t>(i)] = Field(text, 4 + i);
    t.answers[static_cast<std::size_t>(i)] = Field(text, kAnswers + i);
  }
  t.correctAnswer = Field(text, kCorrect);
  t.lineCount = lineCount_;
  t.answerCount = answerCount_;
  t.kind = kind_;
  t.fileLevel = fileLevel_;
  t.place = place_;
  t.key = Key(text);
  return t;
}

TaskList::TaskList(std::initializer_list<CZestaw> tasks) { *this = tasks; }

TaskList& TaskList::operator=(std::initializer_list<CZestaw> tasks) {
  clear();
  tasks_.reserve(tasks.size());
  for (const CZestaw& t : tasks) push_back(t);
  return *this;
}

void TaskList::ReserveMore(std::size_t tasks, std::size_t textBytes) {
  tasks_.reserve(tasks_.size() + tasks);
  text_.Reserve(textBytes);
}

void TaskList::push_back(const CZestaw& t) {
  const std::array<const std::string*, PackedTask::kFields> in = {
      &t.lines[0],     &t.lines[1],     &t.lines[2],     &t.lines[3],       &t.pairWords[0],
      &t.pairWords[1], &t.pairWords[2], &t.pairWords[3], &t.correctAnswer, &t.answers[0],
      &t.answers[1],   &t.answers[2],   &t.answers[3]};
  std::size_t size = 0;
  for (const std::string* field : in) size += field->size();
  if (size > PackedTask::kMaxText) throw std::length_error("the texts of a task take more than 65,535 bytes");
  // A key other than none is kept after the text: such a task has no line to work it out from.
  char* out = TextRoom(size + PackedTask::kKeptKeyBytes);
  std::array<PackedTask::Piece, PackedTask::kFields> fields{};
  std::size_t at = 0;
  for (std::size_t i = 0; i < in.size(); ++i) {
    fields[i] = {static_cast<std::uint16_t>(at), static_cast<std::uint16_t>(in[i]->size())};
    if (!in[i]->empty()) std::memcpy(out + at, in[i]->data(), in[i]->size());
    at += in[i]->size();
  }
  PackedTask packed(size, fields, t.lineCount, t.answerCount, t.kind);
  packed.SetOrigin(t.fileLevel, t.place);
  if (t.key != 0) packed.KeepKey(out, t.key);
  Append(packed);
}

void TaskList::ShrinkToFit() {
  tasks_.shrink_to_fit();
  text_.ShrinkToFit();
}

TaskList::operator std::vector<CZestaw>() const {
  std::vector<CZestaw> out;
  out.reserve(size());
  for (std::size_t i = 0; i < size(); ++i) out.push_back((*this)[i]);
  return out;
}

std::size_t TaskList::HeldBytes() const { return tasks_.capacity() * sizeof(PackedTask) + text_.capacity(); }

// ---- the list of levels ----

bool CVektorPoziomow::AddTask(int level, const CZestaw& task) {
  if (!Valid(level)) return false;
  levels_[static_cast<std::size_t>(level)].tasks.push_back(task);
  FlagAdded(level);
  return true;
}

bool CVektorPoziomow::MarkedEarly(const CPoziom& level) {
  const auto index = static_cast<std::int32_t>(level.tasks.size()) - 1;
  return std::find(level.drawn.begin(), level.drawn.end(), index) != level.drawn.end();
}

void CVektorPoziomow::ReserveTasks(int level, int count, std::size_t textBytes) {
  if (!Valid(level) || count <= 0) return;
  levels_[static_cast<std::size_t>(level)].tasks.ReserveMore(static_cast<std::size_t>(count), textBytes);
  std::vector<bool>& flags = drawnFlags_[static_cast<std::size_t>(level)];
  flags.reserve(flags.size() + static_cast<std::size_t>(count));
}

void CVektorPoziomow::FinishLevel(int level) {
  if (!Valid(level)) return;
  levels_[static_cast<std::size_t>(level)].tasks.ShrinkToFit();
}

int CVektorPoziomow::TaskCount(int level) const {
  return Valid(level) ? static_cast<int>(levels_[static_cast<std::size_t>(level)].tasks.size()) : 0;
}

int CVektorPoziomow::RemainingCount(int level) const {
  if (!Valid(level)) return 0;
  const CPoziom& l = levels_[static_cast<std::size_t>(level)];
  return static_cast<int>(l.tasks.size()) - static_cast<int>(l.drawn.size());
}

CZestaw CVektorPoziomow::GetTask(int task, int level) const {
  if (!Valid(level)) return CZestaw();
  const CPoziom& l = levels_[static_cast<std::size_t>(level)];
  if (l.tasks.empty()) return CZestaw();
  if (task < 0 || static_cast<std::size_t>(task) >= l.tasks.size()) task = 0;
  return l.tasks[static_cast<std::size_t>(task)];
}

bool CVektorPoziomow::IsDrawn(int task, int level) const {
  if (!Valid(level)) return false;
  const std::vector<bool>& flags = drawnFlags_[static_cast<std::size_t>(level)];
  if (task >= 0 && static_cast<std::size_t>(task) < flags.size()) return flags[static_cast<std::size_t>(task)];
  // An index outside the tasks can only be there when a caller marked it so.
  const CPoziom& l = levels_[static_cast<std::size_t>(level)];
  return std::find(l.drawn.begin(), l.drawn.end(), task) != l.drawn.end();
}

void CVektorPoziomow::MarkDrawn(int level, int task) {
  if (!Valid(level)) return;
  levels_[static_cast<std::size_t>(level)].drawn.push_back(task);
  std::vector<bool>& flags = drawnFlags_[static_cast<std::size_t>(level)];
  if (task >= 0 && static_cast<std::size_t>(task) < flags.size()) flags[static_cast<std::size_t>(task)] = true;
}

void CVektorPoziomow::ClearDrawn(int level) {
  if (!Valid(level)) return;
  CPoziom& l = levels_[static_cast<std::size_t>(level)];
  std::vector<bool>& flags = drawnFlags_[static_cast<std::size_t>(level)];
  for (std::int32_t d : l.drawn) {
    if (d >= 0 && static_cast<std::size_t>(d) < flags.size()) flags[static_cast<std::size_t>(d)] = false;
  }
  l.drawn.clear();
}

// ---- the line grammar ----

namespace material {
namespace {

constexpr std::array<bool, 256> MakeBlankTable() {
  std::array<bool, 256> t{};
  for (unsigned char c : {' ', '\t', '\r', '\n', '\v', '\f', '\0'}) t[c] = true;
  return t;
}
constexpr std::array<bool, 256> kBlank = MakeBlankTable();

bool IsBlank(char c) { return kBlank[static_cast<unsigned char>(c)]; }

// The five bytes Windows-1250 leaves unassigned (the code page converter gives U+FFFD for them).
constexpr std::array<unsigned char, 5> kUnassigned = {0x81, 0x83, 0x88, 0x90, 0x98};

// Per byte: whether it is blank (the top bit), what a line that holds it gets in its kSaw...
// flags (the next byte up), and the marks it gives a word (the low byte).
constexpr std::uint16_t kClassBlank = 0x8000;
constexpr int kSawShift = 8;
constexpr std::array<std::uint16_t, 256> MakeByteClass() {
  std::array<std::uint16_t, 256> t{};
  for (int b = 0x80; b < 256; ++b) t[static_cast<std::size_t>(b)] = kMarkHigh;
  t[','] = kMarkComma;
  t['-'] = kMarkDash;
  t['('] = kMarkOpen;
  t[')'] = kMarkClose;
  for (unsigned char c : {' ', '\t', '\r', '\n', '\v', '\f', '\0'}) t[c] = kClassBlank;
  for (int b = 0; b < 0x20; ++b) {
    if (b != '\t' && b != '\r' && b != '\v' && b != '\f') t[static_cast<std::size_t>(b)] |= kSawControl << kSawShift;
  }
  t['\r'] |= kSawCr << kSawShift;
  for (unsigned char c : kUnassigned) t[c] |= kSawUnassigned << kSawShift;
  return t;
}
constexpr std::array<std::uint16_t, 256> kByteClass = MakeByteClass();

// The pieces searched are a few words long: a plain loop beats a library call here.
std::size_t Find(std::string_view s, char c) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == c) return i;
  }
  return std::string_view::npos;
}

// The UTF-8 form of every Windows-1250 byte, taken once from the code page converter, so that
// a line's words need no converter call each.
struct Utf8Of {
  std::array<std::array<char, 4>, 256> bytes{};
  std::array<std::uint8_t, 256> length{};
};

const Utf8Of& Utf8Table() {
  static const Utf8Of table = [] {
    Utf8Of t;
    for (int i = 0; i < 256; ++i) {
      const char byte = static_cast<char>(i);
      std::string utf8 = i < 0x80 ? std::string(1, byte) : platform::FromCp1250(std::string_view(&byte, 1));
      if (utf8.empty() || utf8.size() > 3) utf8 = "\xEF\xBF\xBD";  // three bytes at most: see the buffer below
      std::copy(utf8.begin(), utf8.end(), t.bytes[static_cast<std::size_t>(i)].begin());
      t.length[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(utf8.size());
    }
    return t;
  }();
  return table;
}

// The way back: the Windows-1250 byte of each UTF-8 form of Utf8Table above 0x7F, so that a
// task's key can be worked out from its stored words.
struct Cp1250Of {
  // A form as a number (its bytes in order, after its length) and its byte, sorted by form.
  std::vector<std::pair<std::uint32_t, unsigned char>> byForm;
  // Every assigned byte has a form of its own: the words of a line without an unassigned byte
  // convert back to the line's bytes. (Not so only when the converter lacks the code page.)
  bool exact = true;
};

std::uint32_t FormNumber(const char* form, std::size_t length) {
  std::uint32_t n = static_cast<std::uint32_t>(length);
  for (std::size_t i = 0; i < length; ++i) n = (n << 8) | static_cast<unsigned char>(form[i]);
  return n;
}

const Cp1250Of& Cp1250Table() {
  static const Cp1250Of table = [] {
    Cp1250Of t;
    const Utf8Of& utf8 = Utf8Table();
    for (int b = 0x80; b < 256; ++b) {
      if (std::find(kUnassigned.begin(), kUnassigned.end(), b) != kUnassigned.end()) continue;
      const auto i = static_cast<std::size_t>(b);
      t.byForm.emplace_back(FormNumber(utf8.bytes[i].data(), utf8.length[i]), static_cast<unsigned char>(b));
    }
    std::sort(t.byForm.begin(), t.byForm.end());
    const std::uint32_t replacement = FormNumber("\xEF\xBF\xBD", 3);
    for (std::size_t i = 0; i < t.byForm.size(); ++i) {
      if (t.byForm[i].first == replacement || (i > 0 && t.byForm[i].first == t.byForm[i - 1].first)) t.exact = false;
    }
    return t;
  }();
  return table;
}

// TaskKey of a line, from its words as a task keeps them: in UTF-8, the numbering word left
// out, a blank after each (the `bytes` given end with one).
std::uint64_t KeyOfWords(const char* words, std::size_t bytes) {
  const Cp1250Of& table = Cp1250Table();
  std::uint64_t hash = kTaskKeyStart;
  const std::size_t end = bytes > 0 ? bytes - 1 : 0;  // the last blank is no separator
  for (std::size_t i = 0; i < end;) {
    const auto lead = static_cast<unsigned char>(words[i]);
    if (lead < 0x80) {
      hash = TaskKeyStep(hash, lead);
      ++i;
      continue;
    }
    const std::size_t length = std::min<std::size_t>(lead >= 0xE0 ? 3 : 2, end - i);
    const std::uint32_t form = FormNumber(words + i, length);
    const auto it = std::lower_bound(table.byForm.begin(), table.byForm.end(), std::make_pair(form, std::uint8_t{0}));
    hash = TaskKeyStep(hash, it != table.byForm.end() && it->first == form ? it->second : '?');
    i += length;
  }
  return hash;
}

// Whether the words of a line, as a task keeps them, are all the key is taken over.
bool KeyFromWordsHolds(const LineWords& words) {
  return !words.wordCut && !words.moreWords && (words.saw & kSawUnassigned) == 0 && Cp1250Table().exact;
}

// A word of at most 32 bytes, in a few moves of fixed size: a call to memcpy costs more than the
// copy. The moves overlap rather than read or write outside the word.
inline void CopyWord(char* to, const char* from, std::size_t n) {
  if (n >= 16) {
    std::memcpy(to, from, 16);
    std::memcpy(to + n - 16, from + n - 16, 16);
  } else if (n >= 8) {
    std::memcpy(to, from, 8);
    std::memcpy(to + n - 8, from + n - 8, 8);
  } else if (n >= 4) {
    std::memcpy(to, from, 4);
    std::memcpy(to + n - 4, from + n - 4, 4);
  } else if (n > 0) {
    to[0] = from[0];
    to[n / 2] = from[n / 2];
    to[n - 1] = from[n - 1];
  }
}
static_assert(kMaxWordBytes <= 32);

// The words of a task line after the numbering word, copied out in UTF-8 with one blank after
// each: the beginning of the task's text. Most fields are runs of these words as they lie (a
// word, a part of one, or words with the blanks between them); the few that are not are added
// after the words. The grammar's marks ("(", ",", ")", "-", ".") and blanks are ASCII, the same
// bytes in both code pages, so fields are cut from the UTF-8 words; only the lengths it compares
// are those of the Windows-1250 words.
class TaskText {
 public:
  struct Span {
    std::size_t at = 0;
    std::size_t size = 0;
  };

  TaskText(const LineWords& words, char* out) : out_(out) {
    const int base = IsNumbering(words[0]) ? 1 : 0;
    n_ = std::max(0, words.count - base);
    const Utf8Of& table = Utf8Table();
    char* o = out;
    for (int i = 0; i < n_; ++i) {
      const LineWords::Word& w = words.word[base + i];
      const auto slot = static_cast<std::size_t>(i);
      at_[slot] = static_cast<std::size_t>(o - out);
      cpSize_[slot] = w.size;
      marks_[slot] = words.marks[base + i];
      if ((marks_[slot] & kMarkHigh) == 0) {
        CopyWord(o, w.data, w.size);
        o += w.size;
      } else {
        for (std::size_t b = 0; b < w.size; ++b) {
          const auto c = static_cast<unsigned char>(w.data[b]);
          // ASCII bytes skip the table, so that only the few others wait on a length read.
          if (c < 0x80) {
            *o++ = static_cast<char>(c);
            continue;
          }
          std::memcpy(o, table.bytes[c].data(), 4);  // the fourth byte is overwritten next
          o += table.length[c];
        }
      }
      size_[slot] = static_cast<std::size_t>(o - out) - at_[slot];
      *o++ = ' ';
    }
    used_ = static_cast<std::size_t>(o - out);
    wordBytes_ = used_;
  }

  int n() const { return n_; }
  std::size_t used() const { return used_; }
  // The words with their blanks, before any piece added after them.
  std::size_t wordBytes() const { return wordBytes_; }
  // Word i; empty outside the line.
  Span Word(int i) const {
    return In(i) ? Span{at_[static_cast<std::size_t>(i)], size_[static_cast<std::size_t>(i)]} : Span{};
  }
  // Where the blank after word i ends.
  std::size_t End(int i) const { return at_[static_cast<std::size_t>(i)] + size_[static_cast<std::size_t>(i)] + 1; }
  // "Longer than one character": a Windows-1250 character is one byte.
  bool Long(int i) const { return In(i) && cpSize_[static_cast<std::size_t>(i)] > 1; }
  // Whether the word holds a mark (kMarkComma, kMarkDash, ...).
  bool Has(int i, std::uint8_t mark) const { return In(i) && (marks_[static_cast<std::size_t>(i)] & mark) != 0; }
  std::string_view View(Span s) const { return {out_ + s.at, s.size}; }
  // s up to its first c.
  Span KeepBefore(Span s, char c) const {
    s.size = std::min(s.size, Find(View(s), c));
    return s;
  }
  // Word i up to its first c (a mark the word may hold), looked for only when it is there.
  Span Before(int i, char c, std::uint8_t mark) const { return Has(i, mark) ? KeepBefore(Word(i), c) : Word(i); }
  Span Trimmed(Span s) const {
    while (s.size > 0 && IsBlank(out_[s.at])) {
      ++s.at;
      --s.size;
    }
    while (s.size > 0 && IsBlank(out_[s.at + s.size - 1])) --s.size;
    return s;
  }
  // a, a blank and the word b as one piece, trimmed: where they lie when b is the word that
  // follows all of a, otherwise added after the words.
  Span Join(Span a, Span b) {
    if (a.size == 0) return b;
    if (a.at + a.size + 1 == b.at) return {a.at, b.at + b.size - a.at};
    const Span joined{used_, a.size + 1 + b.size};
    std::memcpy(out_ + used_, out_ + a.at, a.size);
    used_ += a.size;
    out_[used_++] = ' ';
    std::memcpy(out_ + used_, out_ + b.at, b.size);
    used_ += b.size;
    return joined;
  }

 private:
  static bool IsNumbering(std::string_view w) { return !w.empty() && (w.back() == '.' || w.back() == ','); }
  bool In(int i) const { return i >= 0 && i < n_; }

  char* out_;
  std::size_t used_ = 0;
  std::size_t wordBytes_ = 0;
  int n_ = 0;
  // Only the first n_ entries are ever set or read; left uninitialised, as this runs per line.
  std::size_t at_[kMaxWords];
  std::size_t size_[kMaxWords];
  std::size_t cpSize_[kMaxWords];
  std::uint8_t marks_[kMaxWords];
};
// Every word at three bytes a character with its blank, and at most two pieces added after them
// (the pairs' words cut at a dash, each joined to the word after it).
// A kept key after them (PackedTask::KeepKey) fits too.
static_assert(kMaxWords * (3 * kMaxWordBytes + 1) + 2 * (2 * 3 * kMaxWordBytes + 1) + PackedTask::kKeptKeyBytes <=
              kMaxTaskText);

using Span = TaskText::Span;

// The three wrong words, from the word after the gap word on.
void WrongWords(const TaskText& T, int k, std::array<Span, 3>& out) {
  int j = k + 1;
  for (Span& answer : out) {
    answer = {};
    if (j >= T.n()) continue;
    // The answer's words: up to the first that holds a ",", or to the end of the line.
    const int first = j;
    int open = -1;  // the first of them that holds a "("
    do {
      if (open < 0 && T.Has(j, kMarkOpen)) open = j;
      ++j;
    } while (!T.Has(j - 1, kMarkComma) && j < T.n());
    // From just after the first "(" of those words (or from their start) up to the first ","
    // or ")" after it (or to their end).
    std::size_t from = T.Word(first).at;
    int w = first;
    if (open >= 0) {
      const Span o = T.Word(open);
      from = o.at + Find(T.View(o), '(') + 1;
      w = open;
    }
    std::size_t end = T.End(j - 1);
    for (; w < j; ++w) {
      if (!T.Has(w, kMarkComma | kMarkClose)) continue;
      const Span s = T.Word(w);
      const std::string_view v = T.View(s);
      std::size_t b = std::max(from, s.at) - s.at;
      while (b < v.size() && v[b] != ',' && v[b] != ')') ++b;
      if (b < v.size()) {
        end = s.at + b;
        break;
      }
    }
    answer = T.Trimmed({from, end - from});
  }
}

}  // namespace

// Task lines after each level marker of a file ([0]: before the first one), counted ahead by
// the loader's line rules so that each level's tasks are allocated once, without slack.
std::vector<LevelAhead> TasksPerLevel(const char* data, std::size_t size) {
  std::vector<LevelAhead> counts(1);
  std::size_t at = 0;
  while (at < size) {
    const char* begin = data + at;
    const auto* lf = static_cast<const char*>(std::memchr(begin, '\n', size - at));
    std::size_t length = lf != nullptr ? static_cast<std::size_t>(lf - begin) : size - at;
    at += lf != nullptr ? length + 1 : length;
    length = std::min(length, kMaxLineBytes);
    std::size_t b = 0;
    while (b < length && IsBlank(begin[b])) ++b;
    if (b == length) continue;
    std::size_t e = b;
    while (e < length && !IsBlank(begin[e])) ++e;
    if (std::string_view(begin + b, e - b) == "POZIOM") {
      counts.emplace_back();
    } else {
      ++counts.back().tasks;
      counts.back().bytes += length;
    }
  }
  return counts;
}

LineWords SplitWords(std::string_view line) {
  LineWords out;
  std::size_t i = 0;
  const std::size_t size = line.size();
  const auto* bytes = reinterpret_cast<const unsigned char*>(line.data());
  std::uint16_t saw = 0;  // the classes of all bytes looked at
  std::uint16_t c;
  for (;;) {
    while (i < size && ((c = kByteClass[bytes[i]]) & kClassBlank) != 0) {
      saw |= c;
      ++i;
    }
    if (i >= size) break;
    if (out.count == kMaxWords) {
      out.moreWords = true;
      // The words are all read; the rest of the line only for what it holds.
      for (; i < size; ++i) saw |= kByteClass[bytes[i]];
      break;
    }
    // The word's marks come with the same look at each byte that finds its end.
    const std::size_t start = i;
    const std::size_t readEnd = std::min(size, start + kMaxWordBytes);
    std::uint16_t marks = 0;
    while (i < readEnd && ((c = kByteClass[bytes[i]]) & kClassBlank) == 0) {
      marks |= c;
      ++i;
    }
    const std::size_t length = i - start;
    if (i == readEnd) {
      while (i < size && ((c = kByteClass[bytes[i]]) & kClassBlank) == 0) {
        saw |= c;
        ++i;
      }
      if (i > readEnd) out.wordCut = true;
    }
    saw |= marks;
    const auto slot = static_cast<std::size_t>(out.count++);
    out.word[slot] = {line.data() + start, length};
    out.marks[slot] = static_cast<std::uint8_t>(marks);
  }
  out.saw = static_cast<std::uint8_t>((saw & ~kClassBlank) >> kSawShift);
  return out;
}

LineKind Classify(const LineWords& words) {
  if (words.count == 0) return LineKind::kEmpty;
  if (words[0] == "POZIOM") return LineKind::kLevelMarker;
  return LineKind::kTask;
}

CZestaw ParseTaskLine(const LineWords& words, int kind, bool* gapBeforeFirstWord) {
  std::array<char, kMaxTaskText> text;
  return ParsePackedTaskLine(words, kind, text.data(), gapBeforeFirstWord).Unpack(text.data());
}

PackedTask ParsePackedTaskLine(const LineWords& words, int kind, char* text, bool* gapBeforeFirstWord) {
  TaskText T(words, text);

  // The gap is the word before the last that begins with "(".
  int k = 0;
  for (int i = T.n() - 1; i >= 0; --i) {
    if (T.Has(i, kMarkOpen) && text[T.Word(i).at] == '(') {
      k = i - 1;
      break;
    }
  }
  if (gapBeforeFirstWord != nullptr) *gapBeforeFirstWord = k < 0;

  Span before, correct;
  std::array<Span, 3> pair{};
  if (kind == 2) {
    int m = 0;
    pair[0] = T.Before(0, '-', kMarkDash);
    if (T.Long(m + 1)) {
      pair[0] = T.Join(pair[0], T.Word(m + 1));
      ++m;
    }

    if (T.Has(m + 2, kMarkComma)) {
      pair[1] = T.Before(m + 2, ',', kMarkComma);
    } else if (T.Long(m + 3)) {
      pair[1] = T.Join(T.Word(m + 2), T.Word(m + 3));
      ++m;
    } else {
      pair[1] = T.Word(m + 2);
    }
    pair[1] = T.Trimmed(T.KeepBefore(pair[1], ','));

    pair[2] = T.Before(m + 3, '-', kMarkDash);
    if (T.Long(m + 4)) {
      pair[2] = T.Join(pair[2], T.Word(m + 4));
      ++m;
    }

    correct = T.Long(k - 1) ? T.Join(T.Word(k - 1), T.Word(k)) : T.Word(k);
  } else {
    // The words before the gap, each with its blank.
    if (k > 0) before = {T.Word(0).at, T.Word(k).at - T.Word(0).at};
    correct = T.Word(k);
  }
  std::array<Span, 3> wrong{};
  WrongWords(T, k, wrong);

  const auto piece = [](Span s) {
    return PackedTask::Piece{static_cast<std::uint16_t>(s.at), static_cast<std::uint16_t>(s.size)};
  };
  // The correct word is a run of whole words: as written and trimmed, it is the same piece.
  return PackedTask(T.used(),
                    {piece(before), {}, {}, {}, piece(pair[0]), piece(pair[1]), piece(pair[2]), {}, piece(correct),
                     piece(wrong[0]), piece(wrong[1]), piece(wrong[2]), piece(correct)},
                    kind, 4, kind, T.wordBytes());
}

}  // namespace material

void PackedTask::KeepKey(char* text, std::uint64_t key) {
  std::memcpy(text + textSize_, &key, sizeof key);
  key_ = KeyWay::kKept;
}

std::uint64_t PackedTask::Key(const char* text) const {
  switch (key_) {
    case KeyWay::kNone:
      break;
    case KeyWay::kFromWords:
      return material::KeyOfWords(text, wordBytes_);
    case KeyWay::kKept: {
      std::uint64_t key;
      std::memcpy(&key, text + textSize_, sizeof key);
      return key;
    }
  }
  return 0;
}

// ---- loading ----

namespace {

// The level spinner holds 16-bit values.
constexpr int kSpinnerMaximum = 32767;

const char* const kStartText[] = {"", "Rozpoczęcie ładowania zasobów (część 1).",
                                  "Rozpoczęcie ładowania zasobów (część 2)."};
const char* const kDoneText[] = {"", "Ładowanie zasobów zakończone pomyślnie (część 1).",
                                 "Ładowanie zasobów zakończone pomyślnie (część 2)."};
const char* const kErrorText[] = {"", "Wystąpił błąd przy ładowaniu zasobów (część 1).",
                                  "Wystąpił błąd przy ładowaniu zasobów (część 2)."};

// The first control byte that no text holds (white space aside), as the log names it: a
// material entry whose size or offset was damaged reads into the bytes of a picture or a sound,
// which are full of them.
std::string FirstForeignByte(std::string_view line) {
  for (const char ch : line) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 && c != '\t' && c != '\r' && c != '\v' && c != '\f') {
      char hex[8];
      std::snprintf(hex, sizeof hex, "0x%02X", c);
      return hex;
    }
  }
  return {};
}

// A line the entry ends in without its line end, cut where no material line ends: a task line
// before its closing ")", or a CR LF line between its CR and its LF.
bool CutShort(std::string_view line, material::LineKind kind) {
  if (!line.empty() && line.back() == '\r') return true;
  return kind == material::LineKind::kTask && line.find(')') == std::string_view::npos;
}

// A cause as a line of the log: a capital first (every cause begins with an ASCII letter), a full stop.
std::string Sentence(std::string cause) {
  if (!cause.empty() && cause[0] >= 'a' && cause[0] <= 'z') cause[0] = static_cast<char>(cause[0] - 'a' + 'A');
  return cause + ".";
}

std::string Where(int part, int line) {
  return "część " + std::to_string(part) + ", wiersz " + std::to_string(line);
}

void Note(MaterialDiagnostics* d, MaterialNote::Kind kind, int part, int line, int level, int task) {
  if (d == nullptr) return;
  MaterialNote note;
  note.kind = kind;
  note.source = {part, line};
  note.level = level;
  note.task = task;
  d->notes.push_back(note);
}

}  // namespace

bool LoadMaterial(RESDATFILE& archive, CVektorPoziomow& levels, std::array<std::int32_t, 3>& levelCount,
                  ISettingsPage& page, MaterialDiagnostics* diagnostics, std::string* failure) {
  using namespace material;
  levels.clear();
  if (diagnostics != nullptr) *diagnostics = MaterialDiagnostics();
  if (failure != nullptr) failure->clear();
  // Every refusal says why, in the log and to the caller: the cause, then the part's error line.
  const auto refuse = [&](int part, const std::string& cause) {
    LogWrite(kModuleName, Sentence(cause));
    LogWrite(kModuleName, kErrorText[part]);
    if (failure != nullptr) *failure = cause;
    return false;
  };

  // Both carry over from the sentences file into the pairs file.
  int runningLevel = -1;
  int currentLevel = -1;  // none

  // A damaged archive looks empty, as a missing one does; the log says what is wrong with it.
  if (!archive.damage().empty())
    return refuse(1, "archiwum " + archive.path() + " jest uszkodzone: " + archive.damage());
  if (archive.status() != 0) return refuse(1, "nie można otworzyć archiwum " + archive.path());

  for (int part = 1; part <= 2; ++part) {
    const char* file = part == 1 ? kSentencesFile : kPairsFile;
    if (archive.FindEntry(file) < 0)
      return refuse(part, std::string("w archiwum brak pliku ") + (part == 1 ? "zdań" : "par") + " " + file + " (część " +
                              std::to_string(part) + ")");
    LogWrite(kModuleName, kStartText[part]);
    std::string cause;
    int storedTasks = 0;  // of this part
    try {
      memistream in(archive, file);
      const std::size_t size = static_cast<std::size_t>(std::max(0, in.size()));
      // The last line of an entry that does not end in a line end may be cut short.
      const bool endsInLineEnd = size == 0 || in.data()[size - 1] == '\n';
      const std::vector<LevelAhead> ahead = TasksPerLevel(in.data(), size);
      // A level's texts take about its lines' bytes; the room of one more line spares a move
      // of the store for its last lines.
      const auto reserve = [&](const LevelAhead& a) { levels.ReserveTasks(currentLevel, a.tasks, a.bytes + kMaxTaskText); };
      std::size_t marker = 0;
      if (currentLevel >= 0) reserve(ahead[0]);
      levelCount[static_cast<std::size_t>(part)] = 0;
      int place = 0;  // the task lines of the file's current level so far
      // Where a task line that belongs to no level is read (it is not kept).
      std::array<char, kMaxTaskText> unkept;
      std::string_view line;
      int lineNumber = 0;
      int lineEnd = 0;  // the file's: 0 none yet, 1 LF, 2 CR LF
      // Two bytes past the limit: room for a CR, and the one byte that tells a longer line.
      while (in.NextLine(line, kMaxLineBytes + 2)) {
        ++lineNumber;
        const std::size_t body = !line.empty() && line.back() == '\r' ? line.size() - 1 : line.size();
        if (body > kMaxLineBytes) {
          cause = "wiersz dłuższy niż " + std::to_string(kMaxLineBytes) + " bajtów (" + Where(part, lineNumber) + ")";
          break;
        }
        // The words, and what the line holds, in one look at each byte.
        const LineWords words = SplitWords(line.substr(0, body));
        // Line ends of one kind throughout, and a CR only in one: a line end lost or one added
        // (a damaged byte) shows as the other kind, or as a CR inside a line.
        if ((words.saw & kSawCr) != 0) {
          cause = "znak CR w środku wiersza: koniec wiersza jest uszkodzony (" + Where(part, lineNumber) + ")";
          break;
        }
        const bool lastUnended = !endsInLineEnd && in.AtEnd();
        if (!lastUnended) {
          const int thisEnd = body < line.size() ? 2 : 1;
          if (lineEnd != 0 && thisEnd != lineEnd) {
            cause = std::string("wiersz kończy się ") + (thisEnd == 2 ? "CR LF" : "samym LF") + ", a wiersze przed nim " +
                    (lineEnd == 2 ? "CR LF" : "samym LF") + ": koniec wiersza jest uszkodzony (" +
                    Where(part, lineNumber) + ")";
            break;
          }
          lineEnd = thisEnd;
        }
        if ((words.saw & kSawControl) != 0) {
          cause = "bajt " + FirstForeignByte(line) + ", którego nie ma w tekście: plik jest uszkodzony (" +
                  Where(part, lineNumber) + ")";
          break;
        }
        const LineKind kind = Classify(words);
        if (lastUnended && CutShort(line, kind)) {
          cause = "plik urywa się w pół wiersza (" + Where(part, lineNumber) + ")";
          break;
        }
        switch (kind) {
          case LineKind::kEmpty:
            break;
          case LineKind::kLevelMarker: {
            levels.FinishLevel(currentLevel);
            ++runningLevel;
            const std::int32_t count = ++levelCount[static_cast<std::size_t>(part)];
            CPoziom level;
            level.number = runningLevel;
            const int before = levels.size();
            levels.AddLevel(level);
            if (diagnostics != nullptr && levels.size() > before) diagnostics->sources.emplace_back();
            currentLevel = runningLevel;
            place = 0;
            if (++marker < ahead.size()) reserve(ahead[marker]);
            page.SetLevelMaximum(part, count);
            break;
          }
          case LineKind::kTask: {
            // Parsed straight into its level's store; kept there only when AddTask takes it.
            char* text = currentLevel >= 0 ? levels.TaskTextRoom(currentLevel, kMaxTaskText) : unkept.data();
            PackedTask task = ParsePackedTaskLine(words, part, text);
            task.SetOrigin(levelCount[static_cast<std::size_t>(part)], ++place);
            // The key is worked out when a task is read (for an answer), not for every line here;
            // only a line whose words the task does not keep whole keeps its key.
            if (KeyFromWordsHolds(words))
              task.KeyFromWords();
            else
              task.KeepKey(text, TaskKey(line));
            // A task without its correct word cannot be answered: it is left out.
            const bool answerable = task.FieldSize(PackedTask::kAnswers + 3) != 0;
            if (!answerable)
              LogWrite(kModuleName, "Pominięto zadanie bez poprawnej odpowiedzi (" + Where(part, lineNumber) + ").");
            const bool stored = answerable && currentLevel >= 0 && levels.AddTask(currentLevel, task);
            if (stored) ++storedTasks;
            if (diagnostics != nullptr) {
              const int level = stored ? currentLevel : -1;
              const int index = stored ? levels.TaskCount(currentLevel) - 1 : -1;
              auto& sources = diagnostics->sources;
              if (stored && static_cast<std::size_t>(level) < sources.size())
                sources[static_cast<std::size_t>(level)].push_back({part, lineNumber});
              using K = MaterialNote::Kind;
              if (currentLevel < 0 || (part == 2 && levelCount[2] == 0))
                Note(diagnostics, K::kTaskBeforeFirstLevel, part, lineNumber, level, index);
              if (!answerable) Note(diagnostics, K::kGapBeforeFirstWord, part, lineNumber, level, index);
              if (words.wordCut) Note(diagnostics, K::kWordCut, part, lineNumber, level, index);
              if (words.moreWords) Note(diagnostics, K::kTooManyWords, part, lineNumber, level, index);
            }
            break;
          }
        }
      }
      levels.FinishLevel(currentLevel);
      if (part == 1) {
        page.SetMaximum("UDPoziom", std::min<std::int32_t>(levelCount[1] + 1, kSpinnerMaximum));
        page.SetLevelMaximum(0, levelCount[1] + 1);
      } else {
        levelCount[0] = levelCount[1] + levelCount[2];
        page.SetMaximum("UDPoziom", std::min<std::int32_t>(levelCount[0], kSpinnerMaximum));
        page.SetLevelMaximum(0, levelCount[0]);
        currentLevel = -1;
      }
    } catch (const std::bad_alloc&) {
      cause = "za mało pamięci, by wczytać plik (część " + std::to_string(part) + ")";
    } catch (const std::exception& e) {
      // The library's own words (English) only as the detail.
      cause = "błąd przy czytaniu pliku (część " + std::to_string(part) + "): " + e.what();
    }
    if (!cause.empty()) return refuse(part, cause);
    // A file of which no task can be drawn: a run of its material would end with no task.
    if (storedTasks == 0) return refuse(part, "plik nie zawiera żadnego zadania (część " + std::to_string(part) + ")");
    // The last sentence level is never played: with one only, a run from the first level ends at once.
    if (part == 1 && levelCount[1] < 2)
      return refuse(part, "plik ma tylko jeden poziom, a ostatniego poziomu zdań trening nie przechodzi: trening od "
                          "pierwszego poziomu skończyłby się bez żadnego zadania (część 1)");
    LogWrite(kModuleName, kDoneText[part]);
  }
  return true;
}
