// The sheet window's output: the print preview (preview mode of the window), printer
// setup and printing, and the PNG picture of the shown sheet.
#include <QAbstractScrollArea>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>
#include <QWheelEvent>

#include "MessageDlg.h"
#include "SettingsStore.h"
#include "SheetEdit.h"
#include "SheetFont.h"
#include "SheetImage.h"
#include "SheetPages.h"
#include "SheetPrintout.h"
#include "SheetWindow.h"
#include "WinApi.h"

void SheetWindow::BuildPreview() {
  auto *bar = new QHBoxLayout(PanelControls);
  bar->setContentsMargins(12, 6, 12, 6);
  bar->setSpacing(8);
  auto button = [this, bar](QPushButton *&b, const char *name, const QString &caption, void (SheetWindow::*handler)()) {
    b = new QPushButton(caption, PanelControls);
    b->setObjectName(QString::fromLatin1(name));
    b->setFixedSize(70, 25);
    bar->addWidget(b);
    connect(b, &QPushButton::clicked, this, handler);
  };
  button(BtnPrint, "BtnPrint", QStringLiteral("印刷"), &SheetWindow::BtnPrintClick);
  button(BtnSetup, "BtnSetup", QStringLiteral("設定"), &SheetWindow::BtnSetupClick);
  button(BtnClose, "BtnClose", QStringLiteral("閉じる"), &SheetWindow::BtnCloseClick);
  bar->addSpacing(22);
  button(BtnPrev, "BtnPrev", QStringLiteral("前頁"), &SheetWindow::BtnPrevClick);
  button(BtnNext, "BtnNext", QStringLiteral("次頁"), &SheetWindow::BtnNextClick);
  LabelZoomDisp = new QLabel(PanelControls);
  LabelZoomDisp->setObjectName("LabelZoomDisp");
  LabelZoomDisp->setMinimumWidth(192);
  bar->addSpacing(12);
  bar->addWidget(LabelZoomDisp);
  bar->addStretch(1);
  PanelControls->setFixedHeight(38);
  PanelControls->hide();

  // The page of the preview: Qt's print preview page view, one page at a time at half size.
  PreviewPage = new QPrintPreviewWidget(printer_.get(), Panel2);
  PreviewPage->setObjectName("PreviewPage");
  PreviewPage->setViewMode(QPrintPreviewWidget::SinglePageView);
  PreviewPage->setZoomMode(QPrintPreviewWidget::CustomZoom);
  PreviewPage->setZoomFactor(FPreviewPercent / 100.0);
  Panel2->layout()->addWidget(PreviewPage);
  PreviewPage->hide();
  connect(PreviewPage, &QPrintPreviewWidget::paintRequested, this, &SheetWindow::PaintPreview);
  // The wheel over the page steps through the pages instead of scrolling.
  for (QAbstractScrollArea *view : PreviewPage->findChildren<QAbstractScrollArea *>())
    view->viewport()->installEventFilter(this);
}

bool SheetWindow::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() == QEvent::Wheel && PreviewPage->isAncestorOf(qobject_cast<QWidget *>(watched))) {
    RichEdit_PreViewMouseWheel(static_cast<QWheelEvent *>(event)->angleDelta().y());
    return true;  // never scrolls
  }
  return QMainWindow::eventFilter(watched, event);
}

int SheetWindow::PageCount() const { return ::PageCount(FPageOffsets); }

// ---- printer choice --------------------------------------------------------------------------

void SheetWindow::SelectPrinter(const QString &name, int orientation, int copies) {
  if (!name.isEmpty() && QPrinterInfo::availablePrinterNames().contains(name)) printer_->setPrinterName(name);
  const auto pageOrientation = orientation ? QPageLayout::Landscape : QPageLayout::Portrait;
  printer_->setPageOrientation(pageOrientation);
  printer_->setCopyCount(copies > 0 ? copies : 1);
  // The paper of PaperSize (a Windows paper code, 9 = A4) and the orientation, whatever
  // paper the printer had.
  if (const auto paper = PageSizeForPaperCode(PaperSize)) printer_->setPageSize(QPageSize(*paper));
  printer_->setPageOrientation(pageOrientation);
}

