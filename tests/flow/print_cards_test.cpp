// "Afdruk": the two menus, a list of all cards with its pages, header,
// footer and running totals, the current card, the devices, a printer that
// fails and a list broken off with a cancel key; and a list printed while
// the walk looks ahead in the index, which shows and prints exactly what a
// walk step by step does.

#include "flow/print_cards.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>

#include "cards/card_text.h"
#include "config/index_defs.h"
#include "config/output_layout.h"
#include "config/printer_defs.h"
#include "flow/card_walk.h"
#include "flow/current_card.h"
#include "flow/session.h"
#include "host/netshell.h"
#include "host/temp_file.h"
#include "index/index_file.h"
#include "index/page_cache.h"
#include "screen/key_codes.h"
#include "support/card_file.h"
#include "support/fault_fs.h"
#include "table/table.h"
#include "host/seam.h"

namespace {

const std::vector<TestField> kFields = {{"NAAM", 'C', 10}, {"BEDRAG", 'N', 8, 2}};

// Card n: NAAM KAART00n, BEDRAG n.00.
std::vector<TestRecord> Cards(int n, bool deleted = false) {
  std::vector<TestRecord> records;
  for (int i = 1; i <= n; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "KAART%03d", i);
    records.push_back({{name, std::to_string(i) + ".00"}, deleted});
  }
  return records;
}

std::string CardLine(int n) {
  char line[32];
  std::snprintf(line, sizeof line, "KAART%03d %5d.00\r\n", n, n);
  return line;
}

std::string Times(const std::string& text, int n) {
  std::string all;
  for (int i = 0; i < n; ++i) all += text;
  return all;
}

// Profile 2, "Bestand": start text S, page text P, end text E; a list line
// of NAAM and BEDRAG, a header "Pagina n" and a footer with the total of BEDRAG.
std::vector<std::string> ProfileLines(const std::string& device, int pageLength, bool header = true,
                                      bool footer = true) {
  std::vector<std::string> lines = {"@41",
                                    "%11",
                                    "-",
                                    "@42",
                                    "%11",
                                    "Bestand",
                                    "%12",
                                    device,
                                    "%13",
                                    "S",
                                    "%14",
                                    "P",
                                    "%15",
                                    "E",
                                    "%16",
                                    std::to_string(pageLength),
                                    "@43",
                                    "%11",
                                    "X",
                                    "@120",
                                    "1",
                                    "@121",
                                    "%1",
                                    "NAAM      ,0",
                                    "%199",
                                    "",
                                    "%199",
                                    "",
                                    "@122",
                                    "2",
                                    "@123",
                                    "%1",
                                    "NAAM      ,0",
                                    "%5",
                                    "N",
                                    "%1",
                                    "BEDRAG    ,0",
                                    "%5",
                                    "N",
                                    "%99",
                                    " ",
                                    "%199",
                                    "",
                                    "%199",
                                    ""};
  if (header) {
    lines.insert(lines.end(), {"@124", "1", "@125", "%1", "NAAM      ,0", "%3", "0", "%99",
                               "Pagina \x04"
                               "0",
                               "%199", "", "%199", ""});
  }
  if (footer) {
    lines.insert(lines.end(), {"@126", "1", "@127", "%1", "BEDRAG    ,0", "%99", "Totaal:", "%199",
                               "", "%199", ""});
  }
  return lines;
}

std::string Footer(int upTo) {
  char line[32];
  std::snprintf(line, sizeof line, "Totaal:%5d.00\r\n", upTo * (upTo + 1) / 2);
  return line;
}

class PrintCardsTest : public CardFileTest {
 protected:
  void SetUp() override {
    CardFileTest::SetUp();
    for (int n = 1; n <= 9; ++n) ::unsetenv(("NOLK_LPT" + std::to_string(n)).c_str());
    ResetPrintMenus();
  }
  void TearDown() override {
    AbandonConfiguration();
    for (int n = 1; n <= 9; ++n) ::unsetenv(("NOLK_LPT" + std::to_string(n)).c_str());
    CardFileTest::TearDown();
  }

