#include "MessageDlg.h"

#include "AppCaption.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QMoveEvent>
#include <QPointer>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScreen>
#include <QScrollArea>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <map>

#include "WindowPlacement.h"

namespace {

int (*messageHook)(const QString &, MsgDlgType, MsgDlgButtons) = nullptr;
QPointer<QWidget> defaultOwner;

struct ButtonInfo {
  MsgDlgBtn button;
  const char *caption;
  QMessageBox::ButtonRole role;
  int result;
};

// Captions as the Japanese platform shows them.
const ButtonInfo kButtons[] = {
    {mbYes, "はい(&Y)", QMessageBox::YesRole, mrYes},
    {mbNo, "いいえ(&N)", QMessageBox::NoRole, mrNo},
    {mbOK, "OK", QMessageBox::AcceptRole, mrOk},
    {mbCancel, "キャンセル", QMessageBox::RejectRole, mrCancel},
    {mbAbort, "中止(&A)", QMessageBox::RejectRole, mrAbort},
    {mbRetry, "再試行(&R)", QMessageBox::AcceptRole, mrRetry},
    {mbIgnore, "無視(&I)", QMessageBox::AcceptRole, mrIgnore},
    {mbAll, "すべて(&A)", QMessageBox::YesRole, mrAll},
    {mbNoToAll, "すべていいえ(&O)", QMessageBox::NoRole, mrNoToAll},
    {mbYesToAll, "すべてはい(&A)", QMessageBox::YesRole, mrYesToAll},
    {mbHelp, "ヘルプ(&H)", QMessageBox::HelpRole, mrHelp},
    {mbClose, "閉じる(&C)", QMessageBox::RejectRole, mrClose},
};

QMessageBox::Icon IconOf(MsgDlgType type) {
  switch (type) {
    case MsgDlgType::Warning:
      return QMessageBox::Warning;
    case MsgDlgType::Error:
      return QMessageBox::Critical;
    case MsgDlgType::Information:
      return QMessageBox::Information;
    case MsgDlgType::Confirmation:
      return QMessageBox::Question;
    default:
      return QMessageBox::NoIcon;
  }
}

// The box, with Esc (and a close request) either pressing its escape button or, when
// it has none, ending the box without any answer.
//
// It shows its whole text on the screen it opens on. Qt's own box wraps a long text at
// half the screen's width whatever the screen's height, and is placed without regard to
// the screen: at a scale of 1.25 with 120 dpi fonts on a screen of 1280 x 720, and on any
// smaller one, the start prompt reached below the screen and its last line, the only one
// that explains CTRL+SHIFT, was lost. Here the text keeps its lines as written when the
// screen's available area is wide enough, else it wraps at the area's width; the box is
// as tall as its text and, only when even so the area is too short, as tall as the area,
// the text scrolling inside it. The box is then placed where it was asked to go, moved
// into the area.
class MessageBox : public QMessageBox {
 public:
  MessageBox(QWidget *owner, bool escapeAnswersNothing) : QMessageBox(owner), answerNothing_(escapeAnswersNothing) {}

  // Where the box is to go: centred on `ownerFrame` (or at `position`, see ShowMessageDlg).
  void SetPlace(const QRect &ownerFrame, QPoint position) {
    ownerFrame_ = ownerFrame;
    position_ = position;
    KeepFittedToScreen(this);
  }

 protected:
  // Qt sizes the box as it shows and at each layout request; the box is fitted after it,
  // and once more when it is on screen, when the window manager's frame is known. From
  // then on it is kept inside the area whenever the window system reports it elsewhere.
  void showEvent(QShowEvent *event) override {
    QMessageBox::showEvent(event);
    if (QWindow *window = windowHandle(); window && !watchingWindow_) {
      window->installEventFilter(this);
      watchingWindow_ = true;
    }
    FitToText();
  }
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (watched == windowHandle() && event->type() == QEvent::Expose && windowHandle()->isExposed()) {
      if (!exposed_) {
        exposed_ = true;
        FitToText();
      } else {
        KeepInsideArea();  // with the frame the manager has given it by now
      }
    }
    return QMessageBox::eventFilter(watched, event);
  }
  void moveEvent(QMoveEvent *event) override {
    QMessageBox::moveEvent(event);
    if (event->spontaneous()) KeepInsideArea();
  }
  bool event(QEvent *event) override {
    const bool result = QMessageBox::event(event);
    if (event->type() == QEvent::LayoutRequest && isVisible()) FitToText();
    // The user moves a window through the window manager, which takes the keyboard while
    // it moves the window by its frame or by keys (so that Esc can cancel the move): the
    // box loses the focus until the move ends, then the move is reported. Where the system
    // reports a press on the frame, Qt gives it as a press outside the client area. From
    // then on, where the box is reported is the user's choice.
    if ((event->type() == QEvent::WindowDeactivate && exposed_) ||
        event->type() == QEvent::NonClientAreaMouseButtonPress)
      placedByUser_ = true;
    return result;
  }

