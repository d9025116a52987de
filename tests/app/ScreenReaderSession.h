// The real program on the test's X display (xvfb-run), with a session bus of the test's own,
// driven through the AT-SPI bus by our client (tools/AtspiPass.c, over libatspi as a screen
// reader) and closed as a window manager closes a window. The tests that use it wait for
// events only: the client's lines, the processes' ends.
#pragma once

#include <xcb/xcb.h>

#include <QByteArray>
#include <QDate>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "EventWait.h"
#include "HamlogGen.h"

namespace screen_reader {

inline constexpr char kMainTitle[] = "KESTOVA v1.17a (64bit)";

// Why the session cannot run here, empty when it can (tools/install-deps.sh installs what
// it needs).
inline QString MissingPiece() {
  if (QByteArray(KESTOVA_ATSPI_PASS).isEmpty())
    return QStringLiteral(
        "No AT-SPI client was built: libatspi2.0-dev is missing (tools/install-deps.sh installs it).");
  if (QStandardPaths::findExecutable("dbus-daemon").isEmpty())
    return QStringLiteral("No session bus can be started: dbus-daemon is missing (tools/install-deps.sh installs it).");
  if (QStandardPaths::locate(QStandardPaths::GenericDataLocation, "dbus-1/services/org.a11y.Bus.service").isEmpty())
    return QStringLiteral(
        "No accessibility bus can be started: at-spi2-core is missing (tools/install-deps.sh installs it).");
  if (qEnvironmentVariableIsEmpty("DISPLAY"))
    return QStringLiteral(
        "No X display: the test runs under xvfb-run (package xvfb, tools/install-deps.sh installs it).");
  return {};
}

// The next line `process` writes on its standard output, as it comes; false when none
// came within the limit or the process ended without one.
inline bool NextLine(QProcess &process, QString &line) {
  const QDeadlineTimer limit(kEventWaitMs);
  while (!process.canReadLine()) {
    if (process.state() == QProcess::NotRunning || !process.waitForReadyRead(int(limit.remainingTime()))) {
      if (!process.canReadLine()) return false;
    }
  }
  line = QString::fromUtf8(process.readLine()).trimmed();
  return true;
}

inline QByteArray Tail(const QString &path) {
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
  // is no such window. A window manager puts each window into a frame of its own, a child
  // of the screen's root: the windows are looked for there too.
  xcb_window_t ShownWindow(qint64 pid, const QByteArray &title) { return ShownWindowBelow(Root(), pid, title, 1); }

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
  // ShownWindow among the children of `parent`, and `frames` levels further down.
  xcb_window_t ShownWindowBelow(xcb_window_t parent, qint64 pid, const QByteArray &title, int frames) {
    const xcb_atom_t pidAtom = Atom("_NET_WM_PID"), nameAtom = Atom("_NET_WM_NAME"), utf8 = Atom("UTF8_STRING");
    auto tree = Owned(xcb_query_tree_reply(c_, xcb_query_tree(c_, parent), nullptr));
    if (!tree) return XCB_NONE;
    const xcb_window_t *children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
      const xcb_window_t w = children[i];
      auto owner =
          Owned(xcb_get_property_reply(c_, xcb_get_property(c_, 0, w, pidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr));
      auto name = Owned(xcb_get_property_reply(c_, xcb_get_property(c_, 0, w, nameAtom, utf8, 0, 256), nullptr));
      auto attributes = Owned(xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, w), nullptr));
      if (owner && name && attributes && xcb_get_property_value_length(owner.get()) == 4 &&
          *static_cast<const uint32_t *>(xcb_get_property_value(owner.get())) == uint32_t(pid)) {
        const QByteArray shownTitle(static_cast<const char *>(xcb_get_property_value(name.get())),
                                    xcb_get_property_value_length(name.get()));
        if (shownTitle == title && attributes->map_state == XCB_MAP_STATE_VIEWABLE) return w;
      }
      if (frames > 0)
        if (const xcb_window_t framed = ShownWindowBelow(w, pid, title, frames - 1); framed != XCB_NONE) return framed;
    }
    return XCB_NONE;
  }
  xcb_atom_t Atom(const char *name) {
    auto reply = Owned(xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, uint16_t(strlen(name)), name), nullptr));
    return reply ? reply->atom : XCB_NONE;
  }
  xcb_connection_t *c_;
};

// A session bus of one run, in `folder` (its log, the runtime and home folders of the
// programs): the accessibility bus it starts, its registry and the programs' bridges go
// with it.
class Session {
 public:
  explicit Session(const QString &folder) : folder_(folder) {}
  ~Session() {
    if (bus_.state() == QProcess::NotRunning) return;
    bus_.terminate();
    if (!bus_.waitForFinished(kEventWaitMs)) bus_.kill();
  }

