// The records a walk through the cards will ask for next, read before they
// are asked for. Record n of the table lies at headerLength + (n - 1) *
// recordLength (the layout is at the top of table_open.cpp). The numbers
// are sorted into file order and read in spans: records that lie close
// together come with one read, gaps included, so that a walk in the order
// of an index reads the file front to back in large pieces however the
// index orders its records. Each record is copied into the place of its
// entry; the walk's order is kept by the entries.

#include <algorithm>
#include <cstring>
#include <vector>

#include "dos/data_file.h"
#include "table/expected_records.h"
#include "table/table.h"

namespace {

// The memory of the expected records: the records of one look ahead are
// held here, however many records the table has (some 260,000 records of
// 80 bytes).
constexpr size_t kExpectedBytes = 20 << 20;
// A span read at once, at most; and the gap between two records expected
// that is still read through rather than passed by a read of its own (a
// read costs about as much as copying that many bytes). Records that lie
// a few kilobytes apart are read one by one rather than with all of the
// file between them: such reads, close together and stepping forward, come
// out of a mapped window of the file (host/mapped_window.h), without a
// system call each.
constexpr int64_t kSpanBytes = 64 << 10;
constexpr int64_t kGapBytes = 1024;
// A card passed over without its record being asked for: the entries after
// the one expected that are looked at for the record asked.
constexpr size_t kPassOver = 16;

// The record numbers are sorted as keys (number << 32) | entry.
int32_t NumberOf(uint64_t key) { return static_cast<int32_t>(key >> 32); }

// Sorts keys by their record number, equal numbers in the order they come:
// a radix sort in passes of 11 bits over the bits the greatest number has
// (two passes for a million records), instead of comparing.
void SortByNumber(std::vector<uint64_t>& keys) {
  std::vector<uint64_t> other;
  constexpr int kBits = 11;
  constexpr size_t kBuckets = size_t{1} << kBits;
  uint32_t greatest = 0;
  for (uint64_t key : keys) greatest = std::max(greatest, static_cast<uint32_t>(key >> 32));
  other.resize(keys.size());
  for (int shift = 32; shift < 64 && (greatest >> (shift - 32)) != 0; shift += kBits) {
    size_t counts[kBuckets] = {};
    for (uint64_t key : keys) ++counts[(key >> shift) & (kBuckets - 1)];
    size_t at = 0;
    for (size_t& count : counts) {
      const size_t n = count;
      count = at;
      at += n;
    }
    for (uint64_t key : keys) other[counts[(key >> shift) & (kBuckets - 1)]++] = key;
    keys.swap(other);
  }
}

// Forgets the records expected (not those planned).
void ForgetExpected(Table& table) {
  if (!table.ahead) return;
  ExpectedRecords& expected = table.ahead->expected;
  expected.numbers.clear();
  expected.complete.clear();
  expected.next = 0;
}

size_t EntryOf(uint64_t key) { return static_cast<size_t>(key & 0xFFFFFFFFu); }

int64_t PositionOf(const Table& table, int32_t n) {
  return table.headerLength + int64_t(n - 1) * table.recordLength;
}

// Whether record n can be read the usual way: within the record count. Any
// other number is left to LoadCurrentRecord, which reports it.
bool Readable(const Table& table, int32_t n) { return n >= 1 && n <= table.recordCount; }

// Reads the records of order[from, to), sorted and close together, with
// one read from the first to the last into span, and copies each one read
// completely into its entry.
void ReadSpan(Table& table, const std::vector<uint64_t>& order, size_t from, size_t to,
              std::vector<char>& span) {
  ExpectedRecords& expected = table.ahead->expected;
  const size_t length = table.recordLength;
  const int32_t first = NumberOf(order[from]);
  const int32_t last = NumberOf(order[to - 1]);
  const size_t bytes = size_t(last - first + 1) * length;
  size_t got = 0;
  if (TryReadAt(table.file, PositionOf(table, first), bytes, span.data(), &got) != 0) return;
  for (size_t k = from; k < to; ++k) {
    const size_t at = size_t(NumberOf(order[k]) - first) * length;
    if (at + length > got) break;  // the file ends before it: read when asked for
    const size_t entry = EntryOf(order[k]);
    std::memcpy(expected.bytes.data() + entry * length, span.data() + at, length);
    expected.complete[entry] = 1;
  }
}

}  // namespace

