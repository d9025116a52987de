// The sheet window's output: the print preview (preview mode of the window), printer
// setup and printing, and the PNG picture of the shown sheet.
#include <QAbstractScrollArea>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QPageSetupDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>
#include <QWheelEvent>

#include "ChosenNameDialog.h"
#include "MessageDlg.h"
#include "PrintDialog.h"
#include "PrintToFile.h"
#include "RegularFile.h"
#include "SheetEdit.h"
#include "SheetFont.h"
#include "SheetImage.h"
#include "SheetPages.h"
#include "SheetPrintout.h"
#include "SheetWindow.h"
#include "WinApi.h"

void SheetWindow::BuildPreview() {
  // The tool bar's controls stand where the form puts them, not in a layout: a layout
  // would make the bar's width the window's minimum, and the window would grow to it when
  // the preview opens and keep that width after it closes. A window narrower than the
  // bar shows its left part.
  auto button = [this](QPushButton *&b, const char *name, const QString &caption, int left, int width,
                       void (SheetWindow::*handler)()) {
    b = new QPushButton(caption, previewBar_);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(left, 6, width, 25);
    connect(b, &QPushButton::clicked, this, handler);
  };
  button(printButton_, "BtnPrint", QStringLiteral("印刷"), 12, 70, &SheetWindow::PrintSheet);
  button(setupButton_, "BtnSetup", QStringLiteral("設定"), 90, 70, &SheetWindow::SetUpPrinter);
  button(closeButton_, "BtnClose", QStringLiteral("閉じる"), 167, 69, &SheetWindow::ClosePrintPreview);
  button(previousButton_, "BtnPrev", QStringLiteral("前頁"), 266, 70, &SheetWindow::PreviousPage);
  button(nextButton_, "BtnNext", QStringLiteral("次頁"), 343, 70, &SheetWindow::NextPage);
  pageLabel_ = new QLabel(previewBar_);
  pageLabel_->setObjectName("LabelZoomDisp");
  // The form's box of the page label (192 wide) reached 18 pixels past the window's design
  // width and made the window scroll sideways at its own size; "%3d/%d" needs far less. The
  // box ends where the first button's margin begins at the design width.
  pageLabel_->setGeometry(433, 11, kDesignClientSize.width() - 433 - printButton_->x(), 15);
  previewBar_->setFixedHeight(38);
  // As wide as its buttons and the page label with the margin of the first button on
  // either side: a narrower window scrolls to them (the sheets scroll on their own).
  previewBar_->setMinimumWidth(previewBar_->childrenRect().right() + 1 + printButton_->x());
  previewBar_->hide();

  // The page of the preview: Qt's print preview page view, one page at a time at half size.
  previewPage_ = new QPrintPreviewWidget(printer_.get(), sheetArea_);
  previewPage_->setObjectName("PreviewPage");
  previewPage_->setViewMode(QPrintPreviewWidget::SinglePageView);
  previewPage_->setZoomMode(QPrintPreviewWidget::CustomZoom);
  previewPage_->setZoomFactor(kPreviewPercent / 100.0);
  sheetArea_->layout()->addWidget(previewPage_);
  previewPage_->hide();
  connect(previewPage_, &QPrintPreviewWidget::paintRequested, this, &SheetWindow::PaintPreview);
  // The wheel over the page steps through the pages instead of scrolling. The page view
  // is a stop of the Tab key, which a screen reader names as the preview.
  previewPage_->setAccessibleName(QStringLiteral("印刷プレビュー"));
  for (QAbstractScrollArea *view : previewPage_->findChildren<QAbstractScrollArea *>()) {
    view->viewport()->installEventFilter(this);
    view->setAccessibleName(previewPage_->accessibleName());
  }
}

bool SheetWindow::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() == QEvent::Wheel && previewPage_->isAncestorOf(qobject_cast<QWidget *>(watched))) {
    PreviewWheel(static_cast<QWheelEvent *>(event)->angleDelta().y());
    return true;  // never scrolls
  }
  return QMainWindow::eventFilter(watched, event);
}

int SheetWindow::PageCount() const { return ::PageCount(pageOffsets_); }

// ---- printer choice --------------------------------------------------------------------------

void SheetWindow::SelectPrinter(const QString &name, int orientation, int copies) {
  if (!name.isEmpty() && QPrinterInfo::availablePrinterNames().contains(name)) printer_->setPrinterName(name);
  const auto pageOrientation = orientation ? QPageLayout::Landscape : QPageLayout::Portrait;
  printer_->setPageOrientation(pageOrientation);
  printer_->setCopyCount(copies > 0 ? copies : 1);
  // The paper of PaperSize (a Windows paper code, 9 = A4) and the orientation, whatever
  // paper the printer had.
  if (const auto paper = PageSizeForPaperCode(settings_.paperSize)) printer_->setPageSize(QPageSize(*paper));
  printer_->setPageOrientation(pageOrientation);
}

