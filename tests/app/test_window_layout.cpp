// Every page of the main window and the sheet window laid out at the window sizes users
// have: no visible control covers another, none is cut off by its page. The flow layout
// of the top bar, which goes on in further rows where the window is narrow.
#include <QAbstractScrollArea>
#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>

#include "ColourEditor.h"
#include "EngineTempDir.h"
#include "FlowLayout.h"
#include "SheetWindowFixture.h"

namespace {

QString NameOf(const QWidget *w) {
  const QString name = w->objectName().isEmpty() ? QStringLiteral("(unnamed)") : w->objectName();
  return name + QLatin1Char(':') + QString::fromLatin1(w->metaObject()->className());
}

QString PathOf(const QWidget *w, const QWidget *top) {
  QStringList names;
  for (const QWidget *p = w; p && p != top; p = p->parentWidget()) names.prepend(NameOf(p));
  return names.join(QStringLiteral(" / "));
}

// Widgets whose children are the program's own controls, placed by a layout or by the
// form (the clipboard colour editor is a form of its own placed by the extraction page);
// everything else (lists, combo boxes, date pickers, ...) keeps its inner parts to itself.
bool IsContainer(const QWidget *w) {
  const char *cls = w->metaObject()->className();
  return qstrcmp(cls, "QWidget") == 0 || qstrcmp(cls, "QFrame") == 0 || qobject_cast<const QGroupBox *>(w) ||
         qobject_cast<const QSplitter *>(w) || qobject_cast<const ColourEditor *>(w);
}

QList<QWidget *> VisibleChildren(const QWidget *w) {
  QList<QWidget *> out;
  for (QObject *o : w->children())
    if (auto *c = qobject_cast<QWidget *>(o); c && !c->isWindow() && c->isVisible()) out << c;
  return out;
}

// The faults below `container` (a page, a group, a scroll area's content, ...).
void CheckContainer(const QWidget *container, const QWidget *top, QStringList &faults) {
  const QRect inside(QPoint(0, 0), container->size());
  const QList<QWidget *> children = VisibleChildren(container);
  for (int i = 0; i < children.size(); ++i) {
    const QWidget *a = children[i];
    if (!inside.contains(a->geometry()))
      faults << QStringLiteral("%1 %2 lies outside its parent %3")
                    .arg(PathOf(a, top))
                    .arg(QDebug::toString(a->geometry()))
                    .arg(QDebug::toString(inside));
    for (int j = i + 1; j < children.size(); ++j) {
      const QWidget *b = children[j];
      if (a->geometry().intersects(b->geometry()))
        faults << QStringLiteral("%1 %2 overlaps %3 %4")
                      .arg(PathOf(a, top), QDebug::toString(a->geometry()), NameOf(b), QDebug::toString(b->geometry()));
    }
  }
  for (QWidget *child : children) {
    if (auto *tabs = qobject_cast<QTabWidget *>(child)) {
      if (tabs->currentWidget()) CheckContainer(tabs->currentWidget(), top, faults);
    } else if (auto *stack = qobject_cast<QStackedWidget *>(child)) {
      if (stack->currentWidget()) CheckContainer(stack->currentWidget(), top, faults);
    } else if (auto *scroll = qobject_cast<QScrollArea *>(child)) {
      // The content may be larger than the view: it scrolls.
      if (scroll->widget()) CheckContainer(scroll->widget(), top, faults);
    } else if (IsContainer(child)) {
      CheckContainer(child, top, faults);
    }
  }
}

struct WindowSize {
  const char *name;
  QSize size;
};
const WindowSize kSizes[] = {{"1280x720", QSize(1280, 720)}, {"1600x1000", QSize(1600, 1000)}};

// Resizes a window to `size` (outer size when the frame is known) and lets it lay out.
void ResizeWindow(QWidget *window, QSize size) {
  const QSize frame = window->frameGeometry().size() - window->geometry().size();
  window->resize(size - frame);
  QApplication::processEvents();
  QTest::qWait(30);
}

}  // namespace

class WindowLayoutTest : public QObject {
  Q_OBJECT
  EngineTempDir dir_;

 private slots:
  void initTestCase() { QVERIFY(SetUpTalliedWindows(dir_, 300)); }
  void cleanupTestCase() { TearDownWindows(); }

  void mainWindowPages_data() {
    QTest::addColumn<QSize>("size");
    for (const WindowSize &s : kSizes) QTest::newRow(s.name) << s.size;
  }
  // Every tab of PageControl1, and on " 設定 " every tab of PageControl2, with the top
  // bar and the status bar around them.
  void mainWindowPages() {
    QFETCH(QSize, size);
    Main()->show();
    ResizeWindow(Main(), size);
    QCOMPARE(Main()->frameGeometry().size(), size);  // the window may be that small
    QStringList faults;
    ForEveryPage([&](const QString &where) {
      QTest::qWait(20);
      QStringList found;
      CheckContainer(Main()->centralWidget(), Main(), found);
      for (const QString &f : found) faults << where + ": " + f;
    });
    faults.removeDuplicates();
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    C<QTabWidget>("PageControl1")->setCurrentIndex(0);
    C<QTabWidget>("PageControl2")->setCurrentIndex(0);
  }

