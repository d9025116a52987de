/*
 * Loads and saves the settings file through one list of keys, VisitSettings, which a Reader and a
 * Writer both walk, so each key's section, name and codec is written down once. Each key pairs a
 * Settings member with a codec whose Read turns stored text into the typed value and whose Write
 * gives the text to store: plain text, optional text, or a StoredPath with a companion key.
 * ReadSettings lays the file over the current settings. WriteSettingsFile collects every section
 * and passes them to IniFile::WriteSections in one call, through a ".saving" working file.
 * WriteSettingsKeys does the same for a list of "Section/Key" names.
 */
#include "Settings.h"

#include "IniFile.h"
#include "SettingsPath.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace {

// Built on first use; it supplies the fixed defaults of VisitSettings and the design texts that
// ReadSettings puts into empty record-number edits.
const Settings &TypedDefaults() {
  static const Settings defaults;
  return defaults;
}

// How one key is read and written. Read gets the default of a missing key and the
// value the program holds now (which only the choices that keep it on an unknown
// value look at); Write gives the stored text, or nothing for a key left out.

struct BoolKey {
  bool Read(const IniFile &ini, const QString &sec, const QString &key, bool def, bool) const {
    return ini.ReadBool(sec, key, def);
  }
  QString Write(bool v) const { return v ? QStringLiteral("1") : QStringLiteral("0"); }
};

struct IntKey {
  int Read(const IniFile &ini, const QString &sec, const QString &key, int def, int) const {
    return ini.ReadInteger(sec, key, def);
  }
  QString Write(int v) const { return QString::number(v); }
};

// An integer of which the low 8 bits are kept.
struct ByteKey {
  // Only the low byte survives: a stored 300 reads as 44 (300 & 0xFF), and -1 reads as 255.
  uint8_t Read(const IniFile &ini, const QString &sec, const QString &key, uint8_t def, uint8_t) const {
    return static_cast<uint8_t>(ini.ReadInteger(sec, key, def) & 0xFF);
  }
  QString Write(uint8_t v) const { return QString::number(v); }
};

struct DateKey {
  QDateTime Read(const IniFile &ini, const QString &sec, const QString &key, const QDateTime &def,
                 const QDateTime &) const {
    // The stored number is the local wall-clock time counted as if it were UTC (see
    // DateTimeToIniSeconds), so a missing key gives back `def` after a round trip through both
    // conversions.
    return IniSecondsToDateTime(ini.ReadInt64(sec, key, DateTimeToIniSeconds(def)));
  }
  QString Write(const QDateTime &v) const { return QString::number(DateTimeToIniSeconds(v)); }
};

// A combo box's item index; an index outside its `items` reads as -1 (no selection).
struct ComboKey {
  int items;
  // The range check covers the default too: with three items, a stored 5 or -2 reads as -1, and so
  // does a missing key whose default lies outside 0..items-1.
  int Read(const IniFile &ini, const QString &sec, const QString &key, int def, int) const {
    const int i = ini.ReadInteger(sec, key, def);
    return i >= 0 && i < items ? i : -1;
  }
  QString Write(int v) const { return QString::number(v); }
};

struct TextKey {
  bool trimRead = false;
  bool trimWritten = false;
  // trimRead trims on load and trimWritten on save; VisitSettings's `trimmed` sets both, and
  // HTML_LMARGIN sets only the second.
  QString Read(const IniFile &ini, const QString &sec, const QString &key, const QString &def, const QString &) const {
    const QString v = ini.ReadString(sec, key, def);
    return trimRead ? TrimSettingText(v) : v;
  }
  QString Write(const QString &v) const { return trimWritten ? TrimSettingText(v) : v; }
};

// Written inside one pair of double quotes, which the reader drops again: blanks at
// the ends survive.
struct QuotedTextKey {
  QString Read(const IniFile &ini, const QString &sec, const QString &key, const QString &def, const QString &) const {
    return ini.ReadString(sec, key, def);
  }
  QString Write(const QString &v) const { return QLatin1Char('"') + v + QLatin1Char('"'); }
};

