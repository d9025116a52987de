// The web tools as a user drives them in the real main window, with the browsers
// offscreen against a local site: colour browsing (home, typed words, "色分け", zoom),
// the clipboard colour editor and its page, a PDF page converted and shown, the
// call-sign pick-up, the look-ups through the browser launcher (the result lists' and
// the sheet window's items over one table of templates and words), and the help window.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMenu>
#include <QPdfWriter>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QToolButton>
#include <QWebEngineView>
#include <QWheelEvent>
#include <algorithm>
#include <memory>
#include <optional>

#include "BrowserLauncher.h"
#include "BrowserTestUtil.h"
#include "ColourBrowsePage.h"
#include "ColourEditor.h"
#include "ColourPage.h"
#include "Cp932.h"
#include "EdgeBrowser.h"
#include "EngineTempDir.h"
#include "EventWait.h"
#include "FileUtil.h"
#include "HelpPage.h"
#include "HelpWindow.h"
#include "LocalHttpServer.h"
#include "LookupCases.h"
#include "MessageDlg.h"
#include "NotAFile.h"
#include "ProgramFolder.h"
#include "SettingsPage.h"
#include "SettingsStore.h"
#include "SheetWindow.h"
#include "StandInBrowsers.h"
#include "TallyListPage.h"
#include "WebLookup.h"
#include "WindowPlacement.h"
#include "WindowTestUtil.h"

namespace {

constexpr int kLoad = kEventWaitMs;

QString U(const char *utf8) { return QString::fromUtf8(utf8); }

QStringList dialogTexts;
int dialogAnswer = mrOk;
int RecordDialog(const QString &text, MsgDlgType, MsgDlgButtons) {
  dialogTexts << text;
  return dialogAnswer;
}

const char kCallPage[] =
    "<!DOCTYPE html><html><head><title>results</title></head><body>"
    "<p>1 JA1ABC 120</p><p>2 7k1xyz 80</p><p>3 JA1ABCD 40</p><p>4 JH1QQQ 10</p></body></html>";

class RecordingLauncher : public BrowserLauncher {
 public:
  QStringList calls;
  bool OpenDefault(const QUrl &url) override {
    calls << U("default ") + url.toString(QUrl::FullyEncoded);
    return true;
  }
  bool StartBrowser(const QString &program, const QStringList &arguments) override {
    calls << program + U(" ") + QString::number(arguments.size()) + U(" ") + arguments.join(u' ');
    return true;
  }
  QString FindProgram(const QString &name) override {
    return name == U("chromium") ? U("/usr/bin/chromium") : QString();
  }
};

}  // namespace

class WebToolsTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void cleanupTestCase();
  void colourBrowsing();
  void aFileAddressOfNoFileIsRefused();
  void clipboardColourEditor();
  void pdfToPage();
  void callPickup();
  void lookupsStartOnlyTheBrowserWithOneAddress();
  void listAndSheetLookupsOverOneTable();
  void helpWindow();

 private:
  ColourBrowsePage *Page() const { return Main()->Pages().colourBrowsePage; }
  QString Script(const QString &script);
  bool WaitLoaded(const QString &addressEnd);

  EngineTempDir dir_;
  LocalHttpServer server_;
  QByteArray pdf_;
};

void WebToolsTest::initTestCase() {
  QVERIFY(dir_.isValid());
  ProgramFolder::Set(dir_.path());
  QDir().mkpath(dir_.filePath(U("KESTOVA_DATA")));
  {
    QPdfWriter writer(dir_.filePath(U("fixture.pdf")));
    QTextDocument doc;
    doc.setHtml(U("<p>Results JA1ABC 7K1XYZ</p>"));
    doc.print(&writer);
  }
  QFile f(dir_.filePath(U("fixture.pdf")));
  QVERIFY(f.open(QIODevice::ReadOnly));
  pdf_ = f.readAll();
  QVERIFY(server_.Start());
  server_.Route("/calls", [](const LocalHttpServer::Request &) {
    LocalHttpServer::Response r;
    r.body = kCallPage;
    return r;
  });
  server_.Route("/search", [](const LocalHttpServer::Request &request) {
    LocalHttpServer::Response r;
    r.body = "<html><body>search " + request.target + "</body></html>";
    return r;
  });
  server_.Route("/list.pdf", [this](const LocalHttpServer::Request &) {
    LocalHttpServer::Response r;
    r.contentType = "application/pdf";
    r.body = pdf_;
    return r;
  });
  // A site that answers a PDF's address with its login page.
  RouteLoginPage(server_, "/members.pdf");
  SetMessageDlgHook(RecordDialog);
  Windows().MakeMainWindow();
  Main()->StartupCopyTimer().stop();
  Windows().MakeSheetWindow();
  Windows().MakeHelpWindow();
  Main()->show();
  QVERIFY(QTest::qWaitForWindowExposed(Main(), kEventWaitMs));
  C<QLineEdit>("Edit16")->setText(server_.Url(U("/search?q=%%word%%")));
  C<QLineEdit>("Edit39")->setText(server_.Url(U("/calls")));
}

