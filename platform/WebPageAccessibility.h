// What a screen reader gets of the embedded browsers' pages. On Windows and macOS the web
// engine hands a page's headings, text and links to the screen reader whenever one runs;
// on Linux Qt WebEngine does so only when the environment variable
// QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY is set, and without it a page is an unnamed
// document with nothing inside.
#pragma once

// Before the web engine starts (before the QApplication exists): on Linux sets
// QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY to "1" when the user has not set it. A user's
// "0" or empty value is taken as off: the engine of Qt 6.4 reads any value, "0" too, as
// on, so the variable is taken away and the engine leaves the pages unread. An empty value
// is off as well, as an integer reading of the switch would have it: a launcher that sets
// it to nothing does so on purpose, and nobody asks for the pages' trees that way. Any
// other value of the user's is left as it is. Elsewhere nothing is needed and nothing is
// done.
//
// The engine builds a page's tree only while the desktop has assistive technology on (a
// screen reader: Qt's accessibility is active then), so without it the switch costs
// nothing.
void EnableWebPageAccessibility();
