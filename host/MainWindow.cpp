/*
 * Builds the main window and joins its buttons to the host context: choosing a learner and a
 * database, running an exercise, and the history, class and analysis views. The selected module,
 * the user's name and the state of the store decide together which buttons work, so a handler that
 * changes one of them refreshes the window through UpdateStore, UpdateUser or UpdateButtons. Slow
 * database work goes to the context's worker and comes back through callbacks or bounded waits
 * that keep the window's events going. Functions that are handed a HostContext touch no state of
 * the window, so dialogs can use them as well.
 */
#include "host/MainWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSettings>
#include <QStatusBar>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "host/ClassRosterDialog.h"
#include "host/ClassView.h"
#include "host/DatabaseDialog.h"
#include "host/HistoryView.h"
#include "host/IntegrityCheck.h"
#include "host/LastUser.h"
#include "host/PanelProperties.h"
#include "host/ResultsFormat.h"
#include "host/ResultsView.h"
#include "host/ServerPassword.h"
#include "host/SettingsDialog.h"
#include "host/SettingsRestore.h"
#include "host/StoreMessage.h"
#include "host/TaskAnalysisView.h"
#include "host/TeacherAccess.h"
#include "host/UserDialog.h"
#include "host/UserNames.h"
#include "host/WindowFit.h"
#include "platform/Clock.h"

namespace {
// Item data under this role is the module's pointer as void*. Group rows carry none, which
// SelectedModule turns into null.
constexpr int kModuleRole = Qt::UserRole + 1;
// How often a view that could not read the database tries again.
constexpr int kHistoryRetryMs = 5000;
// Time between two tries to write the kept results; ReplayKept decides at each tick whether there
// is anything to do.
constexpr int kReplayMs = 15000;

// QSettings cannot be copied; returning it by value works because the object is built directly in
// the caller's variable.
QSettings ComputerSettings() { return QSettings(QStringLiteral("trening"), QStringLiteral("trening")); }

// Keeps the target's password on this computer; a failure is told, and the next start asks.
void KeepPassword(QWidget* parent, const StoreTarget& target) {
  QString why;
  if (serverpassword::Remember(target, target.password, &why) != serverpassword::Kept::Nowhere) return;
  ShowFocusedMessage(parent, QMessageBox::Warning, QStringLiteral("Baza wyników"),
                     QStringLiteral("Hasła nie zapamiętano: %1. Przy następnym uruchomieniu program zapyta o nie.").arg(why));
}

// The store's reason without the driver's detail line.
QString FirstLine(const QString& text) { return text.section(u'\n', 0, 0); }

QStringList Names(const QList<ResultsStore::User>& users) {
  QStringList names;
  for (const auto& u : users) names << u.name;
  return names;
}
}  // namespace

