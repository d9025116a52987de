#include "JClusterPageHandling.h"

#include "Cp932.h"
#include "HtmlForms.h"

#include <QRegularExpression>
#include <algorithm>
#include <vector>

namespace {

// Blanks and control characters off both ends.
QString TrimControls(const QString &text) {
  qsizetype begin = 0, end = text.size();
  while (begin < end && text.at(begin).unicode() <= 0x20) ++begin;
  while (end > begin && text.at(end - 1).unicode() <= 0x20) --end;
  return text.mid(begin, end - begin);
}

// Whether `at` lies inside one of `spans` (in page order, none overlapping), each
// read from its item by `span`.
template <typename Item, typename Span>
bool Inside(const std::vector<Item> &items, qsizetype at, Span span) {
  const auto after = std::upper_bound(items.begin(), items.end(), at,
                                      [&span](qsizetype a, const Item &item) { return a < span(item).begin; });
  return after != items.begin() && at < span(*std::prev(after)).end;
}

// Every `from` (letter case ignored) replaced by `to` in the page's markup. A comment
// and a template's content are no markup the page shows (an old form kept in a comment
// stays as it was, and so does a form a script may copy from a template). Text inside
// an attribute's value (a title, a frame's address, an event handler, a javascript:
// address, markup kept in a data attribute) is that value's, and the text of a script,
// a style sheet or another text element is that element's: neither is ours to change,
// and the quotes `to` holds would end a value, or a string of the script, early; the
// rest of a value would become attributes and tags of their own, and a script that no
// longer parses runs not at all (a form it writes never shows). The page's own scripts
// run in the page shown as the site wrote them. A `from` that ends in an unquoted value
// counts only where that value ends too, at a blank or the tag's end: `name=txt_QHTX`
// names another field.
QString ReplaceInMarkup(const QString &page, const QString &from, const QString &to, bool endsUnquoted) {
  // Most pages lack most of what the pre-fill replaces: those are not read for their values.
  if (!page.contains(from, Qt::CaseInsensitive)) return page;
  const HtmlForms forms = ReadHtmlForms(page);
  const auto notMarkup = [&forms](qsizetype at) {
    const auto span = [](const HtmlSpan &s) { return s; };
    return Inside(forms.values, at, span) || Inside(forms.texts, at, [](const HtmlText &text) { return text.span; }) ||
           Inside(forms.comments, at, span) || Inside(forms.templates, at, span);
  };
  // Where a text element's text begins, an empty one at the page's end included.
  const auto textBeginsAt = [&forms](qsizetype at) {
    const auto text = std::lower_bound(forms.texts.begin(), forms.texts.end(), at,
                                       [](const HtmlText &t, qsizetype a) { return t.span.begin < a; });
    return text != forms.texts.end() && text->span.begin == at;
  };
  const auto valueEndsAt = [&page](qsizetype at) {
    if (at == page.size()) return true;
    const QChar c = page.at(at);
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\f' || c == u'\r' || c == u'>';
  };
  QString w;
  qsizetype copied = 0;
  for (qsizetype at = page.indexOf(from, 0, Qt::CaseInsensitive); at >= 0;
       at = page.indexOf(from, at + 1, Qt::CaseInsensitive)) {
    // A text may begin where the match ends: a script's (or a text area's) start tag
    // with an attribute named "<head", whose ">" ends the tag.
    if (notMarkup(at) || textBeginsAt(at + from.size()) || (endsUnquoted && !valueEndsAt(at + from.size()))) continue;
    w += QStringView(page).mid(copied, at - copied);
    w += to;
    copied = at + from.size();
    at = copied - 1;
  }
  w += QStringView(page).mid(copied);
  return w;
}

// The lines-per-page list of the search form. A page read back from the browser
// writes its attributes in the browser's own spelling (a bare `selected` comes back as
// `selected=""`), and a site may write them in any case or quoting, its options in any
// order and with texts of its own ("1000件", "1,000件"): the page is read as a browser
// builds its forms (HtmlForms), and the options are known by the size their value or
// their text names, never matched as fixed text.

// Three digits at `at` and no fourth: a group after a thousands separator.
bool GroupOfThreeAt(const QString &s, qsizetype at) {
  if (at + 3 > s.size()) return false;
  for (qsizetype i = at; i < at + 3; ++i)
    if (!s.at(i).isDigit()) return false;
  return at + 3 == s.size() || !s.at(at + 3).isDigit();
}

// Whether what stands before (or after) the number of a text leaves it a count: nothing,
// or a word that says what it counts or how many at most ("最大", "件", "lines per page").
// Blanks and letter case do not matter.
bool IsCountWording(const QString &words, bool before) {
  static const QRegularExpression kBefore(QStringLiteral("^(最大|上限|表示|全|max\\.?|upto|show)?$"));
  static const QRegularExpression kAfter(QStringLiteral(
      "^(件|行|個|局|本|通|レコード|lines?|rows?|items?|results?|records?|entries|entry|reports?|spots?)?"
      "(表示|ずつ|まで|/ページ|／ページ|/頁|perpage|/page)?$"));
  QString w;
  for (const QChar c : words)
    if (!c.isSpace()) w += c.toLower();
  return (before ? kBefore : kAfter).match(w).hasMatch();
}

// A page size as a list names it, or -1. A value is sent to the site as it stands, so
// only bare digits count. A text is read by people: a count alone, its digits maybe
// grouped ("1,000", "１，０００") or full-width, with at most a word of what or how it
// counts ("1000件", "最大1000件", "1000 lines"). A number followed by a name is an item of
// a list ("0001 道の駅 あああい", "01 北海道"), a number inside a name is its number ("道の駅
// 1000号"), and a count is never written with a zero in front.
int PageSizeOf(const QString &s, bool isText) {
  qsizetype start = 0;
  if (isText)
    while (start < s.size() && !s.at(start).isDigit()) ++start;
  int n = 0, digits = 0;
  qsizetype i = start;
  for (; i < s.size(); ++i) {
    const QChar c = s.at(i);
    if (c.isDigit()) {
      if (++digits > 7) return -1;
      n = n * 10 + c.digitValue();
    } else if (!(isText && digits > 0 && (c == u',' || c == u'，') && GroupOfThreeAt(s, i + 1))) {
      break;
    }
  }
  if (digits == 0) return -1;
  if (!isText) return i == s.size() ? n : -1;
  if (digits > 1 && s.at(start).digitValue() == 0) return -1;
  return IsCountWording(s.left(start), true) && IsCountWording(s.mid(i), false) ? n : -1;
}

bool IsLineCount(int size) { return size == 25 || size == 100 || size == 500 || size == 1000; }

// A select the search sends (so an enabled one) read as a list of page sizes.
struct LinesList {
  const HtmlSelect *select = nullptr;
  // Some sites send codes ("4") and show the sizes ("1000"): then the texts say which
  // option is which size.
  bool sizesInTexts = false;

