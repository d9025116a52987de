#include "ColourPageWrite.h"

#include <QUrl>

ColourPageWritten ColourPageWrite::Run(const ColourPageWriteRequest &request) {
  ColourPageWritten written;
  written.message =
      WriteColourPageFile(request.path, ColourPageBytes(request.text, request.tabWidth, request.rewriteCharset));
  written.ok = written.message.isEmpty();
  if (!written.ok) {
    reports_.ShowError(written.message);
    return written;
  }
  written.address = QUrl::fromLocalFile(request.path).toString();
  return written;
}
