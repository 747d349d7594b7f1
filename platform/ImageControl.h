#pragma once
#include <QImage>
#include <QWidget>
#include <cstddef>

// The image control: a widget that shows one picture, stretched or not, like the
// toolkit's image component that the archive decodes pictures into.
class TImage : public QWidget {
  Q_OBJECT
 public:
  explicit TImage(QWidget* parent = nullptr);

  // Replaces the picture by an empty one and decodes a BMP file held in memory into it.
  // False when the bytes are not a BMP (the picture then stays empty).
  bool LoadBmpFromMemory(const unsigned char* data, std::size_t size);
  // Loads a picture file, the decoder chosen by its extension. False when it does not decode.
  bool LoadFromFile(const QString& path);

  const QImage& picture() const { return picture_; }
  void setPicture(const QImage& image);
  void setStretch(bool stretch);
  bool stretch() const { return stretch_; }
  void setTransparent(bool transparent);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage picture_;
  bool stretch_ = false;
  bool transparent_ = false;
};
