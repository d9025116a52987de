// The main window's logbook handlers: the copy step behind Timer3 and "更新" / "参照",
// the imports behind the hidden monitor buttons, the database monitor lists and record
// filters, the controls of the page 抽出条件 and the query run. Each handler reads its
// controls, calls the routine of logbook/ and shows what it returns.
//
// Controls are looked up by their designer names (FindControl), so a handler names
// exactly the control the layout names.
#include "Unit1.h"

#include "BootCache.h"
#include "Cp932.h"
#include "FileUtil.h"
#include "HamlogCopy.h"
#include "HamlogImport.h"
#include "ListColumns.h"
#include "LogQuery.h"
#include "MessageDlg.h"
#include "Progress.h"
#include "QsoList.h"
#include "Settings.h"
#include "TableLookup.h"
#include "TallyRunState.h"
#include "WinApi.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QStatusBar>
#include <QTimer>

#include <stdexcept>

namespace {

// Looks a child up by its designer name, searching the whole widget tree, and throws
// std::runtime_error when none has that name, so a name the layout lacks stops the handler at once
// instead of yielding a null pointer.
template <typename T>
T *FindControl(const QObject *form, const char *name)
{
    T *control = form->findChild<T *>(QString::fromLatin1(name));
    if (control == nullptr)
        throw std::runtime_error(std::string("control not found: ") + name);
    return control;
}

// Asks for a QAbstractButton, so the same helper reads check boxes and radio buttons.
bool Checked(const QObject *form, const char *name) { return FindControl<QAbstractButton>(form, name)->isChecked(); }
QString EditText(const QObject *form, const char *name) { return FindControl<QLineEdit>(form, name)->text(); }

// Band boxes in the order of their values; mode boxes in list order.
constexpr const char *kBandBoxes[16] = {"CheckBox12", "CheckBox13", "CheckBox14", "CheckBox15",
                                        "CheckBox16", "CheckBox17", "CheckBox18", "CheckBox25",
                                        "CheckBox19", "CheckBox20", "CheckBox21", "CheckBox22",
                                        "CheckBox23", "CheckBox27", "CheckBox24", "CheckBox26"};
// Indexed by ReadExtractionConditions up to c.modes.size(), and kModeEdits below up to
// c.freeModes.size(), so each array must hold at least as many names as the array it fills.
constexpr const char *kModeBoxes[7] = {"CheckBox11", "CheckBox3", "CheckBox4", "CheckBox29",
                                       "CheckBox5",  "CheckBox6", "CheckBox30"};
constexpr const char *kModeEdits[6] = {"Edit3", "Edit6", "Edit7", "Edit8", "Edit9", "Edit11"};
// Entry i of kWordBoxes, kWordEdits and kWordOptions belong to the same free word i.
constexpr const char *kWordBoxes[3] = {"CheckBox34", "CheckBox9", "CheckBox35"};
constexpr const char *kWordEdits[3] = {"Edit1", "Edit5", "Edit10"};
// "含む", "必ず含む", "含まない" of each word.
constexpr const char *kWordOptions[3][3] = {{"RadioButton3", "RadioButton4", "RadioButton9"},
                                            {"RadioButton5", "RadioButton6", "RadioButton10"},
                                            {"RadioButton7", "RadioButton8", "RadioButton11"}};

// Only the colour changes: a disabled edit gets the application's Button colour as its background,
// an enabled one the normal Base colour. Callers set the enabled state themselves, or leave it as
// it is.
void PaintEdit(QLineEdit *edit, bool enabled)
{
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, enabled ? QApplication::palette().color(QPalette::Base)
                                             : QApplication::palette().color(QPalette::Button));
    edit->setPalette(palette);
}

// A modal box with no icon and only OK; returns when the user closes it.
void ShowPlainMessage(QWidget *owner, const QString &text)
{
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("KESTOVA"), text, QMessageBox::Ok, owner);
    box.exec();
}

// Row texts of the monitor lists: the field of `name` in row `row`, "" when the table
// lacks it.
QString FieldText(const MemTable &table, int row, const char *name)
{
    // FieldIndex is negative for a name the table lacks, which gives an empty text, so a list
    // column whose field is missing stays blank.
    const int field = table.FieldIndex(QString::fromLatin1(name));
    return field < 0 ? QString() : table.TextAt(row, field);
}

