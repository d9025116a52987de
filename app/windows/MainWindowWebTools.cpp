// The web tools of the main window: the colour-browsing page and its clipboard editor,
// the links of the settings page, the help button, and the look-ups of a result-list row
// or of the sheet window's word in the browser.
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>

#include "ColourBrowsePage.h"
#include "ColourEditor.h"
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

// The colour-browsing page with the settings it reads, the page control that shows it,
// the top bar's "WordでPDF-HTML変換" (Button52), the status bar and its clipboard editor.
void MainWindow::ConnectColourBrowsing() {
  Ui::MainWindow &u = *ui_;
  ColourBrowsePage *page = pages_.colourBrowsePage;
  OtherPage *other = pages_.otherPage;
  QTabWidget *pages = u.PageControl1;
  // The page is told the settings it reads and whether it is on show, as they change
  // (the settings' load included), and once now.
  const auto tellSettings = [other, page] {
    ColourBrowsePage::BrowseSettings settings;
    settings.webSearchTemplate = other->WebSearchTemplate();
    settings.colourStyle = other->ColourStyle();
    settings.startAddress = other->ColourStartAddress();
    settings.pdfMarginOn = other->PdfMarginOn();
    settings.pdfMarginStyle = other->PdfMarginStyle();
    page->SetBrowseSettings(settings);
  };
  connect(other, &OtherPage::colourBrowseSettingsChanged, page, tellSettings);
  tellSettings();
  const auto tellShown = [pages, page] { page->SetShown(pages->currentWidget() == page); };
  connect(pages, &QTabWidget::currentChanged, page, tellShown);
  tellShown();
  // "設定画面へ": the settings page with the setting in the focus.
  connect(page, &ColourBrowsePage::settingRequested, this, [this, pages, other](ColourBrowsePage::Setting setting) {
    pages->setCurrentWidget(pages_.settingsPage);
    pages_.settingsPage->ShowPage(other);
    other->FocusSetting(setting == ColourBrowsePage::Setting::WebSearchTemplate ? OtherPage::Setting::WebSearchTemplate
                        : setting == ColourBrowsePage::Setting::ColourStyle     ? OtherPage::Setting::ColourStyle
                                                                            : OtherPage::Setting::ColourStartAddress);
  });

  connect(page, &ColourBrowsePage::showRequested, this, [&u, pages, page] {
    pages->setTabVisible(pages->indexOf(page), true);
    pages->setCurrentWidget(page);
    u.Button52->setVisible(true);
  });
  connect(page, &ColourBrowsePage::returnRequested, this, [this, pages] {
    if (returnPage_) pages->setCurrentWidget(returnPage_);
  });
  connect(page, &ColourBrowsePage::statusText, u.StatusBar1,
          [&u](const QString &text) { u.StatusBar1->showMessage(text); });
  // "現在URLを設定" on "その他": the address shown becomes the start address.
  connect(other, &OtherPage::useCurrentColourAddressClicked, page,
          [other, page] { other->SetColourStartAddress(page->AddressText()); });

  // Enabled until a completed navigation says whether the page is a PDF.
  u.Button52->setEnabled(true);
  connect(page, &ColourBrowsePage::pdfConversionEnabled, u.Button52, &QWidget::setEnabled);
  connect(u.Button52, &QPushButton::clicked, page, &ColourBrowsePage::pdfToHtmlClicked);
  connect(page, &ColourBrowsePage::pdfToPageRequested, this, &MainWindow::ConvertPdfToPage);

  // The clipboard editor on the extraction page answers the page's bar and shows what it
  // writes in the page's browser.
  ColourEditor *editor = pages_.extractPage->ClipboardColourEditor();
  connect(page, &ColourBrowsePage::clipboardBrowseClicked, editor, &ColourEditor::browseClipboardClicked);
  connect(page, &ColourBrowsePage::editClicked, editor,
          [editor, page] { editor->editColourPageClicked(page->AddressText()); });
  connect(page, &ColourBrowsePage::copyStepsClicked, editor, &ColourEditor::copyAllClicked);
  connect(editor, &ColourEditor::copyStepsRead, page, &ColourBrowsePage::FocusForCopy);
  connect(editor, &ColourEditor::colourPageWriteRequested, this, &MainWindow::WriteColourPage);
  connect(editor, &ColourEditor::backToBrowserClicked, page, &ColourBrowsePage::backToColourBrowserClicked);
  connect(editor, &ColourEditor::menuRequested, page, &ColourBrowsePage::PopUpColourMenu);
  connect(editor, &ColourEditor::showRequested, this, [this, pages] {
    pages->setCurrentWidget(pages_.settingsPage);
    pages_.settingsPage->ShowPage(pages_.extractPage);
  });
}

