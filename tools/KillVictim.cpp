// kill_victim WRITER FOLDER: repeats one of the program's file writes in a loop with two
// alternating contents, for the kill tests (tests/app/test_kill_writes.cpp), which kill
// it at random points and check that what it leaves is a whole file of one content.
//
// It first writes content A into FOLDER/refA and content B into FOLDER/refB, twice each
// so that a backup of a file is there too: the files the test compares with. Then it
// prints "ready <milliseconds of one write>" and writes A, B, A ... into FOLDER/live
// until it is killed. WRITER is one of
//   settings     SaveSettings of the main window (made offscreen): KESTOVA_DATA/KESTOVA.ini
//   bootcache    SaveBootCache: KESTOVA_BOOT/LV001.dat ... LV011.dat and KESTOVA.ini
//   spc          WriteSpcFile: log.spc and its backup log_SPC.BAK
//   singleaward  WriteSingleAwardFile of award.mcsv: KESTOVA_PK_award.mcsv
//   colourpage   the colour editor's page: KESTOVA_DATA/KESTOVA_COLOR.html
// Contents A and B of a file are mostly of equal size, so that only the content tells
// them apart.
#include "BootCache.h"
#include "ColourPage.h"
#include "FileUtil.h"
#include "MainWindow.h"
#include "MemTable.h"
#include "MessageDlg.h"
#include "QsoList.h"
#include "SettingsStore.h"
#include "SingleAwardFile.h"
#include "SpcFile.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>

namespace {

int Refuse(const QString &text, MsgDlgType, MsgDlgButtons) {
  std::fprintf(stderr, "kill_victim: %s\n", qPrintable(text));
  return mrOk;
}

// One write of content `version` (0 = A, 1 = B) into `folder`; false when it failed.
using Writer = std::function<bool(const QString &folder, int version)>;

bool WriteSettings(const QString &folder, int version) {
  SetProgramFolder(folder);
  QDir().mkpath(folder + QStringLiteral("/KESTOVA_DATA"));
  WindowSettings[7] = version;
  SearchHistory = version == 0 ? "JA1AAA\r\nJA2AAA" : "JA1BBB\r\nJA2BBB";
  return SaveSettings(Form1);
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

bool WriteCache(const QString &folder, int version) {
  static CacheContent contents[2];
  static bool filled = false;
  if (!filled) {
    FillCache(contents[0], 0);
    FillCache(contents[1], 1);
    filled = true;
  }
  const CacheContent &c = contents[version];
  return SaveBootCache(folder + QStringLiteral("/KESTOVA_BOOT"), folder + QStringLiteral("/KESTOVA.ini"), c.content,
                       c.extras);
}

bool WriteSpc(const QString &folder, int version) {
  const char *second = version == 0 ? "3101" : "3102";
  std::vector<SpcRecord> records;
  for (const char *call : {"JA1AAA", "JA2BBB", "JA3CCC", "JA4DDD"}) records.push_back({call, second, "NAME"});
  return WriteSpcFile(folder + QStringLiteral("/log.spc"), SpcFileBytes(records)).isEmpty();
}

bool WriteSingleAward(const QString &folder, int version) {
  // The award file read this time (written as a plain input, not the write under test).
  const QString award = folder + QStringLiteral("/award.mcsv");
  const QByteArray lines = version == 0 ? QByteArray("PK-0001,park A,3101,here\r\nPK-0002,park A,3102,there\r\n")
                                        : QByteArray("PK-0001,park B,3101,here\r\nPK-0002,park B,3102,there\r\n");
  if (!WriteFileAtomically(award, QByteArray("award,name,Code,place\r\n") + lines)) return false;
  return WriteSingleAwardFile(award, "PK").ok;
}

bool WriteColourPage(const QString &folder, int version) {
  QString clipboard;
  for (int i = 0; i < 200; ++i)
    clipboard += QStringLiteral("JA%1%2  2024/05/03  \u6771\u4eac\u90fd  <QSL> & \"73\"\n")
                     .arg(i % 10)
                     .arg(version == 0 ? QStringLiteral("AAA") : QStringLiteral("BBB"));
  QDir().mkpath(folder + QStringLiteral("/KESTOVA_DATA"));
  const QString path = folder + QLatin1Char('/') + QString::fromLatin1(ColorPageRelativePath);
  return WriteColourPageFile(path, ColourPageBytes(ColourPageFromClipboard(clipboard), 8, false)).isEmpty();
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: kill_victim settings|bootcache|spc|singleaward|colourpage FOLDER\n");
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  SetMessageDlgHook(&Refuse);
  const QString folder = QString::fromLocal8Bit(argv[2]);
  const char *name = argv[1];
  Writer write;
  if (std::strcmp(name, "settings") == 0) {
    Form1 = new TForm1;
    write = WriteSettings;
  } else if (std::strcmp(name, "bootcache") == 0) {
    write = WriteCache;
  } else if (std::strcmp(name, "spc") == 0) {
    write = WriteSpc;
  } else if (std::strcmp(name, "singleaward") == 0) {
    write = WriteSingleAward;
  } else if (std::strcmp(name, "colourpage") == 0) {
    write = WriteColourPage;
  } else {
    std::fprintf(stderr, "kill_victim: unknown writer %s\n", name);
    return 2;
  }
  const QString refs[2] = {folder + QStringLiteral("/refA"), folder + QStringLiteral("/refB")};
  const QString live = folder + QStringLiteral("/live");
  for (const QString &f : {refs[0], refs[1], live}) QDir().mkpath(f);
  // Each reference is written twice, as a write that replaces a file of its own
  // content: an SPC file's backup is then that content too.
  QElapsedTimer timer;
  if (!write(refs[0], 0) || !write(refs[0], 0) || !write(refs[1], 1)) return 1;
  timer.start();
  if (!write(refs[1], 1)) return 1;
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
