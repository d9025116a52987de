/*
 * Loads the main window's settings from an INI file into its controls and into this module's
 * globals, and saves them back. LoadFile walks the sections in a fixed order, usually passing a
 * control's current value as the default so that a missing key leaves the control unchanged.
 * SaveFile writes the same keys through Writer, which throws at the first failed write. Plain
 * one-control keys are listed once in PlainKey tables that both directions walk. Controls are
 * looked up by designer name and throw logic_error when a name is absent. SaveSettings writes into
 * a working copy and swaps it in only when every key was written.
 */
#include "Settings.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QScrollBar>
#include <QSplitter>
#include <QTableView>
#include <stdexcept>

#include "Cp932.h"
#include "FileUtil.h"
#include "IniFile.h"
#include "MessageDlg.h"
#include "Unit1.h"
#include "Unit2.h"
#include "WinApi.h"

// Index 2 to 5 hold the sheet window's left, top, width and height (keys A_Left to A_Height), and
// index 6 holds the frame choice (A_Frame). LoadFile keeps these values when the keys are absent,
// and SaveFile falls back to them when no sheet window exists.
std::array<int, 8> WindowSettings = {-1, 1, -1, -1, -1, -1, 1, 0};
int PaperSize = 9;
std::array<SheetFontRecord, 2> SheetFontSettings;
SheetOptionFlags SheetOptions;
std::string SearchHistory;
// One character per prefecture, always padded to 47 by LoadFile; '0' marks a prefecture as not
// chosen.
std::string PrefectureSelection(47, '0');
bool PrefListCheckedFirst = false;
int PrefListScrollPos = 0;
AppPathValues AppPaths;
// Default for MatchScript_F. The group captures the one to four letters after the prefix and
// digit, so "JA1ABC" yields "ABC". A value read from the file replaces it.
QString CallPickupPatternF = QStringLiteral(
    "\\b(?:JA|JB|JC|JD|JE|JF|JG|JH|JI|JJ|JK|JL|JM|JN|JO|JP|JQ|JR|JS|JT|JU|JV|JW|JX|JY|JZ|7J|7K|7L|7M|7N|8J|8N)"
    "\\d([A-Z]{1,4})\\b");
// Default for MatchScript_P: same as above, but with an optional "/" and one or two digits, so
// "JA1ABC/3" also yields "ABC".
QString CallPickupPatternP = QStringLiteral(
    "\\b(?:JA|JB|JC|JD|JE|JF|JG|JH|JI|JJ|JK|JL|JM|JN|JO|JP|JQ|JR|JS|JT|JU|JV|JW|JX|JY|JZ|7J|7K|7L|7M|7N|8J|8N)"
    "\\d([A-Z]{1,4})(?:/\\d{1,2})?\\b");

