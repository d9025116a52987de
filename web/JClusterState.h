// The state the J-Cluster page handling keeps between the pages it handles, with the
// lines of the last page, which the tally reads in J-Cluster mode.
#pragma once

#include <QString>
#include <QStringList>
#include <string>

// Program-wide state of the page handling (GUI thread only).
struct JClusterState {
  // False from each switch into the mode until the search page has been fetched for
  // pre-filling: while false only the search page is fetched, afterwards only result
  // pages are.
  bool SearchPagePrepared = false;
  // The text of the last page handled, as fetched, Shift-JIS. Entities stay as the
  // site wrote them: the tally decodes them once the markup is stripped, so a decoded
  // "<" can never pass for markup.
  std::string FetchedPageText;
  // The decoded browser address read at the previous navigation start.
  QString LastStartAddress;
  // The lines of FetchedPageText after every handled page; the tally reads them and
  // leaves its field lines in them.
  QStringList JClusterPageLines;
  // The last search sent did not send 1000 lines per page (and nothing else), or, until
  // one is sent, the last search page handled could not be made to: a result page may
  // hold only part of the reports.
  bool LinesPerPageUnset = false;
};
