// A PDF page of the colour browser made into a web page: the download of the PDF, the
// names of the two files in the data folder, the conversion by pdftohtml (poppler-utils)
// and the margin style put into the converted page.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>

// The converter and the longest a conversion or a download may take.
inline constexpr char PdfToHtmlProgram[] = "pdftohtml";
inline constexpr int PdfToHtmlTimeoutMs = 120000;
inline constexpr int PdfDownloadTimeoutMs = 60000;

// The file name of a decoded address: the text after its last "/" or "\".
QString PdfFileNameOf(const QString &decodedAddress);
// The converted page beside the PDF: the PDF's path with its last three characters
// "html". A page that would take the colour page's name (any letter case) gets
// "_pdf.html" in place of ".html", so a conversion never overwrites the colour page.
QString ConvertedPagePath(const QString &pdfPath, const QString &colourPagePath);

// The converter's argument vector: quiet, one page with no frames, no images,
// Shift-JIS text.
QStringList PdfToHtmlArguments(const QString &pdfPath, const QString &htmlPath);

struct PdfToHtmlResult {
  bool ok = false;
  bool toolMissing = false;  // the program could not be started
  QString errorOutput;       // what the program wrote to its error output (or a timeout)
  int exitCode = 0;
};
// Runs the converter (no shell) and waits at most timeoutMs; a run that is not done by
// then is killed. ok only when it ended normally with exit code 0 and wrote the page.
PdfToHtmlResult RunPdfToHtml(const QString &pdfPath, const QString &htmlPath, int timeoutMs = PdfToHtmlTimeoutMs,
                             const QString &program = QString::fromLatin1(PdfToHtmlProgram));

// The converted page (Shift-JIS bytes) made ready to colour: the converter writes
// letters, digits and "/" of the PDF's text in full width, and call signs are looked
// for in half width, so those become half width again; with a margin style, every
// "</head>" (any letter case) gets "<style>" + style + "</style>\r\n" before it.
QByteArray FinishConvertedPage(const QByteArray &page, bool insertMargin, const QString &marginStyle);

struct DownloadResult {
  bool ok = false;
  int httpStatus = 0;
  QByteArray body;
  QString error;  // for the user when not ok
};
// One GET of the address as the browser holds it (encoded), following redirects,
// waiting at most timeoutMs while the caller's events go on. ok only for a 2xx answer.
DownloadResult DownloadWithTimeout(const QUrl &url, int timeoutMs = PdfDownloadTimeoutMs);

// A conversion of the PDF the colour browser shows: its address as the browser holds it
// (encoded, for the download) and as shown (decoded, which names the files), and the
// margin style of "その他" put into the page.
struct PdfToPageRequest {
  QUrl address;
  QString shownAddress;
  bool marginOn = false;
  QString marginStyle;
};
