/*
 * Runs the window that manages the learners: adding, renaming, merging, grouping, removing,
 * restoring and deleting them. The Ask methods collect input and call the matching change method,
 * which hands its change to Request as a function on the store. Request runs the change and then
 * reads the roster again as one job, either directly or through the worker with a time limit, and
 * Show redraws the window from the answer. Widgets are read before the job and written after it;
 * the job itself works only on the store it is given and on copied values.
 */
#include "host/ClassRosterDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "host/NameList.h"
#include "host/StoreWorker.h"
#include "host/UserNames.h"
#include "host/WindowFit.h"

namespace {

// The user id is kept in column 0 of each list row under this role; SelectedId reads it back.
constexpr int kIdRole = Qt::UserRole + 1;
const QString kEveryone = QStringLiteral("Wszyscy uczniowie");
// ShowingRemoved recognises the filter entry by this text. Group entries begin with "Grupa ", so a
// group that is itself called "Usunięci" is not mistaken for it.
const QString kRemoved = QStringLiteral("Usunięci");

QString Quoted(const QString& name) { return QStringLiteral("„%1”").arg(usernames::Quoted(name)); }

// Cancel is both the default and the Esc button, so a stray Enter or Esc changes nothing; the
// result is true only when the `yes` button was clicked. Plain text format shows a name with
// markup in it literally.
bool Confirm(QWidget* parent, const QString& title, const QString& text, const QString& yes) {
  QMessageBox box(QMessageBox::Question, title, text, QMessageBox::NoButton, parent);
  box.setTextFormat(Qt::PlainText);
  QPushButton* doIt = box.addButton(yes, QMessageBox::AcceptRole);
  QPushButton* no = box.addButton(QStringLiteral("Anuluj"), QMessageBox::RejectRole);
  box.setDefaultButton(no);
  box.setEscapeButton(no);
  box.exec();
  return box.clickedButton() == doIt;
}

// The list to add: pasted or read from a file, and the group it goes into.
class AddDialog : public QDialog {
 public:
  AddDialog(const QStringList& groups, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Dodaj uczniów"));
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(QStringLiteral("&Imiona, jedno w wierszu (albo wklejona kolumna arkusza):"), this);
    layout->addWidget(label);
    text_ = new QPlainTextEdit(this);
    label->setBuddy(text_);
    layout->addWidget(text_, 1);
    auto* row = new QHBoxLayout();
    auto* groupLabel = new QLabel(QStringLiteral("&Grupa:"), this);
    group_ = new QComboBox(this);
    group_->setEditable(true);
    // The empty first entry is the one selected at the start, so learners go in without a group
    // unless one is picked or typed.
    group_->addItem(QString());
    group_->addItems(groups);
    group_->lineEdit()->setPlaceholderText(QStringLiteral("bez grupy, np. 5a"));
    groupLabel->setBuddy(group_);
    auto* file = new QPushButton(QStringLiteral("Z &pliku…"), this);
    row->addWidget(groupLabel);
    row->addWidget(group_, 1);
    row->addWidget(file);
    layout->addLayout(row);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("&Dodaj"), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(QStringLiteral("&Anuluj"), QDialogButtonBox::RejectRole);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Reading a file only fills the text field, replacing what was there, so the names can be
    // looked over and edited before they are added. A cancelled choice or a failed read leaves the
    // text as it was.
    connect(file, &QPushButton::clicked, this, [this] {
      const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Lista uczniów"), QString(),
                                                        QStringLiteral("Listy (*.txt *.csv);;Wszystkie pliki (*)"));
      if (path.isEmpty()) return;
      QStringList names;
      QString error;
      if (!namelist::ReadFile(path, &names, &error)) {
        windowfit::Warning(this, QStringLiteral("Lista uczniów"), error);
        return;
      }
      text_->setPlainText(names.join(u'\n'));
    });
    windowfit::FitToScreen(this, QSize(420, 380));
  }
  QString Text() const { return text_->toPlainText(); }
  QString Group() const { return group_->currentText(); }

 private:
  QPlainTextEdit* text_;
  QComboBox* group_;
};

}  // namespace