void WebToolsTest::cleanupTestCase() {
  SetMessageDlgHook(nullptr);
  Windows().DestroyHelpWindow();
  Windows().DestroyAll();
  server_.Stop();
}

QString WebToolsTest::Script(const QString &script) {
  auto result = std::make_shared<std::optional<QString>>();
  Page()->Browser()->ExecuteScript(script, [result](int, const QString &json) { *result = json; });
  if (!QTest::qWaitFor([&] { return result->has_value(); }, kLoad)) return U("<no result>");
  return **result;
}

bool WebToolsTest::WaitLoaded(const QString &addressEnd) {
  return QTest::qWaitFor([&] { return Page()->PageLoaded() && Page()->CurrentUrl().endsWith(addressEnd); }, kLoad);
}

void WebToolsTest::colourBrowsing() {
  QTest::mouseClick(C<QPushButton>("Button39"), Qt::LeftButton);
  QVERIFY(WaitLoaded(U("/calls")));
  QCOMPARE(C<QLineEdit>("Edit35")->text(), server_.Url(U("/calls")));
  QVERIFY(C<QPushButton>("Button36")->isEnabled());

  dialogTexts.clear();
  Main()->Pages().colourBrowsePage->SetCallList({});
  QTest::mouseClick(C<QPushButton>("Button36"), Qt::LeftButton);
  QCOMPARE(dialogTexts.size(), 1);
  QVERIFY(dialogTexts[0].startsWith(U("色分け対象のｺｰﾙｻｲﾝが取得されていません。")));

  Main()->Pages().colourBrowsePage->SetCallList({U("7K1XYZ"), U("JA1ABC"), U("JA1ABC")});
  QTest::mouseClick(C<QPushButton>("Button36"), Qt::LeftButton);
  const QString coloured =
      U("Array.from(document.querySelectorAll('span[style^=\"color:\"]')).map(function (s) {"
        " return s.textContent; })");
  QVERIFY(QTest::qWaitFor([&] { return Script(coloured) == U("[\"JA1ABC\",\"7k1xyz\",\"JA1ABC\"]"); }, kLoad));

  // A word typed into the address box goes to the search site, encoded.
  QLineEdit *box = C<QLineEdit>("Edit35");
  box->setFocus();
  box->setText(U("JA1 & 岡崎"));  // typed through an input method
  QTest::keyClick(box, Qt::Key_Return);
  QVERIFY(WaitLoaded(U("/search?q=JA1 & 岡崎")));
  // Among the requests, not as the last one: the browser asks for a page's icon after the
  // page, sooner or later as the machine allows.
  const QList<LocalHttpServer::Request> &requests = server_.Requests();
  QVERIFY(std::any_of(requests.begin(), requests.end(), [](const LocalHttpServer::Request &r) {
    return r.target == "/search?q=JA1%20%26%20%E5%B2%A1%E5%B4%8E";
  }));
  QVERIFY(C<QPushButton>("Button33")->isEnabled());

  // Zoom: CTRL+wheel and CTRL + "-" step it, and the page's label shows it.
  QWidget *content = Page()->Browser()->View()->focusProxy();
  QVERIFY(content);
  QWheelEvent wheel(QPointF(10, 10), content->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, 120), Qt::NoButton,
                    Qt::ControlModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(content, &wheel);
  QCOMPARE(C<QLabel>("StaticText19")->text(), U(" 110%"));
  QTest::keyClick(content, Qt::Key_Minus, Qt::ControlModifier);
  QTest::keyClick(content, Qt::Key_Minus, Qt::ControlModifier);
  QCOMPARE(C<QLabel>("StaticText19")->text(), U("  90%"));

  QTest::mouseClick(C<QPushButton>("Button41"), Qt::LeftButton);
  QCOMPARE(C<QLineEdit>("Edit39")->text(), box->text());
  C<QLineEdit>("Edit39")->setText(server_.Url(U("/calls")));
}

