#include "SettingsPage.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QStatusBar>
#include <QToolButton>

#include "CallPickup.h"
#include "ExtractPage.h"
#include "FileUtil.h"
#include "MainWindow.h"
#include "MessageDlg.h"
#include "OtherPage.h"
#include "QsoList.h"
#include "SettingsStore.h"
#include "SpcFile.h"
#include "WebLookups.h"
#include "ui_MainWindow.h"
#include "ui_SettingsPage.h"

namespace {

QLabel *LinkLabel(const QString &text, const char *name, QWidget *parent) {
  auto *label = new QLabel(QStringLiteral("<a href=\"#\" style=\"color:blue\">%1</a>").arg(text), parent);
  label->setObjectName(name);
  label->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
  label->setCursor(Qt::PointingHandCursor);
  return label;
}

}  // namespace

SettingsPage::SettingsPage(QWidget *parent) : QWidget(parent), ui_(std::make_unique<Ui::SettingsPage>()) {
  ui_->setupUi(this);
  connect(ui_->Button47, &QPushButton::clicked, this, &SettingsPage::Button47Click);

  auto *corner = new QWidget(this);
  auto *layout = new QHBoxLayout(corner);
  layout->setContentsMargins(0, 0, 4, 0);
  StaticText43 = LinkLabel(QStringLiteral("作者ﾌﾞﾛｸﾞ"), "StaticText43", corner);
  StaticText105 = LinkLabel(QStringLiteral("ﾀﾞｳﾝﾛｰﾄﾞｻｲﾄ"), "StaticText105", corner);
  BitBtn1 = new QToolButton(corner);
  BitBtn1->setObjectName("BitBtn1");
  BitBtn1->setText(QStringLiteral("Web"));
  BitBtn1->setToolTip(QStringLiteral("外部のﾌﾞﾗｳｻﾞ起動（ 設定・その他・[5] ﾎｰﾑ ）"));
  layout->addWidget(StaticText43);
  layout->addWidget(StaticText105);
  layout->addWidget(BitBtn1);
  ui_->PageControl2->setCornerWidget(corner, Qt::TopRightCorner);
  connect(StaticText43, &QLabel::linkActivated, this, &SettingsPage::Label13Click);
  connect(StaticText105, &QLabel::linkActivated, this, &SettingsPage::Label19Click);
  connect(BitBtn1, &QToolButton::clicked, this, &SettingsPage::BitBtn1Click);
}

SettingsPage::~SettingsPage() = default;

void SettingsPage::Attach(MainWindow *form) {
  form_ = form;
  connect(ui_->PageControl2, &QTabWidget::currentChanged, this, &SettingsPage::TabSheet6Show);
  TabSheet6Show();
}

void SettingsPage::TabSheet6Show() {
  ui_->Panel19->setVisible(form_ && ui_->PageControl2->currentWidget() == form_->extractPage);
}

void SettingsPage::Label13Click() { OpenUrlInBrowser(QString::fromLatin1(MakerBlogAddress)); }
void SettingsPage::Label19Click() { OpenUrlInBrowser(QString::fromLatin1(MakerDownloadAddress)); }

void SettingsPage::BitBtn1Click() {
  if (form_) OpenUrlInBrowser(form_->otherPage->ColourStartAddress());
}

void SettingsPage::Button47Click() {
  QClipboard *clipboard = QApplication::clipboard();
  const QString text = clipboard->text();
  if (text.isEmpty()) return;
  const Ui::SettingsPage &u = *ui_;
  const QString pattern = u.CheckBox85->isChecked() ? CallPickupPatternP : CallPickupPatternF;
  const PickupForm form = u.RadioButton25->isChecked()   ? PickupForm::Commas
                          : u.RadioButton26->isChecked() ? PickupForm::Tabs
                                                         : PickupForm::Lines;
  const CallPickupResult result = PickUpCalls(text, pattern, u.CheckBox86->isChecked(), form);
  if (!result.ok) {
    // The clipboard keeps its text.
    ShowMessageDlg(result.error, MsgDlgType::Warning, mbOKOnly, QPoint(-1, -1), mbOK, form_);
    return;
  }
  clipboard->setText(result.text);
  if (form_) form_->ui()->StatusBar1->showMessage(CallPickupStatusText(result));
  if (result.calls.isEmpty()) return;
  if (ShowMessageDlg(CallPickupSpcQuestion(result.count), MsgDlgType::Warning, mbYesNo, QPoint(-1, -1), mbNo, form_) !=
      mrYes)
    return;
  // The SPC writer in pick-up mode: the list is written whether or not the store has rows.
  static QsoList emptyStore(nullptr);
  SpcRequest request;
  request.pickupMode = true;
  request.pickupCalls = result.calls;
  SpcHooks hooks;
  hooks.chooseFile = [this]() -> std::optional<QString> {
    QFileDialog dialog(form_, SpcDialogTitle(), ProgramFolder(), SpcDialogFilter());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(SpcDefaultSuffix());
    dialog.selectFile(SpcDefaultFileName());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().first();
  };
  const SpcResult spc = MakeSpcFile(TheQsoList ? *TheQsoList : emptyStore, request, hooks);
  if (!spc.message.isEmpty()) ShowMessageDlg(spc.message, MsgDlgType::Warning, mbOKOnly, QPoint(-1, -1), mbOK, form_);
}
