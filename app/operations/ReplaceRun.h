// "置換" of the QSO list's replace panel: the marked rows get the new text, in the QSO
// store only. The logbook file is backed up once per imported logbook before the first
// change (whoever imported it: the start-up load, its cache or the DB monitor), the user
// is asked before the rows are walked (OK / Cancel, where the request says), and what the
// run did is said in the status bar, with a warning box after the list shows the rows
// when some could not be replaced. The decisions are RunReplace's (logbook/QsoReplace.h).
//
//   ReplaceRun replace(reports, {store, logbook});
//   replace.Run(request, {.walked = [&] { qsoDataPage.ShowReplacedRows(); }});
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "OperationReports.h"
#include "QsoReplace.h"

class MemTable;
class QsoList;

// The program's data the run reads (the logbook: its field lengths, and which import it
// holds; const) and writes (the QSO rows).
struct ReplaceRunData {
  QsoList &store;
  const MemTable &logbook;
};

struct ReplaceRunSteps {
  // The run is over (the rows walked, or refused or cancelled): the list shows the rows as
  // they are now, before a warning box stands over it.
  std::function<void()> walked;
};

class ReplaceRun {
 public:
  ReplaceRun(OperationReports &reports, ReplaceRunData data) : reports_(reports), data_(data) {}
  ReplaceRunResult Run(const ReplaceRequest &request, const ReplaceRunSteps &steps = {});

 private:
  OperationReports &reports_;
  ReplaceRunData data_;
  // The logbook's revision when its file was backed up: any import (or a cache's load)
  // changes it, so the next run backs up the file it came from; the tally only reads it.
  std::optional<uint64_t> backedUpRevision_;
};
