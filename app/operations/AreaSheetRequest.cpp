/*
 * Builds area sheets over the QSO store. The keys of a tally row or of a Remarks row are set into
 * the input, which was passed by value, and BuildAreaTally then reads the store.
 */
#include "AreaSheetRequest.h"

#include "AreaRequest.h"
#include "QsoList.h"
#include "TallyItem.h"

AreaSheet BuildRowAreaSheet(const QsoList &store, AreaSheetInput input, const TallyItem &row, bool tallyByPlace) {
  SetAreaKeysFromTallyRow(row, tallyByPlace, input.jclusterMode, input);
  return BuildAreaTally(store, input);
}

RemarksAreaSheet BuildRemarksAreaSheet(const QsoList &store, RemarksAreaRequest request) {
  AreaSheetInput &input = request.input;
  SetAreaKeysFromRemarksRow(store.GetRow(request.row), request.choice.text, request.myCall, input.jclusterMode, input);
  // Only the Remarks sheet turns on this filter and asks the tally to collect the call signs for
  // colouring.
  input.remarks.active = true;
  input.remarks.text = request.choice.text;
  input.remarks.substring = request.choice.substring;
  input.remarks.remarks1 = request.remarks1;
  input.remarks.popupRecNo = request.popupRecNo;
  input.remarks.collectColourCalls = true;
  RemarksAreaSheet result;
  result.sheet = BuildAreaTally(store, input);
  // Only a built sheet yields the colour list. The list is sorted only when it has two or more
  // calls. An unbuilt sheet comes back with an empty list.
  if (result.sheet.built) {
    result.colourCalls = QStringList(result.sheet.colourCalls.begin(), result.sheet.colourCalls.end());
    if (result.colourCalls.size() > 1) result.colourCalls.sort();
  }
  return result;
}
