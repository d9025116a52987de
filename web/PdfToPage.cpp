/*
 * Helpers for turning a PDF shown in the colour browser into a web page. They name the files, run
 * pdftohtml as a child process in a chosen folder and shorten its error output. They also bring
 * the converted Shift-JIS page back to half-width text with an optional margin style, and download
 * an address with a time limit. The functions share no state: each takes its inputs and returns a
 * value or result struct.
 */
#include "PdfToPage.h"

#include "ChildProcess.h"
#include "Cp932.h"
#include "ProgramFolder.h"
#include "RegularFile.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QTimer>

QString PdfFileNameOf(const QString &decodedAddress) {
  const qsizetype cut = std::max(decodedAddress.lastIndexOf(u'/'), decodedAddress.lastIndexOf(u'\\'));
  return decodedAddress.mid(cut + 1);
}

QString ConvertedPagePath(const QString &pdfPath, const QString &colourPagePath) {
  // The last three characters are taken to be "pdf": "x.pdf" becomes "x.html". If the colour page
  // is also named x.html, left(size-5) drops ".html" and the result is "x_pdf.html".
  QString page = pdfPath.left(pdfPath.size() - 3) + QStringLiteral("html");
  if (QFileInfo(page).fileName().compare(QFileInfo(colourPagePath).fileName(), Qt::CaseInsensitive) == 0)
    page = page.left(page.size() - 5) + QStringLiteral("_pdf.html");
  return page;
}

QStringList PdfToHtmlArguments(const QString &pdfPath, const QString &htmlPath) {
  return {QStringLiteral("-s"),
          QStringLiteral("-noframes"),
          QStringLiteral("-i"),
          QStringLiteral("-enc"),
          QStringLiteral("Shift-JIS"),
          pdfPath,
          htmlPath};
}

namespace {

// The converter as the user knows it, whatever path it ran from.
QString ConverterName() { return QString::fromLatin1(PdfToHtmlProgram) + QStringLiteral(" (poppler-utils)"); }

}  // namespace

