// The help page: one page of our own kept in the program's resources and shown at a
// fixed web address, so that the help needs no network while its links to other pages
// load from the web.
#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

// The address the help browser opens; only this address is answered by the program.
inline constexpr char HelpPageAddress[] = "https://www.example.com/kestova/help/KESTOVA.htm";
// The page in the Qt resources and the type it is served with.
inline constexpr char HelpPageResource[] = ":/help/KESTOVA.htm";
inline constexpr char HelpPageContentType[] = "text/html;charset=utf-8";

// True for the help page's address itself: the address as text, a trailing "/"
// dropped, equal to HelpPageAddress letter case included. Other pages of the same folder
// and the address in other letter case are not the help page.
bool IsHelpPageRequest(const QUrl &url);

// The stored page's bytes; empty when the resource is missing.
QByteArray HelpPageContent();
