/*
 * Builds the extraction-conditions page from its generated form and connects its check boxes and
 * buttons to the enable, disable and bulk on/off handlers. BandBoxes, ModeBoxes and ModeEdits
 * return controls in a fixed order. ReadExtractionConditions, the enable handlers and MoveSettings
 * all index those arrays by position, so each order must match the fields it fills.
 * ReadExtractionConditions takes a snapshot of the controls as a value. MoveSettings moves values
 * between the controls and Settings, in the direction that the transfer's apply flag chooses.
 */
#include "ExtractPage.h"

#include <QApplication>
#include <QRegularExpressionValidator>

#include "ColourEditor.h"
#include "InputRules.h"
#include "Settings.h"
#include "SettingsTransfer.h"
#include "ui_ExtractPage.h"

namespace {

// A disabled edit shows the button face colour, as the design has it.
void PaintEdit(QLineEdit *edit, bool enabled) {
  // Only the Base role is replaced, taken from the application palette, so every other role the
  // edit's own palette holds stays as it was.
  QPalette palette = edit->palette();
  palette.setColor(QPalette::Base, enabled ? QApplication::palette().color(QPalette::Base)
                                           : QApplication::palette().color(QPalette::Button));
  edit->setPalette(palette);
}

}  // namespace

ExtractPage::ExtractPage(QWidget *parent) : QWidget(parent), ui_(std::make_unique<Ui::ExtractPage>()) {
  SetUpScrollablePage(this, *ui_);
  Ui::ExtractPage &u = *ui_;
  connect(u.CheckBox36, &QCheckBox::toggled, this, &ExtractPage::EnableKindConditions);
  connect(u.CheckBox28, &QCheckBox::toggled, this, &ExtractPage::enableBandBoxes);
  connect(u.CheckBox7, &QCheckBox::toggled, this, &ExtractPage::enableModeBoxes);
  connect(u.Button4, &QPushButton::clicked, this, &ExtractPage::bandsOnClicked);
  connect(u.Button5, &QPushButton::clicked, this, &ExtractPage::bandsOffClicked);
  connect(u.Button6, &QPushButton::clicked, this, &ExtractPage::modesOnClicked);
  connect(u.Button7, &QPushButton::clicked, this, &ExtractPage::modesOffClicked);
  // CheckBox40 is connected twice, and Qt calls the slots in connection order:
  // fillEmptyRecordRange fills an empty end first, then recordRangeOnChanged is re-emitted, so its
  // listeners already see both ends filled.
  connect(u.CheckBox40, &QCheckBox::toggled, this, &ExtractPage::fillEmptyRecordRange);
  connect(u.CheckBox40, &QCheckBox::toggled, this, &ExtractPage::recordRangeOnChanged);
  // Only RadioButton1 is watched; the forwarded bool is true when Remarks1 holds the place codes.
  connect(u.RadioButton1, &QRadioButton::toggled, this, &ExtractPage::placeCodeColumnChanged);
  // The record-number range takes digits only; the call sign is kept in capitals.
  for (QLineEdit *edit : {u.Edit13, u.Edit14, u.Edit22})
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
  // The digits-only pattern above also accepts an empty text, which is why fillEmptyRecordRange
  // exists.
  MakeUpperCaseEdit(u.Edit12);
  MakeDatePickerTypable(u.DatePicker3);
}

ExtractPage::~ExtractPage() = default;

// Index i is band i of the band table, not widget order: CheckBox25 sits between 18 and 19, and
// CheckBox27 between 23 and 24.
std::array<QAbstractButton *, BandCount> ExtractPage::BandBoxes() const {
  const Ui::ExtractPage &u = *ui_;
  return {u.CheckBox12, u.CheckBox13, u.CheckBox14, u.CheckBox15, u.CheckBox16, u.CheckBox17,
          u.CheckBox18, u.CheckBox25, u.CheckBox19, u.CheckBox20, u.CheckBox21, u.CheckBox22,
          u.CheckBox23, u.CheckBox27, u.CheckBox24, u.CheckBox26};
}

