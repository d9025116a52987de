// The web engine's page accessibility is switched on before the engine starts; a user's
// "0" or empty value switches it off (the variable is taken away, since the engine reads
// any value as on), and any other value of the user's is left as the user wrote it. That
// the real program does so, and a screen reader then reads the pages or leaves them
// unread, is app_accessible_web_tests'.
#include "WebPageAccessibility.h"

#include <gtest/gtest.h>
#include <QByteArray>
#include <optional>

namespace {

constexpr char kSwitch[] = "QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY";

// The switch as the test found it, put back afterwards.
class SwitchKept {
 public:
  SwitchKept() {
    if (qEnvironmentVariableIsSet(kSwitch)) before_ = qgetenv(kSwitch);
  }
  ~SwitchKept() { Set(before_); }
  static void Set(const std::optional<QByteArray> &value) {
    if (value)
      qputenv(kSwitch, *value);
    else
      qunsetenv(kSwitch);
  }

 private:
  std::optional<QByteArray> before_;
};

TEST(WebPageAccessibility, SwitchedOnUnlessTheUserSwitchedItOff) {
  SwitchKept kept;
  const std::optional<QByteArray> off;  // no variable: the engine leaves the pages unread
  const struct {
    std::optional<QByteArray> user, engine;  // engine: as the engine of Linux finds it
  } cases[] = {
      {std::nullopt, QByteArray("1")},
      {QByteArray("0"), off},
      {QByteArray(""), off},
      {QByteArray(" 0 "), off},
      {QByteArray("1"), QByteArray("1")},
      {QByteArray("yes"), QByteArray("yes")},
      {std::nullopt, QByteArray("1")},  // after a user's "0", a start without it
  };
  for (const auto &c : cases) {
    SwitchKept::Set(c.user);
    EnableWebPageAccessibility();
    const std::optional<QByteArray> engine =
        qEnvironmentVariableIsSet(kSwitch) ? std::optional<QByteArray>(qgetenv(kSwitch)) : std::nullopt;
#ifdef Q_OS_LINUX
    EXPECT_EQ(engine, c.engine) << (c.user ? c.user->constData() : "(not set)");
#else
    EXPECT_EQ(engine, c.user);  // the engine needs no switch there: nothing is done
#endif
  }
}

}  // namespace