// A Shift-JIS byte string.
struct ByteStringKey {
  bool trimRead = false;
  bool fileNameOnly = false;
  std::string Read(const IniFile &ini, const QString &sec, const QString &key, const std::string &def,
                   const std::string &) const {
    // The byte-string default is decoded so that ReadString can hand it back for a missing key. It
    // then goes through the same trim and file-name cut and is encoded again, so even the default
    // comes out trimmed and cut.
    QString v = ini.ReadString(sec, key, Cp932Decode(def));
    if (trimRead) v = TrimSettingText(v);
    if (fileNameOnly) v = FileNamePart(v);
    return Cp932Encode(v);
  }
  QString Write(const std::string &v) const { return Cp932Decode(v); }
};

// The main key's text and, where it does not bring the path back, the companion's.
struct StoredPath {
  QString main;
  std::optional<QString> exact;
};

// A path the user chose: exact both ways (SettingsPath.h), read trimmed.
struct PathKey {
  QString Read(const IniFile &ini, const QString &sec, const QString &key, const QString &def, const QString &) const {
    // The companion key sits in the same section under PathCompanionKey(key) and is read as a long
    // string. It is used only when its Shift-JIS form matches the trimmed main text exactly.
    const QString main = TrimSettingText(ini.ReadString(sec, key, def));
    const std::optional<QString> exact = PathFromExactText(ini.ReadLongString(sec, PathCompanionKey(key), QString()));
    // A main key written since by another hand wins over the companion.
    if (exact && ShiftJisFormOfPath(*exact) == main) return *exact;
    return main;
  }
  StoredPath Write(const QString &v) const {
    // With no companion needed, the Writer records the companion's name as erased, so an older
    // exact form cannot outlive a new plain path.
    if (PathNeedsCompanion(v)) return {v, ExactPathText(v)};
    return {v, std::nullopt};
  }
};

struct SearchHistoryKey {
  std::string Read(const IniFile &ini, const QString &sec, const QString &key, const std::string &def,
                   const std::string &) const {
    // The default is encoded first, so a missing key decodes back to `def` unchanged.
    return DecodeSearchHistory(ini.ReadString(sec, key, EncodeSearchHistory(def)));
  }
  QString Write(const std::string &v) const { return EncodeSearchHistory(v); }
};

struct PrefectureSelectionKey {
  std::string Read(const IniFile &ini, const QString &sec, const QString &key, const std::string &def,
                   const std::string &) const {
    // A longer stored selection is cut to SettingsPrefectureCount characters. After trimming, a
    // stored "101" becomes "101" followed by '0's up to that count.
    std::string v =
        TrimSettingText(ini.ReadString(sec, key, QString::fromStdString(def))).left(SettingsPrefectureCount).toStdString();
    // Callers index every prefecture: a shorter selection is filled with "not chosen".
    if (v.size() < size_t(SettingsPrefectureCount)) v.append(SettingsPrefectureCount - v.size(), '0');
    return v;
  }
  QString Write(const std::string &v) const { return QString::fromStdString(v); }
};

struct RemarksColumnKey {
  static QString Code(RemarksColumn c) {
    return c == RemarksColumn::Remarks1 ? QStringLiteral("Remarks1") : QStringLiteral("Remarks2");
  }
  RemarksColumn Read(const IniFile &ini, const QString &sec, const QString &key, RemarksColumn def,
                     RemarksColumn) const {
    // Exactly "Remarks1", case and all; anything else is the second column.
    return ini.ReadString(sec, key, Code(def)) == QLatin1String("Remarks1") ? RemarksColumn::Remarks1
                                                                            : RemarksColumn::Remarks2;
  }
  // For None no key is written at all: the Writer's optional Put skips it. Reading the file back
  // then gives the fixed default.
  std::optional<QString> Write(RemarksColumn v) const {
    if (v == RemarksColumn::None) return std::nullopt;
    return Code(v);
  }
};

struct StartButtonKey {
  StartButtonShows Read(const IniFile &ini, const QString &sec, const QString &key, StartButtonShows def,
                        StartButtonShows current) const {
    // Any value other than 1 or 2 keeps the setting the program already holds. That includes a
    // missing key, unless the fixed default itself is 1 or 2.
    switch (ini.ReadInteger(sec, key, int(def))) {
      case 1:
        return StartButtonShows::PlaceTally;
      case 2:
        return StartButtonShows::DailyTally;
      default:
        return current;
    }
  }
  QString Write(StartButtonShows v) const { return QString::number(int(v)); }
};

