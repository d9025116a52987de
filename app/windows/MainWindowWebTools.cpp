// The web tools of the main window: what the colour-browsing page and its clipboard
// editor ask of the window (the settings page, the page to come back to, the colour page
// written, the PDF made a page), and the look-ups of a result-list row or of the sheet
// window's word in the browser.
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>

#include "ColourBrowsePage.h"
#include "ColourPageWrite.h"
#include "Cp932.h"
#include "ExtractPage.h"
#include "MainWindow.h"
#include "OtherPage.h"
#include "PdfToPageConversion.h"
#include "QsoDataPage.h"
#include "QsoList.h"
#include "SettingsPage.h"
#include "TallyListPage.h"
#include "WebLookup.h"
#include "ui_MainWindow.h"

namespace {

// The web look-up a menu item of a result list asks for (not the colour browse).
WebLookupMode WebLookupModeOf(ListLookup kind) {
  // Each list menu item maps to its look-up mode; PlaceMap and any other value fall to the place
  // map.
  switch (kind) {
    case ListLookup::Licence:
      return WebLookupMode::Licence;
    case ListLookup::CallWeb:
      return WebLookupMode::CallSign;
    case ListLookup::QthWeb:
      return WebLookupMode::Qth;
    case ListLookup::PlaceWeb:
      return WebLookupMode::PlaceName;
    case ListLookup::Blog:
      return WebLookupMode::Blog;
    case ListLookup::QthMap:
      return WebLookupMode::QthMap;
    case ListLookup::PlaceMap:
    default:
      return WebLookupMode::PlaceMap;
  }
}

}  // namespace

// The other page's web search template, colour style, start address and PDF margin choices go to
// the colour page as one value; the wiring sends it once and on each change of these settings.
void MainWindow::TellColourBrowseSettings() {
  const OtherPage &other = *pages_.otherPage;
  ColourBrowsePage::BrowseSettings settings;
  settings.webSearchTemplate = other.WebSearchTemplate();
  settings.colourStyle = other.ColourStyle();
  settings.startAddress = other.ColourStartAddress();
  settings.pdfMarginOn = other.PdfMarginOn();
  settings.pdfMarginStyle = other.PdfMarginStyle();
  pages_.colourBrowsePage->SetBrowseSettings(settings);
}

void MainWindow::ShowColourBrowseSetting(ColourBrowsePage::Setting setting) {
  OtherPage *other = pages_.otherPage;
  // The settings page is brought up before its other page, so the focused setting is on a shown
  // page; any setting but the two named ones focuses the start address.
  ui_->PageControl1->setCurrentWidget(pages_.settingsPage);
  pages_.settingsPage->ShowPage(other);
  other->FocusSetting(setting == ColourBrowsePage::Setting::WebSearchTemplate ? OtherPage::Setting::WebSearchTemplate
                      : setting == ColourBrowsePage::Setting::ColourStyle     ? OtherPage::Setting::ColourStyle
                                                                              : OtherPage::Setting::ColourStartAddress);
}

void MainWindow::ShowColourBrowsePage() {
  QTabWidget *pages = ui_->PageControl1;
  // The colour tab may be hidden, so it is made visible before it is chosen, and Button52 shows
  // with it.
  pages->setTabVisible(pages->indexOf(pages_.colourBrowsePage), true);
  pages->setCurrentWidget(pages_.colourBrowsePage);
  ui_->Button52->setVisible(true);
}

void MainWindow::LeaveColourBrowsePage() {
  // With no remembered page the tab stays where it is.
  if (returnPage_) ui_->PageControl1->setCurrentWidget(returnPage_);
}

void MainWindow::ShowClipboardEditor() {
  // The clipboard editor sits on the extraction page, so that page is shown inside the settings
  // page.
  ui_->PageControl1->setCurrentWidget(pages_.settingsPage);
  pages_.settingsPage->ShowPage(pages_.extractPage);
}

void MainWindow::WriteColourPage(const ColourPageWriteRequest &request) {
  const ColourPageWritten written = colourPageWrite_->Run(request);
  // Only a successful write shows the written address in the colour page.
  if (written.ok) pages_.colourBrowsePage->ShowWrittenPage(written.address);
}

void MainWindow::ConvertPdfToPage(const PdfToPageRequest &request) {
  ColourBrowsePage *page = pages_.colourBrowsePage;
  // Button52 is off while the conversion runs; its downloaded step turns it back on only when the
  // page shown is a PDF.
  ui_->Button52->setEnabled(false);
  const PdfToPageResult result =
      pdfToPage_->Run(request, {.downloaded = [this, page] { ui_->Button52->setEnabled(page->IsPdfPage()); }});
  // Only a successful conversion shows the converted page.
  if (result.ok) page->ShowConvertedPage(result.pagePath);
}