int ExpectedRecordRoom(const Table& table) {
  // A walk through a big table gathers each batch while the one before is
  // taken (record_plan.h): the two share the memory.
  return PlannedBatchRoom(table, static_cast<int>(std::max<size_t>(
                                     1, kExpectedBytes / std::max<size_t>(1, table.recordLength))));
}

void ExpectRecords(Table& table, const int32_t* numbers, int count) {
  ForgetExpected(table);
  if (count <= 0) {
    // The walk has ended: its memory goes as well.
    if (table.ahead) table.ahead->expected = ExpectedRecords();
    DropRecordPlan(table);
    return;
  }
  if (multiUser || table.recordLength == 0) return;
  count = std::min(count, ExpectedRecordRoom(table));
  ExpectedRecords& expected = AheadOf(table).expected;
  const size_t length = table.recordLength;
  expected.numbers.assign(numbers, numbers + count);
  expected.complete.assign(size_t(count), 0);
  expected.bytes.resize(size_t(count) * length);
  if (GatherPlannedBatch(table, numbers, count)) return;

  std::vector<uint64_t> order;
  order.reserve(size_t(count));
  bool sorted = true;
  for (int i = 0; i < count; ++i) {
    if (!Readable(table, numbers[i])) continue;
    const uint64_t key = uint64_t(uint32_t(numbers[i])) << 32 | uint32_t(i);
    if (!order.empty() && key < order.back()) sorted = false;
    order.push_back(key);
  }
  if (!sorted) SortByNumber(order);
  const int64_t recordLength = table.recordLength;
  std::vector<char> span(order.empty() ? 0 : kSpanBytes);
  for (size_t from = 0; from < order.size();) {
    const int32_t first = NumberOf(order[from]);
    size_t to = from + 1;
    while (to < order.size()) {
      const int32_t n = NumberOf(order[to]);
      const int32_t previous = NumberOf(order[to - 1]);
      if (int64_t(n - previous - 1) * recordLength > kGapBytes) break;
      if (int64_t(n - first + 1) * recordLength > kSpanBytes) break;
      ++to;
    }
    ReadSpan(table, order, from, to, span);
    from = to;
  }
  // The file no longer stands behind the record read last.
  if (!order.empty()) table.filePosition = -1;
}

bool TakeExpectedRecord(Table& table, int32_t n) {
  if (!table.ahead) return false;
  ExpectedRecords& expected = table.ahead->expected;
  if (expected.next >= expected.numbers.size()) return false;
  if (multiUser) {
    DropExpectedRecords(table);
    return false;
  }
  const size_t end = std::min(expected.numbers.size(), expected.next + kPassOver);
  for (size_t i = expected.next; i < end; ++i) {
    if (expected.numbers[i] != n) continue;
    expected.next = i + 1;
    if (!expected.complete[i]) return false;
    const size_t length = table.recordLength;
    table.recordBuffer.resize(length);
    std::memcpy(table.recordBuffer.data(), expected.bytes.data() + i * length, length);
    return true;
  }
  return false;
}

void DropExpectedRecords(Table& table) {
  ForgetExpected(table);
  DropRecordPlan(table);
}

RecordsAhead& AheadOf(Table& table) {
  if (!table.ahead) table.ahead.reset(new RecordsAhead);
  return *table.ahead;
}

void RecordsAheadDeleter::operator()(RecordsAhead* ahead) const { delete ahead; }
