#include "PdfToPageConversion.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "ColourPage.h"
#include "FileUtil.h"
#include "RegularFile.h"

namespace {

QString NotWrittenText(const QString &path) {
  return QStringLiteral("%1 に書き込めませんでした。").arg(QDir::toNativeSeparators(path));
}

}  // namespace

PdfToPageResult PdfToPageConversion::Run(const PdfToPageRequest &request, const PdfToPageSteps &steps) {
  PdfToPageResult result;
  DownloadResult download;
  {
    WaitCursor wait(reports_);
    download = DownloadWithTimeout(request.address);
  }
  if (steps.downloaded) steps.downloaded();
  if (!download.ok) {
    reports_.ShowError(QStringLiteral("PDFダウンロードエラー\n\n") + download.error);
    return result;
  }
  result.pdfPath = DataPath(QStringLiteral("KESTOVA_DATA/") + PdfFileNameOf(request.shownAddress));
  result.pagePath = ConvertedPagePath(result.pdfPath, ColourPagePath());
  if (!WriteFileAtomically(result.pdfPath, download.body)) {
    reports_.ShowError(NotWrittenText(result.pdfPath));
    return result;
  }
  // Beside the page, on the same disk; removed with all it holds when the conversion ends.
  QTemporaryDir work(DataPath(QStringLiteral("KESTOVA_DATA/pdftohtml-XXXXXX")));
  if (!work.isValid()) {
    reports_.ShowError(NotWrittenText(DataPath(QStringLiteral("KESTOVA_DATA"))));
    return result;
  }
  const QString converted = work.filePath(QFileInfo(result.pagePath).fileName());
  PdfToHtmlResult run;
  {
    WaitCursor wait(reports_);
    run = RunPdfToHtml(result.pdfPath, converted, converterTimeLimitMs_);
  }
  if (run.toolMissing) {
    reports_.ShowError(QStringLiteral("Wordの起動に失敗しました。\n\npdftohtml (poppler-utils) が見つかりません。"));
    return result;
  }
  if (!run.ok) {
    // The converter's own words say what was wrong with the file (an error page saved
    // under the PDF's name is "May not be a PDF file").
    reports_.ShowError(run.FailureText());
    return result;
  }
  result.ok = FinishPage(request, converted, result.pagePath);
  return result;
}

bool PdfToPageConversion::FinishPage(const PdfToPageRequest &request, const QString &converted,
                                     const QString &pagePath) {
  QFile page(converted);
  QByteArray bytes;
  if (OpenRegularFile(page, QIODevice::ReadOnly) == RegularFileOpen::Opened) bytes = page.readAll();
  page.close();
  if (WriteFileAtomically(pagePath, FinishConvertedPage(bytes, request.marginOn, request.marginStyle))) return true;
  reports_.ShowError(NotWrittenText(pagePath));
  return false;
}
