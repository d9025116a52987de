#include "WebPageAccessibility.h"

#include <QByteArray>
#include <QtGlobal>

void EnableWebPageAccessibility() {
#ifdef Q_OS_LINUX
  static constexpr char kSwitch[] = "QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY";
  if (!qEnvironmentVariableIsSet(kSwitch)) {
    qputenv(kSwitch, "1");
    return;
  }
  // The engine of this Qt takes the switch as on whatever its value; a user's "0" or an
  // empty value means off, so the engine must not find the variable at all.
  const QByteArray value = qgetenv(kSwitch).trimmed();
  if (value.isEmpty() || value == "0") qunsetenv(kSwitch);
#endif
}
