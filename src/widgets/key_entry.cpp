// EnterKey: the key-entry field of the search, completing the typed key from
// the index, with the neighbouring keys in a window around the field.
#include "widgets/key_entry.h"

#include <algorithm>

#include "index/index_build.h"
#include "index/index_cursor.h"
#include "screen/neighbour_rows.h"
#include "screen/beep.h"
#include "screen/key_codes.h"
#include "screen/keyboard.h"
#include "screen/line_editor.h"
#include "screen/text_utils.h"
#include "screen/video.h"
#include "screen/window.h"

namespace {

const KeySet kNavigationKeys = KeysOf({kKeyPgUp, kKeyPgDn, kKeyUp, kKeyDown});

struct Entry {
  IndexCursor* cursor = nullptr;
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
  IndexCursor& cursor = *entry.cursor;
  if (editText != entry.lastText) {
    const std::string prefix = editText.substr(0, std::max(0, editPos - 1));
    RefreshIndex(cursor, false);
    cursor.SearchKey(prefix);
    keyValid = cursor.ok() && StartsWith(cursor.key(), prefix);
    if (keyValid) {
      editText = cursor.key();  // completed; the cursor stays behind the typing
    } else {
      // Nothing begins with it: back to the last text that matched.
      editPos = entry.lastPos;
      Beep(85, 123);
      cursor.SearchOrLast(entry.lastText);
      editText = cursor.key();
      keyValid = cursor.ok();
    }
  }
  if (entry.windowShown) {
    NeighbourWalk walk{
        [&] {
          cursor.PrevKey();
          return cursor.ok();
        },
        [&] {
          cursor.NextKey();
          return cursor.ok();
        },
        [&] { return cursor.Valid(); },
        [&] { return cursor.key(); },
    };
    DrawNeighbourRows(entry.rows, walk, editText, keyValid);
  }
  entry.lastText = editText;
  entry.lastPos = editPos;
}

// Up, Down, PgUp and PgDn move through the index, going round at its ends.
void Navigate(IndexCursor& cursor, const std::string& lastText) {
  switch (lastExtKey) {
    case kKeyUp:
      RefreshIndex(cursor, true);
      cursor.PrevAround();
      break;
    case kKeyDown:
      RefreshIndex(cursor, true);
      if (keyValid)
        cursor.NextAround();
      else
        cursor.SearchAround(cursor.key());
      break;
    case kKeyPgUp: {
      // To the first key of the current initial; from there to the first
      // key of the previous initial present; from the smallest to the greatest.
      int c = cursor.key().empty() ? ' ' : static_cast<uint8_t>(cursor.key()[0]);
      RefreshIndex(cursor, false);
      do {
        cursor.SearchKey(std::string(1, static_cast<char>(c)));
        if (cursor.key() == lastText) {
          --c;
          if (cursor.PrevAround()) cursor.NextKey();
        }
      } while (cursor.key() == lastText && c >= ' ');
      break;
    }
    case kKeyPgDn: {
      RefreshIndex(cursor, true);
      const int first = lastText.empty() ? ' ' : static_cast<uint8_t>(lastText[0]);
      if (!cursor.NextAround()) {
        // From the greatest key to the smallest.
      } else if (first < 255) {
        cursor.SearchOrLast(std::string(1, static_cast<char>(first + 1)));
      } else {
        cursor.SeekToLast();  // nothing lies after the last initial
      }
      break;
    }
    default:
      return;
  }
  keyValid = cursor.ok();
}

}  // namespace

std::string EnterKey(IndexCursor& cursor, int column, int row) {
  const std::string start = cursor.key().substr(0, kMaxKeyLength);
  const int32_t startRecord = cursor.record();
  RefreshIndex(cursor, false);
  keyValid = cursor.FindKey(start, startRecord);
  const bool startValid = keyValid;
  if (start.empty()) cursor.SeekToFirst();

  IndexFile& index = cursor.index();
  lastExtKey = 0;
  Entry entry;
  entry.cursor = &cursor;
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
    const std::string lastText = cursor.key();
    if (!entry.windowShown && entry.rows.bottom > entry.rows.top) {
      OpenWindow(column, entry.rows.top, column + index.keyLength - 1, entry.rows.bottom,
                 entry.window);
      entry.windowShown = true;
    }
    Navigate(cursor, lastText);
    entry.lastText = cursor.key();
    entry.lastPos = 1;
    cursor.Remember(EditLine(cursor.key(), column, row, index.keyLength));
  } while (lastKey == 0 && kNavigationKeys.test(lastExtKey));

  ClearEditHook();
  RemoveAcceptExtKeys(kNavigationKeys);
  upcaseKeys = savedUpcase;
  insertMode = savedInsert;
  if (IsCancelKey()) {
    cursor.Remember(start, startRecord);
    keyValid = startValid;
  }
  if (entry.windowShown) CloseWindow(entry.window);
  WriteTableText(PadTo(cursor.key(), index.keyLength), entryCodePage, column, row);
  return cursor.key();
}