  // Reads KAART.DEF over the cards with the profile lines; the first card is current.
  void Open(const std::vector<TestRecord>& records, const std::vector<std::string>& profileLines) {
    WriteFile("KAART.DBF", DbfBytes(kFields, records));
    std::vector<std::string> lines = {"@1", "2.10", "@11", "1,J,N"};
    lines.insert(lines.end(), profileLines.begin(), profileLines.end());
    WriteLines("KAART.DEF", lines);
    std::string name = "C:\\KAART.DEF";
    ASSERT_TRUE(ReadSessionConfiguration(name, true));
    mainCursor.SeekToFirst();
  }
  // Chooses what ("K" the current card, "L" the list) on profile "B"estand.
  void Print(const std::string& what) {
    AnswerText(what + "B");
    PrintCards();
    EXPECT_EQ(AnswersLeft(), 0u);
  }
};

TEST_F(PrintCardsTest, PageLengthZeroPrintsOneEndlessPage) {
  Open(Cards(4), ProfileLines("LIJST.TXT", 0));
  Print("L");
  std::string expected = "SPPagina 1\r\n";
  for (int n = 1; n <= 4; ++n) expected += CardLine(n);
  EXPECT_EQ(ReadFile("LIJST.TXT"), expected + Footer(4) + "E");
}

TEST_F(PrintCardsTest, PagesArePaddedToTheirLengthWithFooterFormFeedAndPageText) {
  Open(Cards(20), ProfileLines("LIJST.TXT", 10));
  Print("L");
  // Header, seven cards, one empty line and the footer fill the ten lines of
  // a page; the footer's total runs on over the pages.
  std::string expected = "SP";
  for (int page = 1; page <= 3; ++page) {
    expected += "Pagina " + std::to_string(page) + "\r\n";
    int last = page < 3 ? page * 7 : 20;
    for (int n = (page - 1) * 7 + 1; n <= last; ++n) expected += CardLine(n);
    expected += page < 3 ? "\r\n" : "\r\n\r\n";
    expected += Footer(last);
    if (page < 3) expected += "\fP";
  }
  EXPECT_EQ(ReadFile("LIJST.TXT"), expected + "E");
  EXPECT_EQ(pageNumber, 3);
}

TEST_F(PrintCardsTest, PageLengthSixtyWithoutHeaderOrFooterTexts) {
  Open(Cards(130), ProfileLines("LIJST.TXT", 60, false, false));
  Print("L");
  // The list line's own line end is kept free: 59 cards and one empty line.
  std::string expected = "SP";
  for (int n = 1; n <= 130; ++n) {
    expected += CardLine(n);
    if (n % 59 == 0) expected += "\r\n\fP";
  }
  expected += Times("\r\n", 60 - 12);
  EXPECT_EQ(ReadFile("LIJST.TXT"), expected + "E");
}

TEST_F(PrintCardsTest, AListWithoutCardsPrintsOnlyTheHeader) {
  Open(Cards(3, true), ProfileLines("LIJST.TXT", 10));
  Print("L");
  EXPECT_EQ(ReadFile("LIJST.TXT"), "SPPagina 1\r\nE");
}

TEST_F(PrintCardsTest, TheCurrentCardHasNoHeaderOrFooter) {
  Open(Cards(3), ProfileLines("LIJST.TXT", 10));
  mainCursor.NextKey();  // the second card
  Print("K");
  EXPECT_EQ(ReadFile("LIJST.TXT"), "SPKAART002\r\nE");
}

TEST_F(PrintCardsTest, TheListLeavesTheCurrentCardAsItWas) {
  Open(Cards(5), ProfileLines("LIJST.TXT", 0));
  mainCursor.NextKey();
  mainCursor.NextKey();
  Print("L");
  EXPECT_EQ(mainCursor.key(), "KAART003");
  EXPECT_EQ(currentRecord, 3);
  EXPECT_TRUE(mainCursor.ok());
}

