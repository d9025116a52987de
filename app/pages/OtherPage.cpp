/*
 * Turns the settings page's widgets into values and signals for the rest of the program. The
 * constructor wires each edit, box and radio button to a signal of the page, then sets up
 * ListView4 over a PrefectureListModel that is handed a pointer to prefectureSelection_ and
 * reports its checked count back through a callback. The getters read the widgets each time they
 * are asked, so callers get what is shown at that moment. MoveSettings pairs each widget or member
 * with a settings field and lets the SettingsTransfer move the value. Members such as the
 * selection, the sort order and the scroll position only reach the list when BuildPrefectureList
 * rebuilds the model.
 */
#include "OtherPage.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QSignalBlocker>

#include "InputRules.h"
#include "ListModels.h"
#include "PrefectureList.h"
#include "Settings.h"
#include "SettingsTransfer.h"
#include "ui_OtherPage.h"

// prefectureSelection_ is initialised before the model is made, because the model is given its
// address.
OtherPage::OtherPage(QWidget *parent)
    : QWidget(parent),
      ui_(std::make_unique<Ui::OtherPage>()),
      prefectureSelection_(DisplaySettings().prefectureSelection) {
  SetUpScrollablePage(this, *ui_);
  Ui::OtherPage &u = *ui_;
  u.StaticText7->setText(QStringLiteral(
      "本ｱﾌﾟﾘを配置するﾌｫﾙﾀﾞを変更するときは以下のﾌｧｲﾙとﾌｫﾙﾀﾞｰを移動してください。\n\n"
      "　　1) KESTOVA.exe\n　　2) 直下ﾌｫﾙﾀﾞ KESTOVA_DATA\n\n　　※本アプリの終了後に移動を行なってください。"));
  // "現在URLを設定" beside the colour browser's start address.
  connect(u.Button41, &QPushButton::clicked, this, &OtherPage::useCurrentColourAddressClicked);
  // All four edits feed the colour browser, so any text change, typed or set by the program, emits
  // colourBrowseSettingsChanged.
  for (QLineEdit *edit : {u.Edit16, u.Edit19, u.Edit39, u.Edit40})
    connect(edit, &QLineEdit::textChanged, this, &OtherPage::colourBrowseSettingsChanged);
  connect(u.CheckBox84, &QCheckBox::toggled, this, &OtherPage::colourBrowseSettingsChanged);
  // Fires on every keystroke, not only when editing ends.
  connect(u.Edit_JClusterURL, &QLineEdit::textChanged, this, &OtherPage::jClusterSearchAddressChanged);
  connect(u.CheckBox89, &QCheckBox::toggled, this, &OtherPage::callValuesShownChanged);
  connect(u.Button13, &QPushButton::clicked, this, &OtherPage::allPrefecturesOnClicked);
  connect(u.Button14, &QPushButton::clicked, this, &OtherPage::allPrefecturesOffClicked);
  // Every header click is routed here, and prefectureHeaderClicked discards clicks on any column
  // but 0.
  connect(u.ListView4->horizontalHeader(), &QHeaderView::sectionClicked, this, &OtherPage::prefectureHeaderClicked);
  // The frame's button that becomes the chosen one tells its frame, however it was
  // chosen; applying the settings shows the frame without choosing it (MoveSettings).
  connect(u.RadioButton30, &QRadioButton::toggled, this, &OtherPage::pngFrameNoneToggled);
  connect(u.RadioButton31, &QRadioButton::toggled, this, &OtherPage::pngFrameOneToggled);
  connect(u.RadioButton32, &QRadioButton::toggled, this, &OtherPage::pngFrameTwoToggled);
  MakeUpperCaseEdit(u.Edit_MyCALL);
  connect(u.CheckBox31, &QCheckBox::toggled, this, &OtherPage::replaceOptionsChanged);
  // Both boxes go through enableReplaceColumnChoices, which updates the dependent controls before
  // it emits replaceOptionsChanged; CheckBox31 and ComboBox2 emit it directly.
  connect(u.CheckBox33, &QCheckBox::toggled, this, &OtherPage::enableReplaceColumnChoices);
  connect(u.CheckBox39, &QCheckBox::toggled, this, &OtherPage::enableReplaceColumnChoices);
  connect(u.ComboBox2, &QComboBox::currentIndexChanged, this, &OtherPage::replaceOptionsChanged);

  QTableView *list = u.ListView4;
  // The model reads and changes the page's selection string through this pointer, not a copy of
  // its own.
  prefectureModel = new PrefectureListModel(&prefectureSelection_, this);
  // The callback runs on each change of the checks; caching the count keeps ChosenPrefectureCount
  // in step with the StaticText3 label.
  prefectureModel->SelectionChanged = [this](int count) {
    chosenCount_ = count;
    ui_->StaticText3->setText(PrefectureCountText(count));
  };
  list->setModel(prefectureModel);
  // Rows are never edited in place and only one can be selected at a time; checking is left to the
  // model.
  list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list->setSelectionBehavior(QAbstractItemView::SelectRows);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setShowGrid(true);
  list->verticalHeader()->hide();
}

