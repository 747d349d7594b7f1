#pragma once
#include <QGroupBox>
#include <QList>
#include <QStringList>

class QRadioButton;

// The toolkit's radio group: a framed box with one radio button per item, stacked in one
// column. ItemIndex is the checked item, -1 when none is.
class TRadioGroup : public QGroupBox {
  Q_OBJECT
 public:
  explicit TRadioGroup(QWidget* parent = nullptr);

  QStringList items() const { return items_; }
  void setItems(const QStringList& items);  // no item is checked afterwards

  int itemIndex() const;
  void setItemIndex(int index);  // an index outside the items checks none

  QRadioButton* button(int index) const;

 signals:
  // The user checked an item (ItemIndex already holds it).
  void clicked();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void ArrangeButtons();

  QStringList items_;
  QList<QRadioButton*> buttons_;
};
