#pragma once
#include <string>

namespace platform {

// Directory of the running host executable, without a trailing separator.
// Tests and embedding hosts may point it elsewhere with SetHostDirectory.
std::string HostDirectory();
void SetHostDirectory(const std::string& dir);  // empty: back to the executable's directory

// The user's own data folder for the running program: $XDG_DATA_HOME (else ~/.local/share),
// then the executable's name. Empty when neither variable says where home is.
std::string UserDataDirectory();

// The separator the Windows layout wrote as a backslash between folder names.
inline constexpr char kPathSeparator = '/';

}  // namespace platform