// ReadExtractionConditions fills c.modes by position in this array.
std::array<QAbstractButton *, 7> ExtractPage::ModeBoxes() const {
  const Ui::ExtractPage &u = *ui_;
  return {u.CheckBox11, u.CheckBox3, u.CheckBox4, u.CheckBox29, u.CheckBox5, u.CheckBox6, u.CheckBox30};
}

std::array<QLineEdit *, 6> ExtractPage::ModeEdits() const {
  const Ui::ExtractPage &u = *ui_;
  return {u.Edit3, u.Edit6, u.Edit7, u.Edit8, u.Edit9, u.Edit11};
}

ExtractionConditions ExtractPage::ReadExtractionConditions(QDate periodStart, QDate periodEnd,
                                                           const std::string &startRecNo) const {
  const Ui::ExtractPage &u = *ui_;
  ExtractionConditions c;
  c.periodStart = periodStart;
  c.periodEnd = periodEnd;
  c.remarks1 = u.RadioButton1->isChecked();
  c.allKinds = u.CheckBox36->isChecked();
  c.kindJcc = u.CheckBox10->isChecked();
  c.kindRoadStation = u.CheckBox8->isChecked();
  c.kindContest = u.CheckBox42->isChecked();
  // Each free word's row holds its box, its text and two of its three radios; the first radio
  // (RadioButton3, 5 or 7) is never read.
  const struct {
    QAbstractButton *on;
    QLineEdit *text;
    QAbstractButton *must, *excludes;
  } words[3] = {{u.CheckBox34, u.Edit1, u.RadioButton4, u.RadioButton9},
                {u.CheckBox9, u.Edit5, u.RadioButton6, u.RadioButton10},
                {u.CheckBox35, u.Edit10, u.RadioButton8, u.RadioButton11}};
  for (size_t i = 0; i < 3; ++i) {
    FreeWord &w = c.words[i];
    w.on = words[i].on->isChecked();
    w.text = words[i].text->text();
    // The option comes from the two named radios, so any other state reads as Contains. For
    // example, with RadioButton9 checked and RadioButton4 not, word 0 gets Excludes.
    w.option = words[i].must->isChecked()       ? WordOption::MustContain
               : words[i].excludes->isChecked() ? WordOption::Excludes
                                                : WordOption::Contains;
  }
  c.callOn = u.CheckBox38->isChecked();
  c.callText = u.Edit12->text();
  c.rangeOn = u.CheckBox40->isChecked();
  c.rangeStart = u.Edit13->text();
  c.rangeEnd = u.Edit14->text();
  c.startRecNo = startRecNo;
  c.qthNoLicence = u.CheckBox44->isChecked();
  c.qslNotSent = u.CheckBox45->isChecked();
  c.qslMark = u.Edit21->text();
  c.allBands = u.CheckBox28->isChecked();
  const auto bands = BandBoxes();
  // These loops are bounded by the sizes of ExtractionConditions' arrays, so bands, modes and
  // freeModes must not be longer than BandBoxes, ModeBoxes (7) and ModeEdits (6).
  for (size_t i = 0; i < c.bands.size(); ++i) c.bands[i] = bands[i]->isChecked();
  c.allModes = u.CheckBox7->isChecked();
  const auto modes = ModeBoxes();
  for (size_t i = 0; i < c.modes.size(); ++i) c.modes[i] = modes[i]->isChecked();
  c.freeModesOn = u.CheckBox2->isChecked();
  const auto edits = ModeEdits();
  for (size_t i = 0; i < c.freeModes.size(); ++i) c.freeModes[i] = edits[i]->text();
  return c;
}

// Each end is set only when it differs, so an end that already holds the value keeps its cursor
// and selection.
void ExtractPage::SetRecordRange(const QString &start, const QString &end) {
  if (ui_->Edit13->text() != start) ui_->Edit13->setText(start);
  if (ui_->Edit14->text() != end) ui_->Edit14->setText(end);
}