struct FreeWordMatchKey {
  FreeWordMatch Read(const IniFile &ini, const QString &sec, const QString &key, FreeWordMatch def,
                     FreeWordMatch) const {
    // The comparison is on text, so "01" or " 1" reads as Excluded, like any text other than "1"
    // or "2".
    const QString v = ini.ReadString(sec, key, Write(def));
    return v == QLatin1String("1")   ? FreeWordMatch::Any
           : v == QLatin1String("2") ? FreeWordMatch::All
                                     : FreeWordMatch::Excluded;
  }
  QString Write(FreeWordMatch v) const { return QString::number(int(v)); }
};

struct CallListLayoutKey {
  CallListLayout Read(const IniFile &ini, const QString &sec, const QString &key, CallListLayout def,
                      CallListLayout) const {
    // Only 2 and 3 pick the five-per-line layouts; every other integer, a bad one included, reads
    // as Lines.
    const int v = ini.ReadInteger(sec, key, int(def));
    return v == 2 ? CallListLayout::Comma5 : v == 3 ? CallListLayout::Tab5 : CallListLayout::Lines;
  }
  QString Write(CallListLayout v) const { return QString::number(int(v)); }
};

// A key that is written but never read: the load keeps the default.
template <class Codec>
struct WrittenOnly {
  // Read returns `def`. Under the four-argument Key that is the fixed default, so ReCalc is reset
  // on every load. Under the three-argument Key it is the member itself, so SendQSL2 keeps the
  // value the program holds.
  Codec codec;
  template <class T>
  T Read(const IniFile &, const QString &, const QString &, const T &def, const T &) const {
    return def;
  }
  template <class T>
  auto Write(const T &v) const {
    return codec.Write(v);
  }
};

// Indexed in step with s.band.bands: reordering this list would read each band's stored flag into
// another band's box.
const std::array<const char *, SettingsBandCount> kBandKeys = {"F1R9",  "F3R5",  "F7",    "F10",  "F14",  "F18",
                                                               "F21",   "F24",   "F28",   "F50",  "F144", "F430",
                                                               "F1200", "F2400", "F5600", "OTHER"};
const std::array<const char *, 6> kUserModeKeys = {"STR1", "STR2", "STR3", "STR4", "STR5", "STR6"};

