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

  QWidget *Panel2 = nullptr;
  EdgeBrowser *EdgeBrowser1 = nullptr;  // made when the window is first shown
  QString ProfileFolder;                // KESTOVA_DATA/cache2, emptied at creation

  // MainWindow.Button49Click ("ﾍﾙﾌﾟ"): from the hidden state a new browser loads the page and
  // the window is placed over the main window; in every case it comes to the front.
  void ShowHelp(QWidget *mainWindow);
  void EdgeBrowser1ZoomFactorChanged(double factor);

 private:
  void CreateBrowser();
};

// The caption with the zoom in whole percent.
QString HelpWindowCaption(double zoomFactor);
