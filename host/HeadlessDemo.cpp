#include "host/HeadlessDemo.h"

#include <QTextStream>

#include "host/Autoplayer.h"
#include "host/HostContext.h"
#include "host/ResultsFormat.h"
#include "host/SettingsRestore.h"
#include "host/UserNames.h"

int PlayDemo(HostContext& context, const DemoOptions& options, QTextStream& out, QTextStream& err) {
  ExerciseModule* module = nullptr;
  for (const auto& m : context.catalog.Modules()) {
    if (m->Usable()) {
      module = m.get();
      break;
    }
    err << QStringLiteral("%1: nie działa: %2\n").arg(m->FileName(), m->Error());
  }
  if (module == nullptr) {
    err << QStringLiteral("Nie znaleziono działającego ćwiczenia (qev_*.so obok programu).\n");
    return 1;
  }
  if (!context.store.IsOpen()) err << context.store.Error() << QStringLiteral("\nWyniki zostaną odłożone i zapisane w bazie przy następnym uruchomieniu.\n");
  if (!context.SetUser(options.user)) {
    const QString refusal = usernames::Refusal(options.user);
    err << QStringLiteral("Nie można wybrać użytkownika „%1”: %2\n")
               .arg(usernames::Quoted(options.user), refusal.isEmpty() ? context.error : refusal);
    return 1;
  }
  // A time the settings page takes (whole minutes from 5 to 60) is the training's own: it ends
  // by itself, and the player's Esc only follows a training that did not.
  const bool ownTime = options.seconds % 60 == 0 && options.seconds >= 5 * 60 && options.seconds <= 60 * 60;
  constexpr int kGraceSeconds = 60;
  Autoplayer player(module->ExerForm(), ownTime ? options.seconds + kGraceSeconds : options.seconds, options.seed);
  module->SetAnswerHandler([&player](const TaskAnswer& answer) { player.TakeAnswer(answer); });
  const RunOutcome outcome = context.Run(*module, [&] {
    // Told as the form shows: from here on the training runs.
    out << QStringLiteral("Ćwiczenie: %1 (%2), użytkownik: %3, trening trwa %4 s w szybkim tempie\n")
               .arg(module->Title(), module->Group(), context.user.name)
               .arg(options.seconds);
    out.flush();
    // The user's settings are in place; the demo plays at the fast tempo.
    QString settings = module->Name() + QStringLiteral("CBSzybkosc=szybkie; ");
    if (ownTime) {
      settings += QStringLiteral("%1CkCzasTreningu=1; %1ECzasTreningu=%2; ").arg(module->Name()).arg(options.seconds / 60);
    }
    RestoreSettings(module->Panel(), settings);
    player.Start();
  });
  module->SetAnswerHandler({});
  if (!outcome.record) {
    err << QStringLiteral("Trening nie przekazał wyników (ShowExerForm: %1).\n").arg(outcome.showResult);
    return 1;
  }
  out << QStringLiteral("\nWyniki treningu nr %1 (odpowiedzi automatu: %2, prawidłowych: %3)\n\n")
             .arg(outcome.runNumber)
             .arg(player.Answers())
             .arg(player.RightAnswers());
  // The record says Esc either way the player pressed it: the reader hears why.
  if (!outcome.record->UsrBreak) {
    out << QStringLiteral("Trening zakończył się sam, gdy minął jego czas.\n\n");
  } else if (player.PressedEsc()) {
    out << QStringLiteral("Czas pokazu (%1 s) minął i automat przerwał trening klawiszem Esc, jak uczeń, który kończy "
                          "przed czasem treningu.\n\n")
               .arg(options.seconds);
  }
  if (module->HasAnswers()) {
    out << QStringLiteral("Zadania zgłoszone przez ćwiczenie: %1, w tym rozwiązane prawidłowo: %2\n\n")
               .arg(player.ReportedAnswers())
               .arg(player.ReportedRight());
  }
  out << ResultsTable(*outcome.record, module->Panel()) << u'\n' << HostContext::StoreNote(outcome, context.store) << u'\n';
  out.flush();
  return outcome.stored ? 0 : 1;
}
