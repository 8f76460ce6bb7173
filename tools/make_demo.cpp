// Writes the demo card file's table: DEMO.DBF with its memo file DEMO.DBT and
// a few letters (BRIEFnnn.TXT) that the cards name, into a directory.
//
//   tool_make_demo DIRECTORY [COUNT]     (COUNT records, 300 by default)
//
// The records are made by a small fixed random generator, so the output is
// the same on every machine. Texts are CP437 (ë is 0x89, é 0x82, ï 0x8B).
//
// DEMO.DBF is a dBASE III table with memo (version byte 0x83) and DEMO.DBT
// its memo file, each memo on blocks of its own ended by 0x1A 0x1A, both
// written by the one table writer (tools/dbf_writer.h).

#include <cstdint>
#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <iterator>
#include <cstdlib>
#include <string>
#include <vector>

#include "dbf_writer.h"

namespace {

// Makes each card in memory from its number, then turns the cards into records and writes the
// table, its memo file and the letters. The field table sets the order of a card's values, and the
// code that adds, looks up and joins them relies on that order. The work takes two passes: cards
// and memo texts come first, because a record can name its memo's block only once the memo file is
// laid out. Each card has a generator of its own, so a change in the draws of one card leaves the
// others alone.
struct Field {
  const char* name;
  char type;
  int width;
  int decimals;
};

// The widths add up to 147, so a record with its deletion flag takes 148 bytes. Values 2
// (VOORNAAM), 8 (LIDSINDS) and 11 (BRIEF) are read by number elsewhere, so a field moved or
// inserted before them means changing those indexes and the pushes in MakeCard.
const Field kFields[] = {
    {"NR", 'N', 5, 0},        {"ACHTERNAAM", 'C', 20, 0}, {"VOORNAAM", 'C', 15, 0},
    {"STRAAT", 'C', 25, 0},   {"POSTCODE", 'C', 7, 0},    {"PLAATS", 'C', 18, 0},
    {"TELEFOON", 'C', 12, 0}, {"GEBDAT", 'D', 8, 0},      {"LIDSINDS", 'D', 8, 0},
    {"LID", 'L', 1, 0},       {"CONTRIB", 'N', 7, 2},     {"BRIEF", 'C', 11, 0},
    {"NOTITIE", 'M', 10, 0},
};

// A \x escape takes in every hex digit that follows it. An accented letter before a digit or one
// of a to f therefore needs the literal split after the escape; the v and l that follow here end
// it by themselves.
const char* const kSurnames[] = {
    "de Jong",        "Jansen",       "de Vries",      "van den Berg",  "van Dijk",
    "Bakker",         "Janssen",      "Visser",        "Smit",          "Meijer",
    "de Boer",        "Mulder",       "de Groot",      "Bos",           "Vos",
    "Peters",         "Hendriks",     "van Leeuwen",   "Dekker",        "Brouwer",
    "de Wit",         "Dijkstra",     "Smits",         "de Graaf",      "van der Meer",
    "van der Linden", "Kok",          "Jacobs",        "de Haan",       "Vermeulen",
    "van den Heuvel", "van der Veen", "van den Broek", "de Bruijn",     "Schouten",
    "van Beek",       "Willems",      "van Vliet",     "Hoekstra",      "Maas",
    "Verhoeven",      "Koster",       "van Dam",       "Prins",         "Blom",
    "Huisman",        "Kuipers",      "Post",          "Kramer",        "Scholten",
    "Postma",         "Vink",         "de Ruiter",     "Groen",         "Jonker",
    "van Loon",       "Smeets",       "de Lange",      "van Dongen",    "de Koning",
    "Driessen",       "Hermans",      "Evers",         "Hofman",        "Wolters",
    "Molenaar",       "de Leeuw",     "Verbeek",       "Ho\x89venaars", "van Ro\x89l",
};
const char* const kFirstNames[] = {
    "Jan",      "Piet",    "Kees",    "Anna",     "Maria",   "Johanna",   "Cornelis",  "Hendrik",
    "Willem",   "Gerrit",  "Sanne",   "Daan",     "Emma",    "Lotte",     "Sem",       "Tess",
    "Ruben",    "Femke",   "Thijs",   "Anouk",    "Bram",    "Iris",      "Dani\x89l", "Zo\x89",
    "Chlo\x89", "No\x89l", "Ren\x82", "Andr\x82", "Jos\x82", "Elo\x8Bse",
};
const char* const kStreets[] = {
    "Dorpsstraat",   "Kerkstraat",  "Schoolstraat",        "Molenweg",      "Stationsweg",
    "Julianastraat", "Beatrixlaan", "Wilhelminastraat",    "Nieuwstraat",   "Markt",
    "Kastanjelaan",  "Eikenlaan",   "Oranjestraat",        "Vondelstraat",  "Rembrandtlaan",
    "Lindelaan",     "Havenstraat", "Burg. de Withstraat", "Prinsengracht", "Singel",
};
struct Place {
  const char* name;
  int postcode;  // the first two digits
  // Text, to keep the leading zero; its length also sets how many digits follow it in TELEFOON.
  const char* area;
};
const Place kPlaces[] = {
    {"Amsterdam", 10, "020"}, {"Rotterdam", 30, "010"},  {"Den Haag", 25, "070"},
    {"Utrecht", 35, "030"},   {"Eindhoven", 56, "040"},  {"Groningen", 97, "050"},
    {"Tilburg", 50, "013"},   {"Breda", 48, "076"},      {"Nijmegen", 65, "024"},
    {"Apeldoorn", 73, "055"}, {"Haarlem", 20, "023"},    {"Arnhem", 68, "026"},
    {"Enschede", 75, "053"},  {"Amersfoort", 38, "033"}, {"Zwolle", 80, "038"},
    {"Leiden", 23, "071"},    {"Maastricht", 62, "043"}, {"Delft", 26, "015"},
    {"Assen", 94, "0592"},    {"Leeuwarden", 89, "058"}, {"'s-Hertogenbosch", 52, "073"},
};
const char* const kNotes[] = {
    "Betaalt per acceptgiro.",
    "Wil de nieuwsbrief per post ontvangen.",
    "Helpt mee bij de jaarlijkse braderie.",
    "Heeft gevraagd om een nieuwe ledenpas.",
    "Verhuisd; nieuw adres is al verwerkt.",
    "Contributie over vorig jaar nog niet ontvangen.",
    "Neemt deel aan de fietstocht in mei.",
    "Bestuurslid van de afdeling.",
    "Telefonisch alleen 's avonds bereikbaar.",
    "Heeft een machtiging voor automatische incasso afgegeven.",
    "Zoekt contact met andere leden in de buurt.",
    "Ontvangt de stukken graag in grote letters.",
};

// The date the demo's sessions run on (the tests fix the clock to it); no
// member joined on or after it.
struct Day {
  int year, month, day;
};
// MakeCard takes the last possible joining month from this. A January date would make it call
// Below(0), a division by zero, and so would a year before 1990, since the youngest members are
// born in 1972 and join from 1990.
constexpr Day kToday = {1990, 10, 24};

// A small linear congruential generator: the same numbers everywhere.
class Numbers {
 public:
  // The multiplier is odd, so modulo 2^32 different seeds give different starting states.
  explicit Numbers(uint32_t seed) : state_(seed * 2654435761u + 7u) {}
  uint32_t Below(uint32_t n) {
    state_ = state_ * 1103515245u + 12345u;
    // The low bits of such a generator repeat after very few steps, so the lowest eight are
    // dropped. That leaves 24 bits: n must not be 0, and results stay below 16777216, enough for
    // the largest n used here, 9000000.
    return (state_ >> 8) % n;
  }