TEST_F(PrintCardsTest, TheMenusOfferOnlyWhatCanBeChosen) {
  Open(Cards(2), ProfileLines("LIJST.TXT", 0));
  AnswerKey(kKeyEscape);
  PrintCards();
  ASSERT_EQ(ScreensAtKeyReads().size(), 1u);
  const std::string kinds = ScreensAtKeyReads()[0];
  // The menu shows the blanks inside an item as character 255.
  EXPECT_NE(kinds.find("huidige\xFFKaart"), std::string::npos);
  EXPECT_NE(kinds.find("Lijst\xFFvan\xFF"
                       "alle\xFFkaarten"),
            std::string::npos);
  EXPECT_EQ(kinds.find("Selectie"), std::string::npos);

  AnswerText("L");
  AnswerKey(kKeyEscape);
  PrintCards();
  const std::string printers = ScreensAtKeyReads().back();
  EXPECT_NE(printers.find("Bestand"), std::string::npos);
  EXPECT_EQ(printers.find(" - "), std::string::npos);  // "-": not a printer
  EXPECT_EQ(printers.find(" X "), std::string::npos);  // too short a name
  EXPECT_FALSE(FileThere("LIJST.TXT"));                // nothing chosen, nothing opened
  EXPECT_EQ(printKindChoice, 2);                       // kept for the next time
}

// The walk's counter shows every number it is given, and the cursor
// behind it: counted on one by one across every carry, and after numbers
// that do not follow on.
TEST_F(PrintCardsTest, TheCounterShowsEveryNumberItIsGiven) {
  CardCounter counter("Kaarten naar afdruk: ");
  counter.Show();
  const int column = console().CursorColumn();
  const int row = console().CursorRow();
  auto expectShown = [&](uint32_t n) {
    const std::string digits = std::to_string(n);
    const int length = static_cast<int>(digits.size());
    ASSERT_EQ(console().Text(column, row, length), digits) << n;
    ASSERT_EQ(console().CursorColumn(), column + length) << n;
    ASSERT_EQ(console().CursorRow(), row) << n;
  };
  for (uint32_t n = 1; n <= 10000; ++n) {
    counter.Write(n);
    expectShown(n);
  }
  for (uint32_t n : {7u, 8u, 99999u, 100000u, 100001u, 4294967294u, 4294967295u, 0u, 1u}) {
    counter.Write(n);
    expectShown(n);
  }
}

TEST_F(PrintCardsTest, ACancelKeyAsksAndJaEndsTheListWithItsFooter) {
  Open(Cards(5), ProfileLines("LIJST.TXT", 0));
  console().PushText("LB");
  console().PushKey('x');  // read and ignored
  console().PushKey(kKeyEscape);
  AnswerKey('J');
  PrintCards();
  EXPECT_TRUE(ShownAtKeyRead("Kaarten naar afdruk: 1"));  // when the x was read
  EXPECT_TRUE(ShownAtKeyRead("Printen afbreken"));
  EXPECT_EQ(ReadFile("LIJST.TXT"), "SPPagina 1\r\n" + CardLine(1) + CardLine(2) + Footer(2) + "E");
  EXPECT_EQ(mainCursor.key(), "KAART001");
}

TEST_F(PrintCardsTest, NeeGoesOnWithTheList) {
  Open(Cards(3), ProfileLines("LIJST.TXT", 0));
  console().PushText("LB");
  console().PushKey(kKeyEscape);
  AnswerKey('N');
  PrintCards();
  EXPECT_TRUE(ShownAtKeyRead("Printen afbreken"));
  EXPECT_EQ(ReadFile("LIJST.TXT"),
            "SPPagina 1\r\n" + CardLine(1) + CardLine(2) + CardLine(3) + Footer(3) + "E");
}

TEST_F(PrintCardsTest, APortIsUpperCasedAndEndsWithAFormFeed) {
  ::setenv("NOLK_LPT2", drive().HostPath("lpt2.out").c_str(), 1);
  Open(Cards(2), ProfileLines("lpt2", 0));
  Print("K");
  EXPECT_EQ(ReadFile("lpt2.out"), "SPKAART001\r\nE\f");
}