// Makes the widgets first and fills them last: UpdateStore, FillModules and UpdateUser at the end
// reach for the labels, the buttons and the integrity check, so these must exist by then.
MainWindow::MainWindow(HostContext& context, QWidget* parent) : QMainWindow(parent), context_(context) {
  setWindowTitle(QStringLiteral("Trening czytania"));
  auto* central = new QWidget();
  auto* layout = new QVBoxLayout(central);

  auto* userRow = new QHBoxLayout();
  userLabel_ = new QLabel(central);
  // A name is typed by people; as plain text, one with angle brackets shows as typed and is not
  // taken for markup.
  userLabel_->setTextFormat(Qt::PlainText);
  userLabel_->setWordWrap(true);
  // Lets the label shrink below its text's own width, so that a long name wraps and does not widen
  // the window.
  userLabel_->setMinimumWidth(1);
  auto* change = new QPushButton(QStringLiteral("Z&mień użytkownika…"), central);
  userRow->addWidget(userLabel_, 1);
  userRow->addWidget(change);
  auto* database = new QPushButton(QStringLiteral("&Baza wyników…"), central);
  userRow->addWidget(database);
  checkButton_ = new QPushButton(QStringLiteral("Sp&rawdź bazę"), central);
  checkButton_->setToolTip(QStringLiteral("Odczytuje całą bazę wyników i sprawdza, czy nie jest uszkodzona"));
  userRow->addWidget(checkButton_);
  // Owned by the window. Its destructor waits for a check under way, so destroying the window can
  // take as long as that check still needs.
  check_ = new IntegrityCheck(this);
  layout->addLayout(userRow);

  storeNote_ = new QLabel(central);
  storeNote_->setWordWrap(true);
  storeNote_->setStyleSheet(QStringLiteral("QLabel { background: #FFF4CE; color: #5A4300; padding: 6px; }"));
  layout->addWidget(storeNote_);

  modules_ = new QTreeWidget(central);
  modules_->setColumnCount(2);
  modules_->setHeaderLabels({QStringLiteral("Ćwiczenie"), QStringLiteral("Stan")});
  modules_->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  modules_->header()->setStretchLastSection(true);
  modules_->setRootIsDecorated(false);
  layout->addWidget(modules_, 1);
  // The list's column cuts a long reason at the window's edge; here it is whole.
  reason_ = new QLabel(central);
  reason_->setWordWrap(true);
  reason_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  reason_->setStyleSheet(QStringLiteral("color: #b00000"));
  reason_->hide();
  layout->addWidget(reason_);

  auto* buttons = new QHBoxLayout();
  start_ = new QPushButton(QStringLiteral("&Start"), central);
  settings_ = new QPushButton(QStringLiteral("&Ustawienia"), central);
  history_ = new QPushButton(QStringLiteral("&Historia"), central);
  class_ = new QPushButton(QStringLiteral("&Klasa"), central);
  class_->setToolTip(QStringLiteral("Wszyscy uczniowie tej bazy wyników: treningi, ostatni wynik, tendencja"));
  analysis_ = new QPushButton(QStringLiteral("&Analiza zadań"), central);
  analysis_->setToolTip(QStringLiteral("Dla nauczyciela: jak uczniowie odpowiadali na każde zadanie ćwiczenia"));
  auto* quit = new QPushButton(QStringLiteral("&Zakończ"), central);
  QFont big = start_->font();
  big.setPointSize(big.pointSize() + 3);
  big.setBold(true);
  start_->setFont(big);
  start_->setMinimumHeight(40);
  buttons->addWidget(start_, 2);
  buttons->addWidget(settings_, 1);
  buttons->addWidget(history_, 1);
  buttons->addStretch();
  buttons->addWidget(quit);
  layout->addLayout(buttons);
  // The teacher's windows on a line of their own, so that a large scale keeps the row whole.
  auto* teacher = new QHBoxLayout();
  auto* teacherLabel = new QLabel(QStringLiteral("Dla nauczyciela:"), central);
  teacher->addWidget(teacherLabel);
  teacher->addWidget(class_);
  teacher->addWidget(analysis_);
  teacher->addStretch();
  layout->addLayout(teacher);
  // On a small screen or at a large scale the window scrolls rather than run off the screen.
  setCentralWidget(windowfit::Scrolled(central));
  for (QPushButton* b : {change, database, checkButton_, start_, settings_, history_, class_, analysis_, quit}) windowfit::EnterPresses(b);

  connect(change, &QPushButton::clicked, this, &MainWindow::ChooseUser);
  connect(database, &QPushButton::clicked, this, &MainWindow::ChooseDatabase);
  connect(checkButton_, &QPushButton::clicked, this, &MainWindow::CheckDatabase);
  connect(check_, &IntegrityCheck::Finished, this,
          [this](const QString& key, ResultsStore::Check result, const QString& damage, const QString& error) {
            Checked(key, static_cast<int>(result), damage, error);
          });
  connect(start_, &QPushButton::clicked, this, &MainWindow::StartRun);
  connect(settings_, &QPushButton::clicked, this, &MainWindow::ShowSettings);
  connect(history_, &QPushButton::clicked, this, &MainWindow::ShowHistory);
  connect(class_, &QPushButton::clicked, this, &MainWindow::ShowClass);
  connect(analysis_, &QPushButton::clicked, this, &MainWindow::ShowTaskAnalysis);
  connect(quit, &QPushButton::clicked, this, &QWidget::close);
  connect(modules_, &QTreeWidget::currentItemChanged, this, &MainWindow::UpdateButtons);
  // A double click obeys the Start button's conditions, so without a user or with an exercise that
  // does not work nothing starts.
  connect(modules_, &QTreeWidget::itemDoubleClicked, this, [this] {
    if (start_->isEnabled()) StartRun();
  });

  // What waits on this computer is tried again while the program runs, not only at the next start.
  auto* retry = new QTimer(this);
  retry->setInterval(kReplayMs);
  connect(retry, &QTimer::timeout, this, &MainWindow::ReplayKept);
  retry->start();

  UpdateStore();
  FillModules();
  UpdateUser();
  windowfit::FitToScreen(this, QSize(640, 420));
  // After the window is up: the check reads the whole file.
  QTimer::singleShot(0, this, &MainWindow::CheckDaily);
}

namespace {
// The day by the program's own clock; CheckDaily and Checked both use it, so the day stored and
// the day compared come from one source.
QDate Today() { return DayTimeToDateTime(platform::Now()).date(); }
}  // namespace

// Starts the day's check without being asked. checkAsked_ stays false, so Checked opens no message
// for it: damage shows in the note above the list, and a sound database brings no word. A database
// that cannot be written is left to the button.
void MainWindow::CheckDaily() {
  const ResultsStore& store = context_.store;
  if (!store.IsWritable() || !IntegrityCheck::Due(context_.localSettings, store.Target().Key(), Today())) return;
  // The check button goes grey while the check runs.
  if (check_->Start(store.Target())) UpdateButtons();
}

// The check the user asked for: it ignores whether the day's check was done and also takes a
// read-only database. Start refuses while another check runs, and then nothing here changes.
void MainWindow::CheckDatabase() {
  if (!context_.store.IsOpen() || !check_->Start(context_.store.Target())) return;
  // Set after Start has succeeded, yet in time: the result arrives as a queued call, so Checked
  // cannot run before this function returns to the event loop.
  checkAsked_ = true;
  statusBar()->showMessage(QStringLiteral("Sprawdzanie bazy wyników…"));
  UpdateButtons();
}

