// "Afdruk": the two menus, a list of all cards with its pages, header,
// footer and running totals, the current card, the devices, a printer that
// fails and a list broken off with a cancel key.

#include "flow/print_cards.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "cards/card_text.h"
#include "config/index_defs.h"
#include "config/output_layout.h"
#include "config/printer_defs.h"
#include "flow/session.h"
#include "host/netshell.h"
#include "index/index_file.h"
#include "screen/key_codes.h"
#include "support/card_file.h"
#include "support/fault_fs.h"
#include "table/table.h"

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
  std::vector<std::string> lines = {
      "@41", "%11", "-",
      "@42", "%11", "Bestand", "%12", device, "%13", "S", "%14", "P", "%15", "E",
      "%16", std::to_string(pageLength),
      "@43", "%11", "X",
      "@120", "1", "@121", "%1", "NAAM      ,0", "%199", "", "%199", "",
      "@122", "2", "@123", "%1", "NAAM      ,0", "%5", "N", "%1", "BEDRAG    ,0", "%5", "N", "%99", " ",
      "%199", "", "%199", ""};
  if (header) {
    lines.insert(lines.end(), {"@124", "1", "@125", "%1", "NAAM      ,0", "%3", "0", "%99",
                               "Pagina \x04" "0", "%199", "", "%199", ""});
  }
  if (footer) {
    lines.insert(lines.end(), {"@126", "1", "@127", "%1", "BEDRAG    ,0", "%99", "Totaal:", "%199", "",
                               "%199", ""});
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
    ClearKey(mainIndex);
    NextKey(mainIndex);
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
  NextKey(mainIndex);  // the second card
  Print("K");
  EXPECT_EQ(ReadFile("LIJST.TXT"), "SPKAART002\r\nE");
}

TEST_F(PrintCardsTest, TheListLeavesTheCurrentCardAsItWas) {
  Open(Cards(5), ProfileLines("LIJST.TXT", 0));
  NextKey(mainIndex);
  NextKey(mainIndex);
  Print("L");
  EXPECT_EQ(currentKey, "KAART003");
  EXPECT_EQ(currentRecord, 3);
  EXPECT_TRUE(indexOk);
}

TEST_F(PrintCardsTest, TheMenusOfferOnlyWhatCanBeChosen) {
  Open(Cards(2), ProfileLines("LIJST.TXT", 0));
  AnswerKey(kKeyEscape);
  PrintCards();
  ASSERT_EQ(ScreensAtKeyReads().size(), 1u);
  const std::string kinds = ScreensAtKeyReads()[0];
  // The menu shows the blanks inside an item as character 255.
  EXPECT_NE(kinds.find("huidige\xFFKaart"), std::string::npos);
  EXPECT_NE(kinds.find("Lijst\xFFvan\xFF" "alle\xFFkaarten"), std::string::npos);
  EXPECT_EQ(kinds.find("Selectie"), std::string::npos);

  AnswerText("L");
  AnswerKey(kKeyEscape);
  PrintCards();
  const std::string printers = ScreensAtKeyReads().back();
  EXPECT_NE(printers.find("Bestand"), std::string::npos);
  EXPECT_EQ(printers.find(" - "), std::string::npos);   // "-": not a printer
  EXPECT_EQ(printers.find(" X "), std::string::npos);   // too short a name
  EXPECT_FALSE(FileThere("LIJST.TXT"));                  // nothing chosen, nothing opened
  EXPECT_EQ(printKindChoice, 2);                         // kept for the next time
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
  EXPECT_EQ(currentKey, "KAART001");
}

TEST_F(PrintCardsTest, NeeGoesOnWithTheList) {
  Open(Cards(3), ProfileLines("LIJST.TXT", 0));
  console().PushText("LB");
  console().PushKey(kKeyEscape);
  AnswerKey('N');
  PrintCards();
  EXPECT_TRUE(ShownAtKeyRead("Printen afbreken"));
  EXPECT_EQ(ReadFile("LIJST.TXT"), "SPPagina 1\r\n" + CardLine(1) + CardLine(2) + CardLine(3) + Footer(3) + "E");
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

class NetworkPrintTest : public PrintCardsTest {
 protected:
  void SetUp() override {
    PrintCardsTest::SetUp();
    host::TheNetShell();  // the shell in use is made from the environment as it is before ours
    server = drive().HostPath("server");
    std::filesystem::create_directories(server);
    ::setenv("NOLK_NETSHELL", server.c_str(), 1);
    ::setenv("NOLK_LPT1", "/nonexistent/nolk-lpt1", 1);  // only the capture makes LPT1 ready
    previous = host::InstallNetShell(host::MakeEnvironmentNetShell());
  }
  void TearDown() override {
    host::InstallNetShell(std::move(previous));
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
    for (const auto& entry : std::filesystem::directory_iterator(dir)) paths.push_back(entry.path());
    std::sort(paths.begin(), paths.end());
    for (const auto& path : paths) jobs.push_back(ReadFile("server/QUEUE" + std::to_string(queue) + "/" +
                                                           path.filename().string()));
    return jobs;
  }
  std::string server;
  std::unique_ptr<host::NetShell> previous;
};

TEST_F(NetworkPrintTest, AQueuePrinterGetsOneJobARunWithoutFormFeed) {
  Open(Cards(2), ProfileLines("NET3", 0));
  const std::vector<uint8_t> before = Settings();
  Print("K");
  NextKey(mainIndex);
  Print("K");
  EXPECT_EQ(Jobs(3), (std::vector<std::string>{"SPKAART001\r\nE", "SPKAART002\r\nE"}));
  EXPECT_EQ(Settings(), before);
  EXPECT_NE(host::TheNetShell().EndCapture(), 0) << "a capture was left running";
}

}  // namespace