QString LogMonitorCell(const MemTable &t, int row, int column)
{
    // Index is the list column. Entry 0 is never read because column 0 is answered first. Empty
    // names are list columns with no field. Column 6 joins CALLS and IGN, and FREQ is shown twice,
    // at 9 and at 23.
    static const char *const kColumns[24] = {nullptr, "NUM",  "RMK1", "RMK2", "DATE2", "TIME2", "CALLS", "HIS",
                                             "MY",    "FREQ", "MODE", "CODE", "GL",    "QSL",   "NAME",  "QTH",
                                             "",      "",     "",     "FLAG", "",      "",      "",      "FREQ2"};
    // The row index plus one, right-aligned to seven places like NUM, e.g. row 0 gives "      1".
    // For a filtered table this counts the filtered rows, not the logbook's.
    if (column == 0)
        return QStringLiteral("%1").arg(row + 1, 7);
    // This test must follow the column-0 case: kColumns[0] is a null pointer and reading its first
    // character would crash.
    if (column < 0 || column >= 24 || kColumns[column][0] == '\0')
        return {};
    // The call as the query store shows it: CALLS "JA1ABC" with IGN "P" gives "JA1ABC/P", and an
    // empty IGN gives the call alone.
    if (column == 6) {
        const QString ign = FieldText(t, row, "IGN");
        const QString call = FieldText(t, row, "CALLS");
        return ign.isEmpty() ? call : call + QLatin1Char('/') + ign;
    }
    return FieldText(t, row, kColumns[column]);
}

QString MasterMonitorCell(const MemTable &t, int row, int column)
{
    // Every master column after 0 names a field, so no empty-name test is needed here.
    static const char *const kColumns[14] = {nullptr, "NUM", "CODE", "QTH", "FLG",  "HED",  "ERIA",
                                             "CFM",   "WKD", "NE",   "INF1", "INF2", "INF3", "INF4"};
    if (column == 0)
        return QStringLiteral("%1").arg(row + 1, 7);
    if (column < 0 || column >= 14)
        return {};
    return FieldText(t, row, kColumns[column]);
}

}  // namespace

// ---- copy step ----

void TForm1::Timer3Timer()
{
    // Stopped first, so the copy runs once even though its dialogs run the event loop, in which
    // the timer could fire again.
    Timer3->stop();
    // Mode 0 is the start-up copy; Button31 runs the same step with mode 1.
    CopyHamlogFiles(0);
}

void TForm1::CopyHamlogFiles(int mode)
{
    HamlogCopyPaths paths;
    paths.dataFolder = DataPath(QStringLiteral("KESTOVA_DATA"));
    paths.hamlogFolder = Cp932Decode(AppPaths.HamlogFolder);
    paths.roadStationFile = Cp932Decode(AppPaths.RoadStationFile);
    // A blank or whitespace-only setting falls back to the default file name.
    if (paths.roadStationFile.trimmed().isEmpty())
        paths.roadStationFile = QStringLiteral("道の駅.mcsv");

    HamlogCopyHooks hooks;
    // Only No and Abort are told apart; any other result, closing the dialog included, counts as
    // Yes.
    hooks.ask = [this](const QString &prompt) {
        switch (ShowMessageDlg(prompt, MsgDlgType::Information, MsgBtn(mbYes) | MsgBtn(mbNo) | MsgBtn(mbAbort),
                               QPoint(-1, -1), mbYes, this)) {
        case mrNo: return CopyPromptAnswer::No;
        case mrAbort: return CopyPromptAnswer::Abort;
        default: return CopyPromptAnswer::Yes;
        }
    };
    hooks.message = [this](CopyMessageKind kind, const QString &text) {
        ShowMessageDlg(text, kind == CopyMessageKind::Error ? MsgDlgType::Error : MsgDlgType::Warning, mbOKOnly,
                       QPoint(-1, -1), mbOK, this);
    };
    // Cancelling the folder dialog gives nullopt; otherwise the folder just stored in AppPaths,
    // decoded back from Shift-JIS.
    hooks.selectFolder = [this]() -> std::optional<QString> {
        if (!SelectHamlogFolder())
            return std::nullopt;
        return Cp932Decode(AppPaths.HamlogFolder);
    };
    hooks.keys = [] { return CurrentModifierKeys(); };

    const HamlogCopyResult result = CopyHamlogFilesCore(mode, paths, hooks);
    // The modifier keys are stored only when the copy step recorded them, otherwise the tally
    // keeps the earlier state.
    if (result.keysRecorded) {
        TallyState.PromptCtrlHeld = result.keys.ctrl;
        TallyState.PromptShiftHeld = result.keys.shift;
    }
    switch (result.outcome) {
    case HamlogCopyOutcome::Terminate:
        // Ends without the close handling: nothing is loaded and nothing is saved.
        QCoreApplication::quit();
        return;
    case HamlogCopyOutcome::Stopped:
        return;
    case HamlogCopyOutcome::ShowFileSettings:
        uiMain->PageControl1->setCurrentWidget(TabSheet4);
        uiSettings->PageControl2->setCurrentWidget(TabSheet8);
        return;
    case HamlogCopyOutcome::Load:
        break;
    }
    // After new files were copied, both tables are cleared before LoadAndRefresh, so rows of the
    // old copy are not kept as current.
    if (result.copied) {
        HandleBootCache(false, true);
        ClearMemTable(&FDMemTable1);
        ClearMemTable(&FDMemTable2);
    }
    LoadAndRefresh();
}

