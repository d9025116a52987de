// The J-Cluster page reader over any page: the page handling (the forms as a browser
// builds them, form pre-fill of the page and of its inline frames, result page check,
// base element, kept lines, the forms the browser gave the controls as the read marks
// them), the read script's result (the page, its frames), the report of the forms the
// browser sends, the reshaping of the text and the tally over the page's lines into the
// QSO store and the tally lists.
// The page shown builds what the page builds and runs the page's scripts as written.
//
// Input: the page (Shift-JIS, or UTF-8 as the browser hands it over: the last byte's
// low bit), the read script's result (JSON, UTF-8) and a console message that follows
// the report token (JSON of the forms sent, UTF-8), as parts; then options at the end,
// in a part of their own where the JSON parts should end whole.
// The page's own scripts write whatever they like to the console and fill the forms
// with names and values of their choice: the report is no less hostile than the page.
#include "Cp932.h"
#include "FuzzUtil.h"
#include "HtmlForms.h"
#include "JClusterPageHandling.h"
#include "JClusterRecords.h"
#include "JClusterTally.h"
#include "QsoList.h"
#include "RoadStationDirectory.h"
#include "SentForms.h"
#include "TallyRunState.h"

namespace {

const RoadStationDirectory &Stations() {
  static const RoadStationDirectory *directory = [] {
    auto *d = new RoadStationDirectory;
    d->Add(23, "012", "", "\x93\xb9\x82\xcc\x89\x77", "2301", "aichi");
    d->Add(23, "012", "a", "branch", "2301", "aichi");
    d->Add(31, "001", "", "okayama", "3101", "okayama");
    return d;
  }();
  return *directory;
}

// The report token as the program makes it: the page cannot know it.
const QString kReportToken = QStringLiteral("kestova-sent-0123456789abcdef0123456789abcdef:");

// A select sends only its own enabled options, one at most unless it is multiple.
void CheckSentOptions(const HtmlSelect &select) {
  const std::vector<const HtmlOption *> sent = SentOptions(select);
  FUZZ_CHECK(select.multiple || sent.size() <= 1);
  FUZZ_CHECK(!select.disabled || sent.empty());
  for (const HtmlOption *option : sent)
    FUZZ_CHECK(!option->disabled && option >= select.options.data() &&
               option < select.options.data() + select.options.size());
}

// What the browser builds of a page's controls, their values and marks aside: each form
// with its controls' names, each select with its owner, state and options, each input
// and text area, each inline frame with its src. The pre-fill and the base element edit
// values, marks and what a frame shows: a tag of theirs, or a quote that ends a tag's
// attribute early, would change what is built. Names are compared ignoring letter case:
// the pre-fill writes a search field's name as the site spells it (txt_StartDate).
QStringList ShapeOf(const HtmlForms &forms) {
  QStringList shape;
  for (const HtmlForm &form : forms.forms)
    shape << QStringLiteral("form ") + form.id + u' ' + form.controlNames.join(u',').toLower();
  for (const HtmlSelect &select : forms.selects) {
    QString options;
    for (const HtmlOption &option : select.options) options += option.disabled ? u'd' : u'o';
    shape << QStringLiteral("select ") + select.name.toLower() + u' ' + QString::number(select.form) + u' ' +
                 QString::number(select.disabled) + QString::number(select.multiple) + QString::number(select.listBox) +
                 u' ' + options;
  }
  for (const HtmlField &field : forms.fields)
    shape << QStringLiteral("field ") + field.name.toLower() + u' ' + QString::number(field.form) + u' ' +
                 QString::number(field.disabled);
  for (const HtmlFrame &frame : forms.frames) shape << QStringLiteral("frame ") + frame.src;
  return shape;
}

// The texts of a page's text elements (scripts, style sheets, text areas ...), in order:
// what the page's scripts run and hold. The pre-fill and the base element edit the
// page's markup only: a quote of theirs inside a script's string would stop the script.
QStringList TextsOf(const QString &page, const HtmlForms &forms) {
  QStringList texts;
  for (const HtmlText &text : forms.texts) texts << page.mid(text.span.begin, text.span.end - text.span.begin);
  return texts;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
  InitFuzzApplication(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  FuzzOptions options(data, size);
  const std::vector<std::string> parts = SplitParts(std::string_view(reinterpret_cast<const char *>(data), size), 4);
  const std::string_view bytes = parts[0];
  const QString page =
      options.Flag() ? QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size())) : Cp932Decode(bytes);
  const QString framesJson = QString::fromStdString(parts[1]);
  const QString report = QString::fromStdString(parts[2]);

