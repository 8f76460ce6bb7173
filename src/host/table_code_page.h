#pragma once
// Which code page a table's text is in. In this order: the page named on
// the command line (--codepage NAME), the page a .CPG file beside the table
// names (the table's own name with the extension .CPG, in any case; see
// host/code_page.h for the names it may hold), the table's language-driver
// byte. The .CPG file is looked for beside the file a link leads to, so a
// table reached through a link in the cache is seen with its own .CPG.

#include <optional>
#include <string>

#include "host/code_page.h"

namespace host {

// The page of --codepage for every table of the run; none unsets it.
void SetCodePageOverride(std::optional<CodePage> page);

// The page the .CPG file beside the table at hostPath names; none when
// there is no such file or it names no page Nolk shows.
std::optional<CodePage> CpgBeside(const std::string& hostPath);

// The page of the table at the DOS path path whose header holds the
// language-driver byte languageDriver.
CodePage ChooseTableCodePage(const std::string& path, uint8_t languageDriver);

}  // namespace host
