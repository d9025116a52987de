#include "SingleAwardFile.h"

#include "ProgramFolder.h"

#include "Cp932.h"
#include "FileUtil.h"
#include "McsvFile.h"
#include "RegularFile.h"
#include "TallyTexts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QString SingleAwardFilePath(const QString &awardPath, const std::string &symbol) {
  const QFileInfo info(awardPath);
  return info.dir().filePath(QStringLiteral("KESTOVA_") + Cp932Decode(TrimBytes(symbol)) + QLatin1Char('_') +
                             info.fileName());
}

SingleAwardFileRequest SingleAwardFileRequestFor(const QString &awardPath, const std::string &symbol) {
  return {HeldPath(awardPath), symbol, HeldPath(SingleAwardFilePath(awardPath, symbol))};
}

SingleAwardWrite WriteSingleAwardFile(const QString &awardPath, const std::string &symbol) {
  return WriteSingleAwardFile(SingleAwardFileRequestFor(awardPath, symbol));
}

SingleAwardWrite WriteSingleAwardFile(const SingleAwardFileRequest &request) {
  const QString awardPath = request.awardFile.Path();
  const std::string &symbol = request.awardSymbol;
  SingleAwardWrite result;
  result.path = request.target.Path();
  const QString shown = ProgramFolder::ShownOf(result.path);
  const auto fail = [&](const QString &format, const QString &name) {
    result.message = format.arg(name);
    return result;
  };
  const QString createError = QStringLiteral("\n　　　　ファイル作成エラー　　　　\n\n　　　　%1\n\n");
  const QString writeError = QStringLiteral("\n　　　　ファイル書込みエラー　　　　\n\n　　　　%1\n\n");
  const QString readError = QStringLiteral("\n　　　　ファイル読込みエラー　　　　\n\n　　　　%1\n\n");

  // It is written beside the user's award file, among the user's files: an entry of its
  // name that is no file (a folder, a device, a pipe a program reads, a socket) is left
  // alone, and said to be no file.
  if (const QString notAFile = ChosenNameNotAFileText(result.path); !notAFile.isEmpty())
    return fail(createError, notAFile);

  QFile source(awardPath);
  if (OpenRegularFile(source, QIODevice::ReadOnly) != RegularFileOpen::Opened)
    return fail(readError, ProgramFolder::ShownOf(awardPath));
  const QByteArray bytes = source.readAll();
  if (source.error() != QFileDevice::NoError)
    return fail(readError, ProgramFolder::ShownOf(awardPath));

  std::string content = ShiftJisText("アワード,名称,Code,所在地") + "\r\n";
  for (const std::string &line :
       SelectAwardLines(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())), symbol))
    content += line + "\r\n";
  content += "\r\n";

  // A file nobody may write to (no write bit, as Windows' read-only attribute) is not
  // replaced; WriteChosenFile refuses it too.
  const QFileInfo target(result.path);
  constexpr QFileDevice::Permissions anyWrite =
      QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
  if (!target.dir().exists() || (target.exists() && !(target.permissions() & anyWrite)))
    return fail(createError, shown);
  QString notAFile;
  if (!WriteChosenFile(result.path, QByteArray(content.data(), static_cast<qsizetype>(content.size())), &notAFile))
    return notAFile.isEmpty() ? fail(writeError, shown) : fail(createError, notAFile);
  result.ok = true;
  return result;
}