// Picks the Polish plural form. Endings 2 to 4 take "treningi" except for 12 to 14: 22 gives "22
// treningi", while 12 and 112 give "treningów". The singular is for exactly 1, so 21 gives "21
// treningów".
QString ClassRosterDialog::TrainingsText(int count) {
  const int tens = count % 100;
  const int ones = count % 10;
  if (count == 1) return QStringLiteral("1 trening");
  if (ones >= 2 && ones <= 4 && (tens < 12 || tens > 14)) return QStringLiteral("%1 treningi").arg(count);
  return QStringLiteral("%1 treningów").arg(count);
}

QString ClassRosterDialog::MergeText(const QString& from, int fromTrainings, const QString& into, int intoTrainings) {
  // All four values go into one arg call, which fills the places in a single pass; with chained
  // calls a name containing "%2" would be filled in as well.
  return QStringLiteral("%1 (%2) → %3 (%4)")
      .arg(usernames::Printable(from), TrainingsText(fromTrainings), usernames::Printable(into), TrainingsText(intoTrainings));
}

ClassRosterDialog::ClassRosterDialog(ResultsStore& store, QWidget* parent, StoreWorker* worker, int waitMs)
    : QDialog(parent), store_(store), worker_(worker), waitMs_(waitMs), bound_(new QTimer(this)) {
  // One timer serves every request; Request connects its timeout anew each time.
  bound_->setSingleShot(true);
  setWindowTitle(QStringLiteral("Uczniowie"));
  auto* outer = new QHBoxLayout(this);
  auto* left = new QVBoxLayout();
  auto* showRow = new QHBoxLayout();
  auto* showLabel = new QLabel(QStringLiteral("&Pokaż:"), this);
  show_ = new QComboBox(this);
  showLabel->setBuddy(show_);
  showRow->addWidget(showLabel);
  showRow->addWidget(show_, 1);
  left->addLayout(showRow);
  list_ = new QTreeWidget(this);
  list_->setColumnCount(3);
  list_->setHeaderLabels({QStringLiteral("Imię"), QStringLiteral("Grupa"), QStringLiteral("Treningi")});
  list_->setRootIsDecorated(false);
  list_->header()->setStretchLastSection(false);
  list_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  list_->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
  list_->header()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
  left->addWidget(list_, 1);
  lookAlikes_ = new QLabel(this);
  lookAlikes_->setTextFormat(Qt::PlainText);
  lookAlikes_->setWordWrap(true);
  lookAlikes_->setStyleSheet(QStringLiteral("QLabel { background: #FFF4CE; color: #5A4300; padding: 6px; }"));
  left->addWidget(lookAlikes_);
  status_ = new QLabel(this);
  status_->setTextFormat(Qt::PlainText);
  status_->setWordWrap(true);
  status_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  left->addWidget(status_);
  outer->addLayout(left, 1);

  auto* buttons = new QVBoxLayout();
  add_ = new QPushButton(QStringLiteral("&Dodaj uczniów…"), this);
  rename_ = new QPushButton(QStringLiteral("&Zmień imię…"), this);
  merge_ = new QPushButton(QStringLiteral("&Połącz z…"), this);
  group_ = new QPushButton(QStringLiteral("&Grupa…"), this);
  remove_ = new QPushButton(QStringLiteral("&Usuń z listy"), this);
  restore_ = new QPushButton(QStringLiteral("P&rzywróć"), this);
  delete_ = new QPushButton(QStringLiteral("Usuń na &zawsze…"), this);
  auto* close = new QPushButton(QStringLiteral("Zam&knij"), this);
  for (QPushButton* b : {add_, rename_, merge_, group_, remove_, restore_, delete_}) buttons->addWidget(b);
  buttons->addStretch();
  buttons->addWidget(close);
  outer->addLayout(buttons);
  merge_->setToolTip(QStringLiteral("Treningi zaznaczonego ucznia przechodzą do drugiego; ustawienia drugiego zostają"));
  remove_->setToolTip(QStringLiteral("Uczeń znika z list, jego treningi zostają i można go przywrócić (Usunięci)"));

  connect(add_, &QPushButton::clicked, this, &ClassRosterDialog::AskAdd);
  connect(rename_, &QPushButton::clicked, this, &ClassRosterDialog::AskRename);
  connect(merge_, &QPushButton::clicked, this, &ClassRosterDialog::AskMerge);
  connect(group_, &QPushButton::clicked, this, &ClassRosterDialog::AskGroup);
  connect(remove_, &QPushButton::clicked, this, [this] { Remove(SelectedId()); });
  connect(restore_, &QPushButton::clicked, this, [this] { Restore(SelectedId()); });
  connect(delete_, &QPushButton::clicked, this, &ClassRosterDialog::AskDelete);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  connect(show_, &QComboBox::currentIndexChanged, this, &ClassRosterDialog::Refresh);
  connect(list_, &QTreeWidget::currentItemChanged, this, &ClassRosterDialog::UpdateButtons);
  // The filter is still empty at this first call, so Request sees no group and not the removed
  // ones, and asks for every learner. Show then fills in the filter's choices.
  Refresh();
  windowfit::FitToScreen(this, QSize(640, 460));
}