// Takes the result of either kind of check: records the day, marks the store if it is damaged,
// refreshes the window, and opens a message only if the user asked and the database is still the
// one in use.
void MainWindow::Checked(const QString& key, int result, const QString& damage, const QString& error) {
  // Taken and cleared at once, so that the next daily check is not mistaken for one the user asked
  // for.
  const bool asked = checkAsked_;
  checkAsked_ = false;
  ResultsStore& store = context_.store;
  // A check of the database used before "Baza wyników…" changed it says nothing of this one.
  const bool same = store.IsOpen() && store.Target().Key() == key;
  const auto check = static_cast<ResultsStore::Check>(result);
  // A check that could not be done is not recorded, so the database stays due and is tried at the
  // next start. Sound and damaged both count as done for the day.
  if (same && check != ResultsStore::Check::NotDone) IntegrityCheck::Done(context_.localSettings, key, Today());
  // Marked before the refresh below, which reads the damage from the store for its note, and
  // before the message, which shows the store's error.
  if (same && check == ResultsStore::Check::Damaged) store.MarkDamaged(damage);
  // Also replaces the status line's text about the check being under way.
  UpdateStore();
  UpdateButtons();
  if (!asked || !same) return;
  if (check == ResultsStore::Check::Sound) {
    ShowFocusedMessage(this, QMessageBox::Information, QStringLiteral("Sprawdź bazę"),
                       QStringLiteral("Baza wyników „%1” jest w porządku.").arg(store.Path()));
  } else if (check == ResultsStore::Check::Damaged) {
    ShowFocusedMessage(this, QMessageBox::Warning, QStringLiteral("Sprawdź bazę"),
                       store.Error() + QStringLiteral("\n\nProgram nie zapisuje już nic w tej bazie, żeby jej nie "
                                                      "uszkodzić bardziej. Można ćwiczyć: wyniki są odkładane na tym "
                                                      "komputerze. Bazę trzeba odtworzyć z kopii zapasowej albo wybrać "
                                                      "inną („Baza wyników…”)."));
  } else {
    ShowFocusedMessage(this, QMessageBox::Warning, QStringLiteral("Sprawdź bazę"),
                       QStringLiteral("Nie udało się sprawdzić bazy wyników.\n%1").arg(error));
  }
}

void MainWindow::ReplayKept() {
  const ResultsStore& store = context_.store;
  // Waits its turn while the worker has requests, so that ticks do not pile up behind a slow
  // database. If one try takes 40 s, the ticks at 15 s and 30 s after it pass by, and the one at
  // 45 s may ask again.
  if (!store.Target().Valid() || context_.worker.Waiting() > 0 ||
      context_.pending.Entries(store.Target().Key()).isEmpty()) {
    return;
  }
  context_.Replay(this, [this] {
    UpdateStore();
    UpdateButtons();
  });
}

// Rebuilds the tree: one bold row per group, in the order the groups first appear in the catalog,
// with its modules below. Modules without a group share the row "Inne". One module ends up
// selected where the catalog has any.
void MainWindow::FillModules() {
  modules_->clear();
  QTreeWidgetItem* firstUsable = nullptr;
  QHash<QString, QTreeWidgetItem*> groups;
  for (const auto& m : context_.catalog.Modules()) {
    const QString group = m->Group().isEmpty() ? QStringLiteral("Inne") : m->Group();
    // A reference into the hash: a new group yields a null pointer here, and the assignment below
    // stores the row for the group's later modules. It holds only until the next insertion, so it
    // is not kept past this pass.
    QTreeWidgetItem*& groupItem = groups[group];
    if (groupItem == nullptr) {
      groupItem = new QTreeWidgetItem(modules_, {group});
      QFont bold = groupItem->font(0);
      bold.setBold(true);
      groupItem->setFont(0, bold);
      // Enabled but not selectable: a group is a heading, not a choice.
      groupItem->setFlags(Qt::ItemIsEnabled);
      groupItem->setExpanded(true);
    }
    const QString title = m->Title().isEmpty() ? m->FileName() : m->Title();
    auto* item = new QTreeWidgetItem(groupItem, {QStringLiteral("    ") + title,
                                                 m->Usable() ? QStringLiteral("gotowe")
                                                             : QStringLiteral("nie działa: ") + m->Error()});
    // A bare pointer into the catalog, which goes on owning the module. The tree must be filled
    // anew before a module it shows is destroyed.
    item->setData(0, kModuleRole, QVariant::fromValue(static_cast<void*>(m.get())));
    item->setToolTip(1, m->Usable() ? m->Path() : m->Error());
    if (!m->Usable()) {
      item->setForeground(1, QColor(0xB0, 0x00, 0x00));
      item->setForeground(0, palette().color(QPalette::Disabled, QPalette::Text));
    } else if (firstUsable == nullptr) {
      // First in the catalog's order, which may differ from the tree's: with groups A, B, A and
      // the first module broken, the one in B is chosen although a working one stands above it
      // under A.
      firstUsable = item;
    }
  }
  if (context_.catalog.Modules().empty()) {
    auto* none = new QTreeWidgetItem(modules_, {QStringLiteral("Nie znaleziono ćwiczeń (pliki qev_*.so obok programu)")});
    none->setFlags(Qt::ItemIsEnabled);
  }
  // With none that works, the first is chosen all the same, so that its reason shows.
  if (firstUsable == nullptr && modules_->topLevelItemCount() > 0 && modules_->topLevelItem(0)->childCount() > 0)
    firstUsable = modules_->topLevelItem(0)->child(0);
  if (firstUsable != nullptr) modules_->setCurrentItem(firstUsable);
  // Called directly as well, since the change signal does not come when no item becomes current.
  UpdateButtons();
}

