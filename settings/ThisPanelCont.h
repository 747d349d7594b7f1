#pragma once
#include <QString>

#include "settings/BasePanelCont.h"

class QRadioButton;

// The exercise's own page: the common groups in this exercise's choice and order, and the
// group "Materiał ćwiczeniowy" that picks the kind of analogies and an optional start level
// within that material.
class CThisPanelCont : public CBasePanelCont {
  Q_OBJECT
 public:
  explicit CThisPanelCont(QWidget* owner);

  // Keep-colour 0 gives the panel the page's own colour.
  void BuildSettingsPage(QWidget* panel, CBasePanelCont* form, int keepColour, const QColor& groupColour);
  void BuildMaterialGroup(QWidget* panel, const QColor& groupColour);

  // CkPoziom and CkPoziomMaterial act as two exclusive options; the sender's state has flipped.
  void SelectLevelMode(QObject* sender);
  // Enabling for the mode the check boxes hold; no checked state changes.
  void ApplyLevelMode();
  // The click of either radio button.
  void SelectAnalogyKind();
  // Remembers n (at most the selected kind's maximum) as the selected kind's level.
  void StoreMaterialLevel(int n);
  // 0: all levels, 1: sentence levels, 2: pair levels; other indices are ignored.
  void SetLevelMaximum(int index, int value);
  int LevelMaximum(int index) const { return index >= 0 && index < 3 ? levelMaxima[index] : 0; }

  // Group "Materiał ćwiczeniowy".
  QFrame* materialGroup = nullptr;
  TShape* materialBackground = nullptr;
  QLabel* materialTitle = nullptr;
  QRadioButton* RBAnalogieWZdaniu = nullptr;
  QRadioButton* RBAnalogie = nullptr;
  QCheckBox* CkPoziomMaterial = nullptr;
  QLineEdit* EPoziomMaterial = nullptr;
  TUpDown* UDPoziomMaterial = nullptr;
  QLineEdit* EAnalogieWZdaniu = nullptr;
  QLineEdit* EAnalogie = nullptr;

  QString savedMaterialText;
  int levelMaxima[3] = {0, 0, 0};

 protected:
  // A level count as a spinner maximum: a range never ends below its minimum.
  static void SetLevelRange(TUpDown* spinner, int count);

 private:
  void SetGeneralMode(bool general);
  // The maximum of the kind now selected.
  int SelectedKindMaximum() const;
  void RefreshLevelRanges();
  void MaterialSpinnerTouched();
};
