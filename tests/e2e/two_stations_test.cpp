// Two stations on one shared card file: this process browses while another
// nolk process rebuilds an index; the browsing station notices the change
// with its tick and shows the cards of the new index, whether the index was
// rebuilt in the file it holds or in a new file under the same name. And a
// station that starts while another builds the index waits for that build.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <ostream>

#include "flow/main_menu.h"
#include "flow/session.h"
#include "host/file_system.h"
#include "index/index_file.h"
#include "support/fault_fs.h"
#include "support/klant_card_file.h"
#include "screen/key_codes.h"

namespace {

// How the other station makes the index file need a rebuild.
struct IndexRemoval {
  const char* name;
  bool deleted;      // deleted, else emptied in place
  std::string keys;  // the other station's: an emptied index is reported first
};
void PrintTo(const IndexRemoval& removal, std::ostream* out) { *out << removal.name; }

class TwoStationsTest : public KlantTest, public ::testing::WithParamInterface<IndexRemoval> {};

TEST_P(TwoStationsTest, BrowsingStationNoticesARebuiltIndex) {
  KlantOptions options;
  options.extra = {"@51", "J"};  // the card file is shared
  WriteKlant(options);
  std::string name = "C:\\KLANT.DEF";
  ASSERT_TRUE(ReadSessionConfiguration(name, true));
  onRead = [this](int read) {
    if (read != 2) return;
    // The other station: a card is added to the table, the index file is
    // emptied in place or deleted (so it must be rebuilt), and the
    // configuration opened.
    std::vector<TestRecord> records = KlantRecords();
    records.push_back({{"Aarts", "Ede", "19600101", "5.00"}});
    WriteFile("KLANT.DBF", DbfBytes(KlantFields(), records));
    if (GetParam().deleted) {
      ASSERT_TRUE(std::filesystem::remove(drive().HostPath("KLANT.IX1")));
    } else {
      WriteFile("KLANT.IX1", "");
    }
    std::string command = "cd '" + drive().Root() + "' && '" NOLK_BINARY "' --keys '" +
                          GetParam().keys + "' KLANT >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
  };
  AnswerExt(kKeyDown);  // before the rebuild
  AnswerExt(kKeyUp);    // after it
  AnswerExt(kKeyUp);
  AnswerExt(FunctionKey(7));
  AnswerExt(FunctionKey(7));
  bool showWelcome = true;
  RunMainMenu(name, showWelcome);
  EXPECT_EQ(RowAtRead(2, 3), "Naam:    de Vries");
  // The tick, then the list with the new card; Up goes back to Bakker and
  // on to the card the other station added.
  EXPECT_EQ(console().tones.front(), (FakeConsole::Sound{190, 8}));
  EXPECT_EQ(RowAtRead(3, 3), "Naam:    Bakker");
  EXPECT_EQ(RowAtRead(4, 3), "Naam:    Aarts");
  EXPECT_EQ(RowAtRead(4, 15), "  Aarts                Ede");
  EXPECT_EQ(RowAtRead(4, 16), "  Bakker               Zwolle");
}

INSTANTIATE_TEST_SUITE_P(IndexRemovals, TwoStationsTest,
                         ::testing::Values(IndexRemoval{"EmptiedInPlace", false, "Enter F7 F7"},
                                           IndexRemoval{"Deleted", true, "F7 F7"}),
                         [](const ::testing::TestParamInfo<IndexRemoval>& info) {
                           return info.param.name;
                         });

// Every drive is taken for a network drive, as a shared directory is.
class NetworkDrives : public host::FileSystemWrapper {
 public:
  using FileSystemWrapper::FileSystemWrapper;
  int IsNetworkDrive(char, bool* network) override {
    *network = true;
    return host::kDosOk;
  }
};

// What makes the card file shared: its drive, or its configuration's
// section 51 on a drive of this station's own, which comes only after the
// index lines.
struct SharedBy {
  const char* name;
  bool networkDrive;
};
void PrintTo(const SharedBy& shared, std::ostream* out) { *out << shared.name; }

class StationStartTest : public KlantTest, public ::testing::WithParamInterface<SharedBy> {};

// The other station's build holds the index file locked, its header not yet
// final. This station shows no card of the half-built file and does not
// build the index over that station's work; once that build has ended, the
// next key shows the cards of the index as the other station built it.
TEST_P(StationStartTest, AStationStartingWhileAnotherBuildsTheIndexWaitsForIt) {
  KlantOptions options;
  if (!GetParam().networkDrive) options.extra = {"@51", "J"};
  WriteKlant(options);
  const std::string command =
      "cd '" + drive().Root() + "' && '" NOLK_BINARY "' --keys 'F7 F7' KLANT >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  const std::string built = drive().ReadHostFile("KLANT.IX1");
  ASSERT_GT(built.size(), 18u);
  std::string building = built;
  const int32_t counter = kUnfinishedCounter;  // that of a build that has not ended
  std::memcpy(&building[14], &counter, 4);     // little-endian, as the file holds it
  drive().WriteHostFile("KLANT.IX1", building);
  host::FileSystem& fs = host::TheFileSystem();
  host::FileHandle builder = 0;
  bool got = false;
  ASSERT_EQ(fs.Open("C:\\KLANT.IX1", host::OpenMode::kReadWrite, &builder), host::kDosOk);
  ASSERT_EQ(fs.LockExclusive(builder, &got), host::kDosOk);
  ASSERT_TRUE(got);

  NetworkDrives network(fs);
  ScopedFileSystem use(GetParam().networkDrive ? network : fs);
  std::string name = "C:\\KLANT.DEF";
  ASSERT_TRUE(ReadSessionConfiguration(name, true));
  onRead = [&](int read) {
    if (read != 2) return;
    EXPECT_TRUE(drive().ReadHostFile("KLANT.IX1") == building) << "written by this station";
    drive().WriteHostFile("KLANT.IX1", built);  // the build ends
    fs.Close(builder);
  };
  AnswerExt(kKeyDown);
  AnswerExt(kKeyDown);
  AnswerExt(kKeyUp);
  AnswerExt(FunctionKey(7));
  AnswerExt(FunctionKey(7));
  bool showWelcome = true;
  RunMainMenu(name, showWelcome);
  EXPECT_EQ(RowAtRead(1, 3), "Naam:");
  EXPECT_EQ(RowAtRead(2, 3), "Naam:");
  EXPECT_EQ(RowAtRead(4, 3), "Naam:    Bakker");
  EXPECT_EQ(RowAtRead(4, 16), "  Bakker               Zwolle");
  EXPECT_EQ(RowAtRead(4, 19), "  Mulder               Breda");
  EXPECT_TRUE(drive().ReadHostFile("KLANT.IX1") == built) << "not the other station's index";
}

INSTANTIATE_TEST_SUITE_P(SharedCardFiles, StationStartTest,
                         ::testing::Values(SharedBy{"NetworkDrive", true},
                                           SharedBy{"SectionFiftyOne", false}),
                         [](const ::testing::TestParamInfo<SharedBy>& info) {
                           return info.param.name;
                         });

}  // namespace
