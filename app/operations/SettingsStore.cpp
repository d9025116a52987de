#include "SettingsStore.h"
#include "BandTable.h"
#include "Prefectures.h"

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
#include <vector>

#include "Cp932.h"
#include "DbMonitorPage.h"
#include "ExtractPage.h"
#include "FileUtil.h"
#include "FilesPage.h"
#include "IniFile.h"
#include "MainWindow.h"
#include "MessageDlg.h"
#include "OtherPage.h"
#include "SettingsPage.h"
#include "SheetWindow.h"
#include "WinApi.h"
#include "WindowPlacement.h"
#include "ui_DbMonitorPage.h"
#include "ui_ExtractPage.h"
#include "ui_FilesPage.h"
#include "ui_MainWindow.h"
#include "ui_OtherPage.h"
#include "ui_SettingsPage.h"

std::array<int, 8> WindowSettings = {-1, 1, -1, -1, -1, -1, 1, 0};
bool SheetWindowMaximized = false;
int PaperSize = 9;
std::array<SheetFontRecord, 2> SheetFontSettings;
SheetOptionFlags SheetOptions;
std::string SearchHistory;
std::string PrefectureSelection(PrefectureCount, '0');
bool PrefListCheckedFirst = false;
int PrefListScrollPos = 0;
AppPathValues AppPaths;
QString CallPickupPatternF = QStringLiteral(
    "\\b(?:JA|JB|JC|JD|JE|JF|JG|JH|JI|JJ|JK|JL|JM|JN|JO|JP|JQ|JR|JS|JT|JU|JV|JW|JX|JY|JZ|7J|7K|7L|7M|7N|8J|8N)"
    "\\d([A-Z]{1,4})\\b");
QString CallPickupPatternP = QStringLiteral(
    "\\b(?:JA|JB|JC|JD|JE|JF|JG|JH|JI|JJ|JK|JL|JM|JN|JO|JP|JQ|JR|JS|JT|JU|JV|JW|JX|JY|JZ|7J|7K|7L|7M|7N|8J|8N)"
    "\\d([A-Z]{1,4})(?:/\\d{1,2})?\\b");

namespace {

// Trims characters up to U+0020 at both ends; the ideographic space stays.
QString TrimBlanks(const QString &s) {
  int b = 0, e = s.size();
  while (b < e && s[b].unicode() <= 0x20) ++b;
  while (e > b && s[e - 1].unicode() <= 0x20) --e;
  return s.mid(b, e - b);
}

// The file name part of a path: after the last "\", ":" or "/".
QString FileNamePart(const QString &path) {
  int cut = -1;
  for (QChar sep : {QChar('\\'), QChar(':'), QChar('/')}) cut = std::max(cut, int(path.lastIndexOf(sep)));
  return path.mid(cut + 1);
}

// Settings write errors: the file that could not be written.
struct SettingsWriteError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The controls of the settings, reached through the pages that own them.
struct Controls {
  explicit Controls(TForm1 *f)
      : form(*f),
        main(*f->ui()),
        x(*f->extractPage->ui()),
        o(*f->otherPage->ui()),
        fl(*f->filesPage->ui()),
        st(*f->settingsPage->ui()),
        db(*f->dbMonitorPage->ui()) {}
  TForm1 &form;
  Ui::MainWindow &main;
  Ui::ExtractPage &x;
  Ui::OtherPage &o;
  Ui::FilesPage &fl;
  Ui::SettingsPage &st;
  Ui::DbMonitorPage &db;
};

// A plain key: one control property, one key.
struct PlainKey {
  const char *key;
  QAbstractButton *box = nullptr;  // a check box: "1" / "0"
  QLineEdit *edit = nullptr;       // an edit: its text
  QComboBox *combo = nullptr;      // a combo box: its item index
  PlainKey(const char *k, QAbstractButton *b) : key(k), box(b) {}
  PlainKey(const char *k, QLineEdit *e) : key(k), edit(e) {}
  PlainKey(const char *k, QComboBox *c) : key(k), combo(c) {}
};

void LoadPlain(IniFile &ini, const QString &section, const PlainKey &k) {
  if (k.box) {
    k.box->setChecked(ini.ReadBool(section, k.key, k.box->isChecked()));
  } else if (k.edit) {
    k.edit->setText(ini.ReadString(section, k.key, k.edit->text()));
  } else if (k.combo) {
    const int i = ini.ReadInteger(section, k.key, k.combo->currentIndex());
    k.combo->setCurrentIndex(i >= 0 && i < k.combo->count() ? i : -1);
  }
}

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
  void Plain(const QString &section, const PlainKey &k) {
    if (k.box)
      Bool(section, k.key, k.box->isChecked());
    else if (k.edit)
      Str(section, k.key, k.edit->text());
    else if (k.combo)
      Int(section, k.key, k.combo->currentIndex());
  }

