// The sheet window over a real tally, driven as a user drives it: the area sheet of
// tally rows, the sheet font and its columns, zoom, find and F3 through the search
// dialog, the search dialog's Remarks mode, "集計表表示", the context menu and its edit
// items, the tagged copy, the PNG picture, look-ups and sending a sheet line.
#include <QAccessible>
#include <QAction>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontDialog>
#include <QFontMetricsF>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTabWidget>
#include <QThread>
#include <QWheelEvent>

#include "AreaSheet.h"
#include "AreaSheetRun.h"
#include "Cp932.h"
#include "DrawingSuspended.h"
#include "EngineTempDir.h"
#include "EventWait.h"
#include "ListModels.h"
#include "ProgramMenu.h"
#include "RemarksSearch.h"
#include "SearchHistory.h"
#include "SettingsStore.h"
#include "SheetFind.h"
#include "SheetFont.h"
#include "SheetWindowFixture.h"
#include "StandInBrowsers.h"
#include "TallyItem.h"
#include "TallyListPage.h"

namespace {

const QString kAwardText = QStringLiteral(
    "アワード/道の駅 集計表\n"
    "PK-001  東京都ｶﾅ公園 (千代田区)            1001   2024/05/01\n"
    "RS-01   道の駅ｶﾅ abc (港区)                1002   ----/--/--\n"
    "東京都ABC ｶﾅｶﾅ JA1ABC/1 abc\n");

// The QSOs of the band table: the last number of each line between the header and the
// first empty line.
int TableTotal(const QStringList &lines) {
  int total = 0;
  bool inTable = false;
  for (const QString &line : lines) {
    if (line.startsWith(QStringLiteral("FREQ  MODE"))) {
      inTable = true;
      continue;
    }
    if (!inTable) continue;
    if (line.trimmed().isEmpty()) break;
    total += line.split(QLatin1Char(' '), Qt::SkipEmptyParts).last().toInt();
  }
  return total;
}

void WheelOn(SheetEdit *sheet, int delta, Qt::KeyboardModifiers modifiers) {
  const QPointF at(20, 20);
  QWheelEvent wheel(at, sheet->viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(sheet->viewport(), &wheel);
}

// Whether every line is as wide as its Shift-JIS bytes in half-width columns.
bool ColumnsAlign(const SheetEdit *sheet, QString *bad) {
  const QFontMetricsF m(sheet->ShownFont());
  const qreal column = m.horizontalAdvance(QLatin1Char('0'));
  for (const QString &line : SheetLines(sheet)) {
    const qreal bytes = static_cast<qreal>(Cp932Encode(line).size());
    if (!qFuzzyCompare(m.horizontalAdvance(line) + 1, bytes * column + 1)) {
      *bad = QStringLiteral("%1 (%2 px)").arg(line).arg(sheet->ShownFont().pixelSize());
      return false;
    }
  }
  return true;
}

void SelectRange(QTextEdit *sheet, int start, int end) {
  QTextCursor c = sheet->textCursor();
  c.setPosition(start);
  c.setPosition(end, QTextCursor::KeepAnchor);
  sheet->setTextCursor(c);
}

QColor BackgroundAt(const QTextEdit *sheet, int position) {
  QTextCursor c(sheet->document());
  c.setPosition(position + 1);
  return c.charFormat().background().color();
}

// Opens the context menu on a sheet as a right click does, and closes it again.
void RightClick(SheetEdit *sheet) {
  emit sheet->contextPopup(sheet->mapToGlobal(QPoint(40, 40)));
  S<QMenu>("PopupMenu4")->close();
}

// Searches the shown sheet through the search dialog: CTRL+F, the word, ENTER.
void SearchByDialog(const QString &word) {
  AnswerNextModal([word](QDialog *) {
    Find<QComboBox>(Search(), "ComboBox1")->setEditText(word);
    QTest::keyClick(Find<QComboBox>(Search(), "ComboBox1"), Qt::Key_Return);
  });
  QTest::keyClick(Sheet()->VisibleSheet(), Qt::Key_F, Qt::ControlModifier);
}

// A user's choice from the context menu of a tally list row: the row clicked, the menu
// opened by a right click on it, the item chosen by its key.
void ListRowMenuItem(const char *list, int row, Qt::Key key) {
  QTableView *view = C<QTableView>(list);
  RowClick(view, row);
  QMenu *menu = C<QMenu>(list == QByteArray("ListView3") ? "PopupMenu1" : "PopupMenu2");
  RightClickAt(view->viewport(), view->visualRect(view->model()->index(row, 1)).center());
  QTRY_VERIFY_WITH_TIMEOUT(menu->isVisible(), kEventWaitMs);
  QTest::keyClick(menu, key);
}

}  // namespace

class SheetWindowTest : public QObject {
  Q_OBJECT

 private:
  EngineTempDir dir_;

  static TallyItems Places() { return FromReportRows(Main()->Pages().tallyByPlacePage->Rows()); }
  static TallyItems Daily() { return FromReportRows(Main()->Pages().dailyTallyPage->Rows()); }
  static void ShowAward(const QString &text = kAwardText) {
    Sheet()->ShowAwardSheet(text);
    QVERIFY(QTest::qWaitForWindowExposed(Sheet(), kEventWaitMs));
  }

 private Q_SLOTS:
  void initTestCase() { QVERIFY(SetUpTalliedWindows(dir_)); }
  void cleanupTestCase() { TearDownWindows(); }
  void init() {
    MessageBoxes::Texts().clear();
    MessageBoxes::Answer() = mrOk;
    SheetOptions().caseSensitiveFind = false;
  }