OtherPage::~OtherPage() = default;

// Column widths are scaled from the base values 70 and 90 before the model is rebuilt. The count
// is then read back from the model, not left to the callback. With rows present, the first row
// becomes current and the saved scroll value is restored. On an empty list neither of these
// happens.
void OtherPage::BuildPrefectureList() {
  QTableView *list = ui_->ListView4;
  list->setColumnWidth(0, ScaleColumnWidth(this, 70));
  list->setColumnWidth(1, ScaleColumnWidth(this, 90));
  prefectureModel->Build();
  // The model's plain order is kept unless the user last chose checked-first.
  if (checkedFirst_) prefectureModel->Sort(true);
  chosenCount_ = prefectureModel->CheckedCount();
  ui_->StaticText3->setText(PrefectureCountText(chosenCount_));
  if (prefectureModel->rowCount() > 0) {
    list->setCurrentIndex(prefectureModel->index(0, 0));
    list->verticalScrollBar()->setValue(listScroll_);
  }
}

// Only column 0 flips the order, and only when there are rows. Each click alternates between
// checked-first and the plain order. The top row then becomes current, because the old current row
// may have moved.
void OtherPage::prefectureHeaderClicked(int column) {
  if (prefectureModel->rowCount() == 0 || column > 0) return;
  checkedFirst_ = !checkedFirst_;
  prefectureModel->Sort(checkedFirst_);
  ui_->ListView4->setCurrentIndex(prefectureModel->index(0, 0));
}

// The two buttons change the selection and the count at once.
void OtherPage::allPrefecturesOnClicked() { prefectureModel->SetAll(true); }
void OtherPage::allPrefecturesOffClicked() { prefectureModel->SetAll(false); }

// Only the button that becomes checked tells: the one it takes the place of says nothing.
void OtherPage::pngFrameNoneToggled(bool chosen) {
  if (chosen) emit pngFrameChosen(0);
}
void OtherPage::pngFrameOneToggled(bool chosen) {
  if (chosen) emit pngFrameChosen(1);
}
void OtherPage::pngFrameTwoToggled(bool chosen) {
  if (chosen) emit pngFrameChosen(2);
}

// CheckBox39 is usable only while CheckBox33 is checked, and ComboBox2 only while CheckBox39 is
// both checked and usable. For example, unchecking CheckBox33 disables CheckBox39 and, through
// that, ComboBox2, although CheckBox39 keeps its checked mark.
void OtherPage::enableReplaceColumnChoices() {
  ui_->CheckBox39->setEnabled(ui_->CheckBox33->isChecked());
  ui_->ComboBox2->setEnabled(ui_->CheckBox39->isChecked() && ui_->CheckBox39->isEnabled());
  emit replaceOptionsChanged();
}