void MainWindow::AttachWebTools() {
  OtherPage *other = pages_.otherPage;
  ConnectColourBrowsing();
  SettingsPage *settings = pages_.settingsPage;
  connect(settings, &SettingsPage::statusText, ui_->StatusBar1,
          [this](const QString &text) { ui_->StatusBar1->showMessage(text); });
  connect(settings, &SettingsPage::homeAddressRequested, this,
          [other] { OpenUrlInBrowser(other->ChosenBrowser(), other->ColourStartAddress()); });
  connect(settings, &SettingsPage::addressRequested, this,
          [other](const QString &address) { OpenUrlInBrowser(other->ChosenBrowser(), address); });

  Ui::MainWindow &u = *ui_;
  auto *helpButton = new QPushButton(QStringLiteral("ﾍﾙﾌﾟ"), u.Panel1);
  helpButton->setObjectName("Button49");
  helpButton->setToolTip(QStringLiteral("外部ﾌﾞﾗｳｻﾞでﾍﾙﾌﾟを閲覧する"));
  helpButton->setMinimumSize(60, 40);
  u.layout7->insertWidget(u.layout7->indexOf(u.Button29) + 1, helpButton);
  connect(helpButton, &QPushButton::clicked, this, &MainWindow::ShowHelp);
}

void MainWindow::WriteColourPage(const ColourPageWriteRequest &request) {
  const ColourPageWritten written = colourPageWrite_->Run(request);
  if (written.ok) pages_.colourBrowsePage->ShowWrittenPage(written.address);
}

void MainWindow::ConvertPdfToPage(const PdfToPageRequest &request) {
  ColourBrowsePage *page = pages_.colourBrowsePage;
  ui_->Button52->setEnabled(false);
  const PdfToPageResult result =
      pdfToPage_->Run(request, {.downloaded = [this, page] { ui_->Button52->setEnabled(page->IsPdfPage()); }});
  if (result.ok) page->ShowConvertedPage(result.pagePath);
}

std::optional<WebLookupRow> MainWindow::ReadWebLookupRow(WebLookupSource source, const QString &sheetWord) const {
  WebLookupRow row;
  const TallyListPage &daily = *pages_.dailyTallyPage;
  const TallyListPage &places = *pages_.tallyByPlacePage;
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
    if (r < 0) return std::nullopt;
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
    for (size_t r = 0; r + 2 < placeRows.size(); ++r)
      if (Cp932Encode(placeRows[r].value(1)) == code) {
        row.place = placeRows[r].value(2);
        break;
      }
  }
  return row;
}

WebLookupResult MainWindow::OpenWebLookup(WebLookupMode mode, WebLookupSource source, const QString &sheetWord) {
  const std::optional<WebLookupRow> row = ReadWebLookupRow(source, sheetWord);
  if (!row) return WebLookupResult::NothingToLookUp;
  const OtherPage &o = *pages_.otherPage;
  const WebLookupTemplates templates{o.LicenceSearchTemplate(), o.WebSearchTemplate(), o.MapSearchTemplate(),
                                     o.MyBlogAddress()};
  return OpenWebLookupInBrowser(o.ChosenBrowser(), mode, source, templates, *row);
}