  // Runs first: the first area sheet after the start places the window.
  void areaSheetOfTheTotalRow() {
    const TallyItems places = Places();
    QCOMPARE(Cp932Decode(std::string(TrimBytes(places.back().Caption()))), QStringLiteral("計"));
    // The user modes and the ranking limit come from the settings pages.
    C<QLineEdit>("Edit9")->setText(QString());  // FT8 is no user mode now
    C<QComboBox>("ComboBox1")->setCurrentText(QStringLiteral("10"));
    // An older area sheet with the hits of a find, and a status.
    Sheet()->RestoreSheets(QString(), QStringLiteral("old 0 0\n"));
    Sheet()->ToggleSheetWindow();
    TypeSearch(QStringLiteral("0"));
    QCOMPARE(Sheet()->HitsOf(SheetKind::Area).size(), 2);
    Sheet()->hide();
    Sheet()->SetStatusText(QStringLiteral("old"));
    Main()->OpenAreaSheet(places.back(), true);

    QVERIFY(Sheet()->isVisible());
    QCOMPARE(Sheet()->ShownSheet(), SheetKind::Area);
    QVERIFY(!Sheet()->AreaSheetView()->isHidden() && Sheet()->AwardSheetView()->isHidden());
    QCOMPARE(Sheet()->windowTitle(), QStringLiteral("KESTOVA v1.17a (64bit)    エリア別集計表"));
    QVERIFY(Sheet()->HitsOf(SheetKind::Area).isEmpty());
    QVERIFY(Sheet()->StatusText().isEmpty());
    QVERIFY(Sheet()->AreaSheetView()->isReadOnly());
    const QStringList lines = SheetLines(Sheet()->AreaSheetView());
    QCOMPARE(lines.value(0), QStringLiteral("KESTOVA [ TOTAL ]"));
    QVERIFY(lines.value(2).startsWith(QStringLiteral("FREQ  MODE JA0")));
    QCOMPARE(TableTotal(lines), Data().qsos.Count());
    QVERIFY(!Sheet()->AreaSheetView()->toPlainText().contains(QStringLiteral("FT8")));
    QVERIFY(lines.contains(QStringLiteral("TOP  QSOs  CALL")));
    for (qsizetype i = lines.indexOf(QStringLiteral("TOP  QSOs  CALL")) + 1; i < lines.size(); ++i)
      if (!lines[i].trimmed().isEmpty()) QVERIFY2(lines[i].left(4).trimmed().toInt() <= 10, qPrintable(lines[i]));

    const QWidget *pages = C<QTabWidget>("PageControl1");
    QCOMPARE(Sheet()->pos(), pages->mapToGlobal(QPoint(0, 0)) + QPoint(40, 60));
    // Later sheets leave the window where the user put it.
    Sheet()->move(Sheet()->pos() + QPoint(7, 9));
    const QPoint moved = Sheet()->pos();
    Main()->OpenAreaSheet(places.back(), true);
    QCOMPARE(Sheet()->pos(), moved);
    C<QLineEdit>("Edit9")->setText(QStringLiteral("FT8"));
    C<QComboBox>("ComboBox1")->setCurrentText(QStringLiteral("200"));
  }

  // A row of the daily tally: its place on its date, the same QSOs as the list counts.
  void areaSheetOfADailyRow() {
    const TallyItems daily = Daily();
    const std::vector<QStringList> &shown = Main()->Pages().dailyTallyPage->Rows();
    int checked = 0;
    for (size_t i = 0; i < daily.size(); ++i) {
      const TallyItem &row = daily[i];
      const std::string code(TrimBytes(row.Text(TcCode)));
      if (code.empty() || TrimBytes(row.Caption()) == AreaTotalKey || checked == 5) continue;
      // As the list's menu gives it: the row as shown.
      Main()->OpenAreaSheet(shown[i], false);
      const QStringList lines = SheetLines(Sheet()->AreaSheetView());
      QCOMPARE(lines.value(0), QStringLiteral("KESTOVA [ %1 %2 ]")
                                   .arg(Cp932Decode(code), Cp932Decode(std::string(TrimBytes(row.Text(TcName))))));
      QCOMPARE(TableTotal(lines), Cp932Decode(row.Text(8)).trimmed().toInt());
      ++checked;
    }
    QCOMPARE(checked, 5);
  }

  // "ＭＳ ゴシック" is not here: the sheets fall back to a face whose full-width
  // characters are two columns, and every line of the sheets lines up, also zoomed.
  void sheetFontKeepsTheColumns() {
    for (SheetFontRecord &record : SheetOptions().fonts) {
      record.Name = Cp932Encode(QStringLiteral("ＭＳ ゴシック"));
      record.Size = 9;
    }
    Main()->OpenAreaSheet(Places().back(), true);
    QVERIFY(KeepsSheetColumns(Sheet()->AreaSheetView()->SheetFont().family()));
    QCOMPARE(Sheet()->AreaSheetView()->SheetFont().pointSize(), 9);
    QString bad;
    QVERIFY2(ColumnsAlign(Sheet()->AreaSheetView(), &bad), qPrintable(bad));
    ShowAward();
    QVERIFY2(ColumnsAlign(Sheet()->AwardSheetView(), &bad), qPrintable(bad));
    for (int notches : {1, 2, 3, -5}) {
      WheelOn(Sheet()->AwardSheetView(), 120 * notches, Qt::ControlModifier);
      QVERIFY2(ColumnsAlign(Sheet()->AwardSheetView(), &bad), qPrintable(bad));
    }
    S<QAction>("ZoomReset1")->trigger();
    // A face that is here stays.
    SheetOptions().fonts[1].Name = "DejaVu Sans";
    Sheet()->hide();
    ShowAward();
    QCOMPARE(Sheet()->AwardSheetView()->SheetFont().family(), QStringLiteral("DejaVu Sans"));
    SheetOptions().fonts[1].Name = Cp932Encode(QStringLiteral("ＭＳ 明朝"));
    Sheet()->hide();
    ShowAward();
  }

  // The font dialog: Apply shows the font at once and stores nothing, even after
  // Cancel; OK stores the font in the shown sheet's record only.
  // A build that stopped at an impossible date shows what it wrote and says why; the
  // sheet draws again whatever happened while it was filled.
  void areaSheetThatStoppedIsShownAndReported() {
    AreaSheet stopped;
    stopped.built = true;
    stopped.lines = {"KESTOVA [ TOTAL ]", "2024/01/01 00:25J - 2024/13/45 06:19J"};
    stopped.messages = {QStringLiteral("日時フォーマットが不正です")};
    stopped.error = QStringLiteral("'2024/13/45 06:19J' is not a valid date and time");
    Sheet()->ShowAreaSheet(stopped, QRect());
    QCOMPARE(MessageBoxes::Texts(), QStringList({stopped.messages[0], stopped.error}));
    QCOMPARE(SheetLines(Sheet()->AreaSheetView()).value(1), QStringLiteral("2024/01/01 00:25J - 2024/13/45 06:19J"));
    QVERIFY(Sheet()->AreaSheetView()->updatesEnabled() && Sheet()->isVisible());
    // Nothing built (no QSO rows): the sheet keeps its text and is shown.
    Sheet()->ShowAreaSheet(AreaSheet{}, QRect());
    QCOMPARE(SheetLines(Sheet()->AreaSheetView()).value(0), QStringLiteral("KESTOVA [ TOTAL ]"));
    QVERIFY(Sheet()->isVisible());

    QWidget w;
    try {
      DrawingSuspended still(&w);
      QVERIFY(!w.updatesEnabled());
      throw std::runtime_error("while the lines are written");
    } catch (const std::runtime_error &) {
    }
    QVERIFY(w.updatesEnabled());
  }