// The module of the current row, or null when there is no current row or it is a heading. The
// catalog owns the result.
ExerciseModule* MainWindow::SelectedModule() const {
  const QTreeWidgetItem* item = modules_->currentItem();
  if (item == nullptr) return nullptr;
  // A row without the role gives an invalid variant, and its value as void* is null.
  return static_cast<ExerciseModule*>(item->data(0, kModuleRole).value<void*>());
}

// Sets each button from the selection, the user and the store. Training and settings need a
// working module and a user but no database, since results can wait on this computer; the class
// needs only an open database, the history a module and a user besides, and the task analysis a
// module.
void MainWindow::UpdateButtons() {
  const ExerciseModule* m = SelectedModule();
  const bool ready = m != nullptr && m->Usable() && !context_.user.name.isEmpty();
  start_->setEnabled(ready);
  settings_->setEnabled(ready);
  // The runs kept so far stay open to look at when the exercise no longer starts.
  history_->setEnabled(m != nullptr && !context_.user.name.isEmpty() && context_.store.IsOpen());
  class_->setEnabled(context_.store.IsOpen());
  analysis_->setEnabled(m != nullptr && context_.store.IsOpen());
  checkButton_->setEnabled(context_.store.IsOpen() && !check_->Running());
  reason_->setVisible(m != nullptr && !m->Usable());
  // The text is set only when it is shown; for a working module the hidden label keeps its earlier
  // one.
  if (m != nullptr && !m->Usable())
    reason_->setText((m->Title().isEmpty() ? m->FileName() : QStringLiteral("%1 (%2)").arg(m->Title(), m->FileName())) +
                     QStringLiteral(" nie działa: ") + m->Error());
}

// Rewrites the status line and the yellow note from the store and the pending results. It changes
// nothing in either, so it may be called after any step that could have touched them.
void MainWindow::UpdateStore() {
  const ResultsStore& store = context_.store;
  // Counted by the target's key, so results kept for another database are not in the number, and
  // those for this one are counted even while it is closed.
  const qsizetype waiting = context_.pending.Entries(store.Target().Key()).size();
  QString status = store.IsOpen() ? QStringLiteral("Baza wyników: %1").arg(store.Path())
                                  : QStringLiteral("Bez bazy wyników: wyniki są odkładane na tym komputerze");
  if (waiting > 0) status += QStringLiteral(" · odłożone wyniki czekają na zapis: %1").arg(waiting);
  statusBar()->showMessage(status);
  QString note;
  // Damage comes first, whatever else holds of the store: the two notes below promise that kept
  // results will be written later, which must not be said of a damaged database.
  if (store.IsDamaged()) {
    note = QStringLiteral("%1\nProgram nic w niej nie zapisuje. Można ćwiczyć: wyniki są odkładane na tym komputerze.")
               .arg(FirstLine(store.Error()));
  } else if (store.IsOpen() && !store.IsWritable()) {
    note = QStringLiteral("Baza wyników jest tylko do odczytu. Można ćwiczyć: wyniki są odkładane na tym komputerze "
                          "i zostaną zapisane w bazie, gdy będzie można w niej zapisywać.");
  } else if (!store.IsOpen()) {
    note = QStringLiteral("%1\nMożna ćwiczyć: wyniki są odkładane na tym komputerze i zostaną zapisane w bazie, "
                          "gdy tylko będzie dostępna.")
               .arg(FirstLine(store.Error()));
  }
  // Entries of the pending file that could not have been made stay in a file of their own.
  if (!context_.pending.Notice().isEmpty()) note += (note.isEmpty() ? QString() : QStringLiteral("\n")) + context_.pending.Notice();
  // An empty note hides the whole bar, so a writable database with no trouble takes no room.
  storeNote_->setText(note);
  storeNote_->setVisible(!note.isEmpty());
}

