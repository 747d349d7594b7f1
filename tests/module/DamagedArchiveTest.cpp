// The built archive damaged in the ways a disk, a copy or a hand can damage it: cut, its
// directory's count, names, sizes and offsets changed, the bytes of a material file changed.
// Each variant is started through the exports as a host starts the module. Either the start
// succeeds and the material is exactly the intact archive's, or it fails, says why through
// GetStartFailure, and the day's log holds the same cause before the part's error line.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "common/TestFiles.h"
#include "engine/Kormelandistavur.h"
#include "include/ScriptModule.h"
#include "module/KormelandistavurClasses.h"
#include "platform/CodePage.h"
#include "platform/HostDir.h"
#include "platform/MessageService.h"
#include "screen/KormelandistavurForm.h"

namespace fs = std::filesystem;

namespace {

struct Record {
  std::string name;
  std::size_t spareAt = 0, offsetAt = 0, sizeAt = 0, kindAt = 0, nameAt = 0;
  std::int32_t offset = 0, size = 0;
};

std::int32_t Int32At(const std::string& b, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
  return static_cast<std::int32_t>(v);
}

void PutInt32(std::string& b, std::size_t at, std::int32_t value) {
  const auto u = static_cast<std::uint32_t>(value);
  for (std::size_t i = 0; i < 4; ++i) b[at + i] = static_cast<char>((u >> (8 * i)) & 0xFF);
}

// The records of a sound archive, where they lie in its bytes.
std::vector<Record> Records(const std::string& b, std::size_t& directoryEnd) {
  std::vector<Record> out;
  std::size_t p = 4;
  for (std::int32_t i = 0; i < Int32At(b, 0); ++i) {
    Record r;
    r.spareAt = p;
    r.nameAt = p + 4;
    const std::size_t zero = b.find('\0', r.nameAt);
    r.name = b.substr(r.nameAt, zero - r.nameAt);
    r.offsetAt = zero + 1;
    r.sizeAt = zero + 5;
    r.kindAt = zero + 9;
    r.offset = Int32At(b, r.offsetAt);
    r.size = Int32At(b, r.sizeAt);
    out.push_back(r);
    p = zero + 13;
  }
  directoryEnd = p;
  return out;
}

struct Variant {
  std::string what;
  std::string bytes;
};

std::vector<Variant> Variants(const std::string& whole) {
  std::size_t directoryEnd = 0;
  const std::vector<Record> records = Records(whole, directoryEnd);
  std::vector<Variant> out;
  const auto add = [&](const std::string& what, std::string bytes) { out.push_back({what, std::move(bytes)}); };
  const auto withInt = [&](std::size_t at, std::int32_t value) {
    std::string b = whole;
    PutInt32(b, at, value);
    return b;
  };
  const int flips[] = {0, 1, 2, 3, 5, 8, 11, 14, 17, 20, 31};

  for (std::size_t length : {std::size_t{0}, std::size_t{3}, std::size_t{4}, std::size_t{50}, directoryEnd - 1,
                             directoryEnd, whole.size() / 2, whole.size() - 1})
    add("cut to " + std::to_string(length) + " bytes", whole.substr(0, length));
  const std::int32_t count = Int32At(whole, 0);
  for (std::int32_t c : {0, count - 1, count + 1, -1, count | 0x01000000}) add("count " + std::to_string(c), withInt(0, c));

  for (const Record& r : records) {
    if (r.name != kSentencesFile && r.name != kPairsFile) continue;
    const std::string& n = r.name;
    for (std::size_t at : {r.nameAt, r.nameAt + n.size() - 1}) {
      std::string b = whole;
      b[at] = static_cast<char>(b[at] ^ 0x01);
      add(n + ": name byte " + std::to_string(at - r.nameAt) + " changed", b);
    }
    add(n + ": spare bytes", withInt(r.spareAt, -1));
    add(n + ": kind", withInt(r.kindAt, 3));
    // Half the file, cut inside a line: a cut that happens to fall on a line end leaves a whole,
    // shorter material, which nothing in the bytes can tell from the real one.
    const std::string data = whole.substr(static_cast<std::size_t>(r.offset), static_cast<std::size_t>(r.size));
    const auto half = static_cast<std::int32_t>(data.find(' ', data.size() / 2));
    for (std::int32_t size : {0, 1, 8, r.size - 1, r.size - 2, r.size - 40, half, r.size + 1, r.size + 7,
                              r.size + 1000})
      add(n + ": size " + std::to_string(size), withInt(r.sizeAt, size));
    for (int bit : flips) add(n + ": size bit " + std::to_string(bit), withInt(r.sizeAt, r.size ^ (1 << bit)));
    for (std::int32_t offset : {r.offset + 1, r.offset - 1, r.offset + 2, r.offset + r.size / 2, r.offset - r.size / 2})
      add(n + ": offset " + std::to_string(offset), withInt(r.offsetAt, offset));
    for (int bit : flips) add(n + ": offset bit " + std::to_string(bit), withInt(r.offsetAt, r.offset ^ (1 << bit)));

    // The file's own bytes: a line end lost, one added, a byte that no text holds.
    const std::size_t lf = data.find('\n', data.size() / 2);
    const std::size_t blank = data.find(' ', data.size() / 3);
    for (const auto& [what, at, byte] : {std::tuple{"a line end lost", lf, 'X'}, std::tuple{"a line end added", blank, '\n'},
                                         std::tuple{"a zero byte", blank, '\0'}}) {
      std::string b = whole;
      b[static_cast<std::size_t>(r.offset) + at] = byte;
      add(n + ": " + what, b);
    }
  }
  return out;
}

// Every field of every task, level by level: two materials are the same when these are.
std::string MaterialText(const CVektorPoziomow& levels) {
  std::string out;
  for (int l = 0; l < levels.size(); ++l) {
    out += "POZIOM " + std::to_string(levels[l].number) + "\n";
    for (const CZestaw& t : levels[l].tasks) {
      for (const std::string& field : {t.lines[0], t.pairWords[0], t.pairWords[1], t.pairWords[2], t.correctAnswer,
                                       t.answers[0], t.answers[1], t.answers[2], t.answers[3]})
        out += field + "|";
      out += std::to_string(t.kind) + "\n";
    }
  }
  return out;
}

// A cause as LogWrite writes it: the module's name dropped in any case of letters, "; " closed up.
std::string AsLogged(std::string text) {
  for (std::size_t at; (at = text.find("; ")) != std::string::npos;) text.erase(at + 1, 1);
  std::string lower = text;
  for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  for (std::size_t at; (at = lower.find("kormelandistavur")) != std::string::npos;) {
    text.erase(at, 16);
    lower.erase(at, 16);
  }
  return text;
}

std::string LogOf(const fs::path& dir) {
  std::string all;
  std::error_code ec;
  for (const auto& f : fs::directory_iterator(dir / "Log" / "qev_Kormelandistavur", ec))
    all += testfiles::ReadBytes(f.path().string());
  return all;
}

TEST(DamagedArchive, EveryVariantStartsWithTheWholeMaterialOrFailsWithItsCause) {
  platform::ScopedMessageRecorder messages;
  const std::string whole = testfiles::ReadBytes(KV_BIN_DIR "/qev_Kormelandistavur.dat");
  ASSERT_GT(whole.size(), 1000u);
  const auto start = [](const std::string& archive, testfiles::TempDir& dir) {
    testfiles::WriteBytes(dir.file("qev_Kormelandistavur.dat"), archive);
    platform::SetHostDirectory(dir.str());
    return InitializeScriptForms(reinterpret_cast<TApplication*>(qApp), nullptr);
  };

  std::string intact;
  {
    testfiles::TempDir dir;
    ASSERT_EQ(start(whole, dir), 0);
    EXPECT_STREQ(GetStartFailure(), "");
    intact = MaterialText(module::State().trainingForm->engine().levels);
    FinalizeScriptForms();
  }

  int refused = 0;
  for (const Variant& v : Variants(whole)) {
    SCOPED_TRACE(v.what);
    testfiles::TempDir dir;
    const int init = start(v.bytes, dir);
    const std::string failure = GetStartFailure();
    if (init == 0) {
      EXPECT_EQ(failure, "");
      EXPECT_TRUE(MaterialText(module::State().trainingForm->engine().levels) == intact)
          << "started with a material other than the archive's own";
    } else {
      ++refused;
      ASSERT_FALSE(failure.empty()) << "a refusal that does not say why";
      const std::string log = LogOf(dir.path());
      const std::size_t cause = log.find(AsLogged(failure.substr(1)));
      EXPECT_NE(cause, std::string::npos) << failure << "\n" << log;
      EXPECT_NE(log.find(platform::ToCp1250("Wystąpił błąd przy ładowaniu zasobów (część"), cause), std::string::npos)
          << log;
    }
    FinalizeScriptForms();
  }
  platform::SetHostDirectory("");
  EXPECT_GT(refused, 0);
  EXPECT_TRUE(messages.messages.empty()) << messages.messages[0].text;
}

}  // namespace
