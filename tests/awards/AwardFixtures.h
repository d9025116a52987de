// Definition files of the award tests, written as the operators' files are: Shift-JIS,
// CR LF lines, a header, lines of other awards and cancelled entries.
#pragma once

#include "Cp932.h"
#include "FileUtil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <cstdio>
#include <initializer_list>
#include <string>

inline std::string S(const char *utf8) { return Cp932Encode(QString::fromUtf8(utf8)); }

// Lines joined with CR LF; the last one gets no line end unless `lastEnds`.
inline std::string FileBytes(std::initializer_list<const char *> lines, bool lastEnds = true) {
  std::string bytes;
  size_t i = 0;
  for (const char *line : lines) {
    bytes += S(line);
    if (++i < lines.size() || lastEnds) bytes += "\r\n";
  }
  return bytes;
}

// Award "PK": four parks of 岡山県 (31), one of 広島県 (35), one without a code; a
// header, a cancelled line, another award, a lower-case line.
inline std::string AwardFileBytes() {
  return FileBytes({
      "アワード,名称,Code,所在地",
      "PK-岡山県-0001,後楽園,3101,岡山県岡山市北区",
      "PK-0002,鷲羽山--展望台,3102,岡山県倉敷市下津井",
      "PK-岡山県0003,吉備路,3103,岡山県津山市",
      "PK-0005,旧公園(廃止),3103,岡山県津山市",
      "YU-0001,ほかのアワード,3101,岡山県岡山市",
      "pk-0007,小文字,3101,岡山県岡山市",
      "PK-0004,岡山県民の森,3101,岡山県岡山市北区",
      "PK-0006,平和公園,3501,広島県広島市",
      "PK-0008",
  });
}

// Road stations of 岡山県: "□" and "RS" lines, a cancelled one, a lower-case one, and
// a last line without CR LF.
inline std::string RoadStationFileBytes() {
  return FileBytes(
      {
          "道の駅リスト,名称,Code,所在地",
          "□31岡山県-001,道の駅 みやまの里,3101,岡山県岡山市北区",
          "RS31-003,道の駅 つやま(廃止),3103,岡山県津山市",
          "□31岡山県-002,道の駅 くらの港,3102,岡山県倉敷市",
          "rs31-004,道の駅 こもじ,3102,岡山県倉敷市",
          "RS31-012a,道の駅 かさおか,3105,岡山県笠岡市",
      },
      false);
}

inline bool WriteBytes(const QString &path, const std::string &bytes) {
  QDir().mkpath(QFileInfo(path).path());
  QFile f(path);
  return f.open(QIODevice::WriteOnly) &&
         f.write(bytes.data(), static_cast<qint64>(bytes.size())) == static_cast<qint64>(bytes.size());
}

// What reading a file of the system gives, read without our code: an error, fewer bytes
// than its length, or the whole file. Files of the kernel's sysfs read in part for real
// (/sys/class/net/lo/speed refuses the read of a device without a link speed;
// /sys/devices/system/cpu/online reports a length of a page and holds a few bytes).
enum class SystemRead { Error, Short, Whole, Missing };
inline SystemRead ReadOfSystemFile(const char *path) {
  std::FILE *f = std::fopen(path, "rb");
  if (!f) return SystemRead::Missing;
  char buffer[8192];
  const size_t got = std::fread(buffer, 1, sizeof buffer, f);
  const bool error = std::ferror(f) != 0;
  std::fclose(f);
  if (error) return SystemRead::Error;
  return static_cast<qint64>(got) < QFileInfo(QString::fromLatin1(path)).size() ? SystemRead::Short : SystemRead::Whole;
}