// Opens the start's database. For a server it adds the kept password, and if the login is refused
// it asks for one, provided that windows may be shown. False means that the program goes on with
// the store not open.
bool MainWindow::OpenAtStart(HostContext& context, StoreTarget target, bool window) {
  const bool server = target.backend == StoreTarget::Backend::PostgreSQL;
  // A password that came with the target goes before the one kept on this computer.
  if (server && target.password.isEmpty()) target.password = serverpassword::Recall(target);
  if (context.OpenStore(target)) return true;
  // Only a refused login can be mended by another password; an unreachable server or a local
  // file's trouble returns without a question.
  if (!server || !window || context.store.Fault() != StoreFault::LoginRefused) return false;
  QString password;
  bool remember = false;
  QString why = FaultSentence(StoreFault::LoginRefused, StoreTarget::Backend::PostgreSQL) + u'.';
  // The sentence is made to begin with a capital. The full stop just added means the text has at
  // least one character to index.
  why[0] = why[0].toUpper();
  // Asked once: closing the question, or a second failure below, leaves the start without the
  // database.
  if (!serverpassword::Ask(nullptr, target, why, &password, &remember)) return false;
  target.password = password;
  if (!context.OpenStore(target)) return false;
  // Kept only after the database opened with it, so a mistyped password is not remembered for the
  // next start.
  if (remember) KeepPassword(nullptr, target);
  return true;
}

void MainWindow::ChooseDatabase() {
  if (!teacheraccess::LetIn(this, context_)) return;
  if (PickDatabase(context_, this)) {
    UpdateStore();
    UpdateUser();
  }
}

// Lets the user pick a database and switches to it. False when the dialog was closed or the target
// cannot be read; true once a switch was tried, whatever came of it.
bool MainWindow::PickDatabase(HostContext& context, QWidget* parent) {
  DatabaseDialog dialog(context.store.Target(), parent);
  dialog.ShowOrigin(context.databaseChoice.Why());
  if (dialog.exec() != QDialog::Accepted) return false;
  const StoreTarget target = dialog.Target();
  if (!target.Valid()) {
    ShowFocusedMessage(parent, QMessageBox::Warning, QStringLiteral("Baza wyników"), target.error);
    return false;
  }
  // The choice is remembered for later starts only when the database opened; a failed one leaves
  // the remembered choice alone.
  if (OpenDatabase(context, target, parent, dialog.rememberPassword()->isChecked())) {
    QSettings settings = ComputerSettings();
    context.databaseChoice.Chose(target.Text());
    // The computer's database chosen again follows the administrator from now on.
    if (context.databaseChoice.origin == DatabaseChoice::Origin::Computer) {
      DatabaseDialog::Forget(settings);
    } else {
      DatabaseDialog::Remember(settings, target);
    }
  }
  // True even after a failed switch, because OpenDatabase may already have moved the context to
  // the new target, and the caller has to refresh what it shows.
  return true;
}

// Switches in two steps: a trial connection on the worker, then the context's own opening. Failure
// in the first leaves the store, the user and the teacher's access untouched; failure in the
// second leaves the context with the new database not open.
bool MainWindow::OpenDatabase(HostContext& context, const StoreTarget& target, QWidget* parent,
                              bool rememberPassword) {
  // Tried on the worker first, so that a wrong password or an unreachable server leaves the
  // database in use as it is.
  const int bound = target.backend == StoreTarget::Backend::PostgreSQL
                        ? target.ConnectTimeout() * 1000 + ResultsStore::kStatementWaitMs
                        : context.lockWaitMs + ResultsStore::kStatementWaitMs;
  // Copied here so that the work on the other thread does not reach into the context.
  const int lockWait = context.lockWaitMs;
  const auto tried = context.AskAndWait(
      [target, lockWait](ResultsStore&) {
        // A store made for the trial alone; the worker's own connection, passed in, is not used.
        // The error text goes back with the verdict because the probe is gone once the work
        // returns.
        ResultsStore probe;
        probe.SetLockWait(lockWait);
        const bool opened = probe.Open(target);
        return std::make_pair(opened, probe.Error());
      },
      bound, false);
  // Two kinds of failure: no answer within the bound, for which the reason is made here, and an
  // answer that the opening failed, which brings its own reason.
  if (!tried || !tried->first) {
    const QString why = tried ? tried->second
                              : QStringLiteral("Baza wyników „%1” nie odpowiedziała w ciągu %2 s.")
                                    .arg(target.Text())
                                    .arg(bound / 1000);
    ShowFocusedMessage(parent, QMessageBox::Warning, QStringLiteral("Baza wyników"),
                       QStringLiteral("Nie można użyć tej bazy.\n%1\n\nWyniki nadal trafiają tam, gdzie dotąd: %2")
                           .arg(why, context.store.IsOpen() ? context.store.Path()
                                                            : QStringLiteral("na ten komputer (bez bazy wyników)")));
    return false;
  }
  // Opens the same target a second time, and may still fail although the trial succeeded, for
  // instance when the server goes away in between. The message further down is for that case.
  const bool opened = context.OpenStore(target);
  if (opened && rememberPassword && !target.password.isEmpty()) KeepPassword(parent, target);
  // Another database has a password of its own.
  context.teacher.Forget();
  // The same learner goes on, as that database knows them.
  if (!context.user.name.isEmpty()) context.SetUser(context.user.name);
  if (!opened) {
    ShowFocusedMessage(parent, QMessageBox::Warning, QStringLiteral("Baza wyników"),
                       context.store.Error() +
                           QStringLiteral("\n\nTreningi będą działać, a ich wyniki zostaną odłożone na tym komputerze "
                                          "i zapisane w bazie, gdy będzie dostępna."));
  }
  return opened;
}

