#pragma once
#include <QString>

class QTextStream;
struct HostContext;

// `trening --autoplay`: one short training of the first working module, played by the
// autoplayer at the fast tempo, stored like any run, its record printed as a table.
struct DemoOptions {
  QString user = QStringLiteral("Demo");
  int seconds = 60;
  unsigned seed = 20261224;
};

// 0 when the run was played and stored; the table is printed either way once there are results.
int PlayDemo(HostContext& context, const DemoOptions& options, QTextStream& out, QTextStream& err);