PdfToHtmlResult RunPdfToHtml(const QString &pdfPath, const QString &htmlPath, int timeoutMs, const QString &program,
                             const PdfToHtmlPlace &place) {
  PdfToHtmlResult result;
  QProcess process;
  process.setProgram(program);
  // It runs in the page's folder and is given the page's name alone: it titles the page
  // with the name it was given, and the folder (the caller's own, perhaps) is no title.
  // A name that begins like an option gets "./" in front.
  const auto workingFolder = [&] {
    return place.workingFolder ? place.workingFolder() : QFileInfo(htmlPath).absolutePath();
  };
  const QString working = workingFolder();
  if (place.programsFolder) {
    const QString folder = place.programsFolder();
    // Relative to where it works, as the child finds them whatever this process calls them.
    const auto fromWorking = [&](const QString &path) {
      const QString relative = QDir(working).relativeFilePath(path);
      // A bare name would be looked up on PATH; "./" keeps it a path relative to the working
      // folder.
      return relative.contains(u'/') ? relative : QStringLiteral("./") + relative;
    };
    if (const QString own = QStandardPaths::findExecutable(program, {folder}); !own.isEmpty())
      process.setProgram(fromWorking(own));
    // ForOthers' answer is used when it has one, otherwise the programs folder relative to the
    // working folder.
    const QString entry = ProgramFolder::ForOthers(folder).value_or(fromWorking(folder));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString path = environment.value(QStringLiteral("PATH"));
    // With no PATH at all the entry stands alone, so no empty entry is added.
    environment.insert(QStringLiteral("PATH"), path.isEmpty() ? entry : entry + QDir::listSeparator() + path);
    process.setProcessEnvironment(environment);
  }
  const QString name = QFileInfo(htmlPath).fileName();
  // With its own working folder the PDF path is passed as given, being relative to that folder;
  // otherwise it is made absolute, since the child runs elsewhere.
  process.setArguments(PdfToHtmlArguments(place.workingFolder ? pdfPath : QFileInfo(pdfPath).absoluteFilePath(),
                                          name.startsWith(u'-') ? QStringLiteral("./") + name : name));
  // A null standard input keeps the converter from ever waiting for input.
  process.setStandardInputFile(QProcess::nullDevice());
  // It counts its pages on its standard output.
  process.setStandardOutputFile(QProcess::nullDevice());
  ChildInFolder child(process, working);
  if (!child.Opened()) {
    result.ending = ProgramFolder::ShownOf(working) + QStringLiteral(": ") + child.Problem();
    return result;
  }
  process.start();
  // A program that does not start within 30 seconds is reported as missing, with Qt's own error
  // text.
  if (!process.waitForStarted(30000)) {
    result.toolMissing = true;
    result.ending = process.errorString();
    return result;
  }
  const bool finished = process.waitForFinished(timeoutMs);
  if (!finished) {
    // After the kill it waits up to 5 seconds for the process to end, so its error output can
    // still be read.
    process.kill();
    process.waitForFinished(5000);
    result.errorOutput = ConverterErrorText(process.readAllStandardError());
    // The limit is shown in whole seconds: 120000 ms reads as 120.
    result.ending = ConverterName() + QStringLiteral(" が %1 秒以内に終わりませんでした。").arg(timeoutMs / 1000);
    return result;
  }
  result.exitCode = process.exitCode();
  const bool exitedZero = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
  // An exit code of 0 alone is not enough; the page file must also exist in the working folder
  // under the name that was passed.
  result.ok = exitedZero && QFileInfo(QDir(workingFolder()).filePath(name)).isFile();
  if (result.ok) return result;
  result.errorOutput = ConverterErrorText(process.readAllStandardError());
  if (exitedZero)
    result.ending = ConverterName() + QStringLiteral(" はページを作りませんでした。");
  else if (process.exitStatus() == QProcess::NormalExit)
    result.ending = ConverterName() + QStringLiteral(" が終了コード %1 で終わりました。").arg(process.exitCode());
  else
    result.ending = ConverterName() + QStringLiteral(" が異常終了しました。");
  return result;
}

QString PdfToHtmlResult::FailureText() const {
  return errorOutput.isEmpty() ? ending : errorOutput + QStringLiteral("\n\n") + ending;
}

QString ConverterErrorText(const QByteArray &errorOutput) {
  // More than this many lines keep the first and the last; a line keeps this many characters.
  constexpr qsizetype kLines = 8, kFirstLines = 5, kLastLines = 2, kLineLength = 200;
  // Stateless decoding lets hasError() reveal any invalid UTF-8 in the whole output, which then is
  // decoded again as Shift-JIS.
  QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
  QString text = utf8.decode(errorOutput);
  if (utf8.hasError())
    text = Cp932Decode(std::string_view(errorOutput.constData(), static_cast<size_t>(errorOutput.size())));
  QStringList lines;
  for (QString line : text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")))) {
    line.replace(u'\t', u' ');
    line.removeIf([](QChar c) { return c.category() == QChar::Other_Control || c.category() == QChar::Other_Format; });
    line = line.trimmed();
    if (line.isEmpty()) continue;
    if (line.size() > kLineLength)
      line =
          line.left(line.at(kLineLength - 1).isHighSurrogate() ? kLineLength - 1 : kLineLength) + QStringLiteral("…");
    lines << line;
  }
  // For example, 20 lines become the first 5, "…（13 行略）" and the last 2: eight lines in all.
  if (lines.size() > kLines) {
    const qsizetype left = lines.size() - kFirstLines - kLastLines;
    lines = lines.mid(0, kFirstLines) + QStringList{QStringLiteral("…（%1 行略）").arg(left)} +
            lines.mid(lines.size() - kLastLines);
  }
  return lines.join(u'\n');
}

