#include "components/BarLayout.h"

#include <algorithm>
#include <array>

namespace bar {
namespace {

constexpr QRgb kGreen = 0xFF008000u, kRed = 0xFFFF0000u, kBlue = 0xFF0000FFu;

constexpr std::array<ButtonKind, kSlots> kKinds{{
    {"PTak", "TAK", kGreen, Handler::Tak},
    {"PNie", "NIE", kRed, Handler::Nie},
    {"PGotowe", "GOTOWE", kBlue, Handler::Gotowe},
    {"PDobrze", "DOBRZE", kGreen, Handler::Dobrze},
    {"PZle", "ŹLE", kRed, Handler::Zle},
    {"PMinalCzas", "MINĄŁ CZAS", kBlue, Handler::MinalCzas},
    {"PDalej", "DALEJ", kBlue, Handler::Dalej},
    {"PNext", "NASTĘPNE", kBlue, Handler::Next},
}};

constexpr Slot kNone = kSlots;
constexpr int kInset = 3;          // the button's background starts 3 pixels in
constexpr int kCaptionMargin = 6;  // the inset and a frame as wide as the training screen's

enum class Arrangement { Beside, Above, Centred };

// Beside and above: rows of buttons filling the free part of the right-hand area.
// Centred: a middle button, a column of two to its right, one more to its left.
struct LayoutDef {
  Arrangement arrangement;
  std::array<std::array<Slot, 3>, 2> rows;  // beside, above
  Slot middle, columnTop, columnBottom, left;  // centred
  const char* nextCaption;
};

constexpr LayoutDef Beside(std::array<Slot, 3> top, std::array<Slot, 3> bottom, const char* next = nullptr) {
  return {Arrangement::Beside, {top, bottom}, kNone, kNone, kNone, kNone, next};
}
constexpr LayoutDef Above(std::array<Slot, 3> row) {
  return {Arrangement::Above, {row, {kNone, kNone, kNone}}, kNone, kNone, kNone, kNone, nullptr};
}
constexpr LayoutDef Centred(Slot middle, Slot top, Slot bottom, Slot left, const char* next = nullptr) {
  return {Arrangement::Centred, {}, middle, top, bottom, left, next};
}

constexpr std::array<Slot, 3> R(Slot a = kNone, Slot b = kNone, Slot c = kNone) { return {a, b, c}; }

const std::array<LayoutDef, kLayouts> kLayoutDefs{{
    /* 0 */ Beside(R(Tak, Nie), R(Gotowe)),
    /* 1 */ Above(R(Tak, Nie, Gotowe)),
    /* 2 */ Centred(Dalej, kNone, kNone, kNone),
    /* 3 */ Above(R(Dalej)),
    /* 4 */ Beside(R(Dalej), R(MinalCzas)),
    /* 5 */ Beside(R(Dobrze, Zle), R(MinalCzas)),
    /* 6 */ Above(R(Dobrze, Zle, MinalCzas)),
    /* 7 */ Beside(R(Dobrze, Zle), R(MinalCzas)),
    /* 8 */ Beside(R(Dobrze, Zle), R(MinalCzas, Next), "NASTĘPNE ZDANIE"),
    /* 9 */ Beside(R(Dalej), R(Next), "NASTĘPNE ZDANIE"),
    /* 10 */ Centred(Gotowe, Tak, Nie, kNone),
    /* 11 */ Centred(MinalCzas, Dobrze, Zle, kNone),
    /* 12 */ Centred(Dalej, kNone, kNone, Next, "NASTĘPNE"),
    /* 13 */ Centred(MinalCzas, Dobrze, Zle, Next, "NASTĘPNE"),
    /* 14 */ Centred(Dalej, kNone, kNone, MinalCzas),
}};

int Trunc(double x) { return static_cast<int>(x); }

QRect Box(int left, int top, int width, int height) {
  return QRect(left, top, std::max(0, width), std::max(0, height));
}

struct Area {
  int left, top, right, bottom;
  int width() const { return right - left; }
  int height() const { return bottom - top; }
};

class Planner {
 public:
  Planner(const LayoutDef& def, int width, int height, bool speaker, bool clock, int areaPercent, float f)
      : def_(def), W_(width), H_(height), speaker_(speaker), clock_(clock), f_(f) {
    a_ = W_ * areaPercent / 100;
    area_.left = W_ - a_;
    area_.right = Trunc(W_ - a_ * f_);
    area_.top = Trunc(H_ * f_);
    // The centred layouts keep less room below, as layout 10 does; the others are symmetric.
    area_.bottom = def.arrangement == Arrangement::Centred ? Trunc(H_ - 0.5 * f_ * H_) : Trunc(H_ - f_ * H_);
    gap_ = Trunc(W_ * 0.01);
  }