  int SizeOf(const HtmlOption &option) const {
    return sizesInTexts ? PageSizeOf(option.label, true) : PageSizeOf(option.value, false);
  }
  bool OffersThousand() const {
    return std::any_of(select->options.begin(), select->options.end(),
                       [this](const HtmlOption &o) { return SizeOf(o) == 1000; });
  }
  // The first 1000 option the browser would send, if any.
  const HtmlOption *SendableThousand() const {
    for (const HtmlOption &option : select->options)
      if (!option.disabled && SizeOf(option) == 1000) return &option;
    return nullptr;
  }
  // Whether what the browser sends of it (a multiple list may send several) is 1000.
  bool SendsThousand() const {
    const std::vector<const HtmlOption *> sent = SentOptions(*select);
    return !sent.empty() &&
           std::all_of(sent.begin(), sent.end(), [this](const HtmlOption *o) { return SizeOf(*o) == 1000; });
  }
};

// A select lists page sizes when what it shows is sizes: mostly counts (50/500/2000,
// 10/20/50, "1,000件"), or the site's usual sizes (25, 100, 500, 1000) by value or by
// text with at least half of what it shows counts ("25", "100", "すべて"). A list of
// unusual sizes must still be found: left unrecognised, it would send a size of the
// site's choosing with no warning. Its values alone never make a select one: road
// stations and places are sent as numbers 1 to 1200 too and shown by name, and taking
// such a list for the lines list would send one station's reports instead of all.
std::optional<LinesList> AsLinesList(const HtmlSelect &select) {
  const auto count = [&select](auto test) { return std::count_if(select.options.begin(), select.options.end(), test); };
  const auto usualByValue = count([](const HtmlOption &o) { return IsLineCount(PageSizeOf(o.value, false)); });
  const auto usualByText = count([](const HtmlOption &o) { return IsLineCount(PageSizeOf(o.label, true)); });
  const auto countsByValue = count([](const HtmlOption &o) { return PageSizeOf(o.value, false) >= 0; });
  const auto countsByText = count([](const HtmlOption &o) { return PageSizeOf(o.label, true) >= 0; });
  const auto options = static_cast<qsizetype>(select.options.size());
  const bool mostlyCounts = countsByText >= 2 && 2 * countsByText > options;
  const bool usualSizesShown = std::max(usualByValue, usualByText) >= 2 && 2 * countsByText >= options;
  if (!mostlyCounts && !usualSizesShown) return std::nullopt;
  return LinesList{&select, usualByText != usualByValue ? usualByText > usualByValue : countsByText > countsByValue};
}

// Whether a control is one of the fields the pre-fill fills in (kJClusterSearchFields).
bool IsSearchField(const QString &name) {
  return std::any_of(std::begin(kJClusterSearchFields), std::end(kJClusterSearchFields), [&name](const char *field) {
    return name.compare(QLatin1String(field), Qt::CaseInsensitive) == 0;
  });
}

// The forms the user may send the search with: each one with a field the pre-fill fills
// in (a page may offer the search twice). A page without any has one stand-in, -1:
// whichever of its forms is sent.
std::vector<int> SearchFormsOf(const HtmlForms &page) {
  std::vector<int> forms;
  for (size_t f = 0; f < page.forms.size(); ++f)
    if (std::any_of(page.forms[f].controlNames.begin(), page.forms[f].controlNames.end(), IsSearchField))
      forms.push_back(static_cast<int>(f));
  if (forms.empty()) forms.push_back(-1);
  return forms;
}

// Whether the search sends the select: an enabled select of the search form. Without
// that form any of the page's forms may be the one sent, and a page without forms is
// taken for the inside of one.
bool SentWithTheSearch(const HtmlForms &page, int searchForm, const HtmlSelect &select) {
  if (select.disabled) return false;
  if (searchForm >= 0) return select.form == searchForm;
  return page.forms.empty() || select.form >= 0;
}

// The one lines-per-page list of a search form. Other selects may happen to offer sizes
// too (ages, distances): the list that can send 1000 is the one that matters, then one
// that offers 1000 at all, then the first.
std::optional<LinesList> FindLinesList(const HtmlForms &page, int searchForm) {
  std::vector<LinesList> lists;
  for (const HtmlSelect &select : page.selects)
    if (SentWithTheSearch(page, searchForm, select))
      if (const std::optional<LinesList> list = AsLinesList(select)) lists.push_back(*list);
  if (lists.empty()) return std::nullopt;
  auto pick = std::find_if(lists.begin(), lists.end(), [](const LinesList &l) { return l.SendableThousand(); });
  if (pick == lists.end())
    pick = std::find_if(lists.begin(), lists.end(), [](const LinesList &l) { return l.OffersThousand(); });
  if (pick == lists.end()) pick = lists.begin();
  return *pick;
}

// Whether `select` sends its values under the same field as the lines list: the same
// name in the same form. A page may keep an old list of that name beside the real one
// (in a datalist, which shows nothing and is sent all the same): the browser sends both
// values, and the site reads only one of them.
bool SameField(const HtmlSelect &select, const LinesList &list) {
  const HtmlSelect &lines = *list.select;
  if (&select == &lines) return true;
  return !lines.name.isEmpty() && select.name == lines.name && select.form == lines.form && !select.disabled;
}

// Whether the search sends 1000 and nothing else as its lines per page: the lines list
// sends its 1000, and every other value sent under its name is that same value.
bool FieldSendsThousand(const HtmlForms &page, const LinesList &list) {
  if (!list.SendsThousand()) return false;
  const QString thousand = SentOptions(*list.select).front()->value;
  for (const HtmlSelect &select : page.selects) {
    if (!SameField(select, list)) continue;
    for (const HtmlOption *option : SentOptions(select))
      if (option->value != thousand) return false;
  }
  const HtmlSelect &lines = *list.select;
  if (lines.name.isEmpty()) return true;
  return std::none_of(page.fields.begin(), page.fields.end(), [&lines, &thousand](const HtmlField &field) {
    return !field.disabled && field.form == lines.form && field.name == lines.name && field.value &&
           *field.value != thousand;
  });
}

// In each search form, each list of page sizes sent under the lines list's name gets its
// (first) sendable 1000 option as its one option marked selected, and every other mark
// goes: a browser shows the last marked option of a list, so a mark left anywhere else
// would win or lose by the order of the options. A list that cannot send 1000 stays as
// it is, to be reported: a disabled option marked would send no count at all, and the
// site would fall back to its shortest page. Other selects (and other controls of the
// same name) are the user's form, not ours to change, and so is a form whose list is not
// found.
QString MarkThousandInLinesLists(const QString &page) {
  const HtmlForms forms = ReadHtmlForms(page);
  struct Edit {
    qsizetype at, length;
    QString text;
  };
  std::vector<Edit> edits;
  for (const int searchForm : SearchFormsOf(forms)) {
    const std::optional<LinesList> list = FindLinesList(forms, searchForm);
    if (!list) continue;
    for (const HtmlSelect &select : forms.selects) {
      if (!SameField(select, *list)) continue;
      const std::optional<LinesList> sameField = AsLinesList(select);
      const HtmlOption *thousand = sameField ? sameField->SendableThousand() : nullptr;
      if (!thousand) continue;
      for (const HtmlOption &option : select.options) {
        if (&option == thousand) {
          if (option.selectedMarks.empty()) edits.push_back({option.nameEnd, 0, QStringLiteral(" selected")});
        } else {
          for (const HtmlSpan &mark : option.selectedMarks) edits.push_back({mark.begin, mark.end - mark.begin, {}});
        }
      }
    }
  }
  // A form's list may lie anywhere in the page (a form attribute names its form).
  std::sort(edits.begin(), edits.end(), [](const Edit &a, const Edit &b) { return a.at < b.at; });
  QString w = page;
  for (auto edit = edits.rbegin(); edit != edits.rend(); ++edit) w.replace(edit->at, edit->length, edit->text);
  return w;
}

// A page that holds the search form in its markup while the browser builds none of it:
// a comment left open swallows the rest of the page, form and button included (the
// browser closes it at the page's end, so the page read back holds a closed one), and so
// would a text area left open. A form in a comment may as well be an old one kept beside
// the real form, which then lies in a frame: InComment says so, and the page with its
// frames decides (PageLines). Markup the page holds for its scripts is no form lost:
// one in a script's string, a style sheet, a noscript, an attribute's value or a
// template may be written into the page later (and is then judged by what the browser
// sends), and a frame's srcdoc is the frame's document, judged by itself. A script that
// never runs (`scriptsNeverRun`, indexes into forms.texts: one left open swallowed the
// rest of the page) writes nothing: what it holds is lost.
enum class LostForm { None, InComment, Lost };
LostForm SearchFormLost(const QString &page, const HtmlForms &forms, const std::vector<size_t> &scriptsNeverRun) {
  // The markup outside `held`, in page order.
  const auto outside = [&page](std::vector<HtmlSpan> held) {
    std::sort(held.begin(), held.end(), [](const HtmlSpan &a, const HtmlSpan &b) { return a.begin < b.begin; });
    QString own;
    qsizetype copied = 0;
    for (const HtmlSpan &span : held) {
      if (span.begin > copied) own += QStringView(page).mid(copied, span.begin - copied);
      copied = std::max(copied, span.end);
    }
    own += QStringView(page).mid(copied);
    return own;
  };
  const auto holdsForm = [&forms](const QString &own) {
    return std::any_of(std::begin(kJClusterSearchFields), std::end(kJClusterSearchFields),
                       [&own](const char *field) { return own.contains(QLatin1String(field), Qt::CaseInsensitive); }) ||
           (forms.forms.empty() && own.contains(QLatin1String("<form"), Qt::CaseInsensitive));
  };
  std::vector<HtmlSpan> held;
  for (const HtmlFrame &frame : forms.frames)
    held.insert(held.end(), frame.srcdocAttributes.begin(), frame.srcdocAttributes.end());
  held.insert(held.end(), forms.values.begin(), forms.values.end());
  for (size_t t = 0; t < forms.texts.size(); ++t)
    if (!forms.texts[t].shown && std::find(scriptsNeverRun.begin(), scriptsNeverRun.end(), t) == scriptsNeverRun.end())
      held.push_back(forms.texts[t].span);
  held.insert(held.end(), forms.templates.begin(), forms.templates.end());
  if (!holdsForm(outside(held))) return LostForm::None;
  held.insert(held.end(), forms.comments.begin(), forms.comments.end());
  return holdsForm(outside(held)) ? LostForm::Lost : LostForm::InComment;
}

// What the page's own search forms send as their lines per page, its frames aside.
// The lines per page of a page and its frames, and whether a search form lies only in a
// comment somewhere among them: lost (a comment left open) when none is found elsewhere.
struct PageLines {
  LinesPerPage lines = LinesPerPage::NoSearchForm;
  bool formInComment = false;
  LinesPerPage Judged() const {
    return lines == LinesPerPage::NoSearchForm && formInComment ? LinesPerPage::NotThousand : lines;
  }
};

LinesPerPage OwnLinesPerPage(const QString &page, const HtmlForms &forms, const std::vector<size_t> &scriptsNeverRun,
                             bool *formInComment) {
  const std::vector<int> searchForms = SearchFormsOf(forms);
  if (searchForms.front() < 0) {
    // Search fields outside every form of a page that has forms: no button sends them (a
    // form that lost its controls in the page read back, and the copy could not keep them).
    if (!forms.forms.empty() && std::any_of(forms.fields.begin(), forms.fields.end(), [](const HtmlField &field) {
          return field.form < 0 && !field.disabled && IsSearchField(field.name);
        }))
      return LinesPerPage::NotThousand;
    if (const std::optional<LinesList> list = FindLinesList(forms, -1))
      return FieldSendsThousand(forms, *list) ? LinesPerPage::Thousand : LinesPerPage::NotThousand;
    // A page whose search form the browser does not build sends nothing at all.
    const LostForm lost = SearchFormLost(page, forms, scriptsNeverRun);
    if (lost == LostForm::InComment) *formInComment = true;
    return lost == LostForm::Lost ? LinesPerPage::NotThousand : LinesPerPage::NoSearchForm;
  }
  // The user may send any of them; a search form without a list of sizes sends whatever
  // it sends, not known to be 1000.
  for (const int searchForm : searchForms) {
    const std::optional<LinesList> list = FindLinesList(forms, searchForm);
    if (!list || !FieldSendsThousand(forms, *list)) return LinesPerPage::NotThousand;
  }
  return LinesPerPage::Thousand;
}

// Of two parts of one page: whichever cannot send 1000 makes the page unable to.
LinesPerPage Together(LinesPerPage a, LinesPerPage b) {
  if (a == LinesPerPage::NotThousand || b == LinesPerPage::NotThousand) return LinesPerPage::NotThousand;
  if (a == LinesPerPage::Thousand || b == LinesPerPage::Thousand) return LinesPerPage::Thousand;
  return LinesPerPage::NoSearchForm;
}
void Add(PageLines &to, const PageLines &part) {
  to.lines = Together(to.lines, part.lines);
  to.formInComment |= part.formInComment;
}

// The page's own forms and those of the frames it writes as srcdoc, as written.
PageLines LinesOfPageAsWritten(const QString &page) {
  const HtmlForms forms = ReadHtmlForms(page);
  PageLines lines;
  lines.lines = OwnLinesPerPage(page, forms, {}, &lines.formInComment);
  for (const HtmlFrame &frame : forms.frames)
    if (frame.srcdoc) Add(lines, LinesOfPageAsWritten(*frame.srcdoc));
  return lines;
}

// The copy of a document read back from the browser, each control in the form the
// browser gave it (BuiltDocument::owners; JClusterPageRead.h says why the markup alone may
// not say it): a control that the copy would give to another form names its form with a
// form attribute. A form whose id cannot name it gets one of its own: a form without an id
// one no element of the page has, and so does a form whose id is empty or that another
// element has first (a form attribute names the first element of its id; getElementById
// still finds the element it found before). Nullopt when the copy cannot give
// every control its form: the browser built a form or a control the program's reader does
// not, or the copy read again still gives one to another form.
std::optional<QString> KeepFormOwners(const BuiltDocument &doc) {
  if (!doc.complete) return std::nullopt;
  const QString &page = doc.html;
  const HtmlForms &forms = doc.forms;
  struct Edit {
    qsizetype at, length;
    QString text;
  };
  std::vector<Edit> edits;
  std::vector<QString> ids(forms.forms.size());
  for (size_t i = 0; i < forms.controls.size(); ++i) {
    const HtmlControl &control = forms.controls[i];
    const int owner = doc.owners[i];
    if (owner == control.form || owner < 0 || control.formAttribute) continue;
    const HtmlForm &form = forms.forms[static_cast<size_t>(owner)];
    QString &id = ids[static_cast<size_t>(owner)];
    if (id.isEmpty()) {
      if (form.firstOfId) {
        id = form.id;
      } else {
        id = QStringLiteral("kestova-form-%1").arg(owner);
        while (page.contains(id)) id += QLatin1Char('-');
        const QString attribute = QStringLiteral(" id=\"") + id + QLatin1Char('"');
        if (form.hasId)
          edits.push_back({form.idAttribute.begin, form.idAttribute.end - form.idAttribute.begin, attribute});
        else
          edits.push_back({form.attributesEnd, 0, attribute});
      }
    }
    edits.push_back({control.attributesEnd, 0, QStringLiteral(" form=\"") + id.toHtmlEscaped() + QLatin1Char('"')});
  }
  if (edits.empty()) {
    // Only a control that names a form itself can still be in another one.
    for (size_t i = 0; i < forms.controls.size(); ++i)
      if (doc.owners[i] >= 0 && doc.owners[i] != forms.controls[i].form) return std::nullopt;
    return page;
  }
  std::stable_sort(edits.begin(), edits.end(), [](const Edit &a, const Edit &b) { return a.at < b.at; });
  QString w = page;
  for (auto edit = edits.rbegin(); edit != edits.rend(); ++edit) w.replace(edit->at, edit->length, edit->text);
  const HtmlForms copy = ReadHtmlForms(w);
  if (copy.controls.size() != forms.controls.size()) return std::nullopt;
  for (size_t i = 0; i < forms.controls.size(); ++i)
    if (doc.owners[i] >= 0 && copy.controls[i].form != doc.owners[i]) return std::nullopt;
  return w;
}

}  // namespace

