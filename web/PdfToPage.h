// A PDF page of the colour browser made into a web page: the download of the PDF, the
// names of the two files in the data folder, the conversion by pdftohtml (poppler-utils)
// and the margin style put into the converted page.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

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

// The converter's argument vector: one page with no frames, no images, Shift-JIS text.
// Not quiet: what it says of a file it cannot read ("May not be a PDF file") is what
// the user is shown.
QStringList PdfToHtmlArguments(const QString &pdfPath, const QString &htmlPath);

struct PdfToHtmlResult {
  bool ok = false;
  bool toolMissing = false;  // the program could not be started
  QString errorOutput;       // what it wrote to its error output, cut short (ConverterErrorText)
  // How a run that failed ended: its exit code, a crash, a time-out or no page (each
  // names the converter: nothing else of the box says what ran), no start.
  QString ending;
  int exitCode = 0;
  // What a failed run says: the converter's own words, then how it ended.
  QString FailureText() const;
};
// Where a converter runs, when not as the program itself: the folder it works in, which
// the PDF's path is then relative to and which the page is written into (by its name;
// without it, the page's own folder), and the folder of the program's own programs (looked
// in first for the converter, and put in front of the converter's PATH). Both as this
// process reaches them, and asked for as the run begins (the working folder again when it
// has ended), so a program folder renamed since is followed. The converter is started in
// its folder itself (ChildInFolder) and given the programs' folder relative to it where no
// path as text leads there (a program folder renamed to a name that is not UTF-8, or moved
// where no path leads): a path of this process's own would mean nothing to it. So a rename
// while it runs does not lead it astray either.
struct PdfToHtmlPlace {
  std::function<QString()> programsFolder;
  std::function<QString()> workingFolder;
};

// Runs the converter (no shell) and waits at most timeoutMs; a run that is not done by
// then is killed. ok only when it ended normally with exit code 0 and wrote the page.
// Whatever it wrote of a page that failed stays where it wrote it: the caller gives it
// a place of its own.
PdfToHtmlResult RunPdfToHtml(const QString &pdfPath, const QString &htmlPath, int timeoutMs = PdfToHtmlTimeoutMs,
                             const QString &program = QString::fromLatin1(PdfToHtmlProgram),
                             const PdfToHtmlPlace &place = {});

// The converter's error output as a message box shows it: UTF-8, or Shift-JIS when it is
// not (a Japanese Windows writes file names so); control characters gone, each line
// trimmed and blank lines dropped; a long line cut, and of many lines the first and the
// last with the count of those left out between them. A file that is no PDF makes the
// converter complain line after line, and its first and last lines say why.
QString ConverterErrorText(const QByteArray &errorOutput);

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
// waiting at most timeoutMs while the caller's events go on. ok only for a 2xx answer. A
// file address is read from the disk at once, and only a regular file is read.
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
