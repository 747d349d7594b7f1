#pragma once
#include <QDialog>
#include <QPointer>
#include <QRect>

class QScrollArea;

// Under the page: how the training takes keys.
inline const QString kKeyRepeatNote = QStringLiteral(
    "W treningu strzałki, spacja, Tab, Enter i G działają najwyżej raz na 200 ms: taki klawisz naciśnięty "
    "szybciej po poprzednim albo przytrzymany jest pomijany. Każdy przyjęty klawisz od razu przesuwa ramkę kursora.");

// "Ustawienia": the module's settings page inside a window of the host. The page stays the
// module's: the dialog borrows it and gives it back to its form, where it was, when it closes,
// so that only the module ever deletes it.
class SettingsDialog : public QDialog {
  Q_OBJECT
 public:
  SettingsDialog(QWidget* panel, const QString& title, QWidget* parent = nullptr);
  ~SettingsDialog() override;

  void done(int result) override;

 private:
  void GiveBack();

  QPointer<QWidget> panel_;
  QScrollArea* scroll_ = nullptr;
  QPointer<QWidget> home_;
  QRect homeGeometry_;
  QSize homeMinimum_, homeMaximum_;
  bool wasHidden_ = false;
  bool homeAutoFill_ = false;
};