TEST_F(PrintCardsTest, APrinterThatFailsStopsTheListAtTheNextCardWithoutItsFooter) {
  ::setenv("NOLK_LPT2", drive().HostPath("lpt2.out").c_str(), 1);
  Open(Cards(4), ProfileLines("LPT2", 0));
  FaultFileSystem faults;
  ScopedFileSystem use(faults);
  // S, P, "Pagina 1", its line end, the first card's four writes, then the
  // second card's name: its blank fails.
  faults.FailAfter(9, FsOp::kWrite, "LPT2", 160);
  AnswerText("LB");
  AnswerKey('A');  // Afbreken
  PrintCards();
  EXPECT_EQ(AnswersLeft(), 0u);
  EXPECT_EQ(ReadFile("lpt2.out"), "SPPagina 1\r\n" + CardLine(1) + "KAART002E\f");
}

TEST_F(PrintCardsTest, AnExistingFileIsReplacedOnlyAfterJa) {
  WriteFile("PRN.TXT", "oud");
  Open(Cards(1), ProfileLines("PRN.TXT", 0));
  AnswerText("KBN");
  PrintCards();
  EXPECT_TRUE(ShownAtKeyRead("PRN.TXT vervangen"));
  EXPECT_EQ(ReadFile("PRN.TXT"), "oud");
  AnswerText("KBJ");
  PrintCards();
  EXPECT_EQ(ReadFile("PRN.TXT"), "SPKAART001\r\nE");
}

// Each scenario runs without looking ahead, looking ahead a few cards, and
// as far as a walk looks: the file or device gets the same bytes, every
// screen at a key read is the same (messages, questions and the counter
// behind them), and the same card is current afterwards.
class LookAheadTest : public PrintCardsTest {
 protected:
  struct Seen {
    std::string output;
    std::vector<std::string> screens;
    std::string key;
    int32_t record = 0;
  };
  void TearDown() override {
    entriesAhead = kEntriesAhead;
    PrintCardsTest::TearDown();
  }
  // Runs scenario (which opens the card file and prints) with the walk
  // looking ahead at most ahead cards.
  Seen Run(size_t ahead, const std::function<void()>& scenario, const std::string& output) {
    entriesAhead = ahead;
    std::filesystem::remove(drive().HostPath(output));  // no question about replacing it
    const size_t screensBefore = ScreensAtKeyReads().size();
    scenario();
    Seen seen;
    seen.output = ReadFile(output);
    const std::vector<std::string> screens = ScreensAtKeyReads();
    seen.screens.assign(screens.begin() + static_cast<long>(screensBefore), screens.end());
    seen.key = mainCursor.key();
    seen.record = currentRecord;
    AbandonConfiguration();
    return seen;
  }
  void ExpectAsWithoutLookingAhead(const std::function<void()>& scenario,
                                   const std::string& output = "LIJST.TXT") {
    const Seen reference = Run(0, scenario, output);
    EXPECT_FALSE(reference.output.empty());
    for (size_t ahead : {size_t{2}, size_t{7}, kEntriesAhead}) {
      SCOPED_TRACE("looking ahead " + std::to_string(ahead));
      const Seen seen = Run(ahead, scenario, output);
      EXPECT_EQ(seen.output, reference.output);
      EXPECT_EQ(seen.screens, reference.screens);
      EXPECT_EQ(seen.key, reference.key);
      EXPECT_EQ(seen.record, reference.record);
    }
  }
  // The profile lines with a footer that shows the name of the last card
  // printed beside the total.
  static std::vector<std::string> FooterWithName(const std::string& device, int pageLength) {
    std::vector<std::string> lines = ProfileLines(device, pageLength, true, false);
    lines.insert(lines.end(), {"@126", "2", "@127", "%1", "NAAM      ,0", "%99", "Laatste:", "%1",
                               "BEDRAG    ,0", "%99", " Totaal:", "%199", "", "%199", ""});
    return lines;
  }
  // The page of the index's third leaf, as the index file holds it.
  int32_t ThirdLeaf() {
    const std::string bytes = ReadFile("KAART.IX1");
    const int pageSize = IndexPageSize(10);
    auto get32 = [&](size_t at) {
      uint32_t v = 0;
      for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(bytes.at(at + i));
      return static_cast<int32_t>(v);
    };
    const int32_t root = get32(8);
    return get32(static_cast<size_t>(pageSize) * root + 5 + (10 + 9) * 2 +
                 4);  // the child of item 3
  }
};

