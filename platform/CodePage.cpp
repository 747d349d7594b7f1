#include "platform/CodePage.h"

#include <iconv.h>

#include <cerrno>
#include <vector>

namespace platform {
namespace {

constexpr const char* kCp = "WINDOWS-1250";

// One conversion with iconv. strict: fail on a character the target lacks; else replace by '?'.
// Opening a converter costs far more than converting a short name, so each thread keeps
// its converters open; the set of directions is small and fixed.
iconv_t Converter(const char* to, const char* from) {
  struct Entry {
    std::string to, from;
    iconv_t cd;
  };
  struct Cache : std::vector<Entry> {
    ~Cache() {
      for (auto& e : *this) iconv_close(e.cd);
    }
  };
  thread_local Cache cache;
  for (auto& e : cache) {
    if (e.to == to && e.from == from) {
      iconv(e.cd, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
      return e.cd;
    }
  }
  iconv_t cd = iconv_open(to, from);
  if (cd != reinterpret_cast<iconv_t>(-1)) cache.push_back({to, from, cd});
  return cd;
}

std::optional<std::string> Convert(const char* to, const char* from, std::string_view in, bool strict,
                                   const char* replacement) {
  iconv_t cd = Converter(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  std::string out;
  out.resize(in.size() * 4 + 4);
  char* inPtr = const_cast<char*>(in.data());
  size_t inLeft = in.size();
  char* outPtr = out.data();
  size_t outLeft = out.size();
  bool ok = true;
  while (inLeft > 0) {
    if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<size_t>(-1)) break;
    if (errno == E2BIG) {
      const size_t used = static_cast<size_t>(outPtr - out.data());
      out.resize(out.size() * 2);
      outPtr = out.data() + used;
      outLeft = out.size() - used;
      continue;
    }
    if (strict) {
      ok = false;
      break;
    }
    // EILSEQ or EINVAL: skip one input unit (one byte; a whole UTF-8 sequence when from UTF-8).
    size_t skip = 1;
    if (std::string_view(from) == "UTF-8") {
      const unsigned char lead = static_cast<unsigned char>(*inPtr);
      skip = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
      if (skip > inLeft) skip = inLeft;
    }
    inPtr += skip;
    inLeft -= skip;
    std::string_view rep(replacement);
    while (outLeft < rep.size()) {
      const size_t used = static_cast<size_t>(outPtr - out.data());
      out.resize(out.size() * 2);
      outPtr = out.data() + used;
      outLeft = out.size() - used;
    }
    for (char c : rep) {
      *outPtr++ = c;
      --outLeft;
    }
  }
  if (!ok) return std::nullopt;
  out.resize(static_cast<size_t>(outPtr - out.data()));
  return out;
}

}  // namespace

std::string ToCp1250(std::string_view utf8) {
  return Convert(kCp, "UTF-8", utf8, false, "?").value_or(std::string());
}

std::optional<std::string> ToCp1250Exact(std::string_view utf8) {
  return Convert(kCp, "UTF-8", utf8, true, "");
}

std::string FromCp1250(std::string_view cp1250) {
  return Convert("UTF-8", kCp, cp1250, false, "\xEF\xBF\xBD").value_or(std::string());
}

std::string LowerCp1250(std::string_view cp1250) {
  std::string out(cp1250);
  for (char& c : out) c = LowerCp1250(c);
  return out;
}

}  // namespace platform
