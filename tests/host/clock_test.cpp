#include "host/clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

#include "host/seam.h"

namespace {

// Sets NOLK_CLOCK for one test and puts the previous value back, with the
// clock it installs.
class ClockSetting {
 public:
  explicit ClockSetting(const char* value) {
    const char* old = std::getenv("NOLK_CLOCK");
    hadOld_ = old != nullptr;
    if (hadOld_) old_ = old;
    if (value != nullptr)
      setenv("NOLK_CLOCK", value, 1);
    else
      unsetenv("NOLK_CLOCK");
    previous_ = host::Install(std::unique_ptr<host::Clock>());
    host::InstallEnvironmentClock();
  }
  ~ClockSetting() {
    host::Install(std::move(previous_));
    if (hadOld_)
      setenv("NOLK_CLOCK", old_.c_str(), 1);
    else
      unsetenv("NOLK_CLOCK");
  }

 private:
  bool hadOld_ = false;
  std::string old_;
  std::unique_ptr<host::Clock> previous_;
};

struct FixedCase {
  const char* setting;
  int year, month, day, dayOfWeek, hour, minute, second;
};

TEST(ClockTest, FixedClockGivesItsMoment) {
  const FixedCase cases[] = {
      {"1990-10-24 09:05:03", 1990, 10, 24, 3, 9, 5, 3},
      {"1990-10-24 23:59", 1990, 10, 24, 3, 23, 59, 0},
      {"2000-02-29", 2000, 2, 29, 2, 0, 0, 0},
      {"1980-01-01 00:00:00", 1980, 1, 1, 2, 0, 0, 0},
      {"2024-03-31 12:00:59  ", 2024, 3, 31, 0, 12, 0, 59},
  };
  for (const FixedCase& c : cases) {
    SCOPED_TRACE(c.setting);
    ClockSetting fixed(c.setting);
    host::DateTime t = host::Now();
    EXPECT_EQ(t.year, c.year);
    EXPECT_EQ(t.month, c.month);
    EXPECT_EQ(t.day, c.day);
    EXPECT_EQ(t.dayOfWeek, c.dayOfWeek);
    EXPECT_EQ(t.hour, c.hour);
    EXPECT_EQ(t.minute, c.minute);
    EXPECT_EQ(t.second, c.second);
    EXPECT_EQ(t.hundredths, 0);
  }
}

TEST(ClockTest, FixedClockStandsStill) {
  host::DateTime moment;
  ASSERT_TRUE(host::ParseMoment("1990-10-24 09:05:03", &moment));
  host::Scoped<host::FixedClock> fixed(moment);
  host::DateTime first = host::Now();
  host::Delay(20);
  host::DateTime second = host::Now();
  EXPECT_EQ(first.second, second.second);
  EXPECT_EQ(first.hundredths, second.hundredths);
}

// A scoped clock is in use for its scope; when it ends, the clock before it
// is back, for nested scopes as for the outermost.
TEST(ClockTest, AScopedClockPutsThePreviousOneBack) {
  host::Clock* system = &host::TheClock();
  {
    host::Scoped<host::FixedClock> outer(host::DateTime{.year = 1990, .month = 10, .day = 24});
    EXPECT_EQ(&host::TheClock(), &*outer);
    {
      host::Scoped<host::FixedClock> inner(host::DateTime{.year = 2000, .month = 1, .day = 1});
      EXPECT_EQ(host::Now().year, 2000);
    }
    EXPECT_EQ(host::Now().year, 1990);
  }
  EXPECT_EQ(&host::TheClock(), system);
}

// The system clock as the C library tells it, to compare with.
std::tm LocalNow() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local;
}

TEST(ClockTest, UnusableSettingFallsBackToSystemClock) {
  const char* settings[] = {nullptr,        "",
                            "morgen",       "1990-13-01",
                            "1990-02-29",   "1990-10-24 24:00",
                            "1990-10-24 9", "1990-10-24 09:05:03 extra",
                            "1990-10-24x"};
  for (const char* setting : settings) {
    SCOPED_TRACE(setting == nullptr ? "(unset)" : setting);
    ClockSetting fixed(setting);
    std::tm before = LocalNow();
    host::DateTime t = host::Now();
    std::tm after = LocalNow();
    // The date may roll over between the two readings; it must be one of them.
    bool matchesBefore = t.year == before.tm_year + 1900 && t.month == before.tm_mon + 1 &&
                         t.day == before.tm_mday && t.dayOfWeek == before.tm_wday;
    bool matchesAfter = t.year == after.tm_year + 1900 && t.month == after.tm_mon + 1 &&
                        t.day == after.tm_mday && t.dayOfWeek == after.tm_wday;
    EXPECT_TRUE(matchesBefore || matchesAfter);
    EXPECT_GE(t.hundredths, 0);
    EXPECT_LE(t.hundredths, 99);
  }
}

TEST(ClockTest, DelayWaitsAtLeastItsTime) {
  auto start = std::chrono::steady_clock::now();
  host::Delay(30);
  auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_GE(waited, std::chrono::milliseconds(30));
}

}  // namespace
