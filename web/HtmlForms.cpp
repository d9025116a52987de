#include "HtmlForms.h"

#include <QHash>
#include <algorithm>
#include <optional>

namespace {

bool IsHtmlSpace(QChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f'; }

bool IsAsciiLetter(QChar c) {
  const char16_t u = c.unicode();
  return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z');
}

// Tag and attribute names know no letter case, and only ASCII letters have one there.
QString AsciiLower(QStringView s) {
  QString out = s.toString();
  for (QChar &c : out)
    if (c >= u'A' && c <= u'Z') c = QChar(c.unicode() + (u'a' - u'A'));
  return out;
}

int HexDigit(QChar c) {
  const char16_t u = c.unicode();
  if (u >= u'0' && u <= u'9') return u - u'0';
  if (u >= u'a' && u <= u'f') return u - u'a' + 10;
  if (u >= u'A' && u <= u'F') return u - u'A' + 10;
  return -1;
}

// Numeric character references and the few named ones that plain texts and values use.
QString DecodeReferences(QStringView s) {
  if (!s.contains(u'&')) return s.toString();
  static const struct {
    QStringView name;
    char16_t c;
  } kNamed[] = {{u"amp;", u'&'},  {u"lt;", u'<'},    {u"gt;", u'>'},
                {u"quot;", u'"'}, {u"apos;", u'\''}, {u"nbsp;", u'\u00a0'}};
  QString out;
  out.reserve(s.size());
  qsizetype i = 0;
  while (i < s.size()) {
    if (s[i] != u'&') {
      out += s[i++];
      continue;
    }
    qsizetype j = i + 1;
    if (j < s.size() && s[j] == u'#') {
      const bool hex = ++j < s.size() && (s[j] == u'x' || s[j] == u'X');
      if (hex) ++j;
      const qsizetype digits = j;
      char32_t code = 0;
      for (; j < s.size(); ++j) {
        const int d = hex ? HexDigit(s[j]) : (s[j] >= u'0' && s[j] <= u'9' ? s[j].unicode() - u'0' : -1);
        if (d < 0) break;
        code = std::min<char32_t>(code * (hex ? 16 : 10) + d, 0x110000);
      }
      if (j == digits) {  // no digits: no reference
        out += s[i++];
        continue;
      }
      if (j < s.size() && s[j] == u';') ++j;
      if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) code = 0xFFFD;
      out += QString::fromUcs4(&code, 1);
      i = j;
      continue;
    }
    const QStringView rest = s.mid(j);
    const auto named =
        std::find_if(std::begin(kNamed), std::end(kNamed), [rest](const auto &n) { return rest.startsWith(n.name); });
    if (named == std::end(kNamed)) {
      out += s[i++];
      continue;
    }
    out += QChar(named->c);
    i = j + named->name.size();
  }
  return out;
}

// Blanks off both ends and runs of them made one, as a browser reads an option's text.
QString CollapseBlanks(const QString &s) {
  QString out;
  bool blank = false;
  for (const QChar c : s) {
    if (IsHtmlSpace(c)) {
      blank = !out.isEmpty();
      continue;
    }
    if (blank) out += u' ';
    blank = false;
    out += c;
  }
  return out;
}

struct Attribute {
  HtmlSpan span;  // from the blanks before its name to the end of its value
  QString name;   // in lower case
  QString value;  // references decoded
};

struct Tag {
  qsizetype begin = 0;  // its "<"
  QString name;         // in lower case
  bool end = false;
  qsizetype nameEnd = 0;
  qsizetype AttributesEnd() const { return attributes.empty() ? nameEnd : attributes.back().span.end; }
  std::vector<Attribute> attributes;
  std::vector<HtmlSpan> values;  // the insides of its values, an open quoted one to the page's end

