// EnterKey: the key-entry field of the search, completing the typed key from
// the index, with the neighbouring keys in a window around the field.
#include "widgets/key_entry.h"

#include <algorithm>

#include "index/index_build.h"
#include "screen/neighbour_rows.h"
#include "screen/beep.h"
#include "screen/key_codes.h"
#include "screen/keyboard.h"
#include "screen/line_editor.h"
#include "screen/text_utils.h"
#include "screen/video.h"
#include "screen/window.h"
#include "table/table.h"

namespace {

const KeySet kNavigationKeys = KeysOf({kKeyPgUp, kKeyPgDn, kKeyUp, kKeyDown});

struct Entry {
  IndexFile* index = nullptr;
  NeighbourRows rows;
  Window window;
  bool windowShown = false;
  std::string lastText;  // the text after the previous turn of the editor
  int lastPos = 1;
};

bool StartsWith(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

// Follows the typing with the index and redraws the list window.
void FollowTyping(Entry& entry) {
  IndexFile& index = *entry.index;
  if (editText != entry.lastText) {
    const std::string prefix = editText.substr(0, std::max(0, editPos - 1));
    currentKey = prefix;
    RefreshIndex(index, false);
    SearchKey(index);
    keyValid = indexOk && StartsWith(currentKey, prefix);
    if (keyValid) {
      editText = currentKey;  // completed; the cursor stays behind the typing
    } else {
      // Nothing begins with it: back to the last text that matched.
      currentKey = entry.lastText;
      editPos = entry.lastPos;
      Beep(85, 123);
      SearchKey(index);
      if (!indexOk) PrevKey(index);
      editText = currentKey;
      keyValid = indexOk;
    }
  }
  if (entry.windowShown) {
    NeighbourWalk walk{
        [&] {
          PrevKey(index);
          return indexOk;
        },
        [&] {
          NextKey(index);
          return indexOk;
        },
        [&] { return index.pathDepth > 0; },
        [] { return currentKey; },
    };
    DrawNeighbourRows(entry.rows, walk, editText, keyValid);
  }
  entry.lastText = editText;
  entry.lastPos = editPos;
}

// Up, Down, PgUp and PgDn move through the index.
void Navigate(IndexFile& index, const std::string& lastText) {
  switch (lastExtKey) {
    case kKeyUp:
      RefreshIndex(index, true);
      PrevKey(index);
      if (!indexOk) PrevKey(index);  // from the smallest key to the greatest
      break;
    case kKeyDown:
      RefreshIndex(index, true);
      if (keyValid)
        NextKey(index);
      else
        SearchKey(index);
      if (!indexOk) NextKey(index);  // from the greatest key to the smallest
      break;
    case kKeyPgUp: {
      // To the first key of the current initial; from there to the first
      // key of the previous initial present; from the smallest to the greatest.
      int c = currentKey.empty() ? ' ' : static_cast<uint8_t>(currentKey[0]);
      RefreshIndex(index, false);
      do {
        currentKey = std::string(1, static_cast<char>(c));
        SearchKey(index);
        if (currentKey == lastText) {
          --c;
          PrevKey(index);
          if (indexOk)
            NextKey(index);
          else
            PrevKey(index);
        }
      } while (currentKey == lastText && c >= ' ');
      break;
    }
    case kKeyPgDn: {
      RefreshIndex(index, true);
      NextKey(index);
      const int first = lastText.empty() ? ' ' : static_cast<uint8_t>(lastText[0]);
      if (!indexOk) {
        currentKey.clear();
        NextKey(index);
      } else if (first < 255) {
        currentKey = std::string(1, static_cast<char>(first + 1));
        SearchKey(index);
        if (!indexOk) PrevKey(index);
      } else {
        ClearKey(index);  // nothing lies after the last initial
        PrevKey(index);
      }
      break;
    }
    default:
      return;
  }
  keyValid = indexOk;
}

}  // namespace

std::string EnterKey(IndexFile& index, const std::string& proposal, int column, int row) {
  const std::string start = proposal.substr(0, kMaxKeyLength);
  currentKey = start;
  const int32_t startRecord = currentRecord;
  RefreshIndex(index, false);
  keyValid = FindKey(index);
  const bool startValid = keyValid;
  if (start.empty()) {
    ClearKey(index);
    NextKey(index);
  }

  lastExtKey = 0;
  Entry entry;
  entry.index = &index;
  entry.rows.left = column;
  entry.rows.width = index.keyLength;
  entry.rows.middle = row;
  entry.rows.top = std::max(row - 5, 2);
  entry.rows.bottom = std::min(row + 5, 24);
  const bool savedUpcase = upcaseKeys;
  const bool savedInsert = insertMode;
  upcaseKeys = true;
  insertMode = false;
  SetEditHook([&entry] { FollowTyping(entry); });
  AddAcceptExtKeys(kNavigationKeys);

  do {
    const std::string lastText = currentKey;
    if (!entry.windowShown && entry.rows.bottom > entry.rows.top) {
      OpenWindow(column, entry.rows.top, column + index.keyLength - 1, entry.rows.bottom,
                 entry.window);
      entry.windowShown = true;
    }
    Navigate(index, lastText);
    entry.lastText = currentKey;
    entry.lastPos = 1;
    currentKey = EditLine(currentKey, column, row, index.keyLength);
  } while (lastKey == 0 && kNavigationKeys.test(lastExtKey));

  ClearEditHook();
  RemoveAcceptExtKeys(kNavigationKeys);
  upcaseKeys = savedUpcase;
  insertMode = savedInsert;
  if (IsCancelKey()) {
    currentKey = start;
    currentRecord = startRecord;
    keyValid = startValid;
  }
  if (entry.windowShown) CloseWindow(entry.window);
  WriteTableText(PadTo(currentKey, index.keyLength), entryCodePage, column, row);
  return currentKey;
}
