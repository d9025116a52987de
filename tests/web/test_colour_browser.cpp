// The colour-coded browser's work in a real browser (Qt WebEngine, offscreen) against a
// local site: the colouring script colours exactly the call sign's text whatever
// characters it holds, a PDF made here is downloaded, converted by pdftohtml and
// coloured, and the help page is shown at its address with links that resolve.
#include "BrowserTestUtil.h"
#include "ColourBrowse.h"
#include "Cp932.h"
#include "EdgeBrowser.h"
#include "EventWait.h"
#include "FileAddress.h"
#include "HelpPage.h"
#include "LocalHttpServer.h"
#include "PdfToPage.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPageSize>
#include <QPdfWriter>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>

#include <fcntl.h>
#include <unistd.h>

#include <map>
#include <memory>
#include <optional>

namespace {

constexpr int kLoad = kEventWaitMs;

QString U(const char *utf8) { return QString::fromUtf8(utf8); }

// (No raw string literals in this file: moc reads it.)
const char kCallPage[] =
    "<!DOCTYPE html><html><head><title>JA1ABC title</title>\n"
    "<style>.x { content: \"JA1ABC\"; }</style></head><body>\n"
    "<p id=\"a\">QSO JA1ABC and ja1abc; JA1XBBC; 7K1'\"&lt;/script&gt;X; A.B+C(1) not AxBBC(1)</p>\n"
    "<textarea id=\"t\">JA1ABC</textarea><input id=\"i\" value=\"JA1ABC\">\n"
    "<script>var inScript = 'JA1ABC';</script>\n"
    "<p id=\"h\">&lt;img src=x onerror=\"window.hacked=1\"&gt; JA1ABC&lt;b&gt;</p>\n"
    "</body></html>";

// The same page after an old script library that replaced the built-in objects the
// colouring uses, in the page's world.
const char kOldLibrary[] =
    "<script>Array.prototype.forEach = function () {}; Array.from = function () { return []; };\n"
    "RegExp.prototype.exec = function () { return null; };\n"
    "document.createTreeWalker = function () { return {nextNode: function () { return null; }}; };</script>\n";

// The texts of the coloured spans, in page order.
const char kColouredTexts[] =
    "Array.from(document.querySelectorAll('span[style^=\"color:\"]'))"
    ".map(function (s) { return s.textContent; })";

QStringList JsonStrings(const QString &json) {
  QStringList out;
  for (const QJsonValue &v : QJsonDocument::fromJson(json.toUtf8()).array()) out << v.toString();
  return out;
}

}  // namespace

class ColourBrowserTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void cleanupTestCase();
  void colouringTouchesOnlyTheCallSignsText();
  void colouringIgnoresWhatThePageDidToBuiltIns();
  void fileAddressesLeadWhereTheCheckSays();
  void downloadChecksTheStatus();
  void pdfBecomesAColourablePage();
  void helpPageAtItsAddressWithLinksThatResolve();

 private:
  QString Script(EdgeBrowser &browser, const QString &script);
  // Runs a colouring script as the program does (EdgeBrowser::ExecuteScript).
  QString Colour(EdgeBrowser &browser, const QString &script);
  bool Load(EdgeBrowser &browser, const QString &address);

  LocalHttpServer server_;
  QTemporaryDir dir_;
  QByteArray pdf_;
};

