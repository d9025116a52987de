// kill_victim WRITER FOLDER [MODE]: repeats one of the program's file writes, for the
// kill tests (tests/app/test_kill_writes.cpp), which kill it at random points and check
// that what it leaves is a whole file of one content, or makes the write fail as a full
// disk does and check that nothing is lost.
//
// Without MODE it first writes content A into FOLDER/refA and content B into
// FOLDER/refB, twice each so that a backup of a file is there too: the files the test
// compares with. Then it prints "ready <milliseconds of one write>" and writes A, B,
// A ... into FOLDER/live until it is killed.
//
// MODE "full" or "fsize": it writes A into FOLDER/live twice, prints "ready" and waits
// for a line on its input. Then the disk refuses the write of B: "full" fills the file
// system of FOLDER/live (a small tmpfs the test mounted there) up to the last byte,
// "fsize" limits the size of every file it writes (RLIMIT_FSIZE, SIGXFSZ ignored: a
// write past the limit fails with EFBIG). It prints every failure reported to the user
// as "message <text>" and "result 1" when the write succeeded, "result 0" when not.
//
// MODE "cut": as "fsize", after writing the references as without MODE, but SIGXFSZ
// keeps its default action: the system ends the process inside the first write past the
// limit, at a point the test knows, and leaves that file cut short there as a kill
// would. MODE "again": writes B into FOLDER/live once, with nothing in its way, and
// prints the messages and the result as "full" does: the write after a failed or cut one.
//
// WRITER is one of
//   settings     SaveSettings of the main window (made offscreen): KESTOVA_DATA/KESTOVA.ini
//   bootcache    SaveBootCache as the close calls it, in a data folder as a user has
//                it (copies of the logbook files of A): KESTOVA_DATA/KESTOVA_BOOT/
//                LV001.dat ... LV011.dat and their stamps in KESTOVA_DATA/KESTOVA.ini
//   spc          WriteSpcFile: log.spc and its backup log_SPC.BAK
//   singleaward  WriteSingleAwardFile of award.mcsv: KESTOVA_PK_award.mcsv
//   colourpage   the colour editor's page: KESTOVA_DATA/KESTOVA_COLOR.html
//   close        the real main window started on a copied logbook and closed: the
//                start-up cache and the settings file of KESTOVA_DATA
//   refresh      the real main window's "更新" from another Turbo HAMLOG folder and its
//                close: the copies of the logbook files in KESTOVA_DATA, their backups,
//                the start-up cache and the settings file
//   prompt       the real start with "いいえ" at the prompt (copy from another Turbo
//                HAMLOG folder), a tally and the close: the same files
//   png          the sheet window's PNG picture of a sheet: sheet.png
//   import       the real start with "いいえ" (copy the logbook again from another
//                folder), the import, a tally and the close; no references are written
//   convert      "WordでPDF-HTML変換" of FOLDER/list.pdf by the first pdftohtml on the PATH:
//                the PDF and its page in KESTOVA_DATA; used with "again" only
// and, instead of a writer, "check": the real start with "はい" on FOLDER, which prints
// "table <records of FDMemTable1> store <rows of the QSO store> copy <records of the
// logbook copy> shown <what the window shows of a start-up cache>" and ends without
// saving anything.
// Contents A and B of a file are mostly of equal size, so that only the content tells
// them apart.
#include "AppData.h"
#include "AppWindows.h"
#include "BootCache.h"
#include "ColourPage.h"
#include "Cp932.h"
#include "DataFolder.h"
#include "EventWait.h"
#include "FileUtil.h"
#include "FilesPage.h"
#include "HamlogGen.h"
#include "IniFile.h"
#include "MainWindow.h"
#include "MemTable.h"
#include "MessageDlg.h"
#include "PdfToPageConversion.h"
#include "ProgramFolder.h"
#include "QsoList.h"
#include "SettingsStore.h"
#include "SheetEdit.h"
#include "SheetWindow.h"
#include "SingleAwardFile.h"
#include "SmallDisk.h"
#include "SpcFile.h"
#include "StartupLoad.h"
#include "TallyListPage.h"
#include "app/RecordingReports.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>
#include <csignal>

