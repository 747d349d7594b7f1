#include "engine/Material.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <exception>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "engine/MaterialLines.h"
#include "engine/SettingsPage.h"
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

PackedTask::PackedTask(const char* text, std::size_t size, const std::array<Piece, kFields>& fields,
                       std::int32_t lineCount, std::int32_t answerCount, std::int32_t kind)
    : fields_(fields), textSize_(static_cast<std::uint16_t>(size)), lineCount_(lineCount), answerCount_(answerCount),
      kind_(kind) {
  if (size == 0) return;
  text_ = std::make_unique_for_overwrite<char[]>(size);
  std::memcpy(text_.get(), text, size);
}

namespace {

// The fields of a task record, laid out back to back.
struct LaidOut {
  std::string text;
  std::array<PackedTask::Piece, PackedTask::kFields> fields{};
};

LaidOut LayOut(const CZestaw& t) {
  const std::array<const std::string*, PackedTask::kFields> in = {
      &t.lines[0],     &t.lines[1],     &t.lines[2],     &t.lines[3],   &t.pairWords[0],
      &t.pairWords[1], &t.pairWords[2], &t.pairWords[3], &t.correctAnswer, &t.answers[0],
      &t.answers[1],   &t.answers[2],   &t.answers[3]};
  LaidOut out;
  for (std::size_t i = 0; i < in.size(); ++i) {
    if (out.text.size() + in[i]->size() > PackedTask::kMaxText)
      throw std::length_error("the texts of a task take more than 65,535 bytes");
    out.fields[i] = {static_cast<std::uint16_t>(out.text.size()), static_cast<std::uint16_t>(in[i]->size())};
    out.text += *in[i];
  }
  return out;
}

}  // namespace

PackedTask::PackedTask(const CZestaw& t) {
  const LaidOut laid = LayOut(t);
  *this = PackedTask(laid.text.data(), laid.text.size(), laid.fields, t.lineCount, t.answerCount, t.kind);
}

CZestaw PackedTask::Unpack() const {
  CZestaw t;
  for (int i = 0; i < 4; ++i) {
    t.lines[static_cast<std::size_t>(i)] = Field(i);
    t.pairWords[static_cast<std::size_t>(i)] = Field(4 + i);
    t.answers[static_cast<std::size_t>(i)] = Field(kAnswers + i);
  }
  t.correctAnswer = Field(kCorrect);
  t.lineCount = lineCount_;
  t.answerCount = answerCount_;
  t.kind = kind_;
  return t;
}

TaskList::TaskList(std::initializer_list<CZestaw> tasks) { *this = tasks; }

TaskList& TaskList::operator=(std::initializer_list<CZestaw> tasks) {
  tasks_.clear();
  tasks_.reserve(tasks.size());
  for (const CZestaw& t : tasks) tasks_.emplace_back(t);
  return *this;
}

TaskList::TaskList(const TaskList& other) { *this = other; }

TaskList& TaskList::operator=(const TaskList& other) {
  if (this == &other) return *this;
  tasks_.clear();
  tasks_.reserve(other.size());
  for (const PackedTask& t : other.tasks_) tasks_.emplace_back(t.Unpack());
  return *this;
}

TaskList::operator std::vector<CZestaw>() const {
  std::vector<CZestaw> out;
  out.reserve(size());
  for (const PackedTask& t : tasks_) out.push_back(t.Unpack());
  return out;
}

std::size_t TaskList::HeldBytes() const {
  std::size_t bytes = tasks_.capacity() * sizeof(PackedTask);
  for (const PackedTask& t : tasks_) bytes += t.TextBytes();
  return bytes;
}

// ---- the list of levels ----

bool CVektorPoziomow::AddTask(int level, const CZestaw& task) { return AddTask(level, PackedTask(task)); }

bool CVektorPoziomow::AddTask(int level, PackedTask&& task) {
  if (!Valid(level)) return false;
  CPoziom& l = levels_[static_cast<std::size_t>(level)];
  const auto index = static_cast<std::int32_t>(l.tasks.size());
  l.tasks.push_back(std::move(task));
  // An index marked before its task existed is drawn from the start (rare; drawn is empty while loading).
  const bool drawn = !l.drawn.empty() && std::find(l.drawn.begin(), l.drawn.end(), index) != l.drawn.end();
  drawnFlags_[static_cast<std::size_t>(level)].push_back(drawn);
  return true;
}

