// The pick list: a sorted list of short texts in memory, and the key-entry
// field that picks one of them.
#include "screen/pick_list.h"

#include <algorithm>

#include "screen/neighbour_rows.h"
#include "screen/beep.h"
#include "screen/key_codes.h"
#include "screen/keyboard.h"
#include "screen/line_editor.h"
#include "screen/text_utils.h"
#include "screen/video.h"
#include "screen/window.h"

namespace {

struct WindowSetting {
  int left = 1, top = 1, right = 1, bottom = 1;
};
WindowSetting pickWindow;

const KeySet kNavigationKeys = KeysOf({kKeyPgUp, kKeyPgDn, kKeyUp, kKeyDown});

// -1, 0, +1: a and b with a-z upper-cased, by character code, a shorter
// text before a longer one that begins with it.
int CompareEntries(const std::string& a, const std::string& b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const uint8_t x = UpperChar(static_cast<uint8_t>(a[i]));
    const uint8_t y = UpperChar(static_cast<uint8_t>(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

const std::string& EntryAt(const PickList& list, int i) { return list.entries[i - 1]; }

bool StartsWithIgnoringCase(const std::string& text, const std::string& prefix) {
  return text.size() >= prefix.size() && CompareEntries(text.substr(0, prefix.size()), prefix) == 0;
}

struct Pick {
  PickList* list = nullptr;
  NeighbourRows rows;
  Window window;
  bool windowShown = false;
  std::string lastText;
};

void FollowTyping(Pick& pick) {
  PickList& list = *pick.list;
  if (CompareEntries(editText, pick.lastText) != 0) {
    const std::string prefix = editText.substr(0, std::max(0, editPos - 1));
    if (FindEntry(list, prefix) && StartsWithIgnoringCase(CurrentEntry(list), prefix)) {
      editText = CurrentEntry(list);
    } else {
      editText = prefix;  // free text is allowed; the click says nothing begins with it
      Beep(115, 8);
    }
  }
  if (pick.windowShown) {
    NeighbourWalk walk{
        [&] {
          PrevEntry(list);
          return list.current != 0;
        },
        [&] {
          NextEntry(list);
          return list.current != 0;
        },
        [&] { return list.current != 0; },
        [&] { return CurrentEntry(list); },
    };
    const int current = list.current;
    DrawNeighbourRows(pick.rows, walk, editText, HasEntry(list, editText));
    list.current = current;
  }
  pick.lastText = editText;
}

void Navigate(PickList& list, std::string& entry, bool present, const std::string& lastText) {
  switch (lastExtKey) {
    case kKeyUp:
      PrevEntry(list);
      if (list.current == 0) PrevEntry(list);
      entry = CurrentEntry(list);
      break;
    case kKeyDown:
      if (present)
        NextEntry(list);
      else
        FindEntry(list, entry);
      if (list.current == 0) NextEntry(list);
      entry = CurrentEntry(list);
      break;
    case kKeyPgUp: {
      int c = entry.empty() ? ' ' : static_cast<uint8_t>(entry[0]);
      do {
        entry = std::string(1, static_cast<char>(c));
        if (FindEntry(list, entry)) entry = CurrentEntry(list);
        if (entry == lastText) {
          --c;
          PrevEntry(list);
          if (list.current != 0)
            NextEntry(list);
          else
            PrevEntry(list);
          entry = CurrentEntry(list);
        }
      } while (entry == lastText && c >= ' ');
      break;
    }
    case kKeyPgDn: {
      NextEntry(list);
      const int first = lastText.empty() ? ' ' : static_cast<uint8_t>(lastText[0]);
      if (first >= 255 || !FindEntry(list, std::string(1, static_cast<char>(first + 1)))) {
        list.current = 0;
        NextEntry(list);
      }
      entry = CurrentEntry(list);
      break;
    }
    default:
      break;
  }
}

}  // namespace

void InitPickList() { pickWindow = WindowSetting{}; }

bool CreatePickList(PickList& list, int entryLength, int capacity) {
  list = PickList{};
  if (capacity < 0) return false;
  list.capacity = capacity;
  list.entryLength = std::clamp(entryLength, 0, 255);
  list.entries.reserve(capacity);
  return true;
}

void FreePickList(PickList& list) {
  list.entries.clear();
  list.entries.shrink_to_fit();
  list.capacity = 0;
  list.count = 0;
  list.current = 0;
}

bool FindEntry(PickList& list, const std::string& text) {
  if (list.count == 0) {
    list.current = 0;
    return false;
  }
  int lo = 1;
  int hi = list.count;
  while (lo < hi) {
    const int mid = (lo + hi) / 2;
    const int c = CompareEntries(EntryAt(list, mid), text);
    if (c == 0) {
      list.current = mid;
      return true;
    }
    if (c < 0)
      lo = (lo + hi + 1) / 2;
    else
      hi = mid;
  }
  if (CompareEntries(EntryAt(list, lo), text) < 0) {
    list.current = 0;
    return false;
  }
  list.current = lo;
  return true;
}

bool HasEntry(PickList& list, const std::string& text) {
  const int saved = list.current;
  const bool found = FindEntry(list, text) && CompareEntries(CurrentEntry(list), text) == 0;
  list.current = saved;
  return found;
}

bool AddEntry(PickList& list, const std::string& text) {
  if (list.count >= list.capacity) return false;
  const std::string entry = text.substr(0, list.entryLength);
  if (!FindEntry(list, entry)) list.current = list.count + 1;
  list.entries.insert(list.entries.begin() + (list.current - 1), entry);
  ++list.count;
  return true;
}

std::string CurrentEntry(const PickList& list) {
  if (list.current < 1 || list.current > list.count) return {};
  return EntryAt(list, list.current);
}

void NextEntry(PickList& list) {
  if (list.current < list.count)
    ++list.current;
  else
    list.current = 0;
}

void PrevEntry(PickList& list) {
  if (list.current > 0)
    --list.current;
  else
    list.current = list.count;
}

void SetPickListWindow(int left, int top, int right, int bottom) {
  pickWindow.left = std::clamp(left, 1, host::kScreenColumns);
  pickWindow.right = std::clamp(right, 1, host::kScreenColumns);
  pickWindow.top = std::clamp(top, 1, host::kScreenRows);
  pickWindow.bottom = std::clamp(bottom, 1, host::kScreenRows);
}

std::string PickFromList(PickList& list, const std::string& proposal, int column, int row,
                         bool& present) {
  std::string entry = proposal;
  present = HasEntry(list, proposal);
  FindEntry(list, proposal);

  Pick pick;
  pick.list = &list;
  pick.rows.left = pickWindow.left;
  pick.rows.width = std::max(1, std::min(pickWindow.right - pickWindow.left + 1, list.entryLength));
  pick.rows.top = pickWindow.top;
  pick.rows.bottom = pickWindow.bottom;
  pick.rows.middle = (pickWindow.top + pickWindow.bottom) / 2;
  const bool savedUpcase = upcaseKeys;
  const bool savedInsert = insertMode;
  upcaseKeys = true;
  insertMode = false;
  SetEditHook([&pick] { FollowTyping(pick); });
  AddAcceptExtKeys(kNavigationKeys);

  lastExtKey = 0;
  do {
    std::string lastText = entry;
    if (!pick.windowShown && pick.rows.bottom > pick.rows.top) {
      OpenWindow(pick.rows.left, pick.rows.top, pick.rows.left + pick.rows.width - 1,
                 pick.rows.bottom, pick.window);
      pick.windowShown = true;
    }
    Navigate(list, entry, present, lastText);
    pick.lastText = entry;
    entry = EditLine(entry, column, row, list.entryLength);
    present = HasEntry(list, entry);
  } while (lastKey == 0 && kNavigationKeys.test(lastExtKey));

  ClearEditHook();
  RemoveAcceptExtKeys(kNavigationKeys);
  upcaseKeys = savedUpcase;
  insertMode = savedInsert;
  if (IsCancelKey()) entry = proposal;
  present = HasEntry(list, entry);
  if (pick.windowShown) CloseWindow(pick.window);
  WriteAt(PadTo(entry, list.entryLength), column, row);
  return entry;
}
