#pragma once
// The program modules a benchmark that runs whole sessions sets up: those the
// measured sessions use, in the order the program itself starts them.

#include "cards/cards_module.h"
#include "config/config_reader.h"
#include "dos/dos_layer.h"
#include "index/index_file.h"
#include "screen/keyboard.h"
#include "screen/line_editor.h"
#include "screen/menu_bar.h"
#include "screen/screen.h"
#include "table/table.h"

namespace bench {

inline void InitSessionModules() {
  InitScreen();
  InitDosLayer();
  InitKeyboard();
  InitLineEditor();
  InitMenuBar();
  InitIndexCache();
  InitTables();
  InitCards();
  ResetConfiguration();
}

}  // namespace bench
