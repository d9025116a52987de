// The three result lists of the main window on a small logbook whose place codes contain
// each other ("0101" in "010101", "1234" in "11234"), driven as a user drives them: the
// jumps by double click and Enter with SHIFT and CTRL held on the real keyboard, for
// every source list and kind of row; the sorts by header clicks with the blank and total
// rows kept last; "ｺﾋﾟｰ" of all three tables after sorts, against golden texts; the
// virtual QSO list's display cache and marked-row count.
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDateTimeEdit>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include "Cp932.h"
#include "EdgeBrowser.h"
#include "EngineTempDir.h"
#include "FileUtil.h"
#include "HamlogGen.h"
#include "HamlogImport.h"
#include "ListModels.h"
#include "MessageDlg.h"
#include "OtherPage.h"
#include "ProgramFolder.h"
#include "Progress.h"
#include "QsoDataPage.h"
#include "QsoList.h"
#include "TableCopy.h"
#include "TallyListPage.h"
#include "WinApi.h"
#include "WindowTestUtil.h"

namespace {

QStringList dialogTexts;
int RecordDialog(const QString &text, MsgDlgType, MsgDlgButtons) {
  dialogTexts << text;
  return mrOk;
}

HamlogQso Qso(int day, int hour, int minute, const char *call, const char *rmk2, const char *name = "") {
  HamlogQso q;
  q.year = 2024;
  q.month = 5;
  q.day = day;
  q.hour = hour;
  q.minute = minute;
  q.calls = call;
  q.his = q.my = "599";
  q.freq = "7.025";
  q.mode = "CW";
  q.rmk1 = Sjis("59 \"P\" 送信");
  q.rmk2 = Sjis(rmk2);
  q.name = Sjis(name);
  q.qth = Sjis("東京都");
  return q;
}

// Record numbers 1-9, in this order. The codes that contain others share a day and a
// start time with them, so a match on part of a code lands on the wrong QSO.
std::vector<HamlogQso> Qsos() {
  return {
      Qso(1, 8, 0, "JA1AAA", "#010101"), Qso(1, 9, 0, "JA1AAB", "#010101", "山田 \"太郎\""),
      Qso(1, 9, 0, "JA1AAC", "#0101"),   Qso(2, 12, 0, "JA1AAD", "#11234"),
      Qso(2, 12, 0, "JA1AAE", "#1234"),  Qso(2, 12, 30, "JA1AAF", "#1234"),
      Qso(3, 9, 0, "JA1AAG", "#1234"),   Qso(3, 9, 30, "JA1AAH", ""),
      Qso(4, 7, 0, "JA2AAA", "#3101"),
  };
}

std::vector<HamlogPlace> Places() {
  auto place = [](const char *code, const char *qth) {
    HamlogPlace p;
    p.code = code;
    p.qth = Sjis(qth);
    return p;
  };
  return {place("0101", "札幌市"),        place("010101", "札幌市中央区"), place("1234", "テスト\"市\""),
          place("11234", "テスト郡の町"), place("3101", "千葉市"),         place("3102", "銚子市")};
}

QTabWidget *Pages() { return C<QTabWidget>("PageControl1"); }
QTableView *List(const char *name) { return C<QTableView>(name); }
QString Cell(const char *name, int row, int column) {
  QAbstractItemModel *m = List(name)->model();
  return m->data(m->index(row, column)).toString();
}
int Rows(const char *name) { return List(name)->model()->rowCount(); }
int Selected(const char *name) {
  const QModelIndexList rows = List(name)->selectionModel()->selectedRows();
  return rows.isEmpty() ? -1 : rows.first().row();
}
// First row of a tally list whose code (and date, when given) is this; -1 when none.
int TallyRow(const char *name, const QString &code, const QString &date = {}) {
  for (int r = 0; r < Rows(name) - 2; ++r)
    if (Cell(name, r, 1) == code && (date.isEmpty() || Cell(name, r, 4) == date)) return r;
  return -1;
}
int QsoRowOfRecord(int record) {
  for (int r = 0; r < Data().qsos.Count(); ++r)
    if (Strtol32(Data().qsos.GetRow(r).ColumnView(NUM)) == record) return r;
  return -1;
}

void ReleaseModifiers() { QTest::keyRelease(List("ListView3"), Qt::Key_Shift, Qt::NoModifier); }

void Pick(const char *name, int row) {
  QTableView *list = List(name);
  Pages()->setCurrentWidget(list->parentWidget());
  RowClick(list, row);
}

QString Golden(const char *name) {
  QFile file(QStringLiteral(KESTOVA_APP_GOLDEN_DIR "/") + QString::fromLatin1(name));
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}
// KESTOVA_UPDATE_GOLDEN=1 writes the texts the program makes now (to be read before they
// are committed).
void MaybeUpdateGolden(const char *name, const QString &text) {
  if (qEnvironmentVariableIsEmpty("KESTOVA_UPDATE_GOLDEN")) return;
  QFile file(QStringLiteral(KESTOVA_APP_GOLDEN_DIR "/") + QString::fromLatin1(name));
  if (file.open(QIODevice::WriteOnly)) file.write(text.toUtf8());
}

}  // namespace

