/*
 * Checks the archive reader on small archives built in memory and written to a temporary folder.
 * An archive starts with a record count, followed by the records (a spare number, a zero-ended
 * name, offset, size and kind) and the data. Opening it lowers and sorts the names, so an index is
 * a place in the sorted directory, through which texts, pictures and sounds are reached. Cut
 * directories are tried from two sides: the parser alone keeps the whole records, while the opened
 * archive shows no entries and a text saying what is wrong.
 */
#include "support/ResDatFile.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <algorithm>
#include <cstring>
#include <filesystem>

#include "common/TestFiles.h"
#include "platform/CodePage.h"
#include "platform/ImageControl.h"
#include "platform/WavePlayer.h"
#include "support/MemIStream.h"
#include "support/ResDatDirectory.h"

using testfiles::BuildArchive;
using testfiles::Entry;
using testfiles::PutInt;

namespace {

std::string Cp(const std::string& utf8) { return platform::ToCp1250(utf8); }

std::string ImageBytes(const char* format) {
  QImage image(5, 3, QImage::Format_RGB32);
  image.fill(Qt::red);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format);
  return bytes.toStdString();
}

class ArchiveTest : public ::testing::Test {
 protected:
  // Writes the archive and opens it.
  RESDATFILE& Open(const std::string& bytes) {
    // Each call overwrites the same file and then replaces the archive, so a reference from an
    // earlier Open is dead after the next one.
    testfiles::WriteBytes(dir.file("a.dat"), bytes);
    archive = std::make_unique<RESDATFILE>(dir.file("a.dat"));
    return *archive;
  }
  RESDATFILE& Open(const std::vector<Entry>& entries) { return Open(BuildArchive(entries)); }

  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const FILEENTRY& e : archive->directory()) names.push_back(platform::FromCp1250(e.name));
    return names;
  }

  // Declared before the archive so that the archive is destroyed first, while its folder still
  // exists.
  testfiles::TempDir dir;
  std::unique_ptr<RESDATFILE> archive;
};

TEST_F(ArchiveTest, MissingOrUnreadableFileFailsQuietly) {
  platform::ScopedWaveRecorder sound;
  TImage image;
  for (const std::string& path : {dir.file("none.dat"), dir.str()}) {
    RESDATFILE a(path);
    EXPECT_EQ(a.status(), -1) << path;
    EXPECT_TRUE(a.directory().empty());
    EXPECT_EQ(a.FindEntry("x.wav"), -1);
    EXPECT_EQ(a.LoadPicture("x.bmp", image), -1);
    EXPECT_EQ(a.PlayWave("x.wav", 0), -1);
    // Calls by index answer 0 for an index outside the directory, calls by name answer -1 for a
    // name that is not there.
    EXPECT_EQ(a.PlayWaveAt(0, 0), 0);
    EXPECT_EQ(a.LoadPictureAt(0, image), 0);
    EXPECT_TRUE(a.ReadEntry(0).empty());
    // A text that is not found reads as a single zero byte, so code that expects a terminated
    // string finds one.
    memistream m(a, "x.txt");
    ASSERT_EQ(m.size(), 1);
    EXPECT_EQ(m.data()[0], '\0');
  }
  EXPECT_TRUE(sound.calls.empty());
}

TEST_F(ArchiveTest, ZeroOrNegativeCountGivesEmptyDirectory) {
  // Only the first four bytes change; the two records stay behind them and must be ignored. Such a
  // count means an empty archive, not a damaged one, hence status 0.
  for (std::int32_t n : {0, -1, INT32_MIN}) {
    std::string bytes = BuildArchive({{"a.txt", "abc"}, {"b.txt", "def"}});
    std::string count;
    PutInt(count, n);
    bytes.replace(0, 4, count);
    Open(bytes);
    EXPECT_EQ(archive->status(), 0);
    EXPECT_TRUE(archive->directory().empty()) << n;
    EXPECT_EQ(archive->FindEntry("a.txt"), -1);
  }
}

