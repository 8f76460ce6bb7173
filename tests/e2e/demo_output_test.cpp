// The demo card file of examples/ through the nolk binary: the current card
// and the list printed on both of its printer profiles (the laser printer on
// LPT1, mapped to a host file, and the file DEMO.PRN), and the card and the
// list copied to the WP-Shell clipboard. Each printed or copied card keeps
// its lines on lines of their own, each list line is one card, every line
// ends with CR LF, and form feeds come only where the profile pages.

#include <gtest/gtest.h>
#include <signal.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "nolk_run.h"

namespace {

const std::string kCrLf = "\r\n";
const std::string kEsc = "\x1B";

// The lines of text ended by CR LF; well is false when the text has a CR or
// a LF outside a CR LF pair, or a last line without one.
struct Lines {
  std::vector<std::string> lines;
  bool well = true;
};

Lines SplitLines(const std::string& text) {
  Lines result;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(kCrLf, start);
    if (end == std::string::npos) {
      result.well = false;
      end = text.size();
    }
    std::string line = text.substr(start, end - start);
    if (line.find_first_of("\r\n") != std::string::npos) result.well = false;
    result.lines.push_back(line);
    start = end + kCrLf.size();
  }
  return result;
}

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t at; (at = text.find(separator, start)) != std::string::npos; start = at + 1) {
    parts.push_back(text.substr(start, at - start));
  }
  parts.push_back(text.substr(start));
  return parts;
}

// Columns first .. first + length - 1 (from 1) of a line, blanks kept.
std::string Cut(const std::string& line, size_t first, size_t length) {
  return first - 1 < line.size() ? line.substr(first - 1, length) : std::string();
}

std::string Trim(const std::string& text) {
  size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return std::string();
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

bool AllDigits(const std::string& text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

// A number such as 25.00 or 10430.00, right-aligned in its columns.
bool Amount(const std::string& columns, double& value) {
  std::string text = Trim(columns);
  size_t point = text.find('.');
  if (columns.empty() || columns.back() == ' ' || point == std::string::npos ||
      point + 3 != text.size() || !AllDigits(text.substr(0, point)) ||
      !AllDigits(text.substr(point + 1))) {
    return false;
  }
  value = std::strtod(text.c_str(), nullptr);
  return true;
}

// Cards that are not marked deleted, counted in the table's bytes (record
// count at offset 4, header length at 8, record length at 10).
int LiveCards(const std::string& dbf) {
  auto word = [&](size_t at, int size) {
    uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i)
      value = value << 8 | static_cast<unsigned char>(dbf[at + i]);
    return value;
  };
  uint32_t count = word(4, 4), header = word(8, 2), length = word(10, 2);
  int live = 0;
  for (uint32_t k = 0; k < count; ++k) live += dbf[header + k * length] == ' ' ? 1 : 0;
  return live;
}

class DemoOutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The committed files only: index files and DEMO.PRN that a run in
    // examples/ left there are made afresh here.
    std::filesystem::path examples = std::filesystem::path(NOLK_SOURCE_DIR) / "examples";
    for (const char* name : {"DEMO.DEF", "DEMO.CFG", "DEMO.DBF", "DEMO.DBT"}) {
      std::filesystem::copy_file(examples / name, dir.path() / name);
    }
    for (const auto& entry : std::filesystem::directory_iterator(examples)) {
      std::string name = entry.path().filename().string();
      if (name.rfind("BRIEF", 0) == 0 && entry.path().extension() == ".TXT") {
        std::filesystem::copy_file(entry.path(), dir.path() / name);
        letters[name] = dir.Read(name);
      }
    }
    dir.Write("WP/.keep", "");
    cards = LiveCards(dir.Read("DEMO.DBF"));
    ASSERT_GT(cards, 100);
  }

  // One session on the demo, ended with "Einde Nolk", with LPT1 on lpt1
  // (the host file LPT1.OUT when empty).
  // The demo with exactly these keys.
  NolkRun RunDemoKeys(const std::string& keys, const std::string& lpt1) {
    return dir.Run(keys, {"DEMO"},
                   {{"NOLK_CLOCK", "1990-10-24 09:05:03"},
                    {"NOLK_WPSHELL", (dir.path() / "WP").string()},
                    {"NOLK_WPSHELL_MENU", ""},
                    {"NOLK_LPT1", lpt1.empty() ? (dir.path() / "LPT1.OUT").string() : lpt1}});
  }
  // The demo with keys, then ended through the end menu.
  NolkRun RunDemo(const std::string& keys, const std::string& lpt1 = "") {
    NolkRun run = RunDemoKeys(keys + " F7 F7", lpt1);
    EXPECT_EQ(run.status, 0) << keys;
    return run;
  }
  // Whether no process is left of the group whose id a command wrote into
  // the file GROUP.
  bool GroupGone() {
    const std::string id = dir.Read("GROUP");
    if (id.empty()) return false;
    return ::kill(-std::stoi(id), 0) != 0 && errno == ESRCH;
  }

  ScratchDirectory dir;
  std::map<std::string, std::string> letters;  // BRIEFnnn.TXT and its bytes
  int cards = 0;
};

