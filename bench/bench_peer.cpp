// bench_peer: a sheet line sent to Turbo HAMLOG and Dralo under Wine, as the sheet window
// sends it (the Remarks to Turbo HAMLOG, the record to Dralo), with none of our test peers
// running, with both (Turbo HAMLOG answering the send with a WM_COPYDATA of its own), and
// with a Turbo HAMLOG that never answers: through the helper the window keeps running,
// and, for comparison, with one start of wine per call as the program did before. With
// Turbo HAMLOG answering, also a transfer whose helper was stopped (SIGSTOP) after it said
// it was ready, before its first command: the time until it is given up and a new helper
// has carried the transfer; and one whose kept helper had been killed, with the helper the
// transfer starts in its place stopped before it says it is ready, or ending at once (its
// wine exits), on an idle machine and with a busy loop on every core: the time, and how
// many transfers reached both programs. Then Turbo HAMLOG closed and Dralo running beside a
// program less than a minute old that is neither of theirs (one without a window in another
// folder or in the Turbo HAMLOG folder, or Dralo started from the Turbo HAMLOG folder): the
// time of a transfer, which waits for no window, and what the status bar says. Then the
// Wine server killed while Turbo HAMLOG handles a text: the time until the helper is given
// up. Last, on an idle machine and on a loaded one, Turbo HAMLOG and Dralo started again
// after their Wine server was killed, and a transfer made as soon as they run (their windows
// not made yet): its time, and how many reached both programs. A fresh Wine prefix under an
// Xvfb display of its own is set up first. Also twenty Wine programs just started beside a
// Dralo in its start: the time until Dralo has the line, and this process's processor time.
// Prints only; it never fails a build, and says so when Wine cannot run here.
//
//   bench_peer [--sends N]
#include "BenchUtil.h"
#include "HamlogMessages.h"
#include "PeerMessenger.h"
#include "TransferTargets.h"
#include "WinePeerFixture.h"

#include "Cp932.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

namespace {

const QString kHelper = QStringLiteral(KESTOVA_PEER_HELPER);
// How long Dralo takes over its start beside the young programs before it makes its window.
constexpr int kYoungDraloStartMs = 3000;

// One wine start per call, the helper's one-shot commands: what every call cost before
// the helper was kept running (the same calls, the same texts).
struct OneShotCalls {
  QByteArray Run(const QStringList &args) {
    QProcess process;
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(QStringLiteral("wine"), QStringList{kHelper} + args);
    process.waitForFinished(30000);
    return process.readAllStandardOutput();
  }
  QString Hex(const std::string &bytes) {
    return QStringLiteral("x") + QString::fromLatin1(QByteArray(bytes.data(), qsizetype(bytes.size())).toHex());
  }
  // SendToHamlog: the windows of the class, then the send to the first; SendToDralo.
  void Transfer(const std::string &remarks, const std::string &record) {
    const QByteArray windows = Run({QStringLiteral("list"), QStringLiteral("TThwin")});
    if (windows.startsWith("window ")) {
      const QString handle = QString::fromLatin1(windows.split(' ').value(1));
      Run({QStringLiteral("send"), handle, QStringLiteral("1"), QString::number(0x100000 | kHamlogRemarks1),
           Hex(remarks), QStringLiteral("5000")});
    }
    Run({QStringLiteral("sendclass"), QStringLiteral("DraloOperateClass"), QString::number(kDraloCopyDataId),
         Hex(record), QStringLiteral("5000")});
  }
};

struct Figures {
  double best = 1e9, worst = 0, total = 0;
  int n = 0;
  void Add(double s) {
    best = std::min(best, s);
    worst = std::max(worst, s);
    total += s;
    ++n;
  }
  void Print(const char *what) const {
    std::printf("  %-52s best %6.3f s  mean %6.3f s  worst %6.3f s  (%d sends)\n", what, best, n ? total / n : 0.0,
                worst, n);
    std::fflush(stdout);
  }
};

double Seconds(const std::function<void()> &work) {
  QElapsedTimer t;
  t.start();
  work();
  return double(t.nsecsElapsed()) / 1e9;
}

// `n` busy loops beside the benchmark, as on a machine doing other work; ended when destroyed.
struct BusyLoops {
  std::vector<std::unique_ptr<QProcess>> loops;
  explicit BusyLoops(int n) {
    for (int i = 0; i < n; ++i) {
      loops.push_back(std::make_unique<QProcess>());
      loops.back()->start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("while :; do :; done")});
      loops.back()->waitForStarted();
    }
  }
  ~BusyLoops() {
    for (auto &loop : loops) {
      loop->kill();
      loop->waitForFinished();
    }
  }
};

