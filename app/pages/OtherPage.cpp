#include "OtherPage.h"

#include <QHeaderView>
#include <QScrollBar>

#include "InputRules.h"
#include "ListModels.h"
#include "PrefectureList.h"
#include "SettingsStore.h"
#include "ui_OtherPage.h"

OtherPage::OtherPage(QWidget *parent) : QWidget(parent), ui_(std::make_unique<Ui::OtherPage>()) {
  SetUpScrollablePage(this, *ui_);
  Ui::OtherPage &u = *ui_;
  connect(u.Button13, &QPushButton::clicked, this, &OtherPage::Button13Click);
  connect(u.Button14, &QPushButton::clicked, this, &OtherPage::Button14Click);
  connect(u.ListView4->horizontalHeader(), &QHeaderView::sectionClicked, this, &OtherPage::ListView4ColumnClick);
  // clicked, not toggled: loading the settings checks a button without choosing a frame.
  connect(u.RadioButton30, &QRadioButton::clicked, this, &OtherPage::RadioButton30Click);
  connect(u.RadioButton31, &QRadioButton::clicked, this, &OtherPage::RadioButton31Click);
  connect(u.RadioButton32, &QRadioButton::clicked, this, &OtherPage::RadioButton32Click);
  MakeUpperCaseEdit(u.Edit_MyCALL);
  connect(u.CheckBox31, &QCheckBox::toggled, this, &OtherPage::CheckBox31Click);
  connect(u.CheckBox33, &QCheckBox::toggled, this, &OtherPage::CheckBox33Click);
  connect(u.CheckBox39, &QCheckBox::toggled, this, &OtherPage::CheckBox39Click);
  connect(u.ComboBox2, &QComboBox::currentIndexChanged, this, &OtherPage::replaceOptionsChanged);

  QTableView *list = u.ListView4;
  ListView4Items = new PrefectureListModel(&PrefectureSelection, this);
  ListView4Items->SelectionChanged = [this](int count) { ui_->StaticText3->setText(PrefectureCountText(count)); };
  list->setModel(ListView4Items);
  list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list->setSelectionBehavior(QAbstractItemView::SelectRows);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setShowGrid(true);
  list->verticalHeader()->hide();
}

OtherPage::~OtherPage() = default;

void OtherPage::BuildPrefectureList() {
  QTableView *list = ui_->ListView4;
  list->setColumnWidth(0, ScaleColumnWidth(this, 70));
  list->setColumnWidth(1, ScaleColumnWidth(this, 90));
  ListView4Items->Build();
  if (PrefListCheckedFirst) ListView4Items->Sort(true);
  ui_->StaticText3->setText(PrefectureCountText(ListView4Items->CheckedCount()));
  if (ListView4Items->rowCount() > 0) {
    list->setCurrentIndex(ListView4Items->index(0, 0));
    list->verticalScrollBar()->setValue(PrefListScrollPos);
  }
}

void OtherPage::ListView4ColumnClick(int column) {
  if (ListView4Items->rowCount() == 0 || column > 0) return;
  PrefListCheckedFirst = !PrefListCheckedFirst;
  ListView4Items->Sort(PrefListCheckedFirst);
  ui_->ListView4->setCurrentIndex(ListView4Items->index(0, 0));
}

// The two buttons change the selection and the count at once.
void OtherPage::Button13Click() { ListView4Items->SetAll(true); }
void OtherPage::Button14Click() { ListView4Items->SetAll(false); }

void OtherPage::RadioButton30Click() { emit pngFrameChosen(0); }
void OtherPage::RadioButton31Click() { emit pngFrameChosen(1); }
void OtherPage::RadioButton32Click() { emit pngFrameChosen(2); }

void OtherPage::CheckBox31Click() { emit replaceOptionsChanged(); }

void OtherPage::CheckBox33Click() {
  ui_->CheckBox39->setEnabled(ui_->CheckBox33->isChecked());
  ui_->ComboBox2->setEnabled(ui_->CheckBox39->isChecked() && ui_->CheckBox39->isEnabled());
  emit replaceOptionsChanged();
}

void OtherPage::CheckBox39Click() {
  ui_->ComboBox2->setEnabled(ui_->CheckBox39->isChecked() && ui_->CheckBox39->isEnabled());
  emit replaceOptionsChanged();
}
