#include "cards/memo_text.h"

#include <vector>

#include "cards/table_slots.h"
#include "table/memo.h"
#include "table/table.h"

uint16_t memoBufferSize = 2048;

namespace {

constexpr uint16_t kDefaultMemoBufferSize = 2048;
constexpr unsigned char kEndMark = 26;
constexpr unsigned char kCarriageReturn = 13;
constexpr unsigned char kLineFeed = 10;
constexpr unsigned char kSoftReturn = 141;
// A line cut by the length of the memo or the width is word-wrapped unless
// the character at which it stopped is the end mark or this one.
constexpr unsigned char kNoWrapMark = 20;

std::vector<char> memoBuffer;  // empty: not allocated

// The byte at position; the byte after the text counts as 0.
unsigned char ByteAt(int position, int length) {
  if (position < 0 || position >= length || position >= static_cast<int>(memoBuffer.size()))
    return 0;
  return static_cast<unsigned char>(memoBuffer[position]);
}

}  // namespace

char* MemoBuffer() { return memoBuffer.empty() ? nullptr : memoBuffer.data(); }

void EnsureMemoBuffer() {
  if (memoBuffer.empty() && memoBufferSize > 0) memoBuffer.assign(memoBufferSize, 0);
}

void SetMemoBufferSize(uint16_t size) {
  memoBuffer = std::vector<char>();
  memoBufferSize = size;
}

void ResetMemoBuffer() { SetMemoBufferSize(kDefaultMemoBufferSize); }

int LoadMemoText(int slot, int field) {
  Table* table = SlotTable(slot);
  if (table == nullptr) return 0;
  EnsureMemoBuffer();
  if (memoBuffer.empty()) return 0;
  // The memo of another slot belongs to the record that slot holds.
  int32_t saved = currentRecord;
  if (slot > 0) currentRecord = table->bufferedRecord;
  int length = ReadMemo(*table, field, memoBufferSize, memoBuffer.data());
  currentRecord = saved;
  return length;
}

FieldText NextMemoLine(int& position, int length, int width, bool wrap) {
  FieldText line;
  if (width > static_cast<int>(FieldText::kCapacity)) width = FieldText::kCapacity;
  // In a UTF-8 table a character of several bytes stays whole: its bytes
  // (a 141 among them) are text, and a line full in its middle ends before
  // it.
  const bool utf8 = TextCodePage() == host::kUtf8;
  int due = 0;  // continuation bytes the character being copied still has
  int characterStart = position;
  std::size_t characterAt = 0;
  unsigned char c;
  for (;;) {
    c = ByteAt(position, length);
    if (position >= length || c == kEndMark || c == kCarriageReturn ||
        static_cast<int>(line.size()) >= width) {
      break;
    }
    if (utf8 && c >= 0xC0) {
      due = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : 1;
      characterStart = position;
      characterAt = line.size();
    } else if (utf8 && due > 0 && (c & 0xC0) == 0x80) {
      --due;
      line.push_back(static_cast<char>(c));
      ++position;
      continue;
    } else {
      due = 0;
    }
    if (c == kSoftReturn && due == 0)
      line.push_back(' ');
    else if (c != kLineFeed)
      line.push_back(static_cast<char>(c));
    ++position;
  }
  // (A character wider than the whole line is cut all the same: the line
  // must take something.)
  if (due > 0 && characterAt > 0 && static_cast<int>(line.size()) >= width) {
    position = characterStart;
    line.resize(characterAt);
  }
  if (c == kCarriageReturn) {
    ++position;  // the return is used up; a line feed after it is skipped next time
  } else if (wrap && c != kEndMark && c != kNoWrapMark) {
    std::string_view text = line.view();
    std::size_t blank = text.rfind(' ');
    if (blank != std::string_view::npos) {
      // Cut after the last blank; the word after it starts the next line.
      position -= static_cast<int>(text.size() - (blank + 1));
      line.resize(blank + 1);
    }
  }
  return line;
}

bool MemoEnded(int position, int length) {
  return position >= length || ByteAt(position, length) == kEndMark;
}
