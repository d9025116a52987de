// What a screen reader learns of a page control and its tab bar. Qt's own accessible
// objects say that the chosen tab has the focus whatever control has it, and the page
// control that its tab bar stands in for says so too whenever the bar has it, unnamed:
// a screen reader that looks for the control with the focus (as on a window's
// activation) finds the chosen tab or a nameless pane instead of the button or list that
// has it. Here the tab bar's tabs are its children as before (named, described by their
// hints, chosen by their action), but only the tab bar's chosen tab says it has the focus,
// and only while the bar has it.
// A print preview's page view, which Qt's own objects make a nameless pane, is the
// picture of the page, named by the name given to its preview.
#pragma once

#include <QAccessibleInterface>

// The accessible factory of page controls, tab bars and preview pages (installed with the
// control conventions, ControlConventions.h).
QAccessibleInterface *AccessiblePagesFactory(const QString &className, QObject *object);