void BeginJClusterSearch(JClusterState &state) { state.SearchPagePrepared = false; }

std::optional<QString> JClusterNavigationStarting(JClusterState &state, const QString &decodedAddress,
                                                  const JClusterSite &site) {
  std::optional<QString> status;
  // The previous start was the search page itself (in whatever spelling the browser
  // reports its address) and the page now shown is the one made from it.
  if (site.IsSearchPage(state.LastStartAddress) && decodedAddress.isEmpty()) status = QStringLiteral(" web2 ｱｸｾｽ中...");
  state.LastStartAddress = decodedAddress;
  return status;
}

JClusterCompletion JClusterNavigationCompleted(JClusterState &state, bool success, int webErrorStatus,
                                               const QString &decodedAddress, const JClusterSite &site) {
  JClusterCompletion out;
  if (!success) {
    out.status =
        QStringLiteral("J-Clucterﾌﾞﾗｳｻﾞ ｴﾗｰ") + QString::asprintf("%08X", static_cast<unsigned>(webErrorStatus));
    return out;
  }
  if (decodedAddress.trimmed().isEmpty()) return out;
  out.edit23 = decodedAddress;
  out.fetch = state.SearchPagePrepared ? site.IsResultPage(decodedAddress) : site.IsSearchPage(decodedAddress);
  if (out.fetch) {
    state.SearchPagePrepared = true;
    state.FetchedPageText.clear();
  }
  return out;
}

