// Reading a date and time typed or shown as text ("2024/05/01", "2024-5-1 13:45").
#pragma once

#include <QDateTime>
#include <QString>
#include <optional>
#include <stdexcept>

// Raised for a text whose numbers do not make a valid date and time, as the
// platform's conversion error would be.
class DateTimeConvertError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Up to six numbers (year, month, day, hour, minute, second), each a decimal
// number after a run of non-digits; the first may carry leading white space and a
// sign. Fewer than three numbers give the current date and time (CurrentDateTime);
// missing hour, minute and second are 0. nullopt when the numbers make no valid
// local date and time (year 1-9999, month 1-12, a day of the month, hour 0-23,
// minute and second 0-59).
std::optional<QDateTime> TryParseDateTimeText(const QString &text);
// The same; throws DateTimeConvertError where TryParseDateTimeText gives nullopt.
QDateTime ParseDateTimeText(const QString &text);
