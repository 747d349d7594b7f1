#pragma once
// Where the parts of the control bar go in each of its layouts: pure geometry, no widgets, so
// that the bar builds from it and tests and benchmarks can compute it alone.
#include <QRect>
#include <QRgb>
#include <QSize>
#include <QString>
#include <optional>
#include <vector>

namespace bar {

// The button slots of the bar.
enum Slot { Tak, Nie, Gotowe, Dobrze, Zle, MinalCzas, Dalej, Next, kSlots };

// The ids of the handlers of the bar's clickable parts.
enum class Handler { Dobrze = 0, Zle = 1, MinalCzas = 2, Speaker = 3, Dalej = 4, Tak = 5, Nie = 6, Gotowe = 7, Next = 8 };

struct ButtonKind {
  const char* name;     // the component name
  const char* caption;  // UTF-8; PNext's depends on the layout
  QRgb fontColour;      // caption colour after SetButtonsFontColor
  Handler handler;
};
const ButtonKind& Kind(Slot slot);

inline constexpr int kLayouts = 15;      // 0..14

struct PlacedButton {
  Slot slot;
  QString caption;
  QRect rect;
};

struct Plan {
  bool valid = false;                  // false: no such layout, the bar stays empty
  std::vector<PlacedButton> buttons;   // in the order they are created
  std::vector<Slot> fitOrder;          // the group whose caption fonts are fitted together
  QSize fontBox;                       // the box the fonts are fitted to
  bool withinBox = false;              // take back the point by which the fitting overshoots
  bool mouseFeedback = false;          // yellow while pressed, white when released
  std::optional<QRect> clock, speaker;
};

// The plan of `layout` on a bar of width x height; areaPercent as given (at least 10), f the
// margin factor. PNext is planned only when the speaker is.
Plan PlanLayout(int layout, int width, int height, bool speaker, bool clock, int areaPercent, float f);

}  // namespace bar