// A FIFO typed into the address box as a file: address, Return, or set as the search
// site's address, "検索", or as the home address, "ﾎｰﾑ": refused with a message before the
// browser opens it (its open would wait for a writer, and hold the program's end until
// one came). The address is read as the browser reads it: also through the host
// "localhost", and past a folder that is not there and "..". Nothing starts, nothing
// opens the FIFO, and the next address goes as ever.
void WebToolsTest::aFileAddressOfNoFileIsRefused() {
  const QString fifo = dir_.filePath(U("page.html"));
  QVERIFY(MakeNotAFile(fifo, NotAFileKind::Fifo));
  OpenWatch watch(fifo);
  QVERIFY(watch.Valid());
  QSignalSpy starting(Page()->Browser(), &EdgeBrowser::NavigationStarting);
  QLineEdit *box = C<QLineEdit>("Edit35");
  QLineEdit *searchTemplate = C<QLineEdit>("Edit16");
  QLineEdit *home = C<QLineEdit>("Edit39");
  const QString searchSite = searchTemplate->text(), homeAddress = home->text();
  const QString refused = fifo + U(" を開けません。\n\n通常のﾌｧｲﾙではありません: 名前付きﾊﾟｲﾌﾟ");
  const QString path = QUrl::fromLocalFile(fifo).path(QUrl::FullyEncoded);
  for (const QString &address : {QUrl::fromLocalFile(fifo).toString(), U("file://localhost") + path,
                                 QUrl::fromLocalFile(dir_.filePath(U("nosuch"))).toString() + U("/../page.html")}) {
    dialogTexts.clear();
    box->setFocus();
    box->setText(address);
    QTest::keyClick(box, Qt::Key_Return);
    searchTemplate->setText(address);
    QTest::mouseClick(C<QPushButton>("Button37"), Qt::LeftButton);
    home->setText(address);
    QTest::mouseClick(C<QPushButton>("Button39"), Qt::LeftButton);
    QVERIFY2(dialogTexts == QStringList(3, refused), qPrintable(address + U(": ") + dialogTexts.join(U(" | "))));
  }
  searchTemplate->setText(searchSite);
  home->setText(homeAddress);
  // The next page's start is the first one: the FIFO's never began.
  box->setText(server_.Url(U("/calls")));
  QTest::keyClick(box, Qt::Key_Return);
  QVERIFY(WaitLoaded(U("/calls")));
  QCOMPARE(starting.count(), 1);
  QVERIFY(!watch.Opened());
  QFile::remove(fifo);
}

