// Printing the sheets through the preview of the sheet window into a PDF file, read back
// with poppler's pdftotext and pdfinfo: the pages, the first and last line of each, the
// margins, the paper and orientation per sheet, copies and collation, page ranges, a
// sheet whose lines fill whole pages, a sheet without pages, and the printer setup. A
// print that the disk refuses (full, or past a file-size limit) keeps the old file and
// says so, and the next prints of the session are whole.
#include <QAccessible>
#include <QImage>
#include <QMenu>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStandardPaths>

#include "AreaSheetRun.h"
#include "EngineTempDir.h"
#include "EventWait.h"
#include "ListModels.h"
#include "SettingsStore.h"
#include "SheetPages.h"
#include "SheetWindowFixture.h"
#include "SmallDisk.h"
#include "TallyItem.h"
#include "TallyListPage.h"

#include <sys/resource.h>
#include <csignal>

namespace {

// 15 mm in points.
constexpr double kMarginPt = 15 / 25.4 * 72;

QString Run(const QString &program, const QStringList &args) {
  QProcess p;
  p.start(program, args);
  if (!p.waitForFinished(60000)) return {};
  return QString::fromUtf8(p.readAllStandardOutput());
}

int PdfPages(const QString &pdf) {
  const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(Run("pdfinfo", {pdf}));
  return m.hasMatch() ? m.captured(1).toInt() : -1;
}

QSizeF PdfPageSize(const QString &pdf) {
  const QRegularExpressionMatch m =
      QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts")).match(Run("pdfinfo", {pdf}));
  return m.hasMatch() ? QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QSizeF();
}

// Blanks collapsed; compatibility forms folded, since a PDF reader may give a shared
// glyph of the CJK font as its radical ("⽥" for "田").
QString Collapsed(const QString &line) { return line.normalized(QString::NormalizationForm_KC).simplified(); }

// The non-blank lines of one page, blanks collapsed.
QStringList PdfPageLines(const QString &pdf, int page) {
  QStringList lines;
  const QString text =
      Run("pdftotext", {"-layout", "-f", QString::number(page), "-l", QString::number(page), pdf, "-"});
  for (const QString &line : text.split(QLatin1Char('\n')))
    if (!Collapsed(line).isEmpty() && line != QStringLiteral("\f")) lines << Collapsed(line.trimmed());
  return lines;
}

// The words' boxes of one page: left, top, right and bottom extremes, in points.
QRectF PdfWordBounds(const QString &pdf, int page) {
  const QString html = Run("pdftotext", {"-bbox", "-f", QString::number(page), "-l", QString::number(page), pdf, "-"});
  const QRegularExpression word(
      QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\""));
  double left = 1e9, top = 1e9, right = 0, bottom = 0;
  for (auto it = word.globalMatch(html); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    left = std::min(left, m.captured(1).toDouble());
    top = std::min(top, m.captured(2).toDouble());
    right = std::max(right, m.captured(3).toDouble());
    bottom = std::max(bottom, m.captured(4).toDouble());
  }
  return QRectF(QPointF(left, top), QPointF(right, bottom));
}

// Whether page `page` of a PDF shows the yellow of a find mark anywhere, as poppler
// draws it.
bool PdfPageHasYellow(const QString &pdf, int page) {
  const QString prefix = pdf + QStringLiteral(".page");
  Run("pdftoppm",
      {"-png", "-r", "60", "-singlefile", "-f", QString::number(page), "-l", QString::number(page), pdf, prefix});
  const QImage image(prefix + QStringLiteral(".png"));
  QFile::remove(prefix + QStringLiteral(".png"));
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixelColor(x, y) == QColor(255, 255, 0)) return true;
  return false;
}

// The non-blank sheet lines of page `index` as the page offsets cut them.
QStringList SheetPageLines(const QTextEdit *sheet, const std::vector<int> &offsets, int index) {
  const QString text = sheet->toPlainText();
  const PageRange r = PageTextRange(offsets, index);
  QStringList lines;
  for (const QString &line : text.mid(r.start, r.length).split(QLatin1Char('\n')))
    if (!Collapsed(line).isEmpty()) lines << Collapsed(line);
  return lines;
}

QString AwardLines(int count) {
  QString text = QStringLiteral("アワード/道の駅 集計表\n");
  for (int i = 1; i < count; ++i)
    text += QStringLiteral("PK-%1  東京都ｶﾅ公園%1 (千代田区)            1001   2024/05/01\n")
                .arg(i, 3, 10, QLatin1Char('0'));
  return text;
}

