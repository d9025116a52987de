// The single-award file: a definition file that holds only the lines of one award,
// "KESTOVA_" + symbol + "_" + the award file's name, beside the award file. Loading it
// as award file takes the symbol from its name.
#pragma once

#include <QString>
#include <string>

#include "HeldPath.h"

// Folder of the award file + "KESTOVA_" + trimmed symbol + "_" + its file name.
QString SingleAwardFilePath(const QString &awardPath, const std::string &symbol);

struct SingleAwardWrite {
  bool ok = false;
  QString path;     // the file written (or that would have been)
  QString message;  // the error text for the message dialog when !ok
};

// "単一ｱﾜｰﾄﾞのMCSVﾌｧｲﾙを作成し更新する": the award file as the settings name it, the
// symbol (trimmed, Shift-JIS) and the single-award file its lines go into, which
// SingleAwardFileRequestFor works out once for the question and the write. The two files
// are resolved as they are used: the question waits for the user, and a program folder
// that holds them may be moved meanwhile.
struct SingleAwardFileRequest {
  HeldPath awardFile;
  std::string awardSymbol;
  HeldPath target;
};
SingleAwardFileRequest SingleAwardFileRequestFor(const QString &awardPath, const std::string &symbol);

// Reads the award file that is set now (not the lines of an earlier load), keeps its
// lines of the symbol as a load does, and writes the header "アワード,名称,Code,所在地",
// the lines and one more CR LF into the request's target. The file is written to a
// temporary file that then replaces it, so an existing file is never cut short by a
// failed write. Whether an existing file may be replaced is the caller's question.
SingleAwardWrite WriteSingleAwardFile(const SingleAwardFileRequest &request);
// The same into the file SingleAwardFilePath names.
SingleAwardWrite WriteSingleAwardFile(const QString &awardPath, const std::string &symbol);