void WebToolsTest::clipboardColourEditor() {
  dialogTexts.clear();
  QApplication::clipboard()->setText(QString());
  QTest::mouseClick(C<QPushButton>("Button42"), Qt::LeftButton);
  QCOMPARE(dialogTexts.size(), 1);
  QVERIFY(dialogTexts[0].startsWith(U("クリップボードの中身は空です。")));

  const QString clipboard = U("1  JA1ABC   \"東京\" <x>\r\n2 7K1XYZ 𠮷\r\n");
  QApplication::clipboard()->setText(clipboard);
  dialogAnswer = mrCancel;
  QTest::mouseClick(C<QPushButton>("Button42"), Qt::LeftButton);
  dialogAnswer = mrOk;
  QVERIFY(!QFile::exists(ColourPagePath()));
  QTest::mouseClick(C<QPushButton>("Button42"), Qt::LeftButton);
  QFile page(ColourPagePath());
  QVERIFY(page.open(QIODevice::ReadOnly));
  QCOMPARE(page.readAll(), ColourPageBytes(ColourPageFromClipboard(clipboard), 8, false));
  page.close();
  QVERIFY(WaitLoaded(U("KESTOVA_DATA/KESTOVA_COLOR.html")));
  QPlainTextEdit *memo = C<QPlainTextEdit>("Memo_rich");
  QCOMPARE(memo->toPlainText(), ColourPageFromClipboard(clipboard).replace(U("\r\n"), U("\n")));

  // "編集" reads the shown page back; the editor's search finds a word literally.
  memo->setPlainText(U("changed"));
  QTest::mouseClick(C<QPushButton>("Button43"), Qt::LeftButton);
  // The file holds the TABs expanded to the tab stops, and "?" for 𠮷.
  QVERIFY(memo->toPlainText().contains(U("1       JA1ABC  &quot;東京&quot;\t&lt;x&gt;").replace(u'\t', U("        "))));
  QVERIFY(memo->toPlainText().contains(U("2       7K1XYZ  ?\n")));
  QLineEdit *search = C<QLineEdit>("Edit41");
  search->setFocus();
  QTest::keyClicks(search, U("&quot;"));
  QTest::keyClick(search, Qt::Key_F3);
  QCOMPARE(memo->textCursor().selectedText(), U("&quot;"));
  const int first = memo->textCursor().selectionStart();
  QTest::keyClick(search, Qt::Key_F3);
  QVERIFY(memo->textCursor().selectionStart() > first);
  QTest::keyClick(search, Qt::Key_F3);
  QCOMPARE(memo->textCursor().selectionStart(), first);  // wrapped to the top
  dialogTexts.clear();
  search->clear();
  QTest::keyClick(search, Qt::Key_F3);
  QCOMPARE(dialogTexts.size(), 1);

  // "HTML書き出し" writes the editor with the charset made Shift_JIS and shows it.
  memo->setPlainText(U("<html><head><meta charset='utf-8'></head><body><pre>JA1ABC\tx</pre></body></html>"));
  dialogTexts.clear();
  QTest::mouseClick(C<QPushButton>("Button44"), Qt::LeftButton);
  QCOMPARE(dialogTexts.size(), 1);
  QVERIFY(page.open(QIODevice::ReadOnly));
  QCOMPARE(page.readAll(), QByteArray("<html><head><meta charset=\"Shift_JIS\"></head><body><pre>JA1ABC  x</pre>"
                                      "</body></html>\r\n"));
  QVERIFY(QTest::qWaitFor([&] { return Script(U("document.body.textContent")).startsWith(U("\"JA1ABC  x")); }, kLoad));
}

void WebToolsTest::pdfToPage() {
  if (QStandardPaths::findExecutable(U("pdftohtml")).isEmpty()) QSKIP("pdftohtml (poppler-utils) is not installed");
  const QByteArray colourPage = [] {
    QFile f(ColourPagePath());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }();
  QLineEdit *box = C<QLineEdit>("Edit35");

  // A login page under a PDF's address: the converter says in its own words that the
  // file is no PDF, and how it ended.
  box->setFocus();
  box->setText(server_.Url(U("/members.pdf")));
  QTest::keyClick(box, Qt::Key_Return);
  QVERIFY(WaitLoaded(U("/members.pdf")));
  QVERIFY(C<QPushButton>("Button52")->isEnabled());
  dialogTexts.clear();
  QTest::mouseClick(C<QPushButton>("Button52"), Qt::LeftButton);
  QCOMPARE(dialogTexts.size(), 1);
  QVERIFY2(dialogTexts[0].startsWith(U("Syntax Warning: May not be a PDF file")), qPrintable(dialogTexts[0]));
  QVERIFY2(dialogTexts[0].endsWith(U("\n\npdftohtml (poppler-utils) が終了コード 1 で終わりました。")),
           qPrintable(dialogTexts[0]));
  QVERIFY(Page()->CurrentUrl().endsWith(U("/members.pdf")));

  box->setFocus();
  box->setText(server_.Url(U("/list.pdf")));
  QTest::keyClick(box, Qt::Key_Return);
  QVERIFY(WaitLoaded(U("/list.pdf")));
  QVERIFY(Page()->IsPdfPage());
  QVERIFY(C<QPushButton>("Button52")->isEnabled());

  // Without the converter the user is told, and nothing is shown.
  const QByteArray path = qgetenv("PATH");
  qputenv("PATH", QFile::encodeName(dir_.path()));
  dialogTexts.clear();
  QTest::mouseClick(C<QPushButton>("Button52"), Qt::LeftButton);
  qputenv("PATH", path);
  QCOMPARE(dialogTexts.size(), 1);
  QVERIFY(dialogTexts[0].startsWith(U("Wordの起動に失敗しました。")));

  dialogTexts.clear();
  QTest::mouseClick(C<QPushButton>("Button52"), Qt::LeftButton);
  QVERIFY2(dialogTexts.isEmpty(), qPrintable(dialogTexts.join(u'\n')));
  QVERIFY(WaitLoaded(U("KESTOVA_DATA/list.html")));
  QVERIFY(!Page()->IsPdfPage());
  QVERIFY(!C<QPushButton>("Button52")->isEnabled());
  QCOMPARE(QFileInfo(ProgramFolder::OwnPath("KESTOVA_DATA/list.pdf")).size(), pdf_.size());
  QVERIFY(Script(U("document.body.textContent")).contains(U("JA1ABC")));
  QFile f(ColourPagePath());
  QVERIFY(f.open(QIODevice::ReadOnly));
  QCOMPARE(f.readAll(), colourPage);

  // A local PDF is not converted.
  dialogTexts.clear();
  box->setText(QUrl::fromLocalFile(dir_.filePath(U("fixture.pdf"))).toString());
  box->setFocus();
  QTest::keyClick(box, Qt::Key_Return);
  QVERIFY(WaitLoaded(U("fixture.pdf")));
  QTest::mouseClick(C<QPushButton>("Button52"), Qt::LeftButton);
  QCOMPARE(dialogTexts, QStringList{U("PDF以外のファイルは対象外です")});
}

