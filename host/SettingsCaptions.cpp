#include "host/SettingsCaptions.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QSet>
#include <QWidget>

#include "host/PanelProperties.h"

namespace {

using panelprops::Kind;

QString Plain(QString caption) {
  caption.remove(u'&');
  caption = caption.trimmed();
  if (caption.endsWith(u':')) caption.chop(1);
  return caption;
}

// Text a user reads beside a control: labels, and the captions of check boxes and radio buttons.
QString CaptionText(const QWidget* w) {
  if (const auto* label = qobject_cast<const QLabel*>(w)) return Plain(label->text());
  const Kind kind = panelprops::KindOf(w);
  if (kind == Kind::CheckBox || kind == Kind::RadioButton) return Plain(static_cast<const QAbstractButton*>(w)->text());
  return QString();
}

QString GroupTitle(const QWidget* container) {
  if (const auto* box = qobject_cast<const QGroupBox*>(container)) return Plain(box->title());
  // A frame's title is the label at its top.
  const QLabel* top = nullptr;
  for (const QObject* child : container->children()) {
    const auto* label = qobject_cast<const QLabel*>(child);
    if (label == nullptr || label->isHidden()) continue;
    if (top == nullptr || label->y() < top->y()) top = label;
  }
  return top != nullptr ? Plain(top->text()) : QString();
}

bool SameRow(const QWidget* a, const QWidget* b) {
  const int centre = a->geometry().center().y();
  return centre >= b->y() - 2 && centre <= b->geometry().bottom() + 2;
}

// The visible caption nearest to the left of the control on its row.
const QWidget* CaptionLeftOf(const QWidget* control, const QWidget* page) {
  const QWidget* best = nullptr;
  for (const QObject* child : control->parentWidget()->children()) {
    if (!child->isWidgetType() || child == control) continue;
    const auto* w = static_cast<const QWidget*>(child);
    if (!w->isVisibleTo(page) || CaptionText(w).isEmpty() || !SameRow(control, w)) continue;
    if (w->x() >= control->x()) continue;
    if (best == nullptr || w->x() > best->x()) best = w;
  }
  return best;
}

// A short unit label just right of the control ("%").
QString UnitRightOf(const QWidget* control, const QWidget* page) {
  for (const QObject* child : control->parentWidget()->children()) {
    const auto* label = qobject_cast<const QLabel*>(child);
    if (label == nullptr || !label->isVisibleTo(page) || !SameRow(control, label)) continue;
    const int gap = label->x() - control->geometry().right();
    const QString text = Plain(label->text());
    if (gap >= 0 && gap < 40 && !text.isEmpty() && text.size() <= 3) return text;
  }
  return QString();
}

QString YesNo(const QString& value) { return value == QStringLiteral("1") ? QStringLiteral("tak") : QStringLiteral("nie"); }

// `all` is the whole text; `values` what is still to be read (a name leaves it once read).
void Walk(const QWidget* container, const QWidget* page, const QString& group, const QHash<QString, QString>& all,
          QHash<QString, QString>& values, QList<SettingLine>& out) {
  QSet<QString> captionBoxes;  // check boxes that read as a row's switch
  for (const QObject* child : container->children()) {
    if (!child->isWidgetType()) continue;
    const auto* w = static_cast<const QWidget*>(child);
    const Kind kind = panelprops::KindOf(w);
    if (kind == Kind::Container) {
      const QString title = GroupTitle(w);
      Walk(w, page, title.isEmpty() ? group : title, all, values, out);
      continue;
    }
    if (kind == Kind::None) continue;
    const auto found = values.constFind(w->objectName());
    if (found == values.constEnd()) continue;
    const QString value = *found;
    values.erase(found);
    if (kind == Kind::UpDown || !w->isVisibleTo(page)) continue;
    switch (kind) {
      case Kind::CheckBox:
        if (captionBoxes.contains(w->objectName())) break;
        out.append({group, CaptionText(w), YesNo(value)});
        break;
      case Kind::RadioButton:
        if (value == QStringLiteral("1")) out.append({group, group, CaptionText(w)});
        break;
      default: {
        const QWidget* caption = CaptionLeftOf(w, page);
        QString text = value;
        const QString unit = UnitRightOf(w, page);
        if (!unit.isEmpty()) text += u' ' + unit;
        if (caption != nullptr && panelprops::KindOf(caption) == Kind::CheckBox) {
          // The row's switch: off means the number plays no part.
          const QString box = caption->objectName();
          // The box may come before its number among the page's children and be read already.
          const QString on = all.contains(box) ? all.value(box) : panelprops::ValueOf(caption);
          values.remove(box);
          captionBoxes.insert(box);
          out.removeIf([&](const SettingLine& l) { return l.group == group && l.caption == CaptionText(caption); });
          if (on != QStringLiteral("1")) text = QStringLiteral("wyłączone");
        }
        out.append({group, caption != nullptr ? CaptionText(caption) : w->objectName(), text});
        break;
      }
    }
  }
}

}  // namespace

QList<SettingLine> ReadableSettings(const QWidget* page, const QString& propertiesText) {
  QHash<QString, QString> values;
  QStringList order;
  for (const panelprops::Entry& e : panelprops::Parse(propertiesText)) {
    if (!values.contains(e.name)) order << e.name;
    values.insert(e.name, e.value);
  }
  QList<SettingLine> out;
  const QHash<QString, QString> all = values;
  if (page != nullptr) Walk(page, page, QString(), all, values, out);
  // What the page does not show, or a page that is not there: the control's own name.
  for (const QString& name : order) {
    if (values.contains(name)) out.append({QStringLiteral("Inne"), name, values.value(name)});
  }
  return out;
}
