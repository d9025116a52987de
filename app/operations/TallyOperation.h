// "集計開始" from the click to the filled lists. The operation is handed the program's
// data it reads (the imported tables, const) and writes (the QSO store, the definitions,
// the kept J-Cluster page's lines) once, as TallyData; one run takes a request of values
// that holds all else it reads (the keys held where it was asked for, the keys of the
// start prompt, the period, the extraction conditions, the options) and returns a result
// that holds all the window shows after it (the lists, the closing status, what the run
// found, whether the sheet was made). Started by the button, by the first tally after the
// start prompt, by a double click on the period's end and by the QSO list's
// "( &F ) 現在行のﾚｺｰﾄﾞ番号から集計開始".
//
//   TallyOperation tally(host, reports, {logbook, master, store, definitions, pageLines});
//   TallyResult result = tally.Run(window.ReadTallyRequest(keys, startRecNo));
//   window.ShowTallyResult(result);
//
// While it runs, the host shows the lists as soon as they are built (ShowLists) and the
// award / road-station sheet is built from the result's lists (BuildAwardSheet), both by
// reference: the lists of a million QSOs are never copied.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <string>
#include <vector>

#include "Extraction.h"
#include "LogQuery.h"
#include "MemTable.h"
#include "NotOperated.h"
#include "OperationReports.h"
#include "TallyRun.h"
#include "TallyRunState.h"
#include "TallyTexts.h"
#include "WinApi.h"

class QsoList;
class TallyRunGuard;
struct DefinitionSheetState;

// The status text while no logbook is imported: the tally has nothing to count.
QString NoLogbookStatus();

// The period of the top bar: "自" and "至".
struct TallyPeriod {
  QDateTime start, end;
};

// The page the start button's menu chose to show during and after a run.
enum class TallyPage { AsItIs, PlaceTally, DailyTally };

// All a run reads, read by the window where the run was asked for.
struct TallyRequest {
  ModifierKeys keys;        // held at the click (SHIFT: today only; SHIFT+CTRL: the sheet choice inverted)
  ModifierKeys promptKeys;  // held at the start prompt's answer and not used by a run yet
  QDateTime now;            // the run's time, taken once
  TallyPeriod period;       // the top bar's period as it stands
  TallyPage page = TallyPage::AsItIs;
  ExtractionConditions conditions;  // the extraction page with the period and the start record
  NotOperatedChoice notOperated;    // the places never operated that join the lists
  bool prefecturesChosen = false;   // the prefecture list has a prefecture chosen
  bool remarks1 = false;            // the place code is read from Remarks1, not Remarks2
  std::string awardSymbol;          // the award symbol, Shift-JIS
  bool contestMode = false;         // "ｺﾝﾃｽﾄを区別して表示を行う"
  bool jclusterMode = false;        // "J-ｸﾗｽﾀ集計": the kept result page instead of the logbook
  bool sheetWithTally = false;      // "集計表を同時出力する"
};

// The program's data a run reads (const) and writes besides its result: the QSO store it
// fills (the QSO list shows it), the definitions it re-sorts and marks worked, and in
// J-Cluster mode the lines of the kept result page, which become the reports' field lines.
struct TallyData {
  const MemTable &logbook;  // the imported logbook (never imported: no fields, no rows)
  const MemTable &master;   // the imported QTH master
  QsoList &store;
  DefinitionSheetState &definitions;
  QStringList &jclusterPageLines;
};

// All the window shows after a run.
struct TallyResult {
  bool failed = false;           // the query or the page could not be tallied
  TallyRunState record;          // what the run found, for the sheets and sorts after it
  bool todayOnly = false;        // the run covered today only (the period was shown so)
  QString rangeStart, rangeEnd;  // the record range as the query builder settled it
  TallyLists lists;              // the daily tally and the tally by place as built
  bool hasRows = false;          // the QSO store has rows
  // The closing status as values: the counts of a run that built its lists and the stage
  // it reached, or the text of a run that stopped (no logbook, a failed query, a page cut).
  TallyClosing closing;
  TallyStage stage = TallyStage::Counted;
  QString stopText;
  bool sheetsShown = false;      // "集計表表示" can show the sheets of the run
  bool waitForNextPage = false;  // J-Cluster: "集計開始" stays off until the next result page

  // The closing status as the status bar shows it.
  QString Status() const { return stopText.isEmpty() ? TallyClosingText(closing, stage) : stopText; }
};

// What happens in the window while a run goes on, besides its reports.
class TallyHost {
 public:
  virtual ~TallyHost() = default;
  // The window made ready as the run starts behind its progress panel: the request's page
  // shown, "集計開始" and "集計表表示" off, and on the logbook road the lists and the
  // replace fields emptied.
  virtual void BeginRun(const TallyRequest &request) = 0;
  // The page of the request shown as the run ends; the QSO list's page while a
  // J-Cluster run builds its sheet.
  virtual void ShowPage(TallyPage page) = 0;
  virtual void ShowQsoPage() = 0;
  // A today-only run shows its period in the top bar, and the kept one again at its end.
  virtual void ShowPeriod(const TallyPeriod &period) = 0;
  // The QSO list shows `count` rows: a store filled in bulk leaves its list's count alone
  // until it is told.
  virtual void ShowStoreCount(int count) = 0;
  // The lists of `result` as soon as they are built, before the sheet is built from them.
  virtual void ShowLists(const TallyResult &result) = 0;
  // The sheet build: both sheets emptied as the run starts; the award / road-station
  // sheet of the result's lists (false when it was not due), with the result's status in
  // the status bar when its passes end; the sheet window shown or hidden at the end as
  // chosen.
  virtual void BeginSheets() = 0;
  virtual bool BuildAwardSheet(const TallyResult &result) = 0;
  virtual void FinishSheets(bool show) = 0;
};

class TallyOperation {
 public:
  TallyOperation(TallyHost &host, OperationReports &reports, TallyData data)
      : host_(host), reports_(reports), data_(data) {}

  TallyResult Run(const TallyRequest &request);

 private:
  // The logbook road: the query of the request's conditions over the imported logbook.
  void RunLogbookRoad(TallyRunGuard &guard, const TallyRequest &request, TallyListInputs inputs, bool sheetAtEnd,
                      TallyResult &result);
  // The J-Cluster road: the reports of the kept result page instead of the logbook.
  void RunJClusterRoad(TallyRunGuard &guard, const TallyRequest &request, TallyListInputs inputs, bool sheetAtEnd,
                       TallyResult &result);
  TallyHost &host_;
  OperationReports &reports_;
  TallyData data_;
};