QString PrefillJClusterSearchForm(const QString &page, const QDate &start, const QDate &end, const QString &pattern) {
  QString w = page;
  const QString s = start.toString(QStringLiteral("yyyy'/'MM'/'dd"));
  const QString e = end.toString(QStringLiteral("yyyy'/'MM'/'dd"));
  // The pattern is the user's text: as an attribute value it must stay one value.
  const QString p = TrimControls(pattern).toHtmlEscaped();
  const auto replace = [&w](const QString &from, const QString &to, bool endsUnquoted) {
    w = ReplaceInMarkup(w, from, to, endsUnquoted);
  };
  replace(QStringLiteral("<input name=\"txt_StartDate\" "),
          QStringLiteral("<input name=\"txt_StartDate\" value=\"") + s + QStringLiteral("\" "), false);
  replace(QStringLiteral("<input name=\"txt_EndDate\" "),
          QStringLiteral("<input name=\"txt_EndDate\" value=\"") + e + QStringLiteral("\" "), false);
  const QString value = p.isEmpty() ? QString() : QStringLiteral("value=\"") + p + QLatin1Char('"');
  replace(QStringLiteral(" name=\"txt_QHT\""), QStringLiteral(" name=\"txt_QHT\" ") + value, false);
  replace(QStringLiteral(" name=txt_QHT"), QStringLiteral(" name=txt_QHT ") + value, true);
  return MarkThousandInLinesLists(w);
}

