// The tally run's J-Cluster road: RunJClusterTally reads the kept result page
// (JClusterPageLines) into the QSO store, one row per report, and FinishJClusterTally
// counts the reports per call and builds the daily tally and the tally by place with
// the list builds of the logbook road. The window shows the dialogs and status texts
// through the hooks and shows the lists it gets back.
#pragma once

#include "StepHooks.h"
#include "TallyRun.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <string>

class QsoList;
class RoadStationDirectory;
struct TallyRunState;

struct JClusterTallyInputs {
  // The list builds' inputs: daily.remarks1 (RadioButton1) also chooses the Remarks
  // column of the place when the reports are read; daily.code carries CheckBox37 and
  // the award symbol; notOperated the places never operated (road stations only on
  // this road); qthMaster the names; roadStationLines Memo1.
  TallyListInputs lists;
  // RoadStationRows, for the road-station references of the reports (may be null).
  const RoadStationDirectory *roadStations = nullptr;
  bool contestMode = false;  // CheckBox41 "ｺﾝﾃｽﾄを区別して表示を行う"
};

struct JClusterTallyHooks : StepHooks {
  // `status` is written directly, every time (no tenth-call filter).
  // A warning with the single button OK.
  std::function<void(const QString &text)> warn;
  // A warning with the buttons Yes and No, default Yes; true for Yes.
  std::function<bool(const QString &text)> askYesNo;
};

enum class JClusterTallyOutcome { Done, NoHead, NoTail };

struct JClusterTallyResult {
  JClusterTallyOutcome outcome = JClusterTallyOutcome::Done;
  TallyLists lists;      // ListView1 and ListView3; empty when the page was cut
  std::string status;    // the last status text, Shift-JIS: the closing status when Done
  int rowCount = 0;      // rows of the store
  TallyClosing closing;  // the closing status's values, when Done
};

// The dialog texts.
QString JClusterNoHeadMessage();
QString JClusterNoTailQuestion();

// RunJClusterTally: empties the store and reads the page lines into it; when the head
// word is missing, or the end phrase is missing and the user does not go on, the store
// and the lists stay empty and the lines unchanged. Otherwise the lines become the
// field lines, the rows are sorted, cleared of repeats and numbered, and
// FinishJClusterTally runs over them. Turns the store's CheckedFirst off.
JClusterTallyResult RunJClusterTally(QStringList &pageLines, QsoList &store, const JClusterTallyInputs &inputs,
                                     TallyRunState &state, const JClusterTallyHooks &hooks = {});

// FinishJClusterTally: the per-call counts (column QSOS), the daily tally and the tally
// by place with the road stations of the chosen prefectures as places without reports
// (no QTH-master places), over the `rows` reports read. Shows the closing status
// " 集計完了 ..." and returns its values.
TallyClosing FinishJClusterTally(QsoList &store, const JClusterTallyInputs &inputs, int rows, TallyRunState &state,
                                 TallyLists &lists, const StepHooks &hooks = {});

// What the window sets once the tail has run: everything that depends on whether the
// store has rows (the first row selected, Button3 and the replace controls, Button10,
// RadioButton12 and RadioButton13) follows `rowCount > 0`; Button8 follows the rows of
// the list of the page shown; Button1 stays disabled until the next result page.