  // The byte-level steps on the page as it stands.
  (void)StripMarkup(bytes);
  (void)DecodeJClusterEntities(bytes);
  const std::vector<std::string> byteLines = SplitByteLines(bytes);
  const BoundedJClusterText bounded = BoundJClusterText(byteLines);
  const std::string reshaped = ReshapeJClusterText(bounded.text);
  for (const std::string &line : SplitByteLines(reshaped)) (void)IsJClusterDateLine(TrimBytes(line));

  // The forms as a browser builds them: every place the pre-fill may edit lies in the
  // page, the marks of an option after its name and in order, every owner is a form, and
  // a select sends only its own enabled options, one at most unless it is multiple.
  const HtmlForms forms = ReadHtmlForms(page);
  for (const HtmlField &field : forms.fields)
    FUZZ_CHECK(field.form >= -1 && field.form < static_cast<int>(forms.forms.size()));
  for (const HtmlSelect &select : forms.selects) {
    FUZZ_CHECK(select.form >= -1 && select.form < static_cast<int>(forms.forms.size()));
    CheckSentOptions(select);
    for (const HtmlOption &option : select.options) {
      FUZZ_CHECK(option.nameEnd > 0 && option.nameEnd <= page.size());
      qsizetype last = option.nameEnd;
      for (const HtmlSpan &mark : option.selectedMarks) {
        FUZZ_CHECK(last <= mark.begin && mark.begin < mark.end && mark.end <= page.size());
        last = mark.end;
      }
    }
  }
  // A page written into a frame as its srcdoc is judged as the page itself, read or not:
  // the markup a tag holds for its frame is no part of the page around it.
  const QString wrapped = QStringLiteral("<iframe srcdoc=\"") + page.toHtmlEscaped() + QStringLiteral("\"></iframe>");
  FUZZ_CHECK(JClusterLinesPerPage(wrapped) == JClusterLinesPerPage(page));

  // Every control lies in the page, in order, and belongs to a form of the page or none;
  // every comment lies in the page, in order.
  qsizetype lastControl = 0;
  for (const HtmlControl &control : forms.controls) {
    FUZZ_CHECK(control.form >= -1 && control.form < static_cast<int>(forms.forms.size()));
    FUZZ_CHECK(lastControl <= control.attributesEnd && control.attributesEnd <= page.size());
    lastControl = control.attributesEnd;
  }
  qsizetype lastComment = 0;
  for (const HtmlSpan &comment : forms.comments) {
    FUZZ_CHECK(lastComment <= comment.begin && comment.begin < comment.end && comment.end <= page.size());
    lastComment = comment.end;
  }

  // The report of the forms sent: only a message behind the token is one, and what it
  // says is read as the browser's forms and decides the warning.
  JClusterState state;
  FUZZ_CHECK(!ReadSentForms(report, kReportToken) || report.startsWith(kReportToken));
  if (const std::optional<std::vector<SentForm>> sent = ReadSentForms(kReportToken + report, kReportToken)) {
    for (const SentForm &form : *sent) {
      for (const HtmlSelect &select : form.selects) CheckSentOptions(select);
      (void)JClusterSentLinesPerPage(form);
    }
    JClusterFormsSent(state, *sent);
  }