void CVektorPoziomow::ReserveTasks(int level, int count) {
  if (!Valid(level) || count <= 0) return;
  levels_[static_cast<std::size_t>(level)].tasks.reserve(static_cast<std::size_t>(count));
  drawnFlags_[static_cast<std::size_t>(level)].reserve(static_cast<std::size_t>(count));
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

// Per byte: blank, or the word marks it gives.
constexpr std::uint8_t kClassBlank = 0x80;
constexpr std::array<std::uint8_t, 256> MakeByteClass() {
  std::array<std::uint8_t, 256> t{};
  for (int b = 0x80; b < 256; ++b) t[static_cast<std::size_t>(b)] = kMarkHigh;
  t[','] = kMarkComma;
  t['-'] = kMarkDash;
  t['('] = kMarkOpen;
  t[')'] = kMarkClose;
  for (unsigned char c : {' ', '\t', '\r', '\n', '\v', '\f', '\0'}) t[c] = kClassBlank;
  return t;
}
constexpr std::array<std::uint8_t, 256> kByteClass = MakeByteClass();

inline std::string_view Trimmed(std::string_view s) {
  std::size_t b = 0;
  std::size_t e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

// The pieces searched are a few words long: a plain loop beats a library call here.
std::size_t Find(std::string_view s, char c) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == c) return i;
  }
  return std::string_view::npos;
}

