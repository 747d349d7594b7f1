/*
 * Checks memistream, which holds an archive entry or a disk file in memory and reads it by lines
 * or as a standard stream. Each test writes its input to a temporary folder, opens it through
 * RESDATFILE where an archive is needed, and compares sizes, lines and the end state. Lines end at
 * LF alone, so a CR before it stays part of the line.
 */
#include "support/MemIStream.h"

#include <gtest/gtest.h>

#include "common/TestFiles.h"
#include "support/ResDatFile.h"

namespace {

class MemIStreamTest : public ::testing::Test {
 protected:
  // The archive is kept in the fixture so that the returned reference stays usable; the next call
  // replaces it and ends the previous one.
  RESDATFILE& Archive(const std::vector<testfiles::Entry>& entries) {
    testfiles::WriteBytes(dir.file("a.dat"), testfiles::BuildArchive(entries));
    archive = std::make_unique<RESDATFILE>(dir.file("a.dat"));
    return *archive;
  }
  static std::vector<std::string> Lines(memistream& m, std::size_t maxBytes) {
    std::vector<std::string> lines;
    // Starts with old content to show that ReadLine() replaces the string and does not append to
    // it.
    std::string line = "stale";
    while (m.ReadLine(line, maxBytes)) lines.push_back(line);
    EXPECT_TRUE(m.AtEnd());
    return lines;
  }
  testfiles::TempDir dir;
  std::unique_ptr<RESDATFILE> archive;
};

TEST_F(MemIStreamTest, ReadsLinesWithoutTranslation) {
  using V = std::vector<std::string>;
  struct Case {
    std::string text;
    std::size_t maxBytes;
    V lines;
  } cases[] = {
      {"a\r\nbb\r\n", 100, V{"a\r", "bb\r"}},
      {"x\ny", 100, V{"x", "y"}},                          // last line without a line end
      {"\n\n", 100, V{"", ""}},
      {"abcdef\nxy\nlonger line\n", 3, V{"abc", "xy", "lon"}},  // the rest of a long line is skipped
      {"abc\n", 3, V{"abc"}},
      {"abc\r\n", 3, V{"abc"}},                             // the cut takes the CR with the rest
      {"abc\nde", 0, V{"", ""}},
      {std::string("n\0l\nz", 5), 100, V{std::string("n\0l", 3), "z"}},
  };
  for (const Case& c : cases) {
    // The entry is stored as "t.txt" and asked for in capitals, so the lookup must ignore case.
    memistream m(Archive({{"t.txt", c.text}}), "T.TXT");
    EXPECT_EQ(m.size(), static_cast<std::int32_t>(c.text.size()));
    EXPECT_EQ(Lines(m, c.maxBytes), c.lines) << c.text << " max " << c.maxBytes;
  }
}

TEST_F(MemIStreamTest, EmptyEntryEndsAtOnceAndMissingEntryHoldsOneZeroByte) {
  RESDATFILE& a = Archive({{"empty.txt", ""}});
  memistream empty(a, "empty.txt");
  EXPECT_EQ(empty.size(), 0);
  EXPECT_TRUE(empty.AtEnd());
  std::string line;
  EXPECT_FALSE(empty.ReadLine(line, 10));
  EXPECT_EQ(empty.stream().get(), std::char_traits<char>::eof());

  // A failed lookup still gives one readable byte, in both modes. It counts as content, so AtEnd()
  // is false at first and one line holding a zero byte comes out.
  for (bool fromDisk : {false, true}) {
    memistream missing(a, fromDisk ? dir.file("none.txt") : "none.txt", fromDisk);
    ASSERT_EQ(missing.size(), 1);
    EXPECT_EQ(missing.data()[0], '\0');
    EXPECT_FALSE(missing.AtEnd());
    EXPECT_EQ(Lines(missing, 10), std::vector<std::string>{std::string(1, '\0')});
  }
}

TEST_F(MemIStreamTest, DiskModeReadsTheWholeFileAndTerminatesIt) {
  testfiles::WriteBytes(dir.file("loose.txt"), "one\r\ntwo");
  RESDATFILE failed(dir.file("no-archive.dat"));  // disk mode does not need the archive
  memistream m(failed, dir.file("loose.txt"), true);
  // "one\r\n" is 5 bytes and "two" 3. The zero at index 8 lies behind the content and is not
  // counted in size().
  ASSERT_EQ(m.size(), 8);
  EXPECT_EQ(m.data()[8], '\0');
  EXPECT_EQ(Lines(m, 100), (std::vector<std::string>{"one\r", "two"}));
}

TEST_F(MemIStreamTest, StreamAndReadLineShareOnePosition) {
  memistream m(Archive({{"t.txt", "first\nsecond\nthird\n"}}), "t.txt");
  std::string line;
  ASSERT_TRUE(m.ReadLine(line, 100));
  // Reading through the stream moves the position that ReadLine() continues from, so no line is
  // repeated or skipped.
  std::getline(m.stream(), line);
  EXPECT_EQ(line, "second");
  ASSERT_TRUE(m.ReadLine(line, 100));
  EXPECT_EQ(line, "third");
  EXPECT_FALSE(m.ReadLine(line, 100));
}

}  // namespace
