// The main window as the tally run's host: the top bar, the pages and the sheet window,
// as the run asks for them.
#pragma once

#include <QPointer>
#include <QWidget>

#include "TallyOperation.h"

class MainWindow;

// Implements TallyHost for the main window. It keeps only a reference to the window, so the window
// must outlive the host.
class TallyRunHost : public TallyHost {
 public:
  // explicit: a MainWindow never turns into a host by implicit conversion.
  explicit TallyRunHost(MainWindow &window) : window_(window) {}

  bool StartEnabled() const override;
  void SetStartEnabled(bool enabled) override;
  void SetInputsEnabled(bool enabled) override;
  TallyPeriod Period() const override;
  void SetPeriod(const TallyPeriod &period) override;
  TallyRequest ReadRequest(const std::string &startRecNo) override;
  void ShowRecordRange(const QString &start, const QString &end) override;

  void ShowQueryError(const QString &text) override;

  void ShowChosenList() override;
  void PrepareForRun() override;
  void ClearReplaceFields() override;
  void ClearLists() override;
  void DefinitionsChanged() override;
  void ShowLists(std::vector<QStringList> daily, std::vector<QStringList> places) override;
  void QsoListChanged() override;
  void ResultsShown(bool selectFirst) override;
  void KeepFocus() override;
  void RestoreFocus() override;
  void ShowQsoControls(bool hasRows) override;
  void ShowQsoPage() override;

  void SheetsBeginTally() override;
  void SheetsFinishTally(bool show) override;
  void SetSheetButtonEnabled(bool enabled) override;
  bool RunAwardSheet() override;

 private:
  MainWindow &window_;
  // A QPointer reads as null once its widget is destroyed, so a kept focus widget that has since
  // gone is never left dangling.
  QPointer<QWidget> focus_;
};
