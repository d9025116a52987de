// The web tools of the main window, connected in one place: the colour-browsing page
// and its clipboard editor, "WordでPDF-HTML変換" (Button52), the call-sign pick-up and
// the links of the settings page, the browser choice of the look-ups and the help
// button "ﾍﾙﾌﾟ" (Button49) of the top bar.
#pragma once

class QPushButton;
class MainWindow;

// Called once at the end of the main window's constructor.
void AttachWebTools(MainWindow &form);

// The top bar's "ﾍﾙﾌﾟ" after AttachWebTools.
QPushButton *HelpButton();

// MainWindow.Button49Click: opens or raises the help window Form5.
void Button49Click(MainWindow &form);