namespace {

// Trims characters up to U+0020 at both ends; the ideographic space stays.
QString TrimBlanks(const QString &s) {
  // Example: " JA1ABC\t" becomes "JA1ABC". An all-blank string makes b reach e, so the result is
  // empty.
  int b = 0, e = s.size();
  while (b < e && s[b].unicode() <= 0x20) ++b;
  while (e > b && s[e - 1].unicode() <= 0x20) --e;
  return s.mid(b, e - b);
}

// The file name part of a path: after the last "\", ":" or "/".
QString FileNamePart(const QString &path) {
  // Takes the largest of the three last positions. With no separator, cut stays -1 and the whole
  // string is returned: "C:\data\a.csv" gives "a.csv", "D:x.csv" gives "x.csv", "a.csv" stays
  // "a.csv".
  int cut = -1;
  for (QChar sep : {QChar('\\'), QChar(':'), QChar('/')}) cut = std::max(cut, int(path.lastIndexOf(sep)));
  return path.mid(cut + 1);
}

// Settings write errors: the file that could not be written.
struct SettingsWriteError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Looks controls up by their designer names; a missing control is a programming error.
class Controls {
public:
  explicit Controls(TForm1 *f) : f_(f) {}
  template <typename T = QWidget>
  T *get(const char *name) const {
    // findChild searches all descendants of the form by objectName, so any nested control with
    // this name is found.
    T *w = f_->findChild<T *>(QString::fromLatin1(name));
    if (!w) throw std::logic_error(std::string("control missing: ") + name);
    return w;
  }
  QAbstractButton *box(const char *name) const { return get<QAbstractButton>(name); }
  QLineEdit *edit(const char *name) const { return get<QLineEdit>(name); }
  QComboBox *combo(const char *name) const { return get<QComboBox>(name); }

private:
  TForm1 *f_;
};

// A plain key: one control property, one key.
enum class Kind { Check, Text, ComboIndex };
// key is the INI key within the section given at the call, control is the control's objectName,
// and kind picks the property read or written.
struct PlainKey {
  const char *key;
  const char *control;
  Kind kind;
};

// The default passed to each Read call is the control's current state, so an absent key changes
// nothing. A stored combo index outside 0..count-1 (say 5 with 3 items) clears the selection to -1
// instead of being passed on.
void LoadPlain(IniFile &ini, const Controls &c, const QString &section, const PlainKey &k) {
  switch (k.kind) {
    case Kind::Check: {
      QAbstractButton *b = c.box(k.control);
      b->setChecked(ini.ReadBool(section, k.key, b->isChecked()));
      break;
    }
    case Kind::Text: {
      QLineEdit *e = c.edit(k.control);
      e->setText(ini.ReadString(section, k.key, e->text()));
      break;
    }
    case Kind::ComboIndex: {
      QComboBox *b = c.combo(k.control);
      int i = ini.ReadInteger(section, k.key, b->currentIndex());
      b->setCurrentIndex(i >= 0 && i < b->count() ? i : -1);
      break;
    }
  }
}

// Wraps the IniFile write calls. A false return from any of them throws SettingsWriteError, which
// ends SaveFile at that key. shownPath is the real settings path rather than the working copy it
// writes into. Plain is the write-side mirror of LoadPlain.
class Writer {
public:
  Writer(IniFile &ini, const QString &shownPath) : ini_(ini), shown_(shownPath) {}
  void Str(const QString &section, const QString &key, const QString &value) {
    if (!ini_.WriteString(section, key, value)) Fail();
  }
  void Int(const QString &section, const QString &key, int value) {
    if (!ini_.WriteInteger(section, key, value)) Fail();
  }
  void Int64(const QString &section, const QString &key, qint64 value) {
    if (!ini_.WriteInt64(section, key, value)) Fail();
  }
  void Bool(const QString &section, const QString &key, bool value) {
    if (!ini_.WriteBool(section, key, value)) Fail();
  }
  void Plain(const Controls &c, const QString &section, const PlainKey &k) {
    switch (k.kind) {
      case Kind::Check: Bool(section, k.key, c.box(k.control)->isChecked()); break;
      case Kind::Text: Str(section, k.key, c.edit(k.control)->text()); break;
      case Kind::ComboIndex: Int(section, k.key, c.combo(k.control)->currentIndex()); break;
    }
  }

private:
  [[noreturn]] void Fail() { throw SettingsWriteError(shown_.toStdString()); }
  IniFile &ini_;
  QString shown_;
};

const PlainKey kFindCodeKeys[] = {
    {"ALL", "CheckBox36", Kind::Check},  {"JCC", "CheckBox10", Kind::Check},  {"RS", "CheckBox8", Kind::Check},
    {"TEST", "CheckBox42", Kind::Check}, {"Chk1", "CheckBox34", Kind::Check}, {"Chk2", "CheckBox9", Kind::Check},
    {"Chk3", "CheckBox35", Kind::Check}, {"DspRS", "CheckBox37", Kind::Check}, {"DspTEST", "CheckBox41", Kind::Check},
};
const PlainKey kFindWordKeys[] = {{"Str1", "Edit1", Kind::Text}, {"Str2", "Edit5", Kind::Text}, {"Str3", "Edit10", Kind::Text}};
// Kept apart from the tables because LoadFile reads CallON before Call, while SaveFile writes Call
// before CallON.
const PlainKey kFindCall = {"Call", "Edit12", Kind::Text};
const PlainKey kFindCallOn = {"CallON", "CheckBox38", Kind::Check};
// SaveFile writes these by index, inserting SendQSL2 after the first three. Reordering this table
// therefore moves that extra key.
const PlainKey kFindRestKeys[] = {
    {"NoLicense", "CheckBox44", Kind::Check}, {"NoSendQSL", "CheckBox45", Kind::Check},
    {"SendQSL1", "Edit21", Kind::Text},       {"RecNumON", "CheckBox40", Kind::Check},
    {"RecNum1", "Edit13", Kind::Text},        {"RecNum2", "Edit14", Kind::Text},
};
const PlainKey kBandKeys[] = {
    {"ALL", "CheckBox28", Kind::Check},   {"F1R9", "CheckBox12", Kind::Check},  {"F3R5", "CheckBox13", Kind::Check},
    {"F7", "CheckBox14", Kind::Check},    {"F10", "CheckBox15", Kind::Check},   {"F14", "CheckBox16", Kind::Check},
    {"F18", "CheckBox17", Kind::Check},   {"F21", "CheckBox18", Kind::Check},   {"F24", "CheckBox25", Kind::Check},
    {"F28", "CheckBox19", Kind::Check},   {"F50", "CheckBox20", Kind::Check},   {"F144", "CheckBox21", Kind::Check},
    {"F430", "CheckBox22", Kind::Check},  {"F1200", "CheckBox23", Kind::Check}, {"F2400", "CheckBox27", Kind::Check},
    {"F5600", "CheckBox24", Kind::Check}, {"OTHER", "CheckBox26", Kind::Check},
};
const PlainKey kModeKeys[] = {
    {"ALL", "CheckBox11", Kind::Check}, {"CW", "CheckBox3", Kind::Check},   {"SSB", "CheckBox4", Kind::Check},
    {"FM", "CheckBox29", Kind::Check},  {"RTTY", "CheckBox6", Kind::Check}, {"PSK", "CheckBox5", Kind::Check},
    {"SSTV", "CheckBox30", Kind::Check}, {"OTHER", "CheckBox2", Kind::Check}, {"STR1", "Edit3", Kind::Text},
    {"STR2", "Edit6", Kind::Text},      {"STR3", "Edit7", Kind::Text},      {"STR4", "Edit8", Kind::Text},
    {"STR5", "Edit9", Kind::Text},      {"STR6", "Edit11", Kind::Text},
};
const PlainKey kOtherPlainKeys[] = {
    {"ORIKAESHI", "CheckBox51", Kind::Check},   {"WORDWRAP", "CheckBox78", Kind::Check},
    {"HankakuConv", "CheckBox82", Kind::Check}, {"UNYOUTI_DISP", "CheckBox55", Kind::Check},
    {"IKKI_DISP", "CheckBox56", Kind::Check},   {"URLMyBlog", "Edit15", Kind::Text},
    {"URLSearch", "Edit16", Kind::Text},        {"URLSoumu", "Edit34", Kind::Text},
    {"URLMap", "Edit17", Kind::Text},           {"ColorTag", "Edit19", Kind::Text},
    {"ColorDefUrl", "Edit39", Kind::Text},      {"ColorEditTabN", "ComboBox3", Kind::ComboIndex},
};
const PlainKey kOtherPlainKeys2[] = {
    {"HTML_LMARGIN_ON", "CheckBox84", Kind::Check}, {"Encode", "CheckBox46", Kind::Check},
    {"Highlight", "CheckBox49", Kind::Check},
};
const PlainKey kSendRmksHead[] = {
    {"JCCG", "CheckBox91", Kind::Check}, {"Copy", "CheckBox90", Kind::Check},       {"MsgCW", "CheckBox92", Kind::Check},
    {"MsgCWPort", "CheckBox94", Kind::Check}, {"InhHamlog", "CheckBox93", Kind::Check},
};
const PlainKey kSendRmksTail[] = {
    {"Hist1", "Edit43", Kind::Text}, {"Hist2", "Edit44", Kind::Text}, {"DraloTrans", "CheckBox95", Kind::Check},
    {"DraloTitle", "Edit45", Kind::Text},
};
// One row per Sel1..Sel3 key. Stored "1" checks column 0, "2" column 1, and any other value column
// 2. SaveFile writes "3" when neither of the first two is checked.
const char *const kRadioGroups[3][3] = {{"RadioButton3", "RadioButton4", "RadioButton9"},
                                        {"RadioButton5", "RadioButton6", "RadioButton10"},
                                        {"RadioButton7", "RadioButton8", "RadioButton11"}};
// Defaults for Font_0 and Font_1. They differ only in the last field, TateYoko. The name is held
// encoded with Cp932Encode.
const SheetFontRecord kFontDefaults[2] = {
    {128, 16777208, -12, Cp932Encode(QStringLiteral("ＭＳ 明朝")), 0, 9, 0},
    {128, 16777208, -12, Cp932Encode(QStringLiteral("ＭＳ 明朝")), 0, 9, 1},
};

// The left edge of the monitor page's divider. A splitter that was never laid out (the
// page not shown yet) reports no sizes, so the last position set is kept beside it.
int SplitterLeft(QSplitter *s) {
  QList<int> sizes = s->sizes();
  if (s->isVisible() && !sizes.isEmpty() && sizes[0] > 0) return sizes[0];
  QVariant kept = s->property("leftEdge");
  // The "leftEdge" property is written only by SetSplitterLeft. Before that first call the fixed
  // 403 is reported.
  return kept.isValid() ? kept.toInt() : 403;
}

// Records left so SplitterLeft can report it before layout. The total is at least left + 100, so a
// splitter still 0 wide with left 403 gets sizes {403, 100}.
void SetSplitterLeft(QSplitter *s, int left) {
  s->setProperty("leftEdge", left);
  int total = std::max(s->width(), left + 100);
  s->setSizes({left, std::max(0, total - left)});
}

// 1 and 2 come from uiMain; any other n gives uiExtract's DatePicker3.
QDateTimeEdit *Picker(TForm1 *f, int n) {
  return n == 1 ? f->uiMain->DatePicker1 : n == 2 ? f->uiMain->DatePicker2 : f->uiExtract->DatePicker3;
}

// The order matters in places: the date check boxes must be read before the pickers are set, and
// CheckBox50 is set last. A missing control throws logic_error out of this function.
void LoadFile(TForm1 *f, IniFile &ini) {
  const Controls c(f);
  // [MY_INFO]
  c.edit("Edit_MyCALL")->setText(TrimBlanks(ini.ReadString("MY_INFO", "MyCALL", c.edit("Edit_MyCALL")->text())));
  // [Window]: the main window's bounds (outer position, client size), then the sheet window's.
  {
    // Each bound defaults to the current geometry. FormResize runs after move and resize so the
    // form lays out for the loaded size.
    int left = ini.ReadInteger("Window", "Left", f->x());
    int top = ini.ReadInteger("Window", "Top", f->y());
    int width = ini.ReadInteger("Window", "Width", f->width());
    int height = ini.ReadInteger("Window", "Height", f->height());
    f->move(left, top);
    f->resize(width, height);
    f->FormResize();
  }
  const char *sheetKeys[4] = {"A_Left", "A_Top", "A_Width", "A_Height"};
  // Read into WindowSettings[2..5], with the values already there as defaults.
  for (int i = 0; i < 4; ++i) WindowSettings[2 + i] = ini.ReadInteger("Window", sheetKeys[i], WindowSettings[2 + i]);
  // 0 checks RadioButton30, 1 checks RadioButton31, and any other value checks RadioButton32.
  WindowSettings[6] = ini.ReadInteger("Window", "A_Frame", WindowSettings[6]);
  (WindowSettings[6] == 0 ? c.box("RadioButton30") : WindowSettings[6] == 1 ? c.box("RadioButton31") : c.box("RadioButton32"))
      ->setChecked(true);
  AppPaths.LastPngFolder = ini.ReadString("Window", "A_ImageDir", AppPaths.LastPngFolder);
  {
    QSplitter *s = c.get<QSplitter>("Splitter1");
    // With no Split1 key, the current left edge is set again, which also records it in "leftEdge".
    int split = ini.ReadInteger("Window", "Split1", SplitterLeft(s));
    SetSplitterLeft(s, split);
  }
  // [Printer]
  PaperSize = ini.ReadInteger("Printer", "PaperSize", PaperSize);
  // [Date]
  {
    const QDateTime now = CurrentDateTime();
    // Date1 and Date2 default to the current time. Date3 defaults to a fixed seconds value. All
    // three are decoded by IniSecondsToDateTime.
    QDateTime d1 = IniSecondsToDateTime(ini.ReadInt64("Date", "Date1", DateTimeToIniSeconds(now)));
    QDateTime d2 = IniSecondsToDateTime(ini.ReadInt64("Date", "Date2", DateTimeToIniSeconds(now)));
    QDateTime d3 = IniSecondsToDateTime(ini.ReadInt64("Date", "Date3", -631152000));
    Picker(f, 3)->setDateTime(d3);
    c.box("CheckBox87")->setChecked(ini.ReadBool("Date", "StartInit", c.box("CheckBox87")->isChecked()));
    c.box("CheckBox88")->setChecked(ini.ReadBool("Date", "FromToday", c.box("CheckBox88")->isChecked()));
    c.box("CheckBox97")->setChecked(ini.ReadBool("Date", "StartInitToday", c.box("CheckBox97")->isChecked()));
    // These override the stored dates. With StartInit checked, Date2 becomes now when
    // StartInitToday is checked, and Date3 otherwise. With FromToday checked, Date1 becomes now.
    if (c.box("CheckBox87")->isChecked()) d2 = c.box("CheckBox97")->isChecked() ? now : d3;
    if (c.box("CheckBox88")->isChecked()) d1 = now;
    Picker(f, 1)->setDateTime(d1);
    Picker(f, 2)->setDateTime(d2);
  }
  // [Item]
  (ini.ReadString("Item", "Select", "Remarks2") == QLatin1String("Remarks1") ? c.box("RadioButton1") : c.box("RadioButton2"))
      ->setChecked(true);
  // [Find]
  {
    // 1 checks N110 and 2 checks N22; any other value leaves both menu items as they were.
    // SaveFile writes 0 when neither is checked.
    int menu = ini.ReadInteger("Find", "StartBtnMenu", 1);
    if (menu == 1) f->N110->setChecked(true);
    else if (menu == 2) f->N22->setChecked(true);
  }
  for (const PlainKey &k : kFindCodeKeys) LoadPlain(ini, c, "Find", k);
  for (int g = 0; g < 3; ++g) {
    QString v = ini.ReadString("Find", QStringLiteral("Sel%1").arg(g + 1), "1");
    c.box(kRadioGroups[g][v == "1" ? 0 : v == "2" ? 1 : 2])->setChecked(true);
  }
  for (const PlainKey &k : kFindWordKeys) LoadPlain(ini, c, "Find", k);
  LoadPlain(ini, c, "Find", kFindCallOn);
  LoadPlain(ini, c, "Find", kFindCall);
  for (const PlainKey &k : kFindRestKeys) LoadPlain(ini, c, "Find", k);
  // An empty stored range gives "1" and "9999999", so the record-number edits never load empty.
  if (c.edit("Edit13")->text().isEmpty()) c.edit("Edit13")->setText("1");
  if (c.edit("Edit14")->text().isEmpty()) c.edit("Edit14")->setText("9999999");
  // [Band], [Mode]
  for (const PlainKey &k : kBandKeys) LoadPlain(ini, c, "Band", k);
  for (const PlainKey &k : kModeKeys) LoadPlain(ini, c, "Mode", k);
  // [Replace]
  LoadPlain(ini, c, "Replace", {"Inhibit", "CheckBox31", Kind::Check});
  // ReCalc is saved but not read: CheckBox32 always starts unchecked.
  c.box("CheckBox32")->setChecked(false);
  LoadPlain(ini, c, "Replace", {"PartNone", "CheckBox33", Kind::Check});
  LoadPlain(ini, c, "Replace", {"Selected", "CheckBox39", Kind::Check});
  {
    int i = ini.ReadInteger("Replace", "Item", 1);
    c.combo("ComboBox2")->setCurrentIndex(i >= 0 && i < c.combo("ComboBox2")->count() ? i : -1);
    // CheckBox39 is usable only while CheckBox33 is checked. ComboBox2 is usable only while
    // CheckBox39 is both checked and enabled.
    c.box("CheckBox39")->setEnabled(c.box("CheckBox33")->isChecked());
    c.combo("ComboBox2")->setEnabled(c.box("CheckBox39")->isChecked() && c.box("CheckBox39")->isEnabled());
  }
  // [Display]
  LoadPlain(ini, c, "Display", {"On", "CheckBox1", Kind::Check});
  {
    // Trimmed and cut to 47 characters. A stored "11" becomes "11" followed by 45 '0' characters.
    QString sel = TrimBlanks(ini.ReadString("Display", "Sel", QString::fromStdString(PrefectureSelection))).left(47);
    std::string s = sel.toStdString();
    // Callers index all 47 prefectures: a shorter selection is filled with "not chosen".
    if (s.size() < 47) s.append(47 - s.size(), '0');
    PrefectureSelection = s;
    PrefListCheckedFirst = ini.ReadBool("Display", "ListSort", false);
  }
  // [Other]
  {
    int rank = ini.ReadInteger("Other", "QSORANKING", 2);
    QComboBox *cb = c.combo("ComboBox1");
    // QSORANKING defaults to index 2. An index outside the list clears the selection.
    cb->setCurrentIndex(rank >= 0 && rank < cb->count() ? rank : -1);
  }
  for (const PlainKey &k : kOtherPlainKeys) LoadPlain(ini, c, "Other", k);
  c.edit("Edit40")->setText(ini.ReadString("Other", "HTML_LMARGIN", c.edit("Edit40")->text()));
  for (const PlainKey &k : kOtherPlainKeys2) LoadPlain(ini, c, "Other", k);
  {
    // hamlog_dir defaults to the program folder. The edit shows the text as read, and AppPaths
    // holds it encoded with Cp932Encode.
    QString dir = TrimBlanks(ini.ReadString("Other", "hamlog_dir", AppPaths.ProgramFolder));
    AppPaths.HamlogFolder = Cp932Encode(dir);
    c.edit("Edit37")->setText(dir);
    AppPaths.RoadStationFile = Cp932Encode(QStringLiteral("道の駅.mcsv"));
    QString rs = TrimBlanks(ini.ReadString("Other", "mitinoeki_mcsv", QStringLiteral("道の駅.mcsv")));
    // Only the file name part of the stored value is kept, so "C:\x\道の駅.mcsv" becomes "道の駅.mcsv".
    AppPaths.RoadStationFile = Cp932Encode(FileNamePart(rs));
    // The full award path is kept in AppPaths, but Edit26 shows only its file name.
    QString award = TrimBlanks(ini.ReadString("Other", "csvFile_PK", Cp932Decode(AppPaths.AwardFile)));
    AppPaths.AwardFile = Cp932Encode(award);
    c.edit("Edit26")->setText(FileNamePart(award));
    c.get<QWidget>("Button23")->setEnabled(false);
    // The symbol is kept trimmed (the edit holds two characters).
    c.edit("Edit_PK_0")->setText(TrimBlanks(ini.ReadString("Other", "award_cd", TrimBlanks(c.edit("Edit_PK_0")->text()))));
    c.edit("Edit24")->setText(TrimBlanks(ini.ReadString("Other", "JClusterCode", c.edit("Edit24")->text())));
  }
  // Read in file order but applied only at the end of LoadFile.
  const bool noQsoHeld = ini.ReadBool("Other", "JClusterNoQSO", c.box("CheckBox50")->isChecked());
  PrefListScrollPos = ini.ReadInteger("Other", "PrefScrollPos", PrefListScrollPos);
  // [Font_0], [Font_1]: fixed defaults.
  for (int i = 0; i < 2; ++i) {
    const QString s = QStringLiteral("Font_%1").arg(i);
    const SheetFontRecord &d = kFontDefaults[i];
    SheetFontRecord &r = SheetFontSettings[i];
    // Charset and TateYoko keep only the low 8 bits, so a stored 384 loads as 128. Load and save
    // both use the key "Sise".
    r.Charset = static_cast<uint8_t>(ini.ReadInteger(s, "Charset", d.Charset) & 0xFF);
    r.Color = ini.ReadInteger(s, "Color", d.Color);
    r.Height = ini.ReadInteger(s, "Height", d.Height);
    r.Name = Cp932Encode(ini.ReadString(s, "Name", Cp932Decode(d.Name)));
    r.Pitch = ini.ReadInteger(s, "Pitch", d.Pitch);
    r.Size = ini.ReadInteger(s, "Sise", d.Size);
    r.TateYoko = static_cast<uint8_t>(ini.ReadInteger(s, "TateYoko", d.TateYoko) & 0xFF);
  }
  // [Find] CharCase, Hist
  SheetOptions.CaseSensitiveFind = ini.ReadBool("Find", "CharCase", SheetOptions.CaseSensitiveFind);
  // The default "\"\"" decodes to an empty history because every double quotation mark is skipped.
  SearchHistory = DecodeSearchHistory(ini.ReadString("Find", "Hist", "\"\""));
  // [DispFreq]
  for (int i = 0; i < 16; ++i) {
    // An entry set in BandCheckBoxes is used; otherwise the box is looked up by name, CheckBox58
    // to CheckBox73. The keys run Freq_01 to Freq_16.
    QAbstractButton *b = f->BandCheckBoxes[i] ? f->BandCheckBoxes[i] : c.box(QStringLiteral("CheckBox%1").arg(58 + i).toLatin1());
    b->setChecked(ini.ReadBool("DispFreq", QString::asprintf("Freq_%02d", i + 1), b->isChecked()));
  }
  LoadPlain(ini, c, "DispFreq", {"ZeroSpace", "CheckBox57", Kind::Check});
  // [CallPickup]
  {
    // The default mirrors the current radios: RadioButton25 gives 2, RadioButton26 gives 3,
    // otherwise 1. Any stored value other than 2 or 3 checks RadioButton24.
    int current = c.box("RadioButton25")->isChecked() ? 2 : c.box("RadioButton26")->isChecked() ? 3 : 1;
    int sel = ini.ReadInteger("CallPickup", "FormSel", current);
    c.box(sel == 2 ? "RadioButton25" : sel == 3 ? "RadioButton26" : "RadioButton24")->setChecked(true);
    LoadPlain(ini, c, "CallPickup", {"Portable", "CheckBox85", Kind::Check});
    // The check box's caption is loaded and saved as a setting of its own.
    c.box("CheckBox85")->setText(ini.ReadString("CallPickup", "Portable_Caption", c.box("CheckBox85")->text()));
    LoadPlain(ini, c, "CallPickup", {"DupeCut", "CheckBox86", Kind::Check});
    CallPickupPatternF = ini.ReadString("CallPickup", "MatchScript_F", CallPickupPatternF);
    CallPickupPatternP = ini.ReadString("CallPickup", "MatchScript_P", CallPickupPatternP);
  }
  // [SendRmks]
  c.edit("Edit42")->setText(ini.ReadString("SendRmks", "Script", c.edit("Edit42")->text()));
  for (const PlainKey &k : kSendRmksHead) LoadPlain(ini, c, "SendRmks", k);
  SheetOptions.HalfWidthKana = ini.ReadBool("SendRmks", "ConvHankaku", SheetOptions.HalfWidthKana);
  SheetOptions.RemoveBarAndSpace = ini.ReadBool("SendRmks", "NoneSpace", SheetOptions.RemoveBarAndSpace);
  for (const PlainKey &k : kSendRmksTail) LoadPlain(ini, c, "SendRmks", k);
  // Last: the held not-yet-operated switch (its handler runs at most once, here).
  c.box("CheckBox50")->setChecked(noQsoHeld);
}

// Writes in a fixed order into the working copy. The first failed write throws SettingsWriteError
// out of this function, and the keys after it are not written.
void SaveFile(TForm1 *f, Writer &w) {
  const Controls c(f);
  w.Str("MY_INFO", "MyCALL", TrimBlanks(c.edit("Edit_MyCALL")->text()));
  w.Int("Window", "Left", f->x());
  w.Int("Window", "Top", f->y());
  w.Int("Window", "Height", f->height());
  w.Int("Window", "Width", f->width());
  // The sheet window's bounds as they stand now.
  QRect sheet = Form2 ? QRect(Form2->pos(), Form2->size())
                      : QRect(WindowSettings[2], WindowSettings[3], WindowSettings[4], WindowSettings[5]);
  // The sheet rectangle comes from Form2's current position and size when it exists, and from the
  // values LoadFile kept otherwise.
  w.Int("Window", "A_Left", sheet.x());
  w.Int("Window", "A_Top", sheet.y());
  w.Int("Window", "A_Width", sheet.width());
  w.Int("Window", "A_Height", sheet.height());
  w.Int("Window", "A_Frame", WindowSettings[6]);
  w.Str("Window", "A_ImageDir", AppPaths.LastPngFolder);
  w.Int("Window", "Split1", SplitterLeft(c.get<QSplitter>("Splitter1")));
  w.Int("Printer", "PaperSize", PaperSize);
  w.Int64("Date", "Date1", DateTimeToIniSeconds(Picker(f, 1)->dateTime()));
  w.Int64("Date", "Date2", DateTimeToIniSeconds(Picker(f, 2)->dateTime()));
  w.Int64("Date", "Date3", DateTimeToIniSeconds(Picker(f, 3)->dateTime()));
  w.Bool("Date", "StartInit", c.box("CheckBox87")->isChecked());
  w.Bool("Date", "FromToday", c.box("CheckBox88")->isChecked());
  w.Bool("Date", "StartInitToday", c.box("CheckBox97")->isChecked());
  // With neither radio checked, no Select key is written, so the copy keeps whatever Select it
  // held before.
  if (c.box("RadioButton1")->isChecked()) w.Str("Item", "Select", "Remarks1");
  else if (c.box("RadioButton2")->isChecked()) w.Str("Item", "Select", "Remarks2");
  w.Int("Find", "StartBtnMenu", f->N110->isChecked() ? 1 : f->N22->isChecked() ? 2 : 0);
  for (const PlainKey &k : kFindCodeKeys) w.Plain(c, "Find", k);
  for (int g = 0; g < 3; ++g)
    w.Str("Find", QStringLiteral("Sel%1").arg(g + 1),
          c.box(kRadioGroups[g][0])->isChecked() ? "1" : c.box(kRadioGroups[g][1])->isChecked() ? "2" : "3");
  for (const PlainKey &k : kFindWordKeys) w.Plain(c, "Find", k);
  w.Plain(c, "Find", kFindCall);
  w.Plain(c, "Find", kFindCallOn);
  // SendQSL2 is not in the table; it is written from Edit22 between the third and fourth entries.
  w.Plain(c, "Find", kFindRestKeys[0]);
  w.Plain(c, "Find", kFindRestKeys[1]);
  w.Plain(c, "Find", kFindRestKeys[2]);
  w.Str("Find", "SendQSL2", c.edit("Edit22")->text());
  for (int i = 3; i < 6; ++i) w.Plain(c, "Find", kFindRestKeys[i]);
  for (const PlainKey &k : kBandKeys) w.Plain(c, "Band", k);
  for (const PlainKey &k : kModeKeys) w.Plain(c, "Mode", k);
  w.Bool("Replace", "Inhibit", c.box("CheckBox31")->isChecked());
  w.Bool("Replace", "ReCalc", c.box("CheckBox32")->isChecked());
  w.Bool("Replace", "PartNone", c.box("CheckBox33")->isChecked());
  w.Bool("Replace", "Selected", c.box("CheckBox39")->isChecked());
  w.Int("Replace", "Item", c.combo("ComboBox2")->currentIndex());
  w.Bool("Display", "On", c.box("CheckBox1")->isChecked());
  w.Str("Display", "Sel", QString::fromStdString(PrefectureSelection));
  w.Bool("Display", "ListSort", PrefListCheckedFirst);
  w.Int("Other", "QSORANKING", c.combo("ComboBox1")->currentIndex());
  for (const PlainKey &k : kOtherPlainKeys) w.Plain(c, "Other", k);
  w.Str("Other", "HTML_LMARGIN", TrimBlanks(c.edit("Edit40")->text()));
  for (const PlainKey &k : kOtherPlainKeys2) w.Plain(c, "Other", k);
  w.Str("Other", "hamlog_dir", Cp932Decode(AppPaths.HamlogFolder));
  w.Str("Other", "mitinoeki_mcsv", Cp932Decode(AppPaths.RoadStationFile));
  w.Str("Other", "csvFile_PK", Cp932Decode(AppPaths.AwardFile));
  w.Str("Other", "award_cd", TrimBlanks(c.edit("Edit_PK_0")->text()));
  w.Str("Other", "JClusterCode", TrimBlanks(c.edit("Edit24")->text()));
  w.Bool("Other", "JClusterNoQSO", c.box("CheckBox50")->isChecked());
  // The scroll position is taken from ListView4 at save time and stored in the global as well.
  PrefListScrollPos = c.get<QTableView>("ListView4")->verticalScrollBar()->value();
  w.Int("Other", "PrefScrollPos", PrefListScrollPos);
  for (int i = 0; i < 2; ++i) {
    const QString s = QStringLiteral("Font_%1").arg(i);
    const SheetFontRecord &r = SheetFontSettings[i];
    w.Int(s, "Charset", r.Charset);
    w.Int(s, "Color", r.Color);
    w.Int(s, "Height", r.Height);
    w.Str(s, "Name", Cp932Decode(r.Name));
    w.Int(s, "Pitch", r.Pitch);
    w.Int(s, "Sise", r.Size);
    w.Int(s, "TateYoko", r.TateYoko);
  }
  w.Bool("Find", "CharCase", SheetOptions.CaseSensitiveFind);
  w.Str("Find", "Hist", EncodeSearchHistory(SearchHistory));
  for (int i = 0; i < 16; ++i) {
    QAbstractButton *b = f->BandCheckBoxes[i] ? f->BandCheckBoxes[i] : c.box(QStringLiteral("CheckBox%1").arg(58 + i).toLatin1());
    w.Bool("DispFreq", QString::asprintf("Freq_%02d", i + 1), b->isChecked());
  }
  w.Bool("DispFreq", "ZeroSpace", c.box("CheckBox57")->isChecked());
  w.Int("CallPickup", "FormSel", c.box("RadioButton25")->isChecked() ? 2 : c.box("RadioButton26")->isChecked() ? 3 : 1);
  w.Bool("CallPickup", "Portable", c.box("CheckBox85")->isChecked());
  w.Str("CallPickup", "Portable_Caption", c.box("CheckBox85")->text());
  w.Bool("CallPickup", "DupeCut", c.box("CheckBox86")->isChecked());
  w.Str("CallPickup", "MatchScript_F", CallPickupPatternF);
  w.Str("CallPickup", "MatchScript_P", CallPickupPatternP);
  // The script is written enclosed in double quotation marks.
  w.Str("SendRmks", "Script", "\"" + c.edit("Edit42")->text() + "\"");
  for (const PlainKey &k : kSendRmksHead) w.Plain(c, "SendRmks", k);
  w.Bool("SendRmks", "ConvHankaku", SheetOptions.HalfWidthKana);
  w.Bool("SendRmks", "NoneSpace", SheetOptions.RemoveBarAndSpace);
  for (const PlainKey &k : kSendRmksTail) w.Plain(c, "SendRmks", k);
}

}  // namespace

