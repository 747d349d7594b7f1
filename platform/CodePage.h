#pragma once
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Text at rest is Windows-1250; inside the program it is UTF-8.

// UTF-8 -> Windows-1250. Characters the code page lacks become '?'.
std::string ToCp1250(std::string_view utf8);
// UTF-8 -> Windows-1250, or nothing when a character cannot be held (or the input is not UTF-8).
std::optional<std::string> ToCp1250Exact(std::string_view utf8);
// Windows-1250 -> UTF-8. The five unassigned bytes become U+FFFD.
std::string FromCp1250(std::string_view cp1250);

// The lower case of every Windows-1250 byte, as the C.UTF-8 locale lowers the character it
// stands for (tests check it against iconv and towlower). Fixed, so that no process pays for
// building it: the archive reader lowers every entry name with it.
constexpr std::array<unsigned char, 256> MakeCp1250LowerTable() {
  std::array<unsigned char, 256> t{};
  for (int i = 0; i < 256; ++i) t[static_cast<std::size_t>(i)] = static_cast<unsigned char>(i);
  for (int i = 'A'; i <= 'Z'; ++i) t[static_cast<std::size_t>(i)] = static_cast<unsigned char>(i + 0x20);
  // Š Ś Ť Ž Ź, Ł Ą Ş Ż Ľ
  constexpr unsigned char pairs[][2] = {{0x8A, 0x9A}, {0x8C, 0x9C}, {0x8D, 0x9D}, {0x8E, 0x9E}, {0x8F, 0x9F},
                                        {0xA3, 0xB3}, {0xA5, 0xB9}, {0xAA, 0xBA}, {0xAF, 0xBF}, {0xBC, 0xBE}};
  for (const auto& p : pairs) t[p[0]] = p[1];
  // Ŕ to Ţ, as Latin-1 lays them out, all but the multiplication sign.
  for (int i = 0xC0; i <= 0xDE; ++i)
    if (i != 0xD7) t[static_cast<std::size_t>(i)] = static_cast<unsigned char>(i + 0x20);
  return t;
}
inline constexpr std::array<unsigned char, 256> kCp1250Lower = MakeCp1250LowerTable();

// Locale-aware lower-casing of Windows-1250 bytes: A->a, Ł->ł, Ś->ś; one byte stays one byte.
inline char LowerCp1250(char c) { return static_cast<char>(kCp1250Lower[static_cast<unsigned char>(c)]); }
std::string LowerCp1250(std::string_view cp1250);

}  // namespace platform
