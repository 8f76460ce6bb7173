#include "dos/write_rights.h"

#include <random>

#include "dos/io_loop.h"
#include "dos/paths.h"
#include "host/clock.h"
#include "host/file_system.h"

namespace {

// A number 0..998 from a generator seeded by the clock.
int ScratchNumber() {
  host::DateTime now = host::Now();
  uint32_t seed = static_cast<uint32_t>(((now.hour * 60 + now.minute) * 60 + now.second) * 100 +
                                        now.hundredths);
  std::minstd_rand generator(seed);
  return static_cast<int>(generator() % 999);
}

}  // namespace

bool TestWriteRights(const std::string& path) {
  std::string name = ExtractDirectory(path) + "TESTRGHT." + std::to_string(ScratchNumber());
  host::FileSystem& fs = host::TheFileSystem();
  bool saved = showErrors;
  showErrors = false;
  host::FileHandle handle = 0;
  bool created = RepeatOperation("Test schrijfrechten", [&] { return fs.Create(name, &handle); });
  showErrors = saved;
  if (created) {
    // The scratch file goes again. Another station testing the same
    // directory may have taken it away already; any other failure is
    // reported, and the directory still counts as writable.
    RepeatOperation("Sluit " + name, [&] { return fs.Close(handle); });
    RepeatOperation("Verwijder " + name, [&] {
      int code = fs.Delete(name);
      return code == host::kDosFileNotFound ? host::kDosOk : code;
    });
  }
  lastFailed = !created;
  return created;
}
