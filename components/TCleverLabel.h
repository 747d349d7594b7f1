#pragma once
#include <QColor>
#include <QLabel>
#include <QPointer>
#include <array>

class QPainter;

// The text label of a grid cell: centred text in which one run of words (the word put into a
// task's gap) can be drawn bold. The marking works through two stored texts: the template (the
// text with the run replaced by "...") and the marked text (the full text of that template).
class TCleverLabel : public QLabel {
  Q_OBJECT
 public:
  explicit TCleverLabel(QWidget* parent = nullptr);

  void SetTemplate(const QString& text) { template_ = text; }
  void SetMarkedText(const QString& text) { markedText_ = text; }
  const QString& Template() const { return template_; }
  const QString& MarkedText() const { return markedText_; }

  // 1 shows the template, 2 the marked text.
  void ShowStored(int which);
  // The text becomes the template with every "..." replaced by the control's text.
  void LinkControl(QLabel* control);
  QLabel* LinkedControl() const { return linked_; }
  // Marks words first .. first + count - 1 (counted from the end with fromEnd).
  void MarkWords(int first, int count, bool fromEnd = false);
  // Forgets the marking: template and marked text become the current text.
  void ClearMark();

  // The background painted under a marked line.
  QColor colour = QColor(0xFE, 0xFD, 0xF1);
  // Frames; 0 width draws none (the training screen never sets them).
  std::array<QColor, 4> frameColours{QColor(0x7D, 0xD2, 0xA4), QColor(0xFF, 0, 0), QColor(0x4A, 0x94, 0x27),
                                     QColor(0xFC, 0xE9, 0x03)};
  QColor innerFrameColour = QColor(0x4A, 0x94, 0x27);
  int outerFrameWidth = 0;
  int innerFrameWidth = 0;
  int frameColourIndex = 0;

  // Horizontal pixel range of the bold run as last painted.
  int markStart = 0;
  int markEnd = 0;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void PaintMarkedLine(QPainter& painter, const QString& current);
  void PaintFrames(QPainter& painter);

  QString template_;
  QString markedText_;
  QPointer<QLabel> linked_;
};