// The window is refreshed whether or not the switch worked. The user's line is part of it, since
// choosing the same learner in another database can change the context's user.
bool MainWindow::ChangeDatabase(const StoreTarget& target, bool rememberPassword) {
  const bool opened = OpenDatabase(context_, target, this, rememberPassword);
  UpdateStore();
  UpdateUser();
  return opened;
}

// Shows who is practising and refreshes the buttons, several of which depend on there being a
// name.
void MainWindow::UpdateUser() {
  userLabel_->setText(context_.user.name.isEmpty() ? QStringLiteral("Nie wybrano użytkownika.")
                                                   : QStringLiteral("Ćwiczy: %1").arg(usernames::Printable(context_.user.name)));
  UpdateButtons();
}

// Returns whether someone is chosen afterwards, not whether the choice changed. The store is
// refreshed too, because the dialog also offers changing the database.
bool MainWindow::ChooseUser() {
  // The teacher let in before is forgotten as another learner sits down.
  context_.teacher.Forget();
  const bool chosen = AskForUser(context_, this);
  UpdateStore();
  UpdateUser();
  return chosen;
}

namespace {
// Who is on the lists, and the groups to choose them by.
struct Known {
  QList<ResultsStore::User> users;
  QStringList groups;
};
// Reads the learners and groups in one request, waiting at most startWaitMs. Nothing comes back
// when the store is closed, the database does not respond or the time runs out; an empty list
// therefore means a database without learners.
std::optional<Known> ReadKnown(HostContext& context) {
  if (!context.store.IsOpen()) return std::nullopt;
  const auto read = context.AskAndWait(
      [](ResultsStore& s) {
        Known k;
        // Asked first, so that a dead connection is told apart from a database that holds no
        // users.
        if (!s.Ping()) return std::make_pair(false, k);
        k.users = s.Users();
        k.groups = s.Groups();
        return std::make_pair(true, k);
      },
      context.startWaitMs);
  if (!read || !read->first) return std::nullopt;
  return read->second;
}
}  // namespace

// Asks who is practising and sets that user in the context. Closing the dialog keeps an earlier
// user and then still returns true; false means that the context has nobody.
bool MainWindow::AskForUser(HostContext& context, QWidget* parent) {
  QString preselected = context.user.name;
  // Without a current user, the one who last trained with this database on this computer is
  // offered. StartRun saves the name under the same store path.
  if (preselected.isEmpty()) preselected = lastuser::Load(context.localSettings, context.store.Path());
  // The list and its groups are read on the worker, within the start's bound.
  const auto known = ReadKnown(context);
  UserDialog dialog(Names(known ? known->users : QList<ResultsStore::User>()), preselected, parent);
  // Before anyone is chosen, closing the dialog (Esc) ends the program.
  if (context.user.name.isEmpty()) dialog.cancel()->setText(QStringLiteral("Zak&ończ"));
  // Fills the dialog from one reading and is used again after each change made from within it. A
  // store that is open but gave no answer gets a note, so that the empty list is not taken for the
  // truth.
  auto show = [&context, &dialog](const std::optional<Known>& read) {
    dialog.klass()->setEnabled(context.store.IsOpen());
    dialog.SetNote(context.store.IsOpen() && !read
                       ? UserDialog::UnansweredNote()
                       : QString());
    const QList<ResultsStore::User> users = read ? read->users : QList<ResultsStore::User>();
    // The filter holds its own copy of the users, because the dialog may call it after this
    // function has returned.
    dialog.SetGroups(read ? read->groups : QStringList(), [users](const QString& group) {
      QList<ResultsStore::User> of;
      for (const auto& u : users) {
        // An empty group stands for everyone; otherwise the group must match exactly.
        if (group.isEmpty() || u.group == group) of << u;
      }
      return Names(of);
    });
  };
  show(known);
  auto fill = [&context, show] { show(ReadKnown(context)); };
  // A teacher reaches the server's set-up and the class without becoming a learner.
  QObject::connect(&dialog, &UserDialog::databaseAsked, &dialog, [&] {
    // Read again only after a switch was tried; a refused teacher or a closed dialog leaves the
    // list as it is.
    if (teacheraccess::LetIn(&dialog, context) && PickDatabase(context, &dialog)) fill();
  });
  QObject::connect(&dialog, &UserDialog::classAsked, &dialog, [&] {
    // No exercise is selected at this point, hence the empty module name. The lists are read again
    // afterwards, as learners and groups may have been changed there.
    OpenClass(context, QString(), &dialog);
    fill();
  });
  if (dialog.exec() != QDialog::Accepted) return !context.user.name.isEmpty();
  QString why;
  // A refused name is told with its reason and the dialog does not come back; whoever was chosen
  // before stays.
  if (!context.SetUser(dialog.Name(), &why)) {
    windowfit::Warning(parent, QStringLiteral("Użytkownik"),
                       QStringLiteral("Nie można zapisać użytkownika „%1”: %2").arg(usernames::Quoted(dialog.Name()), why));
    return !context.user.name.isEmpty();
  }
  return true;
}