TEST_F(ArchiveTest, LookupIsCaseInsensitiveForPolishLettersAndSortedAtLoad) {
  Open({{Cp("Zegar.bmp"), "z"},
        {Cp("MINĄŁ CZAS.WAV"), "m"},
        {Cp("Proszę wybrać właściwy wyraz.wav"), "p"},
        {Cp("std\\_Głośnik.bmp"), "g"},
        {"abc", "1"}});
  EXPECT_EQ(Names(), (std::vector<std::string>{"abc", "minął czas.wav", "proszę wybrać właściwy wyraz.wav",
                                               "std\\_głośnik.bmp", "zegar.bmp"}));
  struct Case {
    const char* key;
    const char* data;
  } cases[] = {{"minął czas.wav", "m"},
               {"MINĄŁ CZAS.WAV", "m"},
               {"Minął Czas.wav", "m"},
               {"Proszę wybrać właściwy wyraz.wav", "p"},
               {"STD\\_GŁOŚNIK.BMP", "g"},
               {"ZEGAR.BMP", "z"}};
  for (const Case& c : cases) {
    // The key is UTF-8 in any letter case, the stored names are lowered Windows-1250. Reading the
    // data through the found index also shows that sorting moved offset and size along with the
    // name.
    const int i = archive->FindEntry(c.key);
    ASSERT_GE(i, 0) << c.key;
    const std::vector<char> bytes = archive->ReadEntry(i);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.data) << c.key;
  }
  // A character outside the code page can be in no name (it must not turn into a '?' that matches).
  Open({{"a?.txt", "q"}});
  EXPECT_EQ(archive->FindEntry("a日.txt"), -1);
  EXPECT_EQ(archive->FindEntry("a?.txt"), 0);
}

TEST_F(ArchiveTest, NamesOrderAsUnsignedBytesWithPrefixFirst) {
  // 0xB3 is "ł": as a signed char it would sort before the ASCII letters.
  Open({{"abd", "3"}, {Cp("ł"), "5"}, {"abcd", "2"}, {"z", "4"}, {"abc", "1"}});
  EXPECT_EQ(Names(), (std::vector<std::string>{"abc", "abcd", "abd", "z", "ł"}));
  EXPECT_EQ(archive->FindEntry("abc"), 0);
  EXPECT_EQ(archive->FindEntry("abcd"), 1);
  EXPECT_EQ(archive->FindEntry("abd"), 2);
  EXPECT_EQ(archive->FindEntry("ł"), 4);
  for (const char* missing : {"ab", "abcde", "", "abc ", "a"}) EXPECT_EQ(archive->FindEntry(missing), -1) << missing;
}

TEST_F(ArchiveTest, ManyShuffledNamesComeOutInByteOrder) {
  // Enough names for the radix sort to work through: long shared prefixes, names that are
  // prefixes of others, duplicates, capitals, and bytes above 0x7F at every depth.
  std::vector<std::string> names;
  const std::string stems[] = {"std\\clock_", "std\\", Cp("proszę wybrać właściwy wyraz "), "a", Cp("Ź"), ""};
  for (int i = 0; i < 3000; ++i) {
    std::string name = stems[i % 6] + std::to_string(i % 97);
    if (i % 5 == 0) name += Cp("ąę");
    if (i % 7 == 0) name += "X";
    if (name.empty()) name = "z";
    names.push_back(name);
  }
  names.push_back("std");
  names.push_back(Cp("STD\\CLOCK_1"));  // a duplicate once lowered
  std::vector<Entry> entries;
  // 7919 is prime and does not divide the number of names, 3002, so the step visits each index
  // once: a shuffle that is the same in every run. If names are added, their number must not
  // become a multiple of 7919.
  for (std::size_t i = 0; i < names.size(); ++i) entries.push_back({names[(i * 7919) % names.size()], "", 1});
  Open(entries);

  std::vector<std::string> expected;
  for (const std::string& n : names) expected.push_back(platform::LowerCp1250(n));
  std::sort(expected.begin(), expected.end());  // std::string orders as unsigned bytes
  std::vector<std::string> got;
  for (const FILEENTRY& e : archive->directory()) got.emplace_back(e.name);
  EXPECT_EQ(got, expected);
  for (const std::string& n : {std::string("std\\clock_12"), Cp("Proszę wybrać właściwy wyraz 5"), std::string("std")}) {
    const int i = archive->FindEntry(platform::FromCp1250(n));
    ASSERT_GE(i, 0) << n;
    // Several entries can bear one name and the index may be that of any of them, so the name is
    // compared and not the index.
    EXPECT_EQ(archive->directory()[i].name, platform::LowerCp1250(n));
  }
}

