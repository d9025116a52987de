// Writes the seed corpora of the fuzz targets into <folder>/<target>/: a few small
// inputs each, in the layouts the targets read (FuzzUtil.h, FuzzQsoRows.h), made from
// the fixture generator and the writers of the program itself. Run once when a
// target's input layout changes; the corpora are kept in the repository.
#include "BootCache.h"
#include "Cp932.h"
#include "FuzzUtil.h"
#include "HamlogGen.h"
#include "MemTable.h"
#include "QsoList.h"

#include <QDir>

namespace {

// Output folder, set once in main from the command line before WriteCorpora runs. Every path Seed
// writes is built on it, so it must be set before the first Seed call.
QString gRoot;

// Joins the parts of one multi-part input with kPartSeparator between neighbours, never before the
// first part or after the last, so n parts always give n - 1 separators.
std::string Join(std::initializer_list<std::string> parts) {
  std::string out;
  for (const std::string &p : parts) {
    // The address test keeps empty parts in place. For {"", "pk"} the first part adds nothing and
    // leaves out empty, yet the second still gets its separator, giving separator + "pk". Testing
    // out alone would drop that separator.
    if (!out.empty() || &p != parts.begin()) out += kPartSeparator;
    out += p;
  }
  return out;
}

// Writes one seed as <gRoot>/<target>/<name>. mkpath first makes the target folder and any missing
// parents, and it also succeeds when the folder already exists, so a target needs no setup and can
// take several seeds.
void Seed(const char *target, const char *name, const std::string &bytes) {
  QDir(gRoot).mkpath(QString::fromLatin1(target));
  WriteScratchFile(
      gRoot + QLatin1Char('/') + QString::fromLatin1(target) + QLatin1Char('/') + QString::fromLatin1(name), bytes);
}

// Copies by the array's size rather than up to the first zero byte, so the zero bytes inside the
// dumps written below stay in the seed.
std::string Bytes(const QByteArray &a) { return std::string(a.constData(), static_cast<size_t>(a.size())); }

// Reads back, byte for byte, a file that one of the program's own writers saved to a scratch path.
std::string ReadAll(const QString &path) { return Bytes(ReadScratchFile(path)); }

// QSO rows: DATE2 TIME2 CALLS FREQ MODE RMK1 RMK2 NAME EXTR QSOS CODE QTH.
std::string Rows() {
  // Five tab-separated rows of twelve fields each, every row ending in a newline. They mix J and U
  // time marks, a call with /1, empty remarks, a # code in RMK1, kanji in RMK2, a QSOS field with
  // inner blanks and a frequency of 1200.
  return Sjis(
      "2024/05/03\t09:00J\tJA1AAA\t7.025\tCW\t\tJCC3101 PK-1\tTARO\t3101\t    1 JA1AAA       1\t1001\t\n"
      "2024/05/03\t09:10J\tJA1BBB\t7.080\tSSB\t\tJCC3101 PK-岡山県0001\tHANAKO\t3101\t\t\t\n"
      "2024/05/03\t10:00J\tJA2CCC/1\t144.5\tFM\t\tJCC3101 RS-1\t\t3101/01\t\t\t\n"
      "2024/05/04\t08:00U\t7K1DDD\t14.050\tFT8\t#31001A\tcontest\t\t31001A-T\t\t\t\n"
      "2024/05/05\t23:59J\tW1AW\t1200\tRTTY\t\tJCG31001 /P\t\t\t\t\t\n");
}

void WriteCorpora() {
  // Each CP932 seed has two parts; the first part here mixes kanji, half-width kana and full-width
  // letters.
  Seed("fuzz_cp932", "kanji", Join({Sjis("JA1ABC 岡山県 ﾊﾝｶｸ ＡＢＣ"), Sjis("県")}));
  // The first part has a backslash between kanji and ends on a lone 0x81, a CP932 lead byte with
  // no trail byte after it.
  Seed("fuzz_cp932", "trail", Join({Sjis("表示\\能力") + "\x81", "\\"}));
  // Starts with the UTF-8 byte order mark and holds a byte pair that is not valid UTF-8, so the
  // target also meets input that is not CP932.
  Seed("fuzz_cp932", "utf8", Join({"\xEF\xBB\xBF\xE3\x81\x82 abc \xC3\x28", "abc"}));

  // Each place-code seed has three parts; here the first is a JCC code with a PK reference and
  // kanji, and the second a short RS code.
  Seed("fuzz_place_code", "jcc", Join({Sjis("JCC3101 PK-0001 岡山"), Sjis("RS-12"), "PK"}));
  Seed("fuzz_place_code", "jcg", Join({"JCG31001A/05 -T", "contest", "P"}));
  // Leaves the middle part empty, so the target also starts from an empty part.
  Seed("fuzz_place_code", "hash", Join({Sjis("#100101 表 AJA1001"), "", "pk"}));

  // A filter text with LIKE, AND, OR, NOT, parentheses and a doubled quote. It is followed by
  // tab-separated rows, one per line, the last with empty fields and no newline.
  Seed("fuzz_memtable_filter", "like",
       Join({"CALLS LIKE 'JA%' AND FREQ > 7 OR NOT (RMK1 = 'x''y')",
             "JA1AAA\t7.025\tabc\t2024/05/03\tq\nW1AW\t14\t\t\t"}));
  // Lower-case keywords and field names, NOT LIKE and a comparison with an empty string, then a
  // last row made only of tabs.
  Seed("fuzz_memtable_filter", "compare",
       Join({"(date2 <= '2024/01/01') and q <> '' or calls not like '_A%'", "JA1\tx\tRMK\t2023/12/31\t\n\t\t\t\t"}));

  // CRLF lines with a comment, a hex value and a blank line, followed by five short parts naming
  // sections, keys and a value.
  Seed("fuzz_inifile", "settings",
       Join({"; comment\r\n[Main]\r\nKey=Value\r\nNum=0x1F\r\n\r\n[DumpFiles]\r\nLV001.dat=20240101120000_12\r\n",
             "Main", "Key", "New", "DumpFiles", "LV001.dat"}));
  // LF lines, spaces around '=', a quoted value, no newline after the last line, and a section C
  // that the file does not have.
  Seed("fuzz_inifile", "noeol", Join({"[A]\nk = \"quoted\"\n[B]\nx=1", "C", "k", "v", "B", "x"}));
  // Kanji section and key names, with the last two parts empty.
  Seed("fuzz_inifile", "kanji", Join({Sjis("[設定]\r\n表=値\r\n"), Sjis("設定"), Sjis("表"), "1", "", ""}));

  std::vector<DbfRecordBytes> qsos, places;
  // The DBF images are built by the program's own writer from the fixture records, so they follow
  // the real record layout rather than a hand-made one.
  for (const HamlogQso &q : FixtureQsos()) qsos.push_back(QsoRecord(q, DefaultLogbookFields()));
  for (const HamlogPlace &p : FixturePlaces()) places.push_back(PlaceRecord(p, DefaultMasterFields()));
  Seed("fuzz_dbf_import", "logbook", BuildDbfImage(DefaultLogbookFields(), qsos) + '\0');
  // The two images differ in their field definitions and in the single byte appended after each.
  Seed("fuzz_dbf_import", "master", BuildDbfImage(DefaultMasterFields(), places) + '\1');

  std::vector<AwardPlace> parks = DemoParks();
  // At most six parks keep the seed small. min stops resize from padding the vector with default
  // entries when fewer than six come back.
  parks.resize(std::min<size_t>(parks.size(), 6));
  std::vector<RoadStation> stations = FixtureRoadStations();
  // Both files come from the program's writers and are reused by the award-sheet seed below.
  const std::string award = BuildAwardMcsv("PK", parks), road = BuildRoadStationMcsv(stations);
  Seed("fuzz_mcsv", "parks", Join({award, "PK", road}));
  // Hand-written lines end in CRLF, a lone CR and a lone LF. They include an empty middle field in
  // PK--12a, a last line without an end, and a short road-station line.
  Seed("fuzz_mcsv", "lines",
       Join({Sjis("アワード,名称,Code,所在地\r\nPK-岡山県-0001,後楽園,3101,岡山県岡山市北区\rPK--12a,x,3102,\nPK-3,"
                  "廃止,3103,"),
             "PK", Sjis("□31岡山県-001,道の駅 みやまの里,3101,岡山県岡山市北区\r\nRS01,,,")}));

  // The award file, the road-station file and the QSO rows, in that order.
  Seed("fuzz_award_sheet", "tally", Join({award, road, Rows()}));
  // The QSO rows, then a list of modes one per line with an empty line and a kanji entry, then a
  // place text.
  Seed("fuzz_area_sheet", "rows", Join({Rows(), "FT8\nFT4\nJT65\n\nDV\n" + Sjis("デジタル"), "JCC3101 PK-1"}));
  // The QSO rows, then a list of calls with a repeat under a /1 suffix, an empty line and
  // full-width letters.
  Seed("fuzz_spc", "rows", Join({Rows(), "JA1AAA\nJA1AAA/1\n\n" + Sjis("ＪＡ")}));

  // A sheet line, an empty second line, a template of %%-delimited fields with a stray % at each
  // end, and the award code. The template goes through Cp932Encode instead of Sjis.
  Seed("fuzz_sheet_transfer", "award",
       Join({Sjis("PK-012  名称 (所在地)                  0101   2024/05/01"), "",
             Cp932Encode(QStringLiteral("%%%P%% %%Q%%%%J%%%%S%% / %%C%%-%%N%% %%A%%%%E%%%")), "PK"}));
  Seed("fuzz_sheet_transfer", "jcg",
       Join({Sjis("01001A  石狩郡当別町      2024/05/05    1"), "", "%%G%% %%Q%%", "PK"}));
  // The second line is full-width spaces ahead of more text, and the template uses lower-case
  // field letters.
  Seed("fuzz_sheet_transfer", "long",
       Join({Sjis("RS-01   道の駅あさひかわ (旭川市)   0104   2024/05/06"),
             Sjis("　　　　　　　　　　　　　　　　　　　　　　　　　　(続き)"), "%%p%%%%q%% %%j%% abc", "RS"}));

  // The result page is cut into a head, a record and a tail, so the seeds below can repeat records
  // or drop the tail. The record escapes & and < in its QTH name.
  const std::string head = Sjis("<html><body><table><tr><th>リポータ</th></tr>\r\n");
  const std::string record = Sjis(
      "<Date>2024/05/03</Date><Time>09:00</Time><Call>JA1AAA</Call><Freq>7.025</Freq><Mode>CW</Mode>"
      "<QTH>3101</QTH><QthName>岡山市 &amp; &lt;x&gt;</QthName><Comments>愛知県-12 PK-0001</Comments><LineEnd>\r\n");
  const std::string tail = Sjis("</table>2024/05/03 12:00 時点での情報</body></html>\r\n");
  // Two records with the tail, then a final zero byte.
  Seed("fuzz_jcluster", "result", head + record + record + tail + '\0');
  // The same page without its tail.
  Seed("fuzz_jcluster", "notail", head + record + '\0');
  // A search page with one form, one input and one select, ending in byte 1 instead of zero.
  Seed("fuzz_jcluster", "search",
       "<html><form action=\"/result\"><input name=\"from\"><select name=\"lines\"><option>100</option></select>"
       "</form></html>\x01");
  // Markup the form reader has to see through. It has a select inside a comment, a disabled
  // fieldset and optgroup, and options without end tags. There is also a select outside the form
  // tied to it by its form attribute, and selects inside a script and a template.
  Seed("fuzz_jcluster", "forms",
       "<!DOCTYPE html><html><!-- <p>old</p><select name=old><option>1000</select> --><form id=f>"
       "<input name=\"txt_StartDate\" ><fieldset disabled><legend>x</legend><select name=a><option>25<option>1000"
       "</select></fieldset><select name=lines><optgroup disabled><option value=1 label=\"25\"></optgroup>"
       "<option value=4>1,000&#20214;</select></form><form id=g></form><select form=f><option selected>10"
       "<option>2000</select><script>'<select>'</script><template><select></select></template></html>\x01");
  // Fields named lines in several shapes: a select inside a datalist, a multiple list box, a
  // hidden input, a checkbox and a textarea. The page then ends in an unclosed comment holding a
  // form.
  Seed("fuzz_jcluster", "sent",
       "<form id=f><input name=\"txt_QHT\"><select name=st><option value=1000>eki</select><datalist><select name=lines>"
       "<option selected>25<option>1000</select></datalist><select name=lines multiple size=2><option>25<option>1000"
       "</select><input type=hidden name=lines value=25><input type=checkbox name=lines checked>"
       "<textarea name=lines>\n25</textarea></form><!-- <form>\x01");
  // The page, the read script's result, a report after the token; the options follow a
  // last separator so that the JSON parts end where they should.
  Seed("fuzz_jcluster", "frames",
       Join({"<html><head></head><body><iframe src=\"/form\"></iframe><IFRAME SRC='/other' name=txt_QHT></IFRAME>"
             "<iframe srcdoc=\"<p>x</p>\"></iframe></body></html>",
             R"({"html":"","frames":[{"src":"/form","address":"http://127.0.0.1:1/form",)"
             R"("html":"<html><head></head><body><form>)"
             R"(<input name=\"txt_StartDate\" ><input name=txt_QHT><select name=ddl_Lines><option value=25 selected>)"
             R"(25<option value=1000>1000</select><iframe src=inner></iframe></form></body></html>","frames":[)"
             R"({"src":"inner","address":"http://127.0.0.1:1/inner","html":"<form><input name=\"txt_EndDate\" >)"
             R"(<select name=n><option>100<option>500</select></form>","frames":[]}]},)"
             R"({"src":"/other","address":"","html":null,"frames":[]},)"
             R"({"src":"","address":"about:srcdoc","html":"<p>x</p>","frames":[]}]})",
             "", "\x01"}));
  // Search forms written into frames as their srcdoc: one the read script read, one it
  // could not, one inside that one.
  Seed("fuzz_jcluster", "srcdoc",
       Join({"<html><body><iframe srcdoc=\"<form target=_top><input name=&quot;txt_StartDate&quot; >"
             "<select name=ddl_Lines><option selected>25<option>1000</select></form>\"></iframe>"
             "<IFRAME SRCDOC='<form><input name=txt_QHT><select name=l><option>100<option>500</select>"
             "<iframe srcdoc=\"&lt;input name=&amp;quot;txt_EndDate&amp;quot; &gt;\"></iframe></form>' "
             "sandbox srcdoc=x></IFRAME></body></html>",
             R"({"html":"","frames":[{"src":"","address":"http://127.0.0.1:1/search",)"
             R"("html":"<html><head></head><body><form )"
             R"(target=\"_top\"><input name=\"txt_StartDate\"><select name=\"ddl_Lines\"><option selected>25)"
             R"(</option><option>1000</option></select></form></body></html>","frames":[]},)"
             R"({"src":"","address":"","html":null,"frames":[]}]})",
             "", "\x01"}));
  // A form, an empty part, and a report of two entries. The first entry has repeated names, a
  // second select that is multiple with a disabled selected option, and sent values with a quote
  // and a tag. The second has an empty select object and a sent pair of one item.
  Seed("fuzz_jcluster", "report",
       Join({"<form action=/result method=post><input name=\"txt_StartDate\" ><input name=\"txt_EndDate\" >"
             "<input name=\"txt_QHT\"><select name=ddl_Lines><option value=25>25<option value=1000>1,000</select>"
             "<input type=submit name=btn_Search></form>",
             "",
             R"([{"names":["txt_StartDate","txt_EndDate","txt_QHT","ddl_Lines","ddl_Lines","btn_Search"],)"
             R"("selects":[{"name":"ddl_Lines","disabled":false,"multiple":false,"listBox":false,"options":[)"
             R"({"value":"25","label":"25","disabled":false,"selected":false},)"
             R"({"value":"1000","label":"1,000\u4ef6","disabled":false,"selected":true}]},)"
             R"({"name":"ddl_Lines","disabled":false,"multiple":true,"listBox":true,"options":[)"
             R"({"value":"4","label":"1000","disabled":true,"selected":true}]}],)"
             R"("sent":[["txt_StartDate","2024/05/01"],["txt_QHT","31*\"><b>"],["ddl_Lines","1000"],)"
             R"(["ddl_Lines",""],["upload","a.txt"]]},{"names":[],"selects":[{}],"sent":[["x"]]}])",
             "\x01"}));
  // A page whose scripts hold the search form's markup in strings of every quoting, in a
  // JSON block and in event handlers, beside a form of its own; its first 16 characters,
  // quotes of every kind, are the pattern.
  Seed("fuzz_jcluster", "scripts",
       Join({"'`\"${x}'`\"${x}<p>x</p><html><head><script>f.srcdoc = \"<html><head></head><form><input "
             "name=\\\"txt_QHT\\\"><input "
             "name=txt_QHT><select><option selected=\\\"selected\\\" value=\\\"25\\\">25</option></select>\";"
             "g('<head><input name=\"txt_StartDate\" >'); h(`<head><input name=txt_QHT>`)</script>"
             "<script type=\"application/json\">{\"f\": \"<head><input name=\\\"txt_EndDate\\\" >\"}</script>"
             "<style>p::before{content:\"<head>\"}</style></head><body "
             "onclick=\"w('<input name=&quot;txt_QHT&quot;>')\" onload=f('<head>')><textarea><input "
             "name=\"txt_EndDate\" ></textarea>"
             "<form><input name=\"txt_StartDate\" ><select name=l><option selected>25<option>1000</select></form>"
             "<script>x = '<head>",
             "", "", std::string("\x10\x00\x01", 3)}));
  // The page opens with quotes and a comment end and has a frame named like a field. Its report
  // gives a frame address holding a quote and a tag.
  Seed("fuzz_jcluster", "pattern",
       Join({"\"' --><head><iframe src=a name=txt_QHT_x><form><input name=txt_QHT><input name=\"txt_EndDate\" >"
             "<select name=n><option selected>25<option>1000</select></form>",
             R"({"html":"","frames":[{"src":"a","address":"http://h/a\"><b>","html":"<input name=txt_QHT>)"
             R"(<select><option>100<option>1000</select>","frames":[]}]})",
             "", "\x10\x00\x01"}));

  // The start-up cache: one file of each kind, and a whole cache.
  const std::vector<QStringList> csvRows = {
      {QStringLiteral("2024/05/03"), QStringLiteral("3101"), QStringLiteral("a,b")},
      {QStringLiteral("\"q\""), QString(), QStringLiteral("x\r\ny")}};
  // A CSV dump of two rows with a comma, quotes, an empty value and a CRLF inside a value.
  const std::string csv = Bytes(CsvDumpBytes(csvRows));
  // A text dump of two lines, with kanji in the first.
  const std::string text = Bytes(TextDumpBytes(QStringLiteral("行1\nline 2\n")));
  // Two QSO rows numbered 1 and 2 with the same call, kanji remarks and an award key. The list
  // saves them itself, so the seed has the real record layout.
  QsoList store(nullptr);
  for (int i = 0; i < 2; ++i) {
    QsoRow &row = store.AddRow(std::to_string(i + 1));
    row.SetColumn(CALLS, "JA1AAA");
    row.SetColumn(RMK2, Sjis("JCC3101 表"));
    row.SetAwardKey(310001);
  }
  // The list and the table are written to scratch files and read back, because their bytes come
  // only from SaveToFile.
  const QString scratchQso = ScratchPath(QStringLiteral("LV002.dat"));
  store.SaveToFile(scratchQso);
  const std::string qsoRecords = ReadAll(scratchQso);
  MemTable table;
  // One text field of width 12 and one number field. The second record appended below holds only
  // nulls.
  table.SetFieldDefs({{QStringLiteral("CALLS"), 'C', 12}, {QStringLiteral("FREQ"), 'N', 0}});
  table.CreateDataSet();
  table.AppendRecord({QStringLiteral("JA1AAA"), 7.025});
  table.AppendRecord({QVariant(), QVariant()});
  const QString scratchTable = ScratchPath(QStringLiteral("LV010.dat"));
  table.SaveToFile(scratchTable);
  const std::string tableDump = ReadAll(scratchTable);
  // Each single-file seed gets its own final byte, 0 to 3, and the whole cache gets 4.
  Seed("fuzz_bootcache", "csv", csv + '\0');
  Seed("fuzz_bootcache", "text", text + '\1');
  Seed("fuzz_bootcache", "qsorows", qsoRecords + '\2');
  Seed("fuzz_bootcache", "table", tableDump + '\3');
  // A whole cache as eleven joined parts: CSV, QSO rows, three CSV, four text and two table dumps,
  // in that order.
  Seed("fuzz_bootcache", "cache",
       Join({csv, qsoRecords, csv, csv, csv, text, text, text, text, tableDump, tableDump}) + '\4');
}

}  // namespace

int main(int argc, char **argv) {
  // Takes argc and argv by address before they are checked, so the count tested next is the one it
  // leaves.
  InitFuzzApplication(&argc, &argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_fuzz_corpus FOLDER\n");
    // Exit status 2 for a wrong argument count; 0 once all seeds are written.
    return 2;
  }
  // The folder name is decoded with the local 8-bit encoding, as the command line gives it.
  gRoot = QString::fromLocal8Bit(argv[1]);
  WriteCorpora();
  return 0;
}