TEST_F(LookAheadTest, AListOfPagesWithTotals) {
  ExpectAsWithoutLookingAhead([&] {
    Open(Cards(45), FooterWithName("LIJST.TXT", 10));
    Print("L");
  });
}

// A scratch space that takes a part of what the walk learns beforehand.
TEST_F(LookAheadTest, AListWithLittleScratchSpace) {
  host::Scoped<host::LimitedTempSpace> space(1000);
  ExpectAsWithoutLookingAhead([&] {
    Open(Cards(45), FooterWithName("LIJST.TXT", 10));
    Print("L");
  });
}

TEST_F(LookAheadTest, AListBrokenOffAtItsSecondCardEndsWithTheLastCardPrinted) {
  ExpectAsWithoutLookingAhead([&] {
    Open(Cards(30), FooterWithName("LIJST.TXT", 0));
    console().PushText("LB");
    console().PushKey('x');  // read and ignored after the first card
    console().PushKey(kKeyEscape);
    AnswerKey('J');
    PrintCards();
    EXPECT_EQ(AnswersLeft(), 0u);
  });
  EXPECT_NE(ReadFile("LIJST.TXT").find(CardLine(2) + "Laatste:KAART002"), std::string::npos);
}

TEST_F(LookAheadTest, AListOverADamagedIndexStopsWhereItsDamageIsFound) {
  ExpectAsWithoutLookingAhead([&] {
    Open(Cards(60), FooterWithName("LIJST.TXT", 0));
    std::string bytes = ReadFile("KAART.IX1");
    bytes[static_cast<size_t>(IndexPageSize(10)) * ThirdLeaf()] = 11;  // an item count above 10
    WriteFile("KAART.IX1", bytes);
    InitIndexCache(kMinCacheSlots);  // the pages come from the file again
    AnswerText("LB");
    AnswerKey(kKeyEnter);
    PrintCards();
    EXPECT_EQ(AnswersLeft(), 0u);
    EXPECT_TRUE(ShownAtKeyRead("is beschadigd"));
  });
}

TEST_F(LookAheadTest, AnIndexThatCannotBeReadAsksBeforeTheFirstCard) {
  ExpectAsWithoutLookingAhead([&] {
    FaultFileSystem faults;
    ScopedFileSystem use(faults);
    Open(Cards(60), FooterWithName("LIJST.TXT", 0));
    InitIndexCache(kMinCacheSlots);
    faults.Fail(FsOp::kRead, "KAART.IX1", 152, kAlways);
    AnswerText("LB");
    AnswerText(
        "AAA");  // Afbreken: at the first card, and twice as the list puts the current card back
    PrintCards();
    EXPECT_EQ(AnswersLeft(), 0u);
    EXPECT_TRUE(ShownAtKeyRead("Schijf niet gereed"));
    faults.Clear();
  });
}

TEST_F(LookAheadTest, APrinterThatFailsStopsTheListAtTheSameCard) {
  ::setenv("NOLK_LPT2", drive().HostPath("lpt2.out").c_str(), 1);
  ExpectAsWithoutLookingAhead(
      [&] {
        FaultFileSystem faults;
        ScopedFileSystem use(faults);
        Open(Cards(20), FooterWithName("LPT2", 0));
        faults.FailAfter(40, FsOp::kWrite, "LPT2", 160);
        AnswerText("LB");
        AnswerKey('A');
        PrintCards();
        EXPECT_EQ(AnswersLeft(), 0u);
      },
      "lpt2.out");
}

