#pragma once
#include <string>

// The daily log: <host dir>/Log/<module>/<yyyy-mm-dd>.log, one Windows-1250 line per event,
// "HH:mm:ss > message" with CR LF. No state between calls; failures are silent.

inline constexpr const char* kModuleName = "qev_Kormelandistavur";

void LogPrepare(const std::string& module);  // creates Log and Log/<module> where missing
void LogCleanup(const std::string& module);  // deletes the module's *.log files older than 92 days
void LogWrite(const std::string& module, const std::string& text);  // text is UTF-8
