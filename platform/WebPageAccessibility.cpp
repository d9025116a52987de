#include "WebPageAccessibility.h"

#include <QByteArray>
#include <QtGlobal>

void EnableWebPageAccessibility() {
#ifdef Q_OS_LINUX
  static constexpr char kSwitch[] = "QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY";
  if (!qEnvironmentVariableIsSet(kSwitch)) qputenv(kSwitch, "1");
#endif
}
