// The program's modal message box: caption "KESTOVA v1.17a (64bit)", centred on its owner
// (or at a given screen point), with a chosen default button and no close box.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

class QWidget;

enum class MsgDlgType { Warning = 0, Error = 1, Information = 2, Confirmation = 3, Custom = 4 };

// Buttons, in the platform's order; a set of buttons is a bit mask (MsgBtn(mbYes) | ...).
enum MsgDlgBtn {
  mbYes = 0,
  mbNo,
  mbOK,
  mbCancel,
  mbAbort,
  mbRetry,
  mbIgnore,
  mbAll,
  mbNoToAll,
  mbYesToAll,
  mbHelp,
  mbClose
};
using MsgDlgButtons = unsigned;
constexpr MsgDlgButtons MsgBtn(MsgDlgBtn b) { return 1u << b; }
constexpr MsgDlgButtons mbYesNo = (1u << mbYes) | (1u << mbNo);
constexpr MsgDlgButtons mbYesNoCancel = (1u << mbYes) | (1u << mbNo) | (1u << mbCancel);
constexpr MsgDlgButtons mbOKCancel = (1u << mbOK) | (1u << mbCancel);
constexpr MsgDlgButtons mbAbortRetryIgnore = (1u << mbAbort) | (1u << mbRetry) | (1u << mbIgnore);
constexpr MsgDlgButtons mbOKOnly = 1u << mbOK;

// Modal results.
enum ModalResult {
  mrNone = 0,
  mrOk = 1,
  mrCancel = 2,
  mrAbort = 3,
  mrRetry = 4,
  mrIgnore = 5,
  mrYes = 6,
  mrNo = 7,
  mrClose = 8,
  mrHelp = 9,
  mrTryAgain = 10,
  mrContinue = 11,
  mrAll = 12,
  mrNoToAll = 13,
  mrYesToAll = 14
};

// position: top-left corner on the screen; -1 in x or y centres on the owner in that
// direction. owner: nullptr = the main window. Returns the ModalResult of the button.
// The box shows its whole text within the available area of the screen it opens on: the
// lines as written when the area is wide enough, else wrapped at its width, the text
// scrolling only in a box as tall as the area; the box is moved into the area.
// Esc presses Cancel, else No, else Close; in a box that offers Abort and no Cancel it
// presses nothing and the result is mrCancel.
int ShowMessageDlg(const QString &text, MsgDlgType type, MsgDlgButtons buttons, QPoint position = QPoint(-1, -1),
                   MsgDlgBtn defaultButton = mbOK, QWidget *owner = nullptr);

// Where the box goes: x / y, or centred on the owner's frame (integer division).
QPoint MessageDlgPosition(const QRect &ownerFrame, const QSize &dialogSize, QPoint position);

// The owner of boxes shown without one: the main window, which sets itself.
void SetMessageDlgOwner(QWidget *owner);
QWidget *MessageDlgOwner();

// Tests answer message boxes without a user: the hook gets the text and returns the result.
void SetMessageDlgHook(int (*hook)(const QString &text, MsgDlgType type, MsgDlgButtons buttons));