std::string_view KeepBefore(std::string_view s, char c) {
  const std::size_t p = Find(s, c);
  return p == std::string_view::npos ? s : s.substr(0, p);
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

// The words of a task line after the numbering word, in UTF-8. The grammar's marks ("(", ",",
// ")", "-", ".") and blanks are ASCII, the same bytes in both code pages, so the fields can be
// cut from the UTF-8 words; only the lengths it compares are those of the Windows-1250 words.
class TaskWords {
 public:
  // Room for every word at three bytes a character, and three bytes more: each character is
  // copied as the table's four bytes.
  using Buffer = std::array<char, kMaxWords * kMaxWordBytes * 3 + 3>;

  TaskWords(const LineWords& words, Buffer& buffer) {
    base_ = IsNumbering(words[0]) ? 1 : 0;
    n_ = std::max(0, words.count - base_);
    const Utf8Of& table = Utf8Table();
    char* out = buffer.data();
    for (int i = 0; i < n_; ++i) {
      const std::string_view cp = words[base_ + i];
      const auto slot = static_cast<std::size_t>(i);
      cpSize_[slot] = cp.size();
      marks_[slot] = words.marks[base_ + i];
      if ((marks_[slot] & kMarkHigh) == 0) {
        data_[slot] = cp.data();
        size_[slot] = cp.size();
        continue;
      }
      data_[slot] = out;
      for (char c : cp) {
        const auto b = static_cast<unsigned char>(c);
        // ASCII bytes skip the table, so that only the few others wait on a length read.
        if (b < 0x80) {
          *out++ = c;
          continue;
        }
        std::memcpy(out, table.bytes[b].data(), 4);
        out += table.length[b];
      }
      size_[slot] = static_cast<std::size_t>(out - data_[slot]);
    }
  }

  int n() const { return n_; }
  // Empty outside the line.
  std::string_view operator()(int i) const {
    if (!In(i)) return {};
    return {data_[static_cast<std::size_t>(i)], size_[static_cast<std::size_t>(i)]};
  }
  // "Longer than one character": a Windows-1250 character is one byte.
  bool Long(int i) const { return In(i) && cpSize_[static_cast<std::size_t>(i)] > 1; }
  // Whether the word holds a mark (kMarkComma, kMarkDash): ASCII, the same in both code pages.
  bool Has(int i, std::uint8_t mark) const { return In(i) && (marks_[static_cast<std::size_t>(i)] & mark) != 0; }
  // The word up to its first `c` (a mark the word may hold), looked for only when it is there.
  std::string_view Before(int i, char c, std::uint8_t mark) const {
    return Has(i, mark) ? KeepBefore((*this)(i), c) : (*this)(i);
  }

 private:
  static bool IsNumbering(std::string_view w) { return !w.empty() && (w.back() == '.' || w.back() == ','); }
  bool In(int i) const { return i >= 0 && i < n_; }

  int base_ = 0;
  int n_ = 0;
  // Only the first n_ entries are ever set or read; left uninitialised, as this runs per line.
  const char* data_[kMaxWords];
  std::size_t size_[kMaxWords];
  std::size_t cpSize_[kMaxWords];
  std::uint8_t marks_[kMaxWords];
};

// The pieces of one task line, built side by side in one buffer that serves line after line. A
// piece is kept as a span (offset and size). The buffer is fixed: a line's pieces never fill it
// (see kRoom), and an object without a destructor, kept per thread, lets the module unload.
class Pieces {
 public:
  struct Span {
    std::size_t at = 0;
    std::size_t size = 0;
  };
  // Every piece is a run of whole words with a blank after each, and no word goes into more than
  // two of a line's pieces: twice every word in UTF-8 (three bytes a character) with its blank,
  // and a few blanks after words past the line's end, fit many times over.
  static constexpr std::size_t kRoom = 16384;
  static_assert(2 * kMaxWords * (3 * kMaxWordBytes + 1) <= kRoom);

  void Clear() { used_ = 0; }
  std::size_t Mark() const { return used_; }
  void Append(std::string_view s) {
    if (s.empty()) return;  // also a view of no data at all: memcpy wants a real source
    std::memcpy(buffer_.data() + used_, s.data(), std::min(s.size(), kRoom - used_));
    used_ += std::min(s.size(), kRoom - used_);
  }
  void Push(char c) {
    if (used_ < kRoom) buffer_[used_++] = c;
  }
  std::string_view Since(std::size_t mark) const { return {buffer_.data() + mark, used_ - mark}; }
  // A view into the buffer back as a span.
  Span Of(std::string_view v) const {
    return v.empty() ? Span{} : Span{static_cast<std::size_t>(v.data() - buffer_.data()), v.size()};
  }
  const char* Data() const { return buffer_.data(); }

 private:
  std::array<char, kRoom> buffer_;
  std::size_t used_ = 0;
};
static_assert(std::is_trivially_destructible_v<Pieces> && std::is_trivially_destructible_v<TaskWords::Buffer>);

// The three wrong words, from the word after the gap word on.
void WrongWords(const TaskWords& W, int k, Pieces& p, std::array<Pieces::Span, 3>& out) {
  int j = k + 1;
  for (Pieces::Span& answer : out) {
    const std::size_t mark = p.Mark();
    // After the first "(", up to the first "," and then up to the first ")": together, up to
    // whichever of the two comes first. The words' marks tell which words to look into, so the
    // answer is found while its words are copied.
    std::size_t from = std::string_view::npos;  // just after the first "("
    std::size_t end = std::string_view::npos;   // the first "," or ")" after it
    do {
      const std::size_t at = p.Mark();
      p.Append(W(j));
      const std::string_view w = p.Since(at);
      std::size_t scan = 0;
      if (from == std::string_view::npos && W.Has(j, kMarkOpen)) {
        from = at + Find(w, '(') + 1;
        scan = from - at;
      }
      if (end == std::string_view::npos && W.Has(j, kMarkComma | kMarkClose)) {
        std::size_t e = scan;
        while (e < w.size() && w[e] != ',' && w[e] != ')') ++e;
        if (e < w.size()) end = at + e;
      }
      p.Push(' ');
      ++j;
      if (W.Has(j - 1, kMarkComma)) break;
    } while (j < W.n());
    // An end found before the "(" is no end (the search starts after it).
    if (from == std::string_view::npos) from = mark;
    if (end == std::string_view::npos || end < from) {
      std::size_t e = from;
      const std::string_view all(p.Data(), p.Mark());
      while (e < all.size() && all[e] != ',' && all[e] != ')') ++e;
      end = e;
    }
    answer = p.Of(Trimmed(std::string_view(p.Data() + from, end - from)));
  }
}

}  // namespace

// Task lines after each level marker of a file ([0]: before the first one), counted ahead by
// the loader's line rules so that each level's tasks are allocated once, without slack.
std::vector<int> TasksPerLevel(const char* data, std::size_t size) {
  std::vector<int> counts(1, 0);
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
      counts.push_back(0);
    } else {
      ++counts.back();
    }
  }
  return counts;
}

