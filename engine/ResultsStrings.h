#pragma once
#include <cstdint>
#include <string>

// The texts behind the string handles of the results record: Windows-1250, zero-terminated,
// owned here. Handle 0 is the empty text. Handles are not reused (until the 32-bit counter
// wraps), so a handle released with its record looks up as empty instead of naming another
// record's text. User-interface thread only.

// Stores a Windows-1250 text; 0 for the empty text.
std::uint32_t StoreResultsString(std::string cp1250);
// Releases the text; 0 and unknown handles are ignored.
void ReleaseResultsString(std::uint32_t handle);
// The text of the handle; an empty text for 0 or an unknown handle. Valid until released.
const char* LookupResultsString(std::uint32_t handle);