  void sheetWindow_data() { mainWindowPages_data(); }
  // Both sheets and the print preview with its tool bar.
  void sheetWindow() {
    QFETCH(QSize, size);
    Sheet()->show();
    ResizeWindow(Sheet(), size);
    QCOMPARE(Sheet()->frameGeometry().size(), size);
    QStringList faults;
    // "集計表表示" shows the award sheet, then the area sheet; the preview last.
    Sheet()->RestoreSheets(QStringLiteral("award\n"), QStringLiteral("area\n"));
    Sheet()->hide();
    for (int mode = 0; mode < 3; ++mode) {
      if (mode < 2) {
        Sheet()->ToggleSheetWindow();
      } else {
        Sheet()->OpenPrintPreview();  // the print preview
      }
      QApplication::processEvents();
      QTest::qWait(20);
      QStringList found;
      CheckContainer(Sheet()->centralWidget(), Sheet(), found);
      const QRect client(QPoint(0, 0), Sheet()->size());
      for (QWidget *part : {Sheet()->centralWidget(), static_cast<QWidget *>(Sheet()->statusBar())}) {
        if (!client.contains(part->geometry())) found << NameOf(part) + " lies outside the window";
      }
      if (Sheet()->centralWidget()->geometry().intersects(Sheet()->statusBar()->geometry()))
        found << "the sheets overlap the status bar";
      for (const QString &f : found) faults << QStringLiteral("view %1: %2").arg(mode).arg(f);
    }
    Sheet()->ClosePrintPreview();
    faults.removeDuplicates();
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
  }

  // The print preview in a sheet window of the form's size, as it opens until the user sizes
  // it: the tool bar fits without a sideways scroll bar, the page label's text wholly shown.
  // The form's box of the label reached 18 pixels past the window's 607.
  void previewAtTheDesignSize() {
    SheetSettings settings;
    SheetWindow sheet(settings, nullptr);
    sheet.RestoreSheets(QStringLiteral("award\n"), QStringLiteral("area\n"));
    sheet.show();
    QVERIFY(QTest::qWaitForWindowExposed(&sheet));
    sheet.OpenPrintPreview();
    QApplication::processEvents();
    auto *scroll = qobject_cast<QScrollArea *>(sheet.centralWidget());
    QVERIFY(scroll);
    QCOMPARE(scroll->viewport()->width(), 607);
    QVERIFY2(!scroll->horizontalScrollBar()->isVisible(),
             qPrintable(QStringLiteral("scrolls sideways by %1").arg(scroll->horizontalScrollBar()->maximum())));
    auto *label = sheet.findChild<QLabel *>(QStringLiteral("LabelZoomDisp"));
    QVERIFY(label && label->isVisible());
    QCOMPARE(label->text(), QStringLiteral("  1/1"));
    const QRect shown(label->mapTo(scroll->viewport(), QPoint(0, 0)), label->size());
    QVERIFY2(scroll->viewport()->rect().contains(shown), qPrintable(QDebug::toString(shown)));
    QVERIFY(label->width() >= label->sizeHint().width());
    sheet.ClosePrintPreview();
  }

  // A bar as the top bar is made: three buttons, a hidden one, the spacer, a button kept
  // to the right edge; made a flow layout in place of its row (spacing 10, no margins).
  // Where it is given widths: where each shown button lies, and the height it asks for.
  void flowLayoutWraps_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<QList<QPoint>>("places");  // A, B, C, R
    QTest::addColumn<int>("height");
    // All in one row (410 needed): R at the right edge, centred in the row's height.
    QTest::newRow("one row") << 500 << QList<QPoint>{{0, 0}, {110, 0}, {220, 0}, {420, 5}} << 30;
    QTest::newRow("just one row") << 410 << QList<QPoint>{{0, 0}, {110, 0}, {220, 0}, {330, 5}} << 30;
    // R in a row of its own, still at the right edge.
    QTest::newRow("two rows") << 330 << QList<QPoint>{{0, 0}, {110, 0}, {220, 0}, {250, 40}} << 60;
    QTest::newRow("a row each") << 150 << QList<QPoint>{{0, 0}, {0, 40}, {0, 80}, {70, 120}} << 140;
    // Narrower than a button: a row each, the buttons at their own width.
    QTest::newRow("narrower than a button") << 50 << QList<QPoint>{{0, 0}, {0, 40}, {0, 80}, {0, 120}} << 140;
  }
  void flowLayoutWraps() {
    QFETCH(int, width);
    QFETCH(QList<QPoint>, places);
    QFETCH(int, height);
    QWidget bar;
    auto *row = new QHBoxLayout(&bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    QList<QPushButton *> shown;
    for (const char *name : {"A", "B", "C", "H"}) {
      auto *button = new QPushButton(QString::fromLatin1(name), &bar);
      button->setFixedSize(100, 30);
      row->addWidget(button);
      if (qstrcmp(name, "H") == 0)
        button->hide();
      else
        shown << button;
    }
    row->addStretch();
    auto *right = new QPushButton(QStringLiteral("R"), &bar);
    right->setFixedSize(80, 20);
    row->addWidget(right);
    shown << right;
    FlowLayout *flow = FlowInsteadOfRow(row);
    QCOMPARE(flow->count(), 6);
    QCOMPARE(flow->sizeHint(), QSize(410, 30));
    QCOMPARE(flow->minimumSize(), QSize(100, 30));
    QVERIFY(flow->hasHeightForWidth());
    QCOMPARE(flow->heightForWidth(width), height);
    flow->setGeometry(QRect(0, 0, width, height));
    for (int i = 0; i < shown.size(); ++i) QCOMPARE(shown[i]->pos(), places[i]);
    QCOMPARE(shown.last()->size(), QSize(80, 20));
  }
};

QTEST_MAIN(WindowLayoutTest)
#include "test_window_layout.moc"
