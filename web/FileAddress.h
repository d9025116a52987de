// Which file a file: address reaches in the embedded browser. The browser reads an address
// by the URL standard, not as QUrl::toLocalFile() does: a host (localhost, 127.0.0.1, any
// other) is no part of the path; "." and ".." segments, also spelt with "%2e", are taken
// out of the path before the file system sees it, so "/a/nosuch/../f" is "/a/f" whether
// "nosuch" exists or not; the path's percent escapes name its bytes, UTF-8 or not. A check
// of what an address leads to must resolve it the same way.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// The path (its bytes, "." and ".." taken out) that the browser opens for `address` as
// EdgeBrowser::Navigate hands it on (trimmed, through QUrl); nullopt for any other address
// than a file: one, and for a path that names an escaped "/", which the browser opens not at
// all. The host is left aside: a host that names this machine leads to the same path, and
// one that names another leads nowhere.
std::optional<QByteArray> FileAddressPath(const QString &address);