void ColourBrowserTest::initTestCase() {
  QVERIFY(dir_.isValid());
  QVERIFY(server_.Start());
  // A small PDF of our own, printed by Qt.
  {
    QPdfWriter writer(dir_.filePath(U("fixture.pdf")));
    writer.setPageSize(QPageSize(QPageSize::A5));
    QTextDocument doc;
    doc.setHtml(U("<p>Results: JA1ABC 7K1XYZ 愛知県 JH2QQQ</p>"));
    doc.print(&writer);
  }
  QFile f(dir_.filePath(U("fixture.pdf")));
  QVERIFY(f.open(QIODevice::ReadOnly));
  pdf_ = f.readAll();
  QVERIFY(pdf_.startsWith("%PDF"));
  server_.Route("/calls", [](const LocalHttpServer::Request &) {
    LocalHttpServer::Response r;
    r.body = kCallPage;
    return r;
  });
  server_.Route("/oldlibrary", [](const LocalHttpServer::Request &) {
    LocalHttpServer::Response r;
    r.body = QByteArray(kCallPage).replace("</title>", QByteArray("</title>") + kOldLibrary);
    return r;
  });
  server_.Route("/list.pdf", [this](const LocalHttpServer::Request &) {
    LocalHttpServer::Response r;
    r.contentType = "application/pdf";
    r.body = pdf_;
    return r;
  });
}

void ColourBrowserTest::cleanupTestCase() { server_.Stop(); }

QString ColourBrowserTest::Script(EdgeBrowser &browser, const QString &script) {
  return RunBrowserScript(browser, script, kLoad);
}

QString ColourBrowserTest::Colour(EdgeBrowser &browser, const QString &script) {
  return RunProgramScript(browser, script, kLoad);
}

bool ColourBrowserTest::Load(EdgeBrowser &browser, const QString &address) {
  QSignalSpy completed(&browser, &EdgeBrowser::NavigationCompleted);
  browser.Navigate(address);
  return completed.wait(kLoad) && completed.last().at(0).toBool();
}

void ColourBrowserTest::colouringTouchesOnlyTheCallSignsText() {
  EdgeBrowser browser{QString()};
  QVERIFY(Load(browser, server_.Url(U("/calls"))));
  const QString before = Script(browser, U("document.body.textContent"));
  const QStringList calls = {U("JA1ABC"), U("7K1'\"</script>X"), U("A.B+C(1)"),
                             U("<img src=x onerror=\"window.hacked=1\">")};
  for (const QString &script : ColourScripts(calls, U("#ff0000; font-weight:bold;"))) Colour(browser, script);

  QCOMPARE(JsonStrings(Script(browser, U(kColouredTexts))),
           (QStringList{U("JA1ABC"), U("ja1abc"), U("7K1'\"</script>X"), U("A.B+C(1)"),
                        U("<img src=x onerror=\"window.hacked=1\">"), U("JA1ABC")}));
  QCOMPARE(Script(browser, U("document.body.textContent")), before);
  QCOMPARE(Script(browser, U("typeof window.hacked")), U("\"undefined\""));
  QCOMPARE(Script(browser, U("document.images.length")), U("0"));
  QCOMPARE(Script(browser, U("document.getElementById('t').value")), U("\"JA1ABC\""));
  QCOMPARE(Script(browser, U("document.title")), U("\"JA1ABC title\""));
  QCOMPARE(Script(browser, U("getComputedStyle(document.querySelector('span[style]')).fontWeight")), U("\"700\""));
}

// A page's old library replaced the arrays' forEach, RegExp's exec and the document's
// tree walker: the colouring runs in the program's own world and colours all the same.
void ColourBrowserTest::colouringIgnoresWhatThePageDidToBuiltIns() {
  EdgeBrowser browser{QString()};
  QVERIFY(Load(browser, server_.Url(U("/oldlibrary"))));
  QCOMPARE(Script(browser, U("[1].forEach(function () { window.ran = true; }); typeof window.ran")),
           U("\"undefined\""));
  for (const QString &script : ColourScripts({U("JA1ABC")}, U("red"))) QCOMPARE(Colour(browser, script), U("3"));
  QCOMPARE(JsonStrings(RunProgramScript(browser, U(kColouredTexts), kLoad)),
           (QStringList{U("JA1ABC"), U("ja1abc"), U("JA1ABC")}));
}