  // Starts the bus; false with `why` when it did not come up.
  bool Start(QString &why) {
    bus_.setStandardErrorFile(Log("bus.log"));
    bus_.start("dbus-daemon", {"--session", "--nofork", "--nopidfile", "--print-address=1"});
    QString address;
    if (!NextLine(bus_, address) || address.isEmpty()) {
      why = QString::fromUtf8(Tail(Log("bus.log")));
      return false;
    }
    env_ = QProcessEnvironment::systemEnvironment();
    env_.insert("DBUS_SESSION_BUS_ADDRESS", address);
    for (const char *dir : {"run", "home"}) {
      QDir(folder_).mkpath(dir);
      QFile::setPermissions(QDir(folder_).filePath(dir), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    env_.insert("XDG_RUNTIME_DIR", QDir(folder_).filePath("run"));
    env_.insert("HOME", QDir(folder_).filePath("home"));
    // The bridge is switched on by the screen reader's flag, as on a desktop, and the web
    // engine's pages are made readable by the program itself.
    for (const char *name : {"AT_SPI_BUS_ADDRESS", "QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "QT_ACCESSIBILITY",
                             "QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY"})
      env_.remove(name);
    env_.insert("QT_QPA_PLATFORM", "xcb");
    return true;
  }

  // The environment of the programs of the session.
  QProcessEnvironment Environment() const { return env_; }
  // A variable the user set for the programs started from now on.
  void SetVariable(const QString &name, const QString &value) { env_.insert(name, value); }

  // Starts our client with `arguments` (see tools/AtspiPass.c), its errors to `log`.
  void StartClient(QProcess &client, const QStringList &arguments, const QString &log) const {
    client.setProcessEnvironment(env_);
    client.setStandardErrorFile(Log(log));
    client.start(KESTOVA_ATSPI_PASS, QStringList{"--limit", QString::number(kEventWaitMs)} + arguments);
  }

  // Starts `program` with both its outputs to `log`.
  void StartProgram(QProcess &program, const QString &path, const QString &log) const {
    program.setProcessEnvironment(env_);
    program.setStandardOutputFile(Log(log));
    program.setStandardErrorFile(Log(log), QIODevice::Append);
    program.start(path, {});
  }

  // Starts our client with `arguments`, its errors to "client.log", and once it says that
  // the screen reader is on, `program` from `path`, its outputs to "kestova.log"; false
  // with `why` when either did not start.
  bool StartClientThenProgram(QProcess &client, const QStringList &arguments, QProcess &program, const QString &path,
                              QString &why) const {
    StartClient(client, arguments, "client.log");
    QString line;
    if (!NextLine(client, line) || line != "screen reader on") {
      why = QString::fromUtf8(Tail(Log("client.log")));
      return false;
    }
    StartProgram(program, path, "kestova.log");
    if (program.waitForStarted(kEventWaitMs)) return true;
    why = program.errorString();
    return false;
  }

  QString Log(const QString &name) const { return QDir(folder_).filePath(name); }

  // What to say when the client's line `awaited` did not come: the ends of the client's
  // log and of the program's.
  QString Waiting(const QString &awaited, const QString &clientLog, const QString &programLog) const {
    return QString("waiting for \"%1\": %2\n%3")
        .arg(awaited, QString::fromUtf8(Tail(Log(clientLog))), QString::fromUtf8(Tail(Log(programLog))));
  }

 private:
  QString folder_;
  QProcess bus_;
  QProcessEnvironment env_;
};

// The display made ready for a run (an accessibility bus an earlier run left forgotten)
// and the session's bus started; false with `why` when either is not.
inline bool StartSession(Display &display, Session &session, QString &why) {
  if (!display.Ok()) {
    why = QStringLiteral("The X display cannot be reached.");
    return false;
  }
  display.ForgetAccessibilityBus();
  return session.Start(why);
}

// A step of our client (see tools/AtspiPass.c) and the start of the line it answers with.
struct ClientStep {
  QString step, line;
};

// Starts our client with the screen reader's `steps` and then the program from `path`,
// reads the client's line for each step and waits for the client to end well; false with
// `why` at the first line that did not come or said something else. A line may go on
// after what is awaited: a name goes on with its key, as "いいえ(N)".
inline bool PassSteps(const Session &session, const std::vector<ClientStep> &steps, QProcess &client, QProcess &program,
                      const QString &path, QString &why) {
  QStringList arguments{"--screen-reader", "KESTOVA"};
  for (const auto &s : steps) arguments << s.step;
  if (!session.StartClientThenProgram(client, arguments, program, path, why)) return false;
  QString line;
  for (const auto &s : steps) {
    if (!NextLine(client, line)) {
      why = session.Waiting(s.line, "client.log", "kestova.log");
      return false;
    }
    if (!line.startsWith(s.line)) {
      why = QString("\"%1\" answered \"%2\" where \"%3\" was awaited").arg(s.step, line, s.line);
      return false;
    }
  }
  if (!client.waitForFinished(kEventWaitMs) || client.exitCode() != 0) {
    why = "the client did not end well: " + QString::fromUtf8(Tail(session.Log("client.log")));
    return false;
  }
  return true;
}

// Closes the main window of `program` as a window manager closes it and waits for the
// program to end; false with `why` when the window was not shown or the program did not
// end within the limit (it is killed then).
inline bool CloseMainWindow(Display &display, QProcess &program, QString &why) {
  const xcb_window_t main = display.ShownWindow(program.processId(), kMainTitle);
  if (main == XCB_NONE) {
    why = QStringLiteral("the main window is not shown");
    return false;
  }
  display.AskToClose(main);
  if (program.waitForFinished(kEventWaitMs)) return true;
  program.kill();
  program.waitForFinished(kEventWaitMs);
  why = QStringLiteral("the program did not end within %1 ms of its close").arg(kEventWaitMs);
  return false;
}

// CloseMainWindow, and false with `why` unless the program then ended of itself with the
// exit code 0.
inline bool CloseAndEndWell(Display &display, QProcess &program, QString &why) {
  if (!CloseMainWindow(display, program, why)) return false;
  if (program.exitStatus() == QProcess::NormalExit && program.exitCode() == 0) return true;
  why = program.exitStatus() == QProcess::NormalExit ? QString("the program ended with %1").arg(program.exitCode())
                                                     : QStringLiteral("the program crashed");
  return false;
}

// One run of the program at `executable` over a demo logbook of `qsos` QSOs: "いいえ" at
// the start prompt copies and loads the logbook, then the main window is closed; false
// with `why` unless all of it came about and the program ended well.
inline bool CopyLoadAndClose(const Session &session, Display &display, const QString &executable, int qsos,
                             QString &why) {
  const QString n = QString::number(qsos);
  QProcess client, program;
  return PassSteps(session, {{"press:いいえ", "pressed いいえ"}, {"tables:" + n + ":1", "1 tables of " + n + " rows"}},
                   client, program, executable, why) &&
         CloseAndEndWell(display, program, why);
}

// Prepares `folder` as the run command does: with a demo logbook of `demoQsos` QSOs, or
// with nothing chosen when that is 0; false with `why` when it could not.
inline bool PrepareProgramFolder(const QString &folder, int demoQsos, QString &why) {
  QStringList arguments = {KESTOVA_SOURCE_DIR "/tools/program-folder.sh", KESTOVA_BUILD_DIR, folder};
  if (demoQsos > 0) {
    HamlogDemoOptions options;
    options.qsoCount = demoQsos;
    options.year = QDate::currentDate().year() - 1;  // the year the folder's period starts in
    if (!WriteDemoFolder(QDir(folder).filePath("DemoHamlog"), options, &why)) return false;
    arguments << "--demo";
  }
  QProcess script;
  script.start("bash", arguments);
  if (!script.waitForFinished(kEventWaitMs) || script.exitCode() != 0) {
    why = QString::fromUtf8(script.readAllStandardError());
    return false;
  }
  return true;
}

// Adds `line` ("Key=value") to the section [Other] of the settings file that the folder
// prepared by PrepareProgramFolder holds; false with `why` when it could not.
inline bool AddOtherSetting(const QString &folder, const QByteArray &line, QString &why) {
  QFile ini(QDir(folder).filePath("KESTOVA_DATA/KESTOVA.ini"));
  if (!ini.open(QIODevice::ReadOnly)) {
    why = ini.errorString();
    return false;
  }
  QByteArray text = ini.readAll();
  ini.close();
  if (!text.contains("[Other]\r\n")) {
    why = "no section [Other] in " + ini.fileName();
    return false;
  }
  text.replace("[Other]\r\n", "[Other]\r\n" + line + "\r\n");
  if (!ini.open(QIODevice::WriteOnly | QIODevice::Truncate) || ini.write(text) != text.size()) {
    why = ini.errorString();
    return false;
  }
  return true;
}

// A page on this machine, titled `title` with the heading `heading` and no links, as the
// colour browse's home address of the program folder `program`; false with `why` when it
// could not be written.
inline bool SetColourHome(const QString &program, const QString &page, const QString &title, const QString &heading,
                          QString &why) {
  QFile html(page);
  if (!html.open(QIODevice::WriteOnly) ||
      html.write("<!DOCTYPE html><html lang=\"ja\"><head><meta charset=\"utf-8\"><title>" + title.toUtf8() +
                 "</title></head><body><h1>" + heading.toUtf8() + "</h1><p>JA1AAA JA2BBB 7M3CCC</p></body></html>") <
          0) {
    why = html.errorString();
    return false;
  }
  html.close();
  return AddOtherSetting(program, "ColorDefUrl=" + QUrl::fromLocalFile(page).toString(QUrl::FullyEncoded).toLatin1(),
                         why);
}

// One run of the real program with our client: a folder of the run's own, which holds the
// session's logs and the program folder, the display and the session's bus. The steps of a
// run: PrepareProgram, what the test adds to the folder, StartSession, the client and the
// program, CloseAndEndWell.
class Run {
 public:
  Run() : session_(root_.path()) {}

  // Makes the program folder as the run command does, with a demo logbook of `demoQsos`
  // QSOs; false with `why` when it could not.
  bool PrepareProgram(int demoQsos, QString &why) {
    if (!root_.isValid()) {
      why = root_.errorString();
      return false;
    }
    return PrepareProgramFolder(Program(), demoQsos, why);
  }
  QString Program() const { return root_.filePath("program"); }
  // A file of the run's own folder, outside the program folder.
  QString Path(const QString &name) const { return root_.filePath(name); }

  // Starts the session's bus, the display made ready; false with `why` when it is not.
  bool StartSession(QString &why) { return screen_reader::StartSession(display_, session_, why); }
  Session &session() { return session_; }
  Display &display() { return display_; }
  QProcess &client() { return client_; }
  QProcess &program() { return program_; }

  // Starts our client with `arguments` and, once the screen reader is on, the program;
  // false with `why` when either did not start.
  bool StartClientThenProgram(const QStringList &arguments, QString &why) {
    return session_.StartClientThenProgram(client_, arguments, program_, QDir(Program()).filePath("kestova"), why);
  }
  // See PassSteps above.
  bool PassSteps(const std::vector<ClientStep> &steps, QString &why) {
    return screen_reader::PassSteps(session_, steps, client_, program_, QDir(Program()).filePath("kestova"), why);
  }

  // Reads the client's next line into `line`: false with `why` when none came or it does
  // not begin with `awaited`.
  bool Expect(const QString &awaited, QString &line, QString &why) {
    if (!NextLine(client_, line)) {
      why = session_.Waiting(awaited, "client.log", "kestova.log");
      return false;
    }
    if (line.startsWith(awaited)) return true;
    why = QString("\"%1\" where \"%2\" was awaited").arg(line, awaited);
    return false;
  }

  // Closes the main window as a window manager closes it; false with `why` unless the
  // program then ended of itself with the exit code 0.
  bool CloseAndEndWell(QString &why) { return screen_reader::CloseAndEndWell(display_, program_, why); }

 private:
  QTemporaryDir root_;
  Display display_;
  Session session_;
  QProcess client_;
  QProcess program_;
};

// The roles of the objects that are no control: a Tab stop there has nothing a screen
// reader could say but its kind.
inline const QStringList kNoControlRoles{"filler",           "panel",      "unknown",     "frame",
                                         "layered pane",     "split pane", "scroll pane", "viewport",
                                         "redundant object", "invalid"};

// What is wrong with a Tab stop as our client prints it ("ROLE "NAME"" and what it adds,
// see the step "tabround:N" of tools/AtspiPass.c); empty when nothing is.
inline QString StopFault(const QString &stop) {
  const QString role = stop.section(" \"", 0, 0);
  if (stop.contains("\"\"") || kNoControlRoles.contains(role)) return "a stop that says nothing but its kind: " + stop;
  if (stop.contains("\" unshown") || stop.contains(" outside the tree") || stop.contains("; also focused: "))
    return stop;
  return {};
}

// Reads the stops of one Tab round from our client's lines "focus ROLE "NAME"..." into
// `stops`, up to the line that ends them, left in `line`: true when that line says that the
// focus came round.
inline bool ReadRound(QProcess &client, QStringList &stops, QString &line) {
  line.clear();
  while (NextLine(client, line) && line.startsWith("focus ")) {
    stops << line.mid(6);
    line.clear();
  }
  return line.startsWith("round ");
}

}  // namespace screen_reader