// Every key of the file in the order of a save. `io` is a Reader or a Writer: Key(name,
// member, codec) for a key whose missing value keeps the member, and Key(name, member,
// codec, default) for a key with a fixed default.
template <class IO, class S>
void VisitSettings(IO &io, S &s) {
  // The fixed defaults passed as the fourth argument of Key below; keys without one fall back to
  // the member's current value.
  const Settings &d = TypedDefaults();
  const BoolKey flag;
  const IntKey number;
  const TextKey text;
  const TextKey trimmed{true, true};

  // The calls below run in save order. The Writer puts sections in the order they first appear and
  // keys in the order they come.
  io.Section("MY_INFO");
  io.Key("MyCALL", s.myInfo.myCall, trimmed);

  io.Section("Window");
  io.Key("Left", s.window.main.left, number);
  io.Key("Top", s.window.main.top, number);
  io.Key("Height", s.window.main.height, number);
  io.Key("Width", s.window.main.width, number);
  io.Key("A_Left", s.window.sheet.left, number);
  io.Key("A_Top", s.window.sheet.top, number);
  io.Key("A_Width", s.window.sheet.width, number);
  io.Key("A_Height", s.window.sheet.height, number);
  io.Key("Maximized", s.window.mainMaximized, flag);
  io.Key("A_Maximized", s.window.sheetMaximized, flag);
  io.Key("A_Frame", s.window.pngFrame, number);
  io.Key("A_ImageDir", s.window.lastPngFolder, PathKey{});
  io.Key("Split1", s.window.dbMonitorSplit, number);

  io.Section("Printer");
  io.Key("PaperSize", s.printer.paperSize, number);

  io.Section("Date");
  io.Key("Date1", s.date.periodEnd, DateKey{});
  io.Key("Date2", s.date.periodStart, DateKey{});
  // A fixed default, so a missing Date3 resets the start-up start date instead of keeping the one
  // in memory.
  io.Key("Date3", s.date.startUpStart, DateKey{}, d.date.startUpStart);
  io.Key("StartInit", s.date.startUpSetsStart, flag);
  io.Key("FromToday", s.date.startUpEndsToday, flag);
  io.Key("StartInitToday", s.date.startUpStartsToday, flag);

  io.Section("Item");
  io.Key("Select", s.item.placeCodeColumn, RemarksColumnKey{}, d.item.placeCodeColumn);

  io.Section("Find");
  io.Key("StartBtnMenu", s.find.startButtonShows, StartButtonKey{}, d.find.startButtonShows);
  io.Key("ALL", s.find.everything, flag);
  io.Key("JCC", s.find.jccCodes, flag);
  io.Key("RS", s.find.roadStations, flag);
  io.Key("TEST", s.find.contests, flag);
  // Key numbers start at 1: freeWordOn[0] is stored as "Chk1".
  for (size_t i = 0; i < 3; ++i) io.Key(QStringLiteral("Chk%1").arg(i + 1), s.find.freeWordOn[i], flag);
  io.Key("DspRS", s.find.roadStationsApart, flag);
  io.Key("DspTEST", s.find.contestsApart, flag);
  for (size_t i = 0; i < 3; ++i)
    io.Key(QStringLiteral("Sel%1").arg(i + 1), s.find.freeWordMatch[i], FreeWordMatchKey{}, d.find.freeWordMatch[i]);
  for (size_t i = 0; i < 3; ++i) io.Key(QStringLiteral("Str%1").arg(i + 1), s.find.freeWords[i], text);
  io.Key("Call", s.find.callSign, text);
  io.Key("CallON", s.find.callSignOn, flag);
  io.Key("NoLicense", s.find.noLicenseOnly, flag);
  io.Key("NoSendQSL", s.find.qslNotSent, flag);
  io.Key("SendQSL1", s.find.qslExcludeMark, text);
  // Saved but never loaded: on load the member keeps the value the program holds (WrittenOnly with
  // no fixed default).
  io.Key("SendQSL2", s.find.qslOtherMark, WrittenOnly<TextKey>{});
  io.Key("RecNumON", s.find.recordRangeOn, flag);
  io.Key("RecNum1", s.find.firstRecord, text);
  io.Key("RecNum2", s.find.lastRecord, text);

  io.Section("Band");
  io.Key("ALL", s.band.all, flag);
  for (size_t i = 0; i < kBandKeys.size(); ++i) io.Key(kBandKeys[i], s.band.bands[i], flag);

  io.Section("Mode");
  // The first four keys sit one caption off: the "CW" box under ALL, "SSB" under CW, "FM"
  // under SSB and "AM" under FM. Every settings file written so far holds the boxes under
  // these names, so keys that followed the captions would read each of them into the
  // wrong box (and ALL=1 would tick "CW", not all modes): keep them as they are.
  io.Key("ALL", s.mode.cw, flag);
  io.Key("CW", s.mode.ssb, flag);
  io.Key("SSB", s.mode.fm, flag);
  io.Key("FM", s.mode.am, flag);
  io.Key("RTTY", s.mode.rtty, flag);
  io.Key("PSK", s.mode.psk, flag);
  io.Key("SSTV", s.mode.sstv, flag);
  io.Key("OTHER", s.mode.userModesOn, flag);
  for (size_t i = 0; i < kUserModeKeys.size(); ++i) io.Key(kUserModeKeys[i], s.mode.userModes[i], text);

  io.Section("Replace");
  io.Key("Inhibit", s.replace.inhibit, flag);
  // Saved but never loaded; with a fixed default, every load sets the member to that default
  // whatever the file holds.
  io.Key("ReCalc", s.replace.recalcAfterReplace, WrittenOnly<BoolKey>{}, d.replace.recalcAfterReplace);
  io.Key("PartNone", s.replace.wholeMatchesOnly, flag);
  io.Key("Selected", s.replace.chosenColumnOn, flag);
  io.Key("Item", s.replace.chosenColumn, ComboKey{ReplaceColumnItems}, d.replace.chosenColumn);

  io.Section("Display");
  io.Key("On", s.display.addChosenPrefectures, flag);
  io.Key("Sel", s.display.prefectureSelection, PrefectureSelectionKey{});
  // Unlike the keys around it, a missing ListSort goes to the fixed default rather than keeping
  // the current value.
  io.Key("ListSort", s.display.checkedPrefecturesFirst, flag, d.display.checkedPrefecturesFirst);

  io.Section("Other");
  io.Key("QSORANKING", s.other.rankingDepth, ComboKey{RankingDepthItems}, d.other.rankingDepth);
  io.Key("ORIKAESHI", s.other.wrapSheetLines, flag);
  io.Key("WORDWRAP", s.other.wrapAtWindowWidth, flag);
  io.Key("HankakuConv", s.other.halfWidthKatakana, flag);
  io.Key("UNYOUTI_DISP", s.other.showPlaceSection, flag);
  io.Key("IKKI_DISP", s.other.sheetsWithTally, flag);
  io.Key("URLMyBlog", s.other.urlMyBlog, text);
  io.Key("URLSearch", s.other.urlSearch, text);
  io.Key("URLSoumu", s.other.urlSoumu, text);
  io.Key("URLMap", s.other.urlMap, text);
  io.Key("ColorTag", s.other.colourStyle, text);
  io.Key("ColorDefUrl", s.other.colourStartUrl, text);
  io.Key("ColorEditTabN", s.other.colourTabWidth, ComboKey{ColourTabWidthItems});
  io.Key("JClusterSearchUrl", s.other.jclusterSearchUrl, text);
  io.Key("HTML_LMARGIN", s.other.pdfMarginStyle, TextKey{false, true});
  io.Key("HTML_LMARGIN_ON", s.other.pdfMarginOn, flag);
  io.Key("Encode", s.other.encodeLookupWord, flag);
  io.Key("Highlight", s.other.colourByCode, flag);
  io.Key("hamlog_dir", s.other.hamlogFolder, PathKey{});
  io.Key("mitinoeki_mcsv", s.other.roadStationFile, ByteStringKey{true, true}, d.other.roadStationFile);
  io.Key("csvFile_PK", s.other.awardFile, PathKey{});
  io.Key("award_cd", s.other.awardSymbol, trimmed);
  io.Key("JClusterCode", s.other.jclusterPrefecture, trimmed);
  io.Key("JClusterNoQSO", s.other.addUnoperatedPlaces, flag);
  io.Key("PrefScrollPos", s.other.prefectureListScroll, number);

  // One section per font, "Font_0" upward. Each missing key falls back to that font's own default
  // record.
  for (size_t i = 0; i < s.fonts.size(); ++i) {
    const SheetFontRecord &f = d.fonts[i];
    io.Section(QStringLiteral("Font_%1").arg(i));
    io.Key("Charset", s.fonts[i].Charset, ByteKey{}, f.Charset);
    io.Key("Color", s.fonts[i].Color, number, f.Color);
    io.Key("Height", s.fonts[i].Height, number, f.Height);
    io.Key("Name", s.fonts[i].Name, ByteStringKey{}, f.Name);
    io.Key("Pitch", s.fonts[i].Pitch, number, f.Pitch);
    io.Key("Sise", s.fonts[i].Size, number, f.Size);
    io.Key("TateYoko", s.fonts[i].TateYoko, ByteKey{}, f.TateYoko);
  }

  // "Find" comes up a second time. The Writer finds the existing section and adds these keys after
  // the earlier Find keys instead of starting a new section.
  io.Section("Find");
  io.Key("CharCase", s.find.caseSensitiveFind, flag);
  io.Key("Hist", s.find.searchHistory, SearchHistoryKey{}, d.find.searchHistory);

  io.Section("DispFreq");
  for (size_t i = 0; i < s.dispFreq.shown.size(); ++i)
    io.Key(QString::asprintf("Freq_%02d", int(i) + 1), s.dispFreq.shown[i], flag);
  io.Key("ZeroSpace", s.dispFreq.zeroAsBlank, flag);

  io.Section("CallPickup");
  io.Key("FormSel", s.callPickup.layout, CallListLayoutKey{});
  io.Key("Portable", s.callPickup.keepPortableSuffix, flag);
  io.Key("Portable_Caption", s.callPickup.portableCaption, text);
  io.Key("DupeCut", s.callPickup.removeDuplicates, flag);
  io.Key("MatchScript_F", s.callPickup.pattern, text);
  io.Key("MatchScript_P", s.callPickup.portablePattern, text);

  io.Section("SendRmks");
  // Quoted, so blanks at the ends of the template survive a save and load.
  io.Key("Script", s.sendRemarks.remarksTemplate, QuotedTextKey{});
  io.Key("JCCG", s.sendRemarks.hashAsJcc, flag);
  io.Key("Copy", s.sendRemarks.alsoClipboard, flag);
  io.Key("MsgCW", s.sendRemarks.cwText, flag);
  io.Key("MsgCWPort", s.sendRemarks.cwPortable, flag);
  io.Key("InhHamlog", s.sendRemarks.noHamlog, flag);
  io.Key("ConvHankaku", s.sendRemarks.halfWidthKana, flag);
  io.Key("NoneSpace", s.sendRemarks.removeBarAndSpace, flag);
  io.Key("Hist1", s.sendRemarks.lastRemarks, text);
  io.Key("Hist2", s.sendRemarks.lastCwText, text);
  io.Key("DraloTrans", s.sendRemarks.toDralo, flag);
  io.Key("DraloTitle", s.sendRemarks.draloTitle, text);
}

