#pragma once
// The physical limit of printing the sample table's list in name order
// (bench_print_list): a program that has the record numbers already sorted
// by NAAM, has the whole table mapped into memory and writes the same lines
// as the list (a page header, 55 cards, the running total of BEDRAG at the
// foot of each 60-line page) through a buffer of 1 MB. It knows the sample
// table's layout (tools/make_table_writer.h) and nothing else: no
// configuration, no index, no field formatting rules but these. Its lines
// are the list's, but for the running totals, given here with all their
// cents.
//
// It runs in a child process of its own, so that its mapping of the whole
// table is not counted in the bench's memory: the child sorts the record
// numbers once (not timed), then prints once each time Round asks, so that
// its rounds alternate with the bench's own prints under the same load.

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace bench {

class IdealPrint {
 public:
  // Starts the child on table (the sample KAART.DBF), writing into out.
  IdealPrint(const std::string& table, const std::string& out) {
    int down[2], up[2];
    if (::pipe(down) != 0 || ::pipe(up) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(down[1]);
      ::close(up[0]);
      ::_exit(Child(table, out, down[0], up[1]));
    }
    ::close(down[0]);
    ::close(up[1]);
    toChild_ = down[1];
    fromChild_ = up[0];
  }
  ~IdealPrint() {
    if (toChild_ >= 0) ::close(toChild_);
    if (fromChild_ >= 0) ::close(fromChild_);
    if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
  }

  // One print: its time in seconds, or a negative number when the child
  // cannot print.
  double Round() {
    const char go = 1;
    double seconds = -1;
    if (toChild_ < 0 || ::write(toChild_, &go, 1) != 1) return -1;
    if (::read(fromChild_, &seconds, sizeof seconds) != sizeof seconds) return -1;
    return seconds;
  }

 private:
  // The sample table's fields: NR N(8) NAAM C(30) PLAATS C(20) GEBDAT D
  // LID L BEDRAG N(10,2), after the deletion flag.
  static constexpr size_t kNr = 1, kNaam = 9, kPlaats = 39, kGebdat = 59, kLid = 67, kBedrag = 68;
  static constexpr int kPageLines = 60, kCardLines = 55;

  static int Child(const std::string& table, const std::string& out, int in, int back) {
    const int fd = ::open(table.c_str(), O_RDONLY);
    struct stat st;
    if (fd < 0 || ::fstat(fd, &st) != 0) return 1;
    const size_t size = static_cast<size_t>(st.st_size);
    auto* map = static_cast<const uint8_t*>(::mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0));
    if (map == MAP_FAILED || size < 32) return 1;
    uint32_t count;
    uint16_t headerLength, recordLength;
    std::memcpy(&count, map + 4, 4);
    std::memcpy(&headerLength, map + 8, 2);
    std::memcpy(&recordLength, map + 10, 2);
    if (headerLength + uint64_t(count) * recordLength > size) return 1;
    const uint8_t* records = map + headerLength;
    // The numbers of the records not deleted, in name order, equal names
    // by number (not timed).
    std::vector<uint32_t> order;
    for (uint32_t r = 0; r < count; ++r) {
      if (records[size_t(r) * recordLength] != '*') order.push_back(r);
    }
    std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
      const int c = std::memcmp(records + size_t(a) * recordLength + kNaam,
                                records + size_t(b) * recordLength + kNaam, 30);
      return c != 0 ? c < 0 : a < b;
    });
    char go;
    while (::read(in, &go, 1) == 1) {
      const auto start = std::chrono::steady_clock::now();
      const bool ok = PrintOnce(records, recordLength, order, out);
      double seconds =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      if (!ok) seconds = -1;
      if (::write(back, &seconds, sizeof seconds) != sizeof seconds) return 1;
    }
    return 0;
  }

  // Writes through a buffer of 1 MB.
  class Output {
   public:
    explicit Output(int fd) : fd_(fd), buffer_(size_t{1} << 20) {}
    ~Output() { Flush(); }
    void Put(const void* bytes, size_t n) {
      if (used_ + n > buffer_.size()) Flush();
      std::memcpy(buffer_.data() + used_, bytes, n);
      used_ += n;
    }
    void Put(const char* text) { Put(text, std::strlen(text)); }
    void Flush() {
      if (used_ != 0 && ::write(fd_, buffer_.data(), used_) != static_cast<ssize_t>(used_))
        failed = true;
      used_ = 0;
    }
    bool failed = false;

   private:
    int fd_;
    std::vector<char> buffer_;
    size_t used_ = 0;
  };

  // BEDRAG in cents (a fixed-point field: blanks, a sign, digits, point).
  static int64_t Cents(const uint8_t* field) {
    int64_t value = 0;
    bool negative = false;
    for (int i = 0; i < 10; ++i) {
      if (field[i] >= '0' && field[i] <= '9') value = value * 10 + (field[i] - '0');
      if (field[i] == '-') negative = true;
    }
    return negative ? -value : value;
  }

  static void PutTotal(Output& output, int64_t cents) {
    char line[64];
    const long long whole = std::llabs(cents);
    std::snprintf(line, sizeof line, "Totaal tot hier:%s%lld.%02lld\r\n", cents < 0 ? "-" : "",
                  whole / 100, whole % 100);
    output.Put(line);
  }

  static bool PrintOnce(const uint8_t* records, size_t recordLength,
                        const std::vector<uint32_t>& order, const std::string& out) {
    const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return false;
    bool failed;
    {
      Output output(fd);
      int64_t total = 0;
      int page = 0, onPage = kCardLines;
      char line[96];
      output.Put(
          "\x1b"
          "E");
      for (uint32_t r : order) {
        if (onPage == kCardLines) {
          if (page > 0) {
            output.Put("\r\n\r\n");
            PutTotal(output, total);
            output.Put("\f");
          }
          const int n =
              std::snprintf(line, sizeof line, "\x1b&l1OKlantenlijst, pagina %d\r\n\r\n", ++page);
          output.Put(line, size_t(n));
          onPage = 0;
        }
        const uint8_t* record = records + size_t(r) * recordLength;
        char* at = line;
        const auto put = [&](const uint8_t* field, size_t width) {
          std::memcpy(at, field, width);
          at += width;
          *at++ = ' ';
        };
        put(record + kNr, 8);
        put(record + kNaam, 30);
        put(record + kPlaats, 20);
        const uint8_t* date = record + kGebdat;
        if (date[0] == ' ') {
          std::memset(at, ' ', 8);
        } else {
          const char shown[8] = {char(date[6]), char(date[7]), '-',           char(date[4]),
                                 char(date[5]), '-',           char(date[2]), char(date[3])};
          std::memcpy(at, shown, 8);
        }
        at += 8;
        *at++ = ' ';
        const uint8_t lid = record[kLid];
        std::memcpy(at,
                    lid == 'J' || lid == 'T' || lid == 'Y' ? "Ja "
                    : lid == 'N' || lid == 'F'             ? "Nee"
                                                           : "   ",
                    3);
        at += 3;
        *at++ = ' ';
        std::memcpy(at, record + kBedrag, 10);
        at += 10;
        *at++ = '\r';
        *at++ = '\n';
        output.Put(line, size_t(at - line));
        total += Cents(record + kBedrag);
        ++onPage;
      }
      for (; onPage < kCardLines + 2; ++onPage) output.Put("\r\n");
      PutTotal(output, total);
      output.Put(
          "\x1b"
          "E");
      output.Flush();
      failed = output.failed;
    }
    return ::close(fd) == 0 && !failed;
  }

  pid_t pid_ = -1;
  int toChild_ = -1;
  int fromChild_ = -1;
};

}  // namespace bench