// The widgets are hidden, not disabled, so the enabled state that EnableKindConditions set is
// still in place when J-Cluster mode goes off.
void ExtractPage::SetJClusterMode(bool on) {
  Ui::ExtractPage &u = *ui_;
  QWidget *const kinds[] = {u.CheckBox36, u.CheckBox10, u.CheckBox8, u.CheckBox42};
  QWidget *const logbookConditions[] = {u.CheckBox34,   u.Edit1,          u.WordOptions1, u.CheckBox9,    u.Edit5,
                                        u.WordOptions2, u.CheckBox35,     u.Edit10,       u.WordOptions3, u.CheckBox38,
                                        u.Edit12,       u.CheckBox44,     u.CheckBox45,   u.Edit21,       u.CheckBox40,
                                        u.Edit13,       u.Label_RecTilde, u.Edit14,       u.GroupBox3,    u.GroupBox4};
  for (QWidget *w : kinds) w->setVisible(!on);
  for (QWidget *w : logbookConditions) w->setVisible(!on);
}

// With CheckBox36 checked, enabled is false. The three kind boxes, the three free-word boxes,
// their nine radios and their three edits are then disabled, and the edits take the button colour.
// CheckBox36 itself always stays usable.
void ExtractPage::EnableKindConditions() {
  Ui::ExtractPage &u = *ui_;
  const bool enabled = !u.CheckBox36->isChecked();
  for (QWidget *w : {static_cast<QWidget *>(u.CheckBox10), static_cast<QWidget *>(u.CheckBox8),
                     static_cast<QWidget *>(u.CheckBox42), static_cast<QWidget *>(u.CheckBox34),
                     static_cast<QWidget *>(u.CheckBox9), static_cast<QWidget *>(u.CheckBox35)})
    w->setEnabled(enabled);
  for (QAbstractButton *b : {u.RadioButton3, u.RadioButton4, u.RadioButton9, u.RadioButton5, u.RadioButton6,
                             u.RadioButton10, u.RadioButton7, u.RadioButton8, u.RadioButton11})
    b->setEnabled(enabled);
  for (QLineEdit *edit : {u.Edit1, u.Edit5, u.Edit10}) {
    edit->setEnabled(enabled);
    PaintEdit(edit, enabled);
  }
}

// Checking "all bands" (CheckBox28) disables every band box but leaves its checked state alone.
void ExtractPage::enableBandBoxes() {
  const bool enabled = !ui_->CheckBox28->isChecked();
  for (QAbstractButton *b : BandBoxes()) b->setEnabled(enabled);
}

// Besides the seven mode boxes, the user-mode switch CheckBox2 and its six edits follow CheckBox7
// too.
void ExtractPage::enableModeBoxes() {
  const bool enabled = !ui_->CheckBox7->isChecked();
  for (QAbstractButton *b : ModeBoxes()) b->setEnabled(enabled);
  ui_->CheckBox2->setEnabled(enabled);
  for (QLineEdit *edit : ModeEdits()) {
    edit->setEnabled(enabled);
    PaintEdit(edit, enabled);
  }
}

// Unchecking CheckBox28 first fires its toggled signal, which runs enableBandBoxes, so the boxes
// are enabled before they are checked. If CheckBox28 was already off, no signal fires.
void ExtractPage::bandsOnClicked() {
  ui_->CheckBox28->setChecked(false);
  for (QAbstractButton *b : BandBoxes()) b->setChecked(true);
}

void ExtractPage::bandsOffClicked() {
  ui_->CheckBox28->setChecked(true);
  for (QAbstractButton *b : BandBoxes()) b->setChecked(false);
}

// The edits are only repainted here. Their enabled state changes only through enableModeBoxes,
// which CheckBox7's toggle runs when its state really changes.
void ExtractPage::modesOnClicked() {
  ui_->CheckBox7->setChecked(false);
  for (QAbstractButton *b : ModeBoxes()) b->setChecked(true);
  ui_->CheckBox2->setChecked(true);
  for (QLineEdit *edit : ModeEdits()) PaintEdit(edit, true);
}