 private:
  [[noreturn]] void Fail() { throw SettingsWriteError(shown_.toStdString()); }
  IniFile &ini_;
  QString shown_;
};

std::vector<PlainKey> FindCodeKeys(const Controls &c) {
  return {{"ALL", c.x.CheckBox36},  {"JCC", c.x.CheckBox10},   {"RS", c.x.CheckBox8},
          {"TEST", c.x.CheckBox42}, {"Chk1", c.x.CheckBox34},  {"Chk2", c.x.CheckBox9},
          {"Chk3", c.x.CheckBox35}, {"DspRS", c.x.CheckBox37}, {"DspTEST", c.x.CheckBox41}};
}
std::vector<PlainKey> FindWordKeys(const Controls &c) {
  return {{"Str1", c.x.Edit1}, {"Str2", c.x.Edit5}, {"Str3", c.x.Edit10}};
}
std::vector<PlainKey> FindRestKeys(const Controls &c) {
  return {{"NoLicense", c.x.CheckBox44}, {"NoSendQSL", c.x.CheckBox45}, {"SendQSL1", c.x.Edit21},
          {"RecNumON", c.x.CheckBox40},  {"RecNum1", c.x.Edit13},       {"RecNum2", c.x.Edit14}};
}
std::vector<PlainKey> BandKeys(const Controls &c) {
  return {{"ALL", c.x.CheckBox28},  {"F1R9", c.x.CheckBox12},  {"F3R5", c.x.CheckBox13},  {"F7", c.x.CheckBox14},
          {"F10", c.x.CheckBox15},  {"F14", c.x.CheckBox16},   {"F18", c.x.CheckBox17},   {"F21", c.x.CheckBox18},
          {"F24", c.x.CheckBox25},  {"F28", c.x.CheckBox19},   {"F50", c.x.CheckBox20},   {"F144", c.x.CheckBox21},
          {"F430", c.x.CheckBox22}, {"F1200", c.x.CheckBox23}, {"F2400", c.x.CheckBox27}, {"F5600", c.x.CheckBox24},
          {"OTHER", c.x.CheckBox26}};
}
std::vector<PlainKey> ModeKeys(const Controls &c) {
  return {{"ALL", c.x.CheckBox11}, {"CW", c.x.CheckBox3},  {"SSB", c.x.CheckBox4},   {"FM", c.x.CheckBox29},
          {"RTTY", c.x.CheckBox6}, {"PSK", c.x.CheckBox5}, {"SSTV", c.x.CheckBox30}, {"OTHER", c.x.CheckBox2},
          {"STR1", c.x.Edit3},     {"STR2", c.x.Edit6},    {"STR3", c.x.Edit7},      {"STR4", c.x.Edit8},
          {"STR5", c.x.Edit9},     {"STR6", c.x.Edit11}};
}
std::vector<PlainKey> OtherPlainKeys(const Controls &c) {
  return {{"ORIKAESHI", c.o.CheckBox51},
          {"WORDWRAP", c.o.CheckBox78},
          {"HankakuConv", c.o.CheckBox82},
          {"UNYOUTI_DISP", c.o.CheckBox55},
          {"IKKI_DISP", c.o.CheckBox56},
          {"URLMyBlog", c.o.Edit15},
          {"URLSearch", c.o.Edit16},
          {"URLSoumu", c.o.Edit34},
          {"URLMap", c.o.Edit17},
          {"ColorTag", c.o.Edit19},
          {"ColorDefUrl", c.o.Edit39},
          {"ColorEditTabN", c.x.ComboBox3},
          {"JClusterSearchUrl", c.o.Edit_JClusterURL}};
}
std::vector<PlainKey> OtherPlainKeys2(const Controls &c) {
  return {{"HTML_LMARGIN_ON", c.o.CheckBox84}, {"Encode", c.o.CheckBox46}, {"Highlight", c.fl.CheckBox49}};
}
std::vector<PlainKey> SendRmksHead(const Controls &c) {
  return {{"JCCG", c.fl.CheckBox91},
          {"Copy", c.fl.CheckBox90},
          {"MsgCW", c.fl.CheckBox92},
          {"MsgCWPort", c.fl.CheckBox94},
          {"InhHamlog", c.fl.CheckBox93}};
}
std::vector<PlainKey> SendRmksTail(const Controls &c) {
  return {{"Hist1", c.fl.Edit43}, {"Hist2", c.fl.Edit44}, {"DraloTrans", c.fl.CheckBox95}, {"DraloTitle", c.fl.Edit45}};
}
// "含む", "必ず含む", "含まない" of each free word.
std::array<std::array<QAbstractButton *, 3>, 3> WordOptionGroups(const Controls &c) {
  return {{{c.x.RadioButton3, c.x.RadioButton4, c.x.RadioButton9},
           {c.x.RadioButton5, c.x.RadioButton6, c.x.RadioButton10},
           {c.x.RadioButton7, c.x.RadioButton8, c.x.RadioButton11}}};
}
// The band columns shown in the tally lists, in band-table order (Freq_01 ... Freq_16).
std::array<QAbstractButton *, BandCount> DisplayedBandBoxes(const Controls &c) {
  return {c.o.CheckBox58, c.o.CheckBox59, c.o.CheckBox60, c.o.CheckBox61, c.o.CheckBox62, c.o.CheckBox63,
          c.o.CheckBox64, c.o.CheckBox65, c.o.CheckBox66, c.o.CheckBox67, c.o.CheckBox68, c.o.CheckBox69,
          c.o.CheckBox70, c.o.CheckBox71, c.o.CheckBox72, c.o.CheckBox73};
}
// The colour is the system window-text colour (clWindowText, 0xFF000008 as i32).
const SheetFontRecord kFontDefaults[2] = {
    {128, static_cast<int>(0xFF000008u), -12, Cp932Encode(QStringLiteral("ＭＳ 明朝")), 0, 9, 0},
    {128, static_cast<int>(0xFF000008u), -12, Cp932Encode(QStringLiteral("ＭＳ 明朝")), 0, 9, 1},
};