namespace {

// Failures reported to the user (warnings and errors), and the answer to the start prompt.
QStringList reported;
int promptAnswer = mrYes;

int Answer(const QString &text, MsgDlgType type, MsgDlgButtons buttons) {
  if (buttons & MsgBtn(mbAbort)) {  // the start prompt: the copy step goes on from here
    std::printf("prompt\n");
    std::fflush(stdout);
    return promptAnswer;
  }
  if (type == MsgDlgType::Warning || type == MsgDlgType::Error) {
    reported << text;
    std::fprintf(stderr, "kill_victim: %s\n", qPrintable(text));
  }
  return (buttons & MsgBtn(mbYes)) ? mrYes : mrOk;
}

void Report(const QString &text) {
  if (!text.isEmpty()) reported << text;
}

// Runs right before the write under test: in the modes that make it fail, the failure.
std::function<void(qint64 fileSizeLimit)> beforeWrite = [](qint64) {};
constexpr qint64 kDefaultLimit = 16;  // less than any file under test

// One write of content `version` (0 = A, 1 = B) into `folder`; false when it failed.
using Writer = std::function<bool(const QString &folder, int version)>;

// The two Turbo HAMLOG folders the window writers copy from, beside the written folders.
QString root;
QString Demo(int version) { return root + (version == 0 ? QStringLiteral("/demoA") : QStringLiteral("/demoB")); }

bool WriteDemos() {
  for (int version : {0, 1}) {
    if (QFileInfo::exists(Demo(version) + QStringLiteral("/HAMLOG.hdb"))) continue;
    HamlogDemoOptions options;
    options.qsoCount = version == 0 ? 200 : 300;
    QString error;
    if (!WriteDemoFolder(Demo(version), options, &error)) return false;
  }
  return true;
}

// The main window whose settings the settings writer saves (made without its first screen).
MainWindow *settingsWindow = nullptr;

bool SaveTheSettings(const QString &folder, int version) {
  ProgramFolder::Set(folder);
  QDir().mkpath(folder + QStringLiteral("/KESTOVA_DATA"));
  settingsWindow->SheetWindowSettings().searchHistory = version == 0 ? "JA1AAA\r\nJA2AAA" : "JA1BBB\r\nJA2BBB";
  beforeWrite(kDefaultLimit);
  return settingsWindow->SaveSettings();
}

struct CacheContent {
  QsoList store{nullptr};
  MemTable log, master;
  BootCacheContent content;
  BootCacheExtras extras;
};

void FillCache(CacheContent &c, int version) {
  const QString v = version == 0 ? QStringLiteral("A") : QStringLiteral("B");
  c.content.dailyTally = {{QStringLiteral("2024/05/03"), QStringLiteral("3101") + v}};
  c.content.placeTally = {{QStringLiteral("3101") + v, QStringLiteral("1")}};
  c.content.roadStationRows = {{QStringLiteral("RS-0") + v, QStringLiteral("name")}};
  c.content.awardRows = {{QStringLiteral("PK-0") + v, QStringLiteral("park")}};
  c.content.roadStationText = QStringLiteral("road ") + v;
  c.content.awardText = QStringLiteral("award ") + v;
  c.content.awardSheetText = QStringLiteral("award sheet ") + v;
  c.content.areaSheetText = QStringLiteral("area sheet ") + v;
  c.store.Clear();
  for (int i = 0; i < 3; ++i) {
    QsoRow &row = c.store.AddRow(std::to_string(i + 1));
    row.SetColumn(CALLS, version == 0 ? "JA1AAA" : "JA1BBB");
  }
  for (MemTable *table : {&c.log, &c.master}) {
    table->SetFieldDefs({{QStringLiteral("CALLS"), 'C', 12}});
    table->CreateDataSet();
    table->AppendRecord({QStringLiteral("JA1AA") + v});
  }
  c.content.qsoStore = &c.store;
  c.content.logTable = &c.log;
  c.content.masterTable = &c.master;
  c.extras.lastRecNum = 100 + version;
}

bool PrepareData(const QString &folder);

// The data folder a start reads the cache from, with the working copies an import of
// its copies left (so that a start keeps the tables the cache restores).
bool PrepareCacheData(const QString &folder) {
  if (!PrepareData(folder)) return false;
  const QString data = folder + QStringLiteral("/KESTOVA_DATA");
  for (const auto &[copy, work] : {std::pair{"HAMLOG.hdb", "hamlog.dbf"}, std::pair{"HAMLOG.mst", "hammst.dbf"}}) {
    const QString workPath = data + QLatin1Char('/') + QLatin1String(work);
    if (!QFileInfo::exists(workPath) && !CopyFileKeepTime(data + QLatin1Char('/') + QLatin1String(copy), workPath))
      return false;
  }
  return true;
}

bool WriteCache(const QString &folder, int version) {
  static CacheContent contents[2];
  static bool filled = false;
  if (!filled) {
    FillCache(contents[0], 0);
    FillCache(contents[1], 1);
    filled = true;
  }
  CacheContent &c = contents[version];
  // The cache records the copies, as the close does.
  if (!PrepareCacheData(folder)) return false;
  const QString data = folder + QStringLiteral("/KESTOVA_DATA");
  c.content.sources = CurrentBootCacheSources(data);
  beforeWrite(1000);  // room for the settings file, not for the QSO rows
  QString failed;
  const bool ok = SaveBootCache(data + QStringLiteral("/KESTOVA_BOOT"), data + QStringLiteral("/KESTOVA.ini"),
                                c.content, c.extras, nullptr, &failed);
  if (!ok) Report(failed + QStringLiteral(" に書き込めません"));
  return ok;
}

bool WriteSpc(const QString &folder, int version) {
  const char *second = version == 0 ? "3101" : "3102";
  std::vector<SpcRecord> records;
  for (const char *call : {"JA1AAA", "JA2BBB", "JA3CCC", "JA4DDD"}) records.push_back({call, second, "NAME"});
  const QByteArray bytes = SpcFileBytes(records);
  beforeWrite(kDefaultLimit);
  const QString failure = WriteSpcFile(folder + QStringLiteral("/log.spc"), bytes);
  Report(failure);
  return failure.isEmpty();
}

bool WriteSingleAward(const QString &folder, int version) {
  // The award file read this time (written as a plain input, not the write under test).
  const QString award = folder + QStringLiteral("/award.mcsv");
  const QByteArray lines = version == 0 ? QByteArray("PK-0001,park A,3101,here\r\nPK-0002,park A,3102,there\r\n")
                                        : QByteArray("PK-0001,park B,3101,here\r\nPK-0002,park B,3102,there\r\n");
  if (!WriteFileAtomically(award, QByteArray("award,name,Code,place\r\n") + lines)) return false;
  beforeWrite(kDefaultLimit);
  const SingleAwardWrite written = WriteSingleAwardFile(award, "PK");
  if (!written.ok) Report(written.message);
  return written.ok;
}

bool WriteColourPage(const QString &folder, int version) {
  QString clipboard;
  for (int i = 0; i < 200; ++i)
    clipboard += QStringLiteral("JA%1%2  2024/05/03  \u6771\u4eac\u90fd  <QSL> & \"73\"\n")
                     .arg(i % 10)
                     .arg(version == 0 ? QStringLiteral("AAA") : QStringLiteral("BBB"));
  ProgramFolder::Set(folder);
  QDir().mkpath(DataFolder::Root().Path());
  const QString path = ColourPagePath();
  const QByteArray bytes = ColourPageBytes(ColourPageFromClipboard(clipboard), 8, false);
  beforeWrite(kDefaultLimit);
  const QString failure = WriteColourPageFile(path, bytes);
  Report(failure);
  return failure.isEmpty();
}

// One conversion of a PDF on the disk into the data folder of `folder`, by the first
// pdftohtml on the PATH (the kill test's converter stops half-way until it is killed).
bool ConvertPdf(const QString &folder, int) {
  // A data folder as a user has it, for the start that follows the kill.
  if (!PrepareData(folder)) return false;
  ProgramFolder::Set(folder);
  const QString pdf = root + QStringLiteral("/list.pdf");
  if (!WriteFileAtomically(pdf, QByteArrayLiteral("%PDF-1.4\n%%EOF\n"))) return false;
  RecordingReports reports;
  PdfToPageConversion conversion(reports);
  const bool ok = conversion.Run({QUrl::fromLocalFile(pdf), pdf, false, QString()}).ok;
  for (const QString &error : reports.errors) Report(error);
  return ok;
}

// ---- the real windows --------------------------------------------------------------------

// A data folder as a user has it: settings pointing at Turbo HAMLOG folder A, with a
// period that covers its logbook, and copies of its files.
bool PrepareData(const QString &folder) {
  const QString data = folder + QStringLiteral("/KESTOVA_DATA");
  QDir().mkpath(data);
  if (!QFileInfo::exists(data + QStringLiteral("/KESTOVA.ini"))) {
    const QString ini = QStringLiteral(
                            "[Other]\r\nhamlog_dir=%1/\r\ncsvFile_PK=%1/park_award.mcsv\r\n"
                            "[Date]\r\nDate1=%2\r\nDate2=%3\r\n")
                            .arg(Demo(0))
                            .arg(DateTimeToIniSeconds(QDateTime(QDate(2025, 12, 31), QTime(0, 0))))
                            .arg(DateTimeToIniSeconds(QDateTime(QDate(2024, 1, 1), QTime(0, 0))));
    const std::string bytes = Cp932Encode(ini);
    if (!WriteFileAtomically(data + QStringLiteral("/KESTOVA.ini"), QByteArray(bytes.data(), qsizetype(bytes.size()))))
      return false;
  }
  for (const char *name : {"HAMLOG.hdb", "HAMLOG.mst", "道の駅.mcsv"}) {
    const QString file = QString::fromUtf8(name);
    if (!QFileInfo::exists(data + QLatin1Char('/') + file) &&
        !CopyFileKeepTime(Demo(0) + QLatin1Char('/') + file, data + QLatin1Char('/') + file))
      return false;
  }
  return true;
}

// The windows of the writers that run the real program; kept to the end of the process,
// as the program keeps its own.
AppWindows &windows = *new AppWindows;

// The real main window and sheet window on `folder`, started as a user starts them (the
// prompt answered with promptAnswer); true once the start-up load has run.
bool StartWindows(const QString &folder) {
  ProgramFolder::Set(folder);
  windows.MakeMainWindow();
  windows.MakeSheetWindow();
  QElapsedTimer timer;
  timer.start();
  while (!windows.Main()->StartupLoadDone() && timer.elapsed() < kEventWaitMs)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return windows.Main()->StartupLoadDone();
}

void EndWindows() { windows.DestroyAll(); }

bool CloseWindow(const QString &folder, int version) {
  if (!PrepareData(folder) || !StartWindows(folder)) return false;
  windows.Main()->SheetWindowSettings().searchHistory = version == 0 ? "JA1AAA\r\nJA2AAA" : "JA1BBB\r\nJA2BBB";
  windows.Sheet()->ShowAwardSheet(version == 0 ? QStringLiteral("sheet A\r\n\r\n") : QStringLiteral("sheet B\r\n\r\n"));
  // B also has QSO rows to cache, more than the limit below lets through.
  windows.Data()->qsos.Clear();
  for (int i = 0; i < 20 * version; ++i) windows.Data()->qsos.AddRow("      1").SetColumn(CALLS, "JA1BBB");
  reported.clear();
  beforeWrite(8192);  // room for the settings file, not for the QSO rows
  windows.Main()->close();
  EndWindows();
  return reported.isEmpty();
}

// The lists, the QSO store and the imported logbook of the main window, as counts.
QString ListCounts() {
  return QStringLiteral("daily %1 places %2 store %3 table %4")
      .arg(windows.Main()->Pages().dailyTallyPage->RowCount())
      .arg(windows.Main()->Pages().tallyByPlacePage->RowCount())
      .arg(windows.Data()->qsos.Count())
      .arg(windows.Data()->logbook.Active() ? windows.Data()->logbook.RecordCount() : 0);
}

// Under test (version 1): "更新" from folder B with room for the backup of the copy but
// not for the larger new copy ("fsize"), or with no free byte at all ("full": the
// backups fail too), then the close. Before that the window has restored its lists from
// the start-up cache of the runs of version 0, which copied folder A, tallied and closed.
bool RefreshCopies(const QString &folder, int version) {
  if (!PrepareData(folder) || !StartWindows(folder)) return false;
  windows.Data()->paths.HamlogFolder = HeldPath(Demo(version) + QLatin1Char('/'));
  const QString before = ListCounts();
  reported.clear();
  beforeWrite(QFileInfo(folder + QStringLiteral("/KESTOVA_DATA/HAMLOG.hdb")).size());
  windows.Main()->Pages().filesPage->copyAndLoadAgainClicked();
  std::printf("lists before %s after %s\n", qPrintable(before), qPrintable(ListCounts()));
  if (version == 0) windows.Main()->startTallyClicked();  // lists for the cache of the close
  windows.Main()->close();
  EndWindows();
  return reported.isEmpty();
}

// The start prompt answered "いいえ" (copy again) on folder A twice, each start tallied and
// closed; under test on folder B with no room on the disk: the copy step stops before the
// load, and the close that follows keeps the start-up cache of the last run.
bool CopyAtThePrompt(const QString &folder, int version) {
  if (!PrepareData(folder)) return false;
  IniFile(folder + QStringLiteral("/KESTOVA_DATA/KESTOVA.ini"))
      .WriteString(QStringLiteral("Other"), QStringLiteral("hamlog_dir"), Demo(version) + QLatin1Char('/'));
  promptAnswer = mrNo;
  beforeWrite(kDefaultLimit);
  reported.clear();
  ProgramFolder::Set(folder);
  windows.MakeMainWindow();
  windows.MakeSheetWindow();
  // The step ends with the load, or with a message and the file settings page.
  QElapsedTimer timer;
  timer.start();
  while (!windows.Main()->StartupLoadDone() && reported.isEmpty() && timer.elapsed() < kEventWaitMs)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  for (int i = 0; i < 10; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  std::printf("load %d lists %s\n", windows.Main()->StartupLoadDone() ? 1 : 0, qPrintable(ListCounts()));
  if (windows.Main()->StartupLoadDone()) windows.Main()->startTallyClicked();
  windows.Main()->close();
  EndWindows();
  return reported.isEmpty();
}

bool WritePng(const QString &folder, int version) {
  // A sheet window without the main window's first screen: no start-up copy runs.
  static SheetSettings sheetSettings;
  static SheetWindow *sheet = new SheetWindow(sheetSettings);
  sheet->ShowAwardSheet(version == 0 ? QStringLiteral("JA1AAA  3101\r\n") : QStringLiteral("JA1BBB  3102\r\n"));
  // The save dialog of the export is answered with sheet.png in `folder`.
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, &answer, [&answer, folder] {
    if (auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())) {
      answer.stop();
      dialog->setDirectory(folder);
      // Typed into the name box, as a user does (selectFile only selects the name once
      // the folder's listing has come in).
      if (auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
        name->setText(QStringLiteral("sheet.png"));
      static_cast<QDialog *>(dialog)->accept();  // accepts as the dialog's own button does
    }
  });
  answer.start(10);
  reported.clear();
  beforeWrite(kDefaultLimit);
  sheet->ExportSheetAsPng(sheet->AwardSheetView(), 1);
  return reported.isEmpty();
}

// A start that copies the logbook again from folder A or B, imports it, tallies all of
// it and closes: the program as a user runs it after new QSOs, the road that a kill
// during the import must never leave stale.
bool ImportAndTally(const QString &folder, int version) {
  if (!PrepareData(folder)) return false;
  IniFile(folder + QStringLiteral("/KESTOVA_DATA/KESTOVA.ini"))
      .WriteString(QStringLiteral("Other"), QStringLiteral("hamlog_dir"), Demo(version) + QLatin1Char('/'));
  promptAnswer = mrNo;
  if (!StartWindows(folder)) return false;
  windows.Main()->startTallyClicked();
  windows.Main()->close();
  EndWindows();
  return true;
}

// Records of a dBase file, from its header.
int DbfRecords(const QString &path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return -1;
  const QByteArray head = file.read(8);
  if (head.size() < 8) return -1;
  return static_cast<int>(static_cast<uint8_t>(head[4]) | static_cast<uint8_t>(head[5]) << 8 |
                          static_cast<uint8_t>(head[6]) << 16 |
                          static_cast<uint32_t>(static_cast<uint8_t>(head[7])) << 24);
}

// What the window shows of what a start-up cache restores, on one line: the tally
// lists, the QSO store's call signs, the kept sheets, the first definitions of both
// lists with their raw lines, and the first record of both tables.
QString Shown() {
  QStringList parts;
  for (const TallyListPage *page : {windows.Main()->Pages().dailyTallyPage, windows.Main()->Pages().tallyByPlacePage}) {
    QStringList rows;
    for (const QStringList &row : page->Rows()) rows << row.join(QLatin1Char(','));
    parts << rows.join(QLatin1Char(';'));
  }
  const AppData &data = *windows.Data();
  QStringList calls;
  for (int i = 0; i < data.qsos.Count(); ++i) calls << QString::fromLatin1(data.qsos.GetRow(i).GetColumn(CALLS));
  parts << calls.join(QLatin1Char(';'));
  parts << windows.Sheet()->AwardSheetView()->toPlainText() << windows.Sheet()->AreaSheetView()->toPlainText();
  for (const DefinitionStore *list : {&data.definitions.roadStations, &data.definitions.awards}) {
    parts << (list->rows.empty() ? QString() : list->rows.front().awardRef);
    parts << QString::number(list->lines.size());
  }
  for (const MemTable *table : {&data.logbook, &data.master})
    parts << (table->Active() && table->RecordCount() > 0 ? table->TextAt(0, 0) : QString());
  return parts.join(QLatin1Char('|')).replace(QLatin1Char('\n'), QLatin1Char(' '));
}

int Check(const QString &folder) {
  promptAnswer = mrYes;
  if (!StartWindows(folder)) return 1;
  std::printf("table %d store %d copy %d shown %s\n",
              windows.Data()->logbook.Active() ? windows.Data()->logbook.RecordCount() : 0,
              windows.Data()->qsos.Count(),
              DbfRecords(FindFileNoCase(folder + QStringLiteral("/KESTOVA_DATA"), "HAMLOG.hdb")), qPrintable(Shown()));
  std::fflush(stdout);
  EndWindows();  // without the close: nothing is saved
  return 0;
}

// Every file written limited to `bytes`. A write past the limit fails with EFBIG, or
// with `cut` ends the process there (SIGXFSZ at its default, without a core file).
void LimitFileSize(qint64 bytes, bool cut) {
  if (cut) {
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    std::signal(SIGXFSZ, SIG_DFL);
  } else {
    std::signal(SIGXFSZ, SIG_IGN);
  }
  const rlimit limit{static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)};
  if (setrlimit(RLIMIT_FSIZE, &limit) != 0) std::perror("kill_victim: setrlimit");
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr,
                 "usage: kill_victim "
                 "settings|bootcache|spc|singleaward|colourpage|close|refresh|prompt|png|import|convert|check FOLDER "
                 "[full|fsize|cut|again]\n");
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  SetMessageDlgHook(&Answer);
  const QString folder = QString::fromLocal8Bit(argv[2]);
  root = folder;
  const std::string name = argv[1];
  const std::string mode = argc == 4 ? argv[3] : "";
  if (name == "check") return Check(folder);

  // The writers by name; the settings writer needs the main window, the start and
  // import road writes no references.
  const std::map<std::string, Writer> writers = {
      {"settings", SaveTheSettings},     {"bootcache", WriteCache},       {"spc", WriteSpc},
      {"singleaward", WriteSingleAward}, {"colourpage", WriteColourPage}, {"close", CloseWindow},
      {"refresh", RefreshCopies},        {"prompt", CopyAtThePrompt},     {"png", WritePng},
      {"import", ImportAndTally},        {"convert", ConvertPdf},
  };
  const auto found = writers.find(name);
  if (found == writers.end()) {
    std::fprintf(stderr, "kill_victim: unknown writer %s\n", name.c_str());
    return 2;
  }
  const Writer &write = found->second;
  const bool references = name != "import" && name != "convert";
  if (name == "settings") {
    // A window of its own over data of its own, both kept until the process is killed.
    static AppData settingsData;
    settingsWindow = new MainWindow(settingsData);
  }
  if (!WriteDemos()) return 1;
  const QString live = folder + QStringLiteral("/live");
  QDir().mkpath(live);

  const QString refs[2] = {folder + QStringLiteral("/refA"), folder + QStringLiteral("/refB")};
  if (mode == "again") {
    const bool ok = write(live, 1);
    for (const QString &text : reported) std::printf("message %s\n", qPrintable(QString(text).replace('\n', ' ')));
    std::printf("result %d\n", ok ? 1 : 0);
    std::fflush(stdout);
    std::_Exit(0);
  }
  if (mode == "full" || mode == "fsize" || mode == "cut") {
    if (mode == "cut") {
      for (const QString &f : refs) QDir().mkpath(f);
      if (!write(refs[0], 0) || !write(refs[0], 0) || !write(refs[1], 1) || !write(refs[1], 1)) return 1;
    }
    if (!write(live, 0) || !write(live, 0)) return 1;
    std::printf("ready\n");
    std::fflush(stdout);
    std::string go;
    std::getline(std::cin, go);
    beforeWrite = [&mode, &live](qint64 limit) {
      if (mode == "full")
        FillDisk(live);
      else
        LimitFileSize(limit, mode == "cut");
    };
    reported.clear();
    const bool ok = write(live, 1);
    for (const QString &text : reported) std::printf("message %s\n", qPrintable(QString(text).replace('\n', ' ')));
    std::printf("result %d\n", ok ? 1 : 0);
    std::fflush(stdout);
    std::_Exit(0);  // nothing more may touch the disk
  }

  // Each reference is written twice, as a write that replaces a file of its own
  // content: an SPC file's backup is then that content too.
  QElapsedTimer timer;
  // The cache writer's data folder is the user's, there before any save: a kill in the
  // middle of copying the logbook would otherwise leave a folder no start can read.
  if (name == "bootcache" && !PrepareCacheData(live)) return 1;
  if (references) {
    for (const QString &f : refs) QDir().mkpath(f);
    if (!write(refs[0], 0) || !write(refs[0], 0) || !write(refs[1], 1)) return 1;
  }
  timer.start();
  if (!write(references ? refs[1] : live, 1)) return 1;
  // The time of one write, for the test to choose its kill points.
  std::printf("ready %lld\n", static_cast<long long>(timer.elapsed()));
  std::fflush(stdout);
  for (unsigned long i = 0;; ++i) {
    if (!write(live, static_cast<int>(i % 2))) {
      std::fprintf(stderr, "kill_victim: write %lu failed\n", i);
      return 1;
    }
  }
}