  void fontDialogAppliesAndStores() {
    Sheet()->hide();
    ShowAward();
    const SheetFontRecord area = SheetOptions().fonts[0];
    const SheetFontRecord award = SheetOptions().fonts[1];
    AnswerNextModal([](QDialog *dialog) {
      auto *fonts = qobject_cast<QFontDialog *>(dialog);
      QVERIFY(fonts);
      QFont f(QStringLiteral("DejaVu Sans Mono"));
      f.setPointSize(14);
      fonts->setCurrentFont(f);
      QPushButton *apply = dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Apply);
      QVERIFY(apply);
      apply->click();
      QCOMPARE(Sheet()->AwardSheetView()->SheetFont().pointSize(), 14);
      dialog->reject();
    });
    S<QAction>("F1")->trigger();
    QCOMPARE(Sheet()->AwardSheetView()->SheetFont().pointSize(), 14);  // stays on screen
    QCOMPARE(SheetOptions().fonts[1].Size, award.Size);
    QCOMPARE(SheetOptions().fonts[1].Name, award.Name);
    Sheet()->hide();
    ShowAward();  // the stored font returns
    QCOMPARE(Sheet()->AwardSheetView()->SheetFont().pointSize(), award.Size);

    AnswerNextModal([](QDialog *dialog) {
      QFont f(QStringLiteral("DejaVu Sans Mono"));
      f.setPointSize(12);
      qobject_cast<QFontDialog *>(dialog)->setCurrentFont(f);
      dialog->accept();
    });
    S<QAction>("F1")->trigger();
    QCOMPARE(SheetOptions().fonts[1].Name, std::string("DejaVu Sans Mono"));
    QCOMPARE(SheetOptions().fonts[1].Size, 12);
    QCOMPARE(SheetOptions().fonts[1].Height, -16);
    QCOMPARE(SheetOptions().fonts[1].TateYoko, award.TateYoko);
    QCOMPARE(SheetOptions().fonts[0].Name, area.Name);
    QCOMPARE(SheetOptions().fonts[0].Size, area.Size);
    SheetOptions().fonts[1] = award;
    Sheet()->hide();
    ShowAward();
  }

  void zoomShowsItsRatio() {
    ShowAward();
    SheetEdit *sheet = Sheet()->AwardSheetView();
    sheet->SetZoomPercent(100);
    const int before = sheet->ShownFont().pixelSize();
    WheelOn(sheet, 120, Qt::ControlModifier);
    QCOMPARE(Sheet()->StatusText(), QStringLiteral(" Zoom: 110.0%"));
    QVERIFY(sheet->ShownFont().pixelSize() > before);
    WheelOn(sheet, -240, Qt::ControlModifier);
    QCOMPARE(Sheet()->StatusText(), QStringLiteral(" Zoom:  90.0%"));
    WheelOn(sheet, -120, Qt::NoModifier);  // scrolls; the ratio stays in view
    QCOMPARE(Sheet()->StatusText(), QStringLiteral(" Zoom:  90.0%"));
    S<QAction>("ZoomIn1")->trigger();
    QCOMPARE(Sheet()->StatusText(), QStringLiteral(" Zoom: 100.0%"));
    S<QAction>("ZoomOut1")->trigger();
    QCOMPARE(Sheet()->StatusText(), QStringLiteral(" Zoom:  90.0%"));
    S<QAction>("ZoomReset1")->trigger();
    QCOMPARE(sheet->ShownFont().pixelSize(), before);
    // A sheet never zoomed reports no ratio.
    Main()->OpenAreaSheet(Places().back(), true);
    WheelOn(Sheet()->AreaSheetView(), -120, Qt::NoModifier);
    QCOMPARE(Sheet()->StatusText(), QString());
  }

  void findMarksEveryHitAndF3StepsThroughThem_data() {
    QTest::addColumn<QString>("word");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<int>("hits");
    QTest::newRow("half-width kana") << QStringLiteral("ｶﾅ") << false << 4;
    QTest::newRow("kanji") << QStringLiteral("東京都") << false << 2;
    QTest::newRow("any case") << QStringLiteral("abc") << false << 4;
    QTest::newRow("with case") << QStringLiteral("abc") << true << 2;
    QTest::newRow("none") << QStringLiteral("xyz") << false << 0;
  }
  void findMarksEveryHitAndF3StepsThroughThem() {
    QFETCH(QString, word);
    QFETCH(bool, caseSensitive);
    QFETCH(int, hits);
    ShowAward();
    SheetEdit *sheet = Sheet()->AwardSheetView();
    SheetOptions().caseSensitiveFind = caseSensitive;
    QSignalSpy beeps(Sheet(), &SheetWindow::beeped);
    SearchByDialog(word);

    const std::vector<SheetHit> expected = FindAllInSheet(sheet->toPlainText(), word, caseSensitive);
    QCOMPARE(static_cast<int>(expected.size()), hits);
    QCOMPARE(HitsFromEntries(Sheet()->HitsOf(SheetKind::Award)), expected);
    QCOMPARE(Sheet()->StatusText(), FindStatusText(hits, word));
    QCOMPARE(Sheet()->StatusText().mid(110), QString::asprintf("[ %3d/%-3d ]", hits ? 1 : 0, hits));
    QVERIFY(SheetOptions().searchHistory.starts_with(Cp932Encode(word) + "\r\n"));
    for (const SheetHit &hit : expected)
      for (int i = 0; i < hit.length; ++i) QCOMPARE(BackgroundAt(sheet, hit.start + i), QColor(255, 255, 0));
    if (hits == 0) {
      QCOMPARE(beeps.count(), 1);
      QCOMPARE(sheet->textCursor().position(), 0);
      QTest::keyClick(sheet, Qt::Key_F3);  // nothing to step to
      QVERIFY(!sheet->textCursor().hasSelection());
      return;
    }
    auto selected = [sheet] {
      const QTextCursor c = sheet->textCursor();
      return SheetHit{c.selectionStart(), c.selectionEnd() - c.selectionStart()};
    };
    QCOMPARE(selected(), expected[0]);
    for (int i = 1; i < hits; ++i) {
      QTest::keyClick(sheet, Qt::Key_F3);
      QCOMPARE(selected(), expected[static_cast<size_t>(i)]);
      QCOMPARE(Sheet()->StatusText().mid(110), QString::asprintf("[ %3d/%-3d ]", i + 1, hits));
    }
    QCOMPARE(beeps.count(), 0);
    QTest::keyClick(sheet, Qt::Key_F3);  // from the last hit round to the first, with a beep
    QCOMPARE(selected(), expected[0]);
    QCOMPARE(beeps.count(), 1);
    QTest::keyClick(sheet, Qt::Key_F3, Qt::ShiftModifier);  // back round to the last
    QCOMPARE(selected(), expected.back());
    QCOMPARE(beeps.count(), 2);
    QVERIFY(Sheet()->StatusText().startsWith(FindStatusText(hits, word).left(110)));
    QTest::keyClick(sheet, Qt::Key_F3, Qt::ControlModifier);  // not a step
    QCOMPARE(selected(), expected.back());

    // ESC in the dialog: the marks and the hits go, the selection stays.
    AnswerNextModal([](QDialog *) { QTest::keyClick(Find<QComboBox>(Search(), "ComboBox1"), Qt::Key_Escape); });
    QTest::keyClick(sheet, Qt::Key_F, Qt::ControlModifier);
    QCOMPARE(selected(), expected.back());
    QVERIFY(Sheet()->HitsOf(SheetKind::Award).isEmpty());
    QVERIFY(Sheet()->StatusText().isEmpty());
    for (const SheetHit &hit : expected) QVERIFY(BackgroundAt(sheet, hit.start) != QColor(255, 255, 0));
  }

