// The web engine's page accessibility is switched on before the engine starts, and a
// user's own setting of the switch is left as the user wrote it. That the real program
// does so and a screen reader then reads the help page is app_accessible_web_tests'.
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

TEST(WebPageAccessibility, SwitchedOnUnlessTheUserSetIt) {
  SwitchKept kept;
#ifdef Q_OS_LINUX
  const std::optional<QByteArray> unset = QByteArray("1");
#else
  const std::optional<QByteArray> unset;  // the engine needs no switch there
#endif
  const struct {
    std::optional<QByteArray> user, engine;
  } cases[] = {
      {std::nullopt, unset},
      {QByteArray("0"), QByteArray("0")},  // the user's "off" (for the engines that read it so)
      {QByteArray("1"), QByteArray("1")},
  };
  for (const auto &c : cases) {
    SwitchKept::Set(c.user);
    EnableWebPageAccessibility();
    const std::optional<QByteArray> engine =
        qEnvironmentVariableIsSet(kSwitch) ? std::optional<QByteArray>(qgetenv(kSwitch)) : std::nullopt;
    EXPECT_EQ(engine, c.engine) << (c.user ? c.user->constData() : "(not set)");
  }
}

}  // namespace
