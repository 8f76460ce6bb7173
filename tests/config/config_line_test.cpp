#include "config/config_line.h"

#include <gtest/gtest.h>

#include <string>

#include "support/fault_fs.h"

namespace {

// A file system whose drive N: lies on the network.
class NetworkDriveFs : public FaultFileSystem {
 public:
  int IsNetworkDrive(char letter, bool* network) override {
    asked += letter;
    if (letter == 'N') {
      *network = true;
      return host::kDosOk;
    }
    if (letter == 'C') {
      *network = false;
      return host::kDosOk;
    }
    return host::kDosInvalidDrive;
  }
  std::string asked;
};

TEST(ConfigLineTest, NetworkDriveLetters) {
  NetworkDriveFs fs;
  ScopedFileSystem use(fs);
  EXPECT_TRUE(IsNetworkDriveLetter('N'));
  EXPECT_TRUE(IsNetworkDriveLetter('n'));
  EXPECT_FALSE(IsNetworkDriveLetter('C'));
  EXPECT_FALSE(IsNetworkDriveLetter('Q'));  // a drive that is not known
  EXPECT_EQ(fs.asked, "NNCQ");
}

}  // namespace