class ResultListsTest : public QObject {
  Q_OBJECT

 private:
  EngineTempDir dir_;

  void RunTally() {
    C<QDateTimeEdit>("DatePicker2")->setDate(QDate(2024, 1, 1));
    C<QDateTimeEdit>("DatePicker1")->setDate(QDate(2024, 12, 31));
    QTest::mouseClick(C<QPushButton>("Button1"), Qt::LeftButton);
    ReleaseModifiers();
  }

 private Q_SLOTS:
  void initTestCase() {
    QVERIFY(dir_.isValid());
    ProgramFolder::Set(dir_.path());
    const QString data = dir_.filePath("KESTOVA_DATA");
    QString error;
    QVERIFY2(WriteDemoFolder(data, HamlogDemoOptions{}, &error), qPrintable(error));
    std::vector<DbfRecordBytes> log, master;
    for (const HamlogQso &q : Qsos()) log.push_back(QsoRecord(q, DefaultLogbookFields()));
    for (const HamlogPlace &p : Places()) master.push_back(PlaceRecord(p, DefaultMasterFields()));
    for (const auto &[file, bytes] :
         {std::pair{QStringLiteral("HAMLOG.hdb"), BuildDbfImage(DefaultLogbookFields(), log)},
          std::pair{QStringLiteral("HAMLOG.mst"), BuildDbfImage(DefaultMasterFields(), master)}}) {
      QFile f(QDir(data).filePath(file));
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }
    // "過日" counts days up to today: a fixed today keeps the texts the same.
    SetClockSource([] { return QDateTime(QDate(2024, 6, 1), QTime(12, 0)); });
    SetMessageDlgHook(RecordDialog);
    SetProgressFullPauseMs(0);
    OpenMainWindowOnCopies(QStringLiteral("31*"));
    if (QTest::currentTestFailed()) return;
    RunTally();
    QCOMPARE(Data().qsos.Count(), 9);
    QVERIFY(TallyRow("ListView3", "3102") >= 0);  // a place not operated yet
  }

  void cleanupTestCase() {
    SetClockSource(nullptr);
    SetMessageDlgHook(nullptr);
    Windows().DestroyAll();
  }

  void init() { ReleaseModifiers(); }

  // ---- jumps ----

