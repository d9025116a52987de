// A J-Cluster page as the browser built it, read in one step: the markup of the page and of
// its frames, with what that markup, handed back by the browser, does not say.
//
// The markup read back is the browser's own serialization, and a browser that reads it
// again does not always build what it built from the site's page: a form whose start tag
// stood inside a table is built empty and its controls after it belong to it all the same,
// yet read back it is "<form ...></form>" with the controls after it, which the copy then
// builds without a form. A script left open at the page's end swallows the rest of the
// page, search form included, and is handed back as a closed script holding that markup,
// the same as a script that holds a form in a string to write it later. So the read script
// marks, in the live page, each form, each control with the form the browser gave it and
// each script that never runs and holds the search fields, reads the markup with the
// marks, and takes them out again, all in one step: the page's own scripts cannot add a
// control (a ticker's button, a late hidden field) between the reading of the markup and
// of the forms, and the marks name the very elements of the markup, however the program's
// reader and the browser count them.
//
// The script runs in the program's own world (EdgeBrowser::ExecuteScript): a page that
// replaced Array.from, JSON.stringify or document.querySelectorAll (an old script library
// does) changes nothing of what it reads.
#pragma once

#include "HtmlForms.h"

#include <QString>
#include <optional>
#include <vector>

// A frame of a read page.
struct JClusterFrame {
  QString src;                        // its src attribute as written
  QString address;                    // the address its document resolves links against
  std::optional<QString> html;        // its document's markup as read; none when it may not be read
  std::vector<JClusterFrame> frames;  // that document's own frames
};

// The page as the read script reads it.
struct JClusterPageRead {
  QString html;  // the page's markup, with the marks
  std::vector<JClusterFrame> frames;
};

// The read script, marking with the attribute `markName` (a name the page cannot know).
QString JClusterReadScript(const QString &markName);
// The script's result: nullopt when the script failed (errorCode != 0) and nothing is to be
// handled; a result that is no read page (not JSON, no markup) is an empty page.
std::optional<JClusterPageRead> JClusterPageReadOf(int errorCode, const QString &resultJson);

// One document's markup as read, with what the browser built of it.
struct BuiltDocument {
  QString html;     // the markup as fetched: the marks taken out
  HtmlForms forms;  // the forms of `html` as the program's reader builds them
  // For each control of forms.controls, the form (an index into forms.forms) the browser
  // gave it; -1 for none.
  std::vector<int> owners;
  // The scripts (indexes into forms.texts) that never run and hold the search fields: a
  // script left open that swallowed the rest of the page, one whose text the browser
  // ignores (it has a src). What they hold is no form the page shows or writes.
  std::vector<size_t> scriptsNeverRun;
  // Every form and control the browser gave a form is one of the reader's: where the two
  // disagree, what the copy builds of the forms is not known.
  bool complete = true;
};
// `markName` empty: markup without marks, its controls in the forms the reader gives them.
BuiltDocument ReadBuiltDocument(const QString &markedHtml, const QString &markName);

// The search fields that the pre-fill fills in: the period and the pattern.
inline constexpr const char *kJClusterSearchFields[] = {"txt_StartDate", "txt_EndDate", "txt_QHT"};