std::optional<WebLookupRow> MainWindow::ReadWebLookupRow(WebLookupSource source, const QString &sheetWord) const {
  WebLookupRow row;
  const TallyListPage &daily = *pages_.dailyTallyPage;
  const TallyListPage &places = *pages_.tallyByPlacePage;
  // A valid selected QSO row gives its call and QTH to every source, not only to the QSO list.
  const int qsoRow = pages_.qsoDataPage->SelectedRow();
  const bool haveQso = qsoRow >= 0 && qsoRow < data_.qsos.Count();
  if (haveQso) {
    const QsoRow &qso = data_.qsos.GetRow(qsoRow);
    row.call = Cp932Decode(qso.ColumnView(CALLS));
    row.qth = Cp932Decode(qso.ColumnView(QTH));
  }
  // Columns of both tallies: 1 "コード", 2 "運用地", 4 "年月日" / "最終年月日".
  if (source == WebLookupSource::SheetWord) {
    row.place = sheetWord;
  } else if (source == WebLookupSource::DailyTally) {
    const int r = daily.SelectedRow();
    // With no selected row the look-up is abandoned.
    if (r < 0) return std::nullopt;
    // QStringList::value gives an empty string for a missing column, so a short row leaves the
    // place or date empty.
    row.place = daily.Rows()[static_cast<size_t>(r)].value(2);
    row.date = daily.Rows()[static_cast<size_t>(r)].value(4);
  } else if (source == WebLookupSource::PlaceTally) {
    const int r = places.SelectedRow();
    if (r < 0) return std::nullopt;
    row.place = places.Rows()[static_cast<size_t>(r)].value(2);
    row.date = places.Rows()[static_cast<size_t>(r)].value(4);
  } else if (source == WebLookupSource::QsoList) {
    if (!haveQso) return std::nullopt;
    const QsoRow &qso = data_.qsos.GetRow(qsoRow);
    row.date = Cp932Decode(qso.ColumnView(DATE2));
    // The place name of the row's code in the tally by place, its blank and total rows left out.
    const std::string code(qso.ColumnView(EXTR));
    const std::vector<QStringList> &placeRows = places.Rows();
    // r + 2 < size leaves out the last two rows, so ten rows search rows 0 to 7; codes are
    // compared as CP932 bytes, the first match wins and none leaves the place empty.
    for (size_t r = 0; r + 2 < placeRows.size(); ++r)
      if (Cp932Encode(placeRows[r].value(1)) == code) {
        row.place = placeRows[r].value(2);
        break;
      }
  }
  // A sheet word always gives a row, even when nothing else was found.
  return row;
}

void MainWindow::LookUpListRow(ListLookup kind, ReportList list) {
  // The colour browse takes the chosen list row itself rather than a web look-up.
  if (kind == ListLookup::ColourBrowse) {
    const TallyListPage *page = list == ReportList::Daily   ? pages_.dailyTallyPage
                                : list == ReportList::Place ? pages_.tallyByPlacePage
                                                            : nullptr;
    // The QSO list has no tally page here, so it gives row -1 and the browse starts with no row.
    const int row = page ? page->SelectedRow() : -1;
    // The row by value: the question before the collection lets the lists change.
    std::optional<QStringList> chosen;
    if (row >= 0) chosen = page->Rows()[static_cast<size_t>(row)];
    pages_.colourBrowsePage->StartColourBrowse(list, std::move(chosen));
    return;
  }
  // Any list but Daily and Qso reads the tally by place.
  const WebLookupSource source = list == ReportList::Daily ? WebLookupSource::DailyTally
                                 : list == ReportList::Qso ? WebLookupSource::QsoList
                                                           : WebLookupSource::PlaceTally;
  OpenWebLookup(WebLookupModeOf(kind), source);
}

WebLookupResult MainWindow::OpenWebLookup(WebLookupMode mode, WebLookupSource source, const QString &sheetWord) {
  const std::optional<WebLookupRow> row = ReadWebLookupRow(source, sheetWord);
  // No selected row for the source means nothing is opened.
  if (!row) return WebLookupResult::NothingToLookUp;
  const OtherPage &o = *pages_.otherPage;
  const WebLookupTemplates templates{o.LicenceSearchTemplate(), o.WebSearchTemplate(), o.MapSearchTemplate(),
                                     o.MyBlogAddress()};
  // The licence, web search and map templates and the blog address go with the row to the browser
  // the other page has chosen.
  return OpenWebLookupInBrowser(o.ChosenBrowser(), mode, source, templates, *row);
}
