#pragma once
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

// Locale-aware lower-casing of Windows-1250 bytes: A->a, Ł->ł, Ś->ś; one byte stays one byte.
char LowerCp1250(char c);
std::string LowerCp1250(std::string_view cp1250);

}  // namespace platform