QByteArray FinishConvertedPage(const QByteArray &page, bool insertMargin, const QString &marginStyle) {
  QString text = Cp932Decode(std::string_view(page.constData(), static_cast<size_t>(page.size())));
  for (QChar &c : text) {
    const char16_t u = c.unicode();
    // Full-width digits, Latin letters and "/" move down to ASCII by subtracting 0xFF00 and adding
    // 0x20: U+FF10 becomes '0' and U+FF0F becomes '/'.
    if ((u >= 0xFF10 && u <= 0xFF19) || (u >= 0xFF21 && u <= 0xFF3A) || (u >= 0xFF41 && u <= 0xFF5A) || u == 0xFF0F)
      c = QChar(static_cast<char16_t>(u - 0xFF00 + 0x20));
  }
  if (insertMargin) {
    static const QRegularExpression head(QStringLiteral("</head>"), QRegularExpression::CaseInsensitiveOption);
    // The style is the user's setting; the replacement text is taken literally.
    QString out;
    qsizetype from = 0;
    // The text is rebuilt piece by piece, copying what lies between matches, so no "$" or
    // backslash in the style is read as a capture reference.
    for (auto it = head.globalMatch(text); it.hasNext();) {
      const QRegularExpressionMatch m = it.next();
      out += QStringView(text).mid(from, m.capturedStart() - from);
      out += QStringLiteral("<style>") + marginStyle + QStringLiteral("</style>\r\n</head>");
      from = m.capturedEnd();
    }
    out += QStringView(text).mid(from);
    text = out;
  }
  const std::string bytes = Cp932Encode(text);
  return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

DownloadResult DownloadWithTimeout(const QUrl &url, int timeoutMs) {
  DownloadResult result;
  if (url.isLocalFile()) {
    // A page on the disk is read here: the network access opens a file on the window's
    // thread, and a FIFO's open would wait there for a writer. Its words when it cannot
    // open one are kept.
    const QString path = url.toLocalFile();
    QFile file(path);
    QString reason;
    // Only a regular file is opened, and the reason given on failure goes into the user's message.
    if (OpenRegularFile(file, QIODevice::ReadOnly, &reason) != RegularFileOpen::Opened) {
      result.error = QStringLiteral("Error opening %1: %2").arg(path, reason);
      return result;
    }
    result.body = file.readAll();
    if (file.error() != QFileDevice::NoError) {
      result.error = QStringLiteral("Error reading %1: %2").arg(path, file.errorString());
      // On a read error the body is cleared, so a failed result never carries partial data.
      result.body.clear();
      return result;
    }
    result.ok = true;
    return result;
  }
  QNetworkAccessManager manager;
  QNetworkRequest request(url);
  // Redirects are followed except those to a less secure scheme, such as https to http.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
  // The transfer timeout ends a stalled transfer, while the deadline timer caps the whole wait,
  // including a transfer that keeps trickling.
  request.setTransferTimeout(timeoutMs);
  QNetworkReply *reply = manager.get(request);
  QEventLoop loop;
  QTimer deadline;
  deadline.setSingleShot(true);
  QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
  deadline.start(timeoutMs);
  // Other events keep running during the wait, but user input is held back until it ends.
  loop.exec(QEventLoop::ExcludeUserInputEvents);
  // The deadline fired before the reply finished: the reply is aborted and deleted here, since the
  // manager is destroyed on return.
  if (!reply->isFinished()) {
    reply->abort();
    result.error = QStringLiteral("%1 秒以内に応答がありませんでした。").arg(timeoutMs / 1000);
    delete reply;
    return result;
  }
  result.httpStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  if (reply->error() != QNetworkReply::NoError) {
    // A failure with an HTTP status reads as "HTTP 404" and the like; otherwise Qt's error text is
    // used.
    result.error = result.httpStatus != 0 ? QStringLiteral("HTTP %1").arg(result.httpStatus) : reply->errorString();
  } else if (url.scheme().startsWith(QLatin1String("http")) && (result.httpStatus < 200 || result.httpStatus > 299)) {
    result.error = QStringLiteral("HTTP %1").arg(result.httpStatus);
  } else {
    result.body = reply->readAll();
    result.ok = true;
  }
  delete reply;
  return result;
}