TEST_F(ArchiveTest, ANameThatIsThePrefixOfTheRestSortsFirstWhenReadFirst) {
  // Hundreds of names that share their first 8 (or 16) bytes, the first one read being just
  // those bytes: it sorts before the others, and all are found.
  for (const std::string prefix : {"std\\std\\", "std\\std\\abcdefgh"}) {
    std::vector<Entry> entries{{prefix, "", 1}};
    std::vector<std::string> expected{prefix};
    for (int i = 0; i < 300; ++i) {
      entries.push_back({prefix + std::to_string((i * 7919) % 300), "", 1});
      expected.push_back(prefix + std::to_string(i));
    }
    Open(entries);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Names(), expected) << prefix;
    for (const std::string& name : {prefix, prefix + "0", prefix + "299"}) EXPECT_GE(archive->FindEntry(name), 0) << name;
  }
}

TEST_F(ArchiveTest, KindComesFromTheExtensionOnlyWhenNotGiven) {
  // Only the low byte of the stored number counts: 0x1204 gives 4. The value 255 means not given
  // and lets the ending after the last dot decide; an unknown ending, or none, leaves 255. A given
  // kind stands even against the ending, as with j.bmp and 7.
  struct Case {
    const char* name;
    std::int32_t stored;
    int expected;
  } cases[] = {{"PHOTO.JPG", 255, 2},     {"b.jpeg", 255, 2},        {"c.TXT", 255, 1},
               {"d.wav", 255, 3},         {"e.bmp", 255, 4},         {"noext", 255, 255},
               {"f.dat", 255, 255},       {"g.wav\\inner", 255, 255}, {"h.tar.txt", 255, 1},
               {"i.", 255, 255},          {"j.bmp", 7, 7},           {"k.txt", 0x1204, 4},
               {"l.wav", -1, 3}};  // -1 has the low byte 255
  std::vector<Entry> entries;
  for (const Case& c : cases) entries.push_back({c.name, "x", c.stored});
  Open(entries);
  for (const Case& c : cases) {
    const int i = archive->FindEntry(c.name);
    ASSERT_GE(i, 0) << c.name;
    EXPECT_EQ(archive->directory()[i].kind, c.expected) << c.name;
  }
}

// A damaged archive fails as a missing one does, and says what is wrong with it.
void ExpectDamaged(const RESDATFILE& a, const std::string& what, const char* phrase) {
  EXPECT_EQ(a.status(), -1) << what;
  EXPECT_TRUE(a.directory().empty()) << what;
  EXPECT_NE(a.damage().find(phrase), std::string::npos) << what << ": " << a.damage();
  EXPECT_EQ(a.FindEntry("a.txt"), -1) << what;
}