bool OtherPage::AddChosenPrefectures() const { return ui_->CheckBox1->isChecked(); }
QString OtherPage::MyCall() const { return ui_->Edit_MyCALL->text(); }
QString OtherPage::LicenceSearchTemplate() const { return ui_->Edit34->text(); }
QString OtherPage::WebSearchTemplate() const { return ui_->Edit16->text(); }
QString OtherPage::MapSearchTemplate() const { return ui_->Edit17->text(); }
QString OtherPage::MyBlogAddress() const { return ui_->Edit15->text(); }
QString OtherPage::ColourStyle() const { return ui_->Edit19->text(); }
QString OtherPage::ColourStartAddress() const { return ui_->Edit39->text(); }
void OtherPage::SetColourStartAddress(const QString &address) { ui_->Edit39->setText(address); }
QString OtherPage::JClusterSearchAddress() const { return ui_->Edit_JClusterURL->text(); }
// The buttons are tested in this order; with none checked the result is None.
BrowserChoice OtherPage::ChosenBrowser() const {
  if (ui_->RadioButton27->isChecked()) return BrowserChoice::Chrome;
  if (ui_->RadioButton28->isChecked()) return BrowserChoice::Edge;
  if (ui_->RadioButton29->isChecked()) return BrowserChoice::Default;
  return BrowserChoice::None;
}

QString OtherPage::PdfMarginStyle() const { return ui_->Edit40->text(); }
bool OtherPage::PdfMarginOn() const { return ui_->CheckBox84->isChecked(); }

// Anything other than the first two enumerators focuses Edit39, so a new Setting value lands there
// unless it is given its own branch.
void OtherPage::FocusSetting(Setting setting) {
  QWidget *edit = setting == Setting::WebSearchTemplate ? ui_->Edit16
                  : setting == Setting::ColourStyle     ? ui_->Edit19
                                                        : ui_->Edit39;
  edit->setFocus(Qt::OtherFocusReason);
}

// Reads the four controls as they stand, whether enabled or not. cutTail and placeRemarks1 keep
// their ReplaceOptions defaults for the caller to fill.
ReplaceOptions OtherPage::ReplaceChoices() const {
  ReplaceOptions options;
  options.inhibit = ui_->CheckBox31->isChecked();
  options.wholeColumn = ui_->CheckBox33->isChecked();
  options.anyColumn = ui_->CheckBox39->isChecked();
  options.columnItem = ui_->ComboBox2->currentIndex();
  return options;
}

QString OtherPage::RankingDepthText() const { return ui_->ComboBox1->currentText(); }
bool OtherPage::HalfWidthPlaceNames() const { return ui_->CheckBox82->isChecked(); }
bool OtherPage::ShowPlaceSection() const { return ui_->CheckBox55->isChecked(); }
bool OtherPage::ZeroAsBlank() const { return ui_->CheckBox57->isChecked(); }
bool OtherPage::WrapSheetLines() const { return ui_->CheckBox51->isChecked(); }
bool OtherPage::SheetsWithTally() const { return ui_->CheckBox56->isChecked(); }
bool OtherPage::ShowCallValues() const { return ui_->CheckBox89->isChecked(); }

namespace {
// The band columns of the tally lists, in band-table order.
std::array<QAbstractButton *, BandCount> ShownBandBoxes(const Ui::OtherPage &u) {
  // Sixteen boxes, CheckBox58 to CheckBox73. ShownBands and MoveSettings both index this array, so
  // its order is the band order of both.
  return {u.CheckBox58, u.CheckBox59, u.CheckBox60, u.CheckBox61, u.CheckBox62, u.CheckBox63,
          u.CheckBox64, u.CheckBox65, u.CheckBox66, u.CheckBox67, u.CheckBox68, u.CheckBox69,
          u.CheckBox70, u.CheckBox71, u.CheckBox72, u.CheckBox73};
}
}  // namespace

// Flag i is taken from box i of ShownBandBoxes.
std::array<bool, BandCount> OtherPage::ShownBands() const {
  std::array<bool, BandCount> shown{};
  const auto boxes = ShownBandBoxes(*ui_);
  for (size_t i = 0; i < shown.size(); ++i) shown[i] = boxes[i]->isChecked();
  return shown;
}

std::array<QLineEdit *, 7> OtherPage::AddressEdits() const {
  const Ui::OtherPage &u = *ui_;
  return {u.Edit16, u.Edit17, u.Edit15, u.Edit19, u.Edit34, u.Edit39, u.Edit40};
}

