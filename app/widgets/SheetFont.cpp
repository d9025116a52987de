/*
 * Converts between the font record kept in the settings and a Qt font, and checks whether a face
 * keeps the sheets' two-column layout. SheetFontOfRecord resolves the face through
 * SheetFontFamily, which falls back to TwoColumnFallbackFamily; that function probes the face list
 * with KeepsSheetColumns. SheetTextColour turns a stored colour value into a QColor.
 * ColumnPixelSize is used when the sheet is drawn: it measures nearby pixel sizes and keeps one
 * per family and rounded size, so each pair is measured only once.
 */
#include "SheetFont.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QPalette>
#include <cmath>

#include "Cp932.h"
#include "Settings.h"

namespace {

// Faces that keep the columns, tried in this order when the stored face is missing.
const char *const kTwoColumnFaces[] = {"Noto Sans Mono CJK JP",
                                       "Noto Sans Mono CJK SC",
                                       "Noto Sans Mono CJK TC",
                                       "Noto Sans Mono CJK KR",
                                       "IPAGothic",
                                       "VL Gothic",
                                       "TakaoGothic",
                                       "MS Gothic"};

QString TwoColumnFallbackFamily() {
  // The static local is filled on the first call only, so fonts installed later do not change the
  // choice while the process runs.
  static const QString chosen = [] {
    for (const char *face : kTwoColumnFaces) {
      const QString family = QString::fromLatin1(face);
      if (QFontDatabase::hasFamily(family) && KeepsSheetColumns(family)) return family;
    }
    // Used when no listed face is installed or none keeps the columns.
    return QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
  }();
  return chosen;
}

}  // namespace

bool KeepsSheetColumns(const QString &family, int pixelSize) {
  if (!QFontDatabase::hasFamily(family)) return false;
  QFont font(family);
  font.setPixelSize(pixelSize);
  // QFontInfo names the face actually matched, so a substituted face counts as missing.
  if (QFontInfo(font).family().compare(family, Qt::CaseInsensitive) != 0) return false;
  const QFontMetricsF m(font);
  const qreal half = m.horizontalAdvance(QLatin1Char('0'));
  // Without a positive width for '0' there is no column width to compare against.
  if (half <= 0) return false;
  // qFuzzyCompare allows rounding noise in the widths, but not a different width.
  for (const QString &narrow : {QStringLiteral("a"), QStringLiteral("W"), QStringLiteral("ｱ"), QStringLiteral("ﾟ")})
    if (!qFuzzyCompare(m.horizontalAdvance(narrow), half)) return false;
  for (const QString &wide : {QStringLiteral("あ"), QStringLiteral("計"), QStringLiteral("─"), QStringLiteral("　"),
                              QStringLiteral("～"), QStringLiteral("Ａ")})
    if (!qFuzzyCompare(m.horizontalAdvance(wide), 2 * half)) return false;
  return true;
}

QString SheetFontFamily(const QString &storedName) {
  const QString name = storedName.trimmed();
  if (!name.isEmpty() && QFontDatabase::hasFamily(name)) return name;
  return TwoColumnFallbackFamily();
}

QFont SheetFontOfRecord(const SheetFontRecord &record, const QFont &keep) {
  QFont font = keep;
  // An empty or missing stored name goes to the fallback face.
  font.setFamilies({SheetFontFamily(Cp932Decode(record.Name))});
  // A positive Size wins. Otherwise Height is used as pixels with its sign dropped, so -16 gives
  // 16 px. Only when both are 0 is the size 9 points.
  if (record.Size > 0)
    font.setPointSize(record.Size);
  else if (record.Height != 0)
    font.setPixelSize(std::abs(record.Height));
  else
    font.setPointSize(9);
  // Pitch 2 reads as fixed pitch, as StoreSheetFont writes it.
  font.setFixedPitch(record.Pitch == 2);
  return font;
}

void StoreSheetFont(const QFont &font, SheetFontRecord &record) {
  record.Charset = 128;
  // A pixel-sized font is converted at 96 dpi, so 16 px gives 12 points; 12 points then stores
  // Height -16 and Size 12.
  const double points = font.pointSizeF() > 0 ? font.pointSizeF() : font.pixelSize() * 72.0 / 96.0;
  record.Height = -static_cast<int>(std::lround(points * 96.0 / 72.0));
  record.Name = Cp932Encode(font.family());
  record.Pitch = font.fixedPitch() ? 2 : 0;
  // Fractional points are rounded, so 10.5 is stored as 11.
  record.Size = static_cast<int>(std::lround(points));
}

QColor SheetTextColour(int colorValue) {
  // The cast to unsigned lets a negative int pass the high-byte test.
  const auto v = static_cast<unsigned>(colorValue);
  // A system colour (high byte set) is the window's text colour. So is 16777208
  // (0xFFFFF8): the window-text code with its sign lost, as settings files hold it; taken
  // literally it would draw the sheet almost white on white.
  if ((v & 0xFF000000u) != 0 || v == 0x00FFFFF8u) return QGuiApplication::palette().color(QPalette::WindowText);
  // The low byte is red, so 0x0000FF gives pure red.
  return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

int ColumnPixelSize(const QFont &font, double pixels) {
  // Sizes below one pixel are raised to 1.
  const int nearest = std::max(1, static_cast<int>(std::lround(pixels)));
  static QHash<QPair<QString, int>, int> known;
  const QPair<QString, int> key(font.family(), nearest);
  if (const auto it = known.constFind(key); it != known.constEnd()) return *it;
  int chosen = nearest;
  // Unlike KeepsSheetColumns, this test uses exact equality, so even a small shortfall in a wide
  // character's advance rejects the size.
  const auto keepsColumns = [&font](int size) {
    QFont f = font;
    f.setPixelSize(size);
    const QFontMetricsF m(f);
    const qreal half = m.horizontalAdvance(QLatin1Char('0'));
    return half > 0 && m.horizontalAdvance(QStringLiteral("あ")) == 2 * half &&
           m.horizontalAdvance(QStringLiteral("ｱ")) == half;
  };
  // Nearest first, the smaller of two equally near sizes first.
  for (int step = 0; step <= 3; ++step) {
    if (nearest - step >= 1 && keepsColumns(nearest - step)) {
      chosen = nearest - step;
      break;
    }
    // At step 0 only the nearest size is tried, so it is not measured twice.
    if (step > 0 && keepsColumns(nearest + step)) {
      chosen = nearest + step;
      break;
    }
  }
  // The rounded size is cached too when no size keeps the columns, so the search is not repeated.
  known.insert(key, chosen);
  return chosen;
}