// Directories cut short: the parser keeps the records that lie wholly within the bytes given
// and stops; the archive of such bytes is damaged.
TEST_F(ArchiveTest, DirectoryCutShortIsDamaged) {
  const std::string good = BuildArchive({{"a.txt", "AAA"}, {"b.txt", "BBB"}});
  auto withCount = [](std::string bytes, std::int32_t n) {
    std::string c;
    PutInt(c, n);
    return bytes.replace(0, 4, c);
  };
  // One record is announced, but its name runs to the end of the bytes with no zero, so the search
  // for the zero must end there too.
  std::string noTerminator;
  PutInt(noTerminator, 1);
  PutInt(noTerminator, 0);
  noTerminator += "name-without-end";
  // The count takes 4 bytes; the record has 5 for the name a.txt and 17 others: 4 spare, the
  // closing zero and 12 for offset, size and kind. It ends at byte 26, and a cut at 26 + 4 + 6 +
  // 10 leaves 2 of the 4 bytes of the second record's kind.
  const std::size_t firstRecordEnd = 4 + 5 + 17;
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<std::string> names;  // what the parser keeps
    const char* phrase;
  } cases[] = {
      {"count beyond the records", withCount(good.substr(0, 4 + 2 * 22), 1000), {"a.txt", "b.txt"},
       "pełnych wpisów: 2 z 1000"},
      {"huge count", withCount(good, INT32_MAX), {"a.txt", "b.txt"}, "katalog jest urwany"},
      {"name without terminator", noTerminator, {}, "pełnych wpisów: 0 z 1"},
      {"second record cut in its kind", good.substr(0, firstRecordEnd + 4 + 6 + 10), {"a.txt"}, "1 z 2"},
      {"cut in the spare field", good.substr(0, firstRecordEnd + 2), {"a.txt"}, "1 z 2"},
      {"shorter than the count", std::string("\x01\x00", 2), {}, "za mało"},
      {"empty file", std::string(), {}, "plik ma 0 B"},
  };
  for (Case& c : cases) {
    // The same bytes go to the parser alone and then into a file: the parser returns the whole
    // records, the opened archive hides them.
    const resdat::Directory parsed =
        resdat::ParseDirectory(reinterpret_cast<const unsigned char*>(c.bytes.data()), c.bytes.size());
    std::vector<std::string> names;
    for (const FILEENTRY& e : parsed.entries) names.emplace_back(e.name);
    EXPECT_EQ(names, c.names) << c.what;
    ExpectDamaged(Open(c.bytes), c.what, c.phrase);
  }
}

TEST_F(ArchiveTest, DirectoryNeverReadsPastItsBlock) {
  // Records of 64 bytes from byte 4 on; the block ends inside record 4095. Past the block the
  // file goes on with the rest of that record, which a reader looking further would accept.
  const std::string name(43, 'n');
  std::string bytes;
  PutInt(bytes, 5000);
  // Each record has 4 + 4 + 43 + 1 + 12 = 64 bytes. Four-digit tags with leading zeros make the
  // sorted order the written one, so index and number agree below. All sizes are 0, so no entry
  // can be damaged by where its data lies.
  for (int i = 0; i < 4200; ++i) {
    PutInt(bytes, 0);
    char tag[8];
    std::snprintf(tag, sizeof tag, "%04d", i);
    bytes += tag + name;
    bytes.push_back('\0');
    PutInt(bytes, 0);
    PutInt(bytes, 0);
    PutInt(bytes, 1);
  }
  ASSERT_GT(bytes.size(), static_cast<std::size_t>(RESDATFILE::kDirectoryBlock));
  const auto* block = reinterpret_cast<const unsigned char*>(bytes.data());
  const resdat::Directory parsed = resdat::ParseDirectory(block, bytes.size());
  // (262144 - 4) / 64 gives 4095 whole records, numbers 0 to 4094. Record 4095 begins at byte
  // 262084 and ends 4 bytes past the block, so only its kind is missing. The parser must hold to
  // the block although it is told the full length.
  EXPECT_EQ(parsed.entries.size(), (RESDATFILE::kDirectoryBlock - 4) / 64u);
  EXPECT_TRUE(parsed.cut);
  EXPECT_EQ(resdat::FindLowered(parsed.entries, "4095" + name), -1);
  EXPECT_EQ(resdat::FindLowered(parsed.entries, "4094" + name), 4094);
  // Parsing stops at the length given.
  EXPECT_EQ(resdat::ParseDirectory(block, 4 + 64 * 3 + 63).entries.size(), 3u);
  ExpectDamaged(Open(bytes), "directory past the block", "nie mieści się w pierwszych 262144 B");
}

