// Opening a web address in the user's browser, as the shell's "open" verb does on
// Windows. Only http and https addresses that parse are opened, and the address goes to
// the opener as one argument, never through a shell: a look-up word can then neither
// run a program nor open a local file.
#pragma once

#include <QString>
#include <QUrl>

// A valid http or https address with a host.
bool IsOpenableWebUrl(const QUrl &url);

// Hands the address to the desktop's opener (Linux: `opener`, default "xdg-open", started
// detached; Windows: ShellExecute "open") and returns at once. False when the address is
// not openable or the opener could not be started.
bool OpenWebUrl(const QUrl &url, const QString &opener = {});
