/*
 * Builds the same area sheets as the free functions, as a const class over the store it was
 * handed. Each request's input is copied, its keys are set from the row, and BuildAreaTally reads
 * data_.store.
 */
#include "AreaSheetRun.h"

#include "AreaRequest.h"
#include "QsoList.h"

AreaSheet AreaSheetRun::BuildForRow(const RowAreaRequest &request) const {
  // The request is const, so the keys are set into this copy.
  AreaSheetInput input = request.input;
  SetAreaKeysFromTallyRow(request.row, request.tallyByPlace, input.jclusterMode, input);
  return BuildAreaTally(data_.store, input);
}

RemarksAreaSheet AreaSheetRun::BuildForRemarks(const RemarksAreaRequest &request) const {
  AreaSheetInput input = request.input;
  SetAreaKeysFromRemarksRow(data_.store.GetRow(request.row), request.choice.text, request.myCall, input.jclusterMode,
                            input);
  input.remarks.active = true;
  input.remarks.text = request.choice.text;
  input.remarks.substring = request.choice.substring;
  input.remarks.remarks1 = request.remarks1;
  input.remarks.popupRecNo = request.popupRecNo;
  input.remarks.collectColourCalls = true;
  RemarksAreaSheet result;
  result.sheet = BuildAreaTally(data_.store, input);
  // The colour calls are copied into a QStringList only for a built sheet, and sorted only when
  // there are two or more.
  if (result.sheet.built) {
    result.colourCalls = QStringList(result.sheet.colourCalls.begin(), result.sheet.colourCalls.end());
    if (result.colourCalls.size() > 1) result.colourCalls.sort();
  }
  return result;
}