// Whether a PDF is whole: pdfinfo reads it without a word on its error output, and it
// ends with its trailer.
bool PdfWhole(const QString &pdf) {
  QProcess p;
  p.start("pdfinfo", {pdf});
  if (!p.waitForFinished(60000) || p.exitCode() != 0 || !p.readAllStandardError().isEmpty()) return false;
  QFile file(pdf);
  return file.open(QIODevice::ReadOnly) && file.readAll().trimmed().endsWith("%%EOF");
}

QByteArray FileBytes(const QString &path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Accepts the print dialog with a page range and copies, as the user chooses them.
void AnswerPrintDialog(int from, int to, int copies, bool collate) {
  AnswerNextModal([=](QDialog *dialog) {
    auto *print = qobject_cast<QPrintDialog *>(dialog);
    QVERIFY(print);
    QPrinter *printer = print->printer();
    QCOMPARE(printer->copyCount(), 1);  // every dialog opens with one copy
    printer->setCopyCount(copies);
    printer->setCollateCopies(collate);
    if (from > 0) {
      printer->setPrintRange(QPrinter::PageRange);
      printer->setFromTo(from, to);
    } else {
      printer->setPrintRange(QPrinter::AllPages);
    }
    dialog->done(QDialog::Accepted);
  });
}

}  // namespace

class SheetPrintTest : public QObject {
  Q_OBJECT

 private:
  EngineTempDir dir_;
  QString pdf_;

  void PrintToPdf() {
    QFile::remove(pdf_);
    Sheet()->Printer()->setOutputFormat(QPrinter::PdfFormat);
    Sheet()->Printer()->setOutputFileName(pdf_);
  }
  void ShowArea() {
    const TallyItems places = FromReportRows(Main()->Pages().tallyByPlacePage->Rows());
    Main()->OpenAreaSheet(places.back(), true);
    QVERIFY(QTest::qWaitForWindowExposed(Sheet(), kEventWaitMs));
  }
  void ShowAward(const QString &text) {
    Sheet()->ShowAwardSheet(text);
    QVERIFY(QTest::qWaitForWindowExposed(Sheet(), kEventWaitMs));
  }
  // The lines of a full page of the award sheet.
  int AwardLinesPerPage() {
    ShowAward(AwardLines(400));
    S<QAction>("P3")->trigger();
    const int perPage = LinesPerPage();
    QTest::mouseClick(S<QPushButton>("BtnClose"), Qt::LeftButton);
    return perPage;
  }
  int LinesPerPage() const {
    const std::vector<int> starts = LineStartOffsets(Sheet()->VisibleSheet()->toPlainText());
    const auto it = std::find(starts.begin(), starts.end(), Sheet()->PageOffsets().at(1));
    return static_cast<int>(it - starts.begin());
  }

 private Q_SLOTS:
  void initTestCase() {
    if (QStandardPaths::findExecutable("pdftotext").isEmpty() || QStandardPaths::findExecutable("pdfinfo").isEmpty())
      QSKIP("pdftotext and pdfinfo (poppler-utils) are needed; bash tools/install-deps.sh installs them");
    QVERIFY(SetUpTalliedWindows(dir_));
    pdf_ = dir_.filePath(QStringLiteral("sheet.pdf"));
  }
  void cleanupTestCase() { TearDownWindows(); }
  void init() { MessageBoxes::Texts().clear(); }
  void cleanup() {
    if (!S<QWidget>("PanelControls")->isHidden()) QTest::mouseClick(S<QPushButton>("BtnClose"), Qt::LeftButton);
  }