void WebToolsTest::callPickup() {
  QTabWidget *pages = C<QTabWidget>("PageControl1");
  pages->setCurrentWidget(Main()->Pages().settingsPage);
  C<QTabWidget>("PageControl2")->setCurrentIndex(1);
  QVERIFY(C<QWidget>("Panel19")->isHidden());
  C<QTabWidget>("PageControl2")->setCurrentIndex(0);
  QVERIFY(!C<QWidget>("Panel19")->isHidden());

  QApplication::clipboard()->setText(U("JA1ABC 599 7K1XYZ/1 JA1ABC ja1abcさん XJA1AAA"));
  dialogTexts.clear();
  dialogAnswer = mrNo;
  QTest::mouseClick(C<QPushButton>("Button47"), Qt::LeftButton);
  dialogAnswer = mrOk;
  QCOMPARE(QApplication::clipboard()->text(), U("7K1XYZ/1\r\nJA1ABC\r\nja1abc\r\n"));
  QCOMPARE(C<QStatusBar>("StatusBar1")->currentMessage(),
           U("ｸﾘｯﾌﾟﾎﾞｰﾄﾞ抽出を完了しました　抽出局数: 3　＋　重複削除数: 1　＝　総件数: 4　　行数: 3"));
  QCOMPARE(dialogTexts.size(), 1);
  QVERIFY(dialogTexts[0].contains(U("SPCファイルを作成しますか？")));

  // An invalid pattern is refused and the clipboard keeps its text.
  SettingsPage *settings = Main()->Pages().settingsPage;
  const QString saved = settings->PortableCallSignPattern();
  settings->SetCallSignPatterns(settings->CallSignPattern(), U("(JA"));
  dialogTexts.clear();
  QApplication::clipboard()->setText(U("JA1ABC"));
  QTest::mouseClick(C<QPushButton>("Button47"), Qt::LeftButton);
  settings->SetCallSignPatterns(settings->CallSignPattern(), saved);
  QCOMPARE(dialogTexts.size(), 1);
  QCOMPARE(QApplication::clipboard()->text(), U("JA1ABC"));
}

