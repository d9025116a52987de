// "WordでPDF-HTML変換" (Button52) on the colour-browsing page: the PDF it shows
// downloaded under the hourglass, written into the data folder, made a page beside it by
// pdftohtml under the hourglass, and made ready to colour (half-width letters, the
// margin style of "その他"). Each failure ends the conversion and is said in an error
// box: the download, a file that cannot be written, the converter missing or failing
// (in its own words).
// The steps are web/PdfToPage.h's; the window shows the page in the colour browser.
//
//   PdfToPageResult result = conversion.Run(request, {.downloaded = [&] { button.setEnabled(true); }});
//   if (result.ok) colourBrowsePage.ShowConvertedPage(result.pagePath);
#pragma once

#include <QString>
#include <functional>

#include "OperationReports.h"
#include "PdfToPage.h"

struct PdfToPageSteps {
  // The download is over (fetched or not), before anything is said: the download lets
  // events in, the conversion does not.
  std::function<void()> downloaded;
};

struct PdfToPageResult {
  bool ok = false;
  QString pdfPath;   // the downloaded PDF in the data folder
  QString pagePath;  // the converted page beside it
};

// The converter's folders that an earlier run of the program left in the data folder,
// killed in the middle of a conversion (a half page in each), removed: those the program
// marked as its own as it made them, never a folder of the user's of the same pattern.
// Only one run works on a data folder at a time, and one conversion at a time: none of
// them is in use.
void RemoveConverterLeftovers();

// It writes only its two files: no data of the program's. The page is written whole or
// not at all: the converter writes into a folder of its own, which goes with whatever a
// failed run left in it, and an earlier page of the same name stays until a new one is
// made.
class PdfToPageConversion {
 public:
  // converterTimeLimitMs: how long the converter may run before it is stopped.
  explicit PdfToPageConversion(OperationReports &reports, int converterTimeLimitMs = PdfToHtmlTimeoutMs)
      : reports_(reports), converterTimeLimitMs_(converterTimeLimitMs) {}
  PdfToPageResult Run(const PdfToPageRequest &request, const PdfToPageSteps &steps = {});

 private:
  // The page the converter wrote, made ready to colour and written as pagePath; false
  // when it cannot be written.
  bool FinishPage(const PdfToPageRequest &request, const QString &converted, const QString &pagePath);
  OperationReports &reports_;
  int converterTimeLimitMs_;
};
