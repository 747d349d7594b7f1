#pragma once
#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

// The toolkit's speed button: a button without focus that paints itself on its parent's area,
// with a caption, a background colour and a caption font of its own, and click, mouse-down and
// mouse-up events. Derived buttons override paintEvent.
class TSpeedButton : public QWidget {
  Q_OBJECT
 public:
  explicit TSpeedButton(QWidget* parent = nullptr);

  QString caption() const { return caption_; }
  void setCaption(const QString& caption);
  QColor color() const { return color_; }
  void setColor(const QColor& colour);
  QColor fontColor() const { return fontColor_; }
  void setFontColor(const QColor& colour);
  // The font the caption is painted with (kept beside the widget's font, as the toolkit has both).
  QFont paintFont() const { return paintFont_; }
  void setPaintFont(const QFont& font);

  // As a left click would: mouse-down, mouse-up, then click.
  void click();

 signals:
  void clicked();
  void mouseDown(Qt::MouseButton button);
  void mouseUp(Qt::MouseButton button);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  QString caption_;
  QColor color_;
  QColor fontColor_ = Qt::black;
  QFont paintFont_;
  bool pressed_ = false;
};
