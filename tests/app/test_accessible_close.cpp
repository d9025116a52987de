// The close after an assistive technology has read the large tables. The real program
// runs on the X display of the test (xvfb-run) with a session bus of the test's own; our
// AT-SPI client (tools/AtspiPass.c, over libatspi as a screen reader) says that a screen
// reader runs, answers the start prompt, starts the tally and reads every cell of the QSO
// list "交信ﾃﾞｰﾀｰ" and of the DB monitor's logbook list. Then the main window is closed as
// a window manager closes it, and the program must end, its start-up cache written, within
// the one event limit.
//
// Each cell read gives the list a persistent model index; the program used to spend
// minutes removing them as its lists went, the more the larger the tables (a table of N
// QSOs and one of 4N: the close's work must not grow with the square of the size). The
// test waits for events only: the client's lines, the processes' ends.
//
// Skipped, with the reason, where the packages are missing (tools/install-deps.sh
// installs them): the client (libatspi2.0-dev), the session bus (dbus-daemon) or the
// accessibility bus (at-spi2-core).
#include <xcb/xcb.h>

#include <QDate>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "EventWait.h"
#include "HamlogGen.h"
#include "QsoRow.h"

namespace {

constexpr char kMainTitle[] = "KESTOVA v1.17a (64bit)";

// The next line `process` writes on its standard output, as it comes; false when none
// came within the limit or the process ended without one.
bool NextLine(QProcess &process, QString &line) {
  const QDeadlineTimer limit(kEventWaitMs);
  while (!process.canReadLine()) {
    if (process.state() == QProcess::NotRunning || !process.waitForReadyRead(int(limit.remainingTime()))) {
      if (!process.canReadLine()) return false;
    }
  }
  line = QString::fromUtf8(process.readLine()).trimmed();
  return true;
}

QByteArray Tail(const QString &path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll().right(2000);
}

template <typename Reply>
std::unique_ptr<Reply, void (*)(void *)> Owned(Reply *reply) {
  return {reply, &free};
}

// The X display, as a window manager talks to it.
class Display {
 public:
  Display() : c_(xcb_connect(nullptr, nullptr)) {}
  ~Display() { xcb_disconnect(c_); }
  bool Ok() const { return !xcb_connection_has_error(c_); }

  // The shown top-level window of process `pid` with the title `title`; none when there
  // is no such window.
  xcb_window_t ShownWindow(qint64 pid, const QByteArray &title) {
    const xcb_atom_t pidAtom = Atom("_NET_WM_PID"), nameAtom = Atom("_NET_WM_NAME"), utf8 = Atom("UTF8_STRING");
    auto tree = Owned(xcb_query_tree_reply(c_, xcb_query_tree(c_, Root()), nullptr));
    if (!tree) return XCB_NONE;
    const xcb_window_t *children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
      const xcb_window_t w = children[i];
      auto owner =
          Owned(xcb_get_property_reply(c_, xcb_get_property(c_, 0, w, pidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr));
      auto name = Owned(xcb_get_property_reply(c_, xcb_get_property(c_, 0, w, nameAtom, utf8, 0, 256), nullptr));
      auto attributes = Owned(xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, w), nullptr));
      if (!owner || !name || !attributes || xcb_get_property_value_length(owner.get()) != 4) continue;
      if (*static_cast<const uint32_t *>(xcb_get_property_value(owner.get())) != uint32_t(pid)) continue;
      const QByteArray shownTitle(static_cast<const char *>(xcb_get_property_value(name.get())),
                                  xcb_get_property_value_length(name.get()));
      if (shownTitle == title && attributes->map_state == XCB_MAP_STATE_VIEWABLE) return w;
    }
    return XCB_NONE;
  }

  // What a window manager sends when the user closes a window.
  void AskToClose(xcb_window_t w) {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = w;
    event.type = Atom("WM_PROTOCOLS");
    event.data.data32[0] = Atom("WM_DELETE_WINDOW");
    event.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(c_, 0, w, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&event));
    xcb_flush(c_);
  }

  // The address an accessibility bus of an earlier run may have left on the display: a
  // program would try that bus first.
  void ForgetAccessibilityBus() {
    xcb_delete_property(c_, Root(), Atom("AT_SPI_BUS"));
    free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));  // done when answered
  }

 private:
  xcb_window_t Root() const { return xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root; }
  xcb_atom_t Atom(const char *name) {
    auto reply = Owned(xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, uint16_t(strlen(name)), name), nullptr));
    return reply ? reply->atom : XCB_NONE;
  }
  xcb_connection_t *c_;
};

}  // namespace

class AccessibleCloseTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void closeAfterAPass_data();
  void closeAfterAPass();
};

void AccessibleCloseTest::initTestCase() {
  if (QByteArray(KESTOVA_ATSPI_PASS).isEmpty())
    QSKIP("No AT-SPI client was built: libatspi2.0-dev is missing (tools/install-deps.sh installs it).");
  if (QStandardPaths::findExecutable("dbus-daemon").isEmpty())
    QSKIP("No session bus can be started: dbus-daemon is missing (tools/install-deps.sh installs it).");
  if (QStandardPaths::locate(QStandardPaths::GenericDataLocation, "dbus-1/services/org.a11y.Bus.service").isEmpty())
    QSKIP("No accessibility bus can be started: at-spi2-core is missing (tools/install-deps.sh installs it).");
  if (qEnvironmentVariableIsEmpty("DISPLAY"))
    QSKIP("No X display: the test runs under xvfb-run (package xvfb, tools/install-deps.sh installs it).");
}

void AccessibleCloseTest::closeAfterAPass_data() {
  QTest::addColumn<int>("qsos");
  QTest::newRow("1000 QSOs") << 1000;
  QTest::newRow("4000 QSOs") << 4000;
}

