// "集計開始" from the click to the filled lists: reads the period, the extraction
// conditions and the tally options from the pages, runs the query and the list builds
// of tally/ (TallyRun.h), and shows what they return. Started by the button, by Timer1
// after the start prompt, by a double click on the period's end and by the QSO list's
// "( &F ) 現在行のﾚｺｰﾄﾞ番号から集計開始".
#pragma once

#include <QObject>
#include <QString>
#include <string>

#include "LogQuery.h"

class MainWindow;
class TallyRunGuard;
struct TallyListInputs;

class TallyOperation : public QObject {
  Q_OBJECT
 public:
  explicit TallyOperation(MainWindow &form) : form_(form) {}

  // The run; does nothing while "集計開始" is disabled (a run in progress, or J-Cluster
  // mode waiting for its page). sender: the object that started it, or none.
  void Button1Click(QObject *sender);
  // One run from the record number `recNo` on.
  void F1Click(const std::string &recNo);
  // A double click on the period's end "至" starts the run as the button does.
  void BindPeriodDoubleClick();

  // The query of the current conditions; writes back the range edits and empties
  // StartRecNo as the conditions say.
  LogQuery ExtractionQuery();
  // Runs the query over the imported logbook into the QSO store.
  LogQueryRun RunLogQuery(const LogQuery &query);

  std::string StartRecNo;       // record number from which the next run starts (one run)
  std::string LastTallyStatus;  // the closing status text of the last run (Shift-JIS)

 private:
  // The J-Cluster road: the reports of the kept result page instead of the logbook.
  void RunJClusterRoad(TallyRunGuard &guard, TallyListInputs inputs, QObject *sender, bool sheetAtEnd);
  MainWindow &form_;
};