  // The page handling, with the page's frames as the browser lists them: whatever the
  // page, its frames and the user's pattern hold, the page shown builds the same forms,
  // controls and frames as the page.
  const std::optional<JClusterPageRead> read = JClusterPageReadOf(options.Range(0, 1), framesJson);
  const std::vector<JClusterFrame> frames = read ? read->frames : std::vector<JClusterFrame>();
  JClusterPageConditions conditions;
  conditions.start = QDate(2024, 1, 1);
  conditions.end = QDate(2024, 12, 31);
  conditions.pattern = page.left(options.Range(0, 16));
  const JClusterPageAction action = HandleJClusterPage(page, state, conditions, frames);
  const HtmlForms shown = ReadHtmlForms(action.pageToShow);
  FUZZ_CHECK(ShapeOf(shown) == ShapeOf(forms));
  FUZZ_CHECK(TextsOf(action.pageToShow, shown) == TextsOf(page, forms));

  // The same read with the marks of the forms the browser built (each form, each control
  // with a form of its choice, each script that never runs): the marks are taken out of
  // the page kept and the page shown. Shown, each control of the page belongs to the form
  // marked, or, where it has none, to the one the page gives it; the forms and the texts
  // stay as they were.
  const QString markName = QStringLiteral("data-kestova-0123456789abcdef");
  std::vector<std::pair<qsizetype, QString>> marks;
  std::vector<int> owners;
  for (size_t f = 0; f < forms.forms.size(); ++f)
    marks.emplace_back(forms.forms[f].attributesEnd, QStringLiteral("f%1").arg(f));
  for (const HtmlControl &control : forms.controls) {
    owners.push_back(options.Range(-1, static_cast<int>(forms.forms.size()) - 1));
    if (owners.back() >= 0) marks.emplace_back(control.attributesEnd, QStringLiteral("c%1").arg(owners.back()));
  }
  for (const HtmlText &text : forms.texts)
    if (!text.shown && options.Flag()) marks.emplace_back(text.span.begin - 1, QStringLiteral("s"));
  std::stable_sort(marks.begin(), marks.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
  QString marked = page;
  for (auto mark = marks.rbegin(); mark != marks.rend(); ++mark)
    marked.insert(mark->first, QStringLiteral(" %1=\"%2\"").arg(markName, mark->second));
  JClusterState markedState;
  const JClusterPageAction owned = HandleJClusterPage(marked, markedState, conditions, frames, markName);
  FUZZ_CHECK(markedState.FetchedPageText == Cp932Encode(page) || page.contains(markName));
  FUZZ_CHECK(!owned.pageToShow.contains(markName) || page.contains(markName));
  if (owned.showPage && !page.contains(markName)) {
    const HtmlForms ownedForms = ReadHtmlForms(owned.pageToShow);
    FUZZ_CHECK(ownedForms.forms.size() == forms.forms.size());
    FUZZ_CHECK(ownedForms.controls.size() == forms.controls.size());
    for (size_t i = 0; i < forms.controls.size() && i < ownedForms.controls.size(); ++i)
      FUZZ_CHECK(ownedForms.controls[i].form == (owners[i] >= 0 ? owners[i] : forms.controls[i].form));
    FUZZ_CHECK(TextsOf(owned.pageToShow, ownedForms) == TextsOf(page, forms));
  }

  // The tally over the kept lines.
  QsoList store(nullptr);
  TallyRunState tally;
  tally.TallyTime = QDateTime(QDate(2024, 6, 1), QTime(12, 0));
  JClusterTallyInputs inputs;
  inputs.lists.daily.remarks1 = options.Flag();
  inputs.lists.daily.code.awardSymbol = "PK";
  inputs.lists.today = QDate(2024, 6, 1);
  inputs.roadStations = options.Flag() ? &Stations() : nullptr;
  inputs.contestMode = options.Flag();
  JClusterTallyHooks hooks;
  const bool goOn = options.Flag();
  hooks.askYesNo = [goOn](const QString &) { return goOn; };
  hooks.warn = [](const QString &) {};
  QStringList lines = state.JClusterPageLines.isEmpty() ? SplitPageLines(page) : state.JClusterPageLines;
  const JClusterTallyResult result = RunJClusterTally(lines, store, inputs, tally, hooks);
  FUZZ_CHECK(result.rowCount == store.Count());
  for (int i = 0; i < store.Count(); ++i) FUZZ_CHECK(std::atoi(store.GetRow(i).GetNo()) == i + 1);
  return 0;
}
