#pragma once
#include <QColor>
#include <QDialog>
#include <QPointer>
#include <QString>
#include <functional>
#include <map>
#include <optional>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class TShape;
class TUpDown;

// The settings form that every exercise's page is built on: the groups all exercises share
// (basic settings, difficulty thresholds, input devices, feedback), the checks of their numeric
// fields, the threshold coupling, the module prefix of the control names and the dialog buttons.
//
// The form owns every control it builds; their Qt parents are the group containers, which sit
// on the panel handed to the builders. Handlers run on the user-interface thread.
class CBasePanelCont : public QDialog {
  Q_OBJECT
 public:
  CBasePanelCont(QWidget* owner, bool withReplayRow, bool withMinTasksRow, bool levelSwitchable,
                 bool trainingTimeSwitchable, bool reactionTimeSwitchable, bool correctionsSwitchable,
                 bool replaysSwitchable);
  ~CBasePanelCont() override;

  // Height and row height of -1 are computed from the number of rows.
  void BuildBasicGroup(QWidget* panel, const QColor& groupColour, int height = -1, int rowHeight = -1);
  void BuildThresholdGroup(QWidget* panel, const QColor& groupColour);
  void BuildFeedbackGroup(QWidget* panel, const QColor& groupColour);
  void BuildDevicesGroup(QWidget* panel, const QColor& groupColour);
  void PrefixControlNames(QWidget* container, const QString& prefix);
  void AddDialogButtons(QWidget* panel, CBasePanelCont* form);

  // Handlers, callable from elsewhere too.
  void RowCheckClick(QCheckBox* box);
  // Keeps at least one input device checked; a sender that is not one of the four checks the keyboard.
  void DeviceClick(QObject* sender);
  // The thresholds stay at least 15 apart; the changed one keeps its value.
  void CoupleThresholds(bool upperChanged, int value);

  // Runs the exit check of the field that holds the focus now, as if the focus left it.
  void LeaveActiveField();

  // The area inside the form's border width; the form's panel and buttons sit on it.
  QWidget* ClientArea() const { return clientArea_; }
  int BorderWidth() const { return borderWidth_; }
  void SetBorderWidth(int width);

  // Basic group.
  QFrame* basicGroup = nullptr;
  TShape* basicBackground = nullptr;
  QLabel* basicTitle = nullptr;
  QCheckBox* CkPoziom = nullptr;
  QLabel* LPoziom = nullptr;
  TUpDown* UDPoziom = nullptr;
  QLineEdit* EPoziom = nullptr;
  QCheckBox* CkCzasTreningu = nullptr;
  QLabel* LCzasTreningu = nullptr;
  TUpDown* UDCzasTreningu = nullptr;
  QLineEdit* ECzasTreningu = nullptr;
  QCheckBox* CkCzasReakcji = nullptr;
  QLabel* LCzasReakcji = nullptr;
  TUpDown* UDCzasReakcji = nullptr;
  QLineEdit* ECzasReakcji = nullptr;
  QCheckBox* CkLiczbaPoprawek = nullptr;
  QLabel* LLiczbaPoprawek = nullptr;
  TUpDown* UDLiczbaPoprawek = nullptr;
  QLineEdit* ELiczbaPoprawek = nullptr;
  QCheckBox* CkLiczbaPowtPrez = nullptr;
  QLabel* LLiczbaPowtPrez = nullptr;
  TUpDown* UDLiczbaPowtPrez = nullptr;
  QLineEdit* ELiczbaPowtPrez = nullptr;
  QLabel* minTasksLabel = nullptr;
  TUpDown* UDMinLiczbaZadan = nullptr;
  QLineEdit* EMinLiczbaZadan = nullptr;
  QLabel* infoLabel = nullptr;
  QComboBox* CBInfoPanel = nullptr;
  QLabel* LSzybkosc = nullptr;
  QComboBox* CBSzybkosc = nullptr;

  // Threshold group.
  QFrame* PRegulacjaPoziomuTrudnosci = nullptr;
  TShape* thresholdBackground = nullptr;
  QLabel* thresholdTitle = nullptr;
  QLabel* upperCaption = nullptr;
  QLabel* lowerCaption = nullptr;
  QLabel* currentCaption = nullptr;
  TUpDown* UDPoziomWyzszy = nullptr;
  TUpDown* UDPoziomNizszy = nullptr;
  QLineEdit* EPoziomWyzszy = nullptr;
  QLineEdit* EPoziomNizszy = nullptr;
  QLineEdit* EPoziomAktualny = nullptr;
  QLabel* upperPercent = nullptr;
  QLabel* lowerPercent = nullptr;
  QLabel* currentPercent = nullptr;

