#pragma once
// Each picture of the screenshot tool is one registered function; a file per subsystem
// registers its pictures with a static KV_SHOT. The tool runs them all, or those whose name
// starts with a given prefix.
#include <QString>
#include <QWidget>
#include <functional>

namespace shots {

// Writes the pictures of one shot into the folder; false when one could not be written.
using ShotFn = std::function<bool(const QString& folder)>;

struct Registrar {
  // scale: Qt's scale factor (QT_SCALE_FACTOR) on that screen.
  Registrar(const char* name, int screenWidth, int screenHeight, ShotFn fn, int scale = 1);
};

// Grabs the widget as it is drawn and writes folder/name.png; prints the path and size.
bool Save(QWidget& widget, const QString& folder, const QString& name);
bool SaveImage(const QImage& image, const QString& folder, const QString& name);

}  // namespace shots

#define KV_SHOT_CAT2(a, b) a##b
#define KV_SHOT_CAT(a, b) KV_SHOT_CAT2(a, b)
// KV_SHOT("name", width, height) { ... return shots::Save(...); }: the screen size the shot is
// rendered on (the tool renders each size and scale in a process of its own).
#define KV_SHOT(name, w, h) KV_SHOT_SCALED(name, w, h, 1)
// The same on a screen that Qt scales by a whole factor, as QT_SCALE_FACTOR=2 does.
#define KV_SHOT_SCALED(name, w, h, scale)                                                \
  static bool KV_SHOT_CAT(shot_, __LINE__)(const QString& folder);                       \
  static const shots::Registrar KV_SHOT_CAT(shotReg_, __LINE__)(name, w, h,              \
                                                                KV_SHOT_CAT(shot_, __LINE__), scale); \
  static bool KV_SHOT_CAT(shot_, __LINE__)(const QString& folder)