// A list long enough for the walk to learn all its entries beforehand goes
// through the index once, as a list without looking ahead does, not once to
// learn them and again to take them.
TEST_F(LookAheadTest, ALongListGoesThroughTheIndexOnce) {
  std::vector<int64_t> pages;
  for (size_t ahead : {size_t{0}, size_t{100}}) {
    SCOPED_TRACE("looking ahead " + std::to_string(ahead));
    entriesAhead = ahead;
    std::filesystem::remove(drive().HostPath("LIJST.TXT"));
    Open(Cards(900), FooterWithName("LIJST.TXT", 0));
    InitIndexCache(kMinCacheSlots);  // too small to hold the index's pages
    Print("L");
    pages.push_back(indexCacheCounters.reads);  // the pages brought into the cache
    AbandonConfiguration();
  }
  // Nine looks ahead: beside the walk learning them, the few pages where
  // each of them ends are read again.
  EXPECT_GT(pages[0], 50);
  EXPECT_LE(pages[1], pages[0] + pages[0] / 4);
}

// In multi-user mode another station may change a card while the list is
// printed: nothing is read beforehand, every card's record is read when it
// is printed.
TEST_F(LookAheadTest, InMultiUserModeEveryCardIsReadWhenItIsPrinted) {
  FaultFileSystem faults;
  ScopedFileSystem use(faults);
  Open(Cards(50), FooterWithName("LIJST.TXT", 0));
  multiUser = true;
  const int before = faults.Calls(FsOp::kRead, "KAART.DBF");
  Print("L");
  EXPECT_GE(faults.Calls(FsOp::kRead, "KAART.DBF") - before, 50);
  multiUser = false;
  std::string expected = "SPPagina 1\r\n";
  for (int n = 1; n <= 50; ++n) expected += CardLine(n);
  EXPECT_EQ(ReadFile("LIJST.TXT").substr(0, expected.size()), expected);
}

class NetworkPrintTest : public PrintCardsTest {
 protected:
  void SetUp() override {
    PrintCardsTest::SetUp();
    host::TheNetShell();  // the shell in use is made from the environment as it is before ours
    server = drive().HostPath("server");
    std::filesystem::create_directories(server);
    ::setenv("NOLK_NETSHELL", server.c_str(), 1);
    ::setenv("NOLK_LPT1", "/nonexistent/nolk-lpt1", 1);  // only the capture makes LPT1 ready
    shell.emplace(host::MakeEnvironmentNetShell());
  }
  void TearDown() override {
    shell.reset();
    ::unsetenv("NOLK_NETSHELL");
    PrintCardsTest::TearDown();
  }
  static std::vector<uint8_t> Settings() {
    std::vector<uint8_t> block(host::kPrintJobFlagsSize);
    host::TheNetShell().GetPrintJobFlags(block.data(), block.size());
    return block;
  }
  std::vector<std::string> Jobs(int queue) {
    std::vector<std::string> jobs;
    std::string dir = server + "/QUEUE" + std::to_string(queue);
    if (!std::filesystem::exists(dir)) return jobs;
    std::vector<std::filesystem::path> paths;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
      paths.push_back(entry.path());
    std::sort(paths.begin(), paths.end());
    for (const auto& path : paths)
      jobs.push_back(
          ReadFile("server/QUEUE" + std::to_string(queue) + "/" + path.filename().string()));
    return jobs;
  }
  std::string server;
  std::optional<host::Scoped<host::NetShell>> shell;
};

TEST_F(NetworkPrintTest, AQueuePrinterGetsOneJobARunWithoutFormFeed) {
  Open(Cards(2), ProfileLines("NET3", 0));
  const std::vector<uint8_t> before = Settings();
  Print("K");
  mainCursor.NextKey();
  Print("K");
  EXPECT_EQ(Jobs(3), (std::vector<std::string>{"SPKAART001\r\nE", "SPKAART002\r\nE"}));
  EXPECT_EQ(Settings(), before);
  EXPECT_NE(host::TheNetShell().EndCapture(), 0) << "a capture was left running";
}

}  // namespace
