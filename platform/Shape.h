#pragma once
#include <QColor>
#include <QWidget>

// The toolkit's rectangle shape: filled with the brush colour, outlined by the pen.
class TShape : public QWidget {
  Q_OBJECT
 public:
  explicit TShape(QWidget* parent = nullptr);

  QColor brushColor() const { return brush_; }
  QColor penColor() const { return pen_; }
  int penWidth() const { return penWidth_; }
  void setBrushColor(const QColor& colour);
  void setPenColor(const QColor& colour);
  void setPenWidth(int width);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor brush_ = Qt::white;
  QColor pen_ = Qt::black;
  int penWidth_ = 1;
};