  Plan Make() {
    switch (def_.arrangement) {
      case Arrangement::Centred: PlaceIconsBeside(); PlanCentred(); break;
      case Arrangement::Beside: PlanBeside(); break;
      case Arrangement::Above: PlanAbove(); break;
    }
    plan_.valid = true;
    if (def_.arrangement != Arrangement::Centred) {
      for (const PlacedButton& b : plan_.buttons) plan_.fitOrder.push_back(b.slot);
      // Beside and above, the smallest button sets the box so that captions look alike; the
      // box keeps clear of the button's inset and of a frame as wide as the training screen's.
      int w = -1, h = -1;
      for (const PlacedButton& b : plan_.buttons) {
        w = w < 0 ? b.rect.width() : std::min(w, b.rect.width());
        h = h < 0 ? b.rect.height() : std::min(h, b.rect.height());
      }
      plan_.fontBox = QSize(std::max(0, w - 2 * kCaptionMargin), std::max(0, h - 2 * kInset));
      plan_.withinBox = true;
    }
    return plan_;
  }

 private:
  bool Wanted(Slot s) const { return s != kNone && (s != Next || speaker_); }

  void Add(Slot s, const QRect& rect) {
    plan_.buttons.push_back({s, s == Next && def_.nextCaption ? QString::fromUtf8(def_.nextCaption)
                                                               : QString::fromUtf8(Kind(s).caption),
                             rect});
  }

  int IconCount() const { return 1 + (speaker_ ? 1 : 0) + (clock_ ? 1 : 0); }

  // The clock at the right end of the area, the speaker to its left; `right_` ends left of them.
  void PlaceIconsBeside() {
    right_ = area_.right;
    if (IconCount() <= 1) return;
    const int s = Trunc(std::min((area_.width() - 2.0 * f_ * a_) / IconCount(), static_cast<double>(area_.height())));
    if (clock_) {
      plan_.clock = Box(right_ - s, area_.top, s, s);
      right_ = Trunc(right_ - 0.5 * f_ * a_ - s);
    }
    if (speaker_) {
      plan_.speaker = Box(right_ - s, area_.top, s, s);
      right_ = Trunc(right_ - 0.5 * f_ * a_ - s);
    }
  }

  // Rows sharing the height of the box, buttons sharing the width of their row.
  void PlanRows(const std::vector<std::vector<Slot>>& rows, const Area& box) {
    const int rowGap = area_.top;
    const int count = static_cast<int>(rows.size());
    const int rowHeight = (box.height() - rowGap * (count - 1)) / count;
    for (int r = 0; r < count; ++r) {
      const int n = static_cast<int>(rows[static_cast<std::size_t>(r)].size());
      const int width = (box.width() - gap_ * (n - 1)) / n;
      for (int i = 0; i < n; ++i)
        Add(rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(i)],
            Box(box.left + i * (width + gap_), box.top + r * (rowHeight + rowGap), width, rowHeight));
    }
  }

  std::vector<std::vector<Slot>> Rows() const {
    std::vector<std::vector<Slot>> rows;
    for (const auto& row : def_.rows) {
      std::vector<Slot> kept;
      for (Slot s : row)
        if (Wanted(s)) kept.push_back(s);
      if (!kept.empty()) rows.push_back(kept);
    }
    return rows;
  }