// The left edge of the monitor page's divider. A splitter that was never laid out (the
// page not shown yet) reports no sizes, so the last position set is kept beside it.
int SplitterLeft(QSplitter *s) {
  QList<int> sizes = s->sizes();
  if (s->isVisible() && !sizes.isEmpty() && sizes[0] > 0) return sizes[0];
  QVariant kept = s->property("leftEdge");
  return kept.isValid() ? kept.toInt() : 403;
}

void SetSplitterLeft(QSplitter *s, int left) {
  s->setProperty("leftEdge", left);
  int total = std::max(s->width(), left + 100);
  s->setSizes({left, std::max(0, total - left)});
}

void LoadFile(TForm1 *f, IniFile &ini) {
  const Controls c(f);
  Ui::MainWindow &m = c.main;
  // [MY_INFO]
  c.o.Edit_MyCALL->setText(TrimBlanks(ini.ReadString("MY_INFO", "MyCALL", c.o.Edit_MyCALL->text())));
  // [Window]: the main window's bounds (outer position, client size), then the sheet window's.
  // A window closed maximized opens maximized; its bounds are the ones it returns to.
  {
    const int left = ini.ReadInteger("Window", "Left", f->x());
    const int top = ini.ReadInteger("Window", "Top", f->y());
    const int width = ini.ReadInteger("Window", "Width", f->width());
    const int height = ini.ReadInteger("Window", "Height", f->height());
    PlaceWindow(f, QPoint(left, top), QSize(width, height));
    if (ini.ReadInteger("Window", "Maximized", 0) == 1) OpenMaximized(f);
    f->FormResize();
  }
  const char *sheetKeys[4] = {"A_Left", "A_Top", "A_Width", "A_Height"};
  for (int i = 0; i < 4; ++i) WindowSettings[2 + i] = ini.ReadInteger("Window", sheetKeys[i], WindowSettings[2 + i]);
  SheetWindowMaximized = ini.ReadInteger("Window", "A_Maximized", SheetWindowMaximized ? 1 : 0) == 1;
  WindowSettings[6] = ini.ReadInteger("Window", "A_Frame", WindowSettings[6]);
  (WindowSettings[6] == 0   ? c.o.RadioButton30
   : WindowSettings[6] == 1 ? c.o.RadioButton31
                            : c.o.RadioButton32)
      ->setChecked(true);
  AppPaths.LastPngFolder = ini.ReadString("Window", "A_ImageDir", AppPaths.LastPngFolder);
  {
    QSplitter *s = c.db.Splitter1;
    SetSplitterLeft(s, ini.ReadInteger("Window", "Split1", SplitterLeft(s)));
  }
  // [Printer]
  PaperSize = ini.ReadInteger("Printer", "PaperSize", PaperSize);
  // [Date]
  {
    const QDateTime now = CurrentDateTime();
    QDateTime d1 = IniSecondsToDateTime(ini.ReadInt64("Date", "Date1", DateTimeToIniSeconds(now)));
    QDateTime d2 = IniSecondsToDateTime(ini.ReadInt64("Date", "Date2", DateTimeToIniSeconds(now)));
    const QDateTime d3 = IniSecondsToDateTime(ini.ReadInt64("Date", "Date3", -631152000));
    c.x.DatePicker3->setDateTime(d3);
    c.x.CheckBox87->setChecked(ini.ReadBool("Date", "StartInit", c.x.CheckBox87->isChecked()));
    c.x.CheckBox88->setChecked(ini.ReadBool("Date", "FromToday", c.x.CheckBox88->isChecked()));
    c.x.CheckBox97->setChecked(ini.ReadBool("Date", "StartInitToday", c.x.CheckBox97->isChecked()));
    if (c.x.CheckBox87->isChecked()) d2 = c.x.CheckBox97->isChecked() ? now : d3;
    if (c.x.CheckBox88->isChecked()) d1 = now;
    m.DatePicker1->setDateTime(d1);
    m.DatePicker2->setDateTime(d2);
  }
  // [Item]
  (ini.ReadString("Item", "Select", "Remarks2") == QLatin1String("Remarks1") ? c.x.RadioButton1 : c.x.RadioButton2)
      ->setChecked(true);
  // [Find]
  {
    const int menu = ini.ReadInteger("Find", "StartBtnMenu", 1);
    if (menu == 1)
      f->N110->setChecked(true);
    else if (menu == 2)
      f->N22->setChecked(true);
  }
  for (const PlainKey &k : FindCodeKeys(c)) LoadPlain(ini, "Find", k);
  const auto groups = WordOptionGroups(c);
  for (size_t g = 0; g < 3; ++g) {
    const QString v = ini.ReadString("Find", QStringLiteral("Sel%1").arg(g + 1), "1");
    groups[g][v == "1" ? 0 : v == "2" ? 1 : 2]->setChecked(true);
  }
  for (const PlainKey &k : FindWordKeys(c)) LoadPlain(ini, "Find", k);
  LoadPlain(ini, "Find", {"CallON", c.x.CheckBox38});
  LoadPlain(ini, "Find", {"Call", c.x.Edit12});
  for (const PlainKey &k : FindRestKeys(c)) LoadPlain(ini, "Find", k);
  if (c.x.Edit13->text().isEmpty()) c.x.Edit13->setText("1");
  if (c.x.Edit14->text().isEmpty()) c.x.Edit14->setText("9999999");
  // [Band], [Mode]
  for (const PlainKey &k : BandKeys(c)) LoadPlain(ini, "Band", k);
  for (const PlainKey &k : ModeKeys(c)) LoadPlain(ini, "Mode", k);
  // [Replace]
  LoadPlain(ini, "Replace", {"Inhibit", c.o.CheckBox31});
  c.o.CheckBox32->setChecked(false);
  LoadPlain(ini, "Replace", {"PartNone", c.o.CheckBox33});
  LoadPlain(ini, "Replace", {"Selected", c.o.CheckBox39});
  {
    const int i = ini.ReadInteger("Replace", "Item", 1);
    c.o.ComboBox2->setCurrentIndex(i >= 0 && i < c.o.ComboBox2->count() ? i : -1);
    c.o.CheckBox39->setEnabled(c.o.CheckBox33->isChecked());
    c.o.ComboBox2->setEnabled(c.o.CheckBox39->isChecked() && c.o.CheckBox39->isEnabled());
  }
  // [Display]
  LoadPlain(ini, "Display", {"On", c.o.CheckBox1});
  {
    const QString sel =
        TrimBlanks(ini.ReadString("Display", "Sel", QString::fromStdString(PrefectureSelection))).left(PrefectureCount);
    std::string s = sel.toStdString();
    // Callers index every prefecture: a shorter selection is filled with "not chosen".
    if (s.size() < size_t(PrefectureCount)) s.append(PrefectureCount - s.size(), '0');
    PrefectureSelection = s;
    PrefListCheckedFirst = ini.ReadBool("Display", "ListSort", false);
  }
  // [Other]
  {
    const int rank = ini.ReadInteger("Other", "QSORANKING", 2);
    c.o.ComboBox1->setCurrentIndex(rank >= 0 && rank < c.o.ComboBox1->count() ? rank : -1);
  }
  for (const PlainKey &k : OtherPlainKeys(c)) LoadPlain(ini, "Other", k);
  c.o.Edit40->setText(ini.ReadString("Other", "HTML_LMARGIN", c.o.Edit40->text()));
  for (const PlainKey &k : OtherPlainKeys2(c)) LoadPlain(ini, "Other", k);
  {
    const QString dir = TrimBlanks(ini.ReadString("Other", "hamlog_dir", AppPaths.ProgramFolder));
    AppPaths.HamlogFolder = Cp932Encode(dir);
    c.fl.Edit37->setText(dir);
    const QString rs = TrimBlanks(ini.ReadString("Other", "mitinoeki_mcsv", QStringLiteral("道の駅.mcsv")));
    AppPaths.RoadStationFile = Cp932Encode(FileNamePart(rs));
    const QString award = TrimBlanks(ini.ReadString("Other", "csvFile_PK", Cp932Decode(AppPaths.AwardFile)));
    AppPaths.AwardFile = Cp932Encode(award);
    c.fl.Edit26->setText(FileNamePart(award));
    c.fl.Button23->setEnabled(false);
    // The symbol is kept trimmed (the edit holds two characters).
    c.fl.Edit_PK_0->setText(TrimBlanks(ini.ReadString("Other", "award_cd", TrimBlanks(c.fl.Edit_PK_0->text()))));
    m.Edit24->setText(TrimBlanks(ini.ReadString("Other", "JClusterCode", m.Edit24->text())));
  }
  const bool noQsoHeld = ini.ReadBool("Other", "JClusterNoQSO", m.CheckBox50->isChecked());
  PrefListScrollPos = ini.ReadInteger("Other", "PrefScrollPos", PrefListScrollPos);
  // [Font_0], [Font_1]: fixed defaults.
  for (int i = 0; i < 2; ++i) {
    const QString s = QStringLiteral("Font_%1").arg(i);
    const SheetFontRecord &d = kFontDefaults[i];
    SheetFontRecord &r = SheetFontSettings[static_cast<size_t>(i)];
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
  SearchHistory = DecodeSearchHistory(ini.ReadString("Find", "Hist", "\"\""));
  // [DispFreq]
  const auto bandBoxes = DisplayedBandBoxes(c);
  for (size_t i = 0; i < bandBoxes.size(); ++i)
    bandBoxes[i]->setChecked(
        ini.ReadBool("DispFreq", QString::asprintf("Freq_%02d", int(i) + 1), bandBoxes[i]->isChecked()));
  LoadPlain(ini, "DispFreq", {"ZeroSpace", c.o.CheckBox57});
  // [CallPickup]
  {
    const int current = c.st.RadioButton25->isChecked() ? 2 : c.st.RadioButton26->isChecked() ? 3 : 1;
    const int sel = ini.ReadInteger("CallPickup", "FormSel", current);
    (sel == 2 ? c.st.RadioButton25 : sel == 3 ? c.st.RadioButton26 : c.st.RadioButton24)->setChecked(true);
    LoadPlain(ini, "CallPickup", {"Portable", c.st.CheckBox85});
    c.st.CheckBox85->setText(ini.ReadString("CallPickup", "Portable_Caption", c.st.CheckBox85->text()));
    LoadPlain(ini, "CallPickup", {"DupeCut", c.st.CheckBox86});
    CallPickupPatternF = ini.ReadString("CallPickup", "MatchScript_F", CallPickupPatternF);
    CallPickupPatternP = ini.ReadString("CallPickup", "MatchScript_P", CallPickupPatternP);
  }
  // [SendRmks]
  c.fl.Edit42->setText(ini.ReadString("SendRmks", "Script", c.fl.Edit42->text()));
  for (const PlainKey &k : SendRmksHead(c)) LoadPlain(ini, "SendRmks", k);
  SheetOptions.HalfWidthKana = ini.ReadBool("SendRmks", "ConvHankaku", SheetOptions.HalfWidthKana);
  SheetOptions.RemoveBarAndSpace = ini.ReadBool("SendRmks", "NoneSpace", SheetOptions.RemoveBarAndSpace);
  for (const PlainKey &k : SendRmksTail(c)) LoadPlain(ini, "SendRmks", k);
  // Last: the held not-yet-operated switch (its handler runs at most once, here).
  m.CheckBox50->setChecked(noQsoHeld);
}

void SaveFile(TForm1 *f, Writer &w) {
  const Controls c(f);
  Ui::MainWindow &m = c.main;
  w.Str("MY_INFO", "MyCALL", TrimBlanks(c.o.Edit_MyCALL->text()));
  // A maximized window stores the bounds it returns to, not the screen's.
  const QRect main = StoredBounds(f);
  w.Int("Window", "Left", main.x());
  w.Int("Window", "Top", main.y());
  w.Int("Window", "Height", main.height());
  w.Int("Window", "Width", main.width());
  w.Int("Window", "Maximized", IsKeptMaximized(f) ? 1 : 0);
  // The sheet window's bounds as they stand now.
  const QRect sheet = Form2 ? StoredBounds(Form2)
                            : QRect(WindowSettings[2], WindowSettings[3], WindowSettings[4], WindowSettings[5]);
  w.Int("Window", "A_Left", sheet.x());
  w.Int("Window", "A_Top", sheet.y());
  w.Int("Window", "A_Width", sheet.width());
  w.Int("Window", "A_Height", sheet.height());
  w.Int("Window", "A_Maximized", (Form2 ? IsKeptMaximized(Form2) : SheetWindowMaximized) ? 1 : 0);
  w.Int("Window", "A_Frame", WindowSettings[6]);
  w.Str("Window", "A_ImageDir", AppPaths.LastPngFolder);
  w.Int("Window", "Split1", SplitterLeft(c.db.Splitter1));
  w.Int("Printer", "PaperSize", PaperSize);
  w.Int64("Date", "Date1", DateTimeToIniSeconds(m.DatePicker1->dateTime()));
  w.Int64("Date", "Date2", DateTimeToIniSeconds(m.DatePicker2->dateTime()));
  w.Int64("Date", "Date3", DateTimeToIniSeconds(c.x.DatePicker3->dateTime()));
  w.Bool("Date", "StartInit", c.x.CheckBox87->isChecked());
  w.Bool("Date", "FromToday", c.x.CheckBox88->isChecked());
  w.Bool("Date", "StartInitToday", c.x.CheckBox97->isChecked());
  if (c.x.RadioButton1->isChecked())
    w.Str("Item", "Select", "Remarks1");
  else if (c.x.RadioButton2->isChecked())
    w.Str("Item", "Select", "Remarks2");
  w.Int("Find", "StartBtnMenu", f->N110->isChecked() ? 1 : f->N22->isChecked() ? 2 : 0);
  for (const PlainKey &k : FindCodeKeys(c)) w.Plain("Find", k);
  const auto groups = WordOptionGroups(c);
  for (size_t g = 0; g < 3; ++g)
    w.Str("Find", QStringLiteral("Sel%1").arg(g + 1),
          groups[g][0]->isChecked()   ? "1"
          : groups[g][1]->isChecked() ? "2"
                                      : "3");
  for (const PlainKey &k : FindWordKeys(c)) w.Plain("Find", k);
  w.Plain("Find", {"Call", c.x.Edit12});
  w.Plain("Find", {"CallON", c.x.CheckBox38});
  const std::vector<PlainKey> rest = FindRestKeys(c);
  for (size_t i = 0; i < 3; ++i) w.Plain("Find", rest[i]);
  w.Str("Find", "SendQSL2", c.x.Edit22->text());
  for (size_t i = 3; i < rest.size(); ++i) w.Plain("Find", rest[i]);
  for (const PlainKey &k : BandKeys(c)) w.Plain("Band", k);
  for (const PlainKey &k : ModeKeys(c)) w.Plain("Mode", k);
  w.Bool("Replace", "Inhibit", c.o.CheckBox31->isChecked());
  w.Bool("Replace", "ReCalc", c.o.CheckBox32->isChecked());
  w.Bool("Replace", "PartNone", c.o.CheckBox33->isChecked());
  w.Bool("Replace", "Selected", c.o.CheckBox39->isChecked());
  w.Int("Replace", "Item", c.o.ComboBox2->currentIndex());
  w.Bool("Display", "On", c.o.CheckBox1->isChecked());
  w.Str("Display", "Sel", QString::fromStdString(PrefectureSelection));
  w.Bool("Display", "ListSort", PrefListCheckedFirst);
  w.Int("Other", "QSORANKING", c.o.ComboBox1->currentIndex());
  for (const PlainKey &k : OtherPlainKeys(c)) w.Plain("Other", k);
  w.Str("Other", "HTML_LMARGIN", TrimBlanks(c.o.Edit40->text()));
  for (const PlainKey &k : OtherPlainKeys2(c)) w.Plain("Other", k);
  w.Str("Other", "hamlog_dir", Cp932Decode(AppPaths.HamlogFolder));
  w.Str("Other", "mitinoeki_mcsv", Cp932Decode(AppPaths.RoadStationFile));
  w.Str("Other", "csvFile_PK", Cp932Decode(AppPaths.AwardFile));
  w.Str("Other", "award_cd", TrimBlanks(c.fl.Edit_PK_0->text()));
  w.Str("Other", "JClusterCode", TrimBlanks(m.Edit24->text()));
  w.Bool("Other", "JClusterNoQSO", m.CheckBox50->isChecked());
  PrefListScrollPos = c.o.ListView4->verticalScrollBar()->value();
  w.Int("Other", "PrefScrollPos", PrefListScrollPos);
  for (int i = 0; i < 2; ++i) {
    const QString s = QStringLiteral("Font_%1").arg(i);
    const SheetFontRecord &r = SheetFontSettings[static_cast<size_t>(i)];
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
  const auto bandBoxes = DisplayedBandBoxes(c);
  for (size_t i = 0; i < bandBoxes.size(); ++i)
    w.Bool("DispFreq", QString::asprintf("Freq_%02d", int(i) + 1), bandBoxes[i]->isChecked());
  w.Bool("DispFreq", "ZeroSpace", c.o.CheckBox57->isChecked());
  w.Int("CallPickup", "FormSel", c.st.RadioButton25->isChecked() ? 2 : c.st.RadioButton26->isChecked() ? 3 : 1);
  w.Bool("CallPickup", "Portable", c.st.CheckBox85->isChecked());
  w.Str("CallPickup", "Portable_Caption", c.st.CheckBox85->text());
  w.Bool("CallPickup", "DupeCut", c.st.CheckBox86->isChecked());
  w.Str("CallPickup", "MatchScript_F", CallPickupPatternF);
  w.Str("CallPickup", "MatchScript_P", CallPickupPatternP);
  w.Str("SendRmks", "Script", "\"" + c.fl.Edit42->text() + "\"");
  for (const PlainKey &k : SendRmksHead(c)) w.Plain("SendRmks", k);
  w.Bool("SendRmks", "ConvHankaku", SheetOptions.HalfWidthKana);
  w.Bool("SendRmks", "NoneSpace", SheetOptions.RemoveBarAndSpace);
  for (const PlainKey &k : SendRmksTail(c)) w.Plain("SendRmks", k);
}

}  // namespace

QString SettingsFilePath() { return DataPath("KESTOVA_DATA/KESTOVA.ini"); }

int64_t DateTimeToIniSeconds(const QDateTime &local) {
  return QDateTime(local.date(), local.time(), Qt::UTC).toSecsSinceEpoch();
}

QDateTime IniSecondsToDateTime(int64_t seconds) {
  QDateTime utc = QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
  return QDateTime(utc.date(), utc.time(), Qt::LocalTime);
}

// Backslash escapes keep every character of the history: "\\" a backslash, "\r" CR,
// "\n" LF, "\q" a double quotation mark. Histories written before (only \r and \n
// escaped, quotes dropped) read back the same way.
QString EncodeSearchHistory(const std::string &history) {
  QString text = Cp932Decode(history);
  QString out;
  out.reserve(text.size() + 2);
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
  return "\"" + out + "\"";
}

std::string DecodeSearchHistory(const QString &stored) {
  QString out;
  for (int i = 0; i < stored.size(); ++i) {
    const QChar ch = stored[i];
    if (ch == '"') continue;  // the enclosing pair, when the reader left it
    if (ch == '\\' && i + 1 < stored.size()) {
      const int escape = QStringLiteral("rnq\\").indexOf(stored[i + 1]);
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

void LoadSettings(TForm1 *form) {
  IniFile ini(SettingsFilePath());
  LoadFile(form, ini);
}

bool SaveSettings(TForm1 *form) {
  // Every key goes into a working copy beside the file; the copy replaces the file only
  // when every key was written, so a failed save leaves the previous file whole (the
  // start-up cache's section included).
  const QString path = SettingsFilePath();
  const QString work = path + QStringLiteral(".saving");
  QFile::remove(work);
  bool ok = true;
  if (QFile::exists(path) && !QFile::copy(path, work)) ok = false;
  if (ok) {
    IniFile ini(work);
    Writer w(ini, path);
    try {
      SaveFile(form, w);
    } catch (const SettingsWriteError &) {
      ok = false;
    }
  }
  if (ok) {
    QFile in(work);
    ok = in.open(QIODevice::ReadOnly) && WriteFileAtomically(path, in.readAll());
  }
  QFile::remove(work);
  if (!ok)
    ShowMessageDlg(QStringLiteral("%1 に書き込めません").arg(QDir::toNativeSeparators(path)), MsgDlgType::Error,
                   mbOKOnly, QPoint(-1, -1), mbOK, form);
  return ok;
}
