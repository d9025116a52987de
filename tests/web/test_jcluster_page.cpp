// J-Cluster page handling without a browser: the form pre-fill, the recognition of a
// result page, what each browser event decides, the addresses, and the ad filter.
#include "AdRequestFilter.h"
#include "JClusterPageHandling.h"
#include "JClusterTestPages.h"
#include "WebTestUtil.h"

#include <gtest/gtest.h>

namespace {

const QDate kStart(2024, 5, 1);
const QDate kEnd(2024, 5, 31);

TEST(JClusterPage, SearchFormIsPrefilled) {
  const QString w = PrefillJClusterSearchForm(SearchPage(), kStart, kEnd, U("  31*\t"));
  EXPECT_TRUE(w.contains(U("<input name=\"txt_StartDate\" value=\"2024/05/01\" type=\"text\"")));
  EXPECT_TRUE(w.contains(U("<input name=\"txt_EndDate\" value=\"2024/05/31\" type=\"text\"")));
  EXPECT_TRUE(w.contains(U("<input name=\"txt_QHT\" value=\"31*\" type=\"text\"")));
  EXPECT_TRUE(
      w.contains(U("<select name=\"ddl_Lines\" id=\"ddl_Lines\"><option value=\"25\">25</option>"
                   "<option value=\"100\">100</option><option value=\"500\">500</option>"
                   "<option selected value=\"1000\">1000</option></select>")))
      << w.toStdString();
}

TEST(JClusterPage, PatternIsOneEscapedAttributeValue) {
  // Whatever the edit holds stays the value of txt_QHT.
  const QString w =
      PrefillJClusterSearchForm(SearchPage(), kStart, kEnd, U("31*\" autofocus onfocus=\"alert(1)\"><b>&"));
  EXPECT_TRUE(w.contains(
      U("name=\"txt_QHT\" value=\"31*&quot; autofocus onfocus=&quot;alert(1)&quot;&gt;&lt;b&gt;&amp;\" type=")));
  // Empty: no value, one blank after the name.
  EXPECT_TRUE(PrefillJClusterSearchForm(SearchPage(), kStart, kEnd, U(" ")).contains(U("name=\"txt_QHT\"  type=")));
}

TEST(JClusterPage, FormLayoutsAndLetterCase) {
  const struct {
    const char *page, *want;
  } kCases[] = {
      {"<INPUT NAME=\"TXT_STARTDATE\" value=\"x\">", "<input name=\"txt_StartDate\" value=\"2024/05/01\" value=\"x\">"},
      {"<INPUT name=txt_QHT size=10>", "<INPUT name=txt_QHT value=\"31*\" size=10>"},
      {"<input name=txt_QHT>", "<input name=txt_QHT value=\"31*\">"},
      {"<input name=txt_QHT\n>", "<input name=txt_QHT value=\"31*\"\n>"},
      {"<input name=txt_QHT", "<input name=txt_QHT value=\"31*\""},
      // An unquoted value ends at a blank or the tag's end: a longer name is another field,
      // and it keeps its name and its value.
      {"<input name=txt_QHTX><input name=txt_QHT_old size=10><input name=txt_QHT/>",
       "<input name=txt_QHTX><input name=txt_QHT_old size=10><input name=txt_QHT/>"},
      // A field's markup as text of another attribute's quoted value (a title, a frame's
      // address) stays that text: the quotes of a value would end that value early and make
      // the rest attributes and tags.
      {"<div data-html=\"<input name=txt_QHT>\" title=' name=\"txt_QHT\"'><input name=txt_QHT>",
       "<div data-html=\"<input name=txt_QHT>\" title=' name=\"txt_QHT\"'><input name=txt_QHT value=\"31*\">"},
      {"<input a=\" name=txt_QHT>", "<input a=\" name=txt_QHT>"},
      {"<IFRAME SRC='<input name=\"txt_StartDate\" '>", "<IFRAME SRC='<input name=\"txt_StartDate\" '>"},
      // Options outside a lines list are left alone, whatever they look like.
      {"<option selected=\"selected\" value=\"25\">25</option>",
       "<option selected=\"selected\" value=\"25\">25</option>"},
      {"<option value=\"25\" data-selected=\"1\">25</option>", "<option value=\"25\" data-selected=\"1\">25</option>"},
      {"<select><option selected value=\"31\">岡山</option><option value=\"1000\">1000</option></select>",
       "<select><option selected value=\"31\">岡山</option><option value=\"1000\">1000</option></select>"},
  };
  for (const auto &c : kCases)
    EXPECT_EQ(PrefillJClusterSearchForm(U(c.page), kStart, kEnd, U("31*")).toStdString(), c.want) << c.page;
}

// A lines list that offers 1000 ends with its 1000 option as the one option marked
// selected (a browser shows and sends the last marked one), whatever the order and the
// texts of the options and however the marks and values are written. A list without
// 1000 stays as it is (it is reported instead).
TEST(JClusterPage, LinesListMarksOnlyTheThousand) {
  const struct {
    const char *name, *list, *want;
  } kCases[] = {
      {"descending, texts not values, bare mark on 25",
       "<select><option value=\"1000\">1000件</option><option value=\"500\">500件</option>"
       "<option value=\"100\">100件</option><option selected value=\"25\">25件</option></select>",
       "<select><option selected value=\"1000\">1000件</option><option value=\"500\">500件</option>"
       "<option value=\"100\">100件</option><option value=\"25\">25件</option></select>"},
      {"ascending, selected=\"selected\" on 100",
       "<select><option value=\"25\">25</option><option selected=\"selected\" value=\"100\">100</option>"
       "<option value=\"500\">500</option><option value=\"1000\">1000</option></select>",
       "<select><option value=\"25\">25</option><option value=\"100\">100</option>"
       "<option value=\"500\">500</option><option selected value=\"1000\">1000</option></select>"},
      {"the browser's selected=\"\", descending",
       "<select><option value=\"1000\">1000</option><option selected=\"\" value=\"25\">25</option></select>",
       "<select><option selected value=\"1000\">1000</option><option value=\"25\">25</option></select>"},
      {"capitals, single quotes, mark after the value",
       "<SELECT><OPTION VALUE='500' SELECTED>500</OPTION><OPTION VALUE='1000'>1000</OPTION></SELECT>",
       "<SELECT><OPTION VALUE='500'>500</OPTION><OPTION selected VALUE='1000'>1000</OPTION></SELECT>"},
      {"unquoted values, selected=selected and selected='selected'",
       "<select><option value=25 selected=selected>25</option><option selected='selected' value=100>100</option>"
       "<option value=1000>1000</option></select>",
       "<select><option value=25>25</option><option value=100>100</option>"
       "<option selected value=1000>1000</option></select>"},
      {"upper-case tags with blanks between, 500 marked",
       "<SELECT><OPTION value=100>100</OPTION> <OPTION selected value=500>500</OPTION> "
       "<OPTION value=1000>1000</OPTION></SELECT>",
       "<SELECT><OPTION value=100>100</OPTION> <OPTION value=500>500</OPTION> "
       "<OPTION selected value=1000>1000</OPTION></SELECT>"},
      {"1000 marked before a later mark",
       "<select><option selected value=\"1000\">1000</option><option selected value=\"25\">25</option></select>",
       "<select><option selected value=\"1000\">1000</option><option value=\"25\">25</option></select>"},
      {"1000 alone marked: unchanged",
       "<select><option value=\"25\">25</option><option selected=\"selected\" value=\"1000\">1000</option></select>",
       "<select><option value=\"25\">25</option><option selected=\"selected\" value=\"1000\">1000</option></select>"},
      {"no mark: the first shows, 1000 gets the mark",
       "<select><option value=\"25\">25</option><option value=\"1000\">1000</option></select>",
       "<select><option value=\"25\">25</option><option selected value=\"1000\">1000</option></select>"},
      {"no values: the texts are sent",
       "<select><option>25</option><option selected>100</option><option> 1000 </option></select>",
       "<select><option>25</option><option>100</option><option selected> 1000 </option></select>"},
      {"other attributes, a mark word inside a value, a 1000 with a text of its own",
       "<select><option class=\"a\" data-selected=\"1\"\n  selected\n  title=\"25 selected\" value=\"25\">25</option>"
       "<option id=\"all\" value=\"1000\" title=\"selected\">すべて</option></select>",
       "<select><option class=\"a\" data-selected=\"1\"\n  title=\"25 selected\" value=\"25\">25</option>"
       "<option selected id=\"all\" value=\"1000\" title=\"selected\">すべて</option></select>"},
      {"end tags left out", "<select name=ddl_Lines><option value=1000>1000<option value=25 selected>25</select>",
       "<select name=ddl_Lines><option selected value=1000>1000<option value=25>25</select>"},
      {"a lines list beside another list",
       "<select><option selected value=\"31\">岡山</option><option value=\"1\">北海道</option></select>"
       "<select><option selected value=\"100\">100</option><option value=\"1000\">1000</option></select>",
       "<select><option selected value=\"31\">岡山</option><option value=\"1\">北海道</option></select>"
       "<select><option value=\"100\">100</option><option selected value=\"1000\">1000</option></select>"},
      {"no 1000 to offer: unchanged",
       "<select><option selected value=\"25\">25</option><option value=\"100\">100</option></select>",
       "<select><option selected value=\"25\">25</option><option value=\"100\">100</option></select>"},
      {"2000 beside 1000",
       "<select><option value=\"2000\">2000</option><option value=\"1000\">1000</option>"
       "<option selected value=\"500\">500</option><option value=\"100\">100</option></select>",
       "<select><option value=\"2000\">2000</option><option selected value=\"1000\">1000</option>"
       "<option value=\"500\">500</option><option value=\"100\">100</option></select>"},
      // A disabled option is never sent: marked, it would send no count at all.
      {"the only 1000 disabled: unchanged",
       "<select><option value=\"25\">25</option><option selected value=\"100\">100</option>"
       "<option value=\"1000\" disabled=\"disabled\">1000</option></select>",
       "<select><option value=\"25\">25</option><option selected value=\"100\">100</option>"
       "<option value=\"1000\" disabled=\"disabled\">1000</option></select>"},
      {"a disabled 1000 before an enabled one",
       "<select><option value=25 selected>25</option><option DISABLED value=1000>1000</option>"
       "<option value=1000>1000件</option></select>",
       "<select><option value=25>25</option><option DISABLED value=1000>1000</option>"
       "<option selected value=1000>1000件</option></select>"},
      {"the 1000 in a disabled optgroup: unchanged",
       "<select><optgroup label=\"a\"><option selected value=\"25\">25</option><option value=\"100\">100</option>"
       "</optgroup><optgroup label=\"b\" disabled><option value=\"1000\">1000</option></optgroup></select>",
       "<select><optgroup label=\"a\"><option selected value=\"25\">25</option><option value=\"100\">100</option>"
       "</optgroup><optgroup label=\"b\" disabled><option value=\"1000\">1000</option></optgroup></select>"},
      {"a 1000 after a disabled optgroup has ended",
       "<select><optgroup disabled label=\"<option\"><option selected value=\"25\">25</option>"
       "<option value=\"100\">100</option></optgroup><option value=\"1000\">1000</option></select>",
       "<select><optgroup disabled label=\"<option\"><option value=\"25\">25</option>"
       "<option value=\"100\">100</option></optgroup><option selected value=\"1000\">1000</option></select>"},
      {"a disabled list: unchanged",
       "<select disabled><option selected value=\"25\">25</option><option value=\"1000\">1000</option></select>",
       "<select disabled><option selected value=\"25\">25</option><option value=\"1000\">1000</option></select>"},
      // Only the one lines list is touched; another select offering sizes keeps its mark.
      {"another select of sizes before the lines list",
       "<select name=\"ddl_Age\"><option value=\"25\">25</option><option selected value=\"100\">100</option>"
       "<option value=\"500\">500</option></select>"
       "<select name=\"ddl_Lines\"><option selected value=\"100\">100</option><option value=\"1000\">1000</option>"
       "</select>",
       "<select name=\"ddl_Age\"><option value=\"25\">25</option><option selected value=\"100\">100</option>"
       "<option value=\"500\">500</option></select>"
       "<select name=\"ddl_Lines\"><option value=\"100\">100</option><option selected value=\"1000\">1000</option>"
       "</select>"},
      {"a list whose 1000 is disabled before one whose 1000 is enabled",
       "<select><option selected value=\"25\">25</option><option disabled value=\"1000\">1000</option></select>"
       "<select><option selected value=\"25\">25</option><option value=\"1000\">1000</option></select>",
       "<select><option selected value=\"25\">25</option><option disabled value=\"1000\">1000</option></select>"
       "<select><option value=\"25\">25</option><option selected value=\"1000\">1000</option></select>"},
      // Codes as values, sizes as texts: the texts say which option is 1000.
      {"codes as values, sizes with a unit as texts",
       "<select><option value=\"1\">25件</option><option selected value=\"2\">100件</option>"
       "<option value=\"3\">500件</option><option value=\"4\">1000件</option></select>",
       "<select><option value=\"1\">25件</option><option value=\"2\">100件</option>"
       "<option value=\"3\">500件</option><option selected value=\"4\">1000件</option></select>"},
      {"codes as values, full-width sizes as texts, descending",
       "<select><option value=4>１０００</option><option value=3>５００</option><option value=1 selected>２５</option>"
       "</select>",
       "<select><option selected value=4>１０００</option><option value=3>５００</option><option value=1>２５</option>"
       "</select>"},
      {"grouped digits in the texts",
       "<select><option value=\"1\">25件</option><option selected value=\"2\">100件</option>"
       "<option value=\"3\">500件</option><option value=\"4\">1,000件</option></select>",
       "<select><option value=\"1\">25件</option><option value=\"2\">100件</option>"
       "<option value=\"3\">500件</option><option selected value=\"4\">1,000件</option></select>"},
      {"grouped digits, no values",
       "<select><option>25件</option><option selected>100件</option><option>1,000件</option></select>",
       "<select><option>25件</option><option>100件</option><option selected>1,000件</option></select>"},
      {"full-width digits and separator",
       "<select><option value=1 selected>２５件</option><option value=2>５００件</option>"
       "<option value=4>１，０００件</option></select>",
       "<select><option value=1>２５件</option><option value=2>５００件</option>"
       "<option selected value=4>１，０００件</option></select>"},
      // An option shows its label in place of its text.
      {"the sizes only in labels",
       "<select><option value=\"1\" label=\"25\"></option><option selected value=\"2\" label=\"100\"></option>"
       "<option value=\"3\" label=\"1000\"></option></select>",
       "<select><option value=\"1\" label=\"25\"></option><option value=\"2\" label=\"100\"></option>"
       "<option selected value=\"3\" label=\"1000\"></option></select>"},
      {"labels over texts of their own",
       "<select><option value=1 label=\"25件\">少し</option><option value=2 label=\"100件\" selected>普通</option>"
       "<option value=4 label=\"1000件\">全部</option></select>",
       "<select><option value=1 label=\"25件\">少し</option><option value=2 label=\"100件\">普通</option>"
       "<option selected value=4 label=\"1000件\">全部</option></select>"},
      // Sizes the list does not share with the site's usual ones still make it the list.
      {"10/20/50 and 1000",
       "<select><option selected value=\"10\">10</option><option value=\"20\">20</option>"
       "<option value=\"50\">50</option><option value=\"1000\">1000</option></select>",
       "<select><option value=\"10\">10</option><option value=\"20\">20</option><option value=\"50\">50</option>"
       "<option selected value=\"1000\">1000</option></select>"},
      {"50/500/2000: unchanged",
       "<select><option selected value=\"50\">50</option><option value=\"500\">500</option>"
       "<option value=\"2000\">2000</option></select>",
       "<select><option selected value=\"50\">50</option><option value=\"500\">500</option>"
       "<option value=\"2000\">2000</option></select>"},
      {"10/20/50: unchanged",
       "<select><option selected value=\"10\">10</option><option value=\"20\">20</option>"
       "<option value=\"50\">50</option></select>",
       "<select><option selected value=\"10\">10</option><option value=\"20\">20</option>"
       "<option value=\"50\">50</option></select>"},
      // Only a list the search form sends is the lines list: a comment, a script, a text
      // area or a template holds no list, and a list of another form, of none, or in a
      // disabled fieldset is not sent. The search form is the one with the period fields
      // (written here so that the pre-fill leaves them as they are).
      {"an old list in a comment before the real one",
       "<!-- 旧版 <select name=\"lines_old\"><option selected value=\"25\">25</option>"
       "<option value=\"1000\">1000</option></select> -->"
       "<select name=\"ddl_Lines\"><option selected value=\"25\">25</option>"
       "<option value=\"1000\">1000</option></select>",
       "<!-- 旧版 <select name=\"lines_old\"><option selected value=\"25\">25</option>"
       "<option value=\"1000\">1000</option></select> -->"
       "<select name=\"ddl_Lines\"><option value=\"25\">25</option>"
       "<option selected value=\"1000\">1000</option></select>"},
      {"lists in a script, a text area and a template before the real one",
       "<script>document.write('<select><option selected>25<option>1000</select>')</script>"
       "<textarea><select><option selected>25<option>1000</select></textarea>"
       "<template><select><option selected>25<option>1000</select></template>"
       "<select><option selected>25<option>1000</select>",
       "<script>document.write('<select><option selected>25<option>1000</select>')</script>"
       "<textarea><select><option selected>25<option>1000</select></textarea>"
       "<template><select><option selected>25<option>1000</select></template>"
       "<select><option>25<option selected>1000</select>"},
      {"a list in a disabled fieldset: unchanged",
       "<form><fieldset disabled><select><option selected value=\"25\">25</option><option value=\"1000\">1000</option>"
       "</select></fieldset></form>",
       "<form><fieldset disabled><select><option selected value=\"25\">25</option><option value=\"1000\">1000</option>"
       "</select></fieldset></form>"},
      {"a list in the first legend of a disabled fieldset",
       "<form><fieldset disabled><legend><select><option selected>25<option>1000</select></legend></fieldset></form>",
       "<form><fieldset disabled><legend><select><option>25<option selected>1000</select></legend></fieldset></form>"},
      {"a list after a disabled fieldset has ended",
       "<form><fieldset disabled><legend>x</legend><input name=a></fieldset>"
       "<select><option selected>25<option>1000</select></form>",
       "<form><fieldset disabled><legend>x</legend><input name=a></fieldset>"
       "<select><option>25<option selected>1000</select></form>"},
      {"a list in a second form after the search form: unchanged",
       "<form id=\"search\"><input name=txt_StartDate></form>"
       "<form id=\"other\"><select><option selected>25<option>1000</select></form>",
       "<form id=\"search\"><input name=txt_StartDate></form>"
       "<form id=\"other\"><select><option selected>25<option>1000</select></form>"},
      {"a list outside every form beside the search form: unchanged",
       "<form id=\"search\"><input name=txt_StartDate></form><select><option selected>25<option>1000</select>",
       "<form id=\"search\"><input name=txt_StartDate></form><select><option selected>25<option>1000</select>"},
      {"a list after the search form that names it",
       "<form id=\"search\"><input name=txt_StartDate></form>"
       "<select form=\"search\"><option selected>25<option>1000</select>",
       "<form id=\"search\"><input name=txt_StartDate></form>"
       "<select form=\"search\"><option>25<option selected>1000</select>"},
      {"a list in the search form that names another form: unchanged",
       "<form id=\"search\"><input name=txt_StartDate><select form=\"other\"><option selected>25<option>1000</select>"
       "</form><form id=\"other\"></form>",
       "<form id=\"search\"><input name=txt_StartDate><select form=\"other\"><option selected>25<option>1000</select>"
       "</form><form id=\"other\"></form>"},
      // What a list shows makes it a list of sizes, never its values alone: road stations
      // sent as numbers and shown by name stay as they are.
      {"road stations numbered 25, 100, 1000 before the lines list",
       "<select name=\"ddl_Station\"><option value=\"25\">道の駅 あ</option><option value=\"100\">道の駅 い</option>"
       "<option value=\"1000\">道の駅 う</option></select>"
       "<select name=\"ddl_Lines\"><option selected value=\"25\">25</option>"
       "<option value=\"1000\">1000</option></select>",
       "<select name=\"ddl_Station\"><option value=\"25\">道の駅 あ</option><option value=\"100\">道の駅 い</option>"
       "<option value=\"1000\">道の駅 う</option></select>"
       "<select name=\"ddl_Lines\"><option value=\"25\">25</option>"
       "<option selected value=\"1000\">1000</option></select>"},
      // Every list of sizes sent under the lines list's name carries 1000, an old one in a
      // datalist included; lists of other names and lists of words stay as they are.
      {"an old list of the same name in a datalist",
       "<form><datalist id=\"old\"><select name=\"lines\"><option selected value=\"25\">25</option>"
       "<option value=\"1000\">1000</option></select></datalist>"
       "<select name=\"lines\"><option selected value=\"25\">25</option><option value=\"1000\">1000</option></select>"
       "</form>",
       "<form><datalist id=\"old\"><select name=\"lines\"><option value=\"25\">25</option>"
       "<option selected value=\"1000\">1000</option></select></datalist>"
       "<select name=\"lines\"><option value=\"25\">25</option><option selected value=\"1000\">1000</option></select>"
       "</form>"},
      {"a list of sizes of another name",
       "<select name=\"a\"><option selected>25<option>1000</select>"
       "<select name=\"b\"><option selected>25<option>1000</select>",
       "<select name=\"a\"><option>25<option selected>1000</select>"
       "<select name=\"b\"><option selected>25<option>1000</select>"},
      {"a list of words of the same name",
       "<select name=\"lines\"><option selected value=\"25\">少し<option value=\"1000\">全部</select>"
       "<select name=\"lines\"><option selected>25<option>1000</select>",
       "<select name=\"lines\"><option selected value=\"25\">少し<option value=\"1000\">全部</select>"
       "<select name=\"lines\"><option>25<option selected>1000</select>"},
      // A size is shown as a count alone, with at most a word of what or how it counts;
      // a number followed by a name is an item of a list, and so is one inside a name.
      {"sizes with a unit in words",
       "<select><option value=1 selected>25 lines</option><option value=2>100 Lines per page</option>"
       "<option value=3>1000 lines</option></select>",
       "<select><option value=1>25 lines</option><option value=2>100 Lines per page</option>"
       "<option selected value=3>1000 lines</option></select>"},
      {"sizes as an upper bound",
       "<select><option value=1 selected>最大25件</option><option value=2>最大 100 件</option>"
       "<option value=3>最大1000件</option></select>",
       "<select><option value=1>最大25件</option><option value=2>最大 100 件</option>"
       "<option selected value=3>最大1000件</option></select>"},
      {"full-width sizes of lines, shown per page",
       "<select><option value=1 selected>２５行</option><option value=2>１００行表示</option>"
       "<option value=4>１０００行</option></select>",
       "<select><option value=1>２５行</option><option value=2>１００行表示</option>"
       "<option selected value=4>１０００行</option></select>"},
      {"stations numbered in front of their names before the lines list",
       "<select name=\"ddl_Station\"><option value=\"1\">0001 道の駅 あああい</option>"
       "<option value=\"25\">0025 道の駅 いいう</option><option value=\"1000\">1000 道の駅 ううえ</option></select>"
       "<select name=\"ddl_Lines\"><option selected value=\"25\">25</option><option value=\"1000\">1000</option>"
       "</select>",
       "<select name=\"ddl_Station\"><option value=\"1\">0001 道の駅 あああい</option>"
       "<option value=\"25\">0025 道の駅 いいう</option><option value=\"1000\">1000 道の駅 ううえ</option></select>"
       "<select name=\"ddl_Lines\"><option value=\"25\">25</option><option selected value=\"1000\">1000</option>"
       "</select>"},
      {"places numbered in front of their names: unchanged",
       "<select><option value=\"25\" selected>25 北海道</option><option value=\"100\">100 青森県</option>"
       "<option value=\"1000\">1000 岩手県</option></select>",
       "<select><option value=\"25\" selected>25 北海道</option><option value=\"100\">100 青森県</option>"
       "<option value=\"1000\">1000 岩手県</option></select>"},
      {"stations with their numbers inside their names: unchanged",
       "<select><option value=\"25\" selected>道の駅 25号</option><option value=\"100\">道の駅 100号</option>"
       "<option value=\"1000\">道の駅 1000号</option></select>",
       "<select><option value=\"25\" selected>道の駅 25号</option><option value=\"100\">道の駅 100号</option>"
       "<option value=\"1000\">道の駅 1000号</option></select>"},
      // Each search form the page offers gets its own list's 1000.
      {"two search forms, each with its lines list",
       "<form id=a><input name=txt_StartDate><select name=l><option selected>25<option>1000</select></form>"
       "<form id=b><input name=txt_EndDate><select name=l><option selected>100<option>1000</select></form>",
       "<form id=a><input name=txt_StartDate><select name=l><option>25<option selected>1000</select></form>"
       "<form id=b><input name=txt_EndDate><select name=l><option>100<option selected>1000</select></form>"},
  };
  for (const auto &c : kCases) {
    const QString w = PrefillJClusterSearchForm(U(c.list), kStart, kEnd, U("31*"));
    EXPECT_EQ(w.toStdString(), c.want) << c.name;
    // Prefilling again changes nothing more.
    EXPECT_EQ(PrefillJClusterSearchForm(w, kStart, kEnd, U("31*")).toStdString(), c.want) << c.name;
  }
}

// Only the lines list counts: a page is warned about when the search form cannot send
// 1000 lines, whether its list sends anything else, another value of its name is sent
// beside it, no list is found at all or the browser builds no form from the page, and
// never for another select that happens to offer sizes or to send numbers.
TEST(JClusterPage, LinesPerPageOfThePrefilledPage) {
  const char *const kAges =
      "<select name=\"ddl_Age\"><option selected value=\"25\">25</option><option value=\"100\">100</option>"
      "<option value=\"500\">500</option></select>";
  const char *const kCut = "<option selected value=\"25\">25</option><option value=\"100\">100</option>";
  const char *const kAll = "<option selected value=\"25\">25</option><option value=\"1000\">1000</option>";
  const char *const kStations =
      "<select name=\"ddl_Station\"><option value=\"25\">道の駅 あ</option><option value=\"100\">道の駅 い</option>"
      "<option value=\"1000\">道の駅 う</option></select>";
  const struct {
    const char *options;
    LinesPerPage want;
    const char *before = "";      // markup before the lines list
    const char *after = "";       // and after it
    const char *beforeForm = "";  // and before the search form
  } kCases[] = {
      {"<option selected=\"\" value=\"25\">25</option><option value=\"1000\">1000</option>", LinesPerPage::Thousand},
      {"<option value=\"25\">25</option><option value=\"500\">500</option>", LinesPerPage::NotThousand},
      {"<option selected value=\"50\">50</option><option value=\"25\">25</option><option value=\"100\">100</option>",
       LinesPerPage::NotThousand},
      // A search form without a list of sizes cannot be said to send 1000.
      {"<option value=\"1\">東京</option><option value=\"2\">大阪</option>", LinesPerPage::NotThousand},
      {"<option value=\"25\">25</option><option value=\"1000\" disabled=\"disabled\">1000</option>",
       LinesPerPage::NotThousand},
      // Shown as 1000 by the site's own mark, yet sent as nothing.
      {"<option value=\"25\">25</option><option value=\"1000\" disabled selected>1000</option>",
       LinesPerPage::NotThousand},
      {"<optgroup disabled><option value=\"25\">25</option><option value=\"1000\">1000</option></optgroup>",
       LinesPerPage::NotThousand},
      {"<option value=\"25\">25</option><option selected value=\"100\">100</option><option "
       "value=\"1000\">1000</option>",
       LinesPerPage::Thousand, kAges},
      {"<option value=\"25\">25</option><option value=\"100\">100</option>", LinesPerPage::NotThousand, kAges},
      {"<option value=\"1\">25</option><option value=\"2\">100</option><option value=\"3\">500</option>"
       "<option value=\"4\">1000</option>",
       LinesPerPage::Thousand},
      {"<option value=\"1\">25</option><option value=\"2\">100</option><option value=\"3\">500</option>",
       LinesPerPage::NotThousand},
      // A disabled select offering 1000 is the lines list, and it sends nothing.
      {"<option value=\"1\">東京</option><option value=\"2\">大阪</option>", LinesPerPage::NotThousand,
       "<select disabled><option value=\"25\">25</option><option value=\"1000\">1000</option></select>"},
      // Other sizes than the site's usual ones, grouped digits, and sizes shown by labels.
      {"<option selected value=\"50\">50</option><option value=\"500\">500</option>"
       "<option value=\"2000\">2000</option>",
       LinesPerPage::NotThousand},
      {"<option selected value=\"10\">10</option><option value=\"20\">20</option><option value=\"50\">50</option>",
       LinesPerPage::NotThousand},
      {"<option value=\"1\" label=\"25\"></option><option value=\"2\" label=\"100\"></option>"
       "<option value=\"3\" label=\"1000\"></option>",
       LinesPerPage::Thousand},
      {"<option value=\"1\" label=\"25\"></option><option value=\"2\" label=\"100\"></option>",
       LinesPerPage::NotThousand},
      {"<option value=\"1\">25件</option><option value=\"2\">100件</option><option value=\"3\">500件</option>"
       "<option value=\"4\">1,000件</option>",
       LinesPerPage::Thousand},
      {"<option value=\"1\">２５件</option><option value=\"2\">５００件</option>"
       "<option value=\"4\">１，０００件</option>",
       LinesPerPage::Thousand},
      // Lists the search form does not send, before a lines list that cannot send 1000.
      {kCut, LinesPerPage::NotThousand,
       "<!-- 旧版 <select name=\"lines_old\"><option value=\"25\">25</option><option value=\"1000\">1000</option>"
       "</select> -->"},
      {kCut, LinesPerPage::NotThousand, "<script>document.write('<select><option>25<option>1000</select>')</script>"},
      {kCut, LinesPerPage::NotThousand, "<textarea><select><option>25<option>1000</select></textarea>"},
      {kCut, LinesPerPage::NotThousand, "<template><select><option>25<option>1000</select></template>"},
      {kCut, LinesPerPage::NotThousand, "<select name=\"lines\" form=\"nowhere\"><option>25<option>1000</select>"},
      // The lines list itself out of the search form's reach, or back in it by its form attribute.
      {kAll, LinesPerPage::NotThousand, "<fieldset disabled>", "</fieldset>"},
      {kAll, LinesPerPage::NotThousand, "<fieldset><legend>表示</legend><fieldset disabled>", "</fieldset></fieldset>"},
      {kAll, LinesPerPage::NotThousand, "</form><form id=\"form2\" method=\"post\" action=\"/other\">"},
      {"<option value=\"1\">東京</option><option value=\"2\">大阪</option>", LinesPerPage::Thousand,
       "</form><select name=\"lines\" form=\"form1\"><option>25<option>1000</select>"},
      // Every search form may be the one sent: here the second, with the end date, the
      // pattern and the button, has no list of sizes.
      {"<option value=\"1\">東京</option><option value=\"2\">大阪</option>", LinesPerPage::NotThousand,
       "</form><select name=\"lines\" form=\"form1\"><option>25<option>1000</select><form id=\"form2\">"},
      // Road stations numbered like sizes are no lines list, whether the lines list can send 1000 or not.
      {kCut, LinesPerPage::NotThousand, kStations},
      {kAll, LinesPerPage::Thousand, kStations},
      // Every value sent under the lines list's name must be 1000.
      {kAll, LinesPerPage::NotThousand,
       "<datalist><select name=\"ddl_Lines\"><option selected value=\"25\">25</option>"
       "<option value=\"100\">100</option></select></datalist>"},
      {kAll, LinesPerPage::Thousand,
       "<datalist><select name=\"ddl_Lines\"><option selected value=\"25\">25</option>"
       "<option value=\"1000\">1000</option></select></datalist>"},
      {kAll, LinesPerPage::NotThousand, "<input type=\"hidden\" name=\"ddl_Lines\" value=\"25\">"},
      {kAll, LinesPerPage::Thousand, "<input type=\"hidden\" name=\"ddl_Lines\" value=\"1000\">"},
      {kAll, LinesPerPage::Thousand,
       "<input type=\"hidden\" name=\"ddl_Lines\" value=\"25\" disabled><input type=\"checkbox\" "
       "name=\"ddl_Lines\" value=\"25\"><input type=\"hidden\" name=\"ddl_lines\" value=\"25\">"},
      {kAll, LinesPerPage::NotThousand, "", "<textarea name=\"ddl_Lines\">25</textarea>"},
      {kAll, LinesPerPage::NotThousand,
       "<select name=\"ddl_Lines\"><option value=\"25\">少し</option><option value=\"1000\">全部</option></select>"},
      // A comment left open before the form hides form and button: nothing can be sent.
      {kAll, LinesPerPage::NotThousand, "", "", "<!-- 旧版の検索フォーム\n"},
  };
  const QString plain = U(" Web2 ｱｸｾｽ完了      検索開始ﾎﾞﾀﾝで検索を行ってください。");
  const QString cut =
      U(" Web2 ｱｸｾｽ完了      表示行数を1000にできません。1000を選んでから検索開始ﾎﾞﾀﾝで検索を行ってください。");
  for (const auto &c : kCases) {
    const QString searchPage = SearchPage(U("/result"), U(c.options), U(c.before), U(c.after), U(c.beforeForm));
    const QString page = PrefillJClusterSearchForm(searchPage, kStart, kEnd, U("31*"));
    EXPECT_EQ(JClusterLinesPerPage(page), c.want) << c.beforeForm << c.before << c.options << c.after;
    JClusterState state;
    const JClusterPageAction action =
        HandleJClusterPage(searchPage, state, {kStart, kEnd, U("31*"), U("https://jc.example/search")});
    EXPECT_EQ(action.status.toStdString(), (c.want == LinesPerPage::NotThousand ? cut : plain).toStdString())
        << c.beforeForm << c.before << c.options << c.after;
  }
  EXPECT_EQ(JClusterLinesPerPage(U("<p>no form</p>")), LinesPerPage::NoSearchForm);
  EXPECT_EQ(JClusterLinesPerPage(U("<p>x</p><!-- <form action=\"/result\"><select><option>1000</select>")),
            LinesPerPage::NotThousand);
}

TEST(JClusterPage, ResultPageNeedsAllSevenMarkers) {
  const QString page = ResultPage(QStringList{});
  EXPECT_TRUE(IsJClusterResultPage(page));
  for (const char *marker : {"[検索結果]", "Ｊ Ｓ Ｔ", "運 用 局", "周波数", "運 用 地", "コ メ ン ト", "リポータ"}) {
    QString without = page;
    without.remove(U(marker));
    EXPECT_FALSE(IsJClusterResultPage(without)) << marker;
  }
  EXPECT_FALSE(IsJClusterResultPage(SearchPage()));
}

TEST(JClusterPage, HandledPages) {
  JClusterState state;
  JClusterPageConditions conditions{kStart, kEnd, U("31*"), U("https://jc.example/search?a=1&b=\"2\"")};
  const TestReport report{U("2024/05/03"), U("09:00"), U("JA1ABC"), U("7,001"),    U("1001"),
                          U("千代田区"),   U("CW"),    U("5km"),    U("a &lt; b"), U("")};
  const QString result = ResultPage(std::vector<TestReport>{report});
  JClusterPageAction action = HandleJClusterPage(result, state, conditions);
  EXPECT_TRUE(action.resultPage);
  EXPECT_TRUE(action.enableStartButton);
  EXPECT_EQ(action.status, U(" Web2 ｱｸｾｽ完了      集計開始ﾎﾞﾀﾝで集計を行ってください。"));
  EXPECT_TRUE(action.pageToShow.contains(
      U("<head><base href=\"https://jc.example/search?a=1&amp;b=&quot;2&quot;\"><meta charset")));
  // Kept as fetched: the tally decodes the entities after stripping the markup.
  EXPECT_EQ(state.FetchedPageText, Cp932Encode(result));
  EXPECT_EQ(state.JClusterPageLines, SplitPageLines(result));
  EXPECT_TRUE(state.JClusterPageLines.filter(U("a &lt; b")).size() == 1);

  action = HandleJClusterPage(SearchPage(), state, conditions);
  EXPECT_FALSE(action.resultPage);
  EXPECT_FALSE(action.enableStartButton);
  EXPECT_EQ(action.status, U(" Web2 ｱｸｾｽ完了      検索開始ﾎﾞﾀﾝで検索を行ってください。"));
  EXPECT_TRUE(action.pageToShow.contains(U("value=\"2024/05/31\"")));
  EXPECT_EQ(state.JClusterPageLines, SplitPageLines(SearchPage()));

  action = HandleJClusterPage(QString(), state, conditions);  // a script result that was no page
  EXPECT_FALSE(action.resultPage);
  EXPECT_TRUE(state.JClusterPageLines.isEmpty());
}

// The base element follows every <head> in any letter case; a <head> inside an
// attribute's quoted value is that value's text, and the element's quotes would end the
// value early (a tag the page's end cut off would be closed).
TEST(JClusterPage, BaseElementAfterEveryHeadTag) {
  const struct {
    const char *page, *want;
  } kCases[] = {
      {"<HEAD><title>t</title>", "<head><base href=\"https://jc.example/s\"><title>t</title>"},
      {"<div title=\"<head>\"><head>", "<div title=\"<head>\"><head><base href=\"https://jc.example/s\">"},
      {"<select n=\"<head>", "<select n=\"<head>"},
  };
  for (const auto &c : kCases)
    EXPECT_EQ(AddJClusterBaseElement(U(c.page), U("https://jc.example/s")).toStdString(), c.want) << c.page;
}

// The pre-fill and the base element edit the page's markup only. What a script, a style
// sheet or another text element holds, and what an attribute's value holds (an event
// handler, a javascript: address), is theirs: a replacement there would put quotes
// into a string of the script, which then does not run at all. A script ends where the
// browser ends it: one that opened "<!--" and a "<script" in it runs past the next
// "</script". A template's content (a form a script may copy into the page) and a
// comment (an old form kept there) are no markup the page shows, and stay as they are.
TEST(JClusterPage, MarkupHeldForScriptsIsLeftAlone) {
  const struct {
    const char *name, *page, *want;
    bool cut = false;  // the search page is said to be unable to send 1000
  } kCases[] = {
      {"a string in double quotes",
       "<script>f.srcdoc = \"<html><head></head><input name=\\\"txt_QHT\\\"><input name=txt_QHT>\";</script>",
       "<script>f.srcdoc = \"<html><head></head><input name=\\\"txt_QHT\\\"><input name=txt_QHT>\";</script>"},
      {"a string in single quotes", "<script>f.srcdoc = '<head><input name=\"txt_StartDate\" >';</script>",
       "<script>f.srcdoc = '<head><input name=\"txt_StartDate\" >';</script>"},
      {"a template literal", "<SCRIPT>w(`<head>\n<input name=\"txt_QHT\"\n<input name=txt_QHT>`)</script >",
       "<SCRIPT>w(`<head>\n<input name=\"txt_QHT\"\n<input name=txt_QHT>`)</script >"},
      {"a JSON block",
       "<script type=\"application/json\">{\"form\": \"<head><input name=\\\"txt_EndDate\\\" >\"}</script>",
       "<script type=\"application/json\">{\"form\": \"<head><input name=\\\"txt_EndDate\\\" >\"}</script>"},
      {"a template block of a script",
       "<script type=\"text/template\"><form><input name=\"txt_StartDate\" size=10></form></script>",
       "<script type=\"text/template\"><form><input name=\"txt_StartDate\" size=10></form></script>"},
      {"a style sheet", "<style>p::before { content: \"<head>\" }</style>",
       "<style>p::before { content: \"<head>\" }</style>"},
      {"a noscript", "<noscript><form><input name=\"txt_StartDate\" ></form></noscript>",
       "<noscript><form><input name=\"txt_StartDate\" ></form></noscript>"},
      {"a title", "<title><head></title>", "<title><head></title>"},
      // A text area shows the markup it holds as text: the form it swallowed is lost.
      {"a text area", "<textarea><input name=\"txt_StartDate\" ></textarea>",
       "<textarea><input name=\"txt_StartDate\" ></textarea>", true},
      {"a script left open at the page's end", "<script>x = '<head>", "<script>x = '<head>"},
      // An attribute named "<head" whose ">" ends the script's start tag.
      {"a script's tag ending in \"<head>\"", "<script <head>'<p>';</script>", "<script <head>'<p>';</script>"},
      {"a text area's tag ending in \"<head>\" at the page's end", "<textarea <head>", "<textarea <head>"},
      {"an event handler in quotes", "<body onload=\"f.srcdoc = '<head><input name=&quot;txt_QHT&quot;>'\">",
       "<body onload=\"f.srcdoc = '<head><input name=&quot;txt_QHT&quot;>'\">"},
      {"an event handler without quotes", "<body onload=f.srcdoc='<head>'>", "<body onload=f.srcdoc='<head>'>"},
      {"a javascript: address", "<a href='javascript:show(\"<head>\")'>x</a>",
       "<a href='javascript:show(\"<head>\")'>x</a>"},
      // Markup around them is rewritten as before.
      {"a script beside the page's head and form",
       "<head></head><script>'<head><input name=\"txt_StartDate\" '</script><input name=\"txt_StartDate\" size=10>",
       "<head><base href=\"https://jc.example/s\"></head><script>'<head><input name=\"txt_StartDate\" '</script>"
       "<input name=\"txt_StartDate\" value=\"2024/05/01\" size=10>"},
      {"a template", "<template><input name=\"txt_StartDate\" size=10><head></template>",
       "<template><input name=\"txt_StartDate\" size=10><head></template>"},
      // A form that a comment alone holds is taken for one it swallowed.
      {"a comment", "<!-- <head><input name=\"txt_StartDate\" > --><p>x</p>",
       "<!-- <head><input name=\"txt_StartDate\" > --><p>x</p>", true},
      {"a script that writes a script tag inside \"<!--\"",
       "<script><!--\nw(\"<script src='/ad.js'></script>\"); h = \"<head>\"; q = ' name=txt_QHT';\n//--></script>"
       "<head></head>",
       "<script><!--\nw(\"<script src='/ad.js'></script>\"); h = \"<head>\"; q = ' name=txt_QHT';\n//--></script>"
       "<head><base href=\"https://jc.example/s\"></head>"},
      {"the same in capitals, the inner script's end tag spelt with a blank",
       "<SCRIPT><!-- w('<Script type=x>a</SCRIPT >'); h = '<head>' --></SCRIPT><head>",
       "<SCRIPT><!-- w('<Script type=x>a</SCRIPT >'); h = '<head>' --></SCRIPT>"
       "<head><base href=\"https://jc.example/s\">"},
  };
  const JClusterPageConditions conditions{kStart, kEnd, U("31*'`\"${x}"), U("https://jc.example/s")};
  for (const auto &c : kCases) {
    JClusterState state;
    const JClusterPageAction action = HandleJClusterPage(U(c.page), state, conditions);
    EXPECT_EQ(action.pageToShow.toStdString(), c.want) << c.name;
    EXPECT_EQ(action.status.toStdString(), c.cut ? kSearchCutStatus : kSearchStatus) << c.name;
  }

  // Pages whose script writes the search form into a frame: only the base element
  // after the page's own head is new.
  for (const WrittenForm how : {WrittenForm::SingleQuoted, WrittenForm::DoubleQuoted, WrittenForm::TemplateLiteral,
                                WrittenForm::EventHandler, WrittenForm::JsonBlock, WrittenForm::Base64}) {
    const QString page = ScriptWrittenSearchPage(how);
    QString want = page;
    want.insert(page.indexOf(U("<head>")) + 6, U("<base href=\"https://jc.example/s\">"));
    JClusterState state;
    const JClusterPageAction action = HandleJClusterPage(page, state, conditions);
    EXPECT_EQ(action.pageToShow.toStdString(), want.toStdString()) << static_cast<int>(how);
    EXPECT_EQ(action.status.toStdString(), kSearchStatus) << static_cast<int>(how);
  }
}

// Whether a page without a search form the browser builds is said to be unable to send
// 1000: only when it holds the form where the browser reads markup and builds none (a
// comment swallowed it), never for markup held for a script to write later.
TEST(JClusterPage, AFormLostIsOneTheBrowserDoesNotBuild) {
  const char *const kForm =
      "<form action=\"/result\"><input name=\"txt_StartDate\" ><select name=\"ddl_Lines\">"
      "<option selected>25<option>1000</select></form>";
  const struct {
    const char *before, *after;
    LinesPerPage want;
  } kCases[] = {
      {"<!-- ", "", LinesPerPage::NotThousand},      // left open: the page's end closes it
      {"<!-- ", " -->", LinesPerPage::NotThousand},  // as the browser hands the page back
      {"<textarea>", "</textarea>", LinesPerPage::NotThousand},
      {"<script>const form = '", "';</script>", LinesPerPage::NoSearchForm},
      {"<noscript>", "</noscript>", LinesPerPage::NoSearchForm},
      {"<template>", "</template>", LinesPerPage::NoSearchForm},
      {"<template><template>", "</template></template>", LinesPerPage::NoSearchForm},
      {"<div data-form='", "'></div>", LinesPerPage::NoSearchForm},
  };
  for (const auto &c : kCases) {
    const QString page = U("<p>x</p>") + U(c.before) + U(kForm) + U(c.after);
    EXPECT_EQ(JClusterLinesPerPage(page), c.want) << page.toStdString();
  }
}

TEST(JClusterPage, ALinesListThatCannotShowAllIsReported) {
  JClusterState state;
  const JClusterPageConditions conditions{kStart, kEnd, U("31*"), U("https://jc.example/search")};
  const QString cut = SearchPage(U("/result"), U("<option value=\"25\">25</option><option value=\"100\">100</option>"));
  const QString result = ResultPage(QStringList{});
  const struct {
    QString page;
    const char *status;
  } kSteps[] = {
      {cut, " Web2 ｱｸｾｽ完了      表示行数を1000にできません。1000を選んでから検索開始ﾎﾞﾀﾝで検索を行ってください。"},
      {result,
       " Web2 ｱｸｾｽ完了      表示行数が1000でない検索結果は一部だけの集計になります。"
       "確かめてから集計開始ﾎﾞﾀﾝで集計を行ってください。"},
      // A result page or a page without the form leaves the warning in force; a search
      // page set to 1000 ends it.
      {U("<p>other</p>"), " Web2 ｱｸｾｽ完了      検索開始ﾎﾞﾀﾝで検索を行ってください。"},
      {result,
       " Web2 ｱｸｾｽ完了      表示行数が1000でない検索結果は一部だけの集計になります。"
       "確かめてから集計開始ﾎﾞﾀﾝで集計を行ってください。"},
      {SearchPage(), " Web2 ｱｸｾｽ完了      検索開始ﾎﾞﾀﾝで検索を行ってください。"},
      {result, " Web2 ｱｸｾｽ完了      集計開始ﾎﾞﾀﾝで集計を行ってください。"},
  };
  for (const auto &step : kSteps) {
    const JClusterPageAction action = HandleJClusterPage(step.page, state, conditions);
    EXPECT_EQ(action.status, U(step.status)) << step.page.left(80).toStdString();
    EXPECT_EQ(action.enableStartButton, action.resultPage);
  }
}

// The read script's result: a failed script is nothing to handle; a result that is no
// read page is an empty page.
TEST(JClusterPage, ScriptResults) {
  EXPECT_FALSE(JClusterPageReadOf(1, U("{\"html\": \"<html></html>\"}")));
  const std::optional<JClusterPageRead> read =
      JClusterPageReadOf(0, U("{\"html\": \"<html>\\\"x\\\"\\u6771</html>\", \"frames\": []}"));
  ASSERT_TRUE(read);
  EXPECT_EQ(read->html, U("<html>\"x\"東</html>"));
  for (const char *json : {"null", "not json", "\"<html></html>\"", "{\"html\": 1}"}) {
    const std::optional<JClusterPageRead> empty = JClusterPageReadOf(0, U(json));
    ASSERT_TRUE(empty) << json;
    EXPECT_EQ(empty->html, QString()) << json;
    EXPECT_TRUE(empty->frames.empty()) << json;
  }
}

TEST(JClusterPage, AddressesAsThePageHandlingReadsThem) {
  for (const char *blank : {"", "about:blank", "ABOUT:BLANK",
                            "data:text/html;charset=UTF-8,%3Ca%20href%3D%22/result%22%3E", "kestova-page:3"})
    EXPECT_EQ(DecodedBrowserAddress(QUrl(U(blank))), QString()) << blank;
  EXPECT_EQ(DecodedBrowserAddress(QUrl(U("https://jc.example/result?q=%E6%9D%B1%20x"))),
            U("https://jc.example/result?q=東 x"));

  const JClusterSite site(U("https://jc.example/search"));
  EXPECT_TRUE(site.IsSearchPage(U("https://jc.example/search")));
  EXPECT_TRUE(site.IsSearchPage(U("http://JC.example/search/")));
  EXPECT_FALSE(site.IsSearchPage(U("https://jc.example/searching")));
  EXPECT_TRUE(site.IsResultPage(U("https://jc.example/result?page=2")));
  EXPECT_TRUE(site.IsResultPage(U("https://jc.example/result2")));
  EXPECT_FALSE(site.IsResultPage(U("https://other.example/x?next=jc.example/result")));
  EXPECT_FALSE(site.IsResultPage(U("https://jc.example:8443/result")));
  const JClusterSite local(U("http://127.0.0.1:8080/jc/search"));
  EXPECT_TRUE(local.IsResultPage(U("http://127.0.0.1:8080/jc/result")));
  EXPECT_FALSE(local.IsResultPage(U("http://127.0.0.1:8081/jc/result")));
}

TEST(JClusterPage, NavigationEvents) {
  const JClusterSite site(U("https://jc.example/search"));
  JClusterState state;
  BeginJClusterSearch(state);

  // The search page loads and is fetched once.
  EXPECT_EQ(JClusterNavigationStarting(state, QString(), site), std::nullopt);
  JClusterCompletion done = JClusterNavigationCompleted(state, true, 0, U("https://jc.example/search"), site);
  EXPECT_EQ(done.edit23, U("https://jc.example/search"));
  EXPECT_TRUE(done.fetch);
  EXPECT_TRUE(state.SearchPagePrepared);
  state.FetchedPageText = "x";
  // The pre-filled page is shown from a string: no address, no fetch.
  EXPECT_EQ(JClusterNavigationStarting(state, U("https://jc.example/search"), site), std::nullopt);
  done = JClusterNavigationCompleted(state, true, 0, QString(), site);
  EXPECT_FALSE(done.fetch);
  EXPECT_EQ(done.edit23, std::nullopt);
  EXPECT_EQ(state.FetchedPageText, "x");
  // The user sends the search from it.
  EXPECT_EQ(JClusterNavigationStarting(state, QString(), site), U(" web2 ｱｸｾｽ中..."));
  done = JClusterNavigationCompleted(state, true, 0, U("https://jc.example/result"), site);
  EXPECT_TRUE(done.fetch);
  EXPECT_TRUE(state.FetchedPageText.empty());
  // Back on the search page: not fetched again until the next switch or "▲".
  EXPECT_FALSE(JClusterNavigationCompleted(state, true, 0, U("https://jc.example/search"), site).fetch);
  BeginJClusterSearch(state);
  EXPECT_FALSE(JClusterNavigationCompleted(state, true, 0, U("https://jc.example/result"), site).fetch);
  EXPECT_TRUE(JClusterNavigationCompleted(state, true, 0, U("https://jc.example/search"), site).fetch);

  done = JClusterNavigationCompleted(state, false, -102, U("https://jc.example/result"), site);
  EXPECT_EQ(done.status, U("J-Clucterﾌﾞﾗｳｻﾞ ｴﾗｰFFFFFF9A"));
  EXPECT_FALSE(done.fetch);
  EXPECT_EQ(done.edit23, std::nullopt);
}

TEST(AdRequestFilter, MatchesTheHostOnly) {
  const struct {
    const char *url;
    bool blocked;
  } kCases[] = {
      {"https://doubleclick.net/x", true},
      {"https://googleads.g.doubleclick.net/pagead/ads?x=1", true},
      {"https://www.googleadservices.com/pagead/conversion.js", true},
      {"https://adservice.google.co.jp/ddm/fls", true},
      {"https://ADSERVICE.google.com/x", true},  // host names have no letter case
      {"https://notdoubleclick.net/x", false},
      {"https://example.com/?ref=doubleclick.net", false},
      {"https://example.com/googleads/banner.png", false},
      {"https://jc.example/result?from=adservice", false},
      {"data:text/html;charset=UTF-8,%3Cimg%20src%3D%22https%3A//adservice.google.com/%22%3E", false},
      {"kestova-page:1", false},
  };
  for (const auto &c : kCases) EXPECT_EQ(IsAdRequest(QUrl(U(c.url))), c.blocked) << c.url;
}

}  // namespace
