// What the browser sends when a page sends a form, read in the browser at that moment:
// a page's own scripts may change a list after it loaded, add a second list of the same
// name, or add values while the form is sent, and the form may lie in a frame. None of
// that shows in the page's markup, and a request filter never sees a POST's body.
//
// SentFormsScript is run by the browser in every document and frame as it is made, in a
// world of the program's own that the page's scripts cannot reach. Each time a form is
// sent it reads the entries the browser sends (after the page's own handlers have added
// theirs) and the form's selects as they stand, and writes them to the console as one
// report per sending: the token, then JSON. The browser builds the entries more than
// once for one sending (and a page may build them for itself): all that one task
// builds make one report.
#pragma once

#include "HtmlForms.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

struct SentForm {
  QStringList controlNames;                          // the names of its controls
  std::vector<HtmlSelect> selects;                   // its selects as they stood (no places in a page)
  std::vector<std::pair<QString, QString>> entries;  // what it sent, name and value, in order
};

// The script, with `token` (a text the page cannot know) in front of each report.
QString SentFormsScript(const QString &token);
// The forms of a console message that is a report; nullopt for any other message.
std::optional<std::vector<SentForm>> ReadSentForms(const QString &message, const QString &token);