// Twenty Wine programs just started, none of them a receiver's, and Dralo starting beside
// them, its window made some seconds into its start: the search for Dralo's window looks at
// the young programs again and again while it waits, and tells each one's file. The time
// from the key until Dralo has the line (about its start time by design), and the processor
// time this process spent meanwhile.
void YoungProgramsBesideDralo(const QTemporaryDir &dir, const PeerMessengerOptions &options,
                              const SheetTransferTexts &texts, SheetTransferTargets targets, int sends) {
  std::printf("\nTwenty Wine programs just started, Dralo starting beside them (its window after %d ms)\n",
              kYoungDraloStartMs);
  const QString youngFolder = dir.filePath(QStringLiteral("Young"));
  const QString hamlogFolder = dir.filePath(QStringLiteral("HAMLOG_YOUNG"));
  QDir().mkpath(hamlogFolder);
  targets.hamlogFolder = hamlogFolder + u'/';
  auto session = std::make_shared<PeerHelperSession>();
  session->Start(options);
  if (!WaitUntil([&] { return session->HelperReady(); })) {
    std::printf("  the helper did not start\n");
    return;
  }
  for (const bool loaded : {false, true}) {
    const std::unique_ptr<MachineLoad> load = loaded ? std::make_unique<MachineLoad>() : nullptr;
    Figures young;
    double cpu = 0;
    int reached = 0;
    for (int round = 0; round < std::min(sends, 3); ++round) {
      std::vector<std::unique_ptr<TestPeer>> programs;
      for (int i = 0; i < 20; ++i) {
        programs.push_back(std::make_unique<TestPeer>(
            QStringLiteral("KestovaIdle"), youngFolder, QStringLiteral("Tool%1.exe").arg(i),
            QStringList{QStringLiteral("--windowless")}, TestPeer::Wait::Started));
        if (!programs.back()->Started()) {
          std::printf("  the young programs did not start\n");
          return;
        }
      }
      TestPeer dralo(QStringLiteral("DraloOperateClass"), dir.filePath(QStringLiteral("DraloYoung")),
                     QStringLiteral("Dralo.exe"), {QStringLiteral("--start-ms"), QString::number(kYoungDraloStartMs)},
                     TestPeer::Wait::Started);
      if (!dralo.Started()) {
        std::printf("  Dralo did not start\n");
        return;
      }
      const double cpuBefore = CpuSeconds();
      SheetTransferOutcome out;
      young.Add(Seconds([&] { out = DeliverSheetTransfer(texts, targets, PeerMessenger(options, session)); }));
      cpu += CpuSeconds() - cpuBefore;
      if (out.dralo == PeerSendStatus::Sent && !dralo.Messages().empty()) ++reached;
    }
    young.Print(loaded ? "the same, every core busy, short processes started" : "from the key until Dralo has the line");
    std::printf("  %-52s %6.3f s a transfer\n", "  processor time of this process", young.n ? cpu / young.n : 0.0);
    std::printf("  %-52s %d of %d\n", "  transfers that reached Dralo", reached, young.n);
  }
}

}  // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  int sends = 5;
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--sends") == 0 && i + 1 < argc) sends = std::max(1, std::atoi(argv[++i]));

  QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/kestova-bench-peer-XXXXXX"));
  WineSession wine;
  if (const QString reason = wine.Start(dir.filePath(QStringLiteral("prefix"))); !reason.isEmpty()) {
    std::printf("Wine cannot run here: %s\n", qPrintable(reason));
    return 0;
  }

  SheetTransferTexts texts;
  texts.remarks = Cp932Encode(QStringLiteral("%/8 所在地#0101 / PK-12 名称%"));
  texts.cw = "JCC0101 / PK12";
  texts.suffix = "/8";
  texts.stationMoves = true;
  SheetTransferTargets targets;
  targets.remarks1 = true;
  targets.toDralo = true;
  targets.draloTitle = QStringLiteral("移動");
  targets.myCall = QStringLiteral("JA1ZZZ");
  PeerMessengerOptions options;
  options.helperPath = kHelper;

  const struct {
    const char *title;
    const char *hamlogReply;  // nullptr: no peer runs
    bool stoppedHelper;       // also through a helper stopped before its first command
  } scenarios[] = {
      {"no peer running", nullptr, false},
      {"Turbo HAMLOG and Dralo running (our test peers), Turbo HAMLOG answering", "late", true},
      {"Turbo HAMLOG and Dralo running, Turbo HAMLOG never answering", "none", false},
  };
  for (const auto &scenario : scenarios) {
    const bool peers = scenario.hamlogReply != nullptr;
    std::printf("\n%s\n", scenario.title);
    std::unique_ptr<TestPeer> hamlog, dralo;
    QString folder = dir.filePath(QStringLiteral("NoHamlog/"));
    QDir().mkpath(folder);
    if (peers) {
      hamlog =
          std::make_unique<TestPeer>(QStringLiteral("TThwin"), dir.filePath(QStringLiteral("prefix/drive_c/HAMLOG")),
                                     QStringLiteral("Hamlogw.exe"),
                                     QStringList{QStringLiteral("--reply"), QString::fromLatin1(scenario.hamlogReply)});
      dralo = std::make_unique<TestPeer>(QStringLiteral("DraloOperateClass"), dir.filePath(QStringLiteral("Dralo")),
                                         QStringLiteral("Dralo.exe"));
      if (!hamlog->Ready() || !dralo->Ready()) {
        std::printf("  the test peers did not start\n");
        return 0;
      }
      folder = hamlog->Folder();
    }
    targets.hamlogFolder = folder;

    Figures before;
    OneShotCalls oneShot;
    const auto [first, second] = DraloTransferTexts(texts, targets.draloTitle, targets.myCall);
    const std::string record = first + second + std::string(1, '\0');
    for (int i = 0; i < sends; ++i) before.Add(Seconds([&] { oneShot.Transfer(texts.remarks, record); }));
    before.Print("one start of wine per call (before)");

    // The window starts its helper when it opens; the first transfer may still find it
    // starting, the later ones find it waiting.
    auto session = std::make_shared<PeerHelperSession>();
    Figures starting, kept;
    starting.Add(Seconds([&] {
      session->Start(options);
      DeliverSheetTransfer(texts, targets, PeerMessenger(options, session));
    }));
    for (int i = 0; i < sends; ++i)
      kept.Add(Seconds([&] { DeliverSheetTransfer(texts, targets, PeerMessenger(options, session)); }));
    starting.Print("helper kept: start and first transfer at once");
    kept.Print("helper kept: a transfer (now)");
    if (scenario.stoppedHelper) {
      Figures stopped;
      for (int i = 0; i < std::min(sends, 3); ++i) {
        auto unused = std::make_shared<PeerHelperSession>();
        unused->Start(options);
        if (!WaitUntil([&] { return unused->HelperReady(); }) || !StopProcess(unused->HelperProcessId())) break;
        stopped.Add(Seconds([&] { DeliverSheetTransfer(texts, targets, PeerMessenger(options, unused)); }));
      }
      stopped.Print("helper stopped after it said ready: a transfer");

      // The kept helper killed; the helper the transfer starts in its place fails before it
      // says it is ready: stopped as soon as it runs, before Wine has started in it, or
      // ending at once (its wine exits; through a wine that fails once when told to).
      FailingWine failingWine(dir.filePath(QStringLiteral("failing-wine")));
      PeerMessengerOptions throughFailing = options;
      throughFailing.wineProgram = failingWine.Program();
      for (const bool ends : {false, true}) {
        const PeerMessengerOptions &used = ends ? throughFailing : options;
        for (const bool busy : {false, true}) {
          const BusyLoops loops(busy ? QThread::idealThreadCount() : 0);
          Figures unready;
          int reached = 0;
          for (int i = 0; i < std::min(sends, 3); ++i) {
            auto session = std::make_shared<PeerHelperSession>();
            session->Start(used);
            if (!WaitUntil([&] { return session->HelperReady(); })) break;
            ::kill(static_cast<pid_t>(session->HelperProcessId()), SIGKILL);
            if (!WaitUntil([&] { return session->HelperProcessId() == 0; })) break;
            if (ends && !failingWine.FailNext(FailingWine::Fault::Exit)) break;
            std::int64_t unreadyHelper = 0;
            QTimer watch;
            QObject::connect(&watch, &QTimer::timeout, [&] {
              if (ends || unreadyHelper != 0 || session->HelperProcessId() == 0) return;
              unreadyHelper = session->HelperProcessId();
              ::kill(static_cast<pid_t>(unreadyHelper), SIGSTOP);
            });
            watch.start(1);
            SheetTransferOutcome out;
            unready.Add(Seconds([&] { out = DeliverSheetTransfer(texts, targets, PeerMessenger(used, session)); }));
            if (out.hamlog == PeerSendStatus::Sent && out.dralo == PeerSendStatus::Sent) ++reached;
          }
          unready.Print(busy   ? "  the same, with a busy loop on every core"
                        : ends ? "helper killed, the next one's wine exits at once"
                               : "helper killed, the next one stopped before ready");
          std::printf("  %-52s %d of %d\n", "  transfers that reached both programs", reached, unready.n);
        }
      }
    }
    if (peers)
      std::printf("  %-52s %d to Turbo HAMLOG, %d to Dralo\n", "messages received", int(hamlog->Messages().size()),
                  int(dralo->Messages().size()));
  }

  // Turbo HAMLOG closed, Dralo running, and a young program of no receiver in the session:
  // nothing may wait for Turbo HAMLOG's window, which that program never makes.
  std::printf("\nTurbo HAMLOG closed, Dralo running, a program less than a minute old that is no receiver\n");
  {
    const QString hamlogFolder = dir.filePath(QStringLiteral("HAMLOG_CLOSED"));
    const QString elsewhere = dir.filePath(QStringLiteral("ToolsYoung"));
    QDir().mkpath(hamlogFolder);
    const struct {
      const char *what;
      const QString *idleFolder;  // nullptr: none
      const char *idleExe;
      const QString *draloFolder;
    } cases[] = {
        {"a windowless program of another folder", &elsewhere, "Tool.exe", &elsewhere},
        {"a windowless program of the Turbo HAMLOG folder", &hamlogFolder, "Thwinst.exe", &elsewhere},
        {"Dralo started from the Turbo HAMLOG folder", nullptr, nullptr, &hamlogFolder},
    };
    targets.hamlogFolder = hamlogFolder + u'/';
    auto session = std::make_shared<PeerHelperSession>();
    session->Start(options);
    if (!WaitUntil([&] { return session->HelperReady(); })) {
      std::printf("  the helper did not start\n");
      return 0;
    }
    for (const auto &c : cases) {
      std::unique_ptr<TestPeer> idle;
      if (c.idleFolder)
        idle = std::make_unique<TestPeer>(QStringLiteral("KestovaIdle"), *c.idleFolder, QString::fromLatin1(c.idleExe),
                                          QStringList{QStringLiteral("--windowless")}, TestPeer::Wait::Started);
      TestPeer dralo(QStringLiteral("DraloOperateClass"), *c.draloFolder, QStringLiteral("Dralo.exe"));
      if ((idle && !idle->Started()) || !dralo.Ready()) {
        std::printf("  the test peers did not start\n");
        return 0;
      }
      Figures young;
      int reached = 0;
      QString status;
      for (int i = 0; i < sends; ++i) {
        SheetTransferOutcome out;
        young.Add(Seconds([&] { out = DeliverSheetTransfer(texts, targets, PeerMessenger(options, session)); }));
        if (out.dralo == PeerSendStatus::Sent && out.hamlog == PeerSendStatus::NotRunning) ++reached;
        if (!out.statusText.isEmpty()) status = out.statusText;
      }
      young.Print(c.what);
      std::printf("  %-52s %d of %d, status bar %s\n", "  Dralo reached, Turbo HAMLOG silent", reached, young.n,
                  status.isEmpty() ? "unchanged" : qPrintable(status));
    }
  }

  YoungProgramsBesideDralo(dir, options, texts, targets, sends);

  // Last, since it ends the Wine server of the prefix and the programs on it: a Turbo
  // HAMLOG that takes its time over the text, and the server killed once it has the text.
  // The time from the kill until the helper is given up, and the whole transfer (Dralo, on
  // the lost server too, is reached through a helper on a new server and found gone).
  std::printf("\nWine server killed while Turbo HAMLOG handles the text (once)\n");
  {
    TestPeer hamlog(QStringLiteral("TThwin"), dir.filePath(QStringLiteral("HAMLOG_LOST")),
                    QStringLiteral("Hamlogw.exe"), {QStringLiteral("--hang-ms"), QStringLiteral("3000")});
    TestPeer dralo(QStringLiteral("DraloOperateClass"), dir.filePath(QStringLiteral("DraloLost")),
                   QStringLiteral("Dralo.exe"));
    auto session = std::make_shared<PeerHelperSession>();
    session->Start(options);
    if (!hamlog.Ready() || !dralo.Ready() || !WaitUntil([&] { return session->HelperReady(); })) {
      std::printf("  the test peers or the helper did not start\n");
      return 0;
    }
    targets.hamlogFolder = hamlog.Folder();
    const std::int64_t kept = session->HelperProcessId();
    std::unique_ptr<KilledWineServer> server;
    QElapsedTimer clock;
    qint64 killedAt = -1, givenUpAt = -1;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
      if (!server && !hamlog.Messages().empty()) {
        server = std::make_unique<KilledWineServer>(dir.filePath(QStringLiteral("prefix")));
        killedAt = clock.elapsed();
      } else if (server && givenUpAt < 0 && session->HelperProcessId() != kept) {
        givenUpAt = clock.elapsed();
      }
    });
    watch.start(1);
    clock.start();
    const SheetTransferOutcome out = DeliverSheetTransfer(texts, targets, PeerMessenger(options, session));
    const qint64 whole = clock.elapsed();
    watch.stop();
    if (givenUpAt >= 0 && killedAt >= 0)
      std::printf("  %-52s %6.3f s\n", "from the kill until the helper is given up",
                  double(givenUpAt - killedAt) / 1000);
    else
      std::printf("  %-52s %s\n", "from the kill until the helper is given up", "not seen");
    std::printf("  %-52s %6.3f s\n", "the whole transfer", double(whole) / 1000);
    std::printf("  %-52s %s\n", "status bar", qPrintable(out.statusText));
  }

  // The receivers started again on a new Wine server, the transfer made as soon as they run:
  // the helper the transfer starts waits for the new session's desktop with them and lists
  // the windows before they have made theirs, so their windows are looked for again.
  std::printf("\nTurbo HAMLOG and Dralo started again on a new Wine server, a transfer as they start\n");
  auto session = std::make_shared<PeerHelperSession>();
  for (const bool loaded : {false, true}) {
    const std::unique_ptr<MachineLoad> load = loaded ? std::make_unique<MachineLoad>() : nullptr;
    Figures restarted;
    int reached = 0;
    for (int i = 0; i < sends; ++i) {
      const KilledWineServer server(dir.filePath(QStringLiteral("prefix")));
      TestPeer hamlog(QStringLiteral("TThwin"), dir.filePath(QStringLiteral("HAMLOG_RESTARTED")),
                      QStringLiteral("Hamlogw.exe"), {}, TestPeer::Wait::Started);
      TestPeer dralo(QStringLiteral("DraloOperateClass"), dir.filePath(QStringLiteral("DraloRestarted")),
                     QStringLiteral("Dralo.exe"), {}, TestPeer::Wait::Started);
      if (!hamlog.Started() || !dralo.Started()) break;
      targets.hamlogFolder = hamlog.Folder();
      SheetTransferOutcome out;
      restarted.Add(Seconds([&] { out = DeliverSheetTransfer(texts, targets, PeerMessenger(options, session)); }));
      if (out.hamlog == PeerSendStatus::Sent && out.dralo == PeerSendStatus::Sent) ++reached;
    }
    restarted.Print(loaded ? "the same, every core busy, short processes started"
                           : "a transfer with the helper started anew");
    std::printf("  %-52s %d of %d\n", "  transfers that reached both programs", reached, restarted.n);
  }
  return 0;
}
