// The area sheet of a tally row ("( &4 ) ｴﾘｱ別集計" of the daily tally and of the tally by
// place, SHIFT + double click, the "計" row for all QSOs): the area tally over the QSO
// store, with the user modes, the ranking limit and the J-Cluster mode read from the
// main window, shown in the sheet window.
#pragma once

#include "AreaTally.h"

#include <QStringList>

class MainWindow;
struct TallyItem;

// What the area tally reads from the main window: the six user-mode edits of the
// extraction page (Edit3, Edit6, Edit7, Edit8, Edit9, Edit11), the ranking limit of
// ComboBox1 ("ALL" = no limit) and the J-Cluster mode of the last tally. The keys,
// title and labels of the row are not set.
AreaSheetInput AreaSheetInputFromControls(const MainWindow &main);

// Builds the area sheet of a row of the daily tally (tallyByPlace false: that day) or of
// the tally by place (every day) over TheQsoList and shows it in the sheet window Form2.
// The totals row "計" tallies every QSO row ("KESTOVA [ TOTAL ]").
void OpenAreaSheet(MainWindow &main, const TallyItem &row, bool tallyByPlace);
// The same for a row as the list's report model holds it (its cells as shown).
void OpenAreaSheet(MainWindow &main, const QStringList &listRow, bool tallyByPlace);

// "( &G ) 現在行のﾚｺｰﾄﾞ番号以降の同一Remarks ｴﾘｱ別集計(+色分け)" of the QSO list: the
// search dialog in its Remarks mode offers the row's Remarks; the area tally then covers
// the QSOs from that row's record number on whose Remarks equal the text (contain it,
// when the user edited it), and their call signs become the colour browser's list.
void RunRemarksSearch(MainWindow &main, int row, const QString &rowRemarks, const QString &popupRecNo);