  // A browser keeps the first attribute of a name and drops the others.
  const Attribute *Find(QLatin1String attribute) const {
    const auto it = std::find_if(attributes.begin(), attributes.end(),
                                 [attribute](const Attribute &a) { return a.name == attribute; });
    return it == attributes.end() ? nullptr : &*it;
  }
  bool Has(QLatin1String attribute) const { return Find(attribute) != nullptr; }
  QString Value(QLatin1String attribute) const {
    const Attribute *a = Find(attribute);
    return a ? a->value : QString();
  }
  bool Is(QLatin1String tagName) const { return name == tagName; }
};

// Reads the tag that begins at `at` ("<" or "</", then a letter); returns the position
// after its ">", or -1 when the page ends inside it (a browser drops such a tag).
qsizetype ReadTag(const QString &page, qsizetype at, Tag &tag) {
  const qsizetype n = page.size();
  qsizetype i = at + 1;
  tag.begin = at;
  tag.end = page.at(i) == u'/';
  if (tag.end) ++i;
  const qsizetype name = i;
  while (i < n && !IsHtmlSpace(page.at(i)) && page.at(i) != u'/' && page.at(i) != u'>') ++i;
  tag.name = AsciiLower(QStringView(page).mid(name, i - name));
  tag.nameEnd = i;
  while (i < n) {
    const qsizetype blanks = i;
    while (i < n && (IsHtmlSpace(page.at(i)) || page.at(i) == u'/')) ++i;
    if (i >= n) break;
    if (page.at(i) == u'>') return i + 1;
    Attribute a;
    a.span.begin = blanks;
    const qsizetype nameStart = i++;  // a name may begin with "="
    while (i < n && !IsHtmlSpace(page.at(i)) && page.at(i) != u'/' && page.at(i) != u'>' && page.at(i) != u'=') ++i;
    a.name = AsciiLower(QStringView(page).mid(nameStart, i - nameStart));
    qsizetype j = i;
    while (j < n && IsHtmlSpace(page.at(j))) ++j;
    if (j < n && page.at(j) == u'=') {
      ++j;
      while (j < n && IsHtmlSpace(page.at(j))) ++j;
      if (j < n && (page.at(j) == u'"' || page.at(j) == u'\'')) {
        const qsizetype close = page.indexOf(page.at(j), j + 1);
        tag.values.push_back({j + 1, close < 0 ? n : close});
        if (close < 0) return -1;
        a.value = DecodeReferences(QStringView(page).mid(j + 1, close - j - 1));
        i = close + 1;
      } else {
        const qsizetype value = j;
        while (j < n && !IsHtmlSpace(page.at(j)) && page.at(j) != u'>') ++j;
        tag.values.push_back({value, j});
        a.value = DecodeReferences(QStringView(page).mid(value, j - value));
        i = j;
      }
    }
    a.span.end = i;
    tag.attributes.push_back(std::move(a));
  }
  return -1;
}

bool IsOneOf(const QString &tagName, std::initializer_list<const char *> names) {
  return std::any_of(names.begin(), names.end(), [&tagName](const char *t) { return tagName == QLatin1String(t); });
}

// Elements whose content is text, never markup.
bool HoldsText(const QString &tagName) {
  return IsOneOf(tagName, {"script", "style", "textarea", "title", "xmp", "iframe", "noembed", "noframes", "noscript"});
}

// Of those, the ones whose text the browser shows as it stands (a plaintext too).
bool ShowsText(const QString &tagName) { return IsOneOf(tagName, {"textarea", "title", "xmp", "plaintext"}); }

// A text area's text as it is sent: references decoded, the line break just after its
// start tag dropped.
QString TextAreaValue(QStringView text) {
  if (text.startsWith(u"\r\n"))
    text = text.mid(2);
  else if (text.startsWith(u'\n') || text.startsWith(u'\r'))
    text = text.mid(1);
  return DecodeReferences(text);
}

// The number a size attribute gives: leading blanks, then digits; 0 without digits.
int SizeAttribute(const QString &value) {
  qsizetype i = 0;
  while (i < value.size() && IsHtmlSpace(value.at(i))) ++i;
  int n = 0;
  for (; i < value.size() && value.at(i) >= u'0' && value.at(i) <= u'9' && n < 1000000; ++i)
    n = n * 10 + (value.at(i).unicode() - u'0');
  return n;
}

class FormReader {
 public:
  explicit FormReader(const QString &page) : page_(page) {}

  HtmlForms Read() {
    const qsizetype n = page_.size();
    qsizetype at = 0;
    while (at < n) {
      const qsizetype lt = page_.indexOf(u'<', at);
      if (lt < 0) {
        Text(at, n);
        break;
      }
      Text(at, lt);
      at = Markup(lt);
    }
    CloseSelect();
    ResolveOwners();
    if (templates_ > 0) out_.templates.push_back({templateStart_, n});
    return std::move(out_);
  }

