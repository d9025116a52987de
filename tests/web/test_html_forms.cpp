// Reading a page's forms and select lists as a browser builds them: what lies in
// comments and text elements is no control, which form owns a control, what disables a
// select or an option, and what an option sends and shows.
#include "HtmlForms.h"
#include "WebTestUtil.h"

#include <gtest/gtest.h>

namespace {

// "id: name name; id: ..." for the forms, "name@form {option ...}; ..." for the selects,
// where the form is its index or "-", " disabled" follows a disabled select, and an
// option is its value, "/" and its label when that differs, "*" when it is marked
// selected and "~" when it is disabled.
std::string Describe(const HtmlForms &page) {
  QStringList forms, selects;
  for (const HtmlForm &form : page.forms) forms << form.id + QStringLiteral(":") + form.controlNames.join(u' ');
  for (const HtmlSelect &select : page.selects) {
    QStringList options;
    for (const HtmlOption &o : select.options)
      options << o.value + (o.label == o.value ? QString() : QStringLiteral("/") + o.label) +
                     (o.selectedMarks.empty() ? QString() : QStringLiteral("*")) +
                     (o.disabled ? QStringLiteral("~") : QString());
    selects << select.name + QStringLiteral("@") +
                   (select.form < 0 ? QStringLiteral("-") : QString::number(select.form)) +
                   (select.disabled ? QStringLiteral(" disabled") : QString()) + QStringLiteral(" {") +
                   options.join(u' ') + QStringLiteral("}");
  }
  return (forms.join(QStringLiteral("; ")) + QStringLiteral(" | ") + selects.join(QStringLiteral("; "))).toStdString();
}

TEST(HtmlForms, WhatTheBrowserBuilds) {
  const struct {
    const char *name, *page, *want;
  } kCases[] = {
      {"a plain form", "<form id=f><input name=a><select name=s><option>1<option selected>2</select></form>",
       "f:a s | s@0 {1 2*}"},
      // Comments of every spelling hold no markup.
      {"comments",
       "<!-- old <p>x</p> <select name=a><option>1</select> --><!--><select name=b></select>"
       "<!---><select name=c></select><!-- x -> --!><select name=d></select><!-- not closed <b>x</b><select name=e>",
       " | b@- {}; c@- {}; d@- {}"},
      {"declarations and bogus comments", "<!DOCTYPE html><? x ><select name=a></select></ <select name=b>></>",
       " | a@- {}"},
      // Text elements hold text, up to their own end tag in any letter case.
      {"script, style, title, text area, noscript",
       "<script>'<select name=a>'</SCRIPT ><style>a<select name=b></style><title><select name=c></title>"
       "<textarea name=t><select name=d></textarea><noscript><select name=e></noscript><select name=f></select>",
       " | f@- {}"},
      {"a script end tag must end its name", "<script>'</scripts><select name=a>'</script><select name=b></select>",
       " | b@- {}"},
      // A script that opened "<!--" and then a "<script" in it goes on past "</script",
      // up to a "-->" and the next "</script" after it.
      {"a script that writes a script inside \"<!--\"",
       "<script><!-- w('<script>'); '</script>'; '<select name=a>' --></script><select name=b></select>", " | b@- {}"},
      {"a script inside \"<!--\", in capitals, its end tag with a blank",
       "<SCRIPT><!-- '<Script type=x></SCRIPT ><select name=a>' --></sCrIpT><select name=b></select>", " | b@- {}"},
      {"\"<!--\" alone does not keep a script open", "<script><!-- '</script><select name=b></select>", " | b@- {}"},
      {"\"-->\" ends the escape and the inner script", "<script><!-- <script> --> '</script><select name=b></select>",
       " | b@- {}"},
      {"\"<!-->\" ends the escape at once", "<script><!--><script></script><select name=b></select>", " | b@- {}"},
      {"a longer name begins no inner script", "<script><!-- <scripts> </script><select name=b></select>", " | b@- {}"},
      {"an inner script left open runs to the page's end", "<script><!-- <script> </script><select name=a></select>",
       " | "},
      {"templates, nested", "<template><template></template><select name=a></select></template><select name=b>",
       " | b@- {}"},
      {"plaintext", "<select name=a></select><plaintext><select name=b></select>", " | a@- {}"},
      {"a tag cut off by the page's end", "<select name=a></select><select name=\"b", " | a@- {}"},
      // Which form owns a control.
      {"a form inside a form is none", "<form id=a><form id=b><input name=x></form><input name=y>", "a:x | "},
      {"controls after a form's end", "<form id=a></form><input name=x><select name=s></select>", "a: | s@- {}"},
      {"the form attribute names a form before or after",
       "<form id=a></form><select name=s form=b></select><input name=x form=a><form id=b></form>", "a:x; b:s | s@1 {}"},
      {"the form attribute wins over the form around",
       "<form id=a><select name=s form=b></select><select name=t form=nowhere></select>"
       "<select name=u form=\"\"></select></form><form id=b></form>",
       "a:; b:s | s@1 {}; t@- {}; u@- {}"},
      {"the first element of an id is the one named", "<div id=a></div><form id=a></form><input name=x form=a>",
       "a: | "},
      {"ids are matched exactly", "<form id=A></form><input name=x form=a><input name=y form=A>", "A:y | "},
      {"buttons and text areas are controls too",
       "<form id=f><button name=b></button><textarea name=t></textarea><input></form>", "f:b t | "},
      // What disables a select.
      {"disabled by itself, by a fieldset, not after the fieldset",
       "<select name=a disabled></select><fieldset disabled><select name=b></select></fieldset><select name=c>",
       " | a@- disabled {}; b@- disabled {}; c@- {}"},
      {"nested fieldsets", "<fieldset disabled><fieldset><select name=a></select></fieldset></fieldset>",
       " | a@- disabled {}"},
      {"the legend that opens a disabled fieldset is not disabled",
       "<fieldset disabled><legend><select name=a></select></legend><select name=b></select></fieldset>",
       " | a@- {}; b@- disabled {}"},
      {"a legend after other content is",
       "<fieldset disabled><p>x</p><legend><select name=a></select></legend></fieldset>", " | a@- disabled {}"},
      // Options.
      {"value, else text; label, else text",
       "<select name=s><option value=4>1000件<option>25<option label=\"100\" value=2>x<option label=\"\">50"
       "<option label=\" 500  件 \">z</select>",
       " | s@- {4/1000件 25 2/100 50 z/500 件}"},
      {"texts across dropped tags, blanks collapsed, references decoded",
       "<select name=s><option>\n 1000<b>件</b> </option><option>&#49;&#x2C;000&amp;&lt;&nbsp;</option>"
       "<option value=\"&#52;&quot;\">&unknown; &#;</option></select>",
       " | s@- {1000件 1,000&<\u00a0 4\"/&unknown; &#;}"},
      {"disabled options and groups",
       "<select name=s><option disabled>1<optgroup disabled label=g><option>2</optgroup><option>3"
       "<optgroup disabled><option>4<hr><option>5<optgroup><option>6</select>",
       " | s@- {1~ 2~ 3 4~ 5 6}"},
      {"marks in any spelling",
       "<select name=s><option selected>1<option SELECTED=\"\">2<option selected=selected>3<option data-selected>4"
       "<option title=\"selected\">5</select>",
       " | s@- {1* 2* 3* 4 5}"},
      // Where a select ends.
      {"an input, a text area or another select ends a select",
       "<select name=a><option>1<input name=x><select name=b><option>2<textarea name=t></textarea>"
       "<select name=c><option>3<select name=d><option>4</select>",
       " | a@- {1}; b@- {2}; c@- {3}"},
      {"other tags and end tags inside a select are dropped",
       "<form id=f><select name=s><div><form id=g></form><option>1</div></select><input name=x></form>",
       "f:s x | s@0 {1}"},
      {"a select open at the page's end", "<select name=s><option>1<option>2", " | s@- {1 2}"},
      {"a text element's tag inside a select is dropped, a script's is not",
       "<select name=s><option>25<style>件</style><option>1000<script>'<option>9'</script><iframe><option>5"
       "<plaintext></iframe><option>6</select><select name=t>",
       " | s@- {25件 1000 5 6}; t@- {}"},
      // A datalist shows nothing, yet Chromium sends a select inside it with its form.
      {"a select inside a datalist",
       "<form id=f><datalist id=d><select name=l><option>25<option selected>1000</select></datalist>"
       "<select name=l><option>25</select></form>",
       "f:l l | l@0 {25 1000*}; l@0 {25}"},
  };
  for (const auto &c : kCases) EXPECT_EQ(Describe(ReadHtmlForms(U(c.page))), c.want) << c.name;
}

// "name=value" for each value a select or a field sends, a name alone for one that sends
// nothing, "~" after a disabled one; the selects first, then the fields.
std::string DescribeSent(const HtmlForms &page) {
  QStringList sent;
  for (const HtmlSelect &select : page.selects) {
    QStringList values;
    for (const HtmlOption *option : SentOptions(select)) values << option->value;
    sent << select.name + (values.isEmpty() ? QString() : QStringLiteral("=") + values.join(u',')) +
                (select.disabled ? QStringLiteral("~") : QString());
  }
  for (const HtmlField &field : page.fields)
    sent << field.name + (field.value ? QStringLiteral("=") + *field.value : QString()) +
                (field.disabled ? QStringLiteral("~") : QString());
  return sent.join(u' ').toStdString();
}

TEST(HtmlForms, WhatTheControlsSend) {
  const struct {
    const char *name, *page, *want;
  } kCases[] = {
      {"the last marked option, else the first enabled one",
       "<select name=a><option selected>1<option selected>2<option>3</select>"
       "<select name=b><option disabled>1<option>2</select><select name=c><option disabled>1</select>",
       "a=2 b=2 c"},
      {"a disabled option marked, a disabled select",
       "<select name=a><option selected disabled>1<option>2</select><select name=b disabled><option>1</select>",
       "a b~"},
      {"multiple lists and list boxes choose nothing unmarked",
       "<select name=a multiple><option selected>1<option>2<option selected>3<option selected disabled>4</select>"
       "<select name=b multiple><option>1</select><select name=c size=\" 3 rows\"><option>1<option>2</select>"
       "<select name=d size=1><option>1</select><select name=e size=x><option>1</select>",
       "a=1,3 b c d=1 e=1"},
      {"inputs by type",
       "<input name=a value=25><input name=b type=HIDDEN value=\"1&#48;00\"><input name=c type=checkbox>"
       "<input name=d type=checkbox checked><input name=e type=radio checked value=x><input name=f type=submit value=s>"
       "<input name=g type=image><input name=h type=file><input name=i type=button value=b><input name=j type=reset>"
       "<input name=k type=other value=w><input name=l>",
       "a=25 b=1000 c d=on e=x f g h= i j k=w l="},
      {"disabled inputs", "<input name=a disabled value=1><fieldset disabled><input name=b value=2></fieldset>",
       "a=1~ b=2~"},
      {"text areas: the first line break dropped, references decoded",
       "<textarea name=a>\n 1&amp;2</textarea><textarea name=b>\r\n\nx</textarea><textarea name=c></textarea>",
       "a= 1&2 b=\nx c="},
  };
  for (const auto &c : kCases) EXPECT_EQ(DescribeSent(ReadHtmlForms(U(c.page))), c.want) << c.name;
  // Fields belong to forms as selects do.
  const HtmlForms forms = ReadHtmlForms(U("<form id=f><input name=a></form><input name=b form=f><textarea name=c>"));
  ASSERT_EQ(forms.fields.size(), 3u);
  EXPECT_EQ(forms.fields[0].form, 0);
  EXPECT_EQ(forms.fields[1].form, 0);
  EXPECT_EQ(forms.fields[2].form, -1);
}

// The places an edit of the marks needs: just after the option's name, and each mark
// with the blanks before it.
TEST(HtmlForms, WhereTheMarksAre) {
  const QString page = U("<select><OPTION\tselected  value=1 selected=\"\">1<option/value=2 Selected>2</select>");
  const HtmlForms forms = ReadHtmlForms(page);
  ASSERT_EQ(forms.selects.size(), 1u);
  const std::vector<HtmlOption> &options = forms.selects[0].options;
  ASSERT_EQ(options.size(), 2u);
  EXPECT_EQ(page.left(options[0].nameEnd), U("<select><OPTION"));
  ASSERT_EQ(options[0].selectedMarks.size(), 2u);
  const auto text = [&page](const HtmlSpan &span) { return page.mid(span.begin, span.end - span.begin); };
  EXPECT_EQ(text(options[0].selectedMarks[0]), U("\tselected"));
  EXPECT_EQ(text(options[0].selectedMarks[1]), U(" selected=\"\""));
  EXPECT_EQ(page.mid(options[1].nameEnd, 1), U("/"));
  ASSERT_EQ(options[1].selectedMarks.size(), 1u);
  EXPECT_EQ(text(options[1].selectedMarks[0]), U(" Selected"));
  EXPECT_EQ(options[1].value, U("2"));
}

// Inline frames as the browser lists them: in page order, none in a comment, a text
// element or a template, none inside a select; each with its src as written, the place
// just after its name and its srcdoc.
TEST(HtmlForms, FramesInPageOrder) {
  const QString page =
      U("<!-- <iframe src=a> --><script>'<iframe src=b>'</script><noscript><iframe src=c></noscript>"
        "<template><iframe src=d></iframe></template><select><iframe src=e></select>"
        "<IFRAME SRC=\"/f?x=1&amp;y=2\" width=10></iframe><p><iframe></iframe></p>");
  const HtmlForms forms = ReadHtmlForms(page);
  ASSERT_EQ(forms.frames.size(), 2u);
  EXPECT_EQ(forms.frames[0].src, U("/f?x=1&y=2"));
  EXPECT_EQ(page.mid(forms.frames[0].nameEnd - 7, 8), U("<IFRAME "));
  EXPECT_EQ(forms.frames[1].src, QString());
  EXPECT_EQ(page.mid(forms.frames[1].nameEnd, 1), U(">"));
  EXPECT_EQ(forms.frames[1].srcdoc, std::nullopt);

  // A frame's srcdoc: the first one is shown, references decoded; where each lies is kept.
  const QString written = U("<iframe srcdoc=\"&lt;b&gt;&quot;x&amp;lt;\" SRCDOC='y'></iframe>");
  const HtmlForms srcdoc = ReadHtmlForms(written);
  ASSERT_EQ(srcdoc.frames.size(), 1u);
  EXPECT_EQ(srcdoc.frames[0].srcdoc, U("<b>\"x&lt;"));
  ASSERT_EQ(srcdoc.frames[0].srcdocAttributes.size(), 2u);
  const auto text = [&written](const HtmlSpan &span) { return written.mid(span.begin, span.end - span.begin); };
  EXPECT_EQ(text(srcdoc.frames[0].srcdocAttributes[0]), U(" srcdoc=\"&lt;b&gt;&quot;x&amp;lt;\""));
  EXPECT_EQ(text(srcdoc.frames[0].srcdocAttributes[1]), U(" SRCDOC='y'"));
}

// What holds no markup of the page's: each attribute value (quoted or not, one left
// open to the page's end), each text element's text with whether the browser shows it
// (one left open to the page's end), and each outermost template's content; a text
// element inside a template is one still, a tag inside a text element is none.
TEST(HtmlForms, WhatHoldsNoMarkup) {
  const QString page =
      U("<body class=\"a\" onload=go('<head>')><script>'<b title=\"x\">'</script><TEXTAREA>1</textarea >"
        "<title>t</title><noscript><p id=n></noscript><style>p{}</style><template><i id=t></i>"
        "<template><script>s</script></template></template><iframe>f</iframe><xmp>x</xmp><p title='open");
  const HtmlForms forms = ReadHtmlForms(page);
  const auto text = [&page](const HtmlSpan &span) { return page.mid(span.begin, span.end - span.begin).toStdString(); };
  std::vector<std::string> values, texts, templates;
  for (const HtmlSpan &value : forms.values) values.push_back(text(value));
  for (const HtmlText &t : forms.texts) texts.push_back(text(t.span) + (t.shown ? "*" : ""));
  for (const HtmlSpan &t : forms.templates) templates.push_back(text(t));
  EXPECT_EQ(values, (std::vector<std::string>{"a", "go('<head", "t", "open"}));
  EXPECT_EQ(texts, (std::vector<std::string>{"'<b title=\"x\">'", "1*", "t*", "<p id=n>", "p{}", "s", "f", "x*"}));
  EXPECT_EQ(templates, (std::vector<std::string>{"<i id=t></i><template><script>s</script></template>"}));

  // A script and a template left open at the page's end run to that end.
  const QString openScript = U("<p>x</p><script>a = '<form>");
  const HtmlForms script = ReadHtmlForms(openScript);
  ASSERT_EQ(script.texts.size(), 1u);
  EXPECT_EQ(openScript.mid(script.texts[0].span.begin), U("a = '<form>"));
  EXPECT_EQ(script.texts[0].span.end, openScript.size());
  const QString openTemplate = U("<template><p><template></template><input name=x>");
  const HtmlForms templ = ReadHtmlForms(openTemplate);
  ASSERT_EQ(templ.templates.size(), 1u);
  EXPECT_EQ(openTemplate.mid(templ.templates[0].begin), U("<p><template></template><input name=x>"));
  EXPECT_EQ(templ.templates[0].end, openTemplate.size());
  EXPECT_TRUE(templ.fields.empty());
}

// The controls of the page in page order with their forms, as a browser reading the
// page would list them, and the comments.
TEST(HtmlForms, ControlsAndComments) {
  const QString page =
      U("<form id=f><input name=a><!-- <input name=x> --><select name=s></select></form><button form=g></button>"
        "<form id=f></form><form><textarea></textarea></form><template><input></template><form id=g><input>"
        "<!-- open");
  const HtmlForms forms = ReadHtmlForms(page);
  std::vector<std::string> controls;
  for (const HtmlControl &c : forms.controls)
    controls.push_back(page.mid(c.attributesEnd - 6, 6).toStdString() + "@" + std::to_string(c.form) +
                       (c.formAttribute ? "*" : ""));
  EXPECT_EQ(controls, (std::vector<std::string>{"name=a@0", "name=s@0", "form=g@3*", "xtarea@2", "<input@3"}));
  std::vector<std::string> ids;
  for (const HtmlForm &f : forms.forms)
    ids.push_back(f.id.toStdString() + (f.hasId ? "+" : "") + (f.firstOfId ? "1" : "") + ":" +
                  page.mid(f.attributesEnd - 4, 4).toStdString());
  EXPECT_EQ(ids, (std::vector<std::string>{"f+1:id=f", "f+:id=f", ":form", "g+1:id=g"}));
  std::vector<std::string> comments;
  for (const HtmlSpan &c : forms.comments) comments.push_back(page.mid(c.begin, c.end - c.begin).toStdString());
  EXPECT_EQ(comments, (std::vector<std::string>{"<!-- <input name=x> -->", "<!-- open"}));
}

}  // namespace