bool ClassRosterDialog::ShowingRemoved() const { return show_->currentText() == kRemoved; }

// Gives 0 when no row is current, which UpdateButtons and AskMerge take as no selection.
int ClassRosterDialog::SelectedId() const {
  const QTreeWidgetItem* item = list_->currentItem();
  return item == nullptr ? 0 : item->data(0, kIdRole).toInt();
}

// Works on the store passed in and touches no member of the dialog, so the job can call it
// wherever it runs. The ping comes first: a database that does not answer is reported through
// `error`, and Show then keeps the old list instead of drawing an empty class.
ClassRosterDialog::Roster ClassRosterDialog::ReadRoster(ResultsStore& store, const QString& group, bool removed) {
  Roster r;
  if (!store.Ping()) {
    r.error = store.Error().isEmpty() ? QStringLiteral("baza wyników nie odpowiada") : store.Error();
    return r;
  }
  r.groups = store.Groups();
  // Read whatever the filter is, because AskMerge offers its targets from this list and not from
  // the rows on show.
  r.users = store.Users();
  r.shown = removed ? store.Removed() : store.Learners(group);
  r.trainings = store.TrainingCounts();
  r.lookAlikes = store.LookAlikes();
  return r;
}

// A null change makes Request read the roster without writing.
void ClassRosterDialog::Refresh() { Request(nullptr); }

// Every read and every change passes through here, so each change is followed by a fresh roster.
// The change returns whether it worked and the text to show if it did.
void ClassRosterDialog::Request(Change change) {
  // The filter is read now and copied into the job. Only group entries carry data, so the group is
  // empty for everyone and for the removed.
  const QString group = show_->currentData().toString();
  const bool removed = ShowingRemoved();
  auto work = [change, group, removed](ResultsStore& s) {
    Answer a;
    if (change) {
      const auto [done, what] = change(s);
      // The store's error is taken before the roster is read, while it still speaks of the change.
      a.said = done ? what : s.Error();
    }
    a.roster = ReadRoster(s, group, removed);
    return a;
  };
  // Without a worker the job runs here and blocks until it is done; the busy state, the ticket and
  // the timer are not used.
  if (worker_ == nullptr) {
    Show(work(store_));
    return;
  }
  // Numbers the requests so that only the newest is drawn. If the filter is switched twice
  // quickly, giving tickets 4 and 5, the answer to 4 finds `asked_` at 5 and is dropped.
  const int ticket = ++asked_;
  const bool changing = static_cast<bool>(change);
  // Remembers the text to bring back after a plain read. While a request is pending the label
  // holds a waiting text, which must not be remembered in its place.
  if (!busy_) before_ = status_->text();
  busy_ = true;
  status_->setText(changing ? QStringLiteral("Zapisywanie…") : QStringLiteral("Wczytywanie…"));
  status_->setToolTip(QString());
  UpdateButtons();
  // Drops the previous request's handler. Otherwise handlers would pile up, and one timeout would
  // run them all, each with its own `changing`.
  bound_->disconnect();
  connect(bound_, &QTimer::timeout, this, [this, changing] {
    // `asked_` stays as it is, so an answer to this request that still arrives is shown unless a
    // newer request has been made.
    worker_->Interrupt();
    busy_ = false;
    // Rounds up to whole seconds: 1500 ms reads as 2 s, 5000 ms as 5 s.
    const QString seconds = QString::number((waitMs_ + 999) / 1000);
    status_->setText(changing ? QStringLiteral("Baza wyników nie odpowiada (%1 s): zmiany nie zapisano. "
                                               "Spróbuj ponownie, gdy baza odpowie.")
                                    .arg(seconds)
                              : QStringLiteral("Baza wyników nie odpowiada (%1 s): nie można wczytać listy uczniów. "
                                               "Spróbuj otworzyć to okno ponownie.")
                                    .arg(seconds));
    UpdateButtons();
  });
  // Starting a running timer restarts it, so the limit counts from the newest request.
  bound_->start(waitMs_);
  worker_->Ask(this, std::move(work), [this, ticket](const Answer& answer) {
    if (ticket != asked_) return;
    bound_->stop();
    busy_ = false;
    Show(answer);
  });
}