// Checking CheckBox7 disables the boxes through enableModeBoxes before they are unchecked, so they
// end up both off and disabled.
void ExtractPage::modesOffClicked() {
  ui_->CheckBox7->setChecked(true);
  for (QAbstractButton *b : ModeBoxes()) b->setChecked(false);
  ui_->CheckBox2->setChecked(false);
  for (QLineEdit *edit : ModeEdits()) PaintEdit(edit, false);
}

// This runs on both directions of the toggle and fills only empty ends. For example, with Edit13
// empty and Edit14 "250", the range becomes 1 to 250.
void ExtractPage::fillEmptyRecordRange() {
  if (ui_->Edit13->text().isEmpty()) ui_->Edit13->setText(QStringLiteral("1"));
  if (ui_->Edit14->text().isEmpty()) ui_->Edit14->setText(QStringLiteral("9999999"));
}

bool ExtractPage::RecordRangeOn() const { return ui_->CheckBox40->isChecked(); }
void ExtractPage::SetRecordRangeOn(bool on) { ui_->CheckBox40->setChecked(on); }
void ExtractPage::SetRecordRangeStart(const QString &start) { ui_->Edit13->setText(start); }
void ExtractPage::SetRecordRangeEnd(const QString &end) { ui_->Edit14->setText(end); }

bool ExtractPage::PlaceCodesInRemarks1() const { return ui_->RadioButton1->isChecked(); }
bool ExtractPage::RoadStationsApart() const { return ui_->CheckBox37->isChecked(); }
bool ExtractPage::ContestsApart() const { return ui_->CheckBox41->isChecked(); }

// These are the same texts that ReadExtractionConditions puts into freeModes, in ModeEdits order.
std::array<QString, 6> ExtractPage::UserModes() const {
  std::array<QString, 6> modes;
  const auto edits = ModeEdits();
  for (size_t i = 0; i < modes.size(); ++i) modes[i] = edits[i]->text();
  return modes;
}

QDate ExtractPage::StartUpStartDate() const { return ui_->DatePicker3->date(); }
QDateTimeEdit *ExtractPage::StartUpStartPicker() const { return ui_->DatePicker3; }

// Only plain text passes through the hidden copies; any formatting in the rich edits is dropped.
QString ExtractPage::AwardSheetCopy() const { return ui_->RichEdit1_TMP->toPlainText(); }
QString ExtractPage::AreaSheetCopy() const { return ui_->RichEdit2_TMP->toPlainText(); }
void ExtractPage::SetAwardSheetCopy(const QString &text) { ui_->RichEdit1_TMP->setPlainText(text); }
void ExtractPage::SetAreaSheetCopy(const QString &text) { ui_->RichEdit2_TMP->setPlainText(text); }

std::array<QLineEdit *, 3> ExtractPage::FreeWordEdits() const { return {ui_->Edit1, ui_->Edit5, ui_->Edit10}; }
QLineEdit *ExtractPage::CallSignEdit() const { return ui_->Edit12; }
std::array<QLineEdit *, 2> ExtractPage::RecordRangeEdits() const { return {ui_->Edit13, ui_->Edit14}; }
QWidget *ExtractPage::SheetTextEditor() const { return ui_->RichEdit1; }

ColourEditor *ExtractPage::ClipboardColourEditor() const { return ui_->ClipboardEditor; }

