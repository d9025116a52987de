/*
 * Wraps a selection in a monospace HTML block after cutting trailing characters at or below
 * U+0020, ending it with one CR LF and escaping HTML characters.
 */
#include "TaggedCopy.h"

QString EscapeHtmlForTaggedCopy(const QString &selection) {
  QString text = selection;
  text.replace(QChar(0x2029), QLatin1String("\r\n"));
  qsizetype end = text.size();
  while (end > 0 && text[end - 1].unicode() <= 0x20) --end;
  text.truncate(end);
  text += QLatin1String("\r\n");
  // Escaping "&" first keeps the later entities' own "&" from being escaped again.
  text.replace(QLatin1String("&"), QLatin1String("&amp;"));
  text.replace(QLatin1String("\""), QLatin1String("&quot;"));
  text.replace(QLatin1String("<"), QLatin1String("&lt;"));
  text.replace(QLatin1String(">"), QLatin1String("&gt;"));
  text.replace(QLatin1String("'"), QLatin1String("&#39;"));
  text.replace(QLatin1String(" "), QLatin1String("&nbsp;"));
  return QLatin1String("<p><br clear=\"left\" /><tt><div style=\"font-size: 0.8em;\">") + text +
         QLatin1String("</div></tt></p>\r\n");
}
