// The marking label: its stored texts, and the bold run as it is painted.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <string>

#include "components/TCleverLabel.h"

namespace {

const QColor kHostColour(0x20, 0x40, 0xA0);
const QColor kLabelColour(0xFE, 0xFD, 0xF1);

QFont TaskFont() {
  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(24);
  return font;
}

QFont Bold(QFont font) {
  font.setBold(true);
  return font;
}

// A label on a coloured window, as a grid cell carries it.
template <class Label>
struct Shown {
  Shown() {
    host.resize(640, 60);
    QPalette palette = host.palette();
    palette.setColor(QPalette::Window, kHostColour);
    palette.setColor(QPalette::WindowText, Qt::black);
    host.setPalette(palette);
    host.setAutoFillBackground(true);
    label = new Label(&host);
    label->setGeometry(host.rect());
    label->setFont(TaskFont());
    label->setAlignment(Qt::AlignCenter);
    host.show();
  }
  QImage Image() {
    // A text changed during painting shows at the next one.
    host.grab();
    return host.grab().toImage();
  }
  QWidget host;
  Label* label;
};

// Darkness of the text against the label's colour, summed over columns [from, to) inside the
// label's one-pixel edge.
long Ink(const QImage& image, int from, int to) {
  const int paper = qGray(kLabelColour.rgb());
  long ink = 0;
  for (int y = 1; y < image.height() - 1; ++y) {
    for (int x = std::max(from, 1); x < std::min(to, image.width() - 1); ++x) {
      ink += std::max(0, paper - qGray(image.pixel(x, y)));
    }
  }
  return ink;
}

// The first column at or right of x that has any text in it.
int FirstInk(const QImage& image, int x) {
  while (x < image.width() - 1 && Ink(image, x, x + 1) == 0) ++x;
  return x;
}

// The same text drawn alone, for comparison.
long InkOf(const QFont& font, const QString& text) {
  QImage image(600, 60, QImage::Format_RGB32);
  image.fill(kLabelColour);
  QPainter painter(&image);
  painter.setFont(font);
  painter.setPen(Qt::black);
  painter.drawText(10, 40, text);
  painter.end();
  return Ink(image, 0, image.width());
}

struct MarkCase {
  const char* text;
  int first, count;
  bool fromEnd;
  const char* tmpl;
  const char* marked;
};

TEST(CleverLabel, MarkWordsStoresTheTemplateAndShowsTheFullText) {
  const MarkCase cases[] = {
      {"Kot goni mysz", 2, 1, false, "Kot goni ...", "Kot goni mysz"},
      {"Ala ma kota i psa", 2, 1, false, "Ala ma ... i psa", "Ala ma kota i psa"},
      {"Ala ma kota", 1, 2, false, "Ala ...", "Ala ma kota"},
      // A gap after a double space, as the training screen builds its lines.
      {"Kaczka kwacze, a kogut  pieje", 5, 1, false, "Kaczka kwacze, a kogut  ...", "Kaczka kwacze, a kogut  pieje"},
      {"a b c d", 0, 2, true, "a b ...", "a b c d"},
      {" Kot goni mysz ", 3, 1, false, "Kot goni ...", "Kot goni mysz"},  // the template is trimmed
      {"pies i pies", 0, 1, false, "... i ...", "pies i pies"},           // every occurrence
      // An empty word marks nothing, and linking takes out the markers already in the text.
      {"Kot  ......", 1, 1, false, "Kot  ......", "Kot  "},
      {"Kot goni", 5, 1, false, "Kot goni", "Kot goni"},  // past the last word
      {"Kot goni", -3, 2, false, "Kot goni", "Kot goni"},
      {"Kot goni", 1, 9, false, "Kot ...", "Kot goni"},
  };
  for (const MarkCase& c : cases) {
    SCOPED_TRACE(c.text);
    TCleverLabel label;
    label.setText(QString::fromUtf8(c.text));
    label.MarkWords(c.first, c.count, c.fromEnd);
    EXPECT_EQ(label.Template().toStdString(), c.tmpl);
    EXPECT_EQ(label.MarkedText().toStdString(), c.marked);
    EXPECT_EQ(label.text().toStdString(), c.marked);
    EXPECT_EQ(label.LinkedControl(), &label);
    EXPECT_FALSE(label.autoFillBackground());
  }
}

TEST(CleverLabel, StoredTextsLinkingAndClearing) {
  TCleverLabel label;
  QLabel control(QStringLiteral("psa"));
  label.SetTemplate(QStringLiteral("Ala ma ... i ..."));
  label.LinkControl(&control);
  EXPECT_EQ(label.text(), QStringLiteral("Ala ma psa i psa"));
  EXPECT_EQ(label.LinkedControl(), &control);

  label.SetMarkedText(QStringLiteral("Ala ma kota"));
  label.ShowStored(1);
  EXPECT_EQ(label.text(), QStringLiteral("Ala ma ... i ..."));
  label.ShowStored(2);
  EXPECT_EQ(label.text(), QStringLiteral("Ala ma kota"));
  label.ShowStored(0);
  EXPECT_EQ(label.text(), QStringLiteral("Ala ma kota"));

  label.setText(QStringLiteral("Kot goni mysz"));
  label.ClearMark();
  EXPECT_EQ(label.LinkedControl(), nullptr);
  EXPECT_EQ(label.text(), QStringLiteral("Kot goni mysz"));
  EXPECT_EQ(label.Template(), QStringLiteral("Kot goni mysz"));
  EXPECT_EQ(label.MarkedText(), QStringLiteral("Kot goni mysz"));
}

TEST(CleverLabel, UnmarkedLabelsPaintAsPlainLabels) {
  struct Case {
    const char* name;
    void (*prepare)(TCleverLabel&);
  } const cases[] = {
      {"never marked", [](TCleverLabel& l) { l.setText(QStringLiteral("Kot goni mysz")); }},
      {"cleared",
       [](TCleverLabel& l) {
         l.setText(QStringLiteral("Kot goni mysz"));
         l.MarkWords(2, 1);
         l.ClearMark();
       }},
      {"showing its template",
       [](TCleverLabel& l) {
         l.setText(QStringLiteral("Kot goni mysz"));
         l.MarkWords(2, 1);
         l.ShowStored(1);
       }},
      {"another text, not linked",
       [](TCleverLabel& l) {
         l.SetTemplate(QStringLiteral("Kot goni ..."));
         l.SetMarkedText(QStringLiteral("Kot goni mysz"));
         l.setText(QStringLiteral("Kot goni mysz."));
       }},
      {"markup stays text", [](TCleverLabel& l) { l.setText(QStringLiteral("<b>Kot</b> goni")); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Shown<TCleverLabel> clever;
    c.prepare(*clever.label);
    Shown<QLabel> plain;
    plain.label->setTextFormat(Qt::PlainText);
    plain.label->setText(clever.label->text());
    EXPECT_EQ(clever.Image(), plain.Image());
  }
}

struct PaintCase {
  const char* text;
  int first;
  bool fullStop;  // appended after marking, as the training screen does in sentence mode
  const char* before;
  const char* run;
  const char* after;
};

TEST(CleverLabel, TheMarkedRunIsPaintedBoldBetweenItsNormalNeighbours) {
  const PaintCase cases[] = {
      {"Kot goni mysz", 2, false, "Kot goni ", "mysz", ""},
      {"Kot goni mysz", 2, true, "Kot goni ", "mysz.", ""},
      {"Kaczka kwacze, a kogut  pieje", 5, true, "Kaczka kwacze, a kogut  ", "pieje.", ""},
      {"Ala ma kota i psa", 2, false, "Ala ma ", "kota", " i psa"},
  };
  const QFontMetrics normal(TaskFont());
  const QFontMetrics bold(Bold(TaskFont()));
  for (const PaintCase& c : cases) {
    SCOPED_TRACE(std::string(c.text) + (c.fullStop ? " + ." : ""));
    Shown<TCleverLabel> shown;
    TCleverLabel& label = *shown.label;
    label.setText(QString::fromUtf8(c.text));
    label.MarkWords(c.first, 1);
    if (c.fullStop) label.setText(label.text() + QLatin1Char('.'));
    const QImage image = shown.Image();
    const QString before = QString::fromUtf8(c.before), run = QString::fromUtf8(c.run),
                  after = QString::fromUtf8(c.after);

    // The line is centred, and the recorded range is the width of the run in bold.
    const int line = normal.horizontalAdvance(before + after) + bold.horizontalAdvance(run);
    EXPECT_EQ(label.markStart, (label.width() - line) / 2 + normal.horizontalAdvance(before));
    EXPECT_EQ(label.markEnd - label.markStart, bold.horizontalAdvance(run));

    // The run's first letter is painted where the recorded range begins (looking from inside
    // the space in front of it).
    EXPECT_NEAR(FirstInk(image, label.markStart - 3), label.markStart + bold.leftBearing(run.front()), 1);
    // What is painted in the range is the run in bold, the rest is in the normal face.
    const long runInk = Ink(image, label.markStart, label.markEnd);
    EXPECT_NEAR(runInk, InkOf(Bold(TaskFont()), run), InkOf(Bold(TaskFont()), run) * 0.05);
    EXPECT_GT(runInk, InkOf(TaskFont(), run) * 1.2);
    const long beforeInk = Ink(image, 0, label.markStart);
    EXPECT_NEAR(beforeInk, InkOf(TaskFont(), before), InkOf(TaskFont(), before) * 0.05);
    const long afterInk = Ink(image, label.markEnd, label.width());
    EXPECT_NEAR(afterInk, InkOf(TaskFont(), after), InkOf(TaskFont(), after) * 0.05 + 1);

    // The marked line covers the label inside a one-pixel edge, where the cell shows through.
    EXPECT_EQ(image.pixelColor(0, 0), kHostColour);
    EXPECT_EQ(image.pixelColor(1, 1), kLabelColour);
    EXPECT_EQ(image.pixelColor(label.width() - 2, label.height() - 2), kLabelColour);
  }
}

TEST(CleverLabel, ALinkedLabelWithoutStoredTextsTakesTheControlsText) {
  Shown<TCleverLabel> shown;
  QLabel control;
  shown.label->LinkControl(&control);
  control.setText(QStringLiteral("psa"));
  shown.Image();
  EXPECT_EQ(shown.label->text(), QStringLiteral("psa"));
}

}  // namespace