  // Both sheets printed whole: every page as the preview cut it, in its order, with
  // its first and last line, inside 15 mm margins, on A4 in the sheet's orientation.
  void printsBothSheetsToPdf_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("awardLines");
    QTest::newRow("area sheet, portrait") << 0 << 0;
    QTest::newRow("award sheet, landscape, pages") << 1 << 95;
  }
  void printsBothSheetsToPdf() {
    QFETCH(int, mode);
    QFETCH(int, awardLines);
    if (mode == 0)
      ShowArea();
    else
      ShowAward(AwardLines(awardLines));
    PrintToPdf();
    S<QAction>("P3")->trigger();
    const int pages = PageCount(Sheet()->PageOffsets());
    QVERIFY(pages >= 1);
    QVERIFY(Sheet()->AwardSheetView()->isHidden() && Sheet()->AreaSheetView()->isHidden());
    QVERIFY(!S<QPrintPreviewWidget>("PreviewPage")->isHidden());
    QCOMPARE(S<QLabel>("LabelZoomDisp")->text(), QString::asprintf("%3d/%d", 1, pages));
    QCOMPARE(S<QPushButton>("BtnNext")->isEnabled(), pages > 1);
    QVERIFY(!S<QPushButton>("BtnPrev")->isEnabled());
    QCOMPARE(S<QPrintPreviewWidget>("PreviewPage")->pageCount(), pages);
    QCOMPARE(S<QPrintPreviewWidget>("PreviewPage")->zoomFactor(), 0.5);

    AnswerPrintDialog(0, 0, 1, true);
    QTest::mouseClick(S<QPushButton>("BtnPrint"), Qt::LeftButton);
    QVERIFY2(MessageBoxes::Texts().isEmpty(), qPrintable(MessageBoxes::Texts().join("|")));
    QCOMPARE(PdfPages(pdf_), pages);
    const QSizeF paper = PdfPageSize(pdf_);
    const QSizeF a4(595.28, 841.89);
    const QSizeF expected = mode == 0 ? a4 : a4.transposed();
    QVERIFY2(qAbs(paper.width() - expected.width()) < 1 && qAbs(paper.height() - expected.height()) < 1,
             qPrintable(QStringLiteral("%1 x %2").arg(paper.width()).arg(paper.height())));
    const SheetEdit *sheet = Sheet()->VisibleSheet();
    for (int page = 0; page < pages; ++page) {
      const QStringList got = PdfPageLines(pdf_, page + 1);
      const QStringList want = SheetPageLines(sheet, Sheet()->PageOffsets(), page);
      QVERIFY(!got.isEmpty());
      QCOMPARE(got.first(), want.first());
      QCOMPARE(got.last(), want.last());
      QCOMPARE(got.size(), want.size());
      const QRectF words = PdfWordBounds(pdf_, page + 1);
      QVERIFY2(qAbs(words.left() - kMarginPt) < 1.5, qPrintable(QString::number(words.left())));
      QVERIFY2(words.top() >= kMarginPt - 0.5 && words.top() < kMarginPt + 6, qPrintable(QString::number(words.top())));
      QVERIFY2(words.bottom() <= paper.height() - kMarginPt + 0.5, qPrintable(QString::number(words.bottom())));
    }
    // Every page but the last holds the same number of lines.
    if (pages > 1) QCOMPARE(PdfPageLines(pdf_, 1).size(), LinesPerPage());
  }

  // Page stepping in the preview: buttons and the wheel over the page.
  void previewStepsThroughThePages() {
    ShowAward(AwardLines(95));
    S<QAction>("P3")->trigger();
    const int pages = PageCount(Sheet()->PageOffsets());
    QVERIFY(pages >= 3);
    QTest::mouseClick(S<QPushButton>("BtnNext"), Qt::LeftButton);
    QCOMPARE(S<QLabel>("LabelZoomDisp")->text(), QString::asprintf("%3d/%d", 2, pages));
    QCOMPARE(S<QPrintPreviewWidget>("PreviewPage")->currentPage(), 2);
    QVERIFY(S<QPushButton>("BtnPrev")->isEnabled());
    Sheet()->activateWindow();
    QTRY_VERIFY_WITH_TIMEOUT(Sheet()->isActiveWindow(), kEventWaitMs);
    for (int i = 2; i < pages + 2; ++i) Sheet()->PreviewWheel(-120);  // past the last page: stays
    QCOMPARE(Sheet()->CurrentPage(), pages - 1);
    QVERIFY(!S<QPushButton>("BtnNext")->isEnabled());
    Sheet()->PreviewWheel(120);
    QCOMPARE(Sheet()->CurrentPage(), pages - 2);
    QTest::mouseClick(S<QPushButton>("BtnClose"), Qt::LeftButton);
    QVERIFY(!Sheet()->AwardSheetView()->isHidden() && S<QWidget>("PanelControls")->isHidden());
  }

  // The keyboard round the preview: every stop of the Tab key is a control that a screen
  // reader names, the page view too (it was a nameless pane after "次頁").
  void previewStopsAreNamed() {
    ShowAward(AwardLines(95));
    S<QAction>("P3")->trigger();
    Sheet()->activateWindow();
    QTRY_VERIFY_WITH_TIMEOUT(Sheet()->isActiveWindow(), kEventWaitMs);
    QPushButton *start = S<QPushButton>("BtnNext");
    start->setFocus(Qt::TabFocusReason);
    QList<QWidget *> stops;
    for (int press = 0; press < 40 && (stops.isEmpty() || stops.last() != start); ++press) {
      QTest::keyClick(Sheet()->windowHandle(), Qt::Key_Tab);
      stops << QApplication::focusWidget();
    }
    QCOMPARE(stops.last(), start);
    QStringList faults;
    bool page = false;
    for (QWidget *w : stops) {
      QAccessibleInterface *a = QAccessible::queryAccessibleInterface(w);
      page = page || S<QPrintPreviewWidget>("PreviewPage")->isAncestorOf(w);
      if (!a || a->text(QAccessible::Name).trimmed().isEmpty() || a->role() == QAccessible::Client)
        faults << QString::fromLatin1(w->metaObject()->className()) + " " + w->objectName();
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(", ")));
    QVERIFY(page);  // the page view is a stop
    QTest::mouseClick(S<QPushButton>("BtnClose"), Qt::LeftButton);
  }

  // Copies and collation are made page by page; a page range prints only its pages.
  void copiesCollationAndRange_data() {
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("copies");
    QTest::addColumn<bool>("collate");
    QTest::addColumn<QList<int>>("order");
    QTest::newRow("collated") << 0 << 0 << 2 << true << QList<int>{1, 2, 3, 1, 2, 3};
    QTest::newRow("not collated") << 0 << 0 << 2 << false << QList<int>{1, 1, 2, 2, 3, 3};
    QTest::newRow("pages 2 to 3") << 2 << 3 << 1 << true << QList<int>{2, 3};
  }
  void copiesCollationAndRange() {
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(int, copies);
    QFETCH(bool, collate);
    QFETCH(QList<int>, order);
    const int perPage = AwardLinesPerPage();
    PrintToPdf();
    ShowAward(AwardLines(2 * perPage + perPage / 2));
    S<QAction>("P3")->trigger();
    QCOMPARE(PageCount(Sheet()->PageOffsets()), 3);
    AnswerPrintDialog(from, to, copies, collate);
    QTest::mouseClick(S<QPushButton>("BtnPrint"), Qt::LeftButton);
    QCOMPARE(PdfPages(pdf_), order.size());
    for (int i = 0; i < order.size(); ++i)
      QCOMPARE(PdfPageLines(pdf_, i + 1).first(),
               SheetPageLines(Sheet()->AwardSheetView(), Sheet()->PageOffsets(), order[i] - 1).first());
    // The next dialog opens with one copy again (checked in AnswerPrintDialog).
    PrintToPdf();
    AnswerPrintDialog(0, 0, 1, true);
    QTest::mouseClick(S<QPushButton>("BtnPrint"), Qt::LeftButton);
    QCOMPARE(PdfPages(pdf_), 3);
  }

  // A sheet whose lines fill exactly two pages prints two pages, not a blank third.
  void linesFillingWholePagesGiveNoBlankPage() {
    const int perPage = AwardLinesPerPage();
    QVERIFY(perPage > 5);
    ShowAward(AwardLines(2 * perPage));  // ends with a line break
    PrintToPdf();
    S<QAction>("P3")->trigger();
    QCOMPARE(PageCount(Sheet()->PageOffsets()), 2);
    QCOMPARE(S<QLabel>("LabelZoomDisp")->text(), QStringLiteral("  1/2"));
    AnswerPrintDialog(0, 0, 1, true);
    QTest::mouseClick(S<QPushButton>("BtnPrint"), Qt::LeftButton);
    QCOMPARE(PdfPages(pdf_), 2);
    QCOMPARE(PdfPageLines(pdf_, 2).size(), perPage);
    QCOMPARE(PdfPageLines(pdf_, 2).last(), Collapsed(AwardLines(2 * perPage).split('\n').at(2 * perPage - 1)));
  }

  // A find's marks print in their colour; the sheet that the next tally writes prints
  // without them.
  void findMarksDoNotPrintOnTheNextSheet() {
    QTest::mouseClick(C<QPushButton>("Button1"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(Sheet()->isVisible() && Sheet()->ShownSheet() == SheetKind::Award, kEventWaitMs);
    TypeSearch(QStringLiteral("0"));
    QVERIFY(!Sheet()->HitsOf(SheetKind::Award).isEmpty());
    for (const bool marked : {true, false}) {
      PrintToPdf();
      S<QAction>("P3")->trigger();
      AnswerPrintDialog(1, 1, 1, true);
      QTest::mouseClick(S<QPushButton>("BtnPrint"), Qt::LeftButton);
      QCOMPARE(PdfPages(pdf_), 1);
      QCOMPARE(PdfPageHasYellow(pdf_, 1), marked);
      QTest::mouseClick(S<QPushButton>("BtnClose"), Qt::LeftButton);
      QTest::mouseClick(C<QPushButton>("Button1"), Qt::LeftButton);
      QTRY_VERIFY_WITH_TIMEOUT(Sheet()->isVisible() && Sheet()->ShownSheet() == SheetKind::Award, kEventWaitMs);
    }
  }

  // Opening and closing the preview leaves the window its size, also a window narrower
  // than the preview's tool bar.
  void previewLeavesTheWindowItsSize() {
    ShowAward(AwardLines(95));
    for (const int width : {607, 300}) {
      Sheet()->resize(width, 416);
      const QSize before = Sheet()->size();
      QCOMPARE(before.width(), width);
      RightClickAt(Sheet()->AwardSheetView()->viewport(), QPoint(40, 40));
      QTRY_VERIFY_WITH_TIMEOUT(S<QMenu>("PopupMenu4")->isVisible(), kEventWaitMs);
      QTest::keyClick(S<QMenu>("PopupMenu4"), Qt::Key_P);  // "( &P ) 印刷プレビュー"
      QTRY_VERIFY_WITH_TIMEOUT(S<QWidget>("PanelControls")->isVisible(), kEventWaitMs);
      QCOMPARE(Sheet()->size(), before);
      QTest::mouseClick(S<QPushButton>("BtnClose"), Qt::LeftButton);
      QVERIFY(S<QWidget>("PanelControls")->isHidden());
      QCOMPARE(Sheet()->size(), before);
    }
    Sheet()->resize(607, 416);
  }

  // The disk refuses the print part-way: full to its last byte (a small tmpfs), or past a
  // file-size limit (RLIMIT_FSIZE, SIGXFSZ ignored, which stops root too). The old file
  // stays byte for byte, nothing is left beside it, and the message says the print failed
  // and names the file. The next prints of the session, to a file on a disk with room and
  // to a link to one, are whole (Qt's PDF writer, once refused, wrote nothing more).
  void aPrintTheDiskRefusesKeepsTheOldFileAndTheNextPrintsAreWhole_data() {
    QTest::addColumn<bool>("full");
    QTest::newRow("full disk") << true;
    QTest::newRow("file-size limit") << false;
  }
  void aPrintTheDiskRefusesKeepsTheOldFileAndTheNextPrintsAreWhole() {
    QFETCH(bool, full);
    QTemporaryDir room;
    QVERIFY(room.isValid());
    const QString small = room.filePath(QStringLiteral("small"));
    std::unique_ptr<SmallDisk> disk;
    if (full) {
      disk = std::make_unique<SmallDisk>(small, "1m");
      if (!disk->mounted) QSKIP("no small file system: needs root and the right to mount");
    } else {
      QVERIFY(QDir().mkpath(small));
    }
    const QString chosen = small + QStringLiteral("/sheet.pdf");
    const QByteArray old = "%PDF-1.4 the print of yesterday\n%%EOF\n";
    QVERIFY(WriteFileAtomically(chosen, old));
    // Pages enough that the printer's writes go past its buffer and meet the refusal.
    ShowAward(AwardLines(400));
    Sheet()->Printer()->setOutputFormat(QPrinter::PdfFormat);
    Sheet()->Printer()->setOutputFileName(chosen);
    S<QAction>("P3")->trigger();
    const int pages = PageCount(Sheet()->PageOffsets());
    QVERIFY(pages >= 5);

    struct rlimit before {};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &before), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    if (full) {
      QVERIFY(FillDisk(small));
    } else {
      struct rlimit limited = before;
      limited.rlim_cur = 4096;
      QCOMPARE(setrlimit(RLIMIT_FSIZE, &limited), 0);
    }
    AnswerPrintDialog(0, 0, 1, true);
    QTest::mouseClick(S<QPushButton>("BtnPrint"), Qt::LeftButton);
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldHandler);

    QCOMPARE(MessageBoxes::Texts().size(), 1);
    const QString text = MessageBoxes::Texts()[0];
    QVERIFY2(text.startsWith(QStringLiteral("印刷できませんでした。\n%1\n").arg(chosen)), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("元のﾌｧｲﾙはそのまま残っています。")), qPrintable(text));
    QCOMPARE(FileBytes(chosen), old);
    QStringList left = QDir(small).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    left.removeAll(QStringLiteral("filler"));
    QCOMPARE(left, QStringList{QStringLiteral("sheet.pdf")});

    // The next prints, with room: over a file, and over a link the user made to a file.
    const QString file = room.filePath(QStringLiteral("again.pdf"));
    const QString target = room.filePath(QStringLiteral("target.pdf"));
    const QString link = room.filePath(QStringLiteral("link.pdf"));
    QVERIFY(WriteFileAtomically(file, old));
    QVERIFY(WriteFileAtomically(target, old));
    QVERIFY(QFile::link(target, link));
    for (const QString &to : {file, link}) {
      MessageBoxes::Texts().clear();
      Sheet()->Printer()->setOutputFileName(to);
      AnswerPrintDialog(0, 0, 1, true);
      QTest::mouseClick(S<QPushButton>("BtnPrint"), Qt::LeftButton);
      QVERIFY2(MessageBoxes::Texts().isEmpty(), qPrintable(MessageBoxes::Texts().join('|')));
      QVERIFY2(PdfWhole(to), qPrintable(to));
      QCOMPARE(PdfPages(to), pages);
    }
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(FileBytes(target), FileBytes(link));
    QCOMPARE(QDir(room.path()).entryList(QDir::Files | QDir::Hidden).size(), 3);  // nothing left beside them
  }

  // A sheet without pages: the preview shows none, and printing prints nothing and says so.
  void sheetWithoutPagesPrintsNothing() {
    ShowAward(QStringLiteral("   \n\n  \n"));
    PrintToPdf();
    S<QAction>("P3")->trigger();
    QCOMPARE(PageCount(Sheet()->PageOffsets()), 0);
    QVERIFY(S<QPrintPreviewWidget>("PreviewPage")->isHidden());
    QCOMPARE(S<QLabel>("LabelZoomDisp")->text(), QStringLiteral("  1/0"));
    QVERIFY(!S<QPushButton>("BtnNext")->isEnabled() && !S<QPushButton>("BtnPrev")->isEnabled());
    QTest::mouseClick(S<QPushButton>("BtnPrint"), Qt::LeftButton);
    QCOMPARE(MessageBoxes::Texts().size(), 1);
    QVERIFY(MessageBoxes::Texts()[0].contains(QStringLiteral("印刷するページがありません")));
    QVERIFY(!QFileInfo::exists(pdf_));
  }

  // The orientation chosen in the printer setup is the shown sheet's alone; a cancelled
  // setup keeps the remembered choice.
  void printerSetupStoresTheOrientationOfTheSheet() {
    SheetOptions().fonts[0].TateYoko = 0;
    SheetOptions().fonts[1].TateYoko = 1;
    ShowAward(AwardLines(95));
    S<QAction>("P3")->trigger();
    const int landscapePages = PageCount(Sheet()->PageOffsets());
    AnswerNextModal([](QDialog *dialog) {
      QVERIFY(qobject_cast<QPageSetupDialog *>(dialog));
      QVERIFY(dialog->findChild<QRadioButton *>("landscape")->isChecked());
      dialog->findChild<QRadioButton *>("portrait")->click();
      dialog->accept();
    });
    QTest::mouseClick(S<QPushButton>("BtnSetup"), Qt::LeftButton);
    QCOMPARE(SheetOptions().fonts[1].TateYoko, uint8_t(0));
    QCOMPARE(SheetOptions().fonts[0].TateYoko, uint8_t(0));
    QVERIFY(PageCount(Sheet()->PageOffsets()) < landscapePages);  // more lines on a portrait page
    QCOMPARE(Sheet()->CurrentPage(), 0);

    AnswerNextModal([](QDialog *dialog) {
      dialog->findChild<QRadioButton *>("landscape")->click();
      dialog->reject();
    });
    QTest::mouseClick(S<QPushButton>("BtnSetup"), Qt::LeftButton);
    QCOMPARE(SheetOptions().fonts[1].TateYoko, uint8_t(0));
    QCOMPARE(Sheet()->Printer()->pageLayout().orientation(), QPageLayout::Portrait);
    SheetOptions().fonts[1].TateYoko = 1;
  }
};

QTEST_MAIN(SheetPrintTest)
#include "test_sheet_print.moc"
