// The start-up load sequence (LoadAndRefresh) and the main window's side of the
// start-up cache (HandleBootCache): the cache itself is BootCache.h, without windows.
#include "Unit1.h"

#include "BootCache.h"
#include "FileUtil.h"
#include "ListColumns.h"
#include "Progress.h"
#include "QsoList.h"
#include "Settings.h"
#include "TallyRunState.h"
#include "Unit2.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMetaMethod>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTextEdit>
#include <QTimer>

namespace {

// Award and road-station definitions: their loaders come with the award sheets. Until
// then the definition lists keep what the cache restored.
void IndexDefinitions(TForm1 *, int /*kind: 1 awards, 4 road stations*/) {}
void LoadRoadStationDefinitions(TForm1 *) {}
void LoadAwardDefinitions(TForm1 *, int /*mode*/) {}
// The replace tools' layout; they come with the replace of QSO data.
void UpdateReformatTargetLabel(TForm1 *) {}
void LayoutReplacePanel(TForm1 *) {}

// Runs a handler of another subsystem when the window has it (the tally defines
// BuildPrefectureList and ListView4ColumnClick as slots).
void RunSlotIfPresent(TForm1 *form, const char *signature)
{
    // Looks the slot up by name in the window's meta-object at run time, so this file needs no
    // declaration of it. A missing slot (index -1) is skipped silently, and a found one runs at
    // once on the calling thread.
    const QMetaObject *mo = form->metaObject();
    const int index = mo->indexOfMethod(QMetaObject::normalizedSignature(signature).constData());
    if (index >= 0)
        mo->method(index).invoke(form, Qt::DirectConnection);
}

// Memos and hidden sheet texts are plain-text or rich-text edits; both have plainText.
QString ControlText(TForm1 *form, const char *name)
{
    // A missing control reads as an empty string, so a page without Memo1 or Memo5 saves an empty
    // text rather than failing.
    QObject *control = form->findChild<QObject *>(QString::fromLatin1(name));
    return control ? control->property("plainText").toString() : QString();
}
void SetControlText(TForm1 *form, const char *name, const QString &text)
{
    // A missing control is skipped silently; setting plainText replaces the control's whole text.
    if (QObject *control = form->findChild<QObject *>(QString::fromLatin1(name)))
        control->setProperty("plainText", text);
}

// Takes Column(0) to Column(9) in order. McsvRowsOf reads the list back by the same positions, so
// the two must agree on which field each index holds.
QStringList McsvFields(const McsvRow &row)
{
    QStringList fields;
    for (int i = 0; i < 10; ++i)
        fields << row.Column(i);
    return fields;
}

std::vector<McsvRow> McsvRowsOf(const std::vector<QStringList> &lines)
{
    std::vector<McsvRow> rows;
    rows.reserve(lines.size());
    for (const QStringList &f : lines) {
        // A short line leaves its missing trailing fields empty instead of reading past its end;
        // for example, a 7-field line gets an empty branch, sortKey and sortNumBranch.
        auto at = [&f](int i) { return i < f.size() ? f[i] : QString(); };
        McsvRow r;
        r.awardRef = at(0);
        r.name = at(1);
        r.code = at(2);
        r.place = at(3);
        r.row = at(4);
        r.key = at(5);
        r.number = at(6);
        r.branch = at(7);
        r.sortKey = at(8);
        r.sortNumBranch = at(9);
        rows.push_back(std::move(r));
    }
    return rows;
}

// Computed on each call, so save, load and delete all resolve the same folder under DataPath;
// FormCreate makes this folder at start.
QString BootFolder() { return DataPath(QStringLiteral("KESTOVA_DATA/KESTOVA_BOOT")); }

}  // namespace

