#include "Collate.h"

#include "Cp932.h"

#include <unicode/ucol.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace {

UCollator *OpenJapanese(UCollationStrength strength) {
  UErrorCode err = U_ZERO_ERROR;
  UCollator *coll = ucol_open("ja", &err);
  if (U_FAILURE(err)) {
    if (coll != nullptr) ucol_close(coll);
    return nullptr;
  }
  // Punctuation and blanks take part in the order ("JA1ABC/1" before "JA1ABCD",
  // "     10" after "      9"), as they do for lstrcmpA.
  ucol_setAttribute(coll, UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE, &err);
  ucol_setStrength(coll, strength);
  return coll;
}

// One collator per thread: cheap to hold, and no locking on the compare path.
struct LocalCollator {
  UCollator *coll = OpenJapanese(UCOL_TERTIARY);
  std::vector<char16_t> a, b;  // decode buffers reused across calls

  ~LocalCollator() {
    if (coll != nullptr) ucol_close(coll);
  }
};

LocalCollator &Local() {
  thread_local LocalCollator local;
  return local;
}

// Primary weights of the ASCII characters as ranks, read from the collator itself.
// Each such character has exactly one collation element and no contraction, so
// when two all-ASCII strings differ in their primary weights the rank sequences
// decide the order just as the collator would; only strings that are equal at the
// primary level (they differ in case at most) go to the collator. 0 marks a
// character the shortcut does not take (controls are ignorable).
struct AsciiRanks {
  std::array<uint8_t, 128> rank{};

  AsciiRanks() {
    UCollator *primary = OpenJapanese(UCOL_PRIMARY);
    if (primary == nullptr) return;
    std::vector<std::pair<std::string, int>> keys;
    for (int c = 1; c < 128; ++c) {
      const UChar u = UChar(c);
      uint8_t key[32];
      const int32_t len = ucol_getSortKey(primary, &u, 1, key, sizeof key);
      // A key of one byte is only the terminator: the character is ignorable.
      if (len > 1 && len <= int32_t(sizeof key))
        keys.emplace_back(std::string(reinterpret_cast<char *>(key), size_t(len)), c);
    }
    ucol_close(primary);
    std::sort(keys.begin(), keys.end());
    uint8_t next = 0;
    for (size_t i = 0; i < keys.size(); ++i) {
      if (i == 0 || keys[i].first != keys[i - 1].first) ++next;
      rank[size_t(keys[i].second)] = next;
    }
  }
};

const AsciiRanks &Ranks() {
  static const AsciiRanks ranks;
  return ranks;
}

int Sign(int v) { return (v > 0) - (v < 0); }

// Decides all-ASCII pairs that differ at the primary level; returns false when the
// collator has to decide.
template <typename Unit>
bool CompareAsciiPrimary(const Unit *a, size_t na, const Unit *b, size_t nb, int &result) {
  const auto &rank = Ranks().rank;
  const size_t n = std::max(na, nb);
  int first = 0;
  for (size_t i = 0; i < n; ++i) {
    unsigned ra = 0, rb = 0;
    if (i < na) {
      const auto u = static_cast<std::make_unsigned_t<Unit>>(a[i]);
      if (u >= 128 || (ra = rank[u]) == 0) return false;
    }
    if (i < nb) {
      const auto u = static_cast<std::make_unsigned_t<Unit>>(b[i]);
      if (u >= 128 || (rb = rank[u]) == 0) return false;
    }
    if (first == 0 && i < na && i < nb && ra != rb) first = ra < rb ? -1 : 1;
  }
  if (first == 0 && na == nb) return false;
  // Every character has a primary weight, so a proper prefix sorts first.
  result = first != 0 ? first : (na < nb ? -1 : 1);
  return true;
}

int CompareUnits(const char16_t *a, size_t na, const char16_t *b, size_t nb) {
  const size_t n = std::min(na, nb);
  for (size_t i = 0; i < n; ++i)
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  return na == nb ? 0 : (na < nb ? -1 : 1);
}

int Collate(LocalCollator &local, const char16_t *a, size_t na, const char16_t *b, size_t nb) {
  if (local.coll == nullptr) return 0;
  return Sign(ucol_strcoll(local.coll, reinterpret_cast<const UChar *>(a), int32_t(na),
                           reinterpret_cast<const UChar *>(b), int32_t(nb)));
}

std::string CollationKey(const char16_t *text, size_t n) {
  LocalCollator &local = Local();
  if (local.coll == nullptr) return std::string();
  std::string key(n * 4 + 16, '\0');
  const auto *src = reinterpret_cast<const UChar *>(text);
  int32_t len =
      ucol_getSortKey(local.coll, src, int32_t(n), reinterpret_cast<uint8_t *>(key.data()), int32_t(key.size()));
  if (len > int32_t(key.size())) {
    key.resize(size_t(len));
    len = ucol_getSortKey(local.coll, src, int32_t(n), reinterpret_cast<uint8_t *>(key.data()), int32_t(key.size()));
  }
  // The key keeps its terminating NUL: no other byte of it is 0, so a key that is
  // a prefix of another still sorts first once the tie-break bytes follow.
  key.resize(size_t(std::max<int32_t>(len, 0)));
  return key;
}

}  // namespace

int CompareAnsi(std::string_view a, std::string_view b) {
  int result = 0;
  if (CompareAsciiPrimary(a.data(), a.size(), b.data(), b.size(), result)) return result;
  LocalCollator &local = Local();
  local.a.resize(a.size());
  local.b.resize(b.size());
  const size_t na = Cp932DecodeTo(a, local.a.data());
  const size_t nb = Cp932DecodeTo(b, local.b.data());
  result = Collate(local, local.a.data(), na, local.b.data(), nb);
  if (result != 0) return result;
  // string_view's compare is memcmp that tolerates empty views with null data.
  return Sign(a.compare(b));
}

int CompareWide(const QString &a, const QString &b) {
  const auto *ua = reinterpret_cast<const char16_t *>(a.constData());
  const auto *ub = reinterpret_cast<const char16_t *>(b.constData());
  const size_t na = size_t(a.size()), nb = size_t(b.size());
  int result = 0;
  if (CompareAsciiPrimary(ua, na, ub, nb, result)) return result;
  result = Collate(Local(), ua, na, ub, nb);
  return result != 0 ? result : CompareUnits(ua, na, ub, nb);
}

std::string AnsiSortKey(std::string_view cp932) {
  LocalCollator &local = Local();
  local.a.resize(cp932.size());
  const size_t n = Cp932DecodeTo(cp932, local.a.data());
  std::string key = CollationKey(local.a.data(), n);
  key.append(cp932);  // tie-break: the bytes themselves
  return key;
}

std::string WideSortKey(const QString &text) {
  const auto *u = reinterpret_cast<const char16_t *>(text.constData());
  const size_t n = size_t(text.size());
  std::string key = CollationKey(u, n);
  key.reserve(key.size() + n * 2);
  for (size_t i = 0; i < n; ++i) {  // tie-break: code units, high byte first
    key.push_back(static_cast<char>(u[i] >> 8));
    key.push_back(static_cast<char>(u[i] & 0xFF));
  }
  return key;
}
