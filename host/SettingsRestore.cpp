/*
 * Turns the properties text into a list of pending values, each tied to its control, and walks
 * that list once per phase, so the kind of control decides the order of writing and not the order
 * of the text. Refusal() is asked just before Apply() writes, because earlier writes may have
 * changed what the page accepts. A last pass reads the controls back, and only those holding the
 * wanted value are reported as applied.
 */
#include "host/SettingsRestore.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

#include "host/PanelProperties.h"

namespace {

using panelprops::Kind;

// One entry of the text with its control. The pointer turns null if the page deletes the control
// while other values are being applied, so it is tested before each use.
struct Pending {
  QString name;
  QString value;
  QPointer<QWidget> control;
  Kind kind;
};

// Accepts ASCII digits only: "12" passes, while "", "-5" and "1.5" do not. The limit of nine
// digits keeps every accepted number within an int, so the later conversions cannot overflow.
bool IsDigits(const QString& text, int maxDigits = 9) {
  if (text.isEmpty() || text.size() > maxDigits) return false;
  for (const QChar c : text) {
    if (c < u'0' || c > u'9') return false;
  }
  return true;
}

// The spinner attached to an edit field, found among the edit's siblings.
QWidget* SpinnerOf(const QLineEdit* edit) {
  if (edit->parentWidget() == nullptr) return nullptr;
  for (QObject* sibling : edit->parentWidget()->children()) {
    if (!sibling->isWidgetType() || panelprops::KindOf(static_cast<QWidget*>(sibling)) != Kind::UpDown) continue;
    // The spinner names its edit through this property; the edit itself holds no link back.
    if (sibling->property("associate").value<QObject*>() == edit) return static_cast<QWidget*>(sibling);
  }
  return nullptr;
}

// Both ends are allowed: with limits 1 and 10, the values 1 and 10 pass and 11 does not.
bool WithinRange(const QWidget* spinner, long long value) {
  return value >= spinner->property("minimum").toInt() && value <= spinner->property("maximum").toInt();
}

// Why the page would refuse the value now; empty when it would take it.
QString Refusal(const Pending& p) {
  QWidget* w = p.control;
  switch (p.kind) {
    case Kind::CheckBox:
    case Kind::RadioButton:
      if (p.value != QStringLiteral("0") && p.value != QStringLiteral("1")) return QStringLiteral("wartość nie 0/1");
      // A box that already has the value passes even if it is out of reach, since Apply() will not
      // touch it.
      if (p.kind == Kind::CheckBox && panelprops::ValueOf(w) != p.value && (w->isHidden() || !w->isEnabled())) {
        return QStringLiteral("pole niedostępne dla użytkownika");
      }
      return QString();
    case Kind::ComboBox:
      return static_cast<QComboBox*>(w)->findText(p.value, Qt::MatchExactly) >= 0 ? QString()
                                                                                  : QStringLiteral("brak pozycji");
    case Kind::UpDown:
      if (!IsDigits(p.value)) return QStringLiteral("nie liczba");
      return WithinRange(w, p.value.toLongLong()) ? QString() : QStringLiteral("poza zakresem");
    case Kind::Edit: {
      auto* edit = static_cast<QLineEdit*>(w);
      const QString current = edit->text();
      if (edit->isReadOnly()) {
        // Written only by the page: a number, or two joined by "-", like the text it holds.
        auto form = [](const QString& t) {
          if (IsDigits(t)) return 1;
          const QStringList parts = t.split(u'-');
          return parts.size() == 2 && IsDigits(parts[0]) && IsDigits(parts[1]) ? 2 : 0;
        };
        // The new text must have the same form as the present one: over "1-5", "3-10" is accepted
        // (both form 2), but "4" (form 1) and "3-" (form 0) are refused.
        return form(p.value) != 0 && form(p.value) == form(current) ? QString() : QStringLiteral("zła postać");
      }
      const QWidget* spinner = SpinnerOf(edit);
      // Without a spinner there is no range to check against, so any text is let through.
      if (spinner == nullptr) return QString();
      // The page's exit check: digits only once trimmed, within the spinner's range.
      const QString trimmed = p.value.trimmed();
      if (!IsDigits(trimmed)) return QStringLiteral("nie liczba");
      return WithinRange(spinner, trimmed.toLongLong()) ? QString() : QStringLiteral("poza zakresem");
    }
    default:
      return QStringLiteral("rodzaj pola nieobsługiwany");
  }
}

void Type(QLineEdit* edit, const QString& text) {
  // Enter, type, leave: the page checks the field when the focus leaves it.
  QFocusEvent in(QEvent::FocusIn, Qt::OtherFocusReason);
  // sendEvent() delivers at once, so the page's handlers have finished before the next line, and
  // the real keyboard focus does not move.
  QCoreApplication::sendEvent(edit, &in);
  edit->setText(text);
  QFocusEvent out(QEvent::FocusOut, Qt::OtherFocusReason);
  QCoreApplication::sendEvent(edit, &out);
}

void Apply(const Pending& p) {
  QWidget* w = p.control;
  // Leaving a matching control alone also keeps click() below from switching a box away from the
  // wanted value.
  if (w == nullptr || panelprops::ValueOf(w) == p.value) return;
  switch (p.kind) {
    case Kind::CheckBox:
      // click() toggles and emits clicked(), which setChecked() would not. It does nothing on a
      // disabled box, which Refusal() has already turned away.
      static_cast<QAbstractButton*>(w)->click();
      break;
    case Kind::RadioButton:
      // "0" follows from another button of the group taking the check.
      if (p.value == QStringLiteral("1")) static_cast<QAbstractButton*>(w)->setChecked(true);
      break;
    case Kind::ComboBox: {
      auto* combo = static_cast<QComboBox*>(w);
      // Refusal() made the same search, so the item is there and the index is not -1.
      combo->setCurrentIndex(combo->findText(p.value, Qt::MatchExactly));
      break;
    }
    case Kind::UpDown:
      w->setProperty("position", p.value.toInt());
      break;
    case Kind::Edit: {
      auto* edit = static_cast<QLineEdit*>(w);
      if (edit->isReadOnly()) {
        // No focus events here: a user cannot edit this field, so there is no entry for the page
        // to check.
        edit->setText(p.value);
      } else {
        Type(edit, p.value);
      }
      break;
    }
    default:
      break;
  }
}

}  // namespace