  void keyPressEvent(QKeyEvent *event) override {
    if (answerNothing_ && event->matches(QKeySequence::Cancel)) {
      reject();
      return;
    }
    QMessageBox::keyPressEvent(event);
  }
  void closeEvent(QCloseEvent *event) override {
    if (answerNothing_)
      QDialog::closeEvent(event);  // rejects: no button was clicked
    else
      QMessageBox::closeEvent(event);
  }

 private:
  void FitToText();
  void KeepInsideArea();
  // The text is put into a scroll area of the box's height.
  void ScrollText(QLabel *label, QGridLayout *grid);

  bool answerNothing_;
  QRect ownerFrame_;
  QPoint position_{-1, -1};
  QScrollArea *scroll_ = nullptr;
  int width_ = 0;  // the width chosen when the text began to scroll
  int slack_ = 0;  // the pixels added to the size last fitted (see FitToText)
  bool fitting_ = false;
  bool watchingWindow_ = false;
  bool exposed_ = false;
  bool placedByUser_ = false;  // the user has taken hold of the box to move it
  QRect refusedOuter_;         // where the box was last found outside the area
};

void MessageBox::FitToText() {
  auto *label = findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
  auto *grid = qobject_cast<QGridLayout *>(layout());
  if (fitting_ || !label || !grid) return;
  const QScopedValueRollback<bool> fitting(fitting_, true);
  // The frame the window manager gave the box once it is on screen (while the manager
  // takes a window over its frame has negative sides), else the program's other windows'.
  QMargins frame = WindowFrameMargins(this);
  if (QWindow *window = windowHandle(); window && window->isExposed()) {
    const QMargins real = window->frameMargins();
    if (real.left() >= 0 && real.top() >= 0 && real.right() >= 0 && real.bottom() >= 0) frame = real;
  }
  const QSize frameSize(frame.left() + frame.right(), frame.top() + frame.bottom());
  const QRect area =
      AvailableAreaFor(QRect(MessageDlgPosition(ownerFrame_, size() + frameSize, position_), size() + frameSize));
  const QSize room = area.size() - frameSize;
  // On a screen scaled by a fraction the window system keeps the box's size in its own
  // pixels, and what comes back can be a logical pixel short of what was asked for,
  // according to the box's place (the last line's foot was cut off): there the box asks
  // for one pixel more each way. What it added last time is no part of its width.
  const qreal ratio = devicePixelRatioF();
  const int slack = ratio == std::floor(ratio) ? 0 : 1;
  if (!scroll_) {
    // The width of the text's lines as written, with what the box puts beside them.
    label->setWordWrap(false);
    grid->activate();
    const int lines = grid->totalMinimumSize().width();
    label->setWordWrap(true);
    const int width = std::min(room.width() - slack, std::max(lines, this->width() - slack_));
    grid->activate();
    const int height = grid->totalHeightForWidth(width);
    if (height + slack <= room.height()) {
      setFixedSize(width + slack, height + slack);
      slack_ = slack;
    } else {
      width_ = width + slack;  // the box fills the area: no pixel to spare
      ScrollText(label, grid);
    }
  }
  if (scroll_) {
    label->setWordWrap(true);
    setFixedSize(std::min(width_, room.width()), room.height());
    slack_ = 0;
  }
  // The layout's request has been answered by the sizes above.
  QCoreApplication::removePostedEvents(this, QEvent::LayoutRequest);
  const QSize outer = size() + frameSize;
  const QRect wanted(MessageDlgPosition(ownerFrame_, outer, position_), outer);
  PlaceWindow(this, FitRect(wanted, area).topLeft(), size());
}

