// HelpWindow, the help window: our help page, kept in the program's resources, shown in an
// embedded browser at the help page's web address (HelpPageAddress), so that it needs
// no network while its links to other pages load from the web. Closing the window
// hides it; the next "ﾍﾙﾌﾟ" closes the old browser and loads the page in a new one.
#pragma once

#include <QMainWindow>

class EdgeBrowser;

class HelpWindow : public QMainWindow {
  Q_OBJECT
 public:
  explicit HelpWindow(QWidget *parent = nullptr);

  // The browser (EdgeBrowser1), made when the window is first shown.
  EdgeBrowser *Browser() const { return browser_; }
  QString ProfileFolder;  // DataFolder::HelpBrowserProfile, emptied at creation

  // "ﾍﾙﾌﾟ": from the hidden state a new browser loads the page and the window is placed
  // over the main window; in every case it comes to the front, over the sheet window
  // when that shows.
  void ShowHelp(QWidget *mainWindow, QWidget *sheetWindow);

 private:
  void CreateBrowser();
  void ShowZoom(double factor);

  QWidget *browserArea_ = nullptr;  // Panel2
  EdgeBrowser *browser_ = nullptr;
};

// The caption with the zoom in whole percent.
QString HelpWindowCaption(double zoomFactor);
