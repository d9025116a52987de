// What a screen reader learns of a combo box that is typed into and has a name of its own.
// Qt's own object of a combo box says its text as its name on Linux (and its label, if one
// stands beside it, as the relation "labelled by"): the find dialog's word box, named
// "検索ワード" since no label stands beside it, was "検索ワード" while empty and "アワード" once
// a word stood in it, one box heard by two names. Here such a box says the name it was
// given; what is typed stays in its text box, where a screen reader reads it. A box
// without a name of its own, or one that is only chosen from, answers as Qt's.
#pragma once

#include <QAccessibleInterface>

// The accessible factory of combo boxes (installed with the control conventions,
// ControlConventions.h).
QAccessibleInterface *AccessibleComboBoxesFactory(const QString &className, QObject *object);