// The window system can put the box somewhere else after it has been placed and mapped.
// On a busy machine Qt took the box's position from a report made while the window
// manager was still framing it (the frame window's corner at the screen's origin), and a
// later request for the box's size carried that position: the box went to the screen's
// corner, its title bar above the screen. The box then moves back inside the area, the least
// distance; a manager that puts it at the same place again is left to have it there. Once
// the user has taken hold of the box, it stays where the user leaves it, also partly off
// the screen, as other windows do.
void MessageBox::KeepInsideArea() {
  if (!exposed_ || fitting_ || !isVisible() || placedByUser_) return;
  const QRect outer = OuterGeometry(this);
  const QRect area = AvailableAreaFor(outer);
  if (area.isEmpty() || area.contains(outer)) {
    refusedOuter_ = QRect();
    return;
  }
  if (outer == refusedOuter_) return;
  refusedOuter_ = outer;
  const QScopedValueRollback<bool> fitting(fitting_, true);
  FitToScreen(this);
}

void MessageBox::ScrollText(QLabel *label, QGridLayout *grid) {
  scroll_ = new QScrollArea(this);
  scroll_->setObjectName(QStringLiteral("MessageText"));
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setWidgetResizable(true);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The keyboard scrolls it once it has the focus, and a screen reader reads the text there.
  scroll_->setAccessibleName(label->text());
  delete grid->replaceWidget(label, scroll_);
  scroll_->setWidget(label);
  scroll_->viewport()->setAutoFillBackground(false);
  label->setAutoFillBackground(false);
}

}  // namespace

void SetMessageDlgOwner(QWidget *owner) { defaultOwner = owner; }
QWidget *MessageDlgOwner() { return defaultOwner; }

void SetMessageDlgHook(int (*hook)(const QString &, MsgDlgType, MsgDlgButtons)) { messageHook = hook; }

QPoint MessageDlgPosition(const QRect &ownerFrame, const QSize &dialogSize, QPoint position) {
  int x = position.x() != -1 ? position.x() : ownerFrame.left() + (ownerFrame.width() - dialogSize.width()) / 2;
  int y = position.y() != -1 ? position.y() : ownerFrame.top() + (ownerFrame.height() - dialogSize.height()) / 2;
  return {x, y};
}

int ShowMessageDlg(const QString &text, MsgDlgType type, MsgDlgButtons buttons, QPoint position,
                   MsgDlgBtn defaultButton, QWidget *owner) {
  if (messageHook) return messageHook(text, type, buttons);
  if (!owner) owner = defaultOwner;
  MessageBox *box = nullptr;
  int result = mrCancel;
  try {
    // Esc presses Cancel, else No, else Close. A box that offers Abort beside No asks
    // for one of two actions (the start prompt: No copies the logbook again, Abort ends
    // the program): there Esc, like closing the box, takes neither and answers mrCancel.
    const bool escapeAnswersNothing = (buttons & MsgBtn(mbAbort)) && !(buttons & MsgBtn(mbCancel));
    box = new MessageBox(owner, escapeAnswersNothing);
    box->setIcon(IconOf(type));
    box->setText(text);
    box->setTextFormat(Qt::PlainText);
    box->setWindowTitle(ProgramCaption());
    std::map<QAbstractButton *, int> results;
    QAbstractButton *escape = nullptr;
    for (const ButtonInfo &b : kButtons) {
      if (!(buttons & MsgBtn(b.button))) continue;
      QPushButton *pb = box->addButton(QString::fromUtf8(b.caption), b.role);
      results[pb] = b.result;
      if (b.button == defaultButton) box->setDefaultButton(pb);
      if (b.button == mbCancel || (!escape && (b.button == mbNo || b.button == mbClose))) escape = pb;
    }
    if (results.empty()) results[box->addButton(QStringLiteral("OK"), QMessageBox::AcceptRole)] = mrOk;
    if (escape && !escapeAnswersNothing) box->setEscapeButton(escape);
    // No system menu and no close box: the user answers with a button.
    box->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    box->adjustSize();
    const QRect frame = owner ? OuterGeometry(owner) : QApplication::primaryScreen()->availableGeometry();
    box->SetPlace(frame, position);
    box->exec();
    auto it = results.find(box->clickedButton());
    result = it != results.end() ? it->second : mrCancel;
  } catch (...) {
    result = mrCancel;
  }
  delete box;
  return result;
}