void SheetWindow::StorePrinterChoice() {
  if (printer_->outputFormat() == QPrinter::NativeFormat && !printer_->printerName().isEmpty())
    PrinterName = printer_->printerName();
  SheetFontSettings[SheetMode ? 1 : 0].TateYoko =
      printer_->pageLayout().orientation() == QPageLayout::Landscape ? 1 : 0;
  WindowSettings[1] = printer_->copyCount();
}

void SheetWindow::PaginateSheet() {
  if (!FPreviewSheet) FPreviewSheet = VisibleSheet();
  SheetPrintout printout(*FPreviewSheet->document(), FPreviewSheet->SheetFont(), SheetTextColour(windowColour_));
  FPageOffsets = printout.Paginate(*printer_);
}

// Qt's preview asks for its pages: the same pages as printing gives.
void SheetWindow::PaintPreview(QPrinter *printer) {
  if (!FPreviewSheet) return;
  SheetPrintout printout(*FPreviewSheet->document(), FPreviewSheet->SheetFont(), SheetTextColour(windowColour_));
  printout.Paginate(*printer);
  if (printout.Pages() > 0) PrintSheetPages(printout, *printer, PrintOrder(1, printout.Pages(), 1, true));
}

// ---- preview mode ----------------------------------------------------------------------------

void SheetWindow::P3Click() {
  RichEdit1->hide();
  RichEdit2->hide();
  FPreviewSheet = SheetMode ? RichEdit1 : RichEdit2;
  PanelControls->show();
  SelectPrinter(PrinterName, SheetFontSettings[SheetMode ? 1 : 0].TateYoko, WindowSettings[1]);
  PaginateSheet();
  FCurrentPage = 0;
  if (PageCount() >= 1) {
    PreviewPage->show();
    PreviewPage->updatePreview();
  } else {
    PreviewPage->hide();
  }
  LayoutPreviewPage();
  BtnPrint->setFocus();
}

void SheetWindow::LayoutPreviewPage() {
  PreviewPage->setZoomMode(QPrintPreviewWidget::CustomZoom);
  PreviewPage->setZoomFactor(FPreviewPercent / 100.0);
  if (PageCount() > 0) PreviewPage->setCurrentPage(FCurrentPage + 1);
  UpdatePageButtons();
  SetStatusText(QString());
}

void SheetWindow::UpdatePageButtons() {
  QWidget *focus = focusWidget();
  const int pages = PageCount();
  LabelZoomDisp->setText(QString::asprintf("%3d/%d", FCurrentPage + 1, pages));
  BtnNext->setEnabled(FCurrentPage < pages - 1);
  BtnPrev->setEnabled(FCurrentPage > 0);
  if (!BtnNext->isEnabled() && focus == BtnNext) BtnPrev->setFocus();
  if (!BtnPrev->isEnabled() && focus == BtnPrev) BtnNext->setFocus();
}

void SheetWindow::BtnPrevClick() {
  if (FCurrentPage <= 0) return;
  --FCurrentPage;
  LayoutPreviewPage();
}

void SheetWindow::BtnNextClick() {
  if (FCurrentPage >= PageCount() - 1) return;
  ++FCurrentPage;
  LayoutPreviewPage();
}

void SheetWindow::RichEdit_PreViewMouseWheel(int delta) {
  if (!isActiveWindow()) return;
  if (delta <= 0) {
    if (BtnNext->isEnabled()) BtnNextClick();
  } else if (BtnPrev->isEnabled()) {
    BtnPrevClick();
  }
}

void SheetWindow::BtnSetupClick() {
  const int orientation = SheetFontSettings[SheetMode ? 1 : 0].TateYoko;
  SelectPrinter(PrinterName, orientation, WindowSettings[1]);
  QPageSetupDialog dialog(printer_.get(), this);
  dialog.setObjectName("PrinterSetupDialog1");
  if (dialog.exec() == QDialog::Accepted) {
    StorePrinterChoice();
    PaginateSheet();
    FCurrentPage = 0;
    PreviewPage->setVisible(PageCount() >= 1);
    PreviewPage->updatePreview();
    LayoutPreviewPage();
  } else {
    SelectPrinter(PrinterName, orientation, WindowSettings[1]);
  }
}