RestoreReport RestoreSettings(QWidget* panel, const QString& propertiesText) {
  RestoreReport report;
  if (panel == nullptr) return report;
  std::vector<Pending> pending;
  for (const panelprops::Entry& e : panelprops::Parse(propertiesText)) {
    // An empty name is stopped first, because findChild() could answer it with an unrelated child.
    // The search goes through nested groups too.
    auto* control = e.name.isEmpty() ? nullptr : panel->findChild<QWidget*>(e.name);
    if (control == nullptr) {
      report.skipped << e.name + QStringLiteral(": nieznana nazwa");
      continue;
    }
    const Kind kind = panelprops::KindOf(control);
    if (kind == Kind::None || kind == Kind::Container || kind == Kind::RadioGroup) {
      report.skipped << e.name + QStringLiteral(": rodzaj pola nieobsługiwany");
      continue;
    }
    pending.push_back({e.name, e.value, control, kind});
  }

  // Boxes that turn on come first (they enable their rows and choose modes), boxes that turn
  // off last (the page keeps at least one input device on); read-only fields, which the page
  // fills itself, after everything that could rewrite them.
  auto isOn = [](const Pending& p) { return p.value == QStringLiteral("1"); };
  const std::vector<std::function<bool(const Pending&)>> phases = {
      [&](const Pending& p) { return p.kind == Kind::CheckBox && isOn(p); },
      [](const Pending& p) { return p.kind == Kind::RadioButton; },
      [](const Pending& p) { return p.kind == Kind::Edit && !static_cast<QLineEdit*>(p.control.data())->isReadOnly(); },
      [](const Pending& p) { return p.kind == Kind::UpDown; },
      [](const Pending& p) { return p.kind == Kind::ComboBox; },
      [&](const Pending& p) { return p.kind == Kind::CheckBox && !isOn(p); },
      [](const Pending& p) { return p.kind == Kind::Edit && static_cast<QLineEdit*>(p.control.data())->isReadOnly(); },
  };
  // Marks entries already listed as skipped, so the last pass does not list them a second time.
  std::vector<bool> refused(pending.size(), false);
  // Within one phase the entries keep the order of the text.
  for (const auto& inPhase : phases) {
    for (size_t i = 0; i < pending.size(); ++i) {
      const Pending& p = pending[i];
      if (p.control == nullptr || !inPhase(p)) continue;
      const QString why = Refusal(p);
      if (!why.isEmpty()) {
        refused[i] = true;
        report.skipped << p.name + QStringLiteral(": ") + why;
        continue;
      }
      Apply(p);
    }
  }
  for (size_t i = 0; i < pending.size(); ++i) {
    if (refused[i]) continue;
    const Pending& p = pending[i];
    // Read back only now, since a later write may have changed an earlier control. This also
    // settles a radio button recorded as "0", which Apply() never writes, and a name given twice:
    // a box with both "1" and "0" ends off, so "0" is applied and "1" is skipped.
    if (p.control != nullptr && panelprops::ValueOf(p.control) == p.value) {
      report.applied << p.name;
    } else {
      report.skipped << p.name + QStringLiteral(": strona nie przyjęła wartości");
    }
  }
  return report;
}
