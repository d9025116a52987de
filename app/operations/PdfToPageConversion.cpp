#include "PdfToPageConversion.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "ColourPage.h"
#include "DataFolder.h"
#include "FileUtil.h"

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
  const HeldPath pdf = DataFolder::File(PdfFileNameOf(request.shownAddress));
  result.pdfPath = pdf.Path();
  const HeldPath page = DataFolder::File(QFileInfo(ConvertedPagePath(result.pdfPath, ColourPagePath())).fileName());
  result.pagePath = page.Path();
  if (!WriteFileAtomically(result.pdfPath, download.body)) {
    reports_.ShowError(NotWrittenText(result.pdfPath));
    return result;
  }
  PdfToHtmlResult run;
  {
    WaitCursor wait(reports_);
    // The converter works in the data folder on the two files by name, the data folder's
    // bin/x64 (where the program folder is as the run begins) ahead of the PATH.
    const auto inDataFolder = [](const HeldPath &file) {
      return QStringLiteral("./") + QFileInfo(file.Path()).fileName();
    };
    run = RunPdfToHtml(inDataFolder(pdf), inDataFolder(page), PdfToHtmlTimeoutMs, QString::fromLatin1(PdfToHtmlProgram),
                       {[] { return DataFolder::ProgramsFolder().Path(); }, [] { return DataFolder::Root().Path(); }});
  }
  // Where the two files are now, should the folder have moved while the converter ran.
  result.pdfPath = pdf.Path();
  result.pagePath = page.Path();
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
  result.ok = FinishPage(request, result.pagePath);
  return result;
}

bool PdfToPageConversion::FinishPage(const PdfToPageRequest &request, const QString &pagePath) {
  QFile page(pagePath);
  QByteArray bytes;
  if (page.open(QIODevice::ReadOnly)) bytes = page.readAll();
  page.close();
  if (WriteFileAtomically(pagePath, FinishConvertedPage(bytes, request.marginOn, request.marginStyle))) return true;
  reports_.ShowError(NotWrittenText(pagePath));
  return false;
}
