#include "flow/session.h"

#include "cards/table_slots.h"
#include "config/card_layout.h"
#include "config/config_reader.h"
#include "config/index_defs.h"
#include "config/list_layout.h"
#include "config/settings.h"
#include "flow/clipboard_export.h"
#include "flow/end_menu.h"
#include "flow/main_menu.h"
#include "flow/program.h"
#include "table/table.h"

namespace {

// Frees the layouts and closes the files of the configuration.
void CloseFiles() {
  FreeCardLayout();
  FreeListLayout();
  CloseTable(mainTable);
  CloseCurrentIndex();
  ClearTableSlots();
}

}  // namespace

bool ReadSessionConfiguration(std::string& name, bool isMain) {
  bool usable = ReadConfiguration(name, isMain, true);
  // A configuration that failed halfway may have opened its table and
  // indexes; the next one must not inherit them.
  if (!usable) AbandonConfiguration();
  return usable;
}

void AbandonConfiguration() {
  CloseFiles();
  ResetConfiguration();
}

void CloseConfiguration() {
  if (endRequested && autoSaveCard) SaveCardToClipboard();
  CloseFiles();
  RemoveNavigationKeys();
  // The index a related configuration asked for must survive the reset.
  int keptStartIndex = startIndex;
  ResetConfiguration();
  startIndex = keptStartIndex;
}