 private:
  // A control as the page has it, before the ids of the whole page are known.
  struct Control {
    QString name;
    int parserForm = -1;                   // the form open around it
    std::optional<QString> formAttribute;  // the id it names, if it names one
    int select = -1;                       // its index among the selects, for a select
    int field = -1;                        // its index among the fields, for an input or a text area
    qsizetype attributesEnd = 0;
  };
  struct Fieldset {
    bool disabled = false;
    bool nothingYet = true;      // no element has begun in it yet
    bool inFirstLegend = false;  // inside the legend that opens it
  };

  // The markup at `lt` ("<"); returns where the page goes on.
  qsizetype Markup(qsizetype lt) {
    const qsizetype n = page_.size();
    const QStringView rest = QStringView(page_).mid(lt);
    if (rest.startsWith(u"<!--")) {
      const qsizetype end = CommentEnd(lt + 4);
      out_.comments.push_back({lt, end});
      return end;
    }
    const QChar next = rest.size() > 1 ? rest[1] : QChar();
    if (next == u'!' || next == u'?') return AfterNext(u'>', lt + 2);
    const bool end = next == u'/';
    const QChar first = rest.size() > (end ? 2 : 1) ? rest[end ? 2 : 1] : QChar();
    if (!IsAsciiLetter(first)) {
      if (end && first == u'>') return lt + 3;  // "</>" is nothing
      if (end && !first.isNull()) return AfterNext(u'>', lt + 2);
      Text(lt, lt + 1);  // a "<" that begins no tag is text
      return lt + 1;
    }
    Tag tag;
    const qsizetype after = ReadTag(page_, lt, tag);
    out_.values.insert(out_.values.end(), tag.values.begin(), tag.values.end());
    if (after < 0) return n;
    if (tag.end) {
      EndTag(tag);
      return after;
    }
    const bool inSelect = select_.has_value();
    StartTag(tag, after);
    // A select drops every tag but its own and a script's: the text after a dropped one
    // is read as any other (a text area ends the select first).
    if (inSelect && select_ && !tag.Is(QLatin1String("script"))) return after;
    const bool plaintext = tag.Is(QLatin1String("plaintext"));
    if (!plaintext && !HoldsText(tag.name)) return after;
    const qsizetype textEnd = plaintext                         ? n
                              : tag.Is(QLatin1String("script")) ? ScriptEnd(after)
                                                                : TextElementEnd(tag.name, after);
    out_.texts.push_back({{after, textEnd}, ShowsText(tag.name)});
    if (textArea_ >= 0)
      out_.fields[static_cast<size_t>(textArea_)].value = TextAreaValue(QStringView(page_).mid(after, textEnd - after));
    textArea_ = -1;
    return textEnd;
  }

  qsizetype AfterNext(QChar c, qsizetype from) const {
    const qsizetype at = page_.indexOf(c, from);
    return at < 0 ? page_.size() : at + 1;
  }

  // A comment's body begins at `from`; it ends at "-->" or "--!>", at once for "<!-->"
  // and "<!--->", and at the page's end when it is not closed.
  qsizetype CommentEnd(qsizetype from) const {
    const qsizetype n = page_.size();
    const QStringView rest = QStringView(page_).mid(from);
    if (rest.startsWith(u'>')) return from + 1;
    if (rest.startsWith(u"->")) return from + 2;
    for (qsizetype at = page_.indexOf(QLatin1String("--"), from); at >= 0;
         at = page_.indexOf(QLatin1String("--"), at + 1)) {
      if (at + 2 < n && page_.at(at + 2) == u'>') return at + 3;
      if (at + 3 < n && page_.at(at + 2) == u'!' && page_.at(at + 3) == u'>') return at + 4;
    }
    return n;
  }

  // Where the end tag of a text element begins.
  qsizetype TextElementEnd(const QString &tagName, qsizetype from) const {
    const qsizetype n = page_.size();
    const QString close = QStringLiteral("</") + tagName;
    for (qsizetype at = page_.indexOf(close, from, Qt::CaseInsensitive); at >= 0;
         at = page_.indexOf(close, at + 1, Qt::CaseInsensitive)) {
      const qsizetype after = at + close.size();
      if (after < n && (IsHtmlSpace(page_.at(after)) || page_.at(after) == u'/' || page_.at(after) == u'>')) return at;
    }
    return n;
  }

