/*
 * Writes the single-award file under the hourglass and shows a failure once it has gone.
 */
#include "SingleAwardFileWrite.h"

SingleAwardWrite SingleAwardFileWrite::Run(const SingleAwardFileRequest &request) {
  SingleAwardWrite written;
  {
    WaitCursor writing(reports_);
    written = WriteSingleAwardFile(request);
  }
  if (!written.ok) reports_.ShowError(written.message);
  return written;
}
