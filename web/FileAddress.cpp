/*
 * Turns a file: address into the path bytes the browser opens for it. QUrl parses it, and the
 * fully encoded path is split on "/". "." segments are dropped and ".." removes the last kept
 * segment. Only then are the escapes decoded.
 */
#include "FileAddress.h"

#include <QStringList>
#include <QUrl>

namespace {

bool IsDot(const QString &segment) {
  return segment == QLatin1String(".") || segment.compare(QLatin1String("%2e"), Qt::CaseInsensitive) == 0;
}

bool IsDotDot(const QString &segment) {
  // ".." is the shortest spelling and "%2e%2e" is the longest, so only lengths 2 to 6 can match.
  if (segment.size() < 2 || segment.size() > 6) return false;
  QString dots = segment.toLower();
  dots.replace(QLatin1String("%2e"), QLatin1String("."));
  return dots == QLatin1String("..");
}

}  // namespace

std::optional<QByteArray> FileAddressPath(const QString &address) {
  const QUrl url(address.trimmed());
  if (!url.isValid() || url.scheme() != QLatin1String("file")) return std::nullopt;
  // What the browser is given: the address fully encoded, a path without a slash in front
  // ("file:a/b") read from the root.
  const QStringList segments = url.path(QUrl::FullyEncoded).split(u'/');
  QStringList path;
  for (qsizetype i = segments.startsWith(QString()) ? 1 : 0; i < segments.size(); ++i) {
    const QString &segment = segments[i];
    const bool last = i + 1 == segments.size();
    if (IsDotDot(segment)) {
      if (!path.isEmpty()) path.removeLast();
    } else if (!IsDot(segment)) {
      path << segment;
      continue;
    }
    // A dot segment at the end leaves an empty segment, so the joined path ends in "/". For
    // example, "/a/b/." gives "/a/b/".
    if (last) path << QString();  // "/a/.." is the folder "/"
  }
  const QString encoded = QLatin1Char('/') + path.join(u'/');
  // This check runs before decoding, because a decoded "%2f" would become a "/" that the split
  // never saw.
  if (encoded.contains(QLatin1String("%2f"), Qt::CaseInsensitive)) return std::nullopt;
  return QByteArray::fromPercentEncoding(encoded.toLatin1());
}
