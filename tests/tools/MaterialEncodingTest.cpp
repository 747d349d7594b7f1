/*
 * Checks EncodeMaterial from the outside: source text goes in as UTF-8, and the tests look at the
 * bytes, errors and warnings that come back. Accepted text must come out in Windows-1250 with CRLF
 * ends. Refused text must give no bytes and one numbered error for each bad line. The size limits
 * are tried on both sides of their edge, counted after conversion.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/CodePage.h"
#include "tools/material-encode/MaterialEncoding.h"

using materialencoding::EncodeMaterial;

TEST(MaterialEncoding, WritesWindows1250WithCrLfWhateverTheSourceLineEnds) {
  const std::string expected = platform::ToCp1250("POZIOM 1\r\nŻółw idzie, a zając (biegnie, leci, śpi)\r\n");
  // The third source has a byte order mark and no final line end; the mark must vanish and the
  // CRLF must be added.
  for (const std::string source : {"POZIOM 1\nŻółw idzie, a zając (biegnie, leci, śpi)\n",
                                   "POZIOM 1\r\nŻółw idzie, a zając (biegnie, leci, śpi)\r\n",
                                   "\xEF\xBB\xBFPOZIOM 1\nŻółw idzie, a zając (biegnie, leci, śpi)"}) {
    const auto result = EncodeMaterial(source);
    ASSERT_TRUE(result.ok) << source;
    EXPECT_EQ(result.bytes, expected) << source;
    EXPECT_TRUE(result.warnings.empty());
  }
  // Empty lines are kept: they separate tasks for the reader of the file.
  EXPECT_EQ(EncodeMaterial("a\n\nb\n").bytes, "a\r\n\r\nb\r\n");
}

TEST(MaterialEncoding, LimitsCountWindows1250BytesNotUtf8) {
  // 25 "ż" are 50 bytes of UTF-8 but 25 in the code page: still one word the loader reads whole.
  std::string word;
  for (int i = 0; i < 25; ++i) word += "ż";
  EXPECT_TRUE(EncodeMaterial(word + " (a, b, c)\n").ok);
  EXPECT_FALSE(EncodeMaterial(word + "ż (a, b, c)\n").ok);

  // A space at every 21st place keeps the words at 20 bytes or fewer, so only the line limit can
  // decide the outcome.
  std::string line(9998 - 4, 'x');
  for (std::size_t i = 20; i < line.size(); i += 21) line[i] = ' ';
  EXPECT_TRUE(EncodeMaterial(line + " ąęó\n").ok);   // 9998 bytes in the code page
  EXPECT_FALSE(EncodeMaterial(line + " ąęóx\n").ok);  // 9999
}

TEST(MaterialEncoding, RefusesWhatTheLoaderCouldNotReadAsWritten) {
  const std::string longWord(26, 'w');
  struct Case {
    const char* what;
    std::string source;
    int line;
    const char* message;  // part of the message that names the fault
  };
  // Each source has one fault only. The 9999-byte line is also one huge word, but the length check
  // ends that line first, so a single error remains.
  const Case cases[] = {
      {"character outside 1250", "POZIOM 1\nKot śpi na 日 (a, b, c)\n", 2, "U+65E5"},
      {"word over 25 bytes", "POZIOM 1\nok\n" + longWord + " (a, b, c)\n", 3, longWord.c_str()},
      {"line over 9998 bytes", std::string(9999, 'x') + "\n", 1, "9999 bytes"},
      {"control character", "POZIOM 1\nAla\x01 ma kota\n", 2, "U+0001"},
      {"broken UTF-8", "POZIOM 1\nza\xC5 kot\n", 2, "not valid UTF-8"},
  };
  for (const Case& c : cases) {
    const auto result = EncodeMaterial(c.source);
    EXPECT_FALSE(result.ok) << c.what;
    EXPECT_TRUE(result.bytes.empty()) << c.what;
    ASSERT_EQ(result.errors.size(), 1u) << c.what;
    EXPECT_EQ(result.errors[0].line, c.line) << c.what;
    EXPECT_NE(result.errors[0].message.find(c.message), std::string::npos) << c.what << ": " << result.errors[0].message;
  }
}

TEST(MaterialEncoding, ReportsEveryBadLineAndWarnsAboutWordsNeverRead) {
  const auto bad = EncodeMaterial("日\nok\n\t€ fine\nx\x7F\n");
  ASSERT_EQ(bad.errors.size(), 2u);
  EXPECT_EQ(bad.errors[0].line, 1);
  EXPECT_EQ(bad.errors[1].line, 4);

  std::string many;
  for (int i = 0; i < 21; ++i) many += "w" + std::to_string(i) + " ";
  const auto result = EncodeMaterial("POZIOM " + many + "\n" + many + "\n");
  ASSERT_TRUE(result.ok);
  ASSERT_EQ(result.warnings.size(), 1u);  // a level marker ignores its words anyway
  EXPECT_EQ(result.warnings[0].line, 2);
}