QString SettingsFilePath() { return DataPath("KESTOVA_DATA/KESTOVA.ini"); }

// Counts seconds as if the local wall-clock date and time were UTC, so the number does not depend
// on the time zone. Local 1970-01-02 00:00 gives 86400 everywhere.
int64_t DateTimeToIniSeconds(const QDateTime &local) {
  return QDateTime(local.date(), local.time(), Qt::UTC).toSecsSinceEpoch();
}

// The reverse: rebuilds the same wall-clock date and time, now as local time.
QDateTime IniSecondsToDateTime(int64_t seconds) {
  QDateTime utc = QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
  return QDateTime(utc.date(), utc.time(), Qt::LocalTime);
}

// Backslash escapes keep every character of the history: "\\" a backslash, "\r" CR,
// "\n" LF, "\q" a double quotation mark. Histories written before (only \r and \n
// escaped, quotes dropped) read back the same way.
QString EncodeSearchHistory(const std::string &history) {
  // Example: a"b followed by CR LF becomes "a\qb\r\n", including the enclosing quotation marks.
  QString text = Cp932Decode(history);
  QString out;
  out.reserve(text.size() + 2);
  for (QChar ch : text) {
    switch (ch.unicode()) {
      case '\\': out += QLatin1String("\\\\"); break;
      case '\r': out += QLatin1String("\\r"); break;
      case '\n': out += QLatin1String("\\n"); break;
      case '"': out += QLatin1String("\\q"); break;
      default: out += ch;
    }
  }
  return "\"" + out + "\"";
}

