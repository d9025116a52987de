// "( &T ) タグ付きコピー": the selection of a sheet as a small HTML fragment in a
// monospace block, put on the clipboard as plain text.
#pragma once

#include <QString>

// EscapeHtmlForTaggedCopy: the text without trailing blanks, tabs and line breaks, one
// CR LF, "&", '"', "<", ">", "'" and the blank escaped (in this order; a blank becomes
// "&nbsp;"), between the prefix
// "<p><br clear="left" /><tt><div style="font-size: 0.8em;">" and the suffix
// "</div></tt></p>" + CR LF. Line breaks inside stay; a paragraph separator (U+2029, as
// a text widget gives a selection's line breaks) becomes CR LF. Every other character
// passes unchanged, whether Shift-JIS holds it or not.
QString EscapeHtmlForTaggedCopy(const QString &selection);
