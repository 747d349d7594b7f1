#pragma once
// A results file of a few pages and the same with pages in its middle overwritten: damage that
// opening does not read and the full check finds.
#include <string>

#include <gtest/gtest.h>

#include "host/ResultsStore.h"
#include "tests/common/TestFiles.h"

namespace damagedfile {

// A store file at `path` with sixty runs of Ala's (module "K"); its bytes.
inline std::string Sound(const std::string& path) {
  {
    ResultsStore store;
    EXPECT_TRUE(store.Open(QString::fromStdString(path))) << store.Error().toStdString();
    const auto ala = store.UserNamed(QStringLiteral("Ala"));
    RunRecord run;
    run.Total = 1;
    run.Props = QString(300, u'x');
    for (int n = 1; n <= 60; ++n) EXPECT_TRUE(ala && store.AddRun(ala->id, QStringLiteral("K"), n, run));
  }
  return testfiles::ReadBytes(path);
}

// The second and third pages overwritten.
inline std::string PagesOverwritten(std::string bytes) {
  for (size_t i = 4096; i < 3 * 4096 && i < bytes.size(); ++i) bytes[i] = static_cast<char>(0xA5);
  return bytes;
}

}  // namespace damagedfile
