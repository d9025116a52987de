// The date that the period pickers take from a list row's date text ("期間(自) へ転記",
// "一覧選択行の年月日にする" ...). A list shows dates as "yyyy/mm/dd"; a user's text may
// also read "2024-5-1" or "24/5/1".
#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

// As ParseDateTimeText (up to six numbers: year, month, day, hour, minute, second;
// fewer than three numbers give the current date and time), except that a year written
// with one or two digits is a year of this century ("24/5/1" is 2024-05-01). nullopt
// when the numbers make no valid date and time ("2024/02/30"); the picker then keeps
// its date and the user is told with PeriodDateErrorText.
std::optional<QDateTime> ReadPeriodDateText(const QString &text);

// The message for a date text that ReadPeriodDateText rejects.
QString PeriodDateErrorText(const QString &text);