  // Whether "script" stands at `at`, in any letter case, followed by what ends a tag's
  // name (a blank, "/" or ">"; not the page's end).
  bool ScriptNameAt(qsizetype at) const {
    const qsizetype n = page_.size();
    if (at + 6 >= n || QStringView(page_).mid(at, 6).compare(QLatin1String("script"), Qt::CaseInsensitive) != 0)
      return false;
    const QChar after = page_.at(at + 6);
    return IsHtmlSpace(after) || after == u'/' || after == u'>';
  }

  // Where a script's end tag begins, as the browser's tokenizer finds it. A "<!--" in the
  // script escapes it; in the escape, a "<script" begins a stretch in which "</script"
  // only ends that stretch (old pages wrote script tags into document.write so), and a
  // "-->" ends the escape and any stretch in it. Only outside such a stretch does
  // "</script" end the script.
  qsizetype ScriptEnd(qsizetype from) const {
    enum class State { Plain, Escaped, DoublyEscaped };
    const qsizetype n = page_.size();
    State state = State::Plain;
    int dashes = 0;  // the dashes just read, in an escape
    for (qsizetype i = from; i < n;) {
      const QChar c = page_.at(i);
      if (state == State::Plain) {
        if (c == u'<' && i + 1 < n && page_.at(i + 1) == u'/' && ScriptNameAt(i + 2)) return i;
        if (c == u'<' && QStringView(page_).mid(i, 4) == u"<!--") {
          state = State::Escaped;
          dashes = 2;  // "<!-->" ends the escape at once
          i += 4;
          continue;
        }
        ++i;
        continue;
      }
      if (c == u'-') {
        ++dashes;
        ++i;
        continue;
      }
      if (c == u'>' && dashes >= 2) {
        state = State::Plain;
        dashes = 0;
        ++i;
        continue;
      }
      dashes = 0;
      if (c != u'<') {
        ++i;
        continue;
      }
      const bool endTag = i + 1 < n && page_.at(i + 1) == u'/';
      const qsizetype name = i + (endTag ? 2 : 1);
      if (state == State::Escaped && endTag && ScriptNameAt(name)) return i;
      if (ScriptNameAt(name) && endTag == (state == State::DoublyEscaped)) {
        // The character after the name is read with it.
        state = endTag ? State::Escaped : State::DoublyEscaped;
        i = name + 7;
        continue;
      }
      ++i;
    }
    return n;
  }

  void Text(qsizetype from, qsizetype to) {
    if (optionOpen_ && templates_ == 0) optionText_ += QStringView(page_).mid(from, to - from);
  }

  // The start tag `tag`, whose ">" comes just before `after`.
  void StartTag(const Tag &tag, qsizetype after) {
    if (templates_ > 0) {  // a template's content is no part of the page
      if (tag.Is(QLatin1String("template"))) ++templates_;
      return;
    }
    if (select_) {
      // Inside a select only options, groups and rules make elements; an input, a text
      // area or a keygen ends the select first, any other tag is dropped.
      if (tag.Is(QLatin1String("option"))) {
        NoteId(tag, -1);
        OpenOption(tag);
        return;
      }
      if (tag.Is(QLatin1String("optgroup")) || tag.Is(QLatin1String("hr"))) {
        NoteId(tag, -1);
        CloseOption();
        groupDisabled_ = tag.Is(QLatin1String("optgroup")) && tag.Has(QLatin1String("disabled"));
        return;
      }
      if (tag.Is(QLatin1String("template"))) {
        OpenTemplate(after);
        return;
      }
      if (tag.Is(QLatin1String("select"))) {  // ends the open one and makes none
        CloseSelect();
        return;
      }
      if (!tag.Is(QLatin1String("input")) && !tag.Is(QLatin1String("textarea")) && !tag.Is(QLatin1String("keygen")))
        return;
      CloseSelect();
    }
    if (!fieldsets_.empty() && fieldsets_.back().nothingYet) {
      fieldsets_.back().nothingYet = false;
      fieldsets_.back().inFirstLegend = tag.Is(QLatin1String("legend"));
    }
    if (tag.Is(QLatin1String("form"))) {
      if (formPointer_ >= 0) return;  // a form inside a form is dropped
      formPointer_ = static_cast<int>(out_.forms.size());
      HtmlForm form;
      form.attributesEnd = tag.AttributesEnd();
      if (const Attribute *id = tag.Find(QLatin1String("id"))) {
        form.id = id->value;
        form.hasId = true;
        form.idAttribute = id->span;
        form.firstOfId = !form.id.isEmpty() && !ids_.contains(form.id);
      }
      out_.forms.push_back(std::move(form));
      NoteId(tag, formPointer_);
      return;
    }
    NoteId(tag, -1);
    if (tag.Is(QLatin1String("template"))) {
      OpenTemplate(after);
    } else if (tag.Is(QLatin1String("fieldset"))) {
      fieldsets_.push_back({tag.Has(QLatin1String("disabled"))});
    } else if (tag.Is(QLatin1String("select"))) {
      OpenSelect(tag);
    } else if (tag.Is(QLatin1String("input")) || tag.Is(QLatin1String("textarea"))) {
      AddField(tag);
    } else if (tag.Is(QLatin1String("button"))) {
      AddControl(tag);
    } else if (tag.Is(QLatin1String("iframe"))) {
      HtmlFrame frame{tag.nameEnd, tag.Value(QLatin1String("src")), std::nullopt, {}};
      for (const Attribute &a : tag.attributes) {
        if (a.name != QLatin1String("srcdoc")) continue;
        if (!frame.srcdoc) frame.srcdoc = a.value;
        frame.srcdocAttributes.push_back(a.span);
      }
      out_.frames.push_back(std::move(frame));
    }
  }