TEST_F(ArchiveTest, EntriesWhoseDataLiesOutsideTheFileMakeItDamaged) {
  std::string bytes = BuildArchive({{"a.txt", "0123456789"}, {"b.txt", ""}});
  const std::size_t record = 4 + 4 + 6;  // count, spare, "a.txt\0"
  auto patch = [&](std::int32_t offset, std::int32_t size) {
    std::string b = bytes, v;
    PutInt(v, offset);
    PutInt(v, size);
    return b.replace(record, 8, v);
  };
  // b.txt is empty, so the ten bytes of a.txt are the last of the file.
  const std::int32_t data = static_cast<std::int32_t>(bytes.size() - 10);
  const std::string end = std::to_string(bytes.size());
  // An entry of size zero may point anywhere, and a negative size is accepted as well. One byte
  // more than the file holds is damage. With INT32_MAX the end of the entry no longer fits in 32
  // bits, so the sum has to be taken in a wider type.
  struct Case {
    const char* what;
    std::int32_t offset, size;
    std::string damage;  // empty: the archive is sound
  } cases[] = {{"whole", data, 10, ""},
               {"negative size", data, -5, ""},
               {"zero size anywhere", data + 100, 0, ""},
               {"last byte past the end", data + 1, 10, "sięga poza koniec pliku (bajty " + std::to_string(data + 1)},
               {"huge size", data, INT32_MAX, "plik ma " + end + " B"},
               {"offset past the end", data + 100, 5, "wpis „a.txt” sięga poza koniec pliku"},
               {"negative offset", -3, 5, "wskazuje przed początek pliku (bajt -3)"}};
  for (const Case& c : cases) {
    Open(patch(c.offset, c.size));
    if (c.damage.empty()) {
      EXPECT_EQ(archive->status(), 0) << c.what;
      EXPECT_EQ(archive->directory().size(), 2u) << c.what;
    } else {
      ExpectDamaged(*archive, c.what, c.damage.c_str());
    }
  }
  // Every entry outside is counted, the first is named.
  std::string two = BuildArchive({{"a.txt", "xx"}, {"b.txt", "yy"}});
  // Of the data "xxyy" one byte is left, so both entries reach past the end.
  two.resize(two.size() - 3);
  ExpectDamaged(Open(two), "two entries cut off", "wpis „a.txt”");
  EXPECT_NE(archive->damage().find("wpisów poza plikiem: 2"), std::string::npos) << archive->damage();
}

// A size or an offset changed so that one entry reads into another: the archive is damaged,
// whatever the order of the data blocks.
TEST_F(ArchiveTest, EntriesThatShareBytesMakeItDamaged) {
  const std::string bytes = BuildArchive({{"a.txt", "0123456789"}, {"b.txt", "abcdefghij"}});
  // Offset and size of each record: count, spare, the name and its zero.
  const std::size_t a = 4 + 4 + 6, b = a + 8 + 4 + 4 + 6;
  const std::int32_t dataA = static_cast<std::int32_t>(bytes.size() - 20), dataB = dataA + 10;
  auto patch = [&](std::int32_t offsetA, std::int32_t sizeA, std::int32_t offsetB) {
    std::string out = bytes, v;
    PutInt(v, offsetA);
    PutInt(v, sizeA);
    out.replace(a, 8, v);
    v.clear();
    PutInt(v, offsetB);
    return out.replace(b, 4, v);
  };
  // Counted from dataA, the data are bytes 0 to 19. A size of 11 takes byte 10, the first of
  // b.txt; an offset of 4 puts a.txt on 4 to 13 against 10 to 19; in the overlap in the other
  // order byte 9 alone is shared. All cases stay inside the file, so only the sharing can be the
  // damage.
  struct Case {
    const char* what;
    std::string bytes;
    bool damaged;
  } cases[] = {{"one after the other", patch(dataA, 10, dataB), false},
               {"in the other order", patch(dataB, 10, dataA), false},
               {"a size one byte too large", patch(dataA, 11, dataB), true},
               {"an offset into the other", patch(dataA + 4, 10, dataB), true},
               {"both at one place", patch(dataA, 10, dataA), true},
               {"in the other order, overlapping", patch(dataB - 1, 10, dataA), true},
               {"no bytes at the other's place", patch(dataB, 0, dataB), false}};
  for (const Case& c : cases) {
    Open(c.bytes);
    if (c.damaged) {
      ExpectDamaged(*archive, c.what, "zajmują te same bajty pliku");
    } else {
      EXPECT_EQ(archive->status(), 0) << c.what << ": " << archive->damage();
    }
  }
}