// The file an address leads to, as the refusal of a FIFO's address resolves it
// (FileAddressPath), is the one the browser opens, in every spelling: a host that names
// this machine, "." and ".." (also "%2e") past a folder that is not there, no slashes
// after "file:", a name that is not UTF-8. Regular files stand where the FIFOs would, each
// page saying which it is; an address the browser opens nothing for leads to no file.
void ColourBrowserTest::fileAddressesLeadWhereTheCheckSays() {
  const QByteArray base = QFile::encodeName(dir_.filePath(U("addresses")));
  QVERIFY(QDir().mkpath(QFile::decodeName(base) + U("/a")));
  const std::map<QByteArray, QString> pages = {
      {base + "/a/page.html", U("inner")}, {base + "/page.html", U("outer")}, {base + "/a/\x83\x65.html", U("sjis")}};
  for (const auto &[path, title] : pages) {
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    QVERIFY(fd >= 0);
    const QByteArray html = "<title>" + title.toLatin1() + "</title>" + title.toLatin1();
    QCOMPARE(::write(fd, html.constData(), size_t(html.size())), ssize_t(html.size()));
    ::close(fd);
  }
  const QString at = QUrl::fromLocalFile(QFile::decodeName(base)).toString(QUrl::FullyEncoded).mid(7);
  const struct {
    QString address;
    const char *title;  // the page the browser shows; nullptr: it opens none
  } kCases[] = {
      {U("file://localhost") + at + U("/a/page.html"), "inner"},
      {U("FILE://LOCALHOST") + at + U("/a/page.html"), "inner"},
      {U("file://127.0.0.1") + at + U("/a/page.html"), "inner"},
      {U("file://") + at + U("/a/nosuch/../page.html"), "inner"},
      {U("file://") + at + U("/a/nosuch/%2e%2E/page.html"), "inner"},
      {U("file://") + at + U("/a/nosuch/../../page.html"), "outer"},
      {U("file:") + at.mid(1) + U("/a/./page.html"), "inner"},
      {U("file://") + at + U("/a/%83%65.html?x=1#../y"), "sjis"},
      {U("file://") + at + U("/a/page.html/."), nullptr},
      {U("file://") + at + U("/a/nosuch/..%2Fpage.html"), nullptr},
  };
  EdgeBrowser browser{QString()};
  for (const auto &c : kCases) {
    const QString shown = Load(browser, c.address)
                              ? JsonStrings(U("[") + Script(browser, U("document.title")) + U("]")).value(0)
                              : QString();
    QVERIFY2(shown == U(c.title ? c.title : ""), qPrintable(c.address + U(": ") + shown));
    const std::optional<QByteArray> path = FileAddressPath(c.address);
    const auto page = path ? pages.find(*path) : pages.end();
    QVERIFY2((page == pages.end() ? QString() : page->second) == U(c.title ? c.title : ""), qPrintable(c.address));
  }
}

void ColourBrowserTest::downloadChecksTheStatus() {
  const DownloadResult ok = DownloadWithTimeout(QUrl(server_.Url(U("/list.pdf"))), 20000);
  QVERIFY(ok.ok);
  QCOMPARE(ok.body, pdf_);
  const DownloadResult missing = DownloadWithTimeout(QUrl(server_.Url(U("/none.pdf"))), 20000);
  QVERIFY(!missing.ok);
  QCOMPARE(missing.httpStatus, 404);
  QVERIFY(missing.body.isEmpty());
  const DownloadResult refused = DownloadWithTimeout(QUrl(U("http://127.0.0.1:1/x.pdf")), 20000);
  QVERIFY(!refused.ok);
  QVERIFY(!refused.error.isEmpty());
}

