/*
 * Checks that text written through the CON device replaces the whole cell, so a glyph left there
 * by table text no longer shows.
 */
#include "host/drives_devices.h"

#include <gtest/gtest.h>

#include "host/console.h"
#include "host/file_system.h"
#include "host/headless_console.h"

namespace {

TEST(ConDeviceTest, WritesOverACellOfTableTextWithTheProgramsOwn) {
  ASSERT_NE(host::InstallHeadlessConsole(""), nullptr);
  host::Console& console = host::TheConsole();
  console.Video()[0] = host::Cell{'?', 7, U'\u00D8'};  // an Ø of table text
  console.SetCursorPosition(1, 1);
  auto device = host::MakeDevice("CON");
  size_t done = 0;
  ASSERT_EQ(device->Write("A", 1, &done), host::kDosOk);
  EXPECT_EQ(host::CellGlyph(console.Video()[0]), U'A');
  // An empty pointer takes the headless console out of use again.
  host::Install(std::unique_ptr<host::Console>());
}

}  // namespace
