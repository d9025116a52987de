/*
 * Sets up the settings page's tab widget and puts a corner strip on it: two link labels and a Web
 * button, whose clicks become address signals. MoveSettings carries the call-sign pick-up settings
 * between the page's widgets and a Settings object in either direction. The clipboard button picks
 * call signs out of the clipboard text, using the pattern and layout the widgets choose. It writes
 * the result back to the clipboard and, after a Yes, passes the calls on by signal.
 */
#include "SettingsPage.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

#include "CallPickup.h"
#include "MessageDlg.h"
#include "SettingsTransfer.h"
#include "ui_SettingsPage.h"

namespace {

// The "#" target only makes the text a link, so that a click emits linkActivated; the click
// handlers emit their own fixed addresses, not this target.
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
  connect(ui_->Button47, &QPushButton::clicked, this, &SettingsPage::callsFromClipboardClicked);

  // The corner widget is handed to PageControl2, which places the links and the button at the top
  // right of the settings tabs.
  auto *corner = new QWidget(this);
  auto *layout = new QHBoxLayout(corner);
  layout->setContentsMargins(0, 0, 4, 0);
  blogLink = LinkLabel(QStringLiteral("作者ﾌﾞﾛｸﾞ"), "StaticText43", corner);
  downloadLink = LinkLabel(QStringLiteral("ﾀﾞｳﾝﾛｰﾄﾞｻｲﾄ"), "StaticText105", corner);
  homeInBrowserButton = new QToolButton(corner);
  homeInBrowserButton->setObjectName("BitBtn1");
  homeInBrowserButton->setText(QStringLiteral("Web"));
  homeInBrowserButton->setToolTip(QStringLiteral("外部のﾌﾞﾗｳｻﾞ起動（ 設定・その他・[5] ﾎｰﾑ ）"));
  layout->addWidget(blogLink);
  layout->addWidget(downloadLink);
  layout->addWidget(homeInBrowserButton);
  ui_->PageControl2->setCornerWidget(corner, Qt::TopRightCorner);
  connect(blogLink, &QLabel::linkActivated, this, &SettingsPage::blogLinkClicked);
  connect(downloadLink, &QLabel::linkActivated, this, &SettingsPage::downloadLinkClicked);
  connect(homeInBrowserButton, &QToolButton::clicked, this, &SettingsPage::homeInBrowserClicked);
  connect(ui_->PageControl2, &QTabWidget::currentChanged, this, &SettingsPage::shownPageChanged);
}

SettingsPage::~SettingsPage() = default;

void SettingsPage::AddPage(QWidget *page, const QString &title) { ui_->PageControl2->addTab(page, title); }
void SettingsPage::ShowPage(QWidget *page) { ui_->PageControl2->setCurrentWidget(page); }
QWidget *SettingsPage::ShownPage() const { return ui_->PageControl2->currentWidget(); }
void SettingsPage::SetPickUpStripShown(bool shown) { ui_->Panel19->setVisible(shown); }

// No widget shows these patterns; MoveSettings copies them to and from the settings, and the
// clipboard button picks one of them.
void SettingsPage::SetCallSignPatterns(const QString &pattern, const QString &portablePattern) {
  callPatterns_.pattern = pattern;
  callPatterns_.portablePattern = portablePattern;
}

// One routine serves both directions: with t.apply the settings are written into the widgets,
// otherwise the widgets are read back. Lines is passed as the fallback layout.
void SettingsPage::MoveSettings(Settings &s, const SettingsTransfer &t) {
  Ui::SettingsPage &u = *ui_;
  CallPickupSettings &cp = s.callPickup;
  t.Radios({{u.RadioButton24, CallListLayout::Lines},
            {u.RadioButton25, CallListLayout::Comma5},
            {u.RadioButton26, CallListLayout::Tab5}},
           cp.layout, CallListLayout::Lines);
  t.Box(u.CheckBox85, cp.keepPortableSuffix);
  // The portable check box's caption is itself a setting, written on apply and read back
  // otherwise.
  if (t.apply)
    u.CheckBox85->setText(cp.portableCaption);
  else
    cp.portableCaption = u.CheckBox85->text();
  t.Box(u.CheckBox86, cp.removeDuplicates);
  t.Value(callPatterns_.pattern, cp.pattern);
  t.Value(callPatterns_.portablePattern, cp.portablePattern);
}

void SettingsPage::blogLinkClicked() { emit addressRequested(QString::fromLatin1(MakerBlogAddress)); }
void SettingsPage::downloadLinkClicked() { emit addressRequested(QString::fromLatin1(MakerDownloadAddress)); }

void SettingsPage::homeInBrowserClicked() { emit homeAddressRequested(); }

void SettingsPage::callsFromClipboardClicked() {
  QClipboard *clipboard = QApplication::clipboard();
  const QString text = clipboard->text();
  if (text.isEmpty()) return;
  const Ui::SettingsPage &u = *ui_;
  // A checked portable-suffix box selects the portable pattern. The layout falls back to one call
  // per line when neither the comma nor the tab radio is checked.
  const QString pattern = u.CheckBox85->isChecked() ? callPatterns_.portablePattern : callPatterns_.pattern;
  const PickupForm form = u.RadioButton25->isChecked()   ? PickupForm::Commas
                          : u.RadioButton26->isChecked() ? PickupForm::Tabs
                                                         : PickupForm::Lines;
  const CallPickupResult result = PickUpCalls(text, pattern, u.CheckBox86->isChecked(), form);
  if (!result.ok) {
    // The clipboard keeps its text.
    ShowMessageDlg(result.error, MsgDlgType::Warning, mbOKOnly, QPoint(-1, -1), mbOK, window());
    return;
  }
  // The clipboard is replaced only after a successful pick-up, and the status text is sent even
  // when no calls were found.
  clipboard->setText(result.text);
  emit statusText(CallPickupStatusText(result));
  if (result.calls.isEmpty()) return;
  // No is the default button, so the calls go on only after an explicit Yes.
  if (ShowMessageDlg(CallPickupSpcQuestion(result.count), MsgDlgType::Warning, mbYesNo, QPoint(-1, -1), mbNo,
                     window()) != mrYes)
    return;
  emit pickedCallsSpcRequested(result.calls);
}
