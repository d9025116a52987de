// Page "ﾌｧｲﾙ設定" (TabSheet8, inside " 設定 "): the Turbo HAMLOG folder with "参照" and
// "更新", the award definition file with its symbol, reload and single-award file, the
// definition lists ListView_MCSV (awards) and ListView_MCSV_RS (road stations), and the
// settings of the sheet-line transfer.
#pragma once

#include <QString>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "AppPaths.h"
#include "AwardState.h"
#include "McsvFile.h"
#include "SettingsTransfer.h"
#include "SheetTransfer.h"
#include "SingleAwardFile.h"
#include "TransferTargets.h"

namespace Ui {
class FilesPage;
}
class QLineEdit;
struct Settings;
class VirtualListModel;

class FilesPage : public QWidget, public SettingsPart {
  Q_OBJECT
 public:
  // The page shows `definitions` and `paths` (the program's, which outlive it) and asks
  // for every change of them through its signals.
  FilesPage(const DefinitionSheetState &definitions, const AppPathValues &paths, QWidget *parent = nullptr);
  ~FilesPage() override;

  // The award symbol "ｱﾜｰﾄﾞ記号" (Edit_PK_0), as typed; set by a read of the award file.
  QString AwardSymbol() const;
  // A read of the award file (the start-up load's or "更新"'s) with its outcome: the
  // symbol it names and whether "単一ｱﾜｰﾄﾞのMCSVﾌｧｲﾙを作成し更新する" (Button23) may be
  // used, as far as the read told them.
  void ShowAwardFileRead(const std::optional<QString> &symbol, const std::optional<bool> &singleAwardAllowed);
  // The single-award file at `path` was written and is the award file now: its name shown,
  // Button23 off.
  void ShowSingleAwardFileWritten(const QString &path);
  // The Turbo HAMLOG folder as shown (Edit37), its end in view. The page shows the held
  // folder where it is now whenever it is shown and whenever its window becomes active
  // again while it shows.
  void ShowHamlogFolder(const QString &folder);
  // "参照" of the Turbo HAMLOG folder (Button32) takes the focus: the folder is to be chosen
  // again after a copy that found no logbook there.
  void FocusHamlogFolderChoice();
  // "ログ追記ﾓｰﾄﾞ" (Chk_TuikiMode, hidden), which the start-up cache keeps.
  bool AppendMode() const;
  void SetAppendMode(bool on);

  // The sheet-line transfer: its settings, the targets this page holds (the rest of
  // the targets unset), and the texts the last transfer sent (Edit43, Edit44).
  SheetTransferSettings TransferSettings() const;
  SheetTransferTargets TransferTargets() const;
  void SetLastTransferTexts(const std::optional<QString> &remarks, const std::optional<QString> &cwText);

  // The column widths of the two definition lists, scaled to the screen.
  void ApplyListColumns(const std::function<int(int)> &scale);
  // The edits of this page for the edit menus: Edit26 (award file), Edit37 (Turbo
  // HAMLOG folder), Edit38, Edit_PK_0, Edit_PK_MCSV.
  std::array<QLineEdit *, 5> MenuEdits() const;

  // The lists show the rows as they are now: their counts, or (a list re-sorted) their
  // cells.
  void RefreshDefinitionLists();
  void RepaintDefinitionList(DefinitionKind kind);
  // The award file's name in Edit26 and the state of "単一ｱﾜｰﾄﾞ..." after the award path
  // changed or the definitions were loaded.
  void ShowAwardFile();

  void copyAndLoadAgainClicked();      // "更新": copy and load again, without the start prompt
  void browseHamlogFolderClicked();    // "参照": choose the Turbo HAMLOG folder
  void browseAwardFileClicked();       // "参照": choose the award definition file
  void readAwardFileAgainClicked();    // "更新": read the award definition file again
  void writeSingleAwardFileClicked();  // write the single-award file and use it
  void awardSymbolChanged();
  void awardListHeaderClicked(int column);
  void roadStationListHeaderClicked(int column);
  void filesPageShown();

 signals:
  // "更新": copy Turbo HAMLOG's files and load again, without the start prompt. The
  // copy runs before the emit returns.
  void hamlogRefreshRequested();
  // "参照": choose the Turbo HAMLOG folder.
  void hamlogFolderRequested();
  // The award definition file to use from now on (its full path, native separators),
  // chosen by "参照". The path is the program's when the emit returns.
  void awardFileChosen(const QString &path);
  // "単一ｱﾜｰﾄﾞのMCSVﾌｧｲﾙを作成し更新する": the lines of the award symbol as typed into a
  // file of their own beside the award file (the user said yes to overwriting one).
  void singleAwardFileRequested(const SingleAwardFileRequest &request);
  // "更新" of the award group: read the award file again with the symbol as typed.
  void awardFileReloadRequested(const AwardFileReloadRequest &request);
  // A header click of a definition list: sort it by that column.
  void definitionListSortRequested(DefinitionKind kind, int column);

 protected:
  void showEvent(QShowEvent *event) override;
  bool event(QEvent *event) override;

 private:
  QString AwardPath() const;
  // Edit37 with the held Turbo HAMLOG folder where it is now.
  void ShowHeldHamlogFolder();
  // This page's part of the settings: the colour-by-code switch, the Turbo HAMLOG folder
  // and award file shown (applied only), the award symbol and the sheet-line transfer.
  void MoveSettings(Settings &s, const SettingsTransfer &t) override;
  std::unique_ptr<Ui::FilesPage> ui_;
  const DefinitionSheetState &definitions_;
  const AppPathValues &paths_;
  VirtualListModel *awardListModel_ = nullptr;
  VirtualListModel *roadStationListModel_ = nullptr;
};

// Whether "単一ｱﾜｰﾄﾞのMCSVﾌｧｲﾙを作成し更新する" may be used: the award file exists, is set,
// and is not itself a single-award file (its name does not begin "KESTOVA").
bool SingleAwardButtonAllowed(const QString &awardPath, const QString &shownName);