// Section must be called before Key: each Key reads from the last section named.
class Reader {
 public:
  explicit Reader(const IniFile &ini) : ini_(ini) {}
  void Section(const QString &name) { section_ = name; }
  template <class T, class Codec>
  void Key(const QString &key, T &value, const Codec &codec) {
    // The member is both the default and the current value, so a missing key leaves it as the
    // codec reads it back.
    value = codec.Read(ini_, section_, key, value, value);
  }
  template <class T, class Codec>
  void Key(const QString &key, T &value, const Codec &codec, const T &fixedDefault) {
    // A missing key takes `fixedDefault`. The member still goes in as the current value, which
    // StartButtonKey returns for unknown numbers.
    value = codec.Read(ini_, section_, key, fixedDefault, value);
  }

 private:
  const IniFile &ini_;
  QString section_;
};

// Gathers the texts by section, each section once, in the order the sections first
// come: the order in which one write per key would have put them into a fresh file.
class Writer {
 public:
  using Values = std::vector<std::pair<QString, QString>>;
  // Only the keys named "Section/Key" when `only` is given.
  explicit Writer(std::optional<QStringList> only = std::nullopt) : only_(std::move(only)) {}
  void Section(const QString &name) {
    // A linear search for the section name. When none matches, the loop ends with current_ equal
    // to the old size, which is the index of the section appended on the next line.
    for (current_ = 0; current_ < sections_.size(); ++current_)
      if (sections_[current_].first == name) return;
    sections_.emplace_back(name, Values());
  }
  template <class T, class Codec>
  void Key(const QString &key, const T &value, const Codec &codec) {
    if (Wanted(key)) Put(key, codec.Write(value));
  }
  template <class T, class Codec>
  void Key(const QString &key, const T &value, const Codec &codec, const T &) {
    if (Wanted(key)) Put(key, codec.Write(value));
  }
  const std::vector<std::pair<QString, Values>> &Sections() const { return sections_; }
  // Companion keys that a path no longer needs.
  const std::vector<IniFile::KeyName> &Erased() const { return erased_; }

