#include "PdfToPageConversion.h"

#include "ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>

#include "ColourPage.h"
#include "DataFolder.h"
#include "FileUtil.h"
#include "RegularFile.h"

namespace {

QString NotWrittenText(const QString &path) {
  return QStringLiteral("%1 に書き込めませんでした。").arg(ProgramFolder::ShownOf(path));
}

// The converter's folder in the data folder: its name's pattern, with QTemporaryDir's
// six letters or digits in place of the X's.
constexpr char kConverterFolder[] = "pdftohtml-XXXXXX";
// The file the program writes into each converter's folder as it makes it. A folder of
// the user's may have a name of the same pattern ("pdftohtml-backup"): only a folder that
// holds this file is the program's.
constexpr char kConverterMark[] = ".kestova-conversion";

// Whether `folder` holds the program's mark: a file, not a link of the name.
bool MarkedAsOurs(const QString &folder) {
  const QFileInfo mark(QDir(folder).filePath(QString::fromLatin1(kConverterMark)));
  return mark.isFile() && !mark.isSymLink();
}

}  // namespace

void RemoveConverterLeftovers() {
  static const QRegularExpression leftover(QStringLiteral("^pdftohtml-[A-Za-z0-9]{6}$"));
  const QString root = DataFolder::Root().Path();
  // A link of the name is no folder of ours: what it leads to stays. A folder the program
  // made but was killed before it marked it (the moment between the two) is empty and
  // stays too: it cannot be told from a folder of the user's.
  for (const QString &name :
       QDir(root).entryList({QStringLiteral("pdftohtml-*")}, QDir::Dirs | QDir::NoSymLinks | QDir::Hidden)) {
    const QString folder = QDir(root).filePath(name);
    if (leftover.match(name).hasMatch() && MarkedAsOurs(folder)) QDir(folder).removeRecursively();
  }
}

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
  const QString pageName = QFileInfo(ConvertedPagePath(result.pdfPath, ColourPagePath())).fileName();
  const HeldPath page = DataFolder::File(pageName);
  result.pagePath = page.Path();
  if (!WriteFileAtomically(result.pdfPath, download.body)) {
    reports_.ShowError(NotWrittenText(result.pdfPath));
    return result;
  }
  // The converter writes into a folder of its own beside the page, on the same disk, so
  // that a run that fails half-way leaves nothing of a page. The folder is held by its
  // place in the data folder and removed with all it holds where it is when the
  // conversion ends: the program folder may be renamed while the converter runs.
  RemoveConverterLeftovers();
  QTemporaryDir made(QDir(DataFolder::Root().Path()).filePath(QString::fromLatin1(kConverterFolder)));
  if (!made.isValid()) {
    reports_.ShowError(NotWrittenText(DataFolder::Root().Path()));
    return result;
  }
  made.setAutoRemove(false);
  const HeldPath work = DataFolder::File(QFileInfo(made.path()).fileName());
  const auto removeWork = qScopeGuard([&work] { QDir(work.Path()).removeRecursively(); });
  // Marked at once: the mark is there as soon as it is made, before a byte of it is written.
  QFile mark(work.Child(QString::fromLatin1(kConverterMark)).Path());
  if (!mark.open(QIODevice::NewOnly) || mark.write("KESTOVA: a PDF conversion works here.\n") < 0 || !mark.flush()) {
    reports_.ShowError(NotWrittenText(work.Path()));
    return result;
  }
  mark.close();
  PdfToHtmlResult run;
  {
    WaitCursor wait(reports_);
    // The converter works in its folder on the PDF beside it, with the data folder's
    // bin/x64 (where the program folder is as the run begins) ahead of the PATH.
    run = RunPdfToHtml(QStringLiteral("../") + QFileInfo(result.pdfPath).fileName(), pageName, converterTimeLimitMs_,
                       QString::fromLatin1(PdfToHtmlProgram),
                       {[] { return DataFolder::ProgramsFolder().Path(); }, [&work] { return work.Path(); }});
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
  result.ok = FinishPage(request, QDir(work.Path()).filePath(pageName), result.pagePath);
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
