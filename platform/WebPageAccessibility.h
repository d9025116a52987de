// What a screen reader gets of the embedded browsers' pages. On Windows and macOS the web
// engine hands a page's headings, text and links to the screen reader whenever one runs;
// on Linux Qt WebEngine does so only when the environment variable
// QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY is set, and without it a page is an unnamed
// document with nothing inside.
#pragma once

// Before the web engine starts (before the QApplication exists): on Linux sets
// QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY to "1" unless the user has set it, whose value
// is then left as it is (the engine reads it: Qt 6.4 takes any value as on, later versions
// take "0" as off). Elsewhere nothing is needed and nothing is done.
//
// The engine builds a page's tree only while the desktop has assistive technology on (a
// screen reader: Qt's accessibility is active then), so without it the switch costs
// nothing.
void EnableWebPageAccessibility();
