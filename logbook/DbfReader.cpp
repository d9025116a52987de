#include "DbfReader.h"

#include "RegularFile.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kHeaderSize = 32;
constexpr int kDescriptorSize = 32;
constexpr char kTerminator = 0x0D;
// Records are read in blocks of about this size: large enough that the reads cost
// nothing next to the decoding, small enough that a big logbook is never held whole.
constexpr qint64 kBlockBytes = 8 << 20;

int32_t ReadInt32(const char *p) {
  const auto *u = reinterpret_cast<const unsigned char *>(p);
  return static_cast<int32_t>(uint32_t(u[0]) | uint32_t(u[1]) << 8 | uint32_t(u[2]) << 16 | uint32_t(u[3]) << 24);
}

}  // namespace

DbfReader::DbfReader(QString path, QString displayName, int maxFields)
    : path_(std::move(path)), displayName_(std::move(displayName)), maxFields_(maxFields) {}

QString DbfReader::DamagedText(const QString &displayName, const QString &reason) {
  return QStringLiteral("%1 のﾌｧｲﾙが読み込めません。\n%2\nﾃﾞｰﾀ更新処理を中断します。").arg(displayName, reason);
}

bool DbfReader::Open(QString *error) {
  layout_ = DbfLayout();
  mapped_ = nullptr;
  file_.close();  // also unmaps
  file_.setFileName(path_);
  QString reason;
  if (OpenRegularFile(file_, QIODevice::ReadOnly | QIODevice::Unbuffered, &reason) != RegularFileOpen::Opened) {
    *error = DamagedText(displayName_, QStringLiteral("ﾌｧｲﾙが開けません (%1)。").arg(reason));
    return false;
  }
  const qint64 fileSize = file_.size();
  const QString truncated = QStringLiteral("ﾍｯﾀﾞｰが途中で切れています。");
  // The page cache's own pages, read where they lie: no copy of a few hundred MB.
  mapped_ = fileSize > 0 ? reinterpret_cast<const char *>(file_.map(0, fileSize)) : nullptr;

  // Enough for the header, the most descriptors the caller accepts plus one (to tell
  // "too many" from "just right") and the terminator.
  const qint64 want = std::min<qint64>(fileSize, kHeaderSize + qint64(maxFields_ + 1) * kDescriptorSize + 1);
  QByteArray head = file_.read(want);
  if (head.size() < kHeaderSize) {
    *error = DamagedText(displayName_, truncated);
    return false;
  }
  const int32_t count = ReadInt32(head.constData() + 4);
  if (count < 0) {
    *error = DamagedText(displayName_, QStringLiteral("ﾚｺｰﾄﾞ数 (%1) が正しくありません。").arg(count));
    return false;
  }

  qint64 pos = kHeaderSize;
  int recordLength = 1;
  for (;;) {
    if (pos >= head.size()) {
      // The file ends inside the descriptor list (the read covers one descriptor more
      // than we accept, so a long list stops at the count test below first).
      *error = DamagedText(displayName_, truncated);
      return false;
    }
    if (head[pos] == kTerminator) break;
    if (int(layout_.fields.size()) == maxFields_) {
      *error = DamagedText(displayName_, QStringLiteral("項目数が %1 を超えています。").arg(maxFields_));
      return false;
    }
    if (pos + kDescriptorSize > head.size()) {
      *error = DamagedText(displayName_, truncated);
      return false;
    }
    const char *d = head.constData() + pos;
    DbfField f;
    f.name = QString::fromLatin1(d, qsizetype(strnlen(d, 11)));
    f.type = d[11];
    f.length = static_cast<unsigned char>(d[16]);
    f.offset = recordLength;
    recordLength += f.length;
    layout_.fields.push_back(std::move(f));
    pos += kDescriptorSize;
  }
  layout_.dataOffset = pos + 1;
  layout_.recordLength = recordLength;
  layout_.recordCount = count;

  const qint64 available = std::max<qint64>(0, fileSize - layout_.dataOffset);
  if (qint64(count) * recordLength > available) {
    *error = DamagedText(
        displayName_,
        QStringLiteral("ﾚｺｰﾄﾞ数 %1 件に対してﾌｧｲﾙが短すぎます (%2 件分)。").arg(count).arg(available / recordLength));
    return false;
  }
  return true;
}

bool DbfReader::ForEachRecord(const std::function<bool(const char *, int)> &visit, QString *error) {
  const int length = layout_.recordLength;
  const int count = layout_.recordCount;
  if (mapped_ != nullptr) {
    // Open has checked that the records lie within the file.
    const char *record = mapped_ + layout_.dataOffset;
    for (int i = 0; i < count; ++i, record += length)
      if (!visit(record, i)) return true;
    return true;
  }
  if (!file_.isOpen() || !file_.seek(layout_.dataOffset)) {
    *error = DamagedText(displayName_, QStringLiteral("ﾌｧｲﾙが読めません。"));
    return false;
  }
  const int perBlock = int(std::max<qint64>(1, kBlockBytes / length));
  std::vector<char> block(size_t(std::min(perBlock, std::max(count, 1))) * size_t(length));
  for (int first = 0; first < count;) {
    const int n = std::min(perBlock, count - first);
    const qint64 bytes = qint64(n) * length;
    qint64 got = 0;
    while (got < bytes) {
      const qint64 r = file_.read(block.data() + got, bytes - got);
      if (r <= 0) break;
      got += r;
    }
    if (got < bytes) {
      *error = DamagedText(displayName_, QStringLiteral("ﾌｧｲﾙが途中で切れています。"));
      return false;
    }
    for (int i = 0; i < n; ++i) {
      if (!visit(block.data() + size_t(i) * size_t(length), first + i)) return true;
    }
    first += n;
  }
  return true;
}