void TForm1::Button31Click()
{
    // Both buttons stay disabled while the copy's dialogs run the event loop, so a second click
    // cannot start a second copy, and they are enabled again after the call returns.
    QWidget *refresh = FindControl<QWidget>(this, "Button31");
    QWidget *browse = FindControl<QWidget>(this, "Button32");
    refresh->setEnabled(false);
    browse->setEnabled(false);
    CopyHamlogFiles(1);
    // With no award rows after the copy, the user is pointed to the setting that comes next.
    if (AwardRows.empty())
        ShowMessageDlg(QStringLiteral("引き続き左下の「[２] ｱﾜｰﾄﾞ運用地」を設定してください。\n"),
                       MsgDlgType::Information, mbOKOnly, QPoint(-1, -1), mbOK, this);
    refresh->setEnabled(true);
    browse->setEnabled(true);
}

void TForm1::Button32Click() { SelectHamlogFolder(); }

bool TForm1::SelectHamlogFolder()
{
    // Trailing separators are dropped but one character is always kept: "C:\Hamlog\" becomes
    // "C:\Hamlog", which the dialog can preselect.
    QString current = Cp932Decode(AppPaths.HamlogFolder);
    while (current.size() > 1 && (current.endsWith(QLatin1Char('\\')) || current.endsWith(QLatin1Char('/'))))
        current.chop(1);

    QFileDialog dialog(this, QStringLiteral("Hamlogのﾌｫﾙﾀﾞを選択してください"), current);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);  // the labels below need our own dialog
    dialog.setLabelText(QFileDialog::FileName, QStringLiteral("ﾌｫﾙﾀﾞ名:"));
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("ﾌｫﾙﾀﾞの選択"));
    if (!current.isEmpty())
        dialog.selectFile(current);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;

    // Stored with native separators and one trailing separator, e.g. "C:\Hamlog\", encoded to
    // Shift-JIS. Edit37 is looked up with findChild, so a layout without it is skipped rather than
    // failing.
    const QString folder = QDir::toNativeSeparators(dialog.selectedFiles().first()) + QDir::separator();
    AppPaths.HamlogFolder = Cp932Encode(folder);
    if (auto *edit = findChild<QLineEdit *>(QStringLiteral("Edit37"))) {
        edit->setText(folder);
        edit->setCursorPosition(static_cast<int>(folder.size()));
        edit->deselect();
    }
    return true;
}

// ---- import and database monitor ----

void TForm1::Button55Click() { ImportHamlogTable(0); }
void TForm1::Button56Click() { ImportHamlogTable(1); }