LinesPerPage JClusterLinesPerPage(const QString &page) { return LinesOfPageAsWritten(page).Judged(); }

LinesPerPage JClusterSentLinesPerPage(const SentForm &sent) {
  HtmlForms forms;
  forms.forms.push_back({QString(), sent.controlNames});
  forms.selects = sent.selects;
  for (HtmlSelect &select : forms.selects) select.form = 0;
  const int searchForm = SearchFormsOf(forms).front();
  const std::optional<LinesList> list = FindLinesList(forms, searchForm);
  if (!list) return searchForm >= 0 ? LinesPerPage::NotThousand : LinesPerPage::NoSearchForm;
  // Every value sent under the list's name must be its 1000; none at all is no 1000.
  const HtmlSelect &lines = *list->select;
  bool any = false;
  for (const auto &entry : sent.entries) {
    if (lines.name.isEmpty() || entry.first != lines.name) continue;
    any = true;
    const bool thousand = std::any_of(lines.options.begin(), lines.options.end(), [&](const HtmlOption &option) {
      return option.value == entry.second && list->SizeOf(option) == 1000;
    });
    if (!thousand) return LinesPerPage::NotThousand;
  }
  return any ? LinesPerPage::Thousand : LinesPerPage::NotThousand;
}

void JClusterFormsSent(JClusterState &state, const std::vector<SentForm> &forms) {
  bool search = false, cut = false;
  for (const SentForm &form : forms) {
    const LinesPerPage lines = JClusterSentLinesPerPage(form);
    search |= lines != LinesPerPage::NoSearchForm;
    cut |= lines == LinesPerPage::NotThousand;
  }
  if (search) state.LinesPerPageUnset = cut;
}