// A file cut after it was opened: every read takes only the bytes that are still there.
TEST_F(ArchiveTest, FileCutWhileOpenReadsOnlyWhatIsThere) {
  const std::string bytes = BuildArchive({{"a.txt", "0123456789"}});
  Open(bytes);
  ASSERT_EQ(archive->status(), 0);
  platform::ScopedWaveRecorder sound;
  // The sizes only shrink, so one open archive sees each cut in turn: 6 of the 10 bytes left, then
  // none, then an empty file. By then the directory is gone from the disk, and the one read at
  // opening still serves.
  for (std::size_t keep : {bytes.size() - 4, bytes.size() - 10, std::size_t{0}}) {
    std::filesystem::resize_file(dir.file("a.dat"), keep);
    // The condition also guards the unsigned subtraction, which would wrap for a keep of 0.
    const std::string expected = keep > bytes.size() - 10 ? bytes.substr(bytes.size() - 10, keep - (bytes.size() - 10)) : "";
    const std::vector<char> got = archive->ReadEntry(0);
    EXPECT_EQ(std::string(got.begin(), got.end()), expected) << keep;
    // An entry with no bytes left gives size 0, unlike a name not found, which gives one zero
    // byte.
    memistream m(*archive, "a.txt");
    EXPECT_EQ(std::string(m.data(), static_cast<std::size_t>(m.size())), expected) << keep;
    sound.calls.clear();
    archive->PlayWaveAt(0, 1);
    // Stop and start both come even when no bytes are left; the player then gets an empty sound.
    ASSERT_EQ(sound.calls.size(), 2u);
    EXPECT_EQ(std::string(sound.calls[1].data.begin(), sound.calls[1].data.end()), expected) << keep;
    TImage image;
    EXPECT_EQ(archive->LoadPictureAt(0, image), 0) << keep;
  }
}

TEST_F(ArchiveTest, PicturesDecodeAsBmpOnly) {
  const std::string bmp = ImageBytes("BMP");
  const std::string jpeg = ImageBytes("JPG");
  ASSERT_FALSE(bmp.empty());
  // An empty photo.jpg could also answer 0 below and hide that no real JPEG was tried.
  ASSERT_FALSE(jpeg.empty());
  Open({{"std\\clock_0_00.bmp", bmp}, {"photo.jpg", jpeg}, {"text.bmp", "not a picture"}});
  TImage image;
  EXPECT_EQ(archive->LoadPicture("STD\\Clock_0_00.BMP", image), 1);
  EXPECT_EQ(image.picture().size(), QSize(5, 3));
  EXPECT_EQ(archive->LoadPicture("photo.jpg", image), 0);  // found, but no BMP
  // The failed load also clears the picture that the control held before.
  EXPECT_TRUE(image.picture().isNull());
  EXPECT_EQ(archive->LoadPicture("text.bmp", image), 0);
  EXPECT_EQ(archive->LoadPicture("missing.bmp", image), -1);
  EXPECT_EQ(archive->LoadPictureAt(99, image), 0);
  EXPECT_EQ(archive->LoadPictureAt(-1, image), 0);

  // Disk mode: the decoder follows the extension; a file that does not decode answers 0.
  testfiles::WriteBytes(dir.file("p.jpg"), jpeg);
  testfiles::WriteBytes(dir.file("bad.bmp"), "garbage");
  EXPECT_EQ(archive->LoadPicture(dir.file("p.jpg"), image, true), 1);
  EXPECT_EQ(image.picture().size(), QSize(5, 3));
  EXPECT_EQ(archive->LoadPicture(dir.file("none.bmp"), image, true), -1);
  EXPECT_EQ(archive->LoadPicture(dir.file("bad.bmp"), image, true), 0);
}