void TForm1::ImportHamlogTable(int mode)
{
    // Only 0 (logbook, FDMemTable1) and 1 (QTH master, FDMemTable2) are imports, the values of
    // HamlogImportMode.
    if (mode != 0 && mode != 1)
        return;
    MemTable &table = mode == 0 ? FDMemTable1 : FDMemTable2;
    const HamlogProgressStage stage = HamlogImportProgressStage(mode);
    // Each (step, steps) report of the read goes to ShowProgress with the stage, end percentage
    // and phase fixed for the mode.
    const HamlogImportResult result = ::ImportHamlogTable(
        mode, table, [&](int step, int steps) { ShowProgress(stage.stage, stage.endPercent, step, steps, stage.phase); });
    if (result.status == HamlogImportStatus::CopyMissing || result.status == HamlogImportStatus::Failed)
        ShowMessageDlg(result.message, MsgDlgType::Error, mbOKOnly, QPoint(-1, -1), mbOK, this);
    // After a read that failed part-way the table is closed. The list keeps its pointer, and the
    // CellText guards then answer empty texts.
    if (!table.Active())
        return;

    // The monitor list shows the whole table again.
    VirtualListModel *list = mode == 0 ? ListView7Data : ListView8Data;
    // The count is stored before SetItemCount, so the list never asks for a row beyond the table.
    // Any filtered view is dropped in favour of the whole table.
    const int count = table.RecordCount();
    (mode == 0 ? LogMonitorCount : MasterMonitorCount) = count;
    (mode == 0 ? LogMonitorDataSet : MasterMonitorDataSet) = &table;
    list->SetItemCount(count);
}

void TForm1::BindLogbookControls()
{
    // Rows are read straight from the shown table by index, never past its end.
    ListView7Data->CellText = [this](int row, int column) -> QString {
        const MemTable *t = LogMonitorDataSet;
        if (t == nullptr || !t->Active() || row < 0 || row >= t->RecordCount())
            return {};
        return LogMonitorCell(*t, row, column);
    };
    ListView8Data->CellText = [this](int row, int column) -> QString {
        const MemTable *t = MasterMonitorDataSet;
        if (t == nullptr || !t->Active() || row < 0 || row >= t->RecordCount())
            return {};
        return MasterMonitorCell(*t, row, column);
    };

    // The QSO list shows the store in its own order: "No" is the display number, list
    // column c the row's column c - 1. Only the rows on screen are asked for, so each
    // text is decoded when drawn.
    ListView2Data->CellText = [](int row, int column) -> QString {
        // Column 0 is the display number and column c the store column c - 1, so columns up to
        // QSOS + 2 reach store column QSOS + 1. The store holds Shift-JIS, decoded here per drawn
        // cell.
        if (TheQsoList == nullptr || row < 0 || row >= TheQsoList->Count() || column < 0 || column > QSOS + 2)
            return {};
        const QsoRow &qso = TheQsoList->GetRow(row);
        return Cp932Decode(column == 0 ? qso.GetNo() : qso.GetColumn(column - 1));
    };

    // Edit13 / Edit14 (and the hidden Edit22) take digits only.
    for (const char *name : {"Edit13", "Edit14", "Edit22"})
        if (auto *edit = findChild<QLineEdit *>(QString::fromLatin1(name)))
            edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
}

// The filter text of Edit46 fills FDMemTable4, which the list then shows, and Button1 is enabled
// while it does. On an error the message is shown and the list keeps what it showed.
void TForm1::Button57Click()
{
    if (!FDMemTable1.Active())
        return;
    QString error;
    if (!FilterRecordsInto(FDMemTable1, FDMemTable3, FDMemTable4, EditText(this, "Edit46"), &error)) {
        ShowPlainMessage(this, QStringLiteral("フィルタエラー: ") + error);
        return;
    }
    LogMonitorCount = FDMemTable4.RecordCount();
    LogMonitorDataSet = &FDMemTable4;
    ListView7Data->SetItemCount(static_cast<int>(LogMonitorCount));
    uiMain->Button1->setEnabled(true);
}

// Closes both filter tables and shows the whole logbook again; Button1 goes back to disabled.
void TForm1::Button58Click()
{
    if (!FDMemTable1.Active())
        return;
    FDMemTable3.Close();
    FDMemTable4.Close();
    LogMonitorCount = FDMemTable1.RecordCount();
    LogMonitorDataSet = &FDMemTable1;
    ListView7Data->SetItemCount(static_cast<int>(LogMonitorCount));
    uiMain->Button1->setEnabled(false);
}

// The master counterpart of Button58, without Button1.
void TForm1::Button59Click()
{
    if (!FDMemTable2.Active())
        return;
    FDMemTable5.Close();
    FDMemTable6.Close();
    MasterMonitorCount = FDMemTable2.RecordCount();
    MasterMonitorDataSet = &FDMemTable2;
    ListView8Data->SetItemCount(static_cast<int>(MasterMonitorCount));
}

