/*
 * Applies one of the edit menu's four conversions to a text. Width conversions go to the shared
 * width functions. Case conversions go to a local mapping that changes only ASCII letters.
 */
#include "SheetConvert.h"

#include "WidthConvert.h"

namespace {

QString MapAsciiCase(const QString &text, bool upper) {
  QString out = text;
  for (QChar &c : out) {
    // Only U+0061-007A and U+0041-005A move, by 0x20 each; full-width letters such as U+FF41 and
    // every other character are copied unchanged.
    const char16_t u = c.unicode();
    if (upper && u >= u'a' && u <= u'z')
      c = QChar(u - 0x20);
    else if (!upper && u >= u'A' && u <= u'Z')
      c = QChar(u + 0x20);
  }
  return out;
}

}  // namespace

QString ConvertSheetText(const QString &text, SheetConversion kind) {
  QString out;
  switch (kind) {
    case SheetConversion::FullWidth:
      out = ToFullWidth(text);
      break;
    case SheetConversion::HalfWidth:
      out = ToHalfWidth(text);
      break;
    case SheetConversion::Upper:
      out = MapAsciiCase(text, true);
      break;
    case SheetConversion::Lower:
      out = MapAsciiCase(text, false);
      break;
  }
  // A mapping that gave nothing would empty the selection: keep the text instead.
  return out.isEmpty() && !text.isEmpty() ? text : out;
}