TEST_F(ArchiveTest, PlayWaveStopsFirstAndAddsTheMemoryFlag) {
  Open({{"one.wav", "RIFF-one"}, {Cp("minął czas.wav"), "RIFF-two"}});
  platform::ScopedWaveRecorder sound;
  sound.result = 7;
  EXPECT_EQ(archive->PlayWave("ONE.wav", platform::kSoundAsync), 7);
  EXPECT_EQ(archive->PlayWave("MINĄŁ CZAS.WAV", platform::kSoundSync), 7);
  using Call = platform::RecordingWavePlayer::Call;
  ASSERT_EQ(sound.calls.size(), 4u);
  EXPECT_EQ(sound.calls[0].kind, Call::StopCall);
  EXPECT_EQ(sound.calls[1].kind, Call::Memory);
  EXPECT_EQ(std::string(sound.calls[1].data.begin(), sound.calls[1].data.end()), "RIFF-one");
  EXPECT_EQ(sound.calls[1].flags, platform::kSoundAsync | platform::kSoundMemory);
  EXPECT_EQ(sound.calls[2].kind, Call::StopCall);
  EXPECT_EQ(std::string(sound.calls[3].data.begin(), sound.calls[3].data.end()), "RIFF-two");
  // The synchronous flag has no bits of its own, so only the memory flag is left.
  EXPECT_EQ(sound.calls[3].flags, platform::kSoundMemory);

  sound.calls.clear();
  EXPECT_EQ(archive->PlayWave("nothing.wav", 1), -1);
  // A name not found does not even stop a sound that is playing.
  EXPECT_TRUE(sound.calls.empty());
  sound.result = 0;
  EXPECT_EQ(archive->PlayWave("one.wav", 1), 0);  // the player's failure comes back as it is
}

TEST_F(ArchiveTest, DiskModePlaysThePathAndMapsFailureToMinusOne) {
  Open({{"one.wav", "x"}});
  platform::ScopedWaveRecorder sound;
  sound.result = 3;
  EXPECT_EQ(archive->PlayWave("/some/file.wav", 1, true), 3);
  sound.result = 0;
  EXPECT_EQ(archive->PlayWave("/some/file.wav", 0, true), -1);
  // Two calls for two plays: disk mode sends no Stop.
  ASSERT_EQ(sound.calls.size(), 2u);
  EXPECT_EQ(sound.calls[0].kind, platform::RecordingWavePlayer::Call::File);
  EXPECT_EQ(sound.calls[0].path, "/some/file.wav");
  EXPECT_EQ(sound.calls[0].flags, 1);
  EXPECT_EQ(sound.calls[1].flags, 0);
}

// A player that, like the real one after an asynchronous start, keeps the buffer it was given
// and checks on Stop that the buffer still holds the sound it is playing.
class BufferWatchingPlayer : public platform::WavePlayer {
 public:
  int PlayMemory(const std::uint8_t* data, std::size_t size, int) override {
    playing = data;
    copy.assign(data, data + size);
    return 1;
  }
  int PlayFile(const std::string&, int) override { return 0; }
  void Stop() override {
    // A buffer refilled before this call would no longer match the copy taken when the sound
    // started, which is how a wrong order of Stop and refill shows.
    if (playing != nullptr && std::memcmp(playing, copy.data(), copy.size()) != 0) ++overwrittenWhilePlaying;
    playing = nullptr;
  }
  const std::uint8_t* playing = nullptr;
  std::vector<std::uint8_t> copy;
  int overwrittenWhilePlaying = 0;
};

TEST_F(ArchiveTest, NextSoundRefillsTheBufferOnlyAfterStopping) {
  Open({{"short.wav", "AAAA"}, {"same.wav", "BBBB"}, {"long.wav", std::string(5000, 'C')}});
  BufferWatchingPlayer player;
  platform::SetWavePlayer(&player);
  // short.wav and same.wav have the same length, so a refill can reuse the same memory and show up
  // as changed bytes; long.wav needs more room. The first Stop finds nothing playing, so the four
  // plays check three changes of sound.
  for (const char* name : {"short.wav", "same.wav", "long.wav", "short.wav"}) {
    EXPECT_EQ(archive->PlayWave(name, platform::kSoundAsync), 1);
    const std::vector<char> expected = archive->ReadEntry(archive->FindEntry(name));
    EXPECT_EQ(std::string(player.copy.begin(), player.copy.end()), std::string(expected.begin(), expected.end()));
  }
  // The player is a local object, so it must be taken out of use before the test ends.
  platform::SetWavePlayer(nullptr);
  EXPECT_EQ(player.overwrittenWhilePlaying, 0);
}

}  // namespace