 private:
  bool Wanted(const QString &key) const {
    // With `only` given, the key is checked as "Section/Key", for example "Find/Hist", using the
    // current section's name.
    return !only_ || only_->contains(sections_[current_].first + QLatin1Char('/') + key);
  }
  void Put(const QString &key, const QString &text) { sections_[current_].second.emplace_back(key, text); }
  // An empty optional writes nothing, so the key is left out of its section.
  void Put(const QString &key, const std::optional<QString> &text) {
    if (text) Put(key, *text);
  }
  // The companion is stored or marked for erasure only when the main key is wanted; `only` is not
  // checked again for the companion's own name.
  void Put(const QString &key, const StoredPath &path) {
    Put(key, path.main);
    if (path.exact)
      Put(PathCompanionKey(key), *path.exact);
    else
      erased_.emplace_back(sections_[current_].first, PathCompanionKey(key));
  }
  std::vector<std::pair<QString, Values>> sections_;
  std::vector<IniFile::KeyName> erased_;
  std::optional<QStringList> only_;
  size_t current_ = 0;
};

}  // namespace

int64_t DateTimeToIniSeconds(const QDateTime &local) {
  // The local wall-clock fields are read as UTC, so the stored number does not depend on the time
  // zone. The epoch's own wall-clock time is stored as 0 everywhere.
  return QDateTime(local.date(), local.time(), Qt::UTC).toSecsSinceEpoch();
}

QDateTime IniSecondsToDateTime(int64_t seconds) {
  // The reverse step: the fields are taken in UTC and given back as local time, so the wall-clock
  // time makes the round trip unchanged.
  const QDateTime utc = QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
  return QDateTime(utc.date(), utc.time(), Qt::LocalTime);
}

