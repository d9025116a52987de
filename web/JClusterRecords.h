// Reading the kept J-Cluster result page into QSO rows, one per report: the page text
// is bounded by its head word "リポータ" and its end phrase "時点での情報", reshaped so
// that every record tag starts a line of its own, stripped of its markup, decoded, and
// read line by line by a reader whose line state says which field a line holds.
// All texts are Shift-JIS byte strings.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

class QsoList;
class RoadStationDirectory;
struct StepHooks;

enum class JClusterBounds { Whole, NoHead, NoTail };

struct BoundedJClusterText {
  JClusterBounds bounds = JClusterBounds::Whole;
  // The text after the head word and before the end phrase; with NoTail, the text
  // after the head word to the end of the page. Empty with NoHead.
  std::string text;
};

// The page lines joined with CR LF, bounded.
BoundedJClusterText BoundJClusterText(const std::vector<std::string> &pageLines);

// The reshaping, in order: CR LF removed, the record tags ("<Date>" ... "<LineEnd>", any
// letter case) put at line starts, the markup stripped in one pass (an unclosed "<"
// drops the rest), then the entities decoded. Decoding comes last so that a "<" the
// page wrote as "&lt;" stays text.
std::string ReshapeJClusterText(std::string_view bounded);
std::string StripMarkup(std::string_view text);
// "&quot;", "&amp;", "&lt;", "&gt;", "&copy;" (as "c"), "&nbsp;" and "&#39;", each in
// every occurrence and in this order; no other entity.
std::string DecodeJClusterEntities(std::string_view text);
// Lines at CR LF, CR or LF; a line break at the very end makes no empty last line.
std::vector<std::string> SplitByteLines(std::string_view text);

// The marker the date tag leaves at the start of its line.
inline constexpr std::string_view JClusterDateMarker = "|-$|Date|$+|";

struct JClusterReadOptions {
  bool remarks1 = false;  // RadioButton1: the place goes into RMK1, the comment into RMK2
  const RoadStationDirectory *roadStations = nullptr;
};

// The reader of the field lines. Each date line starts a record; the lines after it are
// handled by their position in the record (the line state). Every finished record
// becomes a row of the store.
class JClusterRecordReader {
 public:
  JClusterRecordReader(QsoList &store, const JClusterReadOptions &options);

  void Line(std::string_view line);
  // Writes the record under construction, if any.
  void Finish();

  int RecordCount() const { return records_; }
  int LineState() const { return state_; }

 private:
  std::string &PlaceColumn();
  std::string &CommentColumn();
  bool ModeRule(std::string_view t);
  void FrequencyRule(std::string_view t);
  void PlaceCodeRule(std::string_view t);
  void PlaceNameRule(std::string_view t);
  void RoadStationNumberRule(std::string_view t);
  void WriteRecord();

  QsoList &store_;
  JClusterReadOptions options_;
  std::array<std::string, 18> texts_;
  int state_ = -1;
  int records_ = 0;
};

// True when a trimmed field line is a date line: the date marker, then up to four
// digits, "/", up to two digits, "/", up to two digits (each number may be preceded by
// blanks and a sign, as scanf reads them).
bool IsJClusterDateLine(std::string_view t);

// Sorts the rows by date and time, removes every row that repeats the row before it
// (DATE2, TIME2 and columns 1 to 14 equal byte for byte), and numbers the rows from 1
// ("%7d" in NUM and as the row number).
void SortAndNumberJClusterRows(QsoList &store);