void WebToolsTest::lookupsStartOnlyTheBrowserWithOneAddress() {
  // The program uses the system's launcher; the test records instead of starting.
  QVERIFY(dynamic_cast<SystemBrowserLauncher *>(&InstalledBrowserLauncher()) != nullptr);
  RecordingLauncher rec;
  InstallBrowserLauncher(&rec);
  QVERIFY(C<QRadioButton>("RadioButton29")->isChecked());
  QTest::mouseClick(C<QRadioButton>("RadioButton27"), Qt::LeftButton);
  QCOMPARE(Main()->OpenWebLookup(WebLookupMode::PlaceName, WebLookupSource::SheetWord, U("A&B \"--incognito\" 岡崎")),
           WebLookupResult::Opened);
  QTest::mouseClick(C<QRadioButton>("RadioButton29"), Qt::LeftButton);
  QTest::mouseClick(C<QToolButton>("BitBtn1"), Qt::LeftButton);
  C<QLineEdit>("Edit39")->setText(U("file:///etc/passwd"));
  QTest::mouseClick(C<QToolButton>("BitBtn1"), Qt::LeftButton);
  InstallBrowserLauncher(nullptr);
  C<QLineEdit>("Edit39")->setText(server_.Url(U("/calls")));
  QCOMPARE(rec.calls, (QStringList{U("/usr/bin/chromium 1 ") +
                                       server_.Url(U("/search?q=%22A%26B+%22--incognito%22+%E5%B2%A1%E5%B4%8E%22")),
                                   U("default ") + server_.Url(U("/calls"))}));
}

// Every template with every word, through the daily tally's "( &8 ) 運用地名でWeb検索" or
// "( &B ) 運用地名でﾏｯﾌﾟ検索" and the sheet window's "( &W ) Web検索" or "( &M ) ﾏｯﾌﾟ検索"
// (in turn), each look-up with the next of the three browser choices: the browser chosen
// gets the one address the table says, from the list and from the sheet alike.
void WebToolsTest::listAndSheetLookupsOverOneTable() {
  StandInBrowsers browsers(dir_.filePath(U("bin")));
  std::vector<QStringList> rows;
  QString sheetText = U("アワード/道の駅 集計表\n");
  for (const LookupWordCase &w : kLookupWords) {
    const QString n = QString::number(rows.size() + 1);
    rows.push_back({n, U("10") + n, U(w.word), QString(), U("2024/05/01")});
    if (w.fromSheet) sheetText += U(w.word) + u'\n';
  }
  Main()->Pages().dailyTallyPage->SetRows(rows);
  Sheet()->ShowAwardSheet(sheetText);
  QVERIFY(QTest::qWaitForWindowExposed(Sheet(), kEventWaitMs));
  QLineEdit *search = C<QLineEdit>("Edit16");
  QLineEdit *map = C<QLineEdit>("Edit17");
  const QString searchBefore = search->text(), mapBefore = map->text();

  const char *const radios[] = {"RadioButton29", "RadioButton27", "RadioButton28"};
  const QString programs[] = {U("xdg-open|1|"), U("google-chrome|1|"), U("microsoft-edge|1|")};
  int n = 0;
  const auto chooseNextBrowser = [&] {
    QRadioButton *radio = C<QRadioButton>(radios[n++ % 3]);
    ShowControl(radio);
    QTest::mouseClick(radio, Qt::LeftButton);
    return radio->isChecked();
  };
  const auto fromList = [](int row, const char *item) {
    QTableView *list = C<QTableView>("ListView1");
    C<QTabWidget>("PageControl1")->setCurrentWidget(Main()->Pages().dailyTallyPage);
    RowClick(list, row, 2);
    RightClickAt(list->viewport(), list->visualRect(list->model()->index(row, 2)).center());
    C<QMenu>("PopupMenu2")->close();
    C<QAction>(item)->trigger();
  };
  const auto fromSheet = [](const QString &word, const char *item) {
    SheetEdit *sheet = Sheet()->AwardSheetView();
    const qsizetype at = sheet->toPlainText().indexOf(u'\n' + word + u'\n') + 1;
    QTextCursor cursor = sheet->textCursor();
    cursor.setPosition(static_cast<int>(at));
    cursor.setPosition(static_cast<int>(at + word.size()), QTextCursor::KeepAnchor);
    sheet->setTextCursor(cursor);
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(30, 30), sheet->viewport()->mapToGlobal(QPoint(30, 30)));
    QApplication::sendEvent(sheet->viewport(), &click);
    S<QMenu>("PopupMenu4")->close();
    S<QAction>(item)->trigger();
  };

  for (size_t i = 0; i < std::size(kLookupTemplates); ++i) {
    const LookupTemplateCase &t = kLookupTemplates[i];
    search->setText(U(t.templ));
    map->setText(U(t.templ));
    for (size_t k = 0; k < std::size(kLookupWords); ++k) {
      const LookupWordCase &w = kLookupWords[k];
      const QString address = LookupAddress(t, w);
      const bool web = (i + k) % 2 == 0;
      QVERIFY(chooseNextBrowser());
      fromList(static_cast<int>(k), web ? "Web5" : "BMAP2");
      QCOMPARE(browsers.Take(), programs[(n - 1) % 3] + address);
      if (!w.fromSheet) continue;
      QVERIFY(chooseNextBrowser());
      fromSheet(U(w.word), web ? "B1" : "AQTH1");
      QCOMPARE(browsers.Take(), programs[(n - 1) % 3] + address);
      QCOMPARE(Sheet()->LookupWord(), Cp932Encode(U(w.word)));
    }
  }

  // What opens nothing is told in the sheet's status bar; the retry then opens.
  search->setText(U("file:///etc/%%word%%"));
  fromSheet(U("JR1ABC"), "AQTH1");
  QCOMPARE(Sheet()->StatusText(), U(" 検索ｻｲﾄのｱﾄﾞﾚｽ (http:// または https://) を確認してください"));
  search->setText(U(kLookupTemplates[0].templ));
  QTest::mouseClick(C<QRadioButton>("RadioButton27"), Qt::LeftButton);
  const QByteArray path = qgetenv("PATH");
  qputenv("PATH", QFile::encodeName(dir_.filePath(U("KESTOVA_DATA"))));  // no browser at all
  fromSheet(U("JR1ABC"), "AQTH1");
  qputenv("PATH", path);
  QCOMPARE(Sheet()->StatusText(), U(" ﾌﾞﾗｳｻﾞを起動できませんでした"));
  fromSheet(U("JR1ABC"), "AQTH1");
  QCOMPARE(browsers.Take(), programs[1] + LookupAddress(kLookupTemplates[0], kLookupWords[0]));

  QTest::mouseClick(C<QRadioButton>("RadioButton29"), Qt::LeftButton);
  search->setText(searchBefore);
  map->setText(mapBefore);
  Sheet()->hide();
}