// Every unescaped double quotation mark is dropped, wherever it stands. A backslash before any
// other character, or at the end, is kept literally, so "\x" stays "\x". The result is encoded
// back with Cp932Encode.
std::string DecodeSearchHistory(const QString &stored) {
  QString out;
  for (int i = 0; i < stored.size(); ++i) {
    QChar ch = stored[i];
    if (ch == '"') continue;  // the enclosing pair, when the reader left it
    if (ch == '\\' && i + 1 < stored.size()) {
      QChar n = stored[i + 1];
      if (n == 'r') { out += '\r'; ++i; continue; }
      if (n == 'n') { out += '\n'; ++i; continue; }
      if (n == 'q') { out += '"'; ++i; continue; }
      if (n == '\\') { out += '\\'; ++i; continue; }
    }
    out += ch;
  }
  return Cp932Encode(out);
}

void LoadSettings(TForm1 *form) {
  // The missing-control logic_error from LoadFile is not caught here.
  IniFile ini(SettingsFilePath());
  LoadFile(form, ini);
}

bool SaveSettings(TForm1 *form) {
  // Every key goes into a working copy beside the file; the copy replaces the file only
  // when every key was written, so a failed save leaves the previous file whole (the
  // start-up cache's section included).
  const QString path = SettingsFilePath();
  const QString work = path + QStringLiteral(".saving");
  // Removes a copy left by an earlier save that stopped partway.
  QFile::remove(work);
  bool ok = true;
  // When no settings file exists yet, the copy starts empty. A failed copy ends the save before
  // any key is written.
  if (QFile::exists(path) && !QFile::copy(path, work)) ok = false;
  if (ok) {
    IniFile ini(work);
    // Given path rather than work, so the thrown error carries the real file's path.
    Writer w(ini, path);
    try {
      SaveFile(form, w);
    } catch (const SettingsWriteError &) {
      ok = false;
    }
  }
  if (ok) {
    QFile in(work);
    // The whole working copy replaces the file through WriteFileAtomically. A failed open or write
    // counts as a failed save.
    ok = in.open(QIODevice::ReadOnly) && WriteFileAtomically(path, in.readAll());
  }
  // The working copy is removed whether the save succeeded or not.
  QFile::remove(work);
  // On failure a message names the file with native separators, and false is returned.
  if (!ok)
    ShowMessageDlg(QStringLiteral("%1 に書き込めません").arg(QDir::toNativeSeparators(path)), MsgDlgType::Error,
                   mbOKOnly, QPoint(-1, -1), mbOK, form);
  return ok;
}
