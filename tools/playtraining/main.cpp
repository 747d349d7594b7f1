// One training run by hand: the settings page first (close it to start), then the training
// form full screen on the chosen screen, then the results record on standard output.
//   play-training [screen number]
// The material comes from the archive the build wrote (../bin beside this program's folder);
// the logs go where the module writes them, under that folder.
#include <QApplication>
#include <QScreen>
#include <cstdio>
#include <cstdlib>

#include "engine/ResultsStrings.h"
#include "platform/CodePage.h"
#include "platform/Formats.h"
#include "platform/HostDir.h"
#include "platform/QtMessageService.h"
#include "screen/KormelandistavurForm.h"
#include "settings/PanelCont.h"

namespace {

void PrintResults(TRN_RESULTS* r) {
  std::printf("Total=%d Correct=%d Incorrect=%d TimeExp=%d Corrections=%d Pauses=%d\n", r->Total, r->Correct,
              r->Incorrect, r->TimeExp, r->Corrections, r->Pauses);
  std::printf("LevelStart=%d LevelStop=%d Score=%.1f MinTime=%.0f MaxTime=%.0f AvgTime=%.1f\n", r->LevelStart,
              r->LevelStop, r->Score, r->MinTime, r->MaxTime, r->AvgTime);
  std::printf("CzasPracy=%s PauseTime=%s Percent=%.0f UsrBreak=%d\n", platform::TimeText(r->CzasPracy).c_str(),
              platform::TimeText(r->PauseTime).c_str(), r->Percent, r->UsrBreak);
  std::printf("Props=%s\n", platform::FromCp1250(LookupResultsString(r->Props)).c_str());
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  platform::SetHostDirectory(platform::HostDirectory() + "/../bin");
  platform::QtMessageService messages;
  platform::SetMessageService(&messages);

  TKormelandistavurPanelForm settings;
  TKormelandistavurMainForm form(settings);
  if (form.loadFailed) {
    std::fprintf(stderr, "the material in %s/qev_Kormelandistavur.dat could not be loaded\n",
                 platform::HostDirectory().c_str());
    return 1;
  }
  settings.exec();
  if (argc > 1) {
    const QList<QScreen*> screens = QGuiApplication::screens();
    const int n = std::atoi(argv[1]);
    if (n >= 0 && n < screens.size()) form.SetTargetScreen(screens[n]);
  }
  form.resultsCallback = &PrintResults;
  form.ShowModal();
  platform::SetMessageService(nullptr);
  return 0;
}
