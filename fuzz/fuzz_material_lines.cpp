// Arbitrary bytes as material: every line through the word splitter and the grammar of both
// files, then the whole input as both material files of an archive through LoadMaterial.
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Material.h"
#include "engine/MaterialLines.h"
#include "engine/SettingsPage.h"
#include "engine/TaskKey.h"
#include "platform/HostDir.h"
#include "support/ResDatFile.h"
#include "tests/common/TestFiles.h"

namespace {

// Level counts must stay within what the page's controls can hold.
class NoPage : public NullSettingsPage {
 public:
  void SetMaximum(const std::string&, int maximum) override {
    if (maximum < 0 || maximum > 32767) std::abort();
  }
  void SetLevelMaximum(int index, int value) override {
    if (index < 0 || index > 2 || value < 0) std::abort();
  }
};

bool Blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f' || c == '\0'; }

void CheckLine(std::string_view line) {
  using namespace material;
  const LineWords words = SplitWords(line);
  if (words.count < 0 || words.count > kMaxWords) std::abort();
  for (int i = 0; i < words.count; ++i) {
    const std::string_view w = words[i];
    if (w.empty() || w.size() > kMaxWordBytes || Blank(w.front())) std::abort();
  }
  if (Classify(words) != LineKind::kTask) return;
  for (int kind : {1, 2}) {
    const CZestaw t = ParseTaskLine(words, kind);
    if (t.kind != kind || t.lineCount != kind || t.answerCount != 4) std::abort();
    for (const std::string& a : t.answers) {
      if (!a.empty() && (a.front() == ' ' || a.back() == ' ')) std::abort();
    }
  }
}

char gArchivePath[4096];

void RemoveArchive() { unlink(gArchivePath); }

std::string ArchivePath() {
  static const std::string path = [] {
    std::string tmpl = (std::filesystem::temp_directory_path() / "kv-fuzz-material-XXXXXX").string();
    const int fd = mkstemp(tmpl.data());
    if (fd >= 0) close(fd);
    if (tmpl.size() < sizeof gArchivePath) {
      std::memcpy(gArchivePath, tmpl.c_str(), tmpl.size() + 1);
      std::atexit(RemoveArchive);
    }
    // Logging off: a file is never a folder holding Log/<module>.
    platform::SetHostDirectory(tmpl);
    return tmpl;
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);

  // Lines as the loader reads them: up to the LF, cut at the byte limit.
  std::vector<std::string_view> lines;
  std::size_t from = 0;
  while (from < input.size()) {
    std::size_t end = input.find('\n', from);
    if (end == std::string::npos) end = input.size();
    lines.push_back(std::string_view(input).substr(from, end - from));
    CheckLine(lines.back().substr(0, std::min(lines.back().size(), material::kMaxLineBytes)));
    from = end + 1;
  }

  const std::string path = ArchivePath();
  testfiles::WriteBytes(path, testfiles::BuildArchive({{kSentencesFile, input}, {kPairsFile, input}}));
  RESDATFILE archive(path);
  CVektorPoziomow levels;
  std::array<std::int32_t, 3> count{};
  NoPage page;
  MaterialDiagnostics diag;
  std::string failure;
  // Refused exactly when it says why; a loaded material has its counts, two sentence levels at
  // least and a task; the levels read hold either way.
  const bool loaded = LoadMaterial(archive, levels, count, page, &diag, &failure);
  if (loaded != failure.empty()) std::abort();
  if (loaded && (count[0] != count[1] + count[2] || count[0] != levels.size() || count[1] != count[2] || count[1] < 2))
    std::abort();
  int tasks = 0;
  for (int l = 0; l < levels.size(); ++l) {
    if (levels[l].number != l) std::abort();
    if (diag.sources[static_cast<std::size_t>(l)].size() != levels[l].tasks.size()) std::abort();
    std::size_t i = 0;
    for (const CZestaw& t : levels[l].tasks) {
      if (t.answers[3].empty()) std::abort();  // a task without its correct answer is never stored
      // Its key is its line's, however the task came by it.
      const MaterialSource& source = diag.sources[static_cast<std::size_t>(l)][i++];
      if (source.line < 1 || static_cast<std::size_t>(source.line) > lines.size() ||
          t.key != TaskKey(lines[static_cast<std::size_t>(source.line - 1)]))
        std::abort();
    }
    tasks += levels.TaskCount(l);
  }
  if (loaded && tasks == 0) std::abort();
  return 0;
}
