// Opening look-up addresses: only http(s) addresses that parse, handed to the opener as
// one argument with no shell in between.
#include "OpenUrl.h"

#include <gtest/gtest.h>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

namespace {

TEST(OpenUrl, OnlyHttpAddressesThatParse) {
  const struct {
    const char *url;
    bool openable;
  } cases[] = {
      {"https://www.google.com/search?q=%22JA1ABC%22", true},
      {"http://example.com/", true},
      {"HTTPS://example.com/x", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"ftp://example.com/", false},
      {"http:///no-host", false},
      {"calc.exe", false},
      {"", false},
  };
  // Each address is built from its Latin-1 bytes, and the address is streamed after a failed check
  // so the failure names it.
  for (const auto &c : cases) EXPECT_EQ(IsOpenableWebUrl(QUrl(QString::fromLatin1(c.url))), c.openable) << c.url;
}

// The opener is a script that writes its argument count and arguments to a file.
TEST(OpenUrl, AddressIsOneArgumentWithoutAShell) {
  QTemporaryDir tmp;
  ASSERT_TRUE(tmp.isValid());
  const QString out = tmp.filePath(QStringLiteral("args.txt"));
  const QString opener = tmp.filePath(QStringLiteral("opener.sh"));
  QFile script(opener);
  ASSERT_TRUE(script.open(QIODevice::WriteOnly));
  // The script writes to a .part file and then renames it, so the poll below only ever sees a
  // complete file: first the argument count, then each argument on its own line.
  script.write("#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"" + QFile::encodeName(out) + ".part\"\nmv \"" +
               QFile::encodeName(out) + ".part\" \"" + QFile::encodeName(out) + "\"\n");
  script.close();
  script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

  // A refused scheme returns false and must leave no output file behind.
  EXPECT_FALSE(OpenWebUrl(QUrl(QStringLiteral("file:///etc/passwd")), opener));
  EXPECT_FALSE(QFileInfo::exists(out));

  // The characters ; & $( ) would split the address or run touch if a shell read it.
  const QUrl url(QStringLiteral("https://example.com/a;b&c$(touch%20x)?q=%22%E6%9D%B1%22%20x"));
  ASSERT_TRUE(OpenWebUrl(url, opener));
  // The opener may still be running when OpenWebUrl returns, so the test polls every 20 ms for up
  // to 10 s.
  const QDeadlineTimer deadline(10000);
  while (!QFileInfo::exists(out) && !deadline.hasExpired()) QThread::msleep(20);
  QFile f(out);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QList<QByteArray> lines = f.readAll().split('\n');
  ASSERT_GE(lines.size(), 2);
  // A count of "1" means the whole address arrived as a single argument.
  EXPECT_EQ(lines[0], "1");
  // The argument matches the fully encoded form, so %E6%9D%B1 stays percent-encoded.
  EXPECT_EQ(QString::fromUtf8(lines[1]), url.toString(QUrl::FullyEncoded));
}

}  // namespace