bool IsJClusterResultPage(const QString &page) {
  static const char16_t *const kMarkers[] = {u"[検索結果]", u"Ｊ Ｓ Ｔ",    u"運 用 局", u"周波数",
                                             u"運 用 地",   u"コ メ ン ト", u"リポータ"};
  for (const char16_t *marker : kMarkers)
    if (!page.contains(QString::fromUtf16(marker))) return false;
  return true;
}

QString AddJClusterBaseElement(const QString &page, const QString &searchAddress) {
  return ReplaceInMarkup(page, QStringLiteral("<head>"),
                         QStringLiteral("<head><base href=\"") + searchAddress.toHtmlEscaped() + QStringLiteral("\">"),
                         false);
}

QStringList SplitPageLines(const QString &text) {
  static const QRegularExpression kBreak(QStringLiteral("\r\n|\r|\n"));
  QStringList lines = text.split(kBreak);
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

namespace {

struct PrefilledTree {
  QString page;
  PageLines lines;
  bool formsKept = true;  // the copy gives every control the form the browser gave it
};

// A document pre-filled with its frames. A frame whose copy cannot give its controls
// their forms shows the site's document as it is, unfilled, and a search form in it is
// warned about; a document whose own copy cannot is said so (formsKept), and the same
// holds for it.
PrefilledTree PrefillPageTree(const BuiltDocument &doc, const std::vector<JClusterFrame> &frames,
                              const JClusterPageConditions &conditions, const QString &markName) {
  PrefilledTree out;
  const std::optional<QString> kept = KeepFormOwners(doc);
  out.formsKept = kept.has_value();
  out.page = PrefillJClusterSearchForm(kept.value_or(doc.html), conditions.start, conditions.end, conditions.pattern);
  const HtmlForms forms = ReadHtmlForms(out.page);
  out.lines.lines = OwnLinesPerPage(out.page, forms, doc.scriptsNeverRun, &out.lines.formInComment);
  // The frames the browser lists come in the order of their tags; one whose tag is not
  // the one listed (the page changed in between) is left alone.
  const std::vector<HtmlFrame> &tags = forms.frames;
  std::vector<std::pair<qsizetype, QString>> shown;
  for (size_t i = 0; i < tags.size(); ++i) {
    const JClusterFrame *frame = i < frames.size() ? &frames[i] : nullptr;
    if (!frame || !frame->html || frame->src != tags[i].src) {
      // A frame not read (the page may not read it, or its tag changed) shows what its
      // tag holds: a srcdoc's search form is sent as written, unfilled.
      if (tags[i].srcdoc) Add(out.lines, LinesOfPageAsWritten(*tags[i].srcdoc));
      continue;
    }
    PrefilledTree inner =
        PrefillPageTree(ReadBuiltDocument(*frame->html, markName), frame->frames, conditions, markName);
    if (!inner.formsKept && inner.lines.lines != LinesPerPage::NoSearchForm)
      inner.lines.lines = LinesPerPage::NotThousand;
    Add(out.lines, inner.lines);
    // No search in it, or a copy that would not send it: the site's frame as it is.
    if (inner.lines.lines == LinesPerPage::NoSearchForm || !inner.formsKept) continue;
    // The frame shows its pre-filled document in place of its address; its relative
    // links and its form's action still resolve against that address.
    shown.emplace_back(tags[i].nameEnd, QStringLiteral(" srcdoc=\"") +
                                            AddJClusterBaseElement(inner.page, frame->address).toHtmlEscaped() +
                                            QLatin1Char('"'));
  }
  for (auto it = shown.rbegin(); it != shown.rend(); ++it) out.page.insert(it->first, it->second);
  return out;
}

JClusterPrefill Prefilled(const BuiltDocument &doc, const std::vector<JClusterFrame> &frames,
                          const JClusterPageConditions &conditions, const QString &markName) {
  PrefilledTree tree = PrefillPageTree(doc, frames, conditions, markName);
  LinesPerPage lines = tree.lines.Judged();
  // The page stays as the site's: a search form in it goes unfilled.
  if (!tree.formsKept && lines != LinesPerPage::NoSearchForm) lines = LinesPerPage::NotThousand;
  return {std::move(tree.page), lines, tree.formsKept};
}

}  // namespace

JClusterPrefill PrefillJClusterPage(const QString &page, const std::vector<JClusterFrame> &frames,
                                    const JClusterPageConditions &conditions, const QString &markName) {
  return Prefilled(ReadBuiltDocument(page, markName), frames, conditions, markName);
}

JClusterPageAction HandleJClusterPage(const QString &pageText, JClusterState &state,
                                      const JClusterPageConditions &conditions,
                                      const std::vector<JClusterFrame> &frames, const QString &markName) {
  JClusterPageAction action;
  const BuiltDocument doc = ReadBuiltDocument(pageText, markName);
  const JClusterPrefill w = Prefilled(doc, frames, conditions, markName);
  action.resultPage = IsJClusterResultPage(w.page);
  action.pageToShow = AddJClusterBaseElement(w.page, conditions.searchAddress);
  action.showPage = w.formsKept;
  state.FetchedPageText = Cp932Encode(doc.html);
  state.JClusterPageLines = SplitPageLines(doc.html);
  if (action.resultPage) {
    // A search sent with fewer lines than all gives a result page that is cut short.
    action.status = state.LinesPerPageUnset
                        ? QStringLiteral(
                              " Web2 ｱｸｾｽ完了      表示行数が1000でない検索結果は一部だけの集計になります。"
                              "確かめてから集計開始ﾎﾞﾀﾝで集計を行ってください。")
                        : QStringLiteral(" Web2 ｱｸｾｽ完了      集計開始ﾎﾞﾀﾝで集計を行ってください。");
    action.enableStartButton = true;
  } else {
    if (w.lines != LinesPerPage::NoSearchForm) state.LinesPerPageUnset = w.lines == LinesPerPage::NotThousand;
    action.status = w.lines == LinesPerPage::NotThousand
                        ? QStringLiteral(
                              " Web2 ｱｸｾｽ完了      表示行数を1000にできません。"
                              "1000を選んでから検索開始ﾎﾞﾀﾝで検索を行ってください。")
                        : QStringLiteral(" Web2 ｱｸｾｽ完了      検索開始ﾎﾞﾀﾝで検索を行ってください。");
  }
  return action;
}