void ColourBrowserTest::pdfBecomesAColourablePage() {
  if (QStandardPaths::findExecutable(QString::fromLatin1(PdfToHtmlProgram)).isEmpty())
    QSKIP("pdftohtml (poppler-utils) is not installed");
  const QString pdfPath = dir_.filePath(U("list.pdf"));
  QFile out(pdfPath);
  QVERIFY(out.open(QIODevice::WriteOnly));
  out.write(pdf_);
  out.close();
  const QString pagePath = ConvertedPagePath(pdfPath, dir_.filePath(U("KESTOVA_COLOR.html")));
  const PdfToHtmlResult run = RunPdfToHtml(pdfPath, pagePath);
  QVERIFY2(run.ok, qPrintable(run.errorOutput));
  QFile page(pagePath);
  QVERIFY(page.open(QIODevice::ReadWrite));
  const QByteArray finished = FinishConvertedPage(page.readAll(), true, U("body{margin-top:100px;}"));
  page.resize(0);
  page.write(finished);
  page.close();
  const QString text = Cp932Decode(finished.toStdString());
  QVERIFY2(text.contains(U("JA1ABC")), qPrintable(text));
  QVERIFY(text.contains(U("<style>body{margin-top:100px;}</style>\r\n</head>")));

  // A converter that fails shows what it wrote to its error output (the file it could
  // not open), then how it ended.
  const PdfToHtmlResult broken = RunPdfToHtml(dir_.filePath(U("none.pdf")), dir_.filePath(U("none.html")));
  QVERIFY(!broken.ok && !broken.toolMissing);
  QVERIFY2(broken.errorOutput.contains(U("none.pdf")), qPrintable(broken.errorOutput));
  QVERIFY2(broken.FailureText().endsWith(U("\n\npdftohtml (poppler-utils) が終了コード 1 で終わりました。")),
           qPrintable(broken.FailureText()));

  EdgeBrowser browser{QString()};
  QVERIFY(Load(browser, QUrl::fromLocalFile(pagePath).toString()));
  for (const QString &script : ColourScripts({U("JA1ABC"), U("JH2QQQ")}, U("red"))) Colour(browser, script);
  QCOMPARE(JsonStrings(Script(browser, U(kColouredTexts))), (QStringList{U("JA1ABC"), U("JH2QQQ")}));
}

void ColourBrowserTest::helpPageAtItsAddressWithLinksThatResolve() {
  EdgeBrowser browser{QString()};
  browser.SetStoredPages([](const QUrl &url) -> std::optional<StoredPage> {
    if (!IsHelpPageRequest(url)) return std::nullopt;
    return StoredPage{HelpPageContent(), QString::fromLatin1(HelpPageContentType),
                      QUrl(QString::fromLatin1(HelpPageAddress))};
  });
  const QString address = QString::fromLatin1(HelpPageAddress);
  QVERIFY(Load(browser, address + u'/'));
  QCOMPARE(browser.LocationUrl(), address);
  QVERIFY(Script(browser, U("document.title")).contains(U("KESTOVA")));
  QVERIFY(Script(browser, U("document.body.textContent")).contains(U("色分けﾌﾞﾗｳｽﾞ")));
  // Every link is an anchor of the page that exists, or an http(s) address.
  const QString badLinks =
      Script(browser, U("Array.from(document.querySelectorAll('a[href]'))"
                        ".map(function (a) { return a.getAttribute('href'); })"
                        ".filter(function (h) {"
                        "  if (h.charAt(0) === '#') return !document.getElementById(h.substring(1));"
                        "  return !/^https?:\\/\\/[^\\/]+/.test(h);"
                        "})"));
  QCOMPARE(badLinks, U("[]"));
  QVERIFY(Script(browser, U("document.querySelectorAll('a[href^=\"#\"]').length")).toInt() >= 5);
  // Another page of the folder is not the program's: it loads from the network (and fails here).
  QSignalSpy completed(&browser, &EdgeBrowser::NavigationCompleted);
  browser.Navigate(QString(address).replace(U("KESTOVA.htm"), U("other.htm")));
  QVERIFY(completed.wait(kLoad));
  QVERIFY(!completed.last().at(0).toBool());
}

int main(int argc, char **argv) {
  PrepareOffscreenBrowserTest();
  QApplication app(argc, argv);
  ColourBrowserTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "test_colour_browser.moc"