void SheetWindow::StorePrinterChoice() {
  if (printer_->outputFormat() == QPrinter::NativeFormat && !printer_->printerName().isEmpty())
    printerName_ = printer_->printerName();
  FontOf(shown_).TateYoko = printer_->pageLayout().orientation() == QPageLayout::Landscape ? 1 : 0;
  printCopies_ = printer_->copyCount();
}

void SheetWindow::PaginateSheet() {
  if (!previewSheet_) previewSheet_ = VisibleSheet();
  SheetPrintout printout(*previewSheet_->document(), previewSheet_->SheetFont(), SheetTextColour(windowColour_));
  pageOffsets_ = printout.Paginate(*printer_);
}

// Qt's preview asks for its pages: the same pages as printing gives.
void SheetWindow::PaintPreview(QPrinter *printer) {
  if (!previewSheet_) return;
  SheetPrintout printout(*previewSheet_->document(), previewSheet_->SheetFont(), SheetTextColour(windowColour_));
  printout.Paginate(*printer);
  if (printout.Pages() > 0) PrintSheetPages(printout, *printer, PrintOrder(1, printout.Pages(), 1, true));
}

// ---- preview mode ----------------------------------------------------------------------------

void SheetWindow::OpenPrintPreview() {
  awardSheet_->hide();
  areaSheet_->hide();
  previewSheet_ = shown_ == SheetKind::Award ? awardSheet_ : areaSheet_;
  previewBar_->show();
  SelectPrinter(printerName_, FontOf(shown_).TateYoko, printCopies_);
  PaginateSheet();
  currentPage_ = 0;
  if (PageCount() >= 1) {
    previewPage_->show();
    previewPage_->updatePreview();
  } else {
    previewPage_->hide();
  }
  LayoutPreviewPage();
  printButton_->setFocus();
}

void SheetWindow::LayoutPreviewPage() {
  previewPage_->setZoomMode(QPrintPreviewWidget::CustomZoom);
  previewPage_->setZoomFactor(kPreviewPercent / 100.0);
  if (PageCount() > 0) previewPage_->setCurrentPage(currentPage_ + 1);
  UpdatePageButtons();
  SetStatusText(QString());
}

void SheetWindow::UpdatePageButtons() {
  QWidget *focus = focusWidget();
  const int pages = PageCount();
  pageLabel_->setText(QString::asprintf("%3d/%d", currentPage_ + 1, pages));
  nextButton_->setEnabled(currentPage_ < pages - 1);
  previousButton_->setEnabled(currentPage_ > 0);
  if (!nextButton_->isEnabled() && focus == nextButton_) previousButton_->setFocus();
  if (!previousButton_->isEnabled() && focus == previousButton_) nextButton_->setFocus();
}

void SheetWindow::PreviousPage() {
  if (currentPage_ <= 0) return;
  --currentPage_;
  LayoutPreviewPage();
}

void SheetWindow::NextPage() {
  if (currentPage_ >= PageCount() - 1) return;
  ++currentPage_;
  LayoutPreviewPage();
}

void SheetWindow::PreviewWheel(int delta) {
  if (!isActiveWindow()) return;
  if (delta <= 0) {
    if (nextButton_->isEnabled()) NextPage();
  } else if (previousButton_->isEnabled()) {
    PreviousPage();
  }
}

void SheetWindow::SetUpPrinter() {
  const int orientation = FontOf(shown_).TateYoko;
  SelectPrinter(printerName_, orientation, printCopies_);
  QPageSetupDialog dialog(printer_.get(), this);
  dialog.setObjectName("PrinterSetupDialog1");
  if (dialog.exec() == QDialog::Accepted) {
    StorePrinterChoice();
    PaginateSheet();
    currentPage_ = 0;
    previewPage_->setVisible(PageCount() >= 1);
    previewPage_->updatePreview();
    LayoutPreviewPage();
  } else {
    SelectPrinter(printerName_, orientation, printCopies_);
  }
}