// Puts the user's settings into the module's own panel, shows it, then reads the panel back and
// saves. The panel belongs to the module and is shared by its users, so it has to be restored
// before it is shown.
void MainWindow::ShowSettings() {
  ExerciseModule* m = SelectedModule();
  if (m == nullptr || !m->Usable()) return;
  QWidget* panel = m->Panel();
  RestoreSettings(panel, context_.UserSettingsOf(*m));
  SettingsDialog dialog(panel, QStringLiteral("Ustawienia: %1 (%2)").arg(m->Title(), context_.user.name), this);
  // The dialog's result is not looked at: however it is closed, what the panel then holds is
  // saved.
  dialog.exec();
  if (panel == nullptr) return;
  bool keptAside = false;
  QString error;
  // A change that the database cannot take is kept aside, and the user hears of it either way.
  if (!context_.SaveSettings(m->Name(), panelprops::Read(panel), &keptAside, &error)) {
    ShowFocusedMessage(this, QMessageBox::Warning, QStringLiteral("Ustawienia"),
                       QStringLiteral("Ustawień nie zapisano.\n%1").arg(error));
  } else if (keptAside) {
    ShowFocusedMessage(this, QMessageBox::Information, QStringLiteral("Ustawienia"),
                       QStringLiteral("Ustawienia zachowano i zostaną zapisane w bazie, gdy tylko będzie dostępna.\n%1")
                           .arg(error));
  }
  // Settings kept aside may add to the number of entries waiting, which the status line shows.
  UpdateStore();
}

// One training from start to saved result: the context gives a number and settings, the module
// trains, and the result window opens at once while the worker saves. The save's callback and a
// timer then compete to tell the user where the result went.
void MainWindow::StartRun() {
  ExerciseModule* m = SelectedModule();
  if (m == nullptr || !m->Usable() || context_.user.name.isEmpty()) return;
  // The start waits a moment for the database while the window goes on; nothing else starts
  // meanwhile, and the learner stays who they are.
  centralWidget()->setEnabled(false);
  const RunStart start = context_.Start(*m);
  centralWidget()->setEnabled(true);
  const RunOutcome outcome = context_.Train(*m, start);
  UpdateStore();
  // Without a record there is nothing to show or save. A showResult other than zero means that the
  // training did not start; zero means that it ran and delivered nothing.
  if (!outcome.record) {
    windowfit::Warning(this, QStringLiteral("Trening"),
                       outcome.showResult != 0 ? QStringLiteral("Nie udało się uruchomić treningu.")
                                               : QStringLiteral("Trening nie przekazał wyników."));
    return;
  }
  // Remembered only after a training that gave a record, so merely choosing a name does not make
  // it the next one offered.
  lastuser::Save(context_.localSettings, context_.store.Path(), context_.user.name);
  // A run the database has not numbered yet shows no number rather than a wrong one.
  const QString user = usernames::Printable(context_.user.name);
  const QString title = m->Title();
  // The name and title are captured by value, so the save's callback can hold a copy. Number 4
  // ends the heading with "trening nr 4"; number 0 leaves that part out.
  auto heading = [user, title](int number) {
    return number > 0 ? QStringLiteral("%1: %2, trening nr %3").arg(user, title).arg(number)
                      : QStringLiteral("%1: %2").arg(user, title);
  };
  ResultsView view(heading(start.reserved ? outcome.runNumber : 0), *outcome.record, outcome.previous,
                   QStringLiteral("Zapisywanie wyniku…"), m->Panel(), this);
  // From the run itself: the list is there whether or not the database takes it.
  view.SetAnswers(outcome.answers);
  // This flag and the view are captured by reference below. That holds because both callbacks are
  // tied to the view and run only while its exec keeps this function alive.
  bool saving = true;
  context_.Save(&view, m->Name(), start.token, outcome, [&, heading](const RunOutcome& saved, const QString& note) {
    saving = false;
    view.SetStoreNote(note);
    // The number may have been given only with the save, so the heading is written again from the
    // stored run.
    if (saved.stored) view.heading()->setText(heading(saved.runNumber));
    UpdateStore();
  });
  // Past saveWaitMs the user is told what is known so far. This does not end the save: if its
  // callback still comes while the view is open, it replaces the note.
  QTimer::singleShot(context_.saveWaitMs, &view, [&] {
    if (!saving) return;
    // The record is in the pending file since the training ended; the worker goes on with it.
    RunOutcome kept = outcome;
    // Whether the result counts as kept aside depends on the record having been written ahead
    // during the training, so the note does not claim it otherwise.
    kept.pending = outcome.writtenAhead;
    kept.storeError = context_.Unanswered();
    view.SetStoreNote(HostContext::StoreNote(kept, context_.store));
    context_.worker.Interrupt();
  });
  view.exec();
}