const std::vector<std::string> kFirstCardLabel = {"Anouk Bakker", "Prinsengracht 89",
                                                  "2026 YD  Haarlem"};
const std::string kFirstListLine = "Bakker, Anouk                  Haarlem            023-6250750";

TEST_F(DemoOutputTest, CurrentCardPrintsLineByLineOnBothProfiles) {
  struct Case {
    const char* keys;
    const char* file;
    std::string start, end;  // the profile's control texts, and a form feed from the port
    std::vector<std::string> lines;
  } cases[] = {
      {"S-F7 K L",
       "LPT1.OUT",
       kEsc + "E",
       kEsc + "E\f",
       {"Naam     : Bakker, Anouk", "Adres    : Prinsengracht 89", "         : 2026 YD  Haarlem",
        "Telefoon : 023-6250750", "Notitie  : Lid sinds 1985.",
        "           Telefonisch alleen 's avonds bereikbaar.", "", "",
        ""}},  // the note always takes five lines
      {"S-F7 K N",
       "DEMO.PRN",
       "",
       "",
       {"Lidnummer    279", "Naam       Anouk Bakker", "Adres      Prinsengracht 89",
        "           2026 YD  Haarlem", "Telefoon   023-6250750", "Geboren    maandag   02-05-66",
        "Lid sinds  19-05-85", "Contributie  25.00 per maand,  300.00 per jaar",
        "Notitie    Lid sinds 1985.", "           Telefonisch alleen 's avonds bereikbaar."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    RunDemo(c.keys);
    std::string output = dir.Read(c.file);
    ASSERT_EQ(output.substr(0, c.start.size()), c.start);
    ASSERT_GE(output.size(), c.start.size() + c.end.size());
    ASSERT_EQ(output.substr(output.size() - c.end.size()), c.end);
    Lines lines =
        SplitLines(output.substr(c.start.size(), output.size() - c.start.size() - c.end.size()));
    EXPECT_TRUE(lines.well) << output;
    EXPECT_EQ(lines.lines, c.lines);
  }
}

TEST_F(DemoOutputTest, LaserListHasFullPagesOfOneLineACardWithRunningTotals) {
  RunDemo("S-F7 L L");
  std::string output = dir.Read("LPT1.OUT");
  ASSERT_EQ(output.substr(0, 2), kEsc + "E");
  ASSERT_EQ(output.substr(output.size() - 3), kEsc + "E\f");
  std::vector<std::string> pages = Split(output.substr(2, output.size() - 5), '\f');
  int listed = 0;
  double sum = 0;
  for (size_t p = 0; p < pages.size(); ++p) {
    SCOPED_TRACE("page " + std::to_string(p + 1));
    Lines page = SplitLines(pages[p]);
    EXPECT_TRUE(page.well);
    ASSERT_EQ(page.lines.size(), 66u);  // the profile's page length
    EXPECT_EQ(page.lines[0], "Ledenlijst van 24 oktober 1990");
    EXPECT_EQ(page.lines[1], "");
    EXPECT_EQ(page.lines[2],
              "Naam                           Plaats             Telefoon    Contrib.");
    EXPECT_EQ(page.lines[3], std::string(70, '-'));
    size_t row = 4;
    for (; row < page.lines.size() && !page.lines[row].empty(); ++row) {
      const std::string& line = page.lines[row];
      double amount = 0;
      EXPECT_TRUE(Cut(line, 31, 1) == " " && Cut(line, 32, 1) != " " && Cut(line, 51, 1) == "0" &&
                  Amount(Cut(line, 63, 8), amount) && line.size() == 70)
          << line;
      sum += amount;
      ++listed;
    }
    EXPECT_GT(row, 4u);
    for (; row < 63; ++row) EXPECT_EQ(page.lines[row], "");
    EXPECT_EQ(page.lines[63], std::string(70, '-'));
    double total = -1;
    EXPECT_EQ(Cut(page.lines[64], 1, 60),
              std::string("Totaal contributie t/m deze pagina").append(26, ' '));
    EXPECT_TRUE(Amount(Cut(page.lines[64], 61, 10), total)) << page.lines[64];
    EXPECT_DOUBLE_EQ(total, sum);
    EXPECT_EQ(page.lines[65], std::string(31, ' ') + "Pagina " + std::to_string(p + 1));
  }
  EXPECT_EQ(listed, cards);
}

TEST_F(DemoOutputTest, FileListIsOneLineACardWithoutPages) {
  RunDemo("S-F7 L N");
  std::string output = dir.Read("DEMO.PRN");
  EXPECT_EQ(output.find('\f'), std::string::npos);
  Lines file = SplitLines(output);
  EXPECT_TRUE(file.well);
  ASSERT_EQ(file.lines.size(), 4u + cards + 2u);
  EXPECT_EQ(file.lines[0], "Adressenlijst van de vereniging, 24-10-1990 09:05");
  EXPECT_EQ(file.lines[2],
            "  Nr Naam                     Adres                     Postc.  Plaats");
  EXPECT_EQ(file.lines[3], std::string(80, '-'));
  for (int k = 0; k < cards; ++k) {
    const std::string& line = file.lines[4 + k];
    EXPECT_TRUE(AllDigits(Trim(Cut(line, 1, 4))) && Cut(line, 4, 2) != "  " &&
                Cut(line, 5, 1) == " " && Cut(line, 6, 1) != " " && Cut(line, 31, 1) != " " &&
                AllDigits(Cut(line, 57, 4)) && Cut(line, 61, 1) == " " && Cut(line, 64, 1) == " " &&
                Cut(line, 65, 1) != " " && line.size() <= 80)
        << line;
  }
  EXPECT_EQ(file.lines[4 + cards], std::string(80, '-'));
  std::string total = file.lines[5 + cards];
  EXPECT_EQ(Cut(total, 1, 70), std::string("Totaal contributie per jaar").append(43, ' '));
  double sum = 0;
  EXPECT_TRUE(Amount(Cut(total, 71, 10), sum)) << total;
  EXPECT_GT(sum, 0);
}

TEST_F(DemoOutputTest, ClipboardGetsTheLabelOrOneListLine) {
  struct Case {
    const char* keys;
    std::vector<std::string> lines;
  } cases[] = {
      {"W S W T", kFirstCardLabel},      // card view: the address label
      {"F5 W S W T", {kFirstListLine}},  // list view: the card's list line
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    RunDemo(c.keys);
    Lines clipboard = SplitLines(dir.Read("WP/PRIKBORD.TXT"));
    EXPECT_TRUE(clipboard.well);
    EXPECT_EQ(clipboard.lines, c.lines);
  }
}

TEST_F(DemoOutputTest, ClipboardListIsOneLineACardEachFollowedByItsLetter) {
  RunDemo("W L");
  std::string clipboard = dir.Read("WP/PRIKBORD.TXT");
  Lines lines = SplitLines(clipboard);
  EXPECT_TRUE(lines.well);
  ASSERT_FALSE(lines.lines.empty());
  EXPECT_EQ(lines.lines[0], kFirstListLine);
  auto listLine = [](const std::string& line) {
    return line.find(", ") < 30 && Cut(line, 31, 1) == " " && Cut(line, 32, 1) != " " &&
           Cut(line, 50, 1) == " " && Cut(line, 51, 1) == "0" &&
           Cut(line, 51, 12).find('-') != std::string::npos;
  };
  // Between two list lines only whole letters, one after a card.
  int listed = 0, appended = 0;
  std::string between;
  auto endCard = [&] {
    if (between.empty()) return;
    bool letter = false;
    for (const auto& [name, bytes] : letters) letter = letter || bytes == between;
    EXPECT_TRUE(letter) << between;
    ++appended;
    between.clear();
  };
  for (const std::string& line : lines.lines) {
    if (listLine(line)) {
      endCard();
      ++listed;
    } else {
      between += line + kCrLf;
    }
  }
  endCard();
  EXPECT_EQ(listed, cards);
  EXPECT_EQ(appended, static_cast<int>(letters.size()));
}

const char kPrinterRetry[] =
    "Sluit LPT1: Fout bij schrijven naar device. Opnieuw of Afbreken ? (O/A) O";

TEST_F(DemoOutputTest, ACancelKeyEndsTheWaitOnAPrinterCommand) {
  for (const char* command : {"|sleep 600", "|yes >/dev/null"}) {
    SCOPED_TRACE(command);
    // Escape while the command runs, then Afbreken.
    NolkRun run = RunDemo("S-F7 K L +Esc Snap A", command);
    EXPECT_TRUE(run.Shows(kPrinterRetry));
  }
}

// A command that writes its group's id, then leaves a child that ignores
// SIGTERM and waits; then what it does next.
std::string StubbornCommand(const std::string& then) {
  return "|echo $$ > GROUP; (trap '' TERM; sleep 600) & " + then + "sleep 600";
}

TEST_F(DemoOutputTest, AHeadlessWaitOnAPrinterCommandTakesTheScriptsNextKey) {
  // Escape, as pressed while the command runs, then Afbreken: the command
  // and all it started are gone.
  NolkRun stopped = RunDemo("S-F7 K L Esc Snap A", StubbornCommand(""));
  EXPECT_TRUE(stopped.Shows(kPrinterRetry));
  EXPECT_TRUE(GroupGone());
  // The keys run out during the wait: the command is stopped and the run
  // ends with status 3.
  std::filesystem::remove(dir.path() / "GROUP");
  NolkRun ranOut = RunDemoKeys("S-F7 K L", StubbornCommand(""));
  EXPECT_EQ(ranOut.status, 3);
  EXPECT_TRUE(GroupGone());
}

TEST_F(DemoOutputTest, ASignalThatEndsNolkEndsThePrinterCommandFirst) {
  // The command itself sends the signal to Nolk, once its group is set up.
  for (const auto& [signal, status] : {std::pair{"TERM", 128 + SIGTERM}, {"HUP", 128 + SIGHUP}}) {
    SCOPED_TRACE(signal);
    std::filesystem::remove(dir.path() / "GROUP");
    NolkRun run = RunDemoKeys("S-F7 K L Esc A F7 F7",
                              StubbornCommand(std::string("kill -") + signal + " $PPID; "));
    EXPECT_EQ(run.status, status);
    EXPECT_TRUE(GroupGone());
  }
}

TEST_F(DemoOutputTest, OpnieuwRunsAFailedPrinterCommandOnTheWholeJobAgain) {
  const std::string runs = (dir.path() / "RUNS").string();
  NolkRun run = RunDemo("S-F7 K L Snap O Snap A", "|cat >> '" + runs + "'; exit 1");
  EXPECT_TRUE(run.Shows(kPrinterRetry));
  const std::string output = dir.Read("RUNS");
  ASSERT_EQ(output.size() % 2, 0u);
  const std::string job = output.substr(0, output.size() / 2);
  EXPECT_NE(job.find("Naam     : Bakker, Anouk"), std::string::npos) << output;
  EXPECT_EQ(output, job + job);
  EXPECT_EQ(job.substr(job.size() - 3), kEsc + "E\f");
}

}  // namespace
