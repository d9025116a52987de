/*
 * Runs RunReplace over the QSO store, then reports its status and warning, and keeps which logbook
 * revision has had its file backed up.
 */
#include "ReplaceRun.h"

#include "MemTable.h"
#include "QsoList.h"

ReplaceRunResult ReplaceRun::Run(const ReplaceRequest &request, const ReplaceRunSteps &steps) {
  ReplaceRunHooks hooks;
  hooks.confirm = [this, &request](const QString &question) { return reports_.Confirm(question, request.questionAt); };
  // backupDone goes in and out: true when this revision was already backed up, and set by
  // RunReplace once it backs up. E.g. revision 7 backed up, an import makes it 8, so the next run
  // backs up again.
  bool backupDone = backedUpRevision_ == data_.logbook.Revision();
  const ReplaceRunResult result =
      RunReplace(data_.store, request.options, request.oldText, request.newText, request.jclusterRows, backupDone,
                 ReplaceLimitsFromFields(data_.logbook.FieldDefs()), hooks);
  if (backupDone) backedUpRevision_ = data_.logbook.Revision();
  if (!result.status.isEmpty()) reports_.ShowStatus(result.status, true);
  // The list is refreshed before the warning box appears over it.
  if (steps.walked) steps.walked();
  if (!result.warning.isEmpty()) reports_.Warn(QStringLiteral("\n") + result.warning);
  return result;
}
