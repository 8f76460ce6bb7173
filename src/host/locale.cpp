#include "host/locale.h"

#include <langinfo.h>

#include <clocale>
#include <cstring>
#include <string>

namespace host {

bool LocaleIsUtf8() {
  // Asked of the environment's character type, and the one in use put back.
  const char* current = std::setlocale(LC_CTYPE, nullptr);
  std::string before = current != nullptr ? current : "C";
  bool utf8 = false;
  if (std::setlocale(LC_CTYPE, "") != nullptr) {
    const char* codeset = nl_langinfo(CODESET);
    utf8 = codeset != nullptr &&
           (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
  }
  std::setlocale(LC_CTYPE, before.c_str());
  return utf8;
}

}  // namespace host
