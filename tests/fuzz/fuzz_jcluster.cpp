// The J-Cluster page reader over any page: the page handling (the forms as a browser
// builds them, form pre-fill, result page check, base element, kept lines), the script
// result, the reshaping of the text and the tally over the page's lines into the QSO
// store and the tally lists.
//
// Input: the page (Shift-JIS, or UTF-8 as the browser hands it over: the last byte's
// low bit), then options at the end.
#include "Cp932.h"
#include "FuzzUtil.h"
#include "HtmlForms.h"
#include "JClusterPageHandling.h"
#include "JClusterRecords.h"
#include "JClusterTally.h"
#include "QsoList.h"
#include "RoadStationDirectory.h"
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

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
  InitFuzzApplication(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  FuzzOptions options(data, size);
  const std::string_view bytes(reinterpret_cast<const char *>(data), size);
  const QString page =
      options.Flag() ? QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size())) : Cp932Decode(bytes);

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
    const std::vector<const HtmlOption *> sent = SentOptions(select);
    FUZZ_CHECK(select.multiple || sent.size() <= 1);
    FUZZ_CHECK(!select.disabled || sent.empty());
    for (const HtmlOption *option : sent)
      FUZZ_CHECK(!option->disabled && option >= select.options.data() &&
                 option < select.options.data() + select.options.size());
    for (const HtmlOption &option : select.options) {
      FUZZ_CHECK(option.nameEnd > 0 && option.nameEnd <= page.size());
      qsizetype last = option.nameEnd;
      for (const HtmlSpan &mark : option.selectedMarks) {
        FUZZ_CHECK(last <= mark.begin && mark.begin < mark.end && mark.end <= page.size());
        last = mark.end;
      }
    }
  }
  (void)JClusterLinesPerPage(page);

  // The page handling.
  (void)JClusterScriptResultText(options.Range(0, 1), page);
  JClusterState state;
  JClusterPageConditions conditions;
  conditions.start = QDate(2024, 1, 1);
  conditions.end = QDate(2024, 12, 31);
  conditions.pattern = page.left(options.Range(0, 16));
  const JClusterPageAction action = HandleJClusterPage(page, state, conditions);
  (void)action;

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
