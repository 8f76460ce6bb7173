// The records of a long walk, read with one pass over the table into a
// scratch file, batch by batch of the walk (the layout is at the top of
// record_plan.h). The walk's record numbers come first, in its order, and go
// to the chains of the table's slices; then each slice of the table is read
// in large pieces and each of its records the walk will ask for goes, with
// its rank, to the chain of its batch; each batch the walk expects is then
// read back from its own chain, a few large reads of its own size.

#include "table/record_plan.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "dos/data_file.h"
#include "host/processors.h"
#include "table/expected_records.h"
#include "table/table.h"

namespace {

// The records of a slice of the table, whose ranks are held in memory
// while the slice is read (4 bytes a record).
constexpr int64_t kSliceRecords = int64_t{1} << 20;
// The pairs of a slice held before they are written.
constexpr size_t kSlicePairs = 4096;
// A read of the table, at most.
constexpr size_t kTableReadBytes = size_t{1} << 20;
// The records of all batches held before they are written, together, and
// a chunk at most and at least.
constexpr size_t kBatchesHeldBytes = size_t{4} << 20;
constexpr size_t kChunkBytes = size_t{64} << 10;
constexpr size_t kSmallChunkBytes = size_t{8} << 10;
// Fewer batches than this are each read from the table itself: the pass
// into the scratch file and back costs about as much as eight passes over
// the table.
constexpr int64_t kPlannedBatches = 8;
// The scratch space a walk's plan takes, about: each record with its rank
// and number, and some 50 bytes a card for the pairs of the slices and the
// entries the walk keeps (index/walk_entries.h). A plan is made only when
// the scratch space has twice that free: it only makes a walk faster, and
// must not take the disk to its last bytes, which the user and other
// programs may need.
constexpr int64_t kPlanBytesACard = 50;
constexpr int64_t kPlanFreeFactor = 2;

bool RoomForPlan(const Table& table) {
  const int64_t need =
      std::max<int64_t>(0, table.recordCount) * (int64_t{table.recordLength} + 8 + kPlanBytesACard);
  const int64_t free = host::TempSpaceFree();
  return free < 0 || free / kPlanFreeFactor >= need;
}

struct ChunkHeader {
  int64_t previous;
  int32_t count;
  int32_t unused;
};
constexpr size_t kHeaderBytes = sizeof(ChunkHeader);
static_assert(kHeaderBytes == 16);
constexpr size_t kPairBytes = 8;

RecordPlan* PlanOf(Table& table) { return table.ahead ? table.ahead->plan.get() : nullptr; }

// Appends the items held in chunk (behind room for the header, itemBytes
// each) as the new last chunk of chain, and empties it; false when the
// scratch file does not take it.
bool WriteChunk(RecordPlan& plan, int64_t& chain, std::string& chunk, size_t itemBytes) {
  if (chunk.size() <= kHeaderBytes) return true;
  const ChunkHeader header{chain, static_cast<int32_t>((chunk.size() - kHeaderBytes) / itemBytes),
                           0};
  std::memcpy(chunk.data(), &header, kHeaderBytes);
  const int64_t at = plan.file.Size();
  if (plan.file.Append(chunk.data(), chunk.size()) != 0) return false;
  chain = at;
  chunk.resize(kHeaderBytes);
  return true;
}

// Calls each(items, count) for the chunks of chain, from the last one
// back; false when one cannot be read or is not one this file wrote.
template <typename Each>
bool ReadChain(const RecordPlan& plan, int64_t chain, size_t itemBytes, std::string& buffer,
               const Each& each) {
  while (chain >= 0) {
    ChunkHeader header;
    size_t done = 0;
    if (plan.file.ReadAt(chain, &header, kHeaderBytes, &done) != 0 || done != kHeaderBytes)
      return false;
    const size_t bytes = static_cast<size_t>(header.count) * itemBytes;
    if (header.count < 0 || header.previous >= chain || bytes > kChunkBytes) return false;
    buffer.resize(bytes);
    if (plan.file.ReadAt(chain + static_cast<int64_t>(kHeaderBytes), buffer.data(), bytes, &done) !=
            0 ||
        done != bytes)
      return false;
    each(buffer.data(), header.count);
    chain = header.previous;
  }
  return true;
}

int32_t Int32At(const char* at) {
  int32_t value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

// The pass over the table: each record of the slices that the walk asks
// for goes to the chain of its batch. False when the scratch file fails.
bool DistributeRecords(Table& table, RecordPlan& plan) {
  const size_t length = table.recordLength;
  const size_t itemBytes = 2 * sizeof(int32_t) + length;
  const size_t batches = plan.batchFirst.size();
  plan.batchChains.assign(batches, -1);
  const size_t held =
      std::clamp(kBatchesHeldBytes / std::max<size_t>(1, batches), kSmallChunkBytes, kChunkBytes);
  const size_t perChunk = std::max<size_t>(1, (held - kHeaderBytes) / itemBytes);
  std::vector<std::string> chunks(batches, std::string(kHeaderBytes, '\0'));
  std::vector<int32_t> ranks;
  std::string pairs;
  std::string piece(std::max(length, kTableReadBytes / length * length), '\0');
  const int64_t perPiece = static_cast<int64_t>(piece.size() / length);
  for (size_t slice = 0; slice < plan.sliceChains.size(); ++slice) {
    const int64_t first = static_cast<int64_t>(slice) * kSliceRecords + 1;
    const int64_t last = std::min<int64_t>(table.recordCount, first + kSliceRecords - 1);
    if (plan.sliceChains[slice] < 0 || last < first) continue;
    ranks.assign(static_cast<size_t>(last - first + 1), -1);
    // A record the walk comes to twice (a damaged index) gets only its
    // first rank here; the other is read when it is asked for.
    const bool read =
        ReadChain(plan, plan.sliceChains[slice], kPairBytes, pairs, [&](const char* at, int n) {
          for (int k = 0; k < n; ++k, at += kPairBytes) {
            const int64_t record = Int32At(at);
            if (record < first || record > last) continue;
            int32_t& rank = ranks[static_cast<size_t>(record - first)];
            rank = rank < 0 ? Int32At(at + 4) : std::min(rank, Int32At(at + 4));
          }
        });
    if (!read) return false;
    for (int64_t from = first; from <= last; from += perPiece) {
      const int64_t count = std::min(perPiece, last - from + 1);
      size_t got = 0;
      const int64_t position = table.headerLength + (from - 1) * static_cast<int64_t>(length);
      // A piece that cannot be read (or lies past the end of a file cut
      // short) leaves its records to be read when they are asked for.
      if (TryReadAt(table.file, position, static_cast<size_t>(count) * length, piece.data(),
                    &got) != 0)
        continue;
      const int64_t whole = static_cast<int64_t>(got / length);
      for (int64_t k = 0; k < whole; ++k) {
        const int32_t rank = ranks[static_cast<size_t>(from + k - first)];
        if (rank < 0) continue;
        const size_t batch = static_cast<size_t>(rank / plan.batch);
        std::string& chunk = chunks[batch];
        const int32_t head[2] = {rank, static_cast<int32_t>(from + k)};
        chunk.append(reinterpret_cast<const char*>(head), sizeof head);
        chunk.append(piece.data() + static_cast<size_t>(k) * length, length);
        if ((chunk.size() - kHeaderBytes) / itemBytes >= perChunk &&
            !WriteChunk(plan, plan.batchChains[batch], chunk, itemBytes))
          return false;
      }
    }
  }
  for (size_t batch = 0; batch < batches; ++batch) {
    if (!WriteChunk(plan, plan.batchChains[batch], chunks[batch], itemBytes)) return false;
  }
  return true;
}

// Reads the records of batch gathered.batch (count of them) from the file
// into gathered: each at its place, with its number.
void GatherBatch(const RecordPlan& plan, size_t length, size_t count, GatheredBatch& gathered) {
  gathered.bytes.resize(count * length);
  gathered.records.assign(count, 0);
  const int64_t first = gathered.batch * plan.batch;
  const size_t itemBytes = 2 * sizeof(int32_t) + length;
  std::string buffer;
  ReadChain(plan, plan.batchChains[static_cast<size_t>(gathered.batch)], itemBytes, buffer,
            [&](const char* at, int n) {
              for (int k = 0; k < n; ++k, at += itemBytes) {
                const int64_t slot = Int32At(at) - first;
                if (slot < 0 || slot >= static_cast<int64_t>(count)) continue;
                std::memcpy(gathered.bytes.data() + static_cast<size_t>(slot) * length,
                            at + 2 * sizeof(int32_t), length);
                gathered.records[static_cast<size_t>(slot)] = Int32At(at + 4);
              }
            });
}

}  // namespace

bool PlanRecords(Table& table, int batch, const int32_t* numbers, int count) {
  // A walk through a table of fewer records than kPlannedBatches batches
  // is taken to be as short (an index has an entry a record).
  if (multiUser || table.recordLength == 0 || batch < 1 ||
      table.recordCount < kPlannedBatches * batch)
    return false;
  RecordsAhead& ahead = AheadOf(table);
  if (!ahead.plan && !RoomForPlan(table)) return false;
  if (!ahead.plan) {
    ahead.plan = std::make_unique<RecordPlan>();
    RecordPlan& plan = *ahead.plan;
    plan.batch = batch;
    const size_t slices = static_cast<size_t>(
        (std::max<int64_t>(0, table.recordCount) + kSliceRecords - 1) / kSliceRecords);
    plan.sliceChains.assign(slices, -1);
    plan.slicePairs.assign(slices, std::string(kHeaderBytes, '\0'));
    plan.failed = plan.file.Create() != 0;
    plan.gathersAhead = host::UsableCores() > 1;
  }
  RecordPlan& plan = *ahead.plan;
  if (plan.failed || plan.ready || plan.batch != batch) {
    plan.failed = true;
    return false;
  }
  for (int i = 0; i < count; ++i, ++plan.total) {
    const int32_t n = numbers[i];
    if (plan.total % plan.batch == 0) plan.batchFirst.push_back(n);
    if (n < 1 || n > table.recordCount) continue;  // read (and shown) when asked for
    const size_t slice = static_cast<size_t>((n - 1) / kSliceRecords);
    std::string& pairs = plan.slicePairs[slice];
    const int32_t pair[2] = {n, static_cast<int32_t>(plan.total)};
    pairs.append(reinterpret_cast<const char*>(pair), sizeof pair);
    if (pairs.size() >= kHeaderBytes + kSlicePairs * kPairBytes &&
        !WriteChunk(plan, plan.sliceChains[slice], pairs, kPairBytes)) {
      plan.failed = true;
      return false;
    }
  }
  return true;
}

bool ReadPlannedRecords(Table& table) {
  RecordPlan* plan = PlanOf(table);
  if (plan == nullptr) return false;
  bool ok = !plan->failed && !plan->ready && plan->total >= kPlannedBatches * plan->batch;
  for (size_t slice = 0; ok && slice < plan->slicePairs.size(); ++slice)
    ok = WriteChunk(*plan, plan->sliceChains[slice], plan->slicePairs[slice], kPairBytes);
  plan->slicePairs = std::vector<std::string>();
  if (ok) ok = DistributeRecords(table, *plan);
  // The file no longer stands behind the record read last.
  table.filePosition = -1;
  if (!ok) {
    DropRecordPlan(table);
    return false;
  }
  plan->sliceChains = std::vector<int64_t>();
  plan->ready = true;
  return true;
}

bool GatherPlannedBatch(Table& table, const int32_t* numbers, int count) {
  RecordPlan* plan = PlanOf(table);
  if (plan == nullptr || !plan->ready) return false;
  const int64_t batch = plan->next / plan->batch;
  const int64_t size = std::min<int64_t>(plan->batch, plan->total - plan->next);
  if (plan->next % plan->batch != 0 || count != size ||
      numbers[0] != plan->batchFirst[static_cast<size_t>(batch)]) {
    DropRecordPlan(table);
    return false;
  }
  ExpectedRecords& expected = table.ahead->expected;
  const size_t length = table.recordLength;
  plan->Wait();
  GatheredBatch& ahead = plan->ahead;
  if (ahead.batch != batch) {
    ahead.batch = batch;
    GatherBatch(*plan, length, static_cast<size_t>(count), ahead);
  }
  // A record not had (a chunk that could not be read, a record the walk
  // came to twice) is read when it is asked for.
  expected.bytes.swap(ahead.bytes);
  for (size_t slot = 0; slot < static_cast<size_t>(count); ++slot)
    expected.complete[slot] = ahead.records[slot] == numbers[slot] && numbers[slot] != 0;
  plan->next += count;
  if (plan->next >= plan->total) {
    DropRecordPlan(table);
    return true;
  }
  // The next batch, while the walk takes this one.
  ahead.batch = batch + 1;
  const size_t nextCount =
      static_cast<size_t>(std::min<int64_t>(plan->batch, plan->total - plan->next));
  if (!plan->gathersAhead) {
    ahead.batch = -1;
    return true;
  }
  plan->gathering = std::thread(
      [plan, length, nextCount] { GatherBatch(*plan, length, nextCount, plan->ahead); });
  return true;
}

int PlannedBatchRoom(const Table& table, int room) {
  const int half = room / 2;
  if (half < 1 || host::UsableCores() < 2 || table.recordCount < 2 * kPlannedBatches * half)
    return room;
  return half;
}

void DropRecordPlan(Table& table) {
  if (table.ahead) table.ahead->plan.reset();
}