void WebToolsTest::helpWindow() {
  QTest::mouseClick(C<QPushButton>("Button49"), Qt::LeftButton);
  QVERIFY(Help()->isVisible());
  EdgeBrowser *first = Help()->Browser();
  QVERIFY(first);
  QVERIFY(
      QTest::qWaitFor([&] { return Help()->Browser()->LocationUrl() == QString::fromLatin1(HelpPageAddress); }, kLoad));
  QCOMPARE(Help()->windowTitle(), U("KESTOVA v1.17a (64bit)  HELP   (Zoom:100%)"));
  // 20 right of and 150 below the main window's corner, 40 narrower and 170 lower (outer
  // sizes), as far as the screen holds it.
  const QRect main = Main()->frameGeometry();
  const QRect wanted(main.topLeft() + QPoint(20, 150), main.size() - QSize(40, 170));
  QCOMPARE(Help()->frameGeometry(), FitRect(wanted, AvailableAreaFor(wanted)));
  // While it is open, "ﾍﾙﾌﾟ" only raises it.
  Help()->Browser()->StepZoom(1);
  QCOMPARE(Help()->windowTitle(), U("KESTOVA v1.17a (64bit)  HELP   (Zoom:110%)"));
  QTest::mouseClick(C<QPushButton>("Button49"), Qt::LeftButton);
  QCOMPARE(Help()->Browser(), first);
  // Closed and opened again: a new browser loads the page afresh.
  Help()->close();
  QVERIFY(!Help()->isVisible());
  QTest::mouseClick(C<QPushButton>("Button49"), Qt::LeftButton);
  QVERIFY(Help()->isVisible());
  QCOMPARE(Help()->windowTitle(), U("KESTOVA v1.17a (64bit)  HELP   (Zoom:100%)"));
  QVERIFY(
      QTest::qWaitFor([&] { return Help()->Browser()->LocationUrl() == QString::fromLatin1(HelpPageAddress); }, kLoad));
  Help()->close();
}

int main(int argc, char **argv) {
  PrepareOffscreenBrowserTest();
  QApplication app(argc, argv);
  WebToolsTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "test_web_tools.moc"