void ExtractPage::MoveSettings(Settings &s, const SettingsTransfer &t) {
  Ui::ExtractPage &u = *ui_;
  // [Date]
  DateSettings &d = s.date;
  // The date picker has no helper on the transfer, so each direction is written out: applying sets
  // the picker before the boxes, and reading stores it after them.
  if (t.apply) u.DatePicker3->setDateTime(d.startUpStart);
  t.Box(u.CheckBox87, d.startUpSetsStart);
  t.Box(u.CheckBox88, d.startUpEndsToday);
  t.Box(u.CheckBox97, d.startUpStartsToday);
  if (!t.apply) d.startUpStart = u.DatePicker3->dateTime();

  // [Item], [Find]
  t.Radios({{u.RadioButton1, RemarksColumn::Remarks1}, {u.RadioButton2, RemarksColumn::Remarks2}},
           s.item.placeCodeColumn, RemarksColumn::None);
  FindSettings &fd = s.find;
  t.Box(u.CheckBox36, fd.everything);
  t.Box(u.CheckBox10, fd.jccCodes);
  t.Box(u.CheckBox8, fd.roadStations);
  t.Box(u.CheckBox42, fd.contests);
  const std::array<QAbstractButton *, 3> freeWordBoxes = {u.CheckBox34, u.CheckBox9, u.CheckBox35};
  for (size_t i = 0; i < 3; ++i) t.Box(freeWordBoxes[i], fd.freeWordOn[i]);
  t.Box(u.CheckBox37, fd.roadStationsApart);
  t.Box(u.CheckBox41, fd.contestsApart);
  // "含む", "必ず含む", "含まない" of each free word.
  const std::array<std::array<QAbstractButton *, 3>, 3> wordOptions = {
      {{u.RadioButton3, u.RadioButton4, u.RadioButton9},
       {u.RadioButton5, u.RadioButton6, u.RadioButton10},
       {u.RadioButton7, u.RadioButton8, u.RadioButton11}}};
  // Each free word's three radios map in row order to Any, All and Excluded. Here the first radio
  // is stored as well, unlike in ReadExtractionConditions.
  for (size_t i = 0; i < 3; ++i)
    t.Radios({{wordOptions[i][0], FreeWordMatch::Any},
              {wordOptions[i][1], FreeWordMatch::All},
              {wordOptions[i][2], FreeWordMatch::Excluded}},
             fd.freeWordMatch[i], FreeWordMatch::Excluded);
  const std::array<QLineEdit *, 3> freeWordEdits = FreeWordEdits();
  for (size_t i = 0; i < 3; ++i) t.Edit(freeWordEdits[i], fd.freeWords[i]);
  t.Box(u.CheckBox38, fd.callSignOn);
  t.Edit(u.Edit12, fd.callSign);
  t.Box(u.CheckBox44, fd.noLicenseOnly);
  t.Box(u.CheckBox45, fd.qslNotSent);
  t.Edit(u.Edit21, fd.qslExcludeMark);
  t.Edit(u.Edit22, fd.qslOtherMark);
  t.Box(u.CheckBox40, fd.recordRangeOn);
  t.Edit(u.Edit13, fd.firstRecord);
  t.Edit(u.Edit14, fd.lastRecord);

  // [Band], [Mode]
  t.Box(u.CheckBox28, s.band.all);
  // The band loop runs to BandBoxes().size(), so s.band.bands needs at least BandCount entries.
  const auto bandBoxes = BandBoxes();
  for (size_t i = 0; i < bandBoxes.size(); ++i) t.Box(bandBoxes[i], s.band.bands[i]);
  ModeSettings &md = s.mode;
  t.Box(u.CheckBox11, md.cw);
  t.Box(u.CheckBox3, md.ssb);
  t.Box(u.CheckBox4, md.fm);
  t.Box(u.CheckBox29, md.am);
  t.Box(u.CheckBox6, md.rtty);
  t.Box(u.CheckBox5, md.psk);
  t.Box(u.CheckBox30, md.sstv);
  t.Box(u.CheckBox2, md.userModesOn);
  const auto modeEdits = ModeEdits();
  // md.userModes needs at least six entries; after it, the clipboard colour editor moves its own
  // part with the same settings and direction.
  for (size_t i = 0; i < modeEdits.size(); ++i) t.Edit(modeEdits[i], md.userModes[i]);

  // [Other]
  u.ClipboardEditor->MoveSettings(s, t);
}
