// Browsers that record how they were started: stand-ins for the desktop's opener, Chrome
// and Edge, found on PATH by the program's own launcher while the object lives.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTest>

#include "EventWait.h"

class StandInBrowsers {
 public:
  explicit StandInBrowsers(const QString &folder) : out_(folder + QStringLiteral("/argv.txt")) {
    QDir().mkpath(folder);
    for (const char *name : {"xdg-open", "google-chrome", "microsoft-edge"}) {
      QFile script(folder + u'/' + QString::fromLatin1(name));
      if (!script.open(QIODevice::WriteOnly)) continue;
      const QByteArray out = QFile::encodeName(out_);
      script.write("#!/bin/sh\n{ basename \"$0\"; printf '%s\\n' \"$#\" \"$@\"; } > \"" + out + ".part\"\nmv \"" + out +
                   ".part\" \"" + out + "\"\n");
      script.close();
      script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    QFile::remove(out_);
    qputenv("PATH", QFile::encodeName(folder) + ":" + path_);
  }
  ~StandInBrowsers() { qputenv("PATH", path_); }

  // The program and the arguments of the browser started last ("program|count|arguments"),
  // empty when none started; each start is taken once.
  QString Take() {
    if (!QTest::qWaitFor([this] { return QFileInfo::exists(out_); }, kEventWaitMs)) return {};
    QFile f(out_);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QString text = QString::fromUtf8(f.readAll());
    f.remove();
    if (text.endsWith(u'\n')) text.chop(1);
    return text.replace(u'\n', u'|');
  }

 private:
  QString out_;
  QByteArray path_ = qgetenv("PATH");
};
