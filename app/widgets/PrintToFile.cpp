#include "PrintToFile.h"

#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <algorithm>

#include "FileUtil.h"
#include "ProgramFolder.h"
#include "RegularFile.h"

namespace {

// Whether a PDF file was written to its end: its last bytes are the trailer's
// "startxref", the offset and "%%EOF", which the printer writes last.
bool EndsWithPdfTrailer(const QString &path) {
  QFile file(path);
  if (OpenRegularFile(file, QIODevice::ReadOnly) != RegularFileOpen::Opened) return false;
  const qint64 size = file.size();
  if (size <= 0 || !file.seek(std::max<qint64>(0, size - 64))) return false;
  const QByteArray tail = file.readAll().trimmed();
  return tail.endsWith("%%EOF") && tail.contains("startxref");
}

}  // namespace

bool PrintToFile::PrintsToFile(const QPrinter &printer) {
  return printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty();
}

PrintToFile::PrintToFile(const QPrinter &chosen) : chosen_(chosen), path_(chosen.outputFileName()) {}

PrintToFile::~PrintToFile() = default;  // a new file that did not take the name is removed

QString PrintToFile::FailedText(const QString &reason) const {
  QString text = QStringLiteral("印刷できませんでした。\n%1\nに書き込めませんでした。")
                     .arg(ProgramFolder::ShownOf(path_));
  if (!reason.isEmpty()) text += QStringLiteral("\n(%1)").arg(reason);
  if (existed_) text += QStringLiteral("\n\n元のﾌｧｲﾙはそのまま残っています。");
  return text;
}

bool PrintToFile::Open() {
  existed_ = QFileInfo::exists(path_);
  file_ = std::make_unique<FileWriter>(path_, FileWriteMode::Replace, FileOwner::User);
  if (!file_->Open()) {
    notAFile_ = file_->NotAFile();
    message_ = notAFile_ ? ChosenNameNotAFileText(path_) : FailedText(file_->ErrorString());
    file_.reset();
    return false;
  }
  // The printer opens the new file by its name.
  temporary_ = file_->TemporaryPath();
  if (temporary_.isEmpty()) {
    message_ = FailedText(file_->ErrorString());
    file_.reset();
    return false;
  }
  // Everything of the dialog's choice that a PDF file holds.
  printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
  printer_->setOutputFormat(QPrinter::PdfFormat);
  printer_->setPdfVersion(chosen_.pdfVersion());
  printer_->setResolution(chosen_.resolution());
  printer_->setPageLayout(chosen_.pageLayout());
  printer_->setFullPage(chosen_.fullPage());
  printer_->setColorMode(chosen_.colorMode());
  printer_->setFontEmbeddingEnabled(chosen_.fontEmbeddingEnabled());
  printer_->setDocName(chosen_.docName());
  printer_->setCreator(chosen_.creator());
  printer_->setOutputFileName(temporary_);
  return true;
}

bool PrintToFile::Finish(bool printed) {
  // The printer closes the file it wrote when its painter ends; gone with it, it can hold
  // nothing open over the rename.
  printer_.reset();
  if (!file_) return false;
  if (!printed || !EndsWithPdfTrailer(temporary_)) {
    message_ = FailedText(QStringLiteral("ﾌｧｲﾙを最後まで書き込めませんでした。ﾃﾞｨｽｸの空きを確かめてください"));
    file_.reset();
    return false;
  }
  if (!file_->Commit()) {
    message_ = FailedText(file_->ErrorString());
    file_.reset();
    return false;
  }
  file_.reset();
  return true;
}
