// Page "ﾌｧｲﾙ設定" (TabSheet8, inside " 設定 "): the Turbo HAMLOG folder with "参照" and
// "更新", the award definition file with its symbol, reload and single-award file, the
// definition lists ListView_MCSV (awards) and ListView_MCSV_RS (road stations), and the
// settings of the sheet-line transfer.
#pragma once

#include <QWidget>
#include <memory>

#include "AwardState.h"

namespace Ui {
class FilesPage;
}
class VirtualListModel;

class FilesPage : public QWidget {
  Q_OBJECT
 public:
  explicit FilesPage(DefinitionSheetState *definitions, QWidget *parent = nullptr);
  ~FilesPage() override;
  Ui::FilesPage *ui() const { return ui_.get(); }

  // The lists show the rows as they are now.
  void RefreshDefinitionLists();
  // The award file's name in Edit26 and the state of "単一ｱﾜｰﾄﾞ..." after the award path
  // changed or the definitions were loaded.
  void ShowAwardFile();

  void Button31Click();  // "更新": copy and load again, without the start prompt
  void Button32Click();  // "参照": choose the Turbo HAMLOG folder
  void Button16Click();  // "参照": choose the award definition file
  void Button20Click();  // "更新": read the award definition file again
  void Button23Click();  // write the single-award file and use it
  void Edit_PK_0Change();
  void ListView_MCSVColumnClick(int column);
  void ListView_MCSV_RSColumnClick(int column);
  void TabSheet8Show();

  VirtualListModel *ListViewMcsvData = nullptr;
  VirtualListModel *ListViewMcsvRsData = nullptr;

 signals:
  // The award definitions were read again: their raw lines changed.
  void awardDefinitionsReloaded();
  // "更新": copy Turbo HAMLOG's files and load again, without the start prompt. The
  // copy runs before the emit returns.
  void hamlogRefreshRequested();
  // "参照": choose the Turbo HAMLOG folder.
  void hamlogFolderRequested();

 protected:
  void showEvent(QShowEvent *event) override;

 private:
  std::unique_ptr<Ui::FilesPage> ui_;
  DefinitionSheetState *definitions_;
};

// Whether "単一ｱﾜｰﾄﾞのMCSVﾌｧｲﾙを作成し更新する" may be used: the award file exists, is set,
// and is not itself a single-award file (its name does not begin "KESTOVA").
bool SingleAwardButtonAllowed(const QString &awardPath, const QString &shownName);