// Draws an answer. When the roster could not be read, only the status changes and the old list
// stays. What the change said still comes first, because a change can succeed and the reading
// after it fail.
void ClassRosterDialog::Show(const Answer& answer) {
  const Roster& roster = answer.roster;
  if (!roster.error.isEmpty()) {
    // The driver's own words, often English, only in the tooltip.
    const QString said = answer.said.isEmpty() ? QString() : answer.said + u'\n';
    status_->setText(said + QStringLiteral("Nie można teraz odczytać listy uczniów: baza wyników nie odpowiada, jest "
                                           "zajęta albo uszkodzona."));
    status_->setToolTip(roster.error);
    UpdateButtons();
    return;
  }
  // A plain read has nothing to say, so the earlier text returns in place of the waiting one.
  status_->setText(answer.said.isEmpty() ? before_ : answer.said);
  status_->setToolTip(QString());
  before_ = status_->text();
  groups_ = roster.groups;
  users_ = roster.users;
  trainings_ = roster.trainings;
  // The filter's choices follow the groups there are now.
  const QString chosen = show_->currentText();
  {
    // Refilling the box would emit currentIndexChanged, which is connected to Refresh, and each
    // answer would then ask for another.
    const QSignalBlocker quiet(show_);
    show_->clear();
    show_->addItem(kEveryone);
    // The bare group name goes in as data for Request to read; the visible text has the prefix.
    for (const QString& g : groups_) show_->addItem(QStringLiteral("Grupa %1").arg(g), g);
    show_->addItem(kRemoved);
    // Found by text and not by index, since groups that come or go shift the positions.
    const int at = show_->findText(chosen);
    show_->setCurrentIndex(at < 0 ? 0 : at);
  }
  // Read before the list is cleared, as clearing drops the current row and its id with it.
  const int selected = SelectedId();
  shown_ = roster.shown;
  std::sort(shown_.begin(), shown_.end(),
            [](const ResultsStore::User& a, const ResultsStore::User& b) { return usernames::Before(a.name, b.name); });
  list_->clear();
  for (const auto& u : shown_) {
    // Given the list as parent, the item adds itself to it. A learner missing from the counts
    // shows 0. The Ask methods read these columns back: name, group and number of trainings.
    auto* item = new QTreeWidgetItem(list_, {u.name, u.group, QString::number(trainings_.value(u.id))});
    item->setData(0, kIdRole, u.id);
    item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    if (u.id == selected) list_->setCurrentItem(item);
  }
  // When the selected learner has left the list, for example after being removed, the first row
  // takes over, so the buttons have someone to act on.
  if (list_->currentItem() == nullptr && list_->topLevelItemCount() > 0) list_->setCurrentItem(list_->topLevelItem(0));
  QStringList pairs;
  for (const auto& p : roster.lookAlikes) pairs << QStringLiteral("%1 i %2").arg(Quoted(p.first.name), Quoted(p.later.name));
  lookAlikes_->setText(pairs.isEmpty() ? QString()
                                       : QStringLiteral("Podobne imiona, może ten sam uczeń (połącz albo zmień imię): %1.")
                                             .arg(pairs.join(QStringLiteral(", "))));
  lookAlikes_->setVisible(!pairs.isEmpty());
  UpdateButtons();
}