  void EndTag(const Tag &tag) {
    if (templates_ > 0) {
      if (tag.Is(QLatin1String("template")) && --templates_ == 0) out_.templates.push_back({templateStart_, tag.begin});
      return;
    }
    if (select_) {  // any other end tag is dropped inside a select
      if (tag.Is(QLatin1String("option"))) {
        CloseOption();
      } else if (tag.Is(QLatin1String("optgroup"))) {
        CloseOption();
        groupDisabled_ = false;
      } else if (tag.Is(QLatin1String("select"))) {
        CloseSelect();
      }
      return;
    }
    if (tag.Is(QLatin1String("form"))) {
      formPointer_ = -1;
    } else if (tag.Is(QLatin1String("fieldset"))) {
      if (!fieldsets_.empty()) fieldsets_.pop_back();
    } else if (tag.Is(QLatin1String("legend"))) {
      if (!fieldsets_.empty()) fieldsets_.back().inFirstLegend = false;
    }
  }

  // A template's content begins at `contentStart`.
  void OpenTemplate(qsizetype contentStart) {
    if (templates_++ == 0) templateStart_ = contentStart;
  }

  // The first element of an id is the one a form attribute names.
  void NoteId(const Tag &tag, int form) {
    const QString id = tag.Value(QLatin1String("id"));
    if (!id.isEmpty() && !ids_.contains(id)) ids_.insert(id, form);
  }

  void AddControl(const Tag &tag, int select = -1, int field = -1) {
    Control control;
    control.attributesEnd = tag.AttributesEnd();
    control.name = tag.Value(QLatin1String("name"));
    control.parserForm = formPointer_;
    if (const Attribute *form = tag.Find(QLatin1String("form"))) control.formAttribute = form->value;
    control.select = select;
    control.field = field;
    controls_.push_back(std::move(control));
  }

  void AddField(const Tag &tag) {
    HtmlField field;
    field.name = tag.Value(QLatin1String("name"));
    field.disabled = tag.Has(QLatin1String("disabled")) || InDisabledFieldset();
    const int index = static_cast<int>(out_.fields.size());
    if (tag.Is(QLatin1String("textarea"))) {
      textArea_ = index;  // its text follows
      field.value = QString();
    } else {
      // An unknown or missing type is a text input.
      const QString type = AsciiLower(tag.Value(QLatin1String("type")));
      if (type == QLatin1String("checkbox") || type == QLatin1String("radio")) {
        if (tag.Has(QLatin1String("checked")))
          field.value = tag.Has(QLatin1String("value")) ? tag.Value(QLatin1String("value")) : QStringLiteral("on");
      } else if (type == QLatin1String("file")) {
        field.value = QString();  // the name of the file chosen, and none is
      } else if (type != QLatin1String("submit") && type != QLatin1String("reset") && type != QLatin1String("button") &&
                 type != QLatin1String("image")) {
        field.value = tag.Value(QLatin1String("value"));
      }
    }
    out_.fields.push_back(std::move(field));
    AddControl(tag, -1, index);
  }

