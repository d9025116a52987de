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

// It writes only its two files: no data of the program's.
class PdfToPageConversion {
 public:
  explicit PdfToPageConversion(OperationReports &reports) : reports_(reports) {}
  PdfToPageResult Run(const PdfToPageRequest &request, const PdfToPageSteps &steps = {});

 private:
  // The page the converter wrote, made ready to colour; false when it cannot be written.
  bool FinishPage(const PdfToPageRequest &request, const QString &pagePath);
  OperationReports &reports_;
};