// Only records the value. MoveSettings moves listScroll_ to and from the settings, and
// BuildPrefectureList scrolls to it.
void OtherPage::KeepListScrollPosition() { listScroll_ = ui_->ListView4->verticalScrollBar()->value(); }

void OtherPage::MoveSettings(Settings &s, const SettingsTransfer &t) {
  Ui::OtherPage &u = *ui_;
  t.Edit(u.Edit_MyCALL, s.myInfo.myCall);
  // The frame's radio buttons show the frame the window has read, which keeps a value
  // outside 0-2 as it is: showing it chooses no frame, so their handlers stay silent.
  if (t.apply) {
    // The blockers last until the closing brace, so they cover only the Radios call and not the
    // boxes that follow.
    const QSignalBlocker none(u.RadioButton30), one(u.RadioButton31), two(u.RadioButton32);
    t.Radios<int>({{u.RadioButton30, 0}, {u.RadioButton31, 1}, {u.RadioButton32, 2}}, s.window.pngFrame, 0);
  }

  // [Replace]: the "再集計" box is unchecked by every load (its key is never read).
  t.Box(u.CheckBox31, s.replace.inhibit);
  t.Box(u.CheckBox32, s.replace.recalcAfterReplace);
  t.Box(u.CheckBox33, s.replace.wholeMatchesOnly);
  t.Box(u.CheckBox39, s.replace.chosenColumnOn);
  t.Combo(u.ComboBox2, s.replace.chosenColumn);
  // A box whose loaded value equals its current one emits no toggled signal, so the enabling is
  // redone here. This is the same rule as enableReplaceColumnChoices, but without its
  // replaceOptionsChanged signal.
  if (t.apply) {
    u.CheckBox39->setEnabled(u.CheckBox33->isChecked());
    u.ComboBox2->setEnabled(u.CheckBox39->isChecked() && u.CheckBox39->isEnabled());
  }

  // [Display]
  t.Box(u.CheckBox1, s.display.addChosenPrefectures);
  // Plain members, not widgets: the list shows a newly applied selection or order only after
  // BuildPrefectureList.
  t.Value(prefectureSelection_, s.display.prefectureSelection);
  t.Value(checkedFirst_, s.display.checkedPrefecturesFirst);

  // [Other]
  OtherSettings &ot = s.other;
  t.Combo(u.ComboBox1, ot.rankingDepth);
  t.Box(u.CheckBox51, ot.wrapSheetLines);
  t.Box(u.CheckBox78, ot.wrapAtWindowWidth);
  t.Box(u.CheckBox82, ot.halfWidthKatakana);
  t.Box(u.CheckBox55, ot.showPlaceSection);
  t.Box(u.CheckBox56, ot.sheetsWithTally);
  t.Edit(u.Edit15, ot.urlMyBlog);
  t.Edit(u.Edit16, ot.urlSearch);
  t.Edit(u.Edit34, ot.urlSoumu);
  t.Edit(u.Edit17, ot.urlMap);
  t.Edit(u.Edit19, ot.colourStyle);
  t.Edit(u.Edit39, ot.colourStartUrl);
  t.Edit(u.Edit_JClusterURL, ot.jclusterSearchUrl);
  t.Edit(u.Edit40, ot.pdfMarginStyle);
  t.Box(u.CheckBox84, ot.pdfMarginOn);
  t.Box(u.CheckBox46, ot.encodeLookupWord);
  // Restored on screen only by BuildPrefectureList, and only when the list has rows.
  t.Value(listScroll_, ot.prefectureListScroll);

  // [DispFreq]
  const auto shownBands = ShownBandBoxes(u);
  // Box i carries s.dispFreq.shown[i], so the settings keep the band-table order of
  // ShownBandBoxes.
  for (size_t i = 0; i < shownBands.size(); ++i) t.Box(shownBands[i], s.dispFreq.shown[i]);
  t.Box(u.CheckBox57, s.dispFreq.zeroAsBlank);
}