// Opens the history at once and fills it as answers come. Two timers drive it: one limits how long
// a reading may take, the other starts the next try after a failure. They and the flag are locals,
// alive as long as exec runs.
void MainWindow::ShowHistory() {
  ExerciseModule* m = SelectedModule();
  if (m == nullptr || !context_.store.IsOpen()) return;
  HistoryView view(context_.user.name, m->Title(), {}, this);
  view.SetRuns({}, QStringLiteral("Wczytywanie…"));
  const QString module = m->Name();
  // Read on the worker; while the database does not answer, what waits on this computer shows,
  // and the view reads again by itself until it does.
  QTimer bound;
  bound.setSingleShot(true);
  QTimer again;
  again.setSingleShot(true);
  bool answered = false;
  // Shared by both ways of failing, a reading that says it could not be done and one that did not
  // answer in time. It shows the kept runs and sets the next try for 5 s later.
  auto unavailable = [&] {
    view.SetRuns(context_.KeptRuns(module),
                 HistoryView::UnavailableNote());
    again.start(kHistoryRetryMs);
  };
  std::function<void()> read = [&] {
    // Reset for each try, as the limit's timer judges only the reading it was started with.
    answered = false;
    bound.start(context_.readWaitMs);
    context_.ReadHistory(&view, module, [&](const HostContext::History& history) {
      answered = true;
      bound.stop();
      // The worker answered, but without the database: treated like silence, so the view goes on
      // trying.
      if (!history.read) {
        unavailable();
        return;
      }
      view.SetRuns(history.runs);
      QStringList interrupted;
      // A run that took its number and never delivered a record: its program died on the way.
      for (const auto& r : history.interrupted) interrupted << QStringLiteral("nr %1").arg(r.runNumber);
      if (!interrupted.isEmpty()) {
        view.AddNote(QStringLiteral("Treningi przerwane, bez wyników: %1").arg(interrupted.join(QStringLiteral(", "))));
      }
    });
    // A request of its own, put to the worker after the runs and renewed with each try.
    view.ReadReview(context_.worker, context_.user.id, context_.user.name, module);
  };
  connect(&bound, &QTimer::timeout, &view, [&] {
    if (answered) return;
    // Cuts the request where it waits on a server, so that the worker can be free by the next try.
    context_.worker.Interrupt();
    unavailable();
  });
  connect(&again, &QTimer::timeout, &view, [&] {
    // One read at a time: a read still under way answers for itself.
    if (context_.worker.Waiting() == 0) read();
    else again.start(kHistoryRetryMs);
  });
  // The first reading is only asked for here; its answer arrives once exec runs the event loop.
  read();
  view.exec();
}

// An exercise is optional here: with none selected the view gets an empty module name.
void MainWindow::ShowClass() {
  const ExerciseModule* m = SelectedModule();
  OpenClass(context_, m != nullptr ? m->Name() : QString(), this);
}

// Opens the class view for a teacher, from the main window or from the user dialog. It returns
// without a word when the database is closed or the teacher is not let in.
void MainWindow::OpenClass(HostContext& context, const QString& module, QWidget* parent) {
  if (!context.store.IsOpen() || !teacheraccess::LetIn(parent, context)) return;
  auto passwordText = [](bool set) {
    return set ? QStringLiteral("Zmień &hasło nauczyciela…") : QStringLiteral("Ustaw &hasło nauczyciela…");
  };
  // Asked before the view starts its own read on the worker.
  const QString firstPasswordText = passwordText(teacheraccess::IsSet(context));
  // The view puts its requests to the worker itself, without AskAndWait, so the worker must be led
  // to this database beforehand.
  context.FollowStore();
  ClassView view(context.store, module, parent, &context.worker, context.readWaitMs);
  // Both stay empty for a database that cannot be written, and the view is then handed no action
  // to change the learners or the password.
  std::function<void()> roster, password;
  if (context.store.IsWritable()) {
    roster = [&] {
      ClassRosterDialog dialog(context.store, &view, &context.worker, context.readWaitMs);
      dialog.exec();
    };
    password = [&] {
      // The button's text changes only after the password was really set; from then on it offers a
      // change.
      if (teacheraccess::SetPassword(&view, context)) {
        view.SetPasswordText(passwordText(true));
        ShowFocusedMessage(&view, QMessageBox::Information, QStringLiteral("Hasło nauczyciela"),
                           QStringLiteral("Hasło nauczyciela ustawiono. Obowiązuje na każdym komputerze tej bazy wyników."));
      }
    };
  }
  view.SetTeacherActions(roster, password, firstPasswordText);
  view.exec();
}

// Asks for the teacher only once there is an exercise and an open database, so nobody is asked for
// a password in vain.
void MainWindow::ShowTaskAnalysis() {
  const ExerciseModule* m = SelectedModule();
  if (m == nullptr || !context_.store.IsOpen() || !teacheraccess::LetIn(this, context_)) return;
  // As for the class view, the worker is led to this database before the view uses it directly.
  context_.FollowStore();
  // Every learner over the exercise's whole period first; the dates and a group are chosen there.
  TaskAnalysisView view(m->Name(), m->Title().isEmpty() ? m->Name() : m->Title(), {}, QDate(), QDate(), this,
                        &context_.worker);
  view.exec();
}
