// What the area tally is asked for: the title, keys and labels of AreaSheetInput taken
// from the selected row of a tally list ("( &4 ) ｴﾘｱ別集計", SHIFT + double click) or,
// in the Remarks search, from the QSO row under the QSO list's menu.
#pragma once

#include "AreaTally.h"

#include <QString>
#include <string_view>

struct TallyItem;
class QsoRow;

// A row of the daily tally (tallyByPlace false: its date is the date key) or of the
// tally by place (every date). The totals row "計" chooses every QSO row and titles the
// sheet "KESTOVA [ TOTAL ]"; any other row "KESTOVA [ code name ]". Labels 1 and 2 are
// the row's "運用時間" and "QSOs/h". J-Cluster mode appends "   J-Cluster" to the title.
void SetAreaKeysFromTallyRow(const TallyItem &row, bool tallyByPlace, bool jclusterMode, AreaSheetInput &input);

// The Remarks search from a QSO row: a place key no code equals, the row's date, the
// title "KESTOVA [ " + own call + word + " ]" (a word "a%b%c" shows b; a word that does
// not start with "/" or a blank gets a blank after a non-empty own call) and the
// placeholders "hh:mm?" / "QSOsH?" that the sheet fills from the times it finds.
void SetAreaKeysFromRemarksRow(const QsoRow &row, const QString &remarksSearchText, std::string_view myCall,
                               bool jclusterMode, AreaSheetInput &input);
