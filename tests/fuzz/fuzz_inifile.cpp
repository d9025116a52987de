// The settings file reader and writer over any file: every read answers, and a write
// of a plain key either fails with the old file whole or is read back as written,
// leaving a plain key of another section as it was.
#include "Cp932.h"
#include "FuzzUtil.h"
#include "IniFile.h"

namespace {

// Names and values the round trip can be checked on: ASCII letters, digits and a few
// signs, no blank or quote at either end (the reader trims and unquotes), no '=' or
// brackets in names.
bool Plain(std::string_view text, bool name) {
  if (text.empty() || text.size() > 200) return false;
  for (char c : text) {
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
                        c == '.' || (!name && (c == '-' || c == '/' || c == ':'));
    if (!letter) return false;
  }
  return true;
}

QString Text(std::string_view bytes) { return Cp932Decode(bytes); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
  InitFuzzApplication(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  FuzzOptions options(data, size);
  // file, section, key, value, other section, other key
  const std::vector<std::string> parts = SplitParts(std::string_view(reinterpret_cast<const char *>(data), size), 6);
  const QString path = ScratchPath(QStringLiteral("fuzz.ini"));
  WriteScratchFile(path, parts[0]);

  IniFile ini(path);
  const QString section = Text(parts[1]), key = Text(parts[2]), value = Text(parts[3]);
  const QString otherSection = Text(parts[4]), otherKey = Text(parts[5]);
  (void)ini.ReadString(section, key, QStringLiteral("def"));
  (void)ini.ReadInteger(section, key, 7);
  (void)ini.ReadInt64(section, key, -7);
  (void)ini.ReadBool(section, key, true);
  (void)ini.SectionExists(section);
  (void)ini.ReadSection(section);
  const QString otherBefore = ini.ReadString(otherSection, otherKey, QStringLiteral("<none>"));
  const QStringList otherKeys = ini.ReadSection(otherSection);

  const QByteArray before = ReadScratchFile(path);
  bool written = false;
  switch (options.Range(0, 3)) {
    case 0:
      written = ini.WriteString(section, key, value);
      break;
    case 1:
      written = ini.WriteInteger(section, key, static_cast<int>(options.Byte()) - 128);
      break;
    case 2:
      written = ini.WriteBool(section, key, options.Flag());
      break;
    default:
      written = ini.EraseSection(section);
      break;
  }
  if (!written) {
    FUZZ_CHECK(ReadScratchFile(path) == before);
    return 0;
  }
  const bool plainNames = Plain(parts[1], true) && Plain(parts[2], true);
  const bool plainOther = Plain(parts[4], true) && Plain(parts[5], true);
  if (plainNames && Plain(parts[3], false)) {
    // Written again on the file as it now is: the value reads back.
    FUZZ_CHECK(ini.WriteString(section, key, value));
    FUZZ_CHECK(ini.ReadString(section, key, QString()) == value);
    FUZZ_CHECK(ini.SectionExists(section));
    FUZZ_CHECK(ini.ReadSection(section).contains(key, Qt::CaseInsensitive));
  }
  if (plainNames && plainOther && section.compare(otherSection, Qt::CaseInsensitive) != 0) {
    // Another section keeps its keys and values.
    FUZZ_CHECK(ini.ReadString(otherSection, otherKey, QStringLiteral("<none>")) == otherBefore);
    FUZZ_CHECK(ini.ReadSection(otherSection) == otherKeys);
  }
  return 0;
}
