// The forms of a page and the select lists they send, read from the markup the way a
// browser builds them, so that what the program believes a form sends is what the
// browser will send:
// - a comment, a script, a style sheet, a text area, a title, a noscript or a template
//   holds no controls, however much its content looks like markup; a script ends where
//   the browser ends it, which is not at every "</script" (one that opened a comment
//   "<!--" and then a "<script" in it goes on past the next "</script");
// - a control belongs to the form whose start tag came before it and whose end tag has
//   not come yet (a form inside a form is no form), or, when it names one with its
//   `form` attribute, to the form of that id (none when the page has no such form);
// - a select sends nothing when it is disabled itself or lies in a disabled fieldset,
//   except inside the legend that opens that fieldset; an option sends nothing when it
//   or its optgroup is disabled;
// - an option sends its value attribute, else its text; it shows its label attribute,
//   else its text;
// - a select inside a datalist is not shown, yet it is sent with its form all the same
//   (as Chromium does);
// - an input sends its value attribute, a check box or a radio button only when checked
//   ("on" without a value), a file input the name of its file (none is chosen: empty), a
//   text area its text; a button or an image input sends only when it sends the form
//   itself, and the fields are read as sent by some other control.
// Numeric character references and the common named ones are decoded in values and
// texts, and the blanks of texts collapsed.
// The reader keeps where each option's tag and `selected` marks lie in the page, where
// each inline frame's tag does, and where the tags' attribute values, the texts of the
// text elements and the contents of the templates lie, so that a caller can change which
// option is marked or what a frame shows without touching anything else, and knows the
// page's markup from the text of a value or a script and from a template's.
// Anything that is no page (garbage, a cut-off tag) reads as far as it makes sense.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// A stretch of the page: [begin, end).
struct HtmlSpan {
  qsizetype begin = 0, end = 0;
};

struct HtmlOption {
  qsizetype nameEnd = 0;                // just after "<option": where an attribute can be added
  std::vector<HtmlSpan> selectedMarks;  // its `selected` attributes, each with the blanks before it
  QString value;                        // what it sends
  QString label;                        // what it shows
  bool disabled = false;                // by its own attribute or its optgroup's
};

struct HtmlSelect {
  QString name;
  std::vector<HtmlOption> options;
  int form = -1;          // its form, an index into HtmlForms::forms; -1 for none
  bool disabled = false;  // by its own attribute or a fieldset's
  bool multiple = false;  // sends every option marked selected
  bool listBox = false;   // multiple, or more than one row shown: no option is chosen unless marked
};

// The options a select sends with its form, in order: none when it is disabled; for a
// multiple select every marked option; else the last marked option, or without a mark
// the first option not disabled (in a list box none); and never a disabled option.
std::vector<const HtmlOption *> SentOptions(const HtmlSelect &select);

// An input or a text area.
struct HtmlField {
  QString name;
  int form = -1;          // as for a select
  bool disabled = false;  // as for a select
  // What it sends when its form is sent by another control: nullopt for nothing (a
  // button, an image input, a check box or a radio button not checked).
  std::optional<QString> value;
};

// An inline frame (iframe), in page order, as the browser lists them.
struct HtmlFrame {
  qsizetype nameEnd = 0;  // just after "<iframe": where an attribute can be added
  QString src;            // its src attribute as written, references decoded
  // The document it shows in place of src's, written in the tag (its first srcdoc
  // attribute, references decoded); none without one.
  std::optional<QString> srcdoc;
  // Where its srcdoc attributes lie, each from the blanks before its name: the markup of
  // the frame's document, no part of the page's own (a second one is dropped).
  std::vector<HtmlSpan> srcdocAttributes;
};

// The text of an element whose content is text, never markup, however much of it looks
// like markup.
struct HtmlText {
  HtmlSpan span;  // from its start tag's end to its end tag; one left open to the page's end
  // The browser shows it as it stands: a text area, a title, an xmp, a plaintext. A
  // script, a style sheet, a noscript and a frame's fallback are not shown.
  bool shown = false;
};

struct HtmlForm {
  QString id;
  QStringList controlNames;  // the names of its inputs, selects, text areas and buttons
  qsizetype attributesEnd = 0;  // just after its tag's last attribute: where one can be added
  bool hasId = false;           // it has an id attribute (maybe empty)
  HtmlSpan idAttribute{};       // that attribute, from the blanks before its name to its value's end
  bool firstOfId = false;       // its id is not empty and no element before it has it
};

// An input, a select, a text area or a button, in page order (as the page's document
// lists them), with the form it belongs to.
struct HtmlControl {
  qsizetype attributesEnd = 0;  // just after its tag's last attribute
  int form = -1;                // an index into HtmlForms::forms; -1 for none
  bool formAttribute = false;   // it names its form itself
};

struct HtmlForms {
  std::vector<HtmlForm> forms;      // in page order
  std::vector<HtmlSelect> selects;  // every select of the page, in page order
  std::vector<HtmlField> fields;    // every input and text area of the page, in page order
  std::vector<HtmlFrame> frames;    // every inline frame of the page, in page order
  std::vector<HtmlControl> controls;  // every control of the page, in page order
  // The inside of every attribute value of a tag, quoted or not, in page order; a quoted
  // one that the page's end leaves open runs to that end (its tag is dropped).
  std::vector<HtmlSpan> values;
  std::vector<HtmlText> texts;  // every text element's text, in page order
  // The content of every template that lies in no other, in page order, from its start
  // tag's end to its end tag; one left open to the page's end. The browser builds it
  // apart from the page, for a script to copy into the page when it likes.
  std::vector<HtmlSpan> templates;
  // Every comment, from its "<!--" to the end of its "-->" (to the page's end when left
  // open), in page order, those in templates too.
  std::vector<HtmlSpan> comments;
};

HtmlForms ReadHtmlForms(const QString &page);
