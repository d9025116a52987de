// The call-sign pick-up over clipboard text, the look-up addresses built from the
// templates, and the launcher that opens them: the browser gets exactly one argument,
// an http(s) address, and nothing else is ever started.
#include "BrowserLauncher.h"
#include "CallPickup.h"
#include "HelpPage.h"
#include "LookupCases.h"
#include "WebLookup.h"
#include "WebTestUtil.h"

#include <QRegularExpression>

#include <gtest/gtest.h>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

namespace {

// A cluster page pasted as text: repeats, letter case, portable suffixes, /QRP, words
// that only look like call signs.
const char kCluster[] =
    "14:02 JA1ABC 7,025.0 CW 愛知県 JA1ABCさん QRV\r\n"
    "14:03 7K1XYZ 14,074 FT8 JA1ABC/1 JA1ABC/10 ja1abc JA1ABC/QRP\r\n"
    "14:04 JA1ABCDE XJA1ABC 8N3X JS2AB/P　JH1AAA，JR0ZZZ\r\n";

// The fixed pattern takes a listed prefix, one digit and one to four letters between word
// boundaries. So JA1ABCDE (five letters) and XJA1ABC (no boundary before J) are not picked up,
// while JS2AB/P gives JS2AB.
TEST(CallPickup, DefaultPatternsOverAClusterText) {
  EXPECT_EQ(DefaultFixedCallPattern(),
            U("\\b(?:JA|JB|JC|JD|JE|JF|JG|JH|JI|JJ|JK|JL|JM|JN|JO|JP|JQ|JR|JS|JT|JU|JV|JW|JX|JY|JZ|7J|7K|7L|7M|7N|8J|"
              "8N)\\d([A-Z]{1,4})\\b"));
  const struct {
    const char *name;
    bool portable, dropRepeats;
    PickupForm form;
    const char *text;
    int count, removed, lines;
  } cases[] = {
      {"fixed, no repeats, lines", false, true, PickupForm::Lines,
       "7K1XYZ\r\n8N3X\r\nJA1ABC\r\nja1abc\r\nJA1ABC\r\nJH1AAA\r\nJR0ZZZ\r\nJS2AB\r\n", 8, 3, 8},
      {"portable keeps area suffixes", true, true, PickupForm::Lines,
       "7K1XYZ\r\n8N3X\r\nJA1ABC\r\nja1abc\r\nJA1ABC\r\nJA1ABC/1\r\nJA1ABC/10\r\nJH1AAA\r\nJR0ZZZ\r\nJS2AB\r\n", 10, 1,
       10},
      {"repeats kept", false, false, PickupForm::Commas,
       "7K1XYZ,8N3X,JA1ABC,JA1ABC,JA1ABC\r\nJA1ABC,ja1abc,JA1ABC,JH1AAA,JR0ZZZ\r\nJS2AB\r\n", 11, 0, 3},
  };
  // All 11 matches in kCluster appear in the "repeats kept" case. In each case, count plus removed
  // equals 11. With repeats dropped, JA1ABC is still listed twice, around ja1abc.
  for (const auto &c : cases) {
    // In the portable case, JA1ABC/1 and JA1ABC/10 are kept whole, while /QRP and /P are stripped,
    // leaving 10 kept and one removed.
    const CallPickupResult r = PickUpCalls(
        U(kCluster), c.portable ? DefaultPortableCallPattern() : DefaultFixedCallPattern(), c.dropRepeats, c.form);
    ASSERT_TRUE(r.ok) << c.name;
    // Letter-case variants sort next to each other in no fixed order: compare as sets of lines
    // where the order is not fixed, else exactly.
    QStringList got = r.text.split(U("\r\n")), want = U(c.text).split(U("\r\n"));
    // Only the Lines form is sorted before comparing; the Commas output, five calls per line, is
    // compared exactly as produced.
    if (c.form == PickupForm::Lines) {
      got.sort(Qt::CaseSensitive);
      want.sort(Qt::CaseSensitive);
    }
    EXPECT_EQ(got.join(u'|').toStdString(), want.join(u'|').toStdString()) << c.name;
    EXPECT_EQ(r.count, c.count) << c.name;
    EXPECT_EQ(r.removed, c.removed) << c.name;
    EXPECT_EQ(r.lines, c.lines) << c.name;
  }
}

TEST(CallPickup, FormsStatusAndQuestion) {
  const QString seven = U("JA1AAA JA1AAB JA1AAC JA1AAD JA1AAE JA1AAF JA1AAG");
  // Tabs also hold five calls per line, so seven calls give lines of 5 and 2.
  const CallPickupResult tabs = PickUpCalls(seven, DefaultFixedCallPattern(), true, PickupForm::Tabs);
  EXPECT_EQ(tabs.text, U("JA1AAA\tJA1AAB\tJA1AAC\tJA1AAD\tJA1AAE\r\nJA1AAF\tJA1AAG\r\n"));
  EXPECT_EQ(tabs.lines, 2);
  const CallPickupResult twice =
      PickUpCalls(U("JA1ABC 7K1XYZ JA1ABC"), DefaultFixedCallPattern(), true, PickupForm::Lines);
  EXPECT_EQ(twice.text, U("7K1XYZ\r\nJA1ABC\r\n"));
  // The status shows the count and the removed number adding up to the total (2 + 1 = 3), then the
  // line count.
  EXPECT_EQ(CallPickupStatusText(twice),
            U("ｸﾘｯﾌﾟﾎﾞｰﾄﾞ抽出を完了しました　抽出局数: 2　＋　重複削除数: 1　＝　総件数: 3　　行数: 2"));
  // Text with no call signs is a success with empty text and zero lines, not an error.
  const CallPickupResult none = PickUpCalls(U("no calls"), DefaultFixedCallPattern(), true, PickupForm::Lines);
  EXPECT_TRUE(none.ok);
  EXPECT_TRUE(none.text.isEmpty());
  EXPECT_EQ(none.lines, 0);
  EXPECT_EQ(CallPickupSpcQuestion(2),
            U("\nｸﾘｯﾌﾟﾎﾞｰﾄﾞ抽出を完了しました　(抽出局数: 2)\n    SPCファイルを作成しますか？"));
  // A changed pattern that takes "/QRP" along gets it removed.
  const CallPickupResult qrp = PickUpCalls(U("JA1ABC/qrp"), U("JA1ABC/QRP"), true, PickupForm::Lines);
  EXPECT_EQ(qrp.text, U("JA1ABC\r\n"));
}

TEST(CallPickup, EmptyOrInvalidPatternIsRefused) {
  // All six patterns must be refused with an error and no text. The last two are valid expressions
  // that can match an empty string.
  for (const char *pattern : {"", "  ", "(JA", "[A-Z", "\\b", "x*"}) {
    const CallPickupResult r = PickUpCalls(U(kCluster), U(pattern), true, PickupForm::Lines);
    EXPECT_FALSE(r.ok) << pattern;
    EXPECT_FALSE(r.error.isEmpty()) << pattern;
    EXPECT_TRUE(r.text.isEmpty()) << pattern;
  }
}

// Licence look-ups use the first template, call-sign, QTH and place searches use the second, maps
// use the third, and the blog uses the fourth. The map template spells its placeholder in
// capitals.
const WebLookupTemplates kTemplates{
    U("https://soumu.example/musen/SearchServlet?SC=1&MA=%%word%%&FC=#result"),
    U("https://search.example/search?hl=ja&q=%%word%%&lr=lang_ja"),
    U("https://map.example/maps/search/%%WORD%%"),
    U("https://blog.example/weblog/?m=%%yyyy%%%%mm%%"),
};

TEST(WebLookup, AddressesOfEachTemplate) {
  using enum WebLookupMode;
  using enum WebLookupSource;
  const struct {
    WebLookupMode mode;
    WebLookupSource source;
    WebLookupRow row;
    const char *address;  // "" = nothing opens
  } cases[] = {
      {Licence,
       QsoList,
       {U("jh1abc/1"), {}, {}, {}},
       "https://soumu.example/musen/SearchServlet?SC=1&MA=JH1ABC&FC=#result"},
      {Licence,
       QsoList,
       {U("7K1XYZ"), {}, {}, {}},
       "https://soumu.example/musen/SearchServlet?SC=1&MA=7K1XYZ&FC=#result"},
      {Licence, QsoList, {U("JT1ABC"), {}, {}, {}}, ""},
      {Licence, DailyTally, {U("JA1ABC"), {}, {}, {}}, ""},
      {CallSign, QsoList, {U("JA1ABC/P"), {}, {}, {}}, "https://search.example/search?hl=ja&q=%22JA1ABC%22&lr=lang_ja"},
      {CallSign, DailyTally, {U("JA1ABC"), {}, {}, {}}, ""},
      // Blanks, quotes, kanji and "&" in a word never leave the word's place.
      {Qth,
       QsoList,
       {{}, U("千代田区 移動"), {}, {}},
       "https://search.example/search?hl=ja&q=%22%E5%8D%83%E4%BB%A3%E7%94%B0%E5%8C%BA%22&lr=lang_ja"},
      {Qth, QsoList, {{}, U(" 千代田区"), {}, {}}, ""},
      {PlaceName,
       DailyTally,
       {{}, {}, U("A&B \"x\" c"), {}},
       "https://search.example/search?hl=ja&q=%22A%26B+%22x%22+c%22&lr=lang_ja"},
      {PlaceName,
       SheetWord,
       {{}, {}, U("--incognito x"), {}},
       "https://search.example/search?hl=ja&q=%22--incognito+x%22&lr=lang_ja"},
      {PlaceName,
       PlaceTally,
       {{}, {}, U("岡崎市 ( 道の駅 藤川宿 )"), {}},
       "https://search.example/search?hl=ja&q=%22%E5%B2%A1%E5%B4%8E%E5%B8%82%22%2B%22%E9%81%93%E3%81%AE%E9%A7%85+"
       "%E8%97%A4%E5%B7%9D%E5%AE%BF%22%2B%22%E9%81%93%E3%81%AE%E9%A7%85%22&lr=lang_ja"},
      {PlaceName,
       PlaceTally,
       {{}, {}, U("豊田市(旧)"), {}},
       "https://search.example/search?hl=ja&q=%22%E8%B1%8A%E7%94%B0%E5%B8%82%22&lr=lang_ja"},
      {QthMap, QsoList, {{}, U("mobile"), {}, {}}, ""},
      {PlaceMap, PlaceTally, {{}, {}, U("Nagoya"), {}}, "https://map.example/maps/search/%22Nagoya%22"},
      {Blog, DailyTally, {{}, {}, {}, U("2026/09/20")}, "https://blog.example/weblog/?m=202609"},
      {Blog, DailyTally, {{}, {}, {}, {}}, "https://blog.example/weblog/?m="},
  };
  for (const auto &c : cases) {
    const std::optional<QUrl> url = WebLookupUrl(c.mode, c.source, kTemplates, c.row);
    // Addresses are compared fully encoded, so every percent escape must match exactly; no address
    // at all compares as "".
    const std::string got = url ? url->toString(QUrl::FullyEncoded).toStdString() : std::string();
    // Licence look-ups uppercase the call and drop a portable suffix; a JT call opens nothing, and
    // licence and call-sign look-ups from the daily tally open nothing. Searches quote the word,
    // and a QTH keeps only the text before its first blank, so a leading blank leaves nothing.
    EXPECT_EQ(got, c.address) << "mode " << static_cast<int>(c.mode) << " source " << static_cast<int>(c.source);
  }
  // Day, month, four-digit and two-digit year placeholders are all filled from one slash-separated
  // date.
  EXPECT_EQ(FillDateTemplate(U("https://b.example/?d=%%DD%%&m=%%mm%%&y=%%yyyy%%&s=%%yy%%"), U("2026/09/20")),
            U("https://b.example/?d=20&m=09&y=2026&s=26"));
  // A template that does not produce an http(s) address yields no URL at all.
  WebLookupTemplates bad = kTemplates;
  bad.search = U("javascript:alert(%%word%%)");
  EXPECT_FALSE(
      WebLookupUrl(WebLookupMode::PlaceName, WebLookupSource::DailyTally, bad, {{}, {}, U("x"), {}}).has_value());
  bad.search = U("file:///etc/%%word%%");
  EXPECT_FALSE(
      WebLookupUrl(WebLookupMode::PlaceName, WebLookupSource::DailyTally, bad, {{}, {}, U("x"), {}}).has_value());
  // Surrounding blanks are tolerated, but a bare program name is not an address.
  EXPECT_TRUE(OpenableAddress(U(" https://www.example.com/search ")).has_value());
  EXPECT_FALSE(OpenableAddress(U("calc.exe")).has_value());
}

// Records what the program would start.
class RecordingLauncher : public BrowserLauncher {
 public:
  QStringList calls;
  QStringList installed{U("chromium")};
  bool OpenDefault(const QUrl &url) override {
    // The default opener is recorded without an argument count.
    calls << U("default ") + url.toString(QUrl::FullyEncoded);
    return true;
  }
  bool StartBrowser(const QString &program, const QStringList &arguments) override {
    // Each started browser is recorded with its arguments and their count, so tests can assert the
    // address arrived as exactly one argument.
    calls << program + U(" | ") + arguments.join(U(" | ")) + U(" | ") + QString::number(arguments.size());
    return true;
  }
  QString FindProgram(const QString &name) override {
    // Only names in installed resolve, under /usr/bin; an empty result lets tests simulate a
    // missing browser.
    return installed.contains(name) ? U("/usr/bin/") + name : QString();
  }
};

TEST(BrowserLauncher, OneHttpAddressAsOneArgument) {
  RecordingLauncher rec;
  // Each test that installs a recorder puts nullptr back at its end, which the system-launcher
  // test relies on.
  InstallBrowserLauncher(&rec);
  const QUrl url =
      *WebLookupUrl(WebLookupMode::PlaceName, WebLookupSource::DailyTally, kTemplates, {{}, {}, U("a b\" --x"), {}});
  // Only "chromium" is installed at this point, so the Chrome choice is expected to start it.
  EXPECT_TRUE(OpenUrlInBrowser(BrowserChoice::Chrome, url));
  EXPECT_TRUE(OpenUrlInBrowser(BrowserChoice::Default, url));
  rec.installed = {U("microsoft-edge"), U("chromium")};
  EXPECT_TRUE(OpenUrlInBrowser(BrowserChoice::Edge, url));
  // None, a file address, and Chrome with nothing installed must all fail without leaving a call,
  // so exactly three calls are expected.
  EXPECT_FALSE(OpenUrlInBrowser(BrowserChoice::None, url));
  EXPECT_FALSE(OpenUrlInBrowser(BrowserChoice::Chrome, QUrl(U("file:///etc/passwd"))));
  rec.installed.clear();
  EXPECT_FALSE(OpenUrlInBrowser(BrowserChoice::Chrome, url));
  InstallBrowserLauncher(nullptr);
  // The blank, the quote and "--x" all stay inside the one quoted q value.
  const QString address = U("https://search.example/search?hl=ja&q=%22a+b%22+--x%22&lr=lang_ja");
  EXPECT_EQ(rec.calls, (QStringList{U("/usr/bin/chromium | ") + address + U(" | 1"), U("default ") + address,
                                    U("/usr/bin/microsoft-edge | ") + address + U(" | 1")}));
}

// The look-up of a list's place name and of the sheet's word, web search and map, over
// the table of templates and words: every placeholder filled in any letter case, the
// word encoded once, the address as the one argument of the browser chosen.
TEST(WebLookup, EveryTemplateAndWordOpensOneAddress) {
  RecordingLauncher rec;
  rec.installed = {U("google-chrome"), U("microsoft-edge")};
  InstallBrowserLauncher(&rec);
  const BrowserChoice browsers[] = {BrowserChoice::Default, BrowserChoice::Chrome, BrowserChoice::Edge};
  const QString programs[] = {U("default "), U("/usr/bin/google-chrome | "), U("/usr/bin/microsoft-edge | ")};
  int n = 0;
  for (const LookupTemplateCase &t : kLookupTemplates) {
    for (const LookupWordCase &w : kLookupWords) {
      const QString address = LookupAddress(t, w);
      for (const WebLookupMode mode : {WebLookupMode::PlaceName, WebLookupMode::PlaceMap}) {
        for (const WebLookupSource source : {WebLookupSource::DailyTally, WebLookupSource::SheetWord}) {
          // Only the template the mode reads is set; the other stays empty.
          WebLookupTemplates templates;
          (mode == WebLookupMode::PlaceName ? templates.search : templates.map) = U(t.templ);
          // The browser rotates through the three choices across iterations, so template and word
          // pairs meet different launchers.
          const int b = n++ % 3;
          rec.calls.clear();
          EXPECT_EQ(OpenWebLookupInBrowser(browsers[b], mode, source, templates, {{}, {}, U(w.word), {}}),
                    WebLookupResult::Opened)
              << t.templ << " / " << w.word;
          // The expected address comes from the shared case table; started browsers must show
          // exactly one argument.
          const QString call = programs[b] + address + (b == 0 ? QString() : U(" | 1"));
          EXPECT_EQ(rec.calls.join(u'\n').toStdString(), call.toStdString()) << t.templ << " / " << w.word;
        }
      }
    }
  }
  InstallBrowserLauncher(nullptr);
}

// What opens nothing, and why: the sheet window tells the user which it was.
TEST(WebLookup, RefusedTemplatesAndBrowsers) {
  RecordingLauncher rec;
  rec.installed = {U("google-chrome")};
  InstallBrowserLauncher(&rec);
  const struct {
    const char *templ, *word;
    BrowserChoice browser;
    WebLookupResult result;
  } cases[] = {
      {"file:///etc/%%word%%", "passwd", BrowserChoice::Chrome, WebLookupResult::NotAnAddress},
      {"javascript:alert(%%word%%)", "1", BrowserChoice::Chrome, WebLookupResult::NotAnAddress},
      {"%%word%%", "https://evil.example/", BrowserChoice::Chrome, WebLookupResult::NotAnAddress},
      {"https://%%word%%/", "evil.example", BrowserChoice::Chrome, WebLookupResult::NotAnAddress},
      {"calc.exe %%word%%", "x", BrowserChoice::Default, WebLookupResult::NotAnAddress},
      {"   ", "x", BrowserChoice::Default, WebLookupResult::NotAnAddress},
      {"", "JR1ABC", BrowserChoice::Chrome, WebLookupResult::NothingToLookUp},
      {"https://search.example/?q=%%word%%", "", BrowserChoice::Chrome, WebLookupResult::NothingToLookUp},
      {"https://search.example/?q=%%word%%", "x", BrowserChoice::Edge, WebLookupResult::NotStarted},
      {"https://search.example/?q=%%word%%", "x", BrowserChoice::None, WebLookupResult::NotStarted},
      {"https://search.example/?q=%%word%%", "x", BrowserChoice::Chrome, WebLookupResult::Opened},
  };
  for (const auto &c : cases) {
    WebLookupTemplates templates;
    templates.search = U(c.templ);
    rec.calls.clear();
    EXPECT_EQ(OpenWebLookupInBrowser(c.browser, WebLookupMode::PlaceName, WebLookupSource::SheetWord, templates,
                                     {{}, {}, U(c.word), {}}),
              c.result)
        << c.templ << " / " << c.word;
    // A launcher call is recorded only when the result is Opened.
    EXPECT_EQ(rec.calls.size(), c.result == WebLookupResult::Opened ? 1 : 0) << c.templ << " / " << c.word;
  }
  InstallBrowserLauncher(nullptr);
}

// The launcher the program uses is the system's, and it starts the browser binary found
// on PATH with the address as its only argument.
TEST(BrowserLauncher, TheSystemLauncherStartsTheBinaryOnPath) {
  // With no recorder installed, the launcher in use must be the system one.
  EXPECT_NE(dynamic_cast<SystemBrowserLauncher *>(&InstalledBrowserLauncher()), nullptr);
  QTemporaryDir dir;
  const QString out = dir.filePath(U("args.txt"));
  QFile script(dir.filePath(U("chromium")));
  ASSERT_TRUE(script.open(QIODevice::WriteOnly));
  // The script writes the argument count and then each argument, one per line, to a ".part" file
  // and renames it, so the polled name appears only when complete.
  script.write("#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"" + QFile::encodeName(out) + ".part\"\nmv \"" +
               QFile::encodeName(out) + ".part\" \"" + QFile::encodeName(out) + "\"\n");
  script.close();
  script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  const QByteArray path = qgetenv("PATH");
  // The temporary directory goes first on PATH, so "chromium" resolves to the script; PATH is
  // restored straight after the start.
  qputenv("PATH", QFile::encodeName(dir.path()) + ":" + path);
  // Quotes, "--incognito", ";" and an escaped blank must all reach the program unchanged inside
  // one argument.
  const QUrl url(U("https://search.example/search?q=%22a+b%22+--incognito%22;touch%20x"));
  const bool started = OpenUrlInBrowser(BrowserChoice::Chrome, url);
  qputenv("PATH", path);
  ASSERT_TRUE(started);
  // Polls every 20 ms for up to 10 seconds, since the program runs on its own.
  const QDeadlineTimer deadline(10000);
  while (!QFileInfo::exists(out) && !deadline.hasExpired()) QThread::msleep(20);
  QFile f(out);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QList<QByteArray> lines = f.readAll().split('\n');
  ASSERT_GE(lines.size(), 2);
  EXPECT_EQ(lines[0], "1");
  EXPECT_EQ(QString::fromUtf8(lines[1]), url.toString(QUrl::FullyEncoded));
}

TEST(HelpPage, OnlyItsOwnAddressIsAnswered) {
  const QString address = QString::fromLatin1(HelpPageAddress);
  EXPECT_TRUE(address.endsWith(U("/KESTOVA.htm")));
  // Only the exact path is answered: a trailing slash is accepted, while a change of letter case,
  // another file, or a query is refused.
  EXPECT_TRUE(IsHelpPageRequest(QUrl(address)));
  EXPECT_TRUE(IsHelpPageRequest(QUrl(address + u'/')));
  EXPECT_FALSE(IsHelpPageRequest(QUrl(QString(address).replace(U("KESTOVA.htm"), U("kestova.htm")))));
  EXPECT_FALSE(IsHelpPageRequest(QUrl(QString(address).replace(U("KESTOVA.htm"), U("other.htm")))));
  EXPECT_FALSE(IsHelpPageRequest(QUrl(address + U("?x=1"))));
  EXPECT_TRUE(HelpPageContent().contains("<html"));
}

TEST(HelpPage, LinksOnlyWithinThePageOrToRealAddresses) {
  // A link to a placeholder host would send the reader nowhere.
  const QString page = QString::fromUtf8(HelpPageContent());
  // In-page links must name an existing id; any other link must have a host that is not empty and
  // is not an example domain.
  static const QRegularExpression kHref(QStringLiteral("href=\"([^\"]*)\""));
  int links = 0;
  for (auto it = kHref.globalMatch(page); it.hasNext(); ++links) {
    const QString target = it.next().captured(1);
    if (target.startsWith(u'#')) {
      EXPECT_TRUE(page.contains(QStringLiteral("id=\"%1\"").arg(target.mid(1)))) << target.toStdString();
      continue;
    }
    const QString host = QUrl(target).host();
    EXPECT_FALSE(host.isEmpty() || host.endsWith(U("example.com")) || host.endsWith(U(".example")))
        << target.toStdString();
  }
  // The page must hold at least one link for the checks to mean anything.
  EXPECT_GT(links, 0);
}

}  // namespace