  // Devices group.
  QFrame* devicesGroup = nullptr;
  TShape* devicesBackground = nullptr;
  QLabel* devicesTitle = nullptr;
  QCheckBox* CkKlawiatura = nullptr;
  QCheckBox* CkPanel = nullptr;
  QCheckBox* CkMysz = nullptr;
  QCheckBox* CkEkran = nullptr;

  // Feedback group.
  QFrame* feedbackGroup = nullptr;
  TShape* feedbackBackground = nullptr;
  QLabel* feedbackTitle = nullptr;
  QCheckBox* CkInformacjaWzrokowa = nullptr;
  QCheckBox* CkInformacjaSluchowa = nullptr;
  QCheckBox* CkInformacjaZmianyPoziomu = nullptr;

  QPushButton* BZastosuj = nullptr;
  QPushButton* BAnuluj = nullptr;

  // The trimmed text of the common field being edited, as it was on entry.
  QString savedText;

  const bool withReplayRow;
  const bool withMinTasksRow;
  const bool levelSwitchable;
  const bool trainingTimeSwitchable;
  const bool reactionTimeSwitchable;
  const bool correctionsSwitchable;
  const bool replaysSwitchable;
  const bool withInfoRow = true;

  int unnamedCounter = 0;

  // Placement of a group frame: a borderless container of the panel's colour with a background
  // rectangle of the group colour and a centred, underlined title.
  struct GroupFrame {
    QFrame* container;
    TShape* background;
    QLabel* title;
  };
  static GroupFrame MakeGroupFrame(QWidget* panel, const QRect& geometry, const QColor& groupColour,
                                   const QString& title);
  static QCheckBox* MakeCheckBox(QWidget* parent, const QString& name, const QString& caption,
                                 const QRect& geometry, bool checked, const QColor& background);
  static QLineEdit* MakeEdit(QWidget* parent, const QString& name, const QString& text, const QRect& geometry);
  static TUpDown* MakeUpDown(QWidget* parent, const QString& name, int left, int top, int minimum,
                             int maximum, int position);
  static QLabel* MakeLabel(QWidget* parent, const QString& name, const QString& caption, int left, int top,
                           int fixedWidth = -1);

  // Spaces and control characters off both ends.
  static QString TrimControls(const QString& text);
  // The field's number when its trimmed text is digits only and fits an int.
  static std::optional<int> NumberIn(const QLineEdit* edit);

  static constexpr int kCheckHeight = 17;
  static constexpr int kEditHeight = 21;
  static constexpr int kDefaultCheckWidth = 97;

 protected:
  // Enter and exit checks on a numeric edit field against its spinner's current range.
  // `slot` keeps the text put back on rejection; `accepted` gets a value that passed.
  void AddFieldChecks(QLineEdit* edit, TUpDown* spinner, QString* slot, std::function<void(int)> accepted = {});
  // Stops the focus handlers while the form takes itself apart.
  void BeginTeardown() { tearingDown_ = true; }
  // The field checks of a panel that the host took into its own window: leaving it runs them.
  void WatchPanel(QWidget* panel);
  // The click handler of the level row, which the exercise's page replaces.
  QMetaObject::Connection levelRowHandler;

  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 public:
  void done(int result) override;

 private:
  struct FieldCheck {
    QLineEdit* edit;
    TUpDown* spinner;
    QString* slot;
    std::function<void(int)> accepted;
  };
  void EnterField(QLineEdit* edit);
  void ExitField(QLineEdit* edit);
  void EnterFocusedField();
  // The checked field behind an object, while it is a whole edit field (not being destroyed).
  QLineEdit* LiveField(QObject* object) const;

  QWidget* clientArea_ = nullptr;
  int borderWidth_ = 0;
  std::map<QObject*, FieldCheck> checks_;
  std::map<QObject*, std::pair<QLineEdit*, TUpDown*>> rows_;  // row check box -> its edit and spinner
  // Guards compared as plain QObjects: a field in the middle of its destruction is never cast.
  QPointer<QObject> activeField_;  // entered and not yet left
  bool checking_ = false;             // an exit check (and maybe its box) is running
  bool tearingDown_ = false;
  QPointer<QObject> watchedPanel_;
};