void AccessibleCloseTest::closeAfterAPass() {
  QFETCH(int, qsos);
  QTemporaryDir root;
  QVERIFY(root.isValid());
  const QString program = root.filePath("program");

  // A program folder as a user makes one, over a demo logbook of `qsos` QSOs.
  HamlogDemoOptions demo;
  demo.qsoCount = qsos;
  demo.year = QDate::currentDate().year() - 1;  // the year the folder's period starts in
  QString error;
  QVERIFY2(WriteDemoFolder(QDir(program).filePath("DemoHamlog"), demo, &error), qPrintable(error));
  QProcess script;
  script.start("bash", {KESTOVA_SOURCE_DIR "/tools/program-folder.sh", KESTOVA_BUILD_DIR, program, "--demo"});
  QVERIFY(script.waitForFinished(kEventWaitMs));
  QVERIFY2(script.exitCode() == 0, script.readAllStandardError().constData());

  Display display;
  QVERIFY(display.Ok());
  display.ForgetAccessibilityBus();

  // A session bus of this run: the accessibility bus it starts, its registry and the
  // program's bridge go with it.
  QProcess bus;
  bus.setStandardErrorFile(root.filePath("bus.log"));
  bus.start("dbus-daemon", {"--session", "--nofork", "--nopidfile", "--print-address=1"});
  const auto endBus = qScopeGuard([&bus] {
    bus.terminate();
    if (!bus.waitForFinished(kEventWaitMs)) bus.kill();
  });
  QString address;
  QVERIFY2(NextLine(bus, address) && !address.isEmpty(), Tail(root.filePath("bus.log")).constData());

  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("DBUS_SESSION_BUS_ADDRESS", address);
  for (const char *dir : {"run", "home"}) {
    QVERIFY(QDir(root.path()).mkpath(dir));
    QVERIFY(QFile::setPermissions(root.filePath(dir), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
  }
  env.insert("XDG_RUNTIME_DIR", root.filePath("run"));
  env.insert("HOME", root.filePath("home"));
  // The bridge is switched on by the screen reader's flag, as on a desktop.
  for (const char *name : {"AT_SPI_BUS_ADDRESS", "QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "QT_ACCESSIBILITY"})
    env.remove(name);
  env.insert("QT_QPA_PLATFORM", "xcb");

  const QString n = QString::number(qsos);
  QProcess client;
  client.setProcessEnvironment(env);
  client.setStandardErrorFile(root.filePath("client.log"));
  client.start(KESTOVA_ATSPI_PASS,
               {"--limit", QString::number(kEventWaitMs), "--screen-reader", "KESTOVA", "press:いいえ",
                "tables:" + n + ":1", "press:集計開始", "tables:" + n + ":2", "enabled:集計開始", "read:" + n + ":2"});
  QString line;
  QVERIFY2(NextLine(client, line), Tail(root.filePath("client.log")).constData());
  QCOMPARE(line, QStringLiteral("screen reader on"));

  QProcess kestova;
  kestova.setProcessEnvironment(env);
  kestova.setStandardOutputFile(root.filePath("kestova.log"));
  kestova.setStandardErrorFile(root.filePath("kestova.log"), QIODevice::Append);
  kestova.start(QDir(program).filePath("kestova"), {});
  QVERIFY(kestova.waitForStarted(kEventWaitMs));

  // The prompt answered ("いいえ": copy the logbook), the logbook in the DB monitor, the
  // tally run, then the pass over the two tables of `qsos` rows.
  const struct {
    QString start, end;
  } steps[] = {
      {"pressed いいえ", ""},   {"1 tables of " + n + " rows", ""},
      {"pressed 集計開始", ""}, {"2 tables of " + n + " rows", ""},
      {"enabled 集計開始", ""}, {"read 2 tables of " + n + " rows, ", " cells"},
  };
  for (const auto &step : steps) {
    QVERIFY2(NextLine(client, line),
             qPrintable(QString("waiting for \"%1\": %2\n%3")
                            .arg(step.start, QString::fromUtf8(Tail(root.filePath("client.log"))),
                                 QString::fromUtf8(Tail(root.filePath("kestova.log"))))));
    QVERIFY2(line.startsWith(step.start) && line.endsWith(step.end), qPrintable(line));
  }
  // Every cell of both lists: 19 columns of the QSO list and 24 of the DB monitor.
  const qint64 cells = line.section(", ", 1).section(' ', 0, 0).toLongLong();
  QVERIFY2(cells >= qint64(qsos) * (19 + 24), qPrintable(line));
  QVERIFY(client.waitForFinished(kEventWaitMs));
  QCOMPARE(client.exitCode(), 0);

  // The user closes the main window.
  const xcb_window_t main = display.ShownWindow(kestova.processId(), kMainTitle);
  QVERIFY2(main != XCB_NONE, "the main window is not shown");
  display.AskToClose(main);
  const bool ended = kestova.waitForFinished(kEventWaitMs);
  if (!ended) {
    kestova.kill();
    kestova.waitForFinished(kEventWaitMs);
  }
  QVERIFY2(ended, qPrintable(QString("the program did not end within %1 ms of its close, after a pass over %2 cells")
                                 .arg(kEventWaitMs)
                                 .arg(cells)));
  QCOMPARE(kestova.exitStatus(), QProcess::NormalExit);
  QCOMPARE(kestova.exitCode(), 0);
  // The close wrote the start-up cache: every QSO of the list.
  const QFileInfo store(QDir(program).filePath("KESTOVA_DATA/KESTOVA_BOOT/LV002.dat"));
  QCOMPARE(store.size(), qint64(qsos) * qint64(QsoRowRecordSize));
}

QTEST_GUILESS_MAIN(AccessibleCloseTest)
#include "test_accessible_close.moc"