  void PlanBeside() {
    PlaceIconsBeside();
    PlanRows(Rows(), Area{area_.left, area_.top, right_, area_.bottom});
  }

  // Icons in a row along the top of the area, the buttons in one row below them.
  void PlanAbove() {
    const std::vector<Slot> row = Rows().front();
    const int n = static_cast<int>(row.size());
    const int buttonWidth = (area_.width() - gap_ * (n - 1)) / n;
    Area buttons = area_;
    int s = 0;
    if (IconCount() > 1) {
      const int rowGap = area_.top;
      s = std::max(0, std::min((area_.height() - rowGap) / 2, n > 1 ? buttonWidth : (area_.width() - gap_) / 2));
      buttons.top = area_.top + s + rowGap;
    }
    PlanRows({row}, buttons);
    if (IconCount() <= 1) return;
    if (n > 1) {
      // Speaker centred over the first button, clock over the second.
      const auto over = [&](int i) { return Box(area_.left + i * (buttonWidth + gap_) + (buttonWidth - s) / 2, area_.top, s, s); };
      if (speaker_) plan_.speaker = over(0);
      if (clock_) plan_.clock = over(1);
    } else {
      int right = area_.right;
      if (clock_) {
        plan_.clock = Box(right - s, area_.top, s, s);
        right -= s + gap_;
      }
      if (speaker_) plan_.speaker = Box(right - s, area_.top, s, s);
    }
  }

  void PlanCentred() {
    const int top = H_ / 16;
    const int middleWidth = W_ / 7;
    const int middleLeft = W_ / 2 - middleWidth / 2;
    const int columnWidth = W_ / 8;
    const int columnHeight = Trunc(0.42 * H_);
    const bool column = def_.columnTop != kNone;
    const int bottomTop = H_ / 8 + columnHeight;
    const int middleHeight = column ? bottomTop + columnHeight - top : H_ - 2 * (H_ / 16);

    Add(def_.middle, Box(middleLeft, top, middleWidth, middleHeight));
    if (column) {
      const int columnLeft = Trunc(W_ * 0.01 + middleLeft + middleWidth);
      Add(def_.columnTop, Box(columnLeft, top, columnWidth, columnHeight));
      Add(def_.columnBottom, Box(columnLeft, bottomTop, columnWidth, columnHeight));
    }
    // The button on the left carries a long caption ("NASTĘPNE", "MINĄŁ CZAS"): as wide as the
    // middle one, so that the caption fitted to the column's box stays inside it.
    if (Wanted(def_.left)) Add(def_.left, Box(Trunc(middleLeft - W_ * 0.01) - middleWidth, top, middleWidth, middleHeight));

    plan_.mouseFeedback = true;
    plan_.fontBox = QSize(std::max(0, columnWidth), std::max(0, columnHeight));
    // The column first, then the middle, as the bar of this module fits TAK, NIE, GOTOWE.
    for (std::size_t i = 1; i < plan_.buttons.size(); ++i) plan_.fitOrder.push_back(plan_.buttons[i].slot);
    plan_.fitOrder.push_back(plan_.buttons.front().slot);
  }

  const LayoutDef& def_;
  int W_, H_;
  bool speaker_, clock_;
  double f_;
  int a_ = 0, gap_ = 0, right_ = 0;
  Area area_{};
  Plan plan_;
};

}  // namespace

const ButtonKind& Kind(Slot slot) { return kKinds[static_cast<std::size_t>(std::clamp<int>(slot, 0, kSlots - 1))]; }

Plan PlanLayout(int layout, int width, int height, bool speaker, bool clock, int areaPercent, float f) {
  if (layout < 0 || layout >= kLayouts) return Plan{};
  return Planner(kLayoutDefs[static_cast<std::size_t>(layout)], width, height, speaker, clock, areaPercent, f).Make();
}

}  // namespace bar