LineWords SplitWords(std::string_view line) {
  LineWords out;
  std::size_t i = 0;
  const std::size_t size = line.size();
  const auto* bytes = reinterpret_cast<const unsigned char*>(line.data());
  for (;;) {
    while (i < size && (kByteClass[bytes[i]] & kClassBlank) != 0) ++i;
    if (i >= size) break;
    if (out.count == kMaxWords) {
      out.moreWords = true;
      break;
    }
    // The word's marks come with the same look at each byte that finds its end.
    const std::size_t start = i;
    const std::size_t readEnd = std::min(size, start + kMaxWordBytes);
    std::uint8_t marks = 0;
    std::uint8_t c;
    while (i < readEnd && ((c = kByteClass[bytes[i]]) & kClassBlank) == 0) {
      marks |= c;
      ++i;
    }
    const std::size_t length = i - start;
    if (i == readEnd) {
      while (i < size && !IsBlank(line[i])) ++i;
      if (i > readEnd) out.wordCut = true;
    }
    const auto slot = static_cast<std::size_t>(out.count++);
    out.word[slot] = {line.data() + start, length};
    out.marks[slot] = marks;
  }
  return out;
}

LineKind Classify(const LineWords& words) {
  if (words.count == 0) return LineKind::kEmpty;
  if (words[0] == "POZIOM") return LineKind::kLevelMarker;
  return LineKind::kTask;
}

CZestaw ParseTaskLine(const LineWords& words, int kind, bool* gapBeforeFirstWord) {
  return ParsePackedTaskLine(words, kind, gapBeforeFirstWord).Unpack();
}

