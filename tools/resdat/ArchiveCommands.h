#pragma once
#include <filesystem>
#include <string>

class RESDATFILE;

// The archive commands of resdat. Each returns the process exit code; messages go to stderr.
int RunPack(const char* dir, const char* out);               // resdat pack DIR OUT.dat
int RunList(const char* archive);                            // resdat list ARCHIVE
int RunCat(const char* archive, const char* name);           // resdat cat ARCHIVE NAME
int RunExtract(const char* archive, const char* dir);        // resdat extract ARCHIVE DIR

// Whether the archive opened sound; otherwise says why ("resdat COMMAND: ...") and answers false.
bool Usable(const RESDATFILE& archive, const char* command);

// The whole of a file (not a folder); false when it cannot be read.
bool ReadWhole(const std::filesystem::path& path, std::string& bytes);