void SheetWindow::PrintSheet() {
  const int pages = PageCount();
  if (pages < 1) {
    // A sheet without pages prints nothing (a print dialog would offer pages 1 to 0).
    ShowMessageDlg(QStringLiteral("印刷するページがありません。"), MsgDlgType::Information, mbOKOnly, QPoint(-1, -1),
                   mbOK, this);
    return;
  }
  PrintDialog dialog(printer_.get(), this);
  dialog.setObjectName("PrintDialog1");
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
  dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
  dialog.setMinMax(1, pages);
  dialog.setFromTo(1, pages);
  if (dialog.exec() != QDialog::Accepted) return;
  // Copies and collation are done here, page by page; the printer prints each once.
  const int copies = std::max(printer_->copyCount(), 1);
  const bool collate = printer_->collateCopies();
  printer_->setCopyCount(1);
  int from = 1, to = pages;
  if (printer_->printRange() == QPrinter::PageRange && printer_->fromPage() > 0) {
    from = printer_->fromPage();
    to = printer_->toPage() > 0 ? printer_->toPage() : pages;
  }
  printer_->setDocName(QStringLiteral("KESTOVA Document"));
  // A file is printed whole or not at all, by a printer of its own (PrintToFile). A file
  // to print to whose name holds something else (a device, a pipe a program reads, a
  // socket, one that took the name since the dialog looked) is the user's: the printer
  // would write into it.
  std::unique_ptr<PrintToFile> file;
  if (PrintToFile::PrintsToFile(*printer_)) {
    file = std::make_unique<PrintToFile>(*printer_);
    if (!file->Open()) {
      ShowMessageDlg(file->Message(), file->NotAFile() ? MsgDlgType::Warning : MsgDlgType::Error, mbOKOnly,
                     QPoint(-1, -1), mbOK, this);
      return;
    }
  }
  QPrinter &printer = file ? file->Printer() : *printer_;
  // The pages as this printer (its paper, maybe changed in the dialog) cuts them.
  SheetPrintout printout(*previewSheet_->document(), previewSheet_->SheetFont(), SheetTextColour(windowColour_));
  const int printable = static_cast<int>(printout.Paginate(printer).size()) - 1;
  to = std::min(to, printable);
  const std::vector<int> order = PrintOrder(from, to, copies, collate);
  if (order.empty()) {
    ShowMessageDlg(QStringLiteral("印刷するページがありません。"), MsgDlgType::Information, mbOKOnly, QPoint(-1, -1),
                   mbOK, this);
    return;
  }
  const bool printed = PrintSheetPages(printout, printer, order);
  if (file && !file->Finish(printed))
    ShowMessageDlg(file->Message(), MsgDlgType::Error, mbOKOnly, QPoint(-1, -1), mbOK, this);
  else if (!file && !printed)
    ShowMessageDlg(QStringLiteral("印刷できませんでした。\nプリンターの設定を確認してください。"), MsgDlgType::Error,
                   mbOKOnly, QPoint(-1, -1), mbOK, this);
}

void SheetWindow::ClosePrintPreview() {
  SheetEdit *sheet = VisibleSheet();
  sheet->show();
  previewBar_->hide();
  previewPage_->hide();
  SetStatusText(ZoomStatusText(sheet));
}

// ---- PNG picture -----------------------------------------------------------------------------

void SheetWindow::StartPngExport() { pngTimer_->start(); }

void SheetWindow::ExportShownSheetAsPng() {
  pngTimer_->stop();
  if (settings_.pngFrame < 0 || settings_.pngFrame > 2) settings_.pngFrame = 0;
  SheetEdit *sheet = !awardSheet_->isHidden() ? awardSheet_ : !areaSheet_->isHidden() ? areaSheet_ : nullptr;
  if (sheet) ExportSheetAsPng(sheet, settings_.pngFrame);
}

void SheetWindow::ExportSheetAsPng(SheetEdit *sheet, int frame) {
  const QImage image = RenderSheetImage(sheet, frame);
  if (image.isNull()) return;
  if (settings_.lastPngFolder.isEmpty() || !QFileInfo(settings_.lastPngFolder).isDir())
    settings_.lastPngFolder =
        QDir::toNativeSeparators(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation));
  ChosenNameDialog dialog(this, QString(), QDir::fromNativeSeparators(settings_.lastPngFolder),
                          QStringLiteral("PNG Image (*.png)"), QFileDialog::AnyFile, QFileDialog::AcceptSave);
  dialog.setObjectName("SaveDialog1");
  dialog.setDefaultSuffix(QStringLiteral("png"));
  // The question comes from here, in the program's own message box.
  dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
  dialog.selectFile(DefaultPngFileName(CurrentDateTime()));
  if (dialog.exec() != QDialog::Accepted || dialog.Chosen().isEmpty()) return;
  const QString path = dialog.Chosen();
  // A name that is no file (a device, a pipe a program reads, a socket) is the user's: it
  // is said at once, not offered for replacing.
  if (const QString notAFile = ChosenNameNotAFileText(path); !notAFile.isEmpty()) {
    ShowMessageDlg(notAFile, MsgDlgType::Warning, mbOKOnly, QPoint(-1, -1), mbOK, this);
    return;
  }
  if (QFileInfo::exists(path) &&
      ShowMessageDlg(QStringLiteral("%1\nは既にあります。置き換えますか？").arg(QDir::toNativeSeparators(path)),
                     MsgDlgType::Confirmation, mbYesNo, QPoint(-1, -1), mbNo, this) != mrYes)
    return;
  if (QString notAFile; !SavePngFile(image, path, &notAFile)) {
    // One that took the name while the question was open is said as above.
    if (!notAFile.isEmpty())
      ShowMessageDlg(notAFile, MsgDlgType::Warning, mbOKOnly, QPoint(-1, -1), mbOK, this);
    else
      ShowMessageDlg(QStringLiteral("%1\nに書き込めませんでした。").arg(QDir::toNativeSeparators(path)),
                     MsgDlgType::Error, mbOKOnly, QPoint(-1, -1), mbOK, this);
    return;
  }
  settings_.lastPngFolder = QDir::toNativeSeparators(QFileInfo(path).absolutePath());
}
