#include "WinApi.h"

#include <QGuiApplication>

#include <cstdint>
#include <utility>

namespace {

bool IsCSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  return 99;
}

std::function<QDateTime()> &ClockSource() {
  static std::function<QDateTime()> source;
  return source;
}

}  // namespace

int Strtol32(std::string_view text, int base, size_t *end) {
  if (end) *end = 0;
  if (base < 0 || base == 1 || base > 36) return 0;

  size_t i = 0;
  const size_t n = text.size();
  while (i < n && IsCSpace(text[i])) ++i;
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  // "0x" counts as a prefix only when a hex digit follows; otherwise the "0" alone
  // is the number, as the C run time reads it.
  const bool hexPrefix =
      i + 2 < n && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X') && DigitValue(text[i + 2]) < 16;
  if (base == 0) {
    if (hexPrefix)
      base = 16;
    else if (i < n && text[i] == '0')
      base = 8;
    else
      base = 10;
  }
  if (base == 16 && hexPrefix) i += 2;

  const int64_t limit = negative ? int64_t(INT32_MAX) + 1 : int64_t(INT32_MAX);
  int64_t value = 0;
  bool overflow = false;
  const size_t digitsStart = i;
  while (i < n && DigitValue(text[i]) < base) {
    if (!overflow) {
      value = value * base + DigitValue(text[i]);
      if (value > limit) overflow = true;
    }
    ++i;
  }
  if (i == digitsStart) return 0;
  if (end) *end = i;
  if (overflow) return negative ? INT32_MIN : INT32_MAX;
  return int(negative ? -value : value);
}

ModifierKeys CurrentModifierKeys() {
  // Asks the window system for the keys held right now, as GetKeyState does, not the
  // state of the last input event. Without a GUI application there is no keyboard.
  if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()) == nullptr) return {};
  const Qt::KeyboardModifiers held = QGuiApplication::queryKeyboardModifiers();
  return ModifierKeys{held.testFlag(Qt::ShiftModifier), held.testFlag(Qt::ControlModifier)};
}

QDateTime CurrentDateTime() {
  const auto &source = ClockSource();
  return source ? source() : QDateTime::currentDateTime();
}

void SetClockSource(std::function<QDateTime()> source) { ClockSource() = std::move(source); }