void TForm1::HandleBootCache(bool save, bool remove)
{
    // remove wins over save: with both true, only the cache files are deleted and no window state
    // is touched.
    if (remove) {
        DeleteBootCache(BootFolder());
        return;
    }
    // The append-mode box and LastRecNum travel in extras beside the content; a missing box saves
    // as unchecked.
    QCheckBox *appendMode = findChild<QCheckBox *>(QStringLiteral("Chk_TuikiMode"));
    BootCacheExtras extras;
    extras.lastRecNum = LastRecNum;
    extras.appendMode = appendMode && appendMode->isChecked();

    // The QSO store and both memory tables go in by pointer, so the cache writes from them or
    // loads into them directly. The other fields are filled here only when saving.
    BootCacheContent content;
    content.qsoStore = TheQsoList;
    content.logTable = &FDMemTable1;
    content.masterTable = &FDMemTable2;

    if (save) {
        content.dailyTally = ListView1Items->Rows();
        content.placeTally = ListView3Items->Rows();
        for (const McsvRow &row : RoadStationRows)
            content.roadStationRows.push_back(McsvFields(row));
        for (const McsvRow &row : AwardRows)
            content.awardRows.push_back(McsvFields(row));
        content.roadStationText = ControlText(this, "Memo1");
        content.awardText = ControlText(this, "Memo5");
        content.awardSheetText = uiExtract->RichEdit1_TMP->toPlainText();
        content.areaSheetText = uiExtract->RichEdit2_TMP->toPlainText();
        SaveBootCache(BootFolder(), SettingsFilePath(), content, extras);
        return;
    }

    const BootCacheLoadResult result =
        LoadBootCache(BootFolder(), SettingsFilePath(), content, extras, [](int file, bool done) {
            const BootCacheFile &f = BootCacheFiles[static_cast<size_t>(file)];
            if (file == 0 && !done)
                ShowProgress(0, 0, 0, 0, 200);
            ShowProgress(file, f.endPercent, done ? 100 : 5, 100, f.loadPhase);
        });
    // extras were filled from the current values above, so wherever the load leaves them
    // untouched, these assignments keep what was there.
    LastRecNum = extras.lastRecNum;
    if (appendMode)
        appendMode->setChecked(extras.appendMode);

    if (result == BootCacheLoadResult::Loaded) {
        // The rows move straight into the item models. The virtual MCSV lists get only a new row
        // count, since their cells read RoadStationRows and AwardRows through the CellText lambdas
        // set in BuildPages.
        ListView1Items->SetRows(std::move(content.dailyTally));
        ListView3Items->SetRows(std::move(content.placeTally));
        RoadStationRows = McsvRowsOf(content.roadStationRows);
        AwardRows = McsvRowsOf(content.awardRows);
        ListViewMcsvRsData->SetItemCount(static_cast<int>(RoadStationRows.size()));
        ListViewMcsvData->SetItemCount(static_cast<int>(AwardRows.size()));
        SetControlText(this, "Memo1", content.roadStationText);
        SetControlText(this, "Memo5", content.awardText);
        uiExtract->RichEdit1_TMP->setPlainText(content.awardSheetText);
        uiExtract->RichEdit2_TMP->setPlainText(content.areaSheetText);
        return;
    }

    // Invalid or damaged: empty what the cache would have restored, so the imports run.
    // The award rows and their raw lines stay: they are prepared once per process.
    ListView1Items->Clear();
    ListView3Items->Clear();
    RoadStationRows.clear();
    ListViewMcsvRsData->SetItemCount(0);
    SetControlText(this, "Memo1", QString());
    uiExtract->RichEdit1_TMP->clear();
    uiExtract->RichEdit2_TMP->clear();
    // The memory tables and the QSO store are emptied as well, so the imports that follow fill
    // them from scratch.
    ClearMemTable(&FDMemTable1);
    ClearMemTable(&FDMemTable2);
    TheQsoList->Clear();
}

