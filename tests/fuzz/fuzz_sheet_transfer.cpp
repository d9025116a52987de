// The sheet-line transfer over any sheet line, next line, template and award symbol:
// a transfer is refused or gives texts, and the Turbo HAMLOG and Dralo records of
// those texts keep within their limits.
//
// Input: line, next line, template, award symbol (parts, Shift-JIS); options at the end.
#include "Cp932.h"
#include "FuzzUtil.h"
#include "HamlogMessages.h"
#include "SheetTransfer.h"

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
  InitFuzzApplication(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  FuzzOptions options(data, size);
  const std::vector<std::string> parts = SplitParts(std::string_view(reinterpret_cast<const char *>(data), size), 4);
  SheetTransferSettings settings;
  settings.remarksTemplate = options.Flag() ? DefaultRemarksTemplate() : Cp932Decode(parts[2]);
  settings.awardSymbol = Cp932Decode(parts[3]);
  settings.jccPrefix = options.Flag();
  settings.cwSuffix = options.Flag();
  settings.convHankaku = options.Flag();
  settings.noneSpace = options.Flag();
  const bool stationMoves = options.Flag(), shiftHeld = options.Flag();

  const std::optional<SheetTransferTexts> texts =
      BuildSheetTransfer(Cp932Decode(parts[0]), Cp932Decode(parts[1]), settings, stationMoves, shiftHeld);
  (void)CallAreaSuffix(parts[0]);
  if (texts) {
    const PeerCopyData hamlog = HamlogCopyData(texts->remarks, kHamlogRemarks1, 1);
    FUZZ_CHECK(hamlog.bytes.size() <= kHamlogTextMax);
    FUZZ_CHECK(Cp932CutLength(hamlog.bytes, hamlog.bytes.size()) == hamlog.bytes.size());
    (void)DraloCopyData(texts->suffix, texts->cw, 1);
  }
  return 0;
}