void SheetWindow::BtnPrintClick() {
  const int pages = PageCount();
  if (pages < 1) {
    // A sheet without pages prints nothing (a print dialog would offer pages 1 to 0).
    ShowMessageDlg(QStringLiteral("印刷するページがありません。"), MsgDlgType::Information, mbOKOnly, QPoint(-1, -1),
                   mbOK, this);
    return;
  }
  QPrintDialog dialog(printer_.get(), this);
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
  // The pages as this printer (its paper, maybe changed in the dialog) cuts them.
  SheetPrintout printout(*FPreviewSheet->document(), FPreviewSheet->SheetFont(), SheetTextColour(windowColour_));
  const int printable = static_cast<int>(printout.Paginate(*printer_).size()) - 1;
  to = std::min(to, printable);
  const std::vector<int> order = PrintOrder(from, to, copies, collate);
  if (order.empty()) {
    ShowMessageDlg(QStringLiteral("印刷するページがありません。"), MsgDlgType::Information, mbOKOnly, QPoint(-1, -1),
                   mbOK, this);
    return;
  }
  if (!PrintSheetPages(printout, *printer_, order))
    ShowMessageDlg(QStringLiteral("印刷できませんでした。\nプリンターの設定を確認してください。"), MsgDlgType::Error,
                   mbOKOnly, QPoint(-1, -1), mbOK, this);
}

void SheetWindow::BtnCloseClick() {
  SheetEdit *sheet = VisibleSheet();
  sheet->show();
  PanelControls->hide();
  PreviewPage->hide();
  SetStatusText(ZoomStatusText(sheet));
}

// ---- PNG picture -----------------------------------------------------------------------------

void SheetWindow::QPNG1Click() { Timer1->start(); }

void SheetWindow::Timer1Timer() {
  Timer1->stop();
  if (WindowSettings[6] < 0 || WindowSettings[6] > 2) WindowSettings[6] = 0;
  SheetEdit *sheet = !RichEdit1->isHidden() ? RichEdit1 : !RichEdit2->isHidden() ? RichEdit2 : nullptr;
  if (sheet) ExportSheetAsPng(sheet, WindowSettings[6]);
}

void SheetWindow::ExportSheetAsPng(SheetEdit *sheet, int frame) {
  const QImage image = RenderSheetImage(sheet, frame);
  if (image.isNull()) return;
  if (AppPaths.LastPngFolder.isEmpty() || !QFileInfo(AppPaths.LastPngFolder).isDir())
    AppPaths.LastPngFolder =
        QDir::toNativeSeparators(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation));
  QFileDialog dialog(this, QString(), QDir::fromNativeSeparators(AppPaths.LastPngFolder),
                     QStringLiteral("PNG Image (*.png)"));
  dialog.setObjectName("SaveDialog1");
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix(QStringLiteral("png"));
  // The question comes from here, in the program's own message box.
  dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
  dialog.selectFile(DefaultPngFileName(CurrentDateTime()));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  const QString path = dialog.selectedFiles().constFirst();
  if (QFileInfo::exists(path) &&
      ShowMessageDlg(QStringLiteral("%1\nは既にあります。置き換えますか？").arg(QDir::toNativeSeparators(path)),
                     MsgDlgType::Confirmation, mbYesNo, QPoint(-1, -1), mbNo, this) != mrYes)
    return;
  if (!SavePngFile(image, path)) {
    ShowMessageDlg(QStringLiteral("%1\nに書き込めませんでした。").arg(QDir::toNativeSeparators(path)),
                   MsgDlgType::Error, mbOKOnly, QPoint(-1, -1), mbOK, this);
    return;
  }
  AppPaths.LastPngFolder = QDir::toNativeSeparators(QFileInfo(path).absolutePath());
}