 private:
  uint32_t state_;
};

// N comes from the array itself, so a list can grow without a count to update. A longer list does
// change the remainder, and with it what existing cards draw.
template <class T, size_t N>
const T& Pick(const T (&list)[N], Numbers& numbers) {
  return list[numbers.Below(N)];
}

std::string Fit(const std::string& text, const Field& field) {
  // Numbers and memo block numbers go to the right of their field, everything else to the left.
  return dbf_writer::Fit(text, field.width, field.type == 'N' || field.type == 'M');
}

std::string DateText(int year, int month, int day) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d%02d%02d", year, month, day);
  return text;
}

struct Card {
  std::vector<std::string> values;  // one a field, in the order of kFields
  std::string memo;                 // empty: no memo
  bool deleted = false;
};

Card MakeCard(uint32_t k) {
  Numbers n(k);
  // Drawn once and kept, because the postcode, the town and the area code must all come from the
  // same place.
  const Place& place = Pick(kPlaces, n);
  char text[64];
  Card card;
  card.values.push_back(std::to_string(k));
  card.values.push_back(Pick(kSurnames, n));
  card.values.push_back(Pick(kFirstNames, n));
  std::snprintf(text, sizeof text, "%s %u", Pick(kStreets, n), 1 + n.Below(180));
  card.values.push_back(text);
  std::snprintf(text, sizeof text, "%02d%02u %c%c", place.postcode, n.Below(100), 'A' + n.Below(26),
                'A' + n.Below(26));
  card.values.push_back(text);
  card.values.push_back(place.name);
  std::string area = place.area;
  // Seven digits are drawn and cut so that area code and number make ten together: 020 keeps
  // seven, 0592 keeps six. With the dash that is 11 characters in a field of 12.
  std::string number = std::to_string(1000000 + n.Below(9000000)).substr(0, 10 - area.size());
  card.values.push_back(area + "-" + number);
  // Born between 1920 and 1972, a member from the age of eighteen at the
  // earliest, and joined before the demo's own today (24 October 1990).
  int born = 1920 + n.Below(53);
  // About one card in twelve has no birth date. Those cards skip the month and day draws, so their
  // later fields use earlier numbers of the sequence. Days stop at 28 to be valid in any month.
  card.values.push_back(n.Below(12) == 0 ? std::string()
                                         : DateText(born, 1 + n.Below(12), 1 + n.Below(28)));
  int first = std::max(born + 18, 1960);
  // Someone born in 1930 joins from 1960 to 1990; someone born in 1972 gets Below(1), which is 0,
  // and so 1990.
  int since = first + n.Below(kToday.year - first + 1);
  // In the year of kToday only the months before its own are allowed, here January to September.
  int lastMonth = since == kToday.year ? kToday.month - 1 : 12;
  card.values.push_back(DateText(since, 1 + n.Below(lastMonth), 1 + n.Below(28)));
  card.values.push_back(n.Below(8) == 0 ? "N" : "J");
  static const char* const kContributions[] = {"25.00", "37.50", "45.00", "60.00", "12.50"};
  card.values.push_back(Pick(kContributions, n));
  // Name and extension are joined without a dot to fit the 11 characters: card 26 gets
  // BRIEF026TXT.
  card.values.push_back(k % 25 == 1 ? "BRIEF" +
                                          std::string(k < 10    ? "00"
                                                      : k < 100 ? "0"
                                                                : "") +
                                          std::to_string(k) + "TXT"
                                    : std::string());
  if (n.Below(4) != 0) {
    std::snprintf(text, sizeof text, "Lid sinds %s.", card.values[8].substr(0, 4).c_str());
    card.memo = text;
    // One to four different notes: each is drawn from the ones not used yet.
    std::vector<const char*> notes(std::begin(kNotes), std::end(kNotes));
    // At most four of the twelve notes are taken, so the list cannot run empty.
    for (uint32_t lines = 1 + n.Below(4); lines > 0; --lines) {
      size_t at = n.Below(static_cast<uint32_t>(notes.size()));
      card.memo += std::string("\r\n") + notes[at];
      notes.erase(notes.begin() + static_cast<std::ptrdiff_t>(at));
    }
  }
  card.deleted = k % 53 == 0;
  return card;
}