  void jumpsLandOnTheWholeCode_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("row");     // which row: a code ("1234@2024/05/02" on the daily tally,
                                          // "record 5" on the QSO list), "blank" or "total"
    QTest::addColumn<int>("keys");        // Qt::KeyboardModifiers
    QTest::addColumn<bool>("enter");      // Enter instead of a double click
    QTest::addColumn<QString>("target");  // where the jump lands; "" = nowhere
    const int none = Qt::NoModifier, shift = Qt::ShiftModifier, ctrl = Qt::ControlModifier,
              both = int(Qt::ShiftModifier | Qt::ControlModifier);
    struct Case {
      const char *source, *row;
      int keys;
      bool enter;
      const char *target;
    } cases[] = {
        // The daily tally: plain to the QSO data, CTRL to the tally by place.
        {"ListView1", "1234@2024/05/02", none, false, "ListView2 record 5"},  // not record 4 (11234)
        {"ListView1", "0101@2024/05/01", none, false, "ListView2 record 3"},  // not record 2 (010101)
        {"ListView1", "1234@2024/05/02", ctrl, false, "ListView3 1234"},
        {"ListView1", "1234@2024/05/02", ctrl, true, "ListView3 1234"},  // CTRL+Enter as CTRL+double click
        {"ListView1", "1234@2024/05/02", none, true, "ListView2 record 5"},
        {"ListView1", "@2024/05/03", none, false, "ListView2 record 8"},  // QSOs without a code
        {"ListView1", "@2024/05/03", ctrl, false, "ListView3 "},          // the place row without a code
        {"ListView1", "1234@2024/05/02", shift, false, ""},               // the area sheet: not connected
        {"ListView1", "1234@2024/05/02", both, false, ""},
        {"ListView1", "blank", none, false, ""},
        {"ListView1", "total", none, false, ""},
        {"ListView1", "total", ctrl, false, "ListView3 "},  // an empty code finds the place row without one
        // The tally by place: plain to the last day, CTRL to the first QSO of that day.
        {"ListView3", "1234", none, false, "ListView1 1234@2024/05/03"},
        {"ListView3", "11234", none, false, "ListView1 11234@2024/05/02"},
        {"ListView3", "0101", ctrl, false, "ListView2 record 3"},  // not record 1 (010101)
        {"ListView3", "1234", ctrl, false, "ListView2 record 7"},
        {"ListView3", "1234", ctrl, true, "ListView2 record 7"},
        {"ListView3", "3102", none, false, ""},  // not operated yet: no day, no QSO
        {"ListView3", "3102", ctrl, false, ""},
        {"ListView3", "1234", shift, false, ""},
        {"ListView3", "1234", both, false, ""},
        {"ListView3", "blank", none, false, ""},
        {"ListView3", "total", ctrl, false, ""},
        // The QSO list: plain to the daily tally, CTRL to the tally by place.
        {"ListView2", "record 4", none, false, "ListView1 11234@2024/05/02"},
        {"ListView2", "record 5", none, false, "ListView1 1234@2024/05/02"},
        {"ListView2", "record 5", ctrl, false, "ListView3 1234"},
        {"ListView2", "record 3", ctrl, false, "ListView3 0101"},
        {"ListView2", "record 8", none, false, "ListView1 @2024/05/03"},
        {"ListView2", "record 8", ctrl, false, "ListView3 "},
        {"ListView2", "record 5", ctrl, true, "ListView3 1234"},
        {"ListView2", "record 5", shift, false, ""},
        {"ListView2", "record 5", both, false, ""},
    };
    for (const Case &c : cases)
      QTest::newRow(
          qPrintable(QStringLiteral("%1 %2 keys %3%4").arg(c.source, c.row).arg(c.keys).arg(c.enter ? " Enter" : "")))
          << QString::fromLatin1(c.source) << QString::fromLatin1(c.row) << c.keys << c.enter
          << QString::fromLatin1(c.target);
  }

  void jumpsLandOnTheWholeCode() {
    QFETCH(QString, source);
    QFETCH(QString, row);
    QFETCH(int, keys);
    QFETCH(bool, enter);
    QFETCH(QString, target);
    // A row named as the lists show it.
    auto rowOf = [](const QString &list, const QString &name) {
      const QByteArray l = list.toLatin1();
      if (name == "blank") return Rows(l) - 2;
      if (name == "total") return Rows(l) - 1;
      if (name.startsWith("record ")) return QsoRowOfRecord(name.mid(7).toInt());
      const QStringList codeDate = name.split('@');
      return TallyRow(l, codeDate[0], codeDate.value(1));
    };
    const QByteArray src = source.toLatin1();
    const int at = rowOf(source, row);
    QVERIFY2(at >= 0, qPrintable(row));
    for (const char *list : {"ListView1", "ListView2", "ListView3"}) List(list)->clearSelection();
    Pick(src, at);
    QCOMPARE(Selected(src), at);
    QWidget *sourcePage = Pages()->currentWidget();
    QTableView *view = List(src);
    if (enter)
      QTest::keyClick(view, Qt::Key_Return, Qt::KeyboardModifiers(keys));
    else
      QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::KeyboardModifiers(keys),
                         view->visualRect(view->model()->index(at, 1)).center());
    ReleaseModifiers();

    if (target.isEmpty()) {
      QCOMPARE(Pages()->currentWidget(), sourcePage);
      for (const char *list : {"ListView1", "ListView2", "ListView3"})
        if (QByteArray(list) != src) QCOMPARE(Selected(list), -1);
      return;
    }
    const QString targetList = target.section(' ', 0, 0);
    const int expected = rowOf(targetList, target.section(' ', 1));
    QVERIFY(expected >= 0);
    QCOMPARE(Pages()->currentWidget(), List(targetList.toLatin1())->parentWidget());
    QCOMPARE(Selected(targetList.toLatin1()), expected);
    QVERIFY(List(targetList.toLatin1())->hasFocus());
  }

  // Right click on a row: the menu's jump items for data rows only; no menu on the blank row.
  void menusFollowTheRowKind() {
    QMenu *menu = C<QMenu>("PopupMenu1");
    auto item = [](const char *name) { return C<QAction>(name); };
    auto open = [menu](int row) {
      Pick("ListView3", row);
      menu->close();
      QTableView *list = List("ListView3");
      list->scrollTo(list->model()->index(row, 1));
      RightClickAt(list->viewport(), list->visualRect(list->model()->index(row, 1)).center());
      const bool shown = menu->isVisible();
      menu->close();
      return shown;
    };
    QVERIFY(open(TallyRow("ListView3", "1234")));
    QVERIFY(item("N2")->isEnabled() && item("N3")->isEnabled() && item("F2")->isEnabled());
    QVERIFY(open(TallyRow("ListView3", "3102")));
    QVERIFY(item("N2")->isEnabled() && !item("F2")->isEnabled());  // no date to transfer
    QVERIFY(!open(Rows("ListView3") - 2));                         // the blank row
    QVERIFY(open(Rows("ListView3") - 1));                          // the total row
    QVERIFY(!item("N2")->isEnabled() && !item("N3")->isEnabled());
  }

  // ---- sorts and copy ----

  void sortsKeepTheClosingRowsLastAndCopyEveryRow() {
    // The tally by place by its QSO count, descending; the daily tally by its operating
    // time; the QSO list by call sign, descending.
    Pick("ListView3", 0);
    HeaderClick(List("ListView3"), 8, Qt::ControlModifier);
    const int n3 = Rows("ListView3");
    QVERIFY(Cell("ListView3", n3 - 2, 0).trimmed().isEmpty());
    QCOMPARE(Cell("ListView3", n3 - 1, 0).trimmed(), QStringLiteral("計"));
    for (int r = 1; r < n3 - 2; ++r)
      QVERIFY(Cell("ListView3", r - 1, 8).trimmed().toInt() >= Cell("ListView3", r, 8).trimmed().toInt());
    Pick("ListView1", 0);
    HeaderClick(List("ListView1"), 7);
    QVERIFY(Cell("ListView1", Rows("ListView1") - 2, 0).trimmed().isEmpty());
    Pick("ListView2", 0);
    HeaderClick(List("ListView2"), 6, Qt::ControlModifier);
    QCOMPARE(QByteArray(Data().qsos.GetRow(0).GetColumn(CALLS)), QByteArray("JA2AAA"));

    struct Table {
      QWidget *page;
      const char *golden;
    } tables[] = {{Main()->Pages().dailyTallyPage, "table1.txt"},
                  {Main()->Pages().qsoDataPage, "table2.txt"},
                  {Main()->Pages().tallyByPlacePage, "table3.txt"}};
    for (const Table &t : tables) {
      Pages()->setCurrentWidget(t.page);
      QGuiApplication::clipboard()->setText(QStringLiteral("before"));
      QTest::mouseClick(C<QPushButton>("Button8"), Qt::LeftButton);
      const QString text = QGuiApplication::clipboard()->text();
      MaybeUpdateGolden(t.golden, text);
      QCOMPARE(text, Golden(t.golden));
    }
    // Another list leaves the clipboard alone.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    Main()->CopyListToClipboard(ReportList::LogMonitor);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
  }

  void codeColumnAlternatesOnlyWithContestCodes() {
    Pick("ListView3", 0);
    HeaderClick(List("ListView3"), 1, Qt::ControlModifier | Qt::ShiftModifier);
    const QString first = Cell("ListView3", 0, 1);
    HeaderClick(List("ListView3"), 1, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(Cell("ListView3", 0, 1), first);  // no contest codes: road-station order again
    HeaderClick(List("ListView3"), 1);
    QCOMPARE(Cell("ListView3", 0, 1), QString());  // QSOs without a code
    QCOMPARE(Cell("ListView3", 1, 1), QStringLiteral("0101"));
    QCOMPARE(Cell("ListView3", 2, 1), QStringLiteral("010101"));  // a ward after its city
  }

  // ---- the virtual QSO list ----

  void displayCacheFollowsChangedRows() {
    QsoListModel *model = &Main()->Pages().qsoDataPage->Model();
    auto shown = [model](int column) { return model->data(model->index(0, column)).toString().trimmed(); };
    auto stored = [](QsoColumn column) {
      return QString::fromLatin1(std::string(TrimBytes(Data().qsos.GetRow(0).ColumnView(column))));
    };
    Pick("ListView2", 0);
    HeaderClick(List("ListView2"), 1);  // RecNo ascending
    const QString before = shown(1);
    QVERIFY(model->CachedCount() > 0);
    // The store's rows change under the cache (CTRL: RecNo descending): the list shows
    // the new first row.
    HeaderClick(List("ListView2"), 1, Qt::ControlModifier);
    QVERIFY(shown(1) != before);
    QCOMPARE(shown(1), stored(NUM));
    QCOMPARE(shown(6), stored(CALLS));
    HeaderClick(List("ListView2"), 1);
    QCOMPARE(shown(1), before);
  }

  void markedRowCountIsKeptAsANumber() {
    QsoListModel *model = &Main()->Pages().qsoDataPage->Model();
    for (int r = 0; r < Data().qsos.Count(); ++r) model->SetRowChecked(r, false);
    QCOMPARE(model->ReplaceTargetCount(), 0);
    // The replace panel is there once J-Cluster mode has been switched off (its page
    // need not load); a search text shows the count with the tally's status.
    C<QLineEdit>("Edit_JClusterURL")->setText(QStringLiteral("http://127.0.0.1:9/search"));
    QTest::mouseClick(C<QCheckBox>("CheckBox48"), Qt::LeftButton);
    QTest::mouseClick(C<QCheckBox>("CheckBox48"), Qt::LeftButton);
    Pages()->setCurrentWidget(Main()->Pages().qsoDataPage);
    QLineEdit *search = C<QLineEdit>("Edit2");
    QVERIFY(search->isVisible());
    search->setFocus();
    QTest::keyClicks(search, QStringLiteral("no such remarks"));
    const QString none = C<QStatusBar>("StatusBar1")->currentMessage();
    QVERIFY2(none.startsWith(QStringLiteral(" すべて完了")) && none.endsWith(QStringLiteral(" 置換対象件数 0")),
             qPrintable(none));
    model->SetRowChecked(2, true);
    model->SetRowChecked(4, true);
    model->SetRowChecked(4, true);  // already marked
    QCOMPARE(model->ReplaceTargetCount(), 2);
    QCOMPARE(C<QStatusBar>("StatusBar1")->currentMessage(), none.chopped(1) + u'2');
    model->SetRowChecked(2, false);
    QCOMPARE(model->ReplaceTargetCount(), 1);
    // A refill counts the marks of the new rows once.
    Data().qsos.View()->SetItemCount(Data().qsos.Count());
    QCOMPARE(model->ReplaceTargetCount(), 1);
    model->SetRowChecked(4, false);
    QTest::mouseClick(C<QPushButton>("Button9"), Qt::LeftButton);  // "ｸﾘｱ"
  }

  // ---- period transfers ----

  void invalidDatesAreRefusedWithAMessage() {
    dialogTexts.clear();
    C<QDateTimeEdit>("DatePicker2")->setDate(QDate(2024, 1, 1));
    Main()->TransferPeriodDate(PeriodTarget::Start, QStringLiteral("2024/02/30"));
    QCOMPARE(dialogTexts.size(), 1);
    QVERIFY(dialogTexts[0].contains(QStringLiteral("2024/02/30")));
    QCOMPARE(C<QDateTimeEdit>("DatePicker2")->date(), QDate(2024, 1, 1));
    Main()->TransferPeriodDate(PeriodTarget::Both, QStringLiteral("24/5/1"));
    QCOMPARE(C<QDateTimeEdit>("DatePicker1")->date(), QDate(2024, 5, 1));
    QCOMPARE(C<QDateTimeEdit>("DatePicker2")->date(), QDate(2024, 5, 1));
    // A place not operated yet has no date: the pickers show today.
    Pick("ListView3", TallyRow("ListView3", "3102"));
    Main()->Pages().tallyByPlacePage->TransferSelectedDate(PeriodTarget::Start);
    QCOMPARE(C<QDateTimeEdit>("DatePicker2")->date(), QDate(2024, 6, 1));
    QCOMPARE(dialogTexts.size(), 1);
  }
};

int main(int argc, char **argv) {
  PrepareEdgeBrowserEngine();
  QApplication app(argc, argv);
  ResultListsTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "test_result_lists.moc"
