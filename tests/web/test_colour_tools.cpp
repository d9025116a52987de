// The colour-coded browser and its editor as text: what the address box opens, the
// colour page written from clipboard text (a golden file), tab expansion, the charset
// rewrite, "編集"'s local path, the editor's search, the scripts per call sign and the
// call signs a tally row stands for; the PDF page names and its finishing; zoom.
#include "BrowserZoom.h"
#include "ColourBrowse.h"
#include "ColourPage.h"
#include "FileAddress.h"
#include "PdfToPage.h"
#include "QsoList.h"
#include "WebTestUtil.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include "NotAFile.h"

#ifndef KESTOVA_FIXTURES
#error "KESTOVA_FIXTURES must name the fixture folder"
#endif

namespace {

const QString kSearch = QStringLiteral("https://search.example/search?hl=ja&q=%%word%%&lr=lang_ja");

TEST(ColourBrowser, AddressBoxTargets) {
  const struct {
    const char *box;
    const char *target;
  } cases[] = {
      {"", "about:blank"},
      {"  about:blank \t", "about:blank"},
      {"https://a.example/x y", "https://a.example/x y"},
      {"http:/odd", "http:/odd"},
      {"file:///tmp/a.html", "file:///tmp/a.html"},
      // Not exactly the letter case, or a blank in front: a word for the search site.
      {"HTTPS://a.example/", "https://search.example/search?hl=ja&q=HTTPS%3A%2F%2Fa.example%2F&lr=lang_ja"},
      {" https://a.example/", "https://search.example/search?hl=ja&q=%20https%3A%2F%2Fa.example%2F&lr=lang_ja"},
      // The word is encoded as UTF-8, a character outside Shift-JIS included.
      {"JA1ABC & 𠮷", "https://search.example/search?hl=ja&q=JA1ABC%20%26%20%F0%A0%AE%B7&lr=lang_ja"},
  };
  for (const auto &c : cases) EXPECT_EQ(ColourBrowserTarget(U(c.box), kSearch), U(c.target)) << c.box;
  EXPECT_EQ(ColourBrowserTarget(U("x"), U("https://s.example/?a=%%WORD%%&b=%%Word%%")),
            U("https://s.example/?a=x&b=x"));
  EXPECT_EQ(SearchSiteAddress(U(" https://s.example/?q=%%Word%% ")), U("https://s.example/?q="));
}

// A file: address of a FIFO, a socket or a device (a link to one too) is refused with
// its path and what stands there, in a folder named with 〜 and an emoji too: the browser
// would wait in a FIFO's open for a writer, and the program's end with it. A file, a
// folder, a path where nothing is and every other address are the browser's to open.
TEST(ColourBrowser, FileAddressesOfNoFileAreRefused) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  for (const QString &folder : {dir.filePath(U("plain")), dir.filePath(U("運用〜\U0001F4FB"))}) {
    ASSERT_TRUE(QDir().mkpath(folder));
    const struct {
      NotAFileKind kind;
      const char *said;  // nullptr: not refused
    } kCases[] = {{NotAFileKind::Fifo, "通常のﾌｧｲﾙではありません: 名前付きﾊﾟｲﾌﾟ"},
                  {NotAFileKind::Socket, "通常のﾌｧｲﾙではありません: ｿｹｯﾄ"},
                  {NotAFileKind::Device, "通常のﾌｧｲﾙではありません: ﾃﾞﾊﾞｲｽ"},
                  {NotAFileKind::Folder, nullptr}};
    for (const auto &c : kCases) {
      const QString path = folder + U("/page #1.html");
      ASSERT_TRUE(MakeNotAFile(path, c.kind)) << NotAFileKindName(c.kind);
      const std::optional<QString> refused = RefusedFileAddressText(QUrl::fromLocalFile(path).toString());
      if (!c.said) {
        EXPECT_FALSE(refused) << NotAFileKindName(c.kind);
        continue;
      }
      ASSERT_TRUE(refused) << NotAFileKindName(c.kind);
      EXPECT_EQ(*refused, path + U(" を開けません。\n\n") + U(c.said)) << NotAFileKindName(c.kind);
      RemoveEntry(path);
    }
    QFile file(folder + U("/page.html"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_FALSE(RefusedFileAddressText(QUrl::fromLocalFile(file.fileName()).toString()));
  }
  for (const char *address : {"file:///nowhere/page.html", "https://a.example/page.html", "about:blank", "",
                              "https://search.example/search?q=file%3A%2F%2F%2Fdev%2Fzero"})
    EXPECT_FALSE(RefusedFileAddressText(U(address))) << address;
  EXPECT_TRUE(RefusedFileAddressText(U("file:///dev/zero")));
}

// A file: address is resolved as the browser resolves it: the host is no part of the
// path, and "." and ".." (also as "%2e") are taken out before the file system sees it,
// past a folder that is not there too. A FIFO reached so, or through a name that is not
// UTF-8, is refused with the path it leads to; a path the browser does not open (a FIFO
// with a slash after it, an escaped slash) is left to it.
TEST(ColourBrowser, FileAddressesAreResolvedAsTheBrowserDoes) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString folder = dir.filePath(U("運用〜"));
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString fifo = folder + U("/page.html");
  ASSERT_TRUE(MakeNotAFile(fifo, NotAFileKind::Fifo));
  const QByteArray sjisName = QFile::encodeName(folder) + "/\x83\x65.html";  // Shift-JIS bytes
  ASSERT_EQ(::mkfifo(sjisName.constData(), 0644), 0);
  const QString at = QUrl::fromLocalFile(folder).toString(QUrl::FullyEncoded).mid(7);  // the path, encoded
  const QString refused = fifo + U(" を開けません。\n\n通常のﾌｧｲﾙではありません: 名前付きﾊﾟｲﾌﾟ");
  const struct {
    QString address;
    QByteArray path;  // what the browser opens; empty: nothing
  } kCases[] = {
      {U("file://localhost") + at + U("/page.html"), QFile::encodeName(fifo)},
      {U("FILE://LOCALHOST") + at + U("/page.html"), QFile::encodeName(fifo)},
      {U("file://127.0.0.1") + at + U("/page.html"), QFile::encodeName(fifo)},
      {U("file://") + at + U("/nosuch/../page.html"), QFile::encodeName(fifo)},
      {U("file://") + at + U("/nosuch/%2E%2e/page.html"), QFile::encodeName(fifo)},
      {U("file://") + at + U("/a/b/../.././page.html?x=1#../y"), QFile::encodeName(fifo)},
      {U("file:") + at.mid(1) + U("/page.html"), QFile::encodeName(fifo)},
      {U(" file://") + at + U("/%83%65.html "), sjisName},
      {U("file://") + at + U("/page.html/."), QFile::encodeName(fifo) + '/'},
      {U("file://") + at + U("/nosuch/.."), QFile::encodeName(folder) + '/'},
      {U("file://") + at + U("/nosuch/..%2Fpage.html"), QByteArray()},
      {U("https://a.example") + at + U("/page.html"), QByteArray()},
  };
  for (const auto &c : kCases) {
    const std::optional<QByteArray> path = FileAddressPath(c.address);
    EXPECT_EQ(path.value_or(QByteArray()), c.path) << c.address.toStdString();
    const std::optional<QString> text = RefusedFileAddressText(c.address);
    const bool fifoReached = c.path == QFile::encodeName(fifo) || c.path == sjisName;
    EXPECT_EQ(text.has_value(), fifoReached) << c.address.toStdString();
    if (text && c.path == QFile::encodeName(fifo)) {
      EXPECT_EQ(*text, refused) << c.address.toStdString();
    }
  }
  // A name that is not UTF-8 is shown with its bytes outside UTF-8 as %XX.
  EXPECT_EQ(RefusedFileAddressText(U("file://") + at + U("/%83%65.html")).value_or(QString()).section(u'\n', 0, 0),
            folder + U("/%83e.html を開けません。"));
}

TEST(ColourBrowser, PdfPagesZoomAndErrors) {
  EXPECT_TRUE(IsPdfAddress(U("https://a.example/list.PDF")));
  EXPECT_TRUE(IsPdfAddress(U("file:///tmp/結果 2024.pdf")));
  EXPECT_FALSE(IsPdfAddress(U("https://a.example/list.pdf?x=1")));
  EXPECT_FALSE(IsPdfAddress(U("https://a.example/list.pdf#p2")));
  EXPECT_FALSE(IsPdfAddress(U("https://a.example/pdf")));

  EXPECT_EQ(ZoomPercentText(1.0), U(" 100%"));
  EXPECT_EQ(ZoomPercentText(1.25), U(" 125%"));
  EXPECT_EQ(ZoomPercentText(0.8999999), U("  90%"));
  EXPECT_EQ(NextZoomFactor(1.0, 1), 1.1);
  EXPECT_EQ(NextZoomFactor(1.0, -1), 0.9);
  EXPECT_EQ(NextZoomFactor(5.0, 1), 5.0);
  EXPECT_EQ(NextZoomFactor(0.25, -1), 0.25);
  EXPECT_EQ(NextZoomFactor(1.3, -1), 1.25);
  EXPECT_EQ(NextZoomFactor(2.0, 0), 1.0);

  EXPECT_EQ(ColourBrowserErrorText(-3), U("色分けﾌﾞﾗｳｻﾞ ｴﾗｰFFFFFFFD"));
  EXPECT_EQ(ColourBrowserErrorText(0x2A), U("色分けﾌﾞﾗｳｻﾞ ｴﾗｰ0000002A"));
}

TEST(ColourBrowser, OneScriptPerDistinctCallWithItsTextAsData) {
  const QStringList scripts =
      ColourScripts({U(""), U("JA1ABC"), U("JA1ABC"), U("ja1abc"), U("7K1'\"</script>")}, U("#f00; font-weight:bold;"));
  ASSERT_EQ(scripts.size(), 3);
  EXPECT_TRUE(scripts[0].contains(U("const source = \"JA1ABC\";")));
  EXPECT_TRUE(scripts[1].contains(U("const source = \"ja1abc\";")));
  // Quotes reach the script as JSON, and "/" of "</script>" as a literal of the pattern.
  EXPECT_TRUE(scripts[2].contains(U("const source = \"7K1'\\\"<\\\\/script>\";"))) << scripts[2].toStdString();
  EXPECT_TRUE(scripts[0].contains(U("const color = \"#f00; font-weight:bold;\";")));
  EXPECT_FALSE(scripts[0].contains(U("innerHTML")));
  EXPECT_EQ(EscapeRegExpSource(U("a.b+c(d)[e]{f}|g^h$i*j?k\\l/m-n")),
            U("a\\.b\\+c\\(d\\)\\[e\\]\\{f\\}\\|g\\^h\\$i\\*j\\?k\\\\l\\/m\\-n"));
}

TEST(ColourBrowser, CallsOfATallyRow) {
  QsoList store(nullptr);
  const struct {
    const char *no, *date, *extr, *call;
  } rows[] = {
      {"      3", "2024/05/04", "1001", "JA1ABC/1"}, {"      1", "2024/05/03", "1001", "JA2XYZ"},
      {"      2", "2024/05/03", "2001", "/P"},       {"      4", "2024/05/04", "1001", "ja3def"},
      {"      5", "2024/05/04", "10011", "JA4GHI"},
  };
  for (const auto &r : rows) {
    QsoRow &row = store.AddRow(r.no);
    row.SetColumn(NUM, r.no);
    row.SetColumn(DATE2, r.date);
    row.SetColumn(EXTR, r.extr);
    row.SetColumn(CALLS, r.call);
  }
  ColourRow daily{ReportList::Daily, "     1", "1001", "2024/05/04", "      2"};
  EXPECT_EQ(CollectColourCalls(store, daily), (QStringList{U("JA1ABC"), U("ja3def")}));
  ColourRow place{ReportList::Place, "     1", "1001", "", "3"};
  EXPECT_EQ(CollectColourCalls(store, place), (QStringList{U("JA2XYZ"), U("JA1ABC"), U("ja3def")}));
  ColourRow total{ReportList::Place, S("  計 "), "", "", "    5"};
  QStringList all = CollectColourCalls(store, total);
  EXPECT_EQ(all, (QStringList{U("JA2XYZ"), U(""), U("JA1ABC"), U("ja3def"), U("JA4GHI")}));
  SortColourCallList(all);
  EXPECT_EQ(all, (QStringList{U(""), U("JA1ABC"), U("JA2XYZ"), U("ja3def"), U("JA4GHI")}));
  // A count that is 0, blank or no number collects nothing.
  for (const char *count : {"      0", "", "abc"}) {
    ColourRow none{ReportList::Place, "1", "1001", "", count};
    EXPECT_TRUE(CollectColourCalls(store, none).isEmpty()) << count;
  }
}

QByteArray ReadFixture(const char *name) {
  QFile f(QString::fromUtf8(KESTOVA_FIXTURES) + QStringLiteral("/web/") + QString::fromUtf8(name));
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Blanks of several lengths, quotes, "<", kanji, a character Shift-JIS lacks, a TAB, and
// a line break at the end.
TEST(ColourPage, ClipboardTextMakesTheGoldenPage) {
  const QString clipboard =
      U("JA1ABC   7K1XYZ                    C\r\n"
        "\"引用\" <b> & 'x' >\r\n"
        "𠮷野家\tｶﾅ\n"
        "ab c\r\n");
  const QString page = ColourPageFromClipboard(clipboard);
  EXPECT_TRUE(page.contains(U("JA1ABC\t7K1XYZ\tC\r\n&quot;引用&quot;\t&lt;b&gt;\t&amp;\t&#39;x&#39;\t&gt;\r\n")));
  const QByteArray bytes = ColourPageBytes(page, EditorTabWidth(0), false);
  const QByteArray golden = ReadFixture("colour_page_golden.html");
  ASSERT_FALSE(golden.isEmpty());
  EXPECT_EQ(bytes, golden);

  QTemporaryDir dir;
  const QString path = dir.filePath(U("KESTOVA_COLOR.html"));
  EXPECT_TRUE(WriteColourPageFile(path, bytes).isEmpty());
  QFile written(path);
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  EXPECT_EQ(written.readAll(), golden);
  EXPECT_FALSE(WriteColourPageFile(dir.filePath(U("missing/KESTOVA_COLOR.html")), bytes).isEmpty());
}

TEST(ColourPage, TabsStopsAndCharset) {
  EXPECT_EQ(ExpandTabs("abc\tx", 4), "abc x");
  EXPECT_EQ(ExpandTabs("abcd\tx", 4), "abcd    x");
  EXPECT_EQ(ExpandTabs(S("漢\tx"), 4), S("漢  x"));
  EXPECT_EQ(ExpandTabs(S("ｶ\tx"), 4), S("ｶ   x"));
  EXPECT_EQ(ExpandTabs("a\tbc\tc", 8), "a       bc      c");
  const int widths[][2] = {{-1, 8}, {0, 8}, {1, 4}, {5, 8}, {13, 16}, {14, 8}};
  for (const auto &w : widths) EXPECT_EQ(EditorTabWidth(w[0]), w[1]) << w[0];
  EXPECT_EQ(RewriteUtf8Charset(U("<meta charset=utf-8><meta content=\"text/html; charset='UTF-8'\">"
                                 "<meta charset=\"Utf-8\"><meta charset=EUC-JP>")),
            U("<meta charset=\"Shift_JIS\"><meta content=\"text/html; charset=\"Shift_JIS\"\">"
              "<meta charset=\"Shift_JIS\"><meta charset=EUC-JP>"));
  EXPECT_EQ(ColourPageBytes(U("a\rb\n\nc\r\n"), 8, false), QByteArray("a\r\nb\r\n\r\nc\r\n"));
}

TEST(ColourPage, LocalPagesForTheEditor) {
  EXPECT_EQ(LocalPathOfAddress(U("file:///tmp/dir/page.html")), U("/tmp/dir/page.html"));
  EXPECT_EQ(LocalPathOfAddress(U("file:///tmp/a%20b.html")), U("/tmp/a%20b.html"));
  EXPECT_EQ(LocalPathOfAddress(U("file://tmp/x.html")), U("/tmp/x.html"));
  EXPECT_FALSE(LocalPathOfAddress(U("https://a.example/x.html")).has_value());

  QTemporaryDir dir;
  const struct {
    const char *name;
    QByteArray bytes;
  } files[] = {
      {"sjis.html", QByteArray::fromStdString(S("漢字 JA1ABC"))},
      {"utf8.html", QByteArray("\xEF\xBB\xBF") + QString(U("漢字 JA1ABC")).toUtf8()},
      {"utf16.html", QByteArray("\xFF\xFE") + QByteArray(reinterpret_cast<const char *>(U("漢字 JA1ABC").utf16()), 18)},
  };
  for (const auto &f : files) {
    QFile out(dir.filePath(U(f.name)));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(f.bytes);
    out.close();
    EXPECT_EQ(ReadPageText(out.fileName()), U("漢字 JA1ABC")) << f.name;
  }
  QString error;
  EXPECT_FALSE(ReadPageText(dir.filePath(U("none.html")), &error).has_value());
  EXPECT_FALSE(error.isEmpty());
}

// A local page that is no file, for "編集" and for the PDF conversion's download: a FIFO
// (whose open would wait for a writer on the window's thread), a link to a zero device (whose
// read would never end), a folder, a socket. Neither reads it, each says it could not,
// and a file put there is read.
TEST(ColourPage, LocalPagesThatAreNoFileAreNotRead) {
  QTemporaryDir dir;
  const QString path = dir.filePath(U("page.pdf"));
  for (NotAFileKind kind : AllNotAFileKinds()) {
    SCOPED_TRACE(NotAFileKindName(kind));
    ASSERT_TRUE(MakeNotAFile(path, kind));
    OpenWatch watch(path);
    QString error;
    EXPECT_FALSE(ReadPageText(path, &error).has_value());
    EXPECT_EQ(error, U("%1 を読み込めませんでした。").arg(path));
    const DownloadResult download = DownloadWithTimeout(QUrl::fromLocalFile(path), 20000);
    EXPECT_FALSE(download.ok);
    EXPECT_TRUE(download.error.startsWith(U("Error opening %1: ").arg(path))) << download.error.toStdString();
    EXPECT_TRUE(download.body.isEmpty());
    EXPECT_FALSE(watch.Opened());
  }
  RemoveEntry(path);
  QFile out(path);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write("%PDF-1.4 JA1ABC");
  out.close();
  EXPECT_EQ(ReadPageText(path), U("%PDF-1.4 JA1ABC"));
  const DownloadResult download = DownloadWithTimeout(QUrl::fromLocalFile(path), 20000);
  EXPECT_TRUE(download.ok) << download.error.toStdString();
  EXPECT_EQ(download.body, "%PDF-1.4 JA1ABC");
}

TEST(ColourPage, EditorSearchIsLiteralAndWraps) {
  EXPECT_EQ(EscapeRegexText(U("a.b\\c(d)")), U("a\\.b\\\\c\\(d\\)"));
  const QString text = U("axb a.b A.B [x]\\y a.b");
  const std::vector<qsizetype> hits = FindWordPositions(text, U("a.b"));
  EXPECT_EQ(hits, (std::vector<qsizetype>{4, 8, 18}));
  EXPECT_EQ(FindWordPositions(text, U("[x]\\y")), (std::vector<qsizetype>{12}));
  EXPECT_TRUE(FindWordPositions(text, U("")).empty());
  EXPECT_EQ(NextHit(hits, 4, true), 8);
  EXPECT_EQ(NextHit(hits, 18, true), 4);   // wraps to the top
  EXPECT_EQ(NextHit(hits, 4, false), 18);  // wraps to the bottom
  EXPECT_EQ(NextHit(hits, 10, false), 8);
  EXPECT_EQ(NextHit({12}, 12, true), 12);
  EXPECT_FALSE(NextHit({}, 0, true).has_value());
}

TEST(PdfToPage, NamesArgumentsAndFinishing) {
  EXPECT_EQ(PdfFileNameOf(U("https://a.example/dir/結果 2024.pdf")), U("結果 2024.pdf"));
  EXPECT_EQ(PdfFileNameOf(U("https://a.example/dir\\x.PDF")), U("x.PDF"));
  const QString colour = U("/p/KESTOVA_DATA/KESTOVA_COLOR.html");
  EXPECT_EQ(ConvertedPagePath(U("/p/KESTOVA_DATA/list.PDF"), colour), U("/p/KESTOVA_DATA/list.html"));
  EXPECT_EQ(ConvertedPagePath(U("/p/KESTOVA_DATA/KESTOVA_COLOR.pdf"), colour),
            U("/p/KESTOVA_DATA/KESTOVA_COLOR_pdf.html"));
  EXPECT_EQ(ConvertedPagePath(U("/p/KESTOVA_DATA/kestova_color.PDF"), colour),
            U("/p/KESTOVA_DATA/kestova_color_pdf.html"));
  EXPECT_EQ(
      PdfToHtmlArguments(U("/a b/in.pdf"), U("/a b/out.html")),
      (QStringList{U("-s"), U("-noframes"), U("-i"), U("-enc"), U("Shift-JIS"), U("/a b/in.pdf"), U("/a b/out.html")}));

  const QByteArray page = QByteArray::fromStdString(S("<HEAD></Head><p>ＪＡ１ＡＢＣ／１ ｘ ＜ｂ＞ 漢字</p></head>"));
  EXPECT_EQ(FinishConvertedPage(page, false, U("x")),
            QByteArray::fromStdString(S("<HEAD></Head><p>JA1ABC/1 x ＜b＞ 漢字</p></head>")));
  EXPECT_EQ(FinishConvertedPage(page, true, U("body{margin:1px}")),
            QByteArray::fromStdString(S("<HEAD><style>body{margin:1px}</style>\r\n</head><p>JA1ABC/1 x ＜b＞ 漢字</p>"
                                        "<style>body{margin:1px}</style>\r\n</head>")));
}

// The converter's error output as the user is shown it: decoded as UTF-8, else as
// Shift-JIS; no control characters, blanks or empty lines around; a long output keeps
// its first and last lines, a long line its beginning.
TEST(PdfToPage, ConverterErrorText) {
  QByteArray notPdf = "Syntax Warning: May not be a PDF file (continuing anyway)\n";
  for (int i = 2; i <= 17; ++i) notPdf += "Syntax Error (" + QByteArray::number(i) + "): Illegal character <68>\n";
  notPdf += "Syntax Error: Couldn't find trailer dictionary\nSyntax Error: Couldn't read xref table\n";
  QByteArray eight;
  for (int i = 1; i <= 8; ++i) eight += "line " + QByteArray::number(i) + "\r\n";
  const std::string name = S("I/O Error: Couldn't open file '/p/結果.pdf'");
  const struct {
    const char *name;
    QByteArray output;
    QString shown;
  } kCases[] = {
      {"nothing", "", QString()},
      {"blanks only", " \r\n\t\n", QString()},
      {"a file that is no PDF", notPdf,
       U("Syntax Warning: May not be a PDF file (continuing anyway)\nSyntax Error (2): Illegal character <68>\n"
         "Syntax Error (3): Illegal character <68>\nSyntax Error (4): Illegal character <68>\n"
         "Syntax Error (5): Illegal character <68>\n…（12 行略）\nSyntax Error: Couldn't find trailer dictionary\n"
         "Syntax Error: Couldn't read xref table")},
      {"eight lines stay whole", eight, U("line 1\nline 2\nline 3\nline 4\nline 5\nline 6\nline 7\nline 8")},
      {"control characters, tabs and blank lines", "\x1b[1m\terror\x07:\tbad \r\n\r\n  \n end",
       U("[1m error: bad\nend")},
      {"a Shift-JIS file name", QByteArray::fromStdString(name), U("I/O Error: Couldn't open file '/p/結果.pdf'")},
      {"a UTF-8 file name", U("I/O Error: Couldn't open file '/p/結果.pdf'").toUtf8(),
       U("I/O Error: Couldn't open file '/p/結果.pdf'")},
      {"a long line", QByteArray(150, 'a') + QByteArray(150, 'b'), QString(150, u'a') + QString(50, u'b') + U("…")},
  };
  for (const auto &c : kCases) EXPECT_EQ(ConverterErrorText(c.output), c.shown) << c.name;

  // What a failed run says: the converter's words, then how it ended; without words, how
  // it ended alone.
  PdfToHtmlResult run;
  run.ending = U("終了コード 1");
  EXPECT_EQ(run.FailureText(), U("終了コード 1"));
  run.errorOutput = U("Syntax Warning: May not be a PDF file");
  EXPECT_EQ(run.FailureText(), U("Syntax Warning: May not be a PDF file\n\n終了コード 1"));
}

TEST(PdfToPage, MissingConverterIsReported) {
  QTemporaryDir dir;
  const PdfToHtmlResult r =
      RunPdfToHtml(dir.filePath(U("in.pdf")), dir.filePath(U("out.html")), 10000, dir.filePath(U("no-such-pdftohtml")));
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.toolMissing);
}

}  // namespace