// The master counterpart of Button57, with Edit47 and FDMemTable5 / FDMemTable6.
void TForm1::Button60Click()
{
    if (!FDMemTable2.Active())
        return;
    QString error;
    if (!FilterRecordsInto(FDMemTable2, FDMemTable5, FDMemTable6, EditText(this, "Edit47"), &error)) {
        ShowPlainMessage(this, QStringLiteral("フィルタエラー: ") + error);
        return;
    }
    MasterMonitorCount = FDMemTable6.RecordCount();
    MasterMonitorDataSet = &FDMemTable6;
    ListView8Data->SetItemCount(static_cast<int>(MasterMonitorCount));
}

void TForm1::Edit46Enter() {}

// ---- page 抽出条件 ----

ExtractionConditions TForm1::ReadExtractionConditions()
{
    // Every control is read through FindControl, so a name the layout lacks throws before any
    // condition is used.
    ExtractionConditions c;
    c.periodStart = uiMain->DatePicker2->date();
    c.periodEnd = uiMain->DatePicker1->date();
    c.remarks1 = Checked(this, "RadioButton1");
    c.allKinds = Checked(this, "CheckBox36");
    c.kindJcc = Checked(this, "CheckBox10");
    c.kindRoadStation = Checked(this, "CheckBox8");
    c.kindContest = Checked(this, "CheckBox42");
    for (int i = 0; i < 3; ++i) {
        FreeWord &w = c.words[static_cast<size_t>(i)];
        w.on = Checked(this, kWordBoxes[i]);
        w.text = EditText(this, kWordEdits[i]);
        // The second radio button gives MustContain, the third Excludes; any other state, none
        // checked included, gives Contains.
        w.option = Checked(this, kWordOptions[i][1])   ? WordOption::MustContain
                   : Checked(this, kWordOptions[i][2]) ? WordOption::Excludes
                                                       : WordOption::Contains;
    }
    c.callOn = Checked(this, "CheckBox38");
    c.callText = EditText(this, "Edit12");
    c.rangeOn = Checked(this, "CheckBox40");
    c.rangeStart = EditText(this, "Edit13");
    c.rangeEnd = EditText(this, "Edit14");
    c.startRecNo = StartRecNo;
    c.qthNoLicence = Checked(this, "CheckBox44");
    c.qslNotSent = Checked(this, "CheckBox45");
    c.qslMark = EditText(this, "Edit21");
    c.allBands = Checked(this, "CheckBox28");
    for (size_t i = 0; i < c.bands.size(); ++i)
        c.bands[i] = Checked(this, kBandBoxes[i]);
    c.allModes = Checked(this, "CheckBox7");
    for (size_t i = 0; i < c.modes.size(); ++i)
        c.modes[i] = Checked(this, kModeBoxes[i]);
    c.freeModesOn = Checked(this, "CheckBox2");
    for (size_t i = 0; i < c.freeModes.size(); ++i)
        c.freeModes[i] = EditText(this, kModeEdits[i]);
    return c;
}

LogQuery TForm1::ExtractionQuery()
{
    ExtractionConditions c = ReadExtractionConditions();
    LogQuery query = BuildExtractionQuery(c);
    // After the query is built, each range edit is given the range text of c, but only when it
    // differs, so an edit that already shows it is not touched.
    for (auto [name, text] : {std::pair{"Edit13", c.rangeStart}, std::pair{"Edit14", c.rangeEnd}}) {
        QLineEdit *edit = FindControl<QLineEdit>(this, name);
        if (edit->text() != text)
            edit->setText(text);
    }
    // The start record number goes back to StartRecNo, from which ReadExtractionConditions took
    // it.
    StartRecNo = c.startRecNo;
    return query;
}

int TForm1::RunLogQuery(const LogQuery &query)
{
    // Parts are left at 0, so ExtractionParts chooses. The store gains rows only on success, yet
    // the view count is refreshed either way.
    const LogQueryRun run = RunExtraction(FDMemTable1, query, *TheQsoList);
    if (QsoListView *view = TheQsoList->View())
        view->SetItemCount(TheQsoList->Count());
    // The last error is cleared on every run. The result is 0 for Ok, otherwise the Result value
    // (1 NoDatabase, 2 QueryFailed, 3 NoLogbook), and only QueryFailed shows in the status bar.
    LastLogQueryError.clear();
    if (run.result == LogQueryRun::Ok)
        return 0;
    LastLogQueryError = QString::fromStdString(run.error);
    if (run.result == LogQueryRun::QueryFailed)
        uiMain->StatusBar1->showMessage(QStringLiteral("SQL error: %1\n").arg(LastLogQueryError));
    return run.result;
}