QString EncodeSearchHistory(const std::string &history) {
  // Wraps the text in double quotes and escapes the four characters that would break a one-line
  // value: `x"y` is stored as `"x\qy"`, and a line break as `\r\n`.
  const QString text = Cp932Decode(history);
  QString out;
  out.reserve(text.size() + 2);
  out += QLatin1Char('"');
  for (QChar ch : text) {
    switch (ch.unicode()) {
      case '\\':
        out += QLatin1String("\\\\");
        break;
      case '\r':
        out += QLatin1String("\\r");
        break;
      case '\n':
        out += QLatin1String("\\n");
        break;
      case '"':
        out += QLatin1String("\\q");
        break;
      default:
        out += ch;
    }
  }
  out += QLatin1Char('"');
  return out;
}

std::string DecodeSearchHistory(const QString &stored) {
  QString out;
  for (qsizetype i = 0; i < stored.size(); ++i) {
    const QChar ch = stored[i];
    // Every double quote is dropped, not only the outer pair. This loses nothing written by
    // EncodeSearchHistory, since that writes inner quotes as \q.
    if (ch == QLatin1Char('"')) continue;  // the enclosing pair, when the reader left it
    if (ch == QLatin1Char('\\') && i + 1 < stored.size()) {
      // The position of the escape letter in "rnq\\" picks the character at the same position in
      // the second string: 'q' is at 2, which gives '"'. A backslash before any other character,
      // or at the end, is kept as it is.
      const qsizetype escape = QStringLiteral("rnq\\").indexOf(stored[i + 1]);
      if (escape >= 0) {
        out += QStringLiteral("\r\n\"\\")[escape];
        ++i;
        continue;
      }
    }
    out += ch;
  }
  return Cp932Encode(out);
}

QString FileNamePart(const QString &path) {
  qsizetype cut = -1;
  // The cut comes after the last of any of the three separators: "C:\a\b.csv" gives "b.csv",
  // "C:x.csv" gives "x.csv", and a name without one stays whole (cut -1).
  for (QChar sep : {QLatin1Char('\\'), QLatin1Char(':'), QLatin1Char('/')}) cut = std::max(cut, path.lastIndexOf(sep));
  return path.mid(cut + 1);
}

void ApplyStartUpPeriod(DateSettings &date, const QDateTime &now) {
  // The start changes only when startUpSetsStart is on; it becomes today or the stored start-up
  // start. The end is set to today on its own flag, whatever the start does.
  if (date.startUpSetsStart) date.periodStart = date.startUpStartsToday ? now : date.startUpStart;
  if (date.startUpEndsToday) date.periodEnd = now;
}

Settings ReadSettings(const IniFile &ini, const Settings &current) {
  // Starting from the current settings lets keys without a fixed default keep the program's values
  // when the file lacks them.
  Settings s = current;
  Reader reader(ini);
  VisitSettings(reader, s);
  // An empty record-number edit gets its design text.
  if (s.find.firstRecord.isEmpty()) s.find.firstRecord = TypedDefaults().find.firstRecord;
  if (s.find.lastRecord.isEmpty()) s.find.lastRecord = TypedDefaults().find.lastRecord;
  return s;
}

bool WriteSettingsFile(IniFile &ini, const Settings &s) {
  Writer writer;
  VisitSettings(writer, s);
  // Every section in one write, through a working copy, so a failed save leaves the
  // previous file whole (the start-up cache's section included). Every close saves the
  // settings: a file that already holds these bytes is left alone.
  return ini.WriteSections(writer.Sections(), ini.FileName() + QStringLiteral(".saving"), writer.Erased());
}

bool WriteSettingsKeys(IniFile &ini, const Settings &s, const QStringList &keys) {
  // The filtered Writer still visits every section and leaves empty ones behind. They are dropped
  // below, so the write only gets sections that hold a chosen key; the erased companions are
  // passed on as collected.
  Writer writer(keys);
  VisitSettings(writer, s);
  std::vector<std::pair<QString, IniFile::Values>> sections;
  for (const auto &section : writer.Sections())
    if (!section.second.empty()) sections.push_back(section);
  return ini.WriteSections(sections, ini.FileName() + QStringLiteral(".saving"), writer.Erased());
}
