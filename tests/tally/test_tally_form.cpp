// "集計開始" on the main window (offscreen): the end state of a run, today only with
// SHIFT, a double click on the period's end, a run refused while the button is
// disabled, and a failing query.
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QLineEdit>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "FileUtil.h"
#include "HamlogGen.h"
#include "HamlogImport.h"
#include "ListColumns.h"
#include "MessageDlg.h"
#include "Progress.h"
#include "QsoList.h"
#include "Unit1.h"
#include "WinApi.h"

namespace {

// Counts the dialogs raised and keeps the last text. It answers mrOk at once, so no dialog blocks
// the offscreen run.
int dialogs = 0;
QString lastDialog;
int CountDialog(const QString &text, MsgDlgType, MsgDlgButtons) {
  ++dialogs;
  lastDialog = text;
  return mrOk;
}

}  // namespace

class TallyFormTest : public QObject {
  Q_OBJECT

private:
  // The temporary folder serves as the program folder and holds the demo data.
  QTemporaryDir dir_;
  TForm1 *form_ = nullptr;

  QString Status() const { return form_->uiMain->StatusBar1->currentMessage(); }
  void SetPeriod(QDate from, QDate to) {
    form_->uiMain->DatePicker2->setDate(from);
    form_->uiMain->DatePicker1->setDate(to);
  }

private Q_SLOTS:
  void initTestCase() {
    QVERIFY(dir_.isValid());
    SetProgramFolder(dir_.path());
    const QString data = dir_.path() + "/KESTOVA_DATA";
    QDir().mkpath(data);
    HamlogDemoOptions options;
    // 800 demo QSOs, enough for both lists to have rows.
    options.qsoCount = 800;
    QString error;
    QVERIFY2(WriteDemoFolder(data, options, &error), qPrintable(error));
    SetMessageDlgHook(CountDialog);
    // Progress pauses take no time.
    SetProgressFullPauseMs(0);
    form_ = new TForm1;
    // The global points to this window before FormCreate runs.
    Form1 = form_;
    form_->FormCreate();
    form_->Timer3->stop();  // no start-up copy prompt
    // Both demo tables must import before any run.
    QCOMPARE(ImportHamlogTable(0, form_->FDMemTable1).status, HamlogImportStatus::Imported);
    QCOMPARE(ImportHamlogTable(1, form_->FDMemTable2).status, HamlogImportStatus::Imported);
    form_->BuildPrefectureList();
    // "31*" is a pattern PatternEnablesNotOperated accepts. Together with the checkbox, it lets
    // runs add prefecture 31's never-operated places.
    form_->findChild<QLineEdit *>("Edit24")->setText("31*");
    form_->findChild<QCheckBox *>("CheckBox50")->setChecked(true);
    form_->show();
  }

  void cleanupTestCase() {
    // The hooks are reset, so later tests in the process get the real keys, clock and dialogs.
    SetModifierKeysSource(nullptr);
    SetClockSource(nullptr);
    SetMessageDlgHook(nullptr);
  }

  // Each test starts with the real keys and clock and no dialogs counted.
  void init() {
    SetModifierKeysSource(nullptr);
    SetClockSource(nullptr);
    dialogs = 0;
  }

  void runEndsIdleWithBothLists() {
    // The wide period takes in every demo QSO.
    SetPeriod(QDate(2000, 1, 1), QDate(2099, 12, 31));
    form_->RunTally(nullptr);
    QVERIFY(TheQsoList->Count() > 0);
    QCOMPARE(dialogs, 0);
    QVERIFY(form_->uiMain->Button1->isEnabled());
    QVERIFY(form_->uiMain->Panel1->isEnabled());
    QVERIFY(form_->uiMain->Panel2->isEnabled());
    QVERIFY(form_->uiMain->Panel6->isHidden());
    QVERIFY2(Status().startsWith(QStringLiteral(" すべて完了")), qPrintable(Status()));
    QCOMPARE(QString::fromStdString(form_->LastTallyStatus).isEmpty(), false);

    const auto &daily = form_->ListView1Items->Rows();
    const auto &places = form_->ListView3Items->Rows();
    QVERIFY(daily.size() > 2 && places.size() > 2);
    // The daily list ends with a blank row and then the total row.
    QCOMPARE(daily.back()[0], QStringLiteral("    計"));
    QCOMPARE(daily[daily.size() - 2][0], QString());
    QCOMPARE(places.back()[0], QStringLiteral("    計"));
    // No placeholder row is left in the daily list.
    for (const QStringList &row : daily) QVERIFY(row[4] != QStringLiteral("0000/00/00"));
    // Places of prefecture 31 without QSOs are listed without a date.
    bool neverOperated = false;
    // A place counts as never operated when it is numbered, of prefecture 31 and without a date.
    for (const QStringList &row : places)
      neverOperated = neverOperated || (row[1].startsWith("31") && row[4].isEmpty() && !row[0].trimmed().isEmpty());
    QVERIFY(neverOperated);
    // QSO numbers are right-justified to seven characters.
    QCOMPARE(QString::fromLatin1(TheQsoList->GetRow(0).GetNo()), QStringLiteral("      1"));
    QVERIFY(Status().contains(QString::number(TheQsoList->Count())));
  }

