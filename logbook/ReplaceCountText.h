// The number of marked QSO rows as the status bar shows it after the replace marking
// ("... 置換対象件数 5"): when the count changes, the number in the text follows.
#pragma once

#include <QString>

// `status` with the number after "置換対象件数" replaced by `count` (the number is
// written after one blank when the text has none there); `status` unchanged when it
// holds no "置換対象件数".
QString WithReplaceTargetCount(const QString &status, int count);
