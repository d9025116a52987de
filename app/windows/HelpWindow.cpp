#include "HelpWindow.h"

#include <QVBoxLayout>

#include "AppCaption.h"
#include "BrowserZoom.h"
#include "DataFolder.h"
#include "EdgeBrowser.h"
#include "HelpPage.h"
#include "WindowPlacement.h"

QString HelpWindowCaption(double zoomFactor) {
  return ProgramCaption() + QStringLiteral("  HELP   (Zoom:%1%)").arg(ZoomPercent(zoomFactor));
}

HelpWindow::HelpWindow(QWidget *parent) : QMainWindow(parent) {
  setObjectName("Form5");
  setWindowTitle(HelpWindowCaption(1.0));
  setWindowFlags(windowFlags() & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
  resize(624, 441);
  KeepFittedToScreen(this);
  // The help browser's profile folder is emptied at every start.
  ProfileFolder = DataFolder::EmptiedBrowserProfile(DataFolder::HelpBrowserProfile());
  browserArea_ = new QWidget(this);
  browserArea_->setObjectName("Panel2");
  auto *layout = new QVBoxLayout(browserArea_);
  layout->setContentsMargins(0, 0, 0, 0);
  setCentralWidget(browserArea_);
}

void HelpWindow::CreateBrowser() {
  // Closing the browser ends its page and process; a new one starts on the same profile.
  delete browser_;
  browser_ = new EdgeBrowser(QStringLiteral("KestovaHelp"), ProfileFolder, browserArea_);
  browser_->setObjectName("EdgeBrowser1");
  browserArea_->layout()->addWidget(browser_);
  browser_->SetStoredPages([](const QUrl &url) -> std::optional<StoredPage> {
    if (!IsHelpPageRequest(url)) return std::nullopt;
    return StoredPage{HelpPageContent(), QString::fromLatin1(HelpPageContentType),
                      QUrl(QString::fromLatin1(HelpPageAddress))};
  });
  connect(browser_, &EdgeBrowser::ZoomFactorChanged, this, &HelpWindow::ShowZoom);
  setWindowTitle(HelpWindowCaption(1.0));
}

void HelpWindow::ShowHelp(QWidget *mainWindow, QWidget *sheetWindow) {
  if (!isVisible()) {
    CreateBrowser();
    browser_->Navigate(QString::fromLatin1(HelpPageAddress));
    if (mainWindow) {
      const QRect main = OuterGeometry(mainWindow);
      // Outer sizes: the frame's share is taken off before the client area is set. Before
      // the first show the window's own frame is not known yet; the main window's stands in.
      const QMargins frame = WindowFrameMargins(this);
      const int dw = frame.left() + frame.right(), dh = frame.top() + frame.bottom();
      PlaceWindow(this, main.topLeft() + QPoint(20, 150),
                  QSize(std::max(200, main.width() - 40 - dw), std::max(150, main.height() - 170 - dh)));
    }
    setWindowState(Qt::WindowNoState);
    FitToScreen(this);
    show();
  }
  // A click on "ﾍﾙﾌﾟ" brought the main window up; a shown sheet window stays over it, and
  // the help over both.
  if (sheetWindow && sheetWindow->isVisible()) sheetWindow->raise();
  raise();
  activateWindow();
}

void HelpWindow::ShowZoom(double factor) { setWindowTitle(HelpWindowCaption(factor)); }