// Has to run after each change of `busy_`, of the selection or of the filter. The removed view
// swaps the four editing buttons for restore and delete.
void ClassRosterDialog::UpdateButtons() {
  const bool any = SelectedId() != 0;
  const bool removed = ShowingRemoved();
  // Changes are blocked while a request is pending, so a second one cannot be started from the
  // buttons before the first is answered or times out.
  const bool writable = store_.IsWritable() && !busy_;
  add_->setEnabled(writable);
  for (QPushButton* b : {rename_, merge_, group_, remove_}) {
    b->setEnabled(writable && any && !removed);
    b->setVisible(!removed);
  }
  for (QPushButton* b : {restore_, delete_}) {
    b->setEnabled(writable && any && removed);
    b->setVisible(removed);
  }
}

// The names are split here, before the job, and copied into it. `csv` is passed on to the name
// parser.
void ClassRosterDialog::Add(const QString& text, bool csv, const QString& group) {
  const QStringList names = namelist::Names(text, csv);
  Request([names, group](ResultsStore& s) {
    const ResultsStore::Added result = s.AddUsers(names, group);
    QStringList lines;
    lines << QStringLiteral("Dodano: %1.").arg(result.added.size());
    if (!result.refused.isEmpty()) {
      lines << QStringLiteral("Nie dodano:");
      for (const auto& [name, why] : result.refused) lines << QStringLiteral("%1: %2").arg(Quoted(name), why);
    }
    // Refusals alone are not a failure, so their reasons are shown. Only when no name was added or
    // refused and the store has an error does Request show that error instead.
    const bool failed = result.added.isEmpty() && result.refused.isEmpty() && !s.Error().isEmpty();
    return std::make_pair(!failed, lines.join(u'\n'));
  });
}

void ClassRosterDialog::Rename(int userId, const QString& name) {
  Request([userId, name](ResultsStore& s) {
    // The text is built whether or not the rename works; Request uses it only on success and
    // otherwise shows the store's error. The name is cleaned for the message, while the store gets
    // it as typed.
    return std::make_pair(s.RenameUser(userId, name),
                          QStringLiteral("Zmieniono imię na %1.").arg(Quoted(usernames::Cleaned(name))));
  });
}

// The order of the ids matters: the trainings of `fromId` go to `intoId`, whose settings stay.
void ClassRosterDialog::Merge(int fromId, int intoId) {
  Request([fromId, intoId](ResultsStore& s) { return std::make_pair(s.MergeUsers(fromId, intoId), QStringLiteral("Połączono.")); });
}

void ClassRosterDialog::SetGroup(int userId, const QString& group) {
  // Cleaned once, so the store and the message get the same name; a group that is empty after
  // cleaning means no group.
  const QString g = usernames::Cleaned(group);
  Request([userId, g](ResultsStore& s) {
    return std::make_pair(s.SetGroup(userId, g),
                          g.isEmpty() ? QStringLiteral("Bez grupy.") : QStringLiteral("Przeniesiono do grupy %1.").arg(g));
  });
}

// Asks nothing first, since Restore clears the same mark again.
void ClassRosterDialog::Remove(int userId) {
  Request([userId](ResultsStore& s) {
    return std::make_pair(s.SetRemoved(userId, true),
                          QStringLiteral("Usunięto z listy; treningi zostają, a ucznia można przywrócić w „Usunięci”."));
  });
}

void ClassRosterDialog::Restore(int userId) {
  Request([userId](ResultsStore& s) { return std::make_pair(s.SetRemoved(userId, false), QStringLiteral("Przywrócono.")); });
}

