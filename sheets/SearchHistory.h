// The search dialog's word history SearchHistory: Shift-JIS words, newest first, each
// followed by CR LF, at most 50 and no two equal. The settings keep it as [Find] Hist
// (EncodeSearchHistory / DecodeSearchHistory of the settings code).
#pragma once

#include <QString>
#include <QStringList>
#include <string>

inline constexpr int SearchHistoryMax = 50;

// The words of the dialog's list: a CR ends a word, an LF is skipped; characters after
// the last CR are not a word.
QStringList SearchHistoryWords(const std::string &history);

// The list after a search for word: an equal entry (exact, case-sensitive) is removed,
// the word goes first, and entries beyond 50 are dropped from the end. An empty word
// changes nothing.
QStringList AddSearchWord(const QStringList &words, const QString &word);

// SearchHistory of a list: each word in Shift-JIS followed by CR LF.
std::string SearchHistoryText(const QStringList &words);