void TForm1::LoadAndRefresh()
{
    // Order matters. The cache loads first, then Button55Click and Button56Click import the
    // copies. The definition steps below test RoadStationRows and AwardRows to choose between
    // indexing what the cache restored and loading afresh.
    ShowProgress(0, 0, 0, 0, 101);
    QApplication::setOverrideCursor(Qt::WaitCursor);

    HandleBootCache(false, false);
    Button55Click();
    Button56Click();

    if (!RoadStationRows.empty()) {
        IndexDefinitions(this, 4);
    } else {
        ShowProgress(70, 65, 5, 100, 303);
        LoadRoadStationDefinitions(this);
        ShowProgress(70, 70, 100, 100, 303);
    }

    // AwardsLoadedOnce gates award handling to once per process, which is why the damaged-cache
    // path in HandleBootCache keeps AwardRows.
    if (!AwardsLoadedOnce) {
        if (!AwardRows.empty()) {
            if (auto *button23 = findChild<QPushButton *>(QStringLiteral("Button23"))) {
                const QLineEdit *edit26 = findChild<QLineEdit *>(QStringLiteral("Edit26"));
                // Button23 stays enabled only when Edit26's first seven characters, upper-cased,
                // differ from KESTOVA and AppPaths.AwardFile is not blank; for example,
                // "kestova_x" disables it.
                const QString head = edit26 ? edit26->text().left(7).toUpper() : QString();
                button23->setEnabled(head != QLatin1String("KESTOVA") &&
                                     !QString::fromStdString(AppPaths.AwardFile).trimmed().isEmpty());
            }
            IndexDefinitions(this, 1);
        } else {
            ShowProgress(72, 75, 5, 100, 304);
            LoadAwardDefinitions(this, 1);
            ShowProgress(82, 95, 100, 100, 304);
        }
        AwardsLoadedOnce = true;
    }

    ShowProgress(83, 100, 5, 100, 103);
    // Goes through the meta-object because BuildPrefectureList is a tally slot; without that slot,
    // the list is simply not rebuilt.
    RunSlotIfPresent(this, "BuildPrefectureList()");
    ShowProgress(83, 100, 100, 100, 103);

    CheckBox36Click();
    UpdateReformatTargetLabel(this);
    LayoutReplacePanel(this);

    // Resets the tally's backup flag and its last status text after each reload.
    TallyState.BackupDone = false;
    LastTallyStatus.clear();

    if (auto *button23 = findChild<QPushButton *>(QStringLiteral("Button23")))
        button23->setText(QStringLiteral("単一ｱﾜｰﾄﾞのMCSVﾌｧｲﾙを作成し更新する"));

    HideProgressPanel();
    uiMain->StatusBar1->clearMessage();
    QApplication::restoreOverrideCursor();

    // Button29 follows whether either hidden sheet holds text. When Form2 exists, its editors are
    // filled from these copies; FormClose copies them back before the cache save.
    const bool sheets = !uiExtract->RichEdit1_TMP->toPlainText().isEmpty() ||
                        !uiExtract->RichEdit2_TMP->toPlainText().isEmpty();
    if (auto *button29 = findChild<QPushButton *>(QStringLiteral("Button29")))
        button29->setEnabled(sheets);
    if (sheets && Form2 != nullptr) {
        Form2->RichEdit1->setPlainText(uiExtract->RichEdit1_TMP->toPlainText());
        Form2->RichEdit2->setPlainText(uiExtract->RichEdit2_TMP->toPlainText());
    }

    // Timer1 starts the first tally only on the first run of LoadAndRefresh and only when
    // PromptCtrlHeld is set; once StartupLoadDone is true, later reloads never start it.
    if (!StartupLoadDone && TallyState.PromptCtrlHeld)
        Timer1->start();
    StartupLoadDone = true;

    // Button8 is enabled when the daily tally, the place tally or the QSO store has at least one
    // row.
    uiMain->Button8->setEnabled(ListView1Items->rowCount() > 0 || TheQsoList->Count() > 0 ||
                                ListView3Items->rowCount() > 0);
}
