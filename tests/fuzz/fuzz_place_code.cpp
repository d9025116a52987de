// The place-code parser over any two Remarks texts and any options.
#include "Cp932.h"
#include "FuzzUtil.h"
#include "PlaceCode.h"

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
  InitFuzzApplication(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  FuzzOptions fuzzOptions(data, size);
  const std::vector<std::string> parts = SplitParts(std::string_view(reinterpret_cast<const char *>(data), size), 3);
  PlaceCodeOptions options;
  options.roadStations = fuzzOptions.Flag();
  options.contestMode = fuzzOptions.Flag();
  options.jclusterMode = fuzzOptions.Flag();
  options.awardSymbol = parts[2];
  const PlaceCode code = ParsePlaceCode(parts[0], parts[1], options);
  // The code is text of its own: never half a two-byte character at its end.
  FUZZ_CHECK(Cp932CutLength(code.code, code.code.size()) == code.code.size());
  FUZZ_CHECK(code.kind >= PlaceKindNone && code.kind <= PlaceKindHash);
  return 0;
}
