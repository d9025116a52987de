// What a screen reader learns of a browser's inner view: the engine's widget that takes the
// keyboard for the view (its focus proxy), made anew with each page process. The engine's
// own object for it is a nameless pane that its view does not list among its children and
// that says it has the focus whenever the page has it: a screen reader that asked where
// the focus is found that pane before the page's link or document. Here the inner view is
// named by the page's title (or the view's name) as a web document, and says it has the
// focus only while the page gives no tree of its own (its pages are not read, or none has
// loaded yet); while the page gives its tree, that tree says where the focus is.
#pragma once

class QWebEngineView;

// Makes the inner view of `view` answer so; called again whenever the view may have made a
// new one (when it takes the focus or shows). Cheap when nothing changed.
void MakeBrowserViewReadable(QWebEngineView *view);