// Deletes without asking; the question is in AskDelete, so any other caller has to confirm for
// itself.
void ClassRosterDialog::DeleteForGood(int userId) {
  Request([userId](ResultsStore& s) {
    return std::make_pair(s.DeleteForGood(userId), QStringLiteral("Usunięto na zawsze razem z treningami."));
  });
}

void ClassRosterDialog::AskAdd() {
  AddDialog dialog(groups_, this);
  // The text is passed as a plain list even after a CSV file was loaded, because the dialog has
  // already turned that file into one name per line.
  if (dialog.exec() == QDialog::Accepted) Add(dialog.Text(), false, dialog.Group());
}

void ClassRosterDialog::AskRename() {
  const QTreeWidgetItem* item = list_->currentItem();
  if (item == nullptr) return;
  bool ok = false;
  const QString name = QInputDialog::getText(this, QStringLiteral("Zmień imię"), QStringLiteral("Nowe imię:"),
                                             QLineEdit::Normal, item->text(0), &ok);
  if (ok) Rename(SelectedId(), name);
}

void ClassRosterDialog::AskMerge() {
  const int from = SelectedId();
  QStringList others;
  // Filled in step with `others`, so the position of the chosen name gives the user and the id.
  QList<ResultsStore::User> targets;
  for (const auto& u : users_) {
    if (u.id == from) continue;
    others << u.name;
    targets << u;
  }
  if (from == 0 || others.isEmpty()) return;
  const QString fromName = list_->currentItem()->text(0);
  bool ok = false;
  const QString chosen = QInputDialog::getItem(this, QStringLiteral("Połącz uczniów"),
                                               QStringLiteral("Treningi ucznia %1 przejdą do:").arg(Quoted(fromName)),
                                               others, 0, false, &ok);
  const qsizetype at = others.indexOf(chosen);
  if (!ok || at < 0) return;
  const ResultsStore::User& into = targets[at];
  // Shows both names with their counts and the direction, so that a merge the wrong way round can
  // be noticed before it is made.
  const QString text = MergeText(fromName, trainings_.value(from), into.name, trainings_.value(into.id)) +
                       QStringLiteral("\n\nTreningi zostaną ponumerowane według dat; ustawienia ucznia %1 zostają. "
                                      "Imię %2 będzie odtąd prowadzić do ucznia %1.")
                           .arg(Quoted(into.name), Quoted(fromName));
  if (Confirm(this, QStringLiteral("Połącz uczniów"), text, QStringLiteral("&Połącz"))) Merge(from, into.id);
}

void ClassRosterDialog::AskGroup() {
  const QTreeWidgetItem* item = list_->currentItem();
  if (item == nullptr) return;
  bool ok = false;
  QStringList groups = groups_;
  // The empty entry stands for no group and comes first. With groups 5a and 5b, a learner in 5b
  // starts at index 2; one without a group, or with a group not in the list, starts at 0. The
  // field can be edited, so a new group can be typed.
  groups.prepend(QString());
  const QString group = QInputDialog::getItem(this, QStringLiteral("Grupa"),
                                              QStringLiteral("Grupa ucznia %1 (puste: bez grupy):").arg(Quoted(item->text(0))),
                                              groups, static_cast<int>(std::max<qsizetype>(0, groups.indexOf(item->text(1)))),
                                              true, &ok);
  if (ok) SetGroup(SelectedId(), group);
}

void ClassRosterDialog::AskDelete() {
  const QTreeWidgetItem* item = list_->currentItem();
  if (item == nullptr) return;
  // The count is read back from the third column, which Show writes as a bare number; formatting
  // it there would break this conversion.
  const QString text = QStringLiteral("Usunąć na zawsze ucznia %1 i wszystkie jego treningi (%2)?\nTego nie da się cofnąć.")
                           .arg(Quoted(item->text(0)), TrainingsText(item->text(2).toInt()));
  if (Confirm(this, QStringLiteral("Usuń na zawsze"), text, QStringLiteral("Usuń na &zawsze"))) DeleteForGood(SelectedId());
}
