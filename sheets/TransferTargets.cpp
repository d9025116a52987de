#include "TransferTargets.h"

#include "Cp932.h"
#include "HamlogMessages.h"

namespace {

QString FailureText(const char *peer, PeerSendStatus status) {
  switch (status) {
    case PeerSendStatus::Timeout:
      return QStringLiteral(" %1が応答しません（タイムアウト）").arg(QLatin1String(peer));
    case PeerSendStatus::Failed:
      return QStringLiteral(" %1へ送れませんでした").arg(QLatin1String(peer));
    case PeerSendStatus::Unconfirmed:
      // Sent at most once: the user looks whether it came rather than the program sending it again.
      return QStringLiteral(" %1へ届いていないかもしれません（送信中に中断）").arg(QLatin1String(peer));
    case PeerSendStatus::Sent:
    case PeerSendStatus::NotRunning:
      break;
  }
  return {};
}

void AddStatus(QString &status, const QString &text) {
  if (text.isEmpty()) return;
  if (!status.isEmpty()) status += QStringLiteral("  ");
  status += text;
}

// Why no send can go while the helper cannot run from the program folder.
QString PlaceText(PeerHelperPlace place) {
  switch (place) {
    case PeerHelperPlace::FolderGone:
      return QStringLiteral(" ﾌﾟﾛｸﾞﾗﾑのﾌｫﾙﾀﾞがなくなっています（削除されました）");
    case PeerHelperPlace::FolderOutOfReach:
      return QStringLiteral(" ﾌﾟﾛｸﾞﾗﾑのﾌｫﾙﾀﾞへ届くﾊﾟｽがありません（このｱｶｳﾝﾄが入れないﾌｫﾙﾀﾞの中へ移されています）");
    case PeerHelperPlace::Usable:
      break;
  }
  return {};
}

}  // namespace

std::pair<std::string, std::string> DraloTransferTexts(const SheetTransferTexts &texts, const QString &title,
                                                       const QString &myCall) {
  std::string first = Cp932Encode(title);
  first += '\t';
  first += Cp932Encode(myCall);
  if (texts.stationMoves) first += texts.suffix;
  first += '\t';

  std::string_view cw = texts.cw;
  if (cw.size() >= 2 && cw[0] == '/' && ((cw[1] >= '0' && cw[1] <= '9') || cw[1] == 'P')) cw.remove_prefix(2);
  std::string second(TrimBytes(cw));
  second += '\t';
  return {std::move(first), std::move(second)};
}

SheetTransferOutcome DeliverSheetTransfer(const SheetTransferTexts &texts, const SheetTransferTargets &targets,
                                          const PeerMessenger &messenger) {
  // One transfer: when no helper could be started for Turbo HAMLOG, Dralo is reported at
  // once rather than waiting out a start of its own.
  const PeerTransferScope transfer(messenger);
  SheetTransferOutcome out;
  // A send that did not go while the helper cannot run from the program folder did not go
  // because of the folder: a receiver that seemed not to run may be running, and the
  // status says so and why rather than nothing.
  PeerHelperPlace place = PeerHelperPlace::Usable;
  const auto sent = [&](PeerSendStatus status) {
    if (status == PeerSendStatus::NotRunning || status == PeerSendStatus::Failed) {
      place = messenger.HelperPlace();
      if (place != PeerHelperPlace::Usable) return PeerSendStatus::Failed;
    }
    return status;
  };
  if (!targets.inhibitHamlog) {
    const int field = targets.remarks1 ? kHamlogRemarks1 : kHamlogRemarks2;
    out.hamlog = sent(SendToHamlog(messenger, targets.sheetWindow, targets.hamlogFolder, texts.remarks, field).status);
    AddStatus(out.statusText, FailureText("Turbo HAMLOG", *out.hamlog));
  }
  if (targets.copyToClipboard) out.clipboardText = Cp932Decode(targets.cwToClipboard ? texts.cw : texts.remarks);
  if (targets.toDralo) {
    const auto [first, second] = DraloTransferTexts(texts, targets.draloTitle, targets.myCall);
    out.dralo = sent(SendToDralo(messenger, targets.mainWindow, first, second).status);
    AddStatus(out.statusText, FailureText("Dralo", *out.dralo));
  }
  AddStatus(out.statusText, PlaceText(place));
  const bool taken =
      out.hamlog == PeerSendStatus::Sent || out.clipboardText.has_value() || out.dralo == PeerSendStatus::Sent;
  if (taken) {
    out.history1 = Cp932Decode(texts.remarks);
    out.history2 = Cp932Decode(texts.cw);
  }
  return out;
}