void TForm1::CheckBox36Click()
{
    // Checking CheckBox36 disables the kind boxes and every free-word control. Their checks and
    // texts stay as they are.
    const bool enabled = !Checked(this, "CheckBox36");
    for (const char *name : {"CheckBox10", "CheckBox8", "CheckBox42"})
        FindControl<QWidget>(this, name)->setEnabled(enabled);
    for (int i = 0; i < 3; ++i) {
        FindControl<QWidget>(this, kWordBoxes[i])->setEnabled(enabled);
        for (const char *option : kWordOptions[i])
            FindControl<QWidget>(this, option)->setEnabled(enabled);
        QLineEdit *edit = FindControl<QLineEdit>(this, kWordEdits[i]);
        edit->setEnabled(enabled);
        PaintEdit(edit, enabled);
    }
    // EnableReplaceControls (the replace panel) follows with the replace tools.
}

void TForm1::CheckBox28Click()
{
    // The band boxes are disabled while CheckBox28 is checked and keep their own checks.
    const bool enabled = !Checked(this, "CheckBox28");
    for (const char *name : kBandBoxes)
        FindControl<QWidget>(this, name)->setEnabled(enabled);
}

void TForm1::CheckBox7Click()
{
    // The mode boxes, CheckBox2 and the free mode edits all follow CheckBox7, the edits also in
    // colour.
    const bool enabled = !Checked(this, "CheckBox7");
    for (const char *name : kModeBoxes)
        FindControl<QWidget>(this, name)->setEnabled(enabled);
    FindControl<QWidget>(this, "CheckBox2")->setEnabled(enabled);
    for (const char *name : kModeEdits) {
        QLineEdit *edit = FindControl<QLineEdit>(this, name);
        edit->setEnabled(enabled);
        PaintEdit(edit, enabled);
    }
}

void TForm1::Button4Click()
{
    // Clears CheckBox28 and checks every band box; Button5 does the reverse.
    FindControl<QAbstractButton>(this, "CheckBox28")->setChecked(false);
    for (const char *name : kBandBoxes)
        FindControl<QAbstractButton>(this, name)->setChecked(true);
}

void TForm1::Button5Click()
{
    FindControl<QAbstractButton>(this, "CheckBox28")->setChecked(true);
    for (const char *name : kBandBoxes)
        FindControl<QAbstractButton>(this, name)->setChecked(false);
}

void TForm1::Button6Click()
{
    // Checks every mode box and CheckBox2 and paints the mode edits as enabled, leaving their
    // enabled state as it is; Button7 does the reverse.
    FindControl<QAbstractButton>(this, "CheckBox7")->setChecked(false);
    for (const char *name : kModeBoxes)
        FindControl<QAbstractButton>(this, name)->setChecked(true);
    FindControl<QAbstractButton>(this, "CheckBox2")->setChecked(true);
    for (const char *name : kModeEdits)
        PaintEdit(FindControl<QLineEdit>(this, name), true);
}

void TForm1::Button7Click()
{
    FindControl<QAbstractButton>(this, "CheckBox7")->setChecked(true);
    for (const char *name : kModeBoxes)
        FindControl<QAbstractButton>(this, name)->setChecked(false);
    FindControl<QAbstractButton>(this, "CheckBox2")->setChecked(false);
    for (const char *name : kModeEdits)
        PaintEdit(FindControl<QLineEdit>(this, name), false);
}

void TForm1::CheckBox40Click()
{
    QLineEdit *start = FindControl<QLineEdit>(this, "Edit13");
    QLineEdit *end = FindControl<QLineEdit>(this, "Edit14");
    // Only blank edits are filled, with the widest range "1" to "9999999" (seven digits, as "%7d"
    // numbers have), on every click whether the box is being checked or cleared.
    if (start->text().isEmpty())
        start->setText(QStringLiteral("1"));
    if (end->text().isEmpty())
        end->setText(QStringLiteral("9999999"));
}
