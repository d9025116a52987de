// Sample settings values shared by the tests of the settings file and of the pages
// that apply and collect them, and the keys a value stores.
#pragma once

#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <map>
#include <string>

#include "Cp932.h"
#include "IniFile.h"
#include "Settings.h"

// Every key with a value other than its default, Shift-JIS text included.
inline Settings EveryKeyChanged() {
  // S turns UTF-8 text into a QString; Sjis gives its CP932 bytes, for the fields that hold the
  // file's Shift-JIS bytes as they are.
  const auto S = [](const char *utf8) { return QString::fromUtf8(utf8); };
  const auto Sjis = [](const char *utf8) { return Cp932Encode(QString::fromUtf8(utf8)); };
  Settings s;
  s.myInfo.myCall = "JA1ZZZ";
  s.window = {{40, 32, 1000, 600}, {5, 6, 700, 500}, true, true, 2, S("C:\\画像"), 300};
  s.printer.paperSize = 16;
  // 86400 and -86400 seconds lie one day either side of second 0, so the three dates differ from
  // each other.
  s.date = {IniSecondsToDateTime(86400), IniSecondsToDateTime(-86400), IniSecondsToDateTime(0), true, true, true};
  s.item.placeCodeColumn = RemarksColumn::Remarks1;
  FindSettings &f = s.find;
  f.startButtonShows = StartButtonShows::DailyTally;
  f.everything = false;
  f.jccCodes = f.roadStations = f.contests = true;
  f.freeWordOn = {true, true, true};
  f.roadStationsApart = f.contestsApart = false;
  f.freeWordMatch = {FreeWordMatch::All, FreeWordMatch::Excluded, FreeWordMatch::All};
  f.freeWords = {S("東京"), S("ｶﾞｲﾄﾞ"), S("道の駅")};
  f.callSign = "JA1ABC";
  f.callSignOn = f.noLicenseOnly = f.qslNotSent = f.recordRangeOn = true;
  f.qslExcludeMark = "X";
  f.qslOtherMark = "Z";
  f.firstRecord = "100";
  f.lastRecord = "12345";
  f.caseSensitiveFind = true;
  // A quote, a real CR LF, a backslash before "r" and half-width kana in one history: a round trip
  // must keep the real line break apart from the two written characters.
  f.searchHistory = Sjis("a\"b\r\n東京\\r\r\nｶﾅ");
  s.band.all = false;
  s.band.bands.fill(true);
  s.mode = {true, true, true, true, true, true, true, false, {"CW2", "J3E", S("ｱｲｳ"), "FT4", "JT9", "JT65"}};
  s.replace = {true, true, false, true, 4};
  // "1010101010" and 37 zeros make 47 characters, the length a read cuts this selection to.
  s.display = {true, "1010101010" + std::string(37, '0'), true};
  OtherSettings &o = s.other;
  o.rankingDepth = 3;
  o.wrapSheetLines = o.wrapAtWindowWidth = o.halfWidthKatakana = o.showPlaceSection = o.sheetsWithTally = false;
  // The %% placeholders are kept as written.
  o.urlMyBlog = "https://b.example/?m=%%yyyy%%%%mm%%";
  o.urlSearch = "https://s.example/?q=%%word%%";
  o.urlSoumu = "https://l.example/?MA=%%word%%";
  o.urlMap = "https://m.example/maps/search/%%word%%";
  o.colourStyle = "#0000ff;";
  o.colourStartUrl = "";
  o.colourTabWidth = 13;
  o.jclusterSearchUrl = "https://j.example/";
  o.pdfMarginStyle = "body{margin:0}";
  o.pdfMarginOn = false;
  o.encodeLookupWord = true;
  o.colourByCode = false;
  o.hamlogFolder = S("C:\\ハムログ\\");
  o.roadStationFile = Sjis("道の駅2.mcsv");
  o.awardFile = S("D:\\定義\\JCC.mcsv");
  o.awardSymbol = "YU";
  o.jclusterPrefecture = "13*";
  o.addUnoperatedPlaces = false;
  o.prefectureListScroll = 7;
  s.fonts = {SheetFontRecord{1, 255, -16, Sjis("ＭＳ ゴシック"), 2, 12, 1},
             SheetFontRecord{2, -1, -20, Sjis("メイリオ"), 1, 10, 0}};
  // Flipping each flag makes every one differ from its default, whatever that default is.
  for (bool &shown : s.dispFreq.shown) shown = !shown;
  s.dispFreq.zeroAsBlank = true;
  s.callPickup = {CallListLayout::Tab5, false, S("/P 含む"), false, "\\bJA\\d\\b", "\\bJR\\d\\b"};
  s.sendRemarks = {" %%Q%% ", true, true, true, true, true, true, true, S("#1234 東京都 ｱｲｳ"), "CW", true, "Contest"};
  return s;
}

// "Section/Key" -> value of every key a save of `s` writes.
inline std::map<QString, QString> StoredKeys(const Settings &s) {
  // The file lives in a temporary folder that is removed on return, so every key is read out
  // before then.
  QTemporaryDir dir;
  IniFile ini(dir.filePath("KESTOVA.ini"));
  std::map<QString, QString> keys;
  // A failed save or an unreadable file gives an empty map.
  if (!WriteSettingsFile(ini, s)) return keys;
  QFile f(ini.FileName());
  if (!f.open(QIODevice::ReadOnly)) return keys;
  QString section;
  // The whole file is decoded from CP932 and split on CR LF, the ending a save writes.
  for (const QString &line : Cp932Decode(f.readAll().toStdString()).split(QStringLiteral("\r\n"))) {
    // "[Window]" gives mid(1, 8 - 2) = "Window"; a key line needs '=' after its first character,
    // and a later duplicate overwrites an earlier one.
    if (line.startsWith(QLatin1Char('[')))
      section = line.mid(1, line.size() - 2);
    else if (const qsizetype eq = line.indexOf(QLatin1Char('=')); eq > 0)
      keys[section + QLatin1Char('/') + line.left(eq)] = line.mid(eq + 1);
  }
  return keys;
}