  void shiftTalliesTodayAndKeepsThePeriod() {
    // A day taken from the middle row of the previous run, so it surely has QSOs.
    const QDate dayFromText = QDate::fromString(QString::fromLatin1(TheQsoList->GetRow(TheQsoList->Count() / 2).GetColumn(DATE2)),
                                                QStringLiteral("yyyy/MM/dd"));
    QVERIFY(dayFromText.isValid());
    // The clock reads 23:00 on that day, and the first modifier is held, so the run covers that
    // day only.
    SetClockSource([dayFromText] { return QDateTime(dayFromText, QTime(23, 0)); });
    SetModifierKeysSource([] { return ModifierKeys{true, false}; });
    SetPeriod(QDate(2000, 1, 1), QDate(2099, 12, 31));
    form_->RunTally(nullptr);
    QVERIFY(TheQsoList->Count() > 0);
    const QByteArray text = dayFromText.toString(QStringLiteral("yyyy/MM/dd")).toLatin1();
    for (int i = 0; i < TheQsoList->Count(); ++i) QCOMPARE(QByteArray(TheQsoList->GetRow(i).GetColumn(DATE2)), text);
    // The period pickers keep their dates after such a run.
    QCOMPARE(form_->uiMain->DatePicker2->date(), QDate(2000, 1, 1));
    QCOMPARE(form_->uiMain->DatePicker1->date(), QDate(2099, 12, 31));
  }

  void doubleClickOnPeriodEndStartsTheRun() {
    SetPeriod(QDate(2000, 1, 1), QDate(2099, 12, 31));
    // The list is emptied first, so a non-zero count proves the double click started a run.
    TheQsoList->Clear();
    QLineEdit *edit = form_->uiMain->DatePicker1->findChild<QLineEdit *>();
    QVERIFY(edit != nullptr);
    QTest::mouseDClick(edit, Qt::LeftButton);
    QVERIFY(TheQsoList->Count() > 0);
    QVERIFY2(Status().startsWith(QStringLiteral(" すべて完了")), qPrintable(Status()));
  }

  void disabledButtonRefusesTheRun() {
    // With the button disabled, F1Click changes neither the status nor the list, yet StartRecNo is
    // still cleared.
    form_->uiMain->Button1->setEnabled(false);
    const QString before = Status();
    const int rows = form_->ListView1Items->rowCount();
    form_->StartRecNo = std::string(1, '5');  // not a literal: GCC 12 warns falsely (-Wrestrict) on that
    form_->F1Click();
    QCOMPARE(Status(), before);
    QCOMPARE(form_->ListView1Items->rowCount(), rows);
    QVERIFY(form_->StartRecNo.empty());
    form_->uiMain->Button1->setEnabled(true);
  }

  void failingQueryLeavesTheWindowUsable() {
    // A logbook table without the period's column: the query cannot run.
    form_->FDMemTable1.SetFieldDefs({{"CALLS", 'C', 6}});
    form_->FDMemTable1.CreateDataSet();
    form_->RunTally(nullptr);
    // Exactly one dialog reports the failure.
    QCOMPARE(dialogs, 1);
    // The message gives the engine's own reason, not a memory fault.
    QVERIFY(lastDialog.startsWith(QStringLiteral("抽出条件による検索に失敗しました。")));
    QVERIFY(lastDialog.contains(QStringLiteral("no such column")));
    QVERIFY(form_->uiMain->Button1->isEnabled());
    QVERIFY(form_->uiMain->Panel1->isEnabled());
    QVERIFY(form_->uiMain->Panel6->isHidden());
    // The failed run leaves no QSOs in the list.
    QCOMPARE(TheQsoList->Count(), 0);
  }
};

QTEST_MAIN(TallyFormTest)
#include "test_tally_form.moc"
