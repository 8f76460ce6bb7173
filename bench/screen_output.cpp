// Throughput of the screen layer on the in-memory video cells: full-row
// writes, scrolling, full-screen windows opened and closed, and message
// boxes shown and closed. Prints one line per measurement.

#include <chrono>
#include <cstdio>
#include <string>

#include "screen/screen.h"

namespace {

template <typename Work>
void Measure(const char* name, int repeats, Work work) {
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < repeats; ++i) work(i);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%-40s %10d x  %10.3f us each  %12.0f per second\n", name, repeats,
              seconds * 1e6 / repeats, repeats / seconds);
}

}  // namespace

int main() {
  ResetScreen();
  const std::string row(80, 'x');
  Measure("WriteAt of an 80-character row", 2000000, [&](int i) { WriteAt(row, 1, i % 25 + 1); });
  Measure("PaintAttribute of 80 cells", 2000000, [&](int i) { PaintAttribute(1, i % 25 + 1, 80); });
  Measure("ScrollRowsUp of 23 rows by 1", 200000, [](int) { ScrollRowsUp(2, 24, 1); });
  Measure("OpenWindow + CloseWindow, full screen", 200000, [](int) {
    Window window;
    OpenWindow(3, 2, 78, 24, window);
    CloseWindow(window);
  });
  Measure("ShowStatus + CloseStatus, 200 characters", 100000, [](int) {
    ShowStatus(std::string(40, 'a') + " " + std::string(60, 'b') + " " + std::string(98, 'c'));
    CloseStatus();
  });
  Measure("ShowProgress + counter + CloseStatus", 200000, [](int i) {
    ShowProgress("Opbouw index C:\\DATA\\KLANT.001: ", 6);
    TextWrite(std::to_string(i));
    CloseStatus();
  });
  return 0;
}