PackedTask ParsePackedTaskLine(const LineWords& words, int kind, bool* gapBeforeFirstWord) {
  // Both serve line after line; neither has a destructor (see Pieces).
  thread_local TaskWords::Buffer utf8;
  thread_local Pieces p;
  const TaskWords W(words, utf8);
  p.Clear();

  int k = 0;
  for (int i = W.n() - 1; i >= 0; --i) {
    const std::string_view w = W(i);
    if (!w.empty() && w.front() == '(') {
      k = i - 1;
      break;
    }
  }
  if (gapBeforeFirstWord != nullptr) *gapBeforeFirstWord = k < 0;

  using Span = Pieces::Span;
  Span before, correct, correctTrimmed;
  std::array<Span, 3> pair{};
  if (kind == 2) {
    int m = 0;
    std::size_t mark = p.Mark();
    p.Append(W.Before(0, '-', kMarkDash));
    if (W.Long(m + 1)) {
      p.Push(' ');
      p.Append(W(m + 1));
      ++m;
    }
    pair[0] = p.Of(Trimmed(p.Since(mark)));

    mark = p.Mark();
    const std::string_view second = W(m + 2);
    if (W.Has(m + 2, kMarkComma)) {
      p.Append(W.Before(m + 2, ',', kMarkComma));
    } else if (W.Long(m + 3)) {
      ++m;
      p.Append(second);
      p.Push(' ');
      p.Append(W(m + 2));
    } else {
      p.Append(second);
    }
    pair[1] = p.Of(Trimmed(KeepBefore(p.Since(mark), ',')));

    mark = p.Mark();
    p.Append(W.Before(m + 3, '-', kMarkDash));
    if (W.Long(m + 4)) {
      ++m;
      p.Push(' ');
      p.Append(W(m + 3));
    }
    pair[2] = p.Of(Trimmed(p.Since(mark)));

    mark = p.Mark();
    if (W.Long(k - 1)) {
      p.Append(W(k - 1));
      p.Push(' ');
    }
    p.Append(W(k));
    correct = p.Of(p.Since(mark));
    correctTrimmed = p.Of(Trimmed(p.Since(mark)));
  } else {
    std::size_t mark = p.Mark();
    for (int i = 0; i < k; ++i) {
      p.Append(W(i));
      p.Push(' ');
    }
    before = p.Of(p.Since(mark));
    mark = p.Mark();
    p.Append(W(k));
    correct = p.Of(p.Since(mark));
    correctTrimmed = p.Of(Trimmed(p.Since(mark)));
  }
  std::array<Span, 3> wrong{};
  WrongWords(W, k, p, wrong);

  // The pieces built for the line become the task's one buffer as they lie, in one copy.
  const auto piece = [](Span s) { return PackedTask::Piece{static_cast<std::uint16_t>(s.at), static_cast<std::uint16_t>(s.size)}; };
  return PackedTask(p.Data(), p.Mark(), {piece(before), {}, {}, {}, piece(pair[0]), piece(pair[1]), piece(pair[2]), {},
                                         piece(correct), piece(wrong[0]), piece(wrong[1]), piece(wrong[2]),
                                         piece(correctTrimmed)},
                    kind, 4, kind);
}

}  // namespace material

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
                  ISettingsPage& page, MaterialDiagnostics* diagnostics) {
  using namespace material;
  levels.clear();
  if (diagnostics != nullptr) *diagnostics = MaterialDiagnostics();

  // Both carry over from the sentences file into the pairs file.
  int runningLevel = -1;
  int currentLevel = -1;  // none
  int storedTasks = 0;

  // A damaged archive looks empty, as a missing one does; the log says what is wrong with it.
  if (!archive.damage().empty()) LogWrite(kModuleName, "Archiwum " + archive.path() + " jest uszkodzone: " + archive.damage() + ".");

  for (int part = 1; part <= 2; ++part) {
    const char* file = part == 1 ? kSentencesFile : kPairsFile;
    if (archive.FindEntry(file) < 0) {
      LogWrite(kModuleName, kErrorText[part]);
      return false;
    }
    LogWrite(kModuleName, kStartText[part]);
    try {
      memistream in(archive, file);
      const std::vector<int> ahead = TasksPerLevel(in.data(), static_cast<std::size_t>(std::max(0, in.size())));
      std::size_t marker = 0;
      if (currentLevel >= 0) levels.ReserveTasks(currentLevel, levels.TaskCount(currentLevel) + ahead[0]);
      levelCount[static_cast<std::size_t>(part)] = 0;
      std::string_view line;
      int lineNumber = 0;
      while (in.NextLine(line, kMaxLineBytes)) {
        ++lineNumber;
        const LineWords words = SplitWords(line);
        switch (Classify(words)) {
          case LineKind::kEmpty:
            break;
          case LineKind::kLevelMarker: {
            ++runningLevel;
            const std::int32_t count = ++levelCount[static_cast<std::size_t>(part)];
            CPoziom level;
            level.number = runningLevel;
            const int before = levels.size();
            levels.AddLevel(level);
            if (diagnostics != nullptr && levels.size() > before) diagnostics->sources.emplace_back();
            currentLevel = runningLevel;
            if (++marker < ahead.size()) levels.ReserveTasks(currentLevel, ahead[marker]);
            page.SetLevelMaximum(part, count);
            break;
          }
          case LineKind::kTask: {
            PackedTask task = ParsePackedTaskLine(words, part);
            // A task without its correct word cannot be answered: it is left out.
            const bool answerable = !task.Field(PackedTask::kAnswers + 3).empty();
            if (!answerable)
              LogWrite(kModuleName, "Pominięto zadanie bez poprawnej odpowiedzi (część " + std::to_string(part) +
                                        ", wiersz " + std::to_string(lineNumber) + ").");
            const bool stored = answerable && currentLevel >= 0 && levels.AddTask(currentLevel, std::move(task));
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
              if (line.size() >= kMaxLineBytes) Note(diagnostics, K::kLineCut, part, lineNumber, level, index);
            }
            break;
          }
        }
      }
      if (part == 1) {
        page.SetMaximum("UDPoziom", std::min<std::int32_t>(levelCount[1] + 1, kSpinnerMaximum));
        page.SetLevelMaximum(0, levelCount[1] + 1);
      } else {
        levelCount[0] = levelCount[1] + levelCount[2];
        page.SetMaximum("UDPoziom", std::min<std::int32_t>(levelCount[0], kSpinnerMaximum));
        page.SetLevelMaximum(0, levelCount[0]);
        currentLevel = -1;
        // Material from which no task at all can be drawn is not loadable.
        if (storedTasks == 0) {
          LogWrite(kModuleName, "Materiał nie zawiera żadnego zadania.");
          LogWrite(kModuleName, kErrorText[part]);
          return false;
        }
      }
      LogWrite(kModuleName, kDoneText[part]);
    } catch (const std::exception&) {
      LogWrite(kModuleName, kErrorText[part]);
      return false;
    }
  }
  return true;
}
