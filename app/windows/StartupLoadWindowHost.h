// The main window as the start-up load's host: the pages the cache fills and reads, the
// definition pages and the sheet window.
#pragma once

#include "StartupLoad.h"

class MainWindow;

// Adapts the main window to the StartupLoadHost interface that the start-up load calls, so the
// load reaches the window's pages only through these overrides.
class StartupLoadWindowHost : public StartupLoadHost {
 public:
  explicit StartupLoadWindowHost(MainWindow &window) : window_(window) {}

  StartupPaths Paths() const override;
  bool AppendMode() const override;
  void SetAppendMode(bool on) override;
  std::vector<QStringList> DailyRows() const override;
  std::vector<QStringList> PlaceRows() const override;
  void ShowTallyLists(std::vector<QStringList> daily, std::vector<QStringList> places) override;
  void ClearTallyLists() override;
  QString AwardSheetText() const override;
  QString AreaSheetText() const override;
  void SetSheetTexts(const QString &awardSheet, const QString &areaSheet) override;
  void ShowDefinitionLists() override;
  void ShowDefinitionLines() override;
  void ClearRoadStationLines() override;
  void ShowAwardFile() override;
  QString AwardSymbol() const override;
  void SetAwardSymbol(const QString &symbol) override;
  void SetSingleAwardEnabled(bool enabled) override;
  void ImportHamlogTables() override;
  void BuildPrefectureList() override;
  void RefreshPages() override;
  void LoadFinished(bool sheets) override;
  void StartFirstTally() override;

 private:
  // The window is held by reference and is not owned, so it must outlive this host.
  MainWindow &window_;
};
