#pragma once
// The built `resdat material`, run as a user runs it: its exit code and both outputs.
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "common/TestFiles.h"

struct ToolRun {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// args follow "resdat material", quoted by the caller where they need it.
inline ToolRun RunResdatMaterial(const testfiles::TempDir& dir, const std::string& args) {
  const std::string out = dir.file("stdout.txt");
  const std::string err = dir.file("stderr.txt");
  const std::string cmd = std::string("'") + KV_BIN_DIR "/resdat' material " + args + " >'" + out + "' 2>'" + err + "'";
  const int status = std::system(cmd.c_str());
  ToolRun r;
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.out = testfiles::ReadBytes(out);
  r.err = testfiles::ReadBytes(err);
  return r;
}