  // Marks, hits and the find status belong to the text a find was made on: each road
  // that puts a new text into the sheet leaves the new text without a mark (in its
  // character formats, so neither on screen nor in print), with an empty hit list and
  // status, and F3 then does nothing until a find on the new text, whose hits it steps
  // through.
  void newSheetTextHasNoFindMarks_data() {
    QTest::addColumn<QString>("road");
    QTest::newRow("集計開始") << QStringLiteral("tally");
    QTest::newRow("( 4 ) ｴﾘｱ別集計 on another row") << QStringLiteral("area");
    QTest::newRow("( &R ) 最新の情報に更新") << QStringLiteral("refresh");
  }
  void newSheetTextHasNoFindMarks() {
    QFETCH(QString, road);
    const int places = static_cast<int>(Main()->Pages().tallyByPlacePage->Rows().size()) - 2;
    QVERIFY(places >= 2);
    // The sheet the find is made on, as the road makes it.
    if (road == QStringLiteral("area"))
      ListRowMenuItem("ListView3", 0, Qt::Key_4);
    else
      QTest::mouseClick(C<QPushButton>("Button1"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(Sheet()->isVisible(), kEventWaitMs);
    const SheetKind kind = road == QStringLiteral("area") ? SheetKind::Area : SheetKind::Award;
    QCOMPARE(Sheet()->ShownSheet(), kind);
    SheetEdit *sheet = Sheet()->VisibleSheet();
    // A word of the sheet's last line, so that the caret ends far down the text.
    const QString lastLine = SheetLines(sheet).filter(QRegularExpression(QStringLiteral("\\S"))).last();
    const QString word = lastLine.trimmed().left(2);
    TypeSearch(word);
    const int hits = static_cast<int>(Sheet()->HitsOf(kind).size());
    QVERIFY(hits >= 1);
    QCOMPARE(Sheet()->StatusText(), FindStatusText(hits, word));
    QVERIFY(CharactersWithBackground(sheet) > 0);

    // The road again: a new text in the same sheet.
    if (road == QStringLiteral("tally")) {
      QTest::mouseClick(C<QPushButton>("Button1"), Qt::LeftButton);
    } else if (road == QStringLiteral("area")) {
      ListRowMenuItem("ListView3", places - 1, Qt::Key_4);
    } else {
      RightClickAt(sheet->viewport(), QPoint(40, 40));
      QTRY_VERIFY_WITH_TIMEOUT(S<QMenu>("PopupMenu4")->isVisible(), kEventWaitMs);
      QTest::keyClick(S<QMenu>("PopupMenu4"), Qt::Key_R);
    }
    QTRY_VERIFY_WITH_TIMEOUT(Sheet()->isVisible(), kEventWaitMs);
    QCOMPARE(Sheet()->ShownSheet(), kind);
    QVERIFY(!sheet->document()->isEmpty());
    QCOMPARE(CharactersWithBackground(sheet), 0);
    QVERIFY(Sheet()->HitsOf(kind).isEmpty());
    QCOMPARE(Sheet()->StatusText(), QString());
    const QTextCursor before = sheet->textCursor();
    QTest::keyClick(sheet, Qt::Key_F3);
    QCOMPARE(sheet->textCursor(), before);
    QCOMPARE(Sheet()->StatusText(), QString());

    // A find on the new text: F3 steps from its first hit to its second.
    const QString again = QStringLiteral("0");
    TypeSearch(again);
    const std::vector<SheetHit> expected = FindAllInSheet(sheet->toPlainText(), again, false);
    QVERIFY(expected.size() >= 2);
    QCOMPARE(HitsFromEntries(Sheet()->HitsOf(kind)), expected);
    QTest::keyClick(sheet, Qt::Key_F3);
    QCOMPARE(sheet->textCursor().selectionStart(), expected[1].start);
    QCOMPARE(Sheet()->StatusText().mid(110), QString::asprintf("[ %3d/%-3d ]", 2, int(expected.size())));
    QCOMPARE(BackgroundAt(sheet, expected[1].start), QColor(255, 255, 0));
  }

  // A tally's sheet is built from the run's own lists; "( &R ) 最新の情報に更新" builds it
  // again from the lists as the pages show them. The two agree line for line, the
  // places section (read from the lists) included.
  void refreshedSheetEqualsTheTallys() {
    C<QCheckBox>("CheckBox55")->setChecked(true);
    QTest::mouseClick(C<QPushButton>("Button1"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(Sheet()->isVisible(), kEventWaitMs);
    SheetEdit *sheet = Sheet()->AwardSheetView();
    const QString tallied = sheet->toPlainText();
    QVERIFY(SheetLines(sheet).size() > 10);
    RightClickAt(sheet->viewport(), QPoint(40, 40));
    QTRY_VERIFY_WITH_TIMEOUT(S<QMenu>("PopupMenu4")->isVisible(), kEventWaitMs);
    QTest::keyClick(S<QMenu>("PopupMenu4"), Qt::Key_R);
    QCOMPARE(sheet->toPlainText(), tallied);
  }

  // "( &R ) 最新の情報に更新" chosen while a tally runs (it lets events in) builds
  // nothing: the sheet keeps its text and its hits until the tally replaces them.
  void refreshDoesNothingWhileATallyRuns() {
    QTest::mouseClick(C<QPushButton>("Button1"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(Sheet()->isVisible(), kEventWaitMs);
    TypeSearch(QStringLiteral("0"));
    const qsizetype hits = Sheet()->HitsOf(SheetKind::Award).size();
    QVERIFY(hits > 0);
    qsizetype hitsAfterRefresh = -1;
    bool running = false;
    QTimer::singleShot(0, Sheet(), [&] {
      running = Main()->Progress().Shown();
      S<QAction>("menu_Redisp")->trigger();
      hitsAfterRefresh = Sheet()->HitsOf(SheetKind::Award).size();
    });
    QTest::mouseClick(C<QPushButton>("Button1"), Qt::LeftButton);
    QVERIFY(running);
    QCOMPARE(hitsAfterRefresh, hits);
    QVERIFY(Sheet()->HitsOf(SheetKind::Award).isEmpty());  // the tally's own sheet
  }

  // Hits of a text that has since been cut down never select past its end.
  void f3AfterTheTextChangedStaysInTheText() {
    ShowAward();
    SearchByDialog(QStringLiteral("abc"));
    QCOMPARE(Sheet()->HitsOf(SheetKind::Award).size(), 4);
    Sheet()->AwardSheetView()->setPlainText(QStringLiteral("abc"));
    QTest::keyClick(Sheet()->AwardSheetView(), Qt::Key_F3);
    const QTextCursor c = Sheet()->AwardSheetView()->textCursor();
    QVERIFY(c.selectionEnd() <= 3);
  }

  void searchHistoryKeepsFiftyWordsNewestFirst() {
    ShowAward();
    SheetOptions().searchHistory.clear();
    for (int i = 0; i < 51; ++i) SearchByDialog(QStringLiteral("w%1").arg(i));
    SearchByDialog(QStringLiteral("w10"));
    const QStringList words = SearchHistoryWords(SheetOptions().searchHistory);
    QCOMPARE(words.size(), 50);
    QCOMPARE(words.first(), QStringLiteral("w10"));
    QCOMPARE(words.last(), QStringLiteral("w1"));
    S<QAction>("N5")->trigger();
    QVERIFY(SheetOptions().searchHistory.empty());
    QCOMPARE(Find<QComboBox>(Search(), "ComboBox1")->count(), 0);
  }

  // The Remarks search of the QSO list: the row's Remarks offered, ENTER returns the
  // edited word, ESC cancels.
  void searchDialogInRemarksMode() {
    AnswerNextModal([](QDialog *dialog) {
      QCOMPARE(dialog->width(), 700);
      QVERIFY(dialog->windowTitle().contains(QStringLiteral("Remarks検索")));
      QCOMPARE(Find<QComboBox>(Search(), "ComboBox1")->currentText(), QStringLiteral("#0101"));
      // A screen reader names the box it types into, whatever it holds.
      QAccessibleInterface *box = QAccessible::queryAccessibleInterface(Find<QComboBox>(Search(), "ComboBox1")->lineEdit());
      QVERIFY(box);
      QCOMPARE(box->text(QAccessible::Name), QStringLiteral("検索ワード"));
      Find<QComboBox>(Search(), "ComboBox1")->lineEdit()->selectAll();
      QTest::keyClicks(Find<QComboBox>(Search(), "ComboBox1"), QStringLiteral("0101"));
      QTest::keyClick(Find<QComboBox>(Search(), "ComboBox1"), Qt::Key_Return);
    });
    SearchDialog::RemarksAnswer answer = Search()->ShowRemarksSearch(QStringLiteral("#0101"));
    QVERIFY(answer.accepted);
    QCOMPARE(answer.typed, QStringLiteral("0101"));
    QCOMPARE(answer.remarksSearchText, QStringLiteral("#0101"));
    const RemarksSearchChoice choice = ChooseRemarksSearch(QStringLiteral("#0101"), answer.accepted, answer.typed);
    QVERIFY(choice.run && choice.substring);

    AnswerNextModal([](QDialog *) { QTest::keyClick(Find<QComboBox>(Search(), "ComboBox1"), Qt::Key_Escape); });
    answer = Search()->ShowRemarksSearch(QStringLiteral("#0101"));
    QVERIFY(!answer.accepted);
    QVERIFY(answer.remarksSearchText.isEmpty());
    QVERIFY(!ChooseRemarksSearch(QStringLiteral("#0101"), answer.accepted, answer.typed).run);
  }

  // "集計表表示": shows the award sheet, switches to the area sheet, hides.
  void button29ShowsSwitchesAndHides() {
    Main()->OpenAreaSheet(Places().back(), true);
    Sheet()->ShowAwardSheet(kAwardText);
    Sheet()->hide();
    QPushButton *button = C<QPushButton>("Button29");
    button->setEnabled(true);
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(Sheet()->isVisible());
    QCOMPARE(Sheet()->ShownSheet(), SheetKind::Award);
    QVERIFY(!Sheet()->AwardSheetView()->isHidden() && Sheet()->AreaSheetView()->isHidden());
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(Sheet()->isVisible());
    QCOMPARE(Sheet()->ShownSheet(), SheetKind::Area);
    QVERIFY(Sheet()->AwardSheetView()->isHidden() && !Sheet()->AreaSheetView()->isHidden());
    QCOMPARE(Sheet()->windowTitle(), QStringLiteral("KESTOVA v1.17a (64bit)    エリア別集計"));
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(!Sheet()->isVisible());
  }

  // The start of a tally empties both sheets and hit lists; its end shows the window as
  // chosen.
  void tallyStartAndEnd() {
    ShowAward();
    TypeSearch(QStringLiteral("0"));
    QVERIFY(!Sheet()->HitsOf(SheetKind::Award).isEmpty());
    Sheet()->BeginTally();
    QVERIFY(Sheet()->AwardSheetView()->document()->isEmpty() && Sheet()->AreaSheetView()->document()->isEmpty());
    QVERIFY(Sheet()->HitsOf(SheetKind::Award).isEmpty() && Sheet()->HitsOf(SheetKind::Area).isEmpty());
    QCOMPARE(Sheet()->ShownSheet(), SheetKind::Award);
    QCOMPARE(Sheet()->windowTitle(), QStringLiteral("KESTOVA v1.17a (64bit)    アワード/道の駅 集計表"));
    Sheet()->FinishTally(false);
    QVERIFY(!Sheet()->isVisible());
    Sheet()->FinishTally(true);
    QVERIFY(Sheet()->isVisible());
  }

  void contextMenuEnablesWhatTheSheetAllows() {
    ShowAward();
    SheetEdit *sheet = Sheet()->AwardSheetView();
    QApplication::clipboard()->setText(QStringLiteral("clip"));
    SelectRange(sheet, 0, 4);
    RightClick(sheet);
    for (QAction *on : {S<QAction>("C2"), S<QAction>("A1"), S<QAction>("TTW1"), S<QAction>("popMenu_Find"),
                        S<QAction>("popMenu_Edit"), S<QAction>("AQTH1"), S<QAction>("B1"), S<QAction>("F1"),
                        S<QAction>("QPNG1"), S<QAction>("N1HamlogRemarks1")})
      QVERIFY2(on->isEnabled(), qPrintable(on->objectName()));
    for (QAction *off : {S<QAction>("U1"), S<QAction>("T1"), S<QAction>("P1"), S<QAction>("D1"), S<QAction>("Z1"),
                         S<QAction>("H1"), S<QAction>("N25"), S<QAction>("S1")})
      QVERIFY2(!off->isEnabled(), qPrintable(off->objectName()));
    // Editing allowed: the editing items follow the selection and the clipboard.
    S<QAction>("popMenu_Edit")->trigger();
    QVERIFY(!sheet->isReadOnly());
    RightClick(sheet);
    for (QAction *on : {S<QAction>("T1"), S<QAction>("P1"), S<QAction>("D1"), S<QAction>("Z1"), S<QAction>("H1"),
                        S<QAction>("N25"), S<QAction>("S1")})
      QVERIFY2(on->isEnabled(), qPrintable(on->objectName()));
    SelectRange(sheet, 2, 2);
    RightClick(sheet);
    for (QAction *off : {S<QAction>("T1"), S<QAction>("C2"), S<QAction>("D1"), S<QAction>("Z1"), S<QAction>("TTW1")})
      QVERIFY2(!off->isEnabled(), qPrintable(off->objectName()));
    S<QAction>("popMenu_Edit")->trigger();
    QVERIFY(sheet->isReadOnly());
    // A blank sheet offers neither find nor preview.
    Sheet()->ShowAwardSheet(QStringLiteral("  \n \n"));
    RightClick(Sheet()->AwardSheetView());
    S<QMenu>("PopupMenu4")->popup(QPoint(10, 10));  // its opening step enables the preview item
    S<QMenu>("PopupMenu4")->close();
    for (QAction *off : {S<QAction>("popMenu_Find"), S<QAction>("P3"), S<QAction>("AQTH1"), S<QAction>("B1")})
      QVERIFY2(!off->isEnabled(), qPrintable(off->objectName()));
  }

  // A setting toggled from the menu opens the menu again, showing the new mark.
  void settingItemsReopenTheMenu() {
    ShowAward();
    RightClick(Sheet()->AwardSheetView());
    for (QAction *item : {S<QAction>("T2"), S<QAction>("N91"), S<QAction>("N41")}) {
      const bool before = item->isChecked();
      item->trigger();
      QTRY_VERIFY_WITH_TIMEOUT(S<QMenu>("PopupMenu4")->isVisible(), kEventWaitMs);
      QCOMPARE(item->isChecked(), !before);
      S<QMenu>("PopupMenu4")->close();
    }
    QVERIFY(SheetOptions().caseSensitiveFind && SheetOptions().halfWidthKana && SheetOptions().removeBarAndSpace);
    SheetOptions().halfWidthKana = SheetOptions().removeBarAndSpace = false;
  }

  // P and D each mark two items; on the read-only sheet without a selection only one of
  // each can be chosen, and the key chooses it in the open menu.
  void sharedMenuKeysChooseTheOnlyEnabledItem() {
    ShowAward();
    QTextCursor caret = Sheet()->AwardSheetView()->textCursor();
    caret.clearSelection();
    Sheet()->AwardSheetView()->setTextCursor(caret);
    emit Sheet()->AwardSheetView()->contextPopup(Sheet()->AwardSheetView()->mapToGlobal(QPoint(40, 40)));
    QTRY_VERIFY_WITH_TIMEOUT(S<QMenu>("PopupMenu4")->isVisible(), kEventWaitMs);
    QVERIFY(!S<QAction>("D1")->isEnabled() && !S<QAction>("P1")->isEnabled());
    QTest::keyClick(S<QMenu>("PopupMenu4"), Qt::Key_D);  // "( &D ) 大小文字区別 ( a A )  [設定]"
    QVERIFY(SheetOptions().caseSensitiveFind);
    QTRY_VERIFY_WITH_TIMEOUT(S<QMenu>("PopupMenu4")->isVisible(), kEventWaitMs);       // the setting reopens the menu
    QTest::keyClick(S<QMenu>("PopupMenu4"), Qt::Key_P);                                // "( &P ) 印刷プレビュー"
    QTRY_VERIFY_WITH_TIMEOUT(S<QWidget>("PanelControls")->isVisible(), kEventWaitMs);  // the preview with its tool bar
    QVERIFY(!S<QMenu>("PopupMenu4")->isVisible());
    Sheet()->ClosePrintPreview();
    // Every menu of the windows is one that does so.
    for (QWidget *window : {static_cast<QWidget *>(Main()), static_cast<QWidget *>(Sheet())})
      for (QMenu *menu : window->findChildren<QMenu *>())
        QVERIFY2(qobject_cast<ProgramMenu *>(menu), qPrintable(menu->objectName()));
  }

  void sharedMnemonicChoice() {
    QAction paste(QStringLiteral("( &P ) 貼り付け")), preview(QStringLiteral("( &P ) 印刷プレビュー"));
    QAction only(QStringLiteral("( &Q ) PNG")), amp(QStringLiteral("A&&P"));
    const QList<QAction *> items{&paste, &preview, &only, &amp};
    QCOMPARE(SharedMnemonicChoice(items, 'p'), nullptr);  // both can be chosen
    paste.setEnabled(false);
    QCOMPARE(SharedMnemonicChoice(items, 'p'), &preview);
    preview.setVisible(false);
    QCOMPARE(SharedMnemonicChoice(items, 'P'), nullptr);  // none can
    QCOMPARE(SharedMnemonicChoice(items, 'q'), nullptr);  // one item: QMenu's own key
  }

  void editItemsConvertTheSelectionOnly_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("selection");
    QTest::addColumn<QString>("converted");
    QTest::newRow("full width") << "Z1" << QStringLiteral("ja1 ｶﾞ") << QStringLiteral("ｊａ１　ガ");
    QTest::newRow("half width") << "H1" << QStringLiteral("ＪＡ１　パ") << QStringLiteral("JA1 ﾊﾟ");
    QTest::newRow("upper case") << "N25" << QStringLiteral("ja1abc/p ａ") << QStringLiteral("JA1ABC/P ａ");
    QTest::newRow("lower case") << "S1" << QStringLiteral("JA1ABC Ａ") << QStringLiteral("ja1abc Ａ");
    // A character Shift-JIS lacks stays, and the text is kept.
    QTest::newRow("outside Shift-JIS") << "Z1" << QStringLiteral("𠮷a한") << QStringLiteral("𠮷ａ한");
  }
  void editItemsConvertTheSelectionOnly() {
    QFETCH(QString, item);
    QFETCH(QString, selection);
    QFETCH(QString, converted);
    ShowAward(QStringLiteral("前") + selection + QStringLiteral("後\n"));
    SheetEdit *sheet = Sheet()->AwardSheetView();
    S<QAction>("popMenu_Edit")->trigger();
    SelectRange(sheet, 1, 1 + static_cast<int>(selection.size()));
    RightClick(sheet);
    Sheet()->findChild<QAction *>(item)->trigger();
    QCOMPARE(sheet->toPlainText(), QStringLiteral("前") + converted + QStringLiteral("後\n"));
    S<QAction>("popMenu_Edit")->trigger();
  }

  void editItemsCopyCutPasteUndo() {
    ShowAward(QStringLiteral("JA1ABC 東京\n"));
    SheetEdit *sheet = Sheet()->AwardSheetView();
    SelectRange(sheet, 0, 6);
    RightClick(sheet);
    S<QAction>("C2")->trigger();
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("JA1ABC"));
    S<QAction>("popMenu_Edit")->trigger();
    SelectRange(sheet, 7, 9);
    RightClick(sheet);
    S<QAction>("P1")->trigger();
    QCOMPARE(sheet->toPlainText(), QStringLiteral("JA1ABC JA1ABC\n"));
    RightClick(sheet);
    QVERIFY(S<QAction>("U1")->isEnabled());
    S<QAction>("U1")->trigger();
    QCOMPARE(sheet->toPlainText(), QStringLiteral("JA1ABC 東京\n"));
    SelectRange(sheet, 0, 7);
    RightClick(sheet);
    S<QAction>("D1")->trigger();
    QCOMPARE(sheet->toPlainText(), QStringLiteral("東京\n"));
    S<QAction>("A1")->trigger();
    QCOMPARE(sheet->textCursor().selectedText(), QStringLiteral("東京") + QChar(QChar::ParagraphSeparator));
    S<QAction>("popMenu_Edit")->trigger();
    // Hiding and showing the window takes the permission back.
    S<QAction>("popMenu_Edit")->trigger();
    Sheet()->hide();
    ShowAward();
    QVERIFY(Sheet()->AwardSheetView()->isReadOnly());
  }

  void taggedCopyGoesToTheClipboard() {
    ShowAward(QStringLiteral("a \"b\" & c  \nnext\n"));
    SelectRange(Sheet()->AwardSheetView(), 0, 12);
    RightClick(Sheet()->AwardSheetView());
    S<QAction>("TTW1")->trigger();
    QCOMPARE(QApplication::clipboard()->text(),
             QStringLiteral("<p><br clear=\"left\" /><tt><div style=\"font-size: 0.8em;\">"
                            "a&nbsp;&quot;b&quot;&nbsp;&amp;&nbsp;c\r\n</div></tt></p>\r\n"));
  }

  // A double click selects the whole word up to blanks, so "/" and "-" stay in it.
  void doubleClickSelectsTheWholeWord() {
    ShowAward();
    SheetEdit *sheet = Sheet()->AwardSheetView();
    const QString text = sheet->toPlainText();
    const int at = static_cast<int>(text.indexOf(QStringLiteral("JA1ABC/1")));
    SelectRange(sheet, at + 7, at + 8);  // the control's own word: the "1" after "/"
    Sheet()->SelectWordAtCaret(sheet);
    QCOMPARE(sheet->textCursor().selectedText(), QStringLiteral("JA1ABC/1"));
  }

  void pngPictureHasItsFrame_data() {
    QTest::addColumn<int>("frame");
    QTest::addColumn<int>("used");
    QTest::newRow("none") << 0 << 0;
    QTest::newRow("1 pixel") << 1 << 1;
    QTest::newRow("2 pixels") << 2 << 2;
    QTest::newRow("out of range") << 5 << 0;
  }
  void pngPictureHasItsFrame() {
    QFETCH(int, frame);
    QFETCH(int, used);
    ShowAward();
    SearchByDialog(QStringLiteral("東京都"));  // the marks are in the picture
    const QString folder = dir_.filePath(QStringLiteral("pictures"));
    QDir().mkpath(folder);
    const QString path = folder + QStringLiteral("/sheet%1.png").arg(frame);
    SheetOptions().pngFrame = frame;
    AnswerNextModal([path](QDialog *dialog) {
      auto *files = qobject_cast<QFileDialog *>(dialog);
      QVERIFY(files);
      QVERIFY(files->selectedFiles().value(0).endsWith(QStringLiteral(".png")));
      files->selectFile(path);
      static_cast<QDialog *>(files)->accept();
    });
    S<QAction>("QPNG1")->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(path), kEventWaitMs);
    QCOMPARE(SheetOptions().pngFrame, used);
    QCOMPARE(SheetOptions().lastPngFolder, QDir::toNativeSeparators(folder));
    const QImage image(path);
    const QSize area = Sheet()->AwardSheetView()->viewport()->size();
    QCOMPARE(image.size(), area + QSize(2 * used, 2 * used));
    for (int i = 0; i < used; ++i) {
      QCOMPARE(image.pixelColor(i, image.height() / 2), QColor(Qt::black));
      QCOMPARE(image.pixelColor(image.width() - 1 - i, image.height() / 2), QColor(Qt::black));
      QCOMPARE(image.pixelColor(image.width() / 2, i), QColor(Qt::black));
      QCOMPARE(image.pixelColor(image.width() / 2, image.height() - 1 - i), QColor(Qt::black));
    }
    QCOMPARE(image.pixelColor(used, used), QColor(Qt::white));
    bool yellow = false;
    for (int y = 0; y < image.height() && !yellow; ++y)
      for (int x = 0; x < image.width() && !yellow; ++x) yellow = image.pixelColor(x, y) == QColor(255, 255, 0);
    QVERIFY(yellow);
  }

  // The save dialog proposes the time of the export as the file name, under the
  // program's own filter text.
  void pngDialogProposesTheTimeAsName() {
    ShowAward();
    SetClockSource([] { return QDateTime(QDate(2024, 5, 3), QTime(12, 34, 56, 789)); });
    QString proposed;
    QStringList filters;
    AnswerNextModal([&](QDialog *dialog) {
      auto *files = qobject_cast<QFileDialog *>(dialog);
      QVERIFY(files);
      proposed = QFileInfo(files->selectedFiles().value(0)).fileName();
      filters = files->nameFilters();
      dialog->reject();
    });
    S<QAction>("QPNG1")->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(!proposed.isEmpty(), kEventWaitMs);
    SetClockSource(nullptr);
    QCOMPARE(proposed, QStringLiteral("20240503123456789.png"));
    QCOMPARE(filters, QStringList{QStringLiteral("PNG Image (*.png)")});
  }

  // An existing file is replaced only when the user says so.
  void pngPictureAsksBeforeReplacing() {
    ShowAward();
    SheetOptions().pngFrame = 1;
    const QString path = dir_.filePath(QStringLiteral("old.png"));
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("keep");
    old.close();
    for (int answer : {int(mrNo), int(mrYes)}) {
      MessageBoxes::Texts().clear();
      MessageBoxes::Answer() = answer;
      AnswerNextModal([path](QDialog *dialog) {
        auto *files = qobject_cast<QFileDialog *>(dialog);
        files->selectFile(path);
        static_cast<QDialog *>(files)->accept();
      });
      S<QAction>("QPNG1")->trigger();
      QTRY_COMPARE_WITH_TIMEOUT(MessageBoxes::Texts().size(), 1, kEventWaitMs);
      QVERIFY(MessageBoxes::Texts()[0].contains(QStringLiteral("既にあります")));
      QFile f(path);
      QVERIFY(f.open(QIODevice::ReadOnly));
      if (answer == mrNo)
        QCOMPARE(f.readAll(), QByteArray("keep"));
      else
        QVERIFY(!QImage(path).isNull());
    }
    QVERIFY(QDir(dir_.path()).entryList({QStringLiteral("*.tmp*"), QStringLiteral(".*old*")}, QDir::Files).isEmpty());
  }

  // The look-ups hand one http(s) address to the browser chosen ("既定": the desktop's
  // opener, here a stand-in on PATH that records its arguments), as one argument.
  void lookUpsOpenTheBuiltAddress_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("selection");  // empty: the caret inside JA1ABC/1
    QTest::addColumn<QString>("address");
    QTest::newRow("call sign from the map item")
        << "B1" << QString() << "https://www.google.com/search?hl=ja&q=%22JA1ABC%22&lr=lang_ja";
    QTest::newRow("place names") << "B1" << QStringLiteral("東京都　千代田区")
                                 << "https://www.google.com/maps/search/"
                                    "%22%E6%9D%B1%E4%BA%AC%E9%83%BD%22+%22%E5%8D%83%E4%BB%A3%E7%94%B0%E5%8C%BA%22";
    QTest::newRow("name in parentheses")
        << "AQTH1" << QStringLiteral("（千代田区）")
        << "https://www.google.com/search?hl=ja&q=%22%E5%8D%83%E4%BB%A3%E7%94%B0%E5%8C%BA%22"
           "&lr=lang_ja";
  }
  void lookUpsOpenTheBuiltAddress() {
    QFETCH(QString, item);
    QFETCH(QString, selection);
    QFETCH(QString, address);
    QVERIFY(C<QRadioButton>("RadioButton29")->isChecked());
    StandInBrowsers browsers(dir_.filePath(QStringLiteral("bin")));

    ShowAward(kAwardText + QStringLiteral("東京都　千代田区 （千代田区）\n"));
    SheetEdit *sheet = Sheet()->AwardSheetView();
    const QString text = sheet->toPlainText();
    if (selection.isEmpty()) {
      const int at = static_cast<int>(text.indexOf(QStringLiteral("JA1ABC/1")));
      SelectRange(sheet, at + 3, at + 3);
    } else {
      const int at = static_cast<int>(text.indexOf(selection));
      SelectRange(sheet, at, at + static_cast<int>(selection.size()));
    }
    RightClick(sheet);
    Sheet()->findChild<QAction *>(item)->trigger();
    // The desktop's opener, with the address as its one argument.
    QCOMPARE(browsers.Take(), QStringLiteral("xdg-open|1|") + address);
  }

  // Sending a sheet line with the program's own messenger: without the helper nothing
  // runs, the clipboard and the history edits get the texts; a refused line leaves the
  // clipboard as it was.
  void sheetLineTransferWithNoPeerRunning() {
    QVERIFY(Sheet()->PeerOptions().helperPath.isEmpty());  // the helper beside the program
    QVERIFY(!QFileInfo::exists(DefaultPeerHelperPath()));
    C<QLineEdit>("Edit_PK_0")->setText(QStringLiteral("PK"));
    Data().paths.HamlogFolder = HeldPath(dir_.path() + QStringLiteral("/"));  // as chosen on "ﾌｧｲﾙ設定"
    C<QLineEdit>("Edit42")->setText(QStringLiteral("%%%P%% %%Q%%%%J%%%%S%% / %%C%%-%%N%% %%A%%%%E%%%"));
    C<QCheckBox>("CheckBox90")->setChecked(true);
    C<QRadioButton>("RadioButton1")->setChecked(true);
    Sheet()->hide();  // showing empties the status bar
    ShowAward(
        QStringLiteral("アワード/道の駅 集計表\n"
                       "PK-012  名称 (所在地)                  0101   2024/05/01\n"));
    SheetEdit *sheet = Sheet()->AwardSheetView();
    QApplication::clipboard()->setText(QStringLiteral("kept"));
    C<QLineEdit>("Edit43")->setText(QStringLiteral("before"));
    SelectRange(sheet, 2, 2);  // the heading: refused
    S<QAction>("N1HamlogRemarks1")->trigger();
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("kept"));
    QCOMPARE(C<QLineEdit>("Edit43")->text(), QStringLiteral("before"));

    const int line = static_cast<int>(sheet->toPlainText().indexOf(QStringLiteral("PK-012")));
    SelectRange(sheet, line + 3, line + 3);
    S<QAction>("N1HamlogRemarks1")->trigger();
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("%/8 所在地#0101 / PK-12 名称%"));
    QCOMPARE(C<QLineEdit>("Edit43")->text(), QStringLiteral("%/8 所在地#0101 / PK-12 名称%"));
    QCOMPARE(C<QLineEdit>("Edit44")->text(), QStringLiteral("JCC0101 / PK12"));
    QVERIFY2(Sheet()->StatusText().isEmpty(), qPrintable(Sheet()->StatusText()));  // not running is not reported
    S<QAction>("N21")->trigger();
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("%   所在地#0101 / PK-12 名称%"));

    // Nothing took the text: the history edits stay.
    C<QCheckBox>("CheckBox90")->setChecked(false);
    C<QLineEdit>("Edit43")->setText(QStringLiteral("before"));
    S<QAction>("N1HamlogRemarks1")->trigger();
    QCOMPARE(C<QLineEdit>("Edit43")->text(), QStringLiteral("before"));
    // The area sheet sends nothing.
    C<QCheckBox>("CheckBox90")->setChecked(true);
    QApplication::clipboard()->setText(QStringLiteral("kept"));
    Main()->OpenAreaSheet(Places().back(), true);
    S<QAction>("N1HamlogRemarks1")->trigger();
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("kept"));
    C<QCheckBox>("CheckBox90")->setChecked(false);
  }
};

QTEST_MAIN(SheetWindowTest)
#include "test_sheet_window.moc"
