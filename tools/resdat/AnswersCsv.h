#pragma once
// The task analysis CSV of trening ("Analiza zadań" -> "Eksportuj do CSV…", `trening --export
// tasks`), read back for the material check. Columns are found by their header names, so that a
// file a spreadsheet reordered or gave more columns still reads.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace answerscsv {

// One task line of the file. Strings are UTF-8.
struct Row {
  int line = 0;   // where the line begins in the file, from 1
  int part = 0;   // 1 "zdania", 2 "pary"
  int level = 0;  // in the material file, from 1
  int place = 0;  // in that level, from 1
  std::uint64_t key = 0;
  std::string text;       // as shown when answered, the gap as "......"
  std::string rightWord;  // empty when the file has no such column
  int shown = 0;          // answers
  // The figures; negative where the file leaves them empty (too few answers).
  double firstRightPercent = -1;
  int medianMs = -1;
  std::string topWrong;
  double topWrongPercent = -1;
  unsigned flags = 0;                   // taskflags::Flag named in "Uwagi"
  bool levelFlag = false;               // taskflags::kLevelFlagName in "Uwagi"
  std::vector<std::string> otherNotes;  // names in "Uwagi" this tool does not know
};

// The rows of a file's bytes: UTF-8 with or without a byte order mark (or Windows-1250, as a
// spreadsheet may save it), fields split at ";" (or at tabs or commas, when the header says so),
// quoted as RFC 4180 quotes them, lines ending in CR LF or LF. False when the bytes are not such
// a file or a line is damaged: `error` then says why, in Polish, lower case and without a full
// stop, beginning with the line ("wiersz 7: ...") where there is one, and `rows` is left empty.
bool Read(std::string_view bytes, std::vector<Row>& rows, std::string& error);

}  // namespace answerscsv
