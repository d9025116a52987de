// "集計開始" from the click to the filled lists: takes the period, the extraction
// conditions and the tally options as a request from its host, runs the query and the
// list builds of tally/ (TallyRun.h), and hands the lists back to the host to show.
// Started by the button, by Timer1 after the start prompt, by a double click on the
// period's end and by the QSO list's "( &F ) 現在行のﾚｺｰﾄﾞ番号から集計開始".
#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <string>
#include <vector>

#include "Extraction.h"
#include "LogQuery.h"
#include "MemTable.h"
#include "NotOperated.h"
#include "OperationReports.h"
#include "TallyHooks.h"

class QsoList;
class TallyRunGuard;
struct DefinitionSheetState;
struct TallyListInputs;

// The status text while no logbook is imported: the tally has nothing to count.
QString NoLogbookStatus();

// The period of the top bar: "自" and "至".
struct TallyPeriod {
  QDateTime start, end;
};

// What a run reads from the window as it starts (after a today-only run set the period).
struct TallyRequest {
  ExtractionConditions conditions;              // the extraction page with the period and the start record
  NotOperatedChoice notOperated;                // the places never operated that join the lists
  bool prefecturesChosen = false;               // the prefecture list has a prefecture chosen
  bool remarks1 = false;                        // the place code is read from Remarks1, not Remarks2
  std::string awardSymbol;                      // the award symbol, Shift-JIS
  bool contestMode = false;                     // "ｺﾝﾃｽﾄを区別して表示を行う"
  bool jclusterMode = false;                    // "J-ｸﾗｽﾀ集計": the kept result page instead of the logbook
  bool sheetWithTally = false;                  // "集計表を同時出力する"
  QsoList *store = nullptr;                     // the QSO store the run fills
  const MemTable *logTable = nullptr;           // the imported logbook
  MemTable *masterTable = nullptr;              // the imported QTH master
  DefinitionSheetState *definitions = nullptr;  // the award and road-station definitions
  QStringList *jclusterPageLines = nullptr;     // the kept result page of J-Cluster mode
};

// What the run asks of the window it runs under, besides its reports.
class TallyHost {
 public:
  virtual ~TallyHost() = default;
  // "集計開始": off while a run is in progress (or J-Cluster mode waits for its page).
  virtual bool StartEnabled() const = 0;
  virtual void SetStartEnabled(bool enabled) = 0;
  // The top bar and the list buttons: off while the query and the list builds run.
  virtual void SetInputsEnabled(bool enabled) = 0;
  virtual TallyPeriod Period() const = 0;
  virtual void SetPeriod(const TallyPeriod &period) = 0;
  virtual TallyRequest ReadRequest(const std::string &startRecNo) = 0;
  // The record-number range as the query builder settled it.
  virtual void ShowRecordRange(const QString &start, const QString &end) = 0;

  // The engine's message of a failed query, in the status bar.
  virtual void ShowQueryError(const QString &text) = 0;

  // The pages: the list chosen to show at start and end, the state before a run (colour
  // browse emptied, the page to come back to), the replace fields of the QSO list.
  virtual void ShowChosenList() = 0;
  virtual void PrepareForRun() = 0;
  virtual void ClearReplaceFields() = 0;
  virtual void ClearTallyLists() = 0;
  virtual void ShowDefinitionLists() = 0;
  // The run's lists and store: the lists shown, the QSO list's row count, then the
  // pages brought up to date with the results (the QSO list's first row selected).
  virtual void ShowTallyLists(std::vector<QStringList> daily, std::vector<QStringList> places) = 0;
  virtual void QsoListChanged() = 0;
  virtual void ResultsShown(bool selectFirst) = 0;
  virtual void KeepFocus() = 0;
  virtual void RestoreFocus() = 0;
  // The QSO list's replace controls and the lists' grids after a logbook run.
  virtual void ShowQsoControls(bool hasRows) = 0;
  virtual void ShowQsoPage() = 0;

  // The sheet window and "集計表表示".
  virtual void SheetsBeginTally() = 0;
  virtual void SheetsFinishTally(bool show) = 0;
  virtual void SetSheetButtonEnabled(bool enabled) = 0;
  // The award / road-station run after the tally whose closing status text (Shift-JIS)
  // is `tallyStatus`; false when it was not due.
  virtual bool RunAwardSheet(const std::string &tallyStatus) = 0;
};

class TallyOperation : public QObject {
  Q_OBJECT
 public:
  TallyOperation(TallyHost &host, OperationReports &reports) : host_(host), reports_(reports) {}

  // The run; does nothing while "集計開始" is disabled (a run in progress, or J-Cluster
  // mode waiting for its page).
  void startTallyClicked();
  // One run from the record number `recNo` on.
  void tallyFromRecord(const std::string &recNo);

  std::string StartRecNo;       // record number from which the next run starts (one run)
  std::string LastTallyStatus;  // the closing status text of the last run (Shift-JIS)

 private:
  // The query of the request's conditions; tells the host the settled range and empties
  // StartRecNo as the conditions say.
  LogQuery ExtractionQuery(const TallyRequest &request);
  // Runs the query over the imported logbook into the QSO store.
  LogQueryRun RunLogQuery(const TallyRequest &request, const LogQuery &query);
  // The J-Cluster road: the reports of the kept result page instead of the logbook.
  void RunJClusterRoad(TallyRunGuard &guard, const TallyRequest &request, TallyListInputs inputs, bool sheetAtEnd);
  TallyHost &host_;
  OperationReports &reports_;
};
