// Helpers shared by the fuzz targets: the layout of an input, a scratch folder for the
// parsers that read files, and a check that ends the run as a crash when a property
// of the code under test does not hold.
//
// An input is its parts separated by kPartSeparator (two record-separator bytes), so
// that a seed can be written by hand: text parts stay readable, and a part that is
// missing is empty. Options (flags, small numbers) come from the last bytes of the
// whole input, FuzzedDataProvider's way, and never from its first part.
#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::string_view kPartSeparator = "\x1e\x1e";

// The first `count` parts of the input; the last part holds the rest (separators too).
inline std::vector<std::string> SplitParts(std::string_view data, size_t count) {
  std::vector<std::string> parts;
  while (parts.size() + 1 < count) {
    const size_t at = data.find(kPartSeparator);
    if (at == std::string_view::npos) break;
    parts.emplace_back(data.substr(0, at));
    data.remove_prefix(at + kPartSeparator.size());
  }
  parts.emplace_back(data);
  parts.resize(count);
  return parts;
}

// Options read from the end of the input, one byte each; zero once the input is used up.
class FuzzOptions {
 public:
  FuzzOptions(const uint8_t *data, size_t size) : data_(data), size_(size) {}
  uint8_t Byte() { return size_ > 0 ? data_[--size_] : 0; }
  bool Flag() { return Byte() & 1; }
  int Range(int lo, int hi) { return lo + Byte() % (hi - lo + 1); }

 private:
  const uint8_t *data_;
  size_t size_;
};

// Lines at LF (a CR before it stays) and fields at TAB: the QSO rows of the targets
// that work over a store.
inline std::vector<std::string_view> SplitBy(std::string_view text, char separator) {
  std::vector<std::string_view> out;
  size_t start = 0;
  for (;;) {
    const size_t at = text.find(separator, start);
    if (at == std::string_view::npos) {
      out.push_back(text.substr(start));
      return out;
    }
    out.push_back(text.substr(start, at - start));
    start = at + 1;
  }
}

// One folder per process for the parsers that read and write files; every target runs
// in a process of its own, so files of an earlier input are overwritten, not shared.
inline QDir &ScratchFolder() {
  static QTemporaryDir *dir = [] {
    // /dev/shm keeps the many small writes off the disk.
    auto *d = QDir(QStringLiteral("/dev/shm")).exists()
                  ? new QTemporaryDir(QStringLiteral("/dev/shm/kestova_fuzz_XXXXXX"))
                  : new QTemporaryDir();
    if (!d->isValid()) std::abort();
    return d;
  }();
  static QDir folder(dir->path());
  return folder;
}

inline QString ScratchPath(const QString &name) { return ScratchFolder().filePath(name); }

inline void WriteScratchFile(const QString &path, std::string_view bytes) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
  file.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

inline QByteArray ReadScratchFile(const QString &path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A property that must hold; a failure is reported and ends the run as a crash.
#define FUZZ_CHECK(condition)                                                            \
  do {                                                                                   \
    if (!(condition)) {                                                                  \
      std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                      \
    }                                                                                    \
  } while (0)

// Qt wants its application object for some of what the parsers use (time zones, the
// program folder); the targets make one before the first input.
inline void InitFuzzApplication(int *argc, char ***argv) {
  static QCoreApplication *app = new QCoreApplication(*argc, *argv);
  (void)app;
}
