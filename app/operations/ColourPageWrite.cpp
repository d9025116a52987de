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
  // The page is opened by the address of its path's bytes, which the address box shows.
  QString why;
  const QUrl address = ColourBrowserAddressOf(request.path, &why);
  if (address.isEmpty()) {
    written.ok = false;
    written.message = why;
    reports_.ShowError(why);
    return written;
  }
  written.address = address.toString();
  return written;
}