std::string Letter(const Card& card) {
  return "Beste " + card.values[2] +
         ",\r\n\r\nHierbij ontvangt u uw nieuwe ledenpas.\r\n"
         "Met vriendelijke groet,\r\n\r\nHet bestuur\r\n";
}

bool WriteFileBytes(const std::string& path, const std::string& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // fclose runs first, so the file is closed even after a short write, and its result counts
  // because buffered bytes may fail only then.
  return std::fclose(file) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "gebruik: %s DIRECTORY [AANTAL]\n", argv[0]);
    return 2;
  }
  std::string directory = argv[1];
  if (!directory.empty() && directory.back() != '/') directory += '/';
  uint32_t count = argc > 2 ? static_cast<uint32_t>(std::strtoul(argv[2], nullptr, 10)) : 300;

  const int fieldCount = static_cast<int>(sizeof kFields / sizeof kFields[0]);
  std::vector<dbf_writer::Field> fields;
  for (const Field& f : kFields) fields.push_back({f.name, f.type, f.width, f.decimals});

  bool ok = true;
  std::vector<Card> cards;
  std::vector<std::string> memos;
  for (uint32_t k = 1; k <= count; ++k) {
    cards.push_back(MakeCard(k));
    if (!cards.back().memo.empty()) memos.push_back(cards.back().memo);
  }
  std::vector<uint32_t> blocks;
  // Block 0 is the header, so the first memo starts at block 1. Each memo text here fits one
  // 512-byte block with its end marks.
  const std::string memo = dbf_writer::Dbase3Memo(memos, blocks, "\x1A\x1A");
  std::vector<std::string> records;
  size_t memoNumber = 0;
  for (Card& card : cards) {
    // Adds the last value, NOTITIE. blocks follows the order in which memos were collected, so
    // memoNumber may advance only for cards that have one.
    card.values.push_back(card.memo.empty() ? std::string() : std::to_string(blocks[memoNumber++]));
    std::string record(1, card.deleted ? '*' : ' ');
    for (int i = 0; i < fieldCount; ++i) record += Fit(card.values[i], kFields[i]);
    records.push_back(record);
    if (!card.values[11].empty()) {
      // Puts the dot back: BRIEF026TXT becomes BRIEF026.TXT.
      std::string name = card.values[11].substr(0, 8) + "." + card.values[11].substr(8);
      // The write stands before && ok so that it is still tried after an earlier failure.
      ok = WriteFileBytes(directory + name, Letter(card)) && ok;
    }
  }
  // The count stays at -1, so the writer fills in the number of records, and the update date stays
  // zero.
  dbf_writer::Header header;
  header.version = 0x83;
  const std::string table = dbf_writer::Table(header, fields, records);
  ok = WriteFileBytes(directory + "DEMO.DBF", table) && ok;
  ok = WriteFileBytes(directory + "DEMO.DBT", memo) && ok;
  if (!ok) {
    std::fprintf(stderr, "%s: kan niet schrijven in %s\n", argv[0], directory.c_str());
    return 1;
  }
  std::printf("%u kaarten in %sDEMO.DBF\n", count, directory.c_str());
  return 0;
}
