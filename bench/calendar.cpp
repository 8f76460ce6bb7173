// The calendar on the path of every date field shown, printed or indexed:
// reading the stored YYYYMMDD text and writing the display form, per call.
//
//   bench_calendar [calls]      (default 2,000,000)

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "cards/calendar.h"

namespace {

template <typename F>
double NanosecondsPerCall(long calls, F&& f) {
  auto start = std::chrono::steady_clock::now();
  for (long i = 0; i < calls; ++i) f(i);
  std::chrono::duration<double, std::nano> spent = std::chrono::steady_clock::now() - start;
  return spent.count() / static_cast<double>(calls);
}

long sink = 0;  // kept alive by the final print

}  // namespace

int main(int argc, char** argv) {
  long calls = argc > 1 ? std::atol(argv[1]) : 2000000;
  if (calls <= 0) calls = 2000000;
  InitTimeTexts();
  // A spread of real dates, as a table column holds them.
  std::string stored[1024];
  for (int i = 0; i < 1024; ++i) stored[i] = StoredDateText(726763 + i * 37);

  double parse =
      NanosecondsPerCall(calls, [&](long i) { sink += StoredDateDayNumber(stored[i & 1023]); });
  double shortForm = NanosecondsPerCall(calls, [&](long i) {
    sink += static_cast<long>(DateFieldText(726763 + static_cast<int32_t>(i & 1023), 0, 8).size());
  });
  double weekdayForm = NanosecondsPerCall(calls, [&](long i) {
    sink += static_cast<long>(DateFieldText(726763 + static_cast<int32_t>(i & 1023), 5, 15).size());
  });
  double field = NanosecondsPerCall(calls, [&](long i) {
    sink += static_cast<long>(DateFieldText(StoredDateDayNumber(stored[i & 1023]), 3, 11).size());
  });
  double words =
      NanosecondsPerCall(calls, [&](long i) { sink += ParseDate("24 oktober 1990", "%d %M %4y"); });
  std::printf("calls per measurement:                 %ld  (check %ld)\n", calls, sink);
  std::printf("StoredDateDayNumber (YYYYMMDD):        %8.1f ns\n", parse);
  std::printf("DateFieldText form 0, width 8:         %8.1f ns\n", shortForm);
  std::printf("DateFieldText form 5, width 15:        %8.1f ns\n", weekdayForm);
  std::printf("stored text to form 3, width 11:       %8.1f ns\n", field);
  std::printf("ParseDate \"%%d %%M %%4y\":                %8.1f ns\n", words);
  return 0;
}
