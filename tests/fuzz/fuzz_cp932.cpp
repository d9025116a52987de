// The CP932 helpers over any bytes: decoding both ways agrees, the UTF-8 encoder equals
// the one through QString, finds and cuts land on character boundaries, case changes
// and width conversions keep working on damaged text.
#include "Cp932.h"
#include "FuzzUtil.h"
#include "WidthConvert.h"

#include <vector>

namespace {

// Character starts of `text`, as Cp932CharLength walks it, and its end.
std::vector<bool> Boundaries(std::string_view text) {
  std::vector<bool> at(text.size() + 1, false);
  for (size_t pos = 0; pos < text.size(); pos += Cp932CharLength(text, pos)) at[pos] = true;
  at[text.size()] = true;
  return at;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
  InitFuzzApplication(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  FuzzOptions options(data, size);
  const std::string_view all(reinterpret_cast<const char *>(data), size);
  const std::vector<std::string> parts = SplitParts(all, 2);
  const std::string_view text = parts[0], needle = parts[1];

  const QString decoded = Cp932Decode(text);
  std::vector<char16_t> buffer(text.size() + 1);
  const size_t units = Cp932DecodeTo(text, buffer.data());
  FUZZ_CHECK(units <= text.size());
  FUZZ_CHECK(QStringView(buffer.data(), static_cast<qsizetype>(units)) == decoded);
  (void)Cp932Encode(decoded);

  // The UTF-8 encoder equals Qt's decoder followed by Cp932Encode, but for a leading
  // byte-order mark, which QString::fromUtf8 drops.
  if (!text.starts_with("\xEF\xBB\xBF")) {
    std::string direct;
    Cp932EncodeUtf8(text, direct);
    FUZZ_CHECK(direct == Cp932Encode(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))));
  }

  const std::vector<bool> boundary = Boundaries(text);
  size_t from = options.Range(0, 255);
  if (from > text.size()) from = text.size();
  while (!boundary[from]) --from;
  const size_t found = Cp932Find(text, needle, from);
  if (found != std::string_view::npos) {
    FUZZ_CHECK(found >= from && found + needle.size() <= text.size());
    FUZZ_CHECK(boundary[found]);
    FUZZ_CHECK(text.substr(found, needle.size()) == needle);
  }
  FUZZ_CHECK(Cp932Contains(text, needle) == (Cp932Find(text, needle) != std::string_view::npos));

  const size_t maxBytes = options.Range(0, 255);
  const size_t cut = Cp932CutLength(text, maxBytes);
  FUZZ_CHECK(cut <= maxBytes && cut <= text.size() && boundary[cut]);
  FUZZ_CHECK(Cp932Cut(text, maxBytes) == text.substr(0, cut));

  const std::string upper = Cp932ToUpper(text), lower = Cp932ToLower(text);
  FUZZ_CHECK(upper.size() == text.size() && lower.size() == text.size());
  const std::string_view trimmed = TrimBytes(text), right = TrimRightBytes(text);
  FUZZ_CHECK(trimmed.size() <= right.size() && right.size() <= text.size());

  (void)ToHalfWidth(text);
  (void)ToFullWidth(text);
  (void)ToHalfWidth(decoded);
  (void)ToFullWidth(decoded);
  return 0;
}
