#include "WebLookups.h"

#include <QTableView>
#include <functional>
#include <utility>

#include "BrowserLauncher.h"
#include "Cp932.h"
#include "MainWindow.h"
#include "OtherPage.h"
#include "QsoDataPage.h"
#include "QsoList.h"
#include "TallyListPage.h"
#include "WebLookup.h"

namespace {

// The browser choice of the settings, as the main window gave it.
std::function<BrowserChoice()> &BrowserChoiceSource() {
  static std::function<BrowserChoice()> source;
  return source;
}

BrowserChoice ChosenBrowser() {
  // Without the settings (no main window) the desktop's browser opens.
  const std::function<BrowserChoice()> &source = BrowserChoiceSource();
  return source ? source() : BrowserChoice::Default;
}

}  // namespace

void SetBrowserChoiceSource(std::function<BrowserChoice()> source) { BrowserChoiceSource() = std::move(source); }

bool OpenUrlInBrowser(const QUrl &url) { return OpenUrlWithBrowser(ChosenBrowser(), url); }

bool OpenUrlInBrowser(const QString &address) {
  const std::optional<QUrl> url = OpenableAddress(address);
  return url && OpenUrlInBrowser(*url);
}

void OpenWebLookup(MainWindow &form, int mode, int source, const QString &sheetWord) {
  const OtherPage &o = *form.otherPage;
  const WebLookupTemplates templates{o.LicenceSearchTemplate(), o.WebSearchTemplate(), o.MapSearchTemplate(),
                                     o.MyBlogAddress()};
  WebLookupRow row;
  const TallyListPage &daily = *form.dailyTallyPage;
  const TallyListPage &places = *form.tallyByPlacePage;
  const int qsoRow = form.qsoDataPage->SelectedRow();
  const bool haveQso = TheQsoList && qsoRow >= 0 && qsoRow < TheQsoList->Count();
  if (haveQso) {
    const QsoRow &qso = TheQsoList->GetRow(qsoRow);
    row.call = Cp932Decode(qso.ColumnView(CALLS));
    row.qth = Cp932Decode(qso.ColumnView(QTH));
  }
  // Columns of both tallies: 1 "コード", 2 "運用地", 4 "年月日" / "最終年月日".
  if (source == 999) {
    row.place = sheetWord;
  } else if (source == 1) {
    const int r = daily.SelectedRow();
    if (r < 0) return;
    row.place = daily.Rows()[static_cast<size_t>(r)].value(2);
    row.date = daily.Rows()[static_cast<size_t>(r)].value(4);
  } else if (source == 3) {
    const int r = places.SelectedRow();
    if (r < 0) return;
    row.place = places.Rows()[static_cast<size_t>(r)].value(2);
    row.date = places.Rows()[static_cast<size_t>(r)].value(4);
  } else if (source == 2) {
    if (!haveQso) return;
    const QsoRow &qso = TheQsoList->GetRow(qsoRow);
    row.date = Cp932Decode(qso.ColumnView(DATE2));
    // The place name of the row's code in the tally by place, its blank and total rows left out.
    const std::string code(qso.ColumnView(EXTR));
    const std::vector<QStringList> &placeRows = places.Rows();
    for (size_t r = 0; r + 2 < placeRows.size(); ++r)
      if (Cp932Encode(placeRows[r].value(1)) == code) {
        row.place = placeRows[r].value(2);
        break;
      }
  }
  if (const std::optional<QUrl> url = WebLookupUrl(mode, source, templates, row)) OpenUrlInBrowser(*url);
}
