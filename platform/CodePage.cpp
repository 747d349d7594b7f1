#include "platform/CodePage.h"

#include <iconv.h>

#include <cerrno>
#include <mutex>
#include <string>
#include <vector>

namespace platform {
namespace {

constexpr const char* kCp = "WINDOWS-1250";

// Opening a converter costs far more than converting a short name, so converters are kept open
// from use to use: a converter carries state, so each use takes one out of the pool for itself
// and gives it back. A plain static, not one per thread: a thread's objects with destructors would
// keep the module loaded after dlclose. The pool's directions are few and fixed.
class ConverterPool {
 public:
  ~ConverterPool() {
    for (const Entry& e : free_) iconv_close(e.cd);
  }
  static ConverterPool& Instance() {
    static ConverterPool pool;
    return pool;
  }
  // (iconv_t)-1 when iconv knows no such direction.
  iconv_t Take(const char* to, const char* from) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      for (auto it = free_.begin(); it != free_.end(); ++it) {
        if (it->to == to && it->from == from) {
          const iconv_t cd = it->cd;
          free_.erase(it);
          iconv(cd, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
          return cd;
        }
      }
    }
    return iconv_open(to, from);
  }
  void Give(const char* to, const char* from, iconv_t cd) {
    std::lock_guard<std::mutex> lock(mutex_);
    free_.push_back({to, from, cd});
  }

 private:
  struct Entry {
    std::string to, from;
    iconv_t cd;
  };
  std::mutex mutex_;
  std::vector<Entry> free_;
};

// One converter taken from the pool for the length of one conversion.
class Converter {
 public:
  Converter(const char* to, const char* from) : to_(to), from_(from), cd_(ConverterPool::Instance().Take(to, from)) {}
  ~Converter() {
    if (ok()) ConverterPool::Instance().Give(to_, from_, cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  iconv_t get() const { return cd_; }

 private:
  const char* to_;
  const char* from_;
  iconv_t cd_;
};

// One conversion with iconv. strict: fail on a character the target lacks; else replace by '?'.
std::optional<std::string> Convert(const char* to, const char* from, std::string_view in, bool strict,
                                   const char* replacement) {
  const Converter converter(to, from);
  if (!converter.ok()) return std::nullopt;
  const iconv_t cd = converter.get();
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
