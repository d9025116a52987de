// The caption of the main window, the other windows and every message box.
#pragma once

#include <QString>

inline QString ProgramCaption() { return QStringLiteral("KESTOVA v1.17a (64bit)"); }
