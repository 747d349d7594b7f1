// What the windows show of the answers: the mistakes of a run in its results, "Do powtórki" in
// Historia, and "Analiza zadań" over a group's answers with a few tasks and a level flagged.
#include <QApplication>
#include <QHeaderView>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextBrowser>

#include <algorithm>
#include <vector>

#include "host/HistoryView.h"
#include "host/ResultsView.h"
#include "host/TaskAnalysisView.h"
#include "settings/PanelCont.h"
#include "support/TaskFlags.h"
#include "tools/screenshots/HostSamples.h"
#include "tools/screenshots/Shots.h"

namespace {

struct Sample {
  const char* text;
  const char* right;
  const char* wrong;  // the wrong word drawn most
};

const Sample kSentences[] = {
    {"Zimą na polach leży biały ......", "śnieg", "piasek"},
    {"Rano słońce wschodzi na ......", "wschodzie", "zachodzie"},
    {"Pszczoły zbierają nektar z ......", "kwiatów", "liści"},
    {"Kiedy pada deszcz, otwieramy ......", "parasol", "okno"},
    {"Ryby oddychają pod wodą dzięki ......", "skrzelom", "płetwom"},
    {"Lekarz bada chorego w swoim ......", "gabinecie", "ogrodzie"},
    {"Wiewiórka na zimę gromadzi ......", "orzechy", "liście"},
    {"W bibliotece wypożycza się ......", "książki", "bilety"},
    {"Rolnik wiosną sieje ......", "zboże", "trawę"},
    {"Nocą na niebie świecą ......", "gwiazdy", "chmury"},
    {"Kompas wskazuje zawsze ......", "północ", "drogę"},
    {"Po burzy na niebie pojawiła się ......", "tęcza", "chmura"},
    {"Zegar na wieży ratusza pokazuje ......", "godzinę", "pogodę"},
    {"Żeby przejść przez rzekę, zbudowano ......", "most", "tamę"},
};
const Sample kPairs[] = {
    {"ptak - gniazdo, pszczoła - ......", "ul", "miód"},
    {"dzień - noc, lato - ......", "zima", "jesień"},
    {"kot - miauczy, pies - ......", "szczeka", "warczy"},
    {"krowa - mleko, kura - ......", "jajko", "pióro"},
    {"malarz - pędzel, pisarz - ......", "pióro", "książka"},
    {"zimno - ciepło, ciemno - ......", "jasno", "cicho"},
    {"ryba - woda, ptak - ......", "powietrze", "drzewo"},
    {"lekarz - szpital, nauczyciel - ......", "szkoła", "klasa"},
};
// Tasks with two fair answers: a wrong word drawn more often than the right one.
const Sample kAmbiguous[] = {
    {"Statek po długim rejsie przybił do ......", "portu", "brzegu"},
    {"ręka - rękawiczka, stopa - ......", "skarpeta", "but"},
};

QString Utf8(const char* text) { return QString::fromUtf8(text); }

taskanalysis::Task MakeTask(int part, int level, int place, const Sample& s, int shown, int firstRight, int medianMs,
                            int topWrongCount) {
  taskanalysis::Task t;
  t.part = part;
  t.level = level;
  t.place = place;
  t.key = 0x5A3C000000000000ull + static_cast<quint64>(part << 16 | level << 8 | place);
  t.text = Utf8(s.text);
  t.rightWord = Utf8(s.right);
  t.shown = shown;
  t.firstRight = firstRight;
  t.medianMs = shown >= taskflags::kMinTaskAnswers ? medianMs : -1;
  t.topWrong = shown - firstRight > 0 ? Utf8(s.wrong) : QString();
  t.topWrongCount = topWrongCount;
  return t;
}

// A group of 24 over six weeks: the share right at the first try falls from level to level,
// the times grow; two tasks draw a wrong word, one upper task is answered by all at once, one
// is new and thin, and level 5 of the pairs is easier than level 4.
taskanalysis::Analysis GroupAnalysis() {
  taskanalysis::Analysis a;
  const int levels[] = {14, 8};
  int n = 0;
  for (const int part : {1, 2}) {
    for (int level = 1; level <= levels[part - 1]; ++level) {
      for (int place = 1; place <= 3; ++place, ++n) {
        const Sample& s = part == 1 ? kSentences[n % std::size(kSentences)] : kPairs[n % std::size(kPairs)];
        int shown = 28 + (n * 7) % 23;
        double share = (part == 1 ? 0.95 - 0.035 * level : 0.9 - 0.06 * level) - 0.03 * (place - 2);
        if (part == 2 && level == 5) share += 0.16;
        int median = (part == 1 ? 2600 : 3400) + 380 * level + 90 * ((n * 5) % 7);
        const Sample* sample = &s;
        int topWrong = 0;
        // The odd tasks are newer, with fewer answers: their level stays in its order.
        if ((part == 1 && level == 4 && place == 2) || (part == 2 && level == 6 && place == 1)) {
          sample = &kAmbiguous[part - 1];
          shown = 14;
          share = 0.3;
        } else if (part == 1 && level == 12) {
          share -= 0.08;
          if (place == 3) {
            shown = 14;
            share = 0.98;
            median = 1900;
          }
        } else if (part == 1 && level == 14 && place == 3) {
          shown = 6;
        }
        const int firstRight = std::clamp(static_cast<int>(shown * share + 0.5), 0, shown);
        topWrong = sample == &s ? (shown - firstRight) / 2 + 1 : static_cast<int>(shown * 0.45);
        topWrong = std::min(topWrong, shown - firstRight);
        a.tasks << MakeTask(part, level, place, *sample, shown, firstRight, median, topWrong);
      }
    }
  }
  // The levels from their tasks; the flags as the rules give them.
  for (const int part : {1, 2}) {
    for (int level = 1; level <= levels[part - 1]; ++level) {
      taskanalysis::Level l{part, level, 0, 0, 0, false};
      std::vector<int> medians;
      for (const auto& t : a.tasks) {
        if (t.part != part || t.level != level) continue;
        l.shown += t.shown;
        l.firstRight += t.firstRight;
        if (t.medianMs >= 0) medians.push_back(t.medianMs);
      }
      std::sort(medians.begin(), medians.end());
      l.medianMs = medians.empty() ? -1 : medians[medians.size() / 2];
      if (!a.levels.isEmpty() && a.levels.back().part == part) {
        const auto& below = a.levels.back();
        l.easierThanBelow = taskflags::EasierThanBelow(l.shown, l.firstRight, below.shown, below.firstRight);
      }
      a.levels << l;
      a.answers += l.shown;
    }
  }
  for (auto& t : a.tasks) {
    const auto& l = *std::find_if(a.levels.begin(), a.levels.end(),
                                  [&](const taskanalysis::Level& x) { return x.part == t.part && x.level == t.level; });
    t.flags = taskflags::FlagsOf({t.level, levels[t.part - 1], t.shown, t.firstRight, t.topWrongCount, t.medianMs,
                                  l.medianMs});
  }
  return a;
}

bool SaveAnalysis(const QString& folder, const QString& name) {
  TaskAnalysisView view(QStringLiteral("Kormelandistavur"), QStringLiteral("Kormelandistavur"),
                        {{QStringLiteral("jak w oknie Klasa: grupa 5a (uczniów: 24)"), {1}}}, QDate(2026, 11, 2),
                        QDate(2026, 12, 18));
  view.SetAnalysis(GroupAnalysis());
  // The flagged tasks first, as a teacher sorts to find them.
  view.table()->sortByColumn(TaskAnalysisView::kFlags, Qt::DescendingOrder);
  view.show();
  return shots::Save(view, folder, name);
}

// Zosia's sixth training: 32 tasks, six of them not right at the first try.
QList<TaskAnswer> RunAnswers() {
  QList<TaskAnswer> answers;
  for (int n = 1; n <= 32; ++n) {
    const Sample& s = n % 4 == 0 ? kPairs[n % std::size(kPairs)] : kSentences[n % std::size(kSentences)];
    TaskAnswer a;
    a.number = n;
    a.part = n % 4 == 0 ? 2 : 1;
    a.level = 4 + n / 8;
    a.place = n % 3 + 1;
    a.text = Utf8(s.text);
    a.rightWord = Utf8(s.right);
    a.firstWord = a.finalWord = a.rightWord;
    a.firstRight = a.isCorrect = true;
    if (n == 3 || n == 9 || n == 14 || n == 20 || n == 27 || n == 30) {
      a.firstRight = false;
      a.firstWord = Utf8(s.wrong);
      // Two put right afterwards, one left to the clock.
      a.isCorrect = n == 9 || n == 20;
      a.finalWord = a.isCorrect ? a.rightWord : a.firstWord;
      if (n == 27) {
        a.timedOut = true;
        a.firstWord = a.finalWord = QString();
      }
    }
    answers << a;
  }
  return answers;
}

bool SaveResults(const QString& folder, const QString& name) {
  TKormelandistavurPanelForm form;
  shots::AsLoaded(form);
  ResultsView view(QStringLiteral("Zosia: Kormelandistavur, trening nr 6"), shots::SampleRun(6), shots::SampleRun(5),
                   QStringLiteral("Zapisano w bazie wyników: ~/.local/share/trening/trening.sqlite"),
                   form.Panel_Kormelandistavur);
  view.SetAnswers(RunAnswers());
  view.show();
  QApplication::processEvents();
  // Scrolled to the list where the window is too small for all of it, as a reader would.
  if (auto* area = view.findChild<QScrollArea*>()) {
    const QWidget* section = view.mistakes()->parentWidget();
    area->verticalScrollBar()->setValue(section->mapTo(area->widget(), QPoint(0, 0)).y());
  }
  return shots::Save(view, folder, name);
}

bool SaveReview(const QString& folder, const QString& name) {
  QList<RunRecord> runs;
  for (int n = 1; n <= 8; ++n) runs << shots::SampleRun(n);
  HistoryView view(QStringLiteral("Zosia"), QStringLiteral("Kormelandistavur"), runs);
  QList<taskanalysis::Mistake> review;
  for (const TaskAnswer& a : RunAnswers()) {
    if (a.firstRight || a.isCorrect) continue;
    review << taskanalysis::Mistake{a.part, a.level, a.place, a.taskKey, a.text, a.firstWord, a.rightWord};
  }
  taskanalysis::Mistake older{1, 3, 2, 0, Utf8(kSentences[6].text), Utf8(kSentences[6].wrong), Utf8(kSentences[6].right)};
  review << older;
  view.SetReview(review);
  view.tabs()->setCurrentIndex(1);
  view.show();
  return shots::Save(view, folder, name);
}

}  // namespace

KV_SHOT("trening-task-analysis", 1024, 768) { return SaveAnalysis(folder, QStringLiteral("trening-task-analysis")); }
KV_SHOT_SCALED("scale2-task-analysis", 1024, 768, 2) {
  return SaveAnalysis(folder, QStringLiteral("scale2-task-analysis"));
}

KV_SHOT("trening-results-mistakes", 1024, 768) { return SaveResults(folder, QStringLiteral("trening-results-mistakes")); }
KV_SHOT_SCALED("scale2-results-mistakes", 1024, 768, 2) {
  return SaveResults(folder, QStringLiteral("scale2-results-mistakes"));
}

KV_SHOT("trening-history-review", 1024, 768) { return SaveReview(folder, QStringLiteral("trening-history-review")); }
KV_SHOT_SCALED("scale2-history-review", 1024, 768, 2) {
  return SaveReview(folder, QStringLiteral("scale2-history-review"));
}