  bool InDisabledFieldset() const {
    return std::any_of(fieldsets_.begin(), fieldsets_.end(),
                       [](const Fieldset &f) { return f.disabled && !f.inFirstLegend; });
  }

  void OpenSelect(const Tag &tag) {
    select_.emplace();
    select_->name = tag.Value(QLatin1String("name"));
    select_->disabled = tag.Has(QLatin1String("disabled")) || InDisabledFieldset();
    select_->multiple = tag.Has(QLatin1String("multiple"));
    select_->listBox = select_->multiple || SizeAttribute(tag.Value(QLatin1String("size"))) > 1;
    AddControl(tag, static_cast<int>(out_.selects.size()));
    groupDisabled_ = false;
  }

  void CloseSelect() {
    if (!select_) return;
    CloseOption();
    out_.selects.push_back(std::move(*select_));
    select_.reset();
    groupDisabled_ = false;
  }

  void OpenOption(const Tag &tag) {
    CloseOption();
    HtmlOption option;
    option.nameEnd = tag.nameEnd;
    option.disabled = groupDisabled_ || tag.Has(QLatin1String("disabled"));
    for (const Attribute &a : tag.attributes)
      if (a.name == QLatin1String("selected")) option.selectedMarks.push_back(a.span);
    const Attribute *value = tag.Find(QLatin1String("value"));
    optionValue_ = value ? std::optional<QString>(value->value) : std::nullopt;
    optionLabel_ = CollapseBlanks(tag.Value(QLatin1String("label")));
    select_->options.push_back(std::move(option));
    optionOpen_ = true;
    optionText_.clear();
  }

  void CloseOption() {
    if (!optionOpen_) return;
    optionOpen_ = false;
    HtmlOption &option = select_->options.back();
    const QString text = CollapseBlanks(DecodeReferences(optionText_));
    option.value = optionValue_.value_or(text);
    option.label = optionLabel_.isEmpty() ? text : optionLabel_;
  }

  void ResolveOwners() {
    for (const Control &control : controls_) {
      const int owner = control.formAttribute ? ids_.value(*control.formAttribute, -1) : control.parserForm;
      if (control.select >= 0) out_.selects[static_cast<size_t>(control.select)].form = owner;
      if (control.field >= 0) out_.fields[static_cast<size_t>(control.field)].form = owner;
      if (owner >= 0 && !control.name.isEmpty()) out_.forms[static_cast<size_t>(owner)].controlNames << control.name;
      out_.controls.push_back({control.attributesEnd, owner, control.formAttribute.has_value()});
    }
  }

  const QString &page_;
  HtmlForms out_;
  int formPointer_ = -1;         // the form open, if any
  int templates_ = 0;            // how deep in templates
  qsizetype templateStart_ = 0;  // where the content of the outermost open template begins
  int textArea_ = -1;            // the field of a text area whose text is still to be read
  std::vector<Fieldset> fieldsets_;
  std::vector<Control> controls_;
  QHash<QString, int> ids_;  // the first element of each id: its form, or -1 when it is none
  std::optional<HtmlSelect> select_;
  bool groupDisabled_ = false;
  bool optionOpen_ = false;
  QString optionText_;
  std::optional<QString> optionValue_;
  QString optionLabel_;
};

}  // namespace

HtmlForms ReadHtmlForms(const QString &page) { return FormReader(page).Read(); }

std::vector<const HtmlOption *> SentOptions(const HtmlSelect &select) {
  std::vector<const HtmlOption *> sent;
  if (select.disabled) return sent;
  const std::vector<HtmlOption> &options = select.options;
  if (select.multiple) {
    for (const HtmlOption &option : options)
      if (!option.selectedMarks.empty() && !option.disabled) sent.push_back(&option);
    return sent;
  }
  // The parser chooses each marked option in turn, so the last one stays chosen; a
  // disabled option can be chosen, and then nothing is sent.
  const HtmlOption *chosen = nullptr;
  for (size_t i = options.size(); i-- > 0 && !chosen;)
    if (!options[i].selectedMarks.empty()) chosen = &options[i];
  if (!chosen && !select.listBox) {
    const auto first = std::find_if(options.begin(), options.end(), [](const HtmlOption &o) { return !o.disabled; });
    if (first != options.end()) chosen = &*first;
  }
  if (chosen && !chosen->disabled) sent.push_back(chosen);
  return sent;
}
