#include "MessageDlg.h"

#include "AppCaption.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <map>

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
class MessageBox : public QMessageBox {
 public:
  MessageBox(QWidget *owner, bool escapeAnswersNothing) : QMessageBox(owner), answerNothing_(escapeAnswersNothing) {}

 protected:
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
  bool answerNothing_;
};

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
  QMessageBox *box = nullptr;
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
    QRect frame = owner ? owner->frameGeometry() : QApplication::primaryScreen()->availableGeometry();
    box->move(MessageDlgPosition(frame, box->size(), position));
    box->exec();
    auto it = results.find(box->clickedButton());
    result = it != results.end() ? it->second : mrCancel;
  } catch (...) {
    result = mrCancel;
  }
  delete box;
  return result;
}
