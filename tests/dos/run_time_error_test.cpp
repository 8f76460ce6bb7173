// The run-time error report: a fatal fault ends the program with one message
// box, the start-up screen state back and the error code as exit status.

#include <gtest/gtest.h>

#include <cstdio>
#include <new>

#include "dos/dos_layer.h"
#include "dos/io_result.h"
#include "dos_fixture.h"
#include "host/exit.h"
#include "screen/cursor.h"
#include "screen/key_codes.h"
#include "screen/video.h"

namespace {

// Writes to stderr what the message box shows while the program waits, so
// that the parent of the dying process can read it.
class ReportingConsole : public FakeConsole {
 public:
  host::KeyPress ReadKey() override {
    ++waits;
    std::fprintf(stderr, "box: %s\n", RecordingConsole::Shown(messageText).c_str());
    return FakeConsole::ReadKey();
  }
  int waits = 0;
};

ReportingConsole* reporting = nullptr;

// The last exit step to run: the screen state once every other step ran.
void DumpEndState() {
  std::fprintf(stderr, "waits=%d attr=%d cursor=%d/%d\n", reporting->waits, currentAttribute,
               host::TheConsole().CursorStart(), host::TheConsole().CursorEnd());
}

// The program's start as far as the report needs it, then a changed screen
// state, then the fault.
template <typename Fault>
void RunUntilFault(Fault fault) {
  auto console = std::make_unique<ReportingConsole>();
  reporting = console.get();
  console->PushKey(kKeyEnter);
  host::Install(std::move(console));
  host::ResetExitSteps();
  host::AddExitStep(DumpEndState);
  InitScreen();
  InitKeyboard();
  InitDosLayer();
  currentAttribute = 0x4F;
  HideCursor();
  fault();
}

volatile int zero = 0;

// Under the undefined-behaviour sanitizer the division is the processor's,
// not the sanitizer's report.
__attribute__((no_sanitize("undefined"))) int Divide(int a, int b) { return a / b; }

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

TEST(RunTimeErrorDeathTest, DivisionByZero) {
  EXPECT_EXIT(
      RunUntilFault([] { std::printf("%d", Divide(100, zero)); }), ::testing::ExitedWithCode(200),
      "box: Programma be\x89indigd\\. \\[[0-9]+:[0-9]+\\] Deling door nul\\. Druk op een toets\\.\n"
      "waits=1 attr=7 cursor=6/7\n");
}

TEST(RunTimeErrorDeathTest, OutOfMemory) {
  if (kAddressSanitizer) GTEST_SKIP() << "the address sanitizer answers a failed allocation itself";
  EXPECT_EXIT(RunUntilFault([] {
                std::set_new_handler(std::get_new_handler());
                void* p = ::operator new(static_cast<size_t>(1) << 62);
                std::printf("%p", p);
              }),
              ::testing::ExitedWithCode(203),
              "box: Programma be\x89indigd\\. \\[0:0\\] Onvoldoende geheugen op Heap\\. Corrigeer "
              "met ZRSTACK\\. "
              "Druk op een toets\\.\nwaits=1");
}

TEST(RunTimeErrorDeathTest, NormalEndShowsNothing) {
  EXPECT_EXIT(RunUntilFault([] { host::ExitProgram(0); }), ::testing::ExitedWithCode(0),
              "^waits=0 attr=7 cursor=6/7\n$");
}

TEST(RunTimeErrorReport, WithoutAnErrorAddressNothingIsShown) {
  host::ResetExitSteps();
  ResetIoResult();
  messageText = "ongewijzigd";
  host::exitCode = 5;
  ReportRunTimeError();
  EXPECT_EQ(messageText, "ongewijzigd");
  EXPECT_EQ(lastError, 5);
  host::ResetExitSteps();
  ResetIoResult();
}

}  // namespace
