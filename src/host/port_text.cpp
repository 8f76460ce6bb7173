#include "host/port_text.h"

#include <strings.h>

#include <cstdlib>
#include <cstring>

namespace host {
namespace {

bool Set(const char* value) { return value != nullptr && *value != '\0'; }

// How many bytes at the end of text start a UTF-8 sequence they do not end.
size_t CutSequence(std::string_view text) {
  for (size_t back = 1; back <= 3 && back <= text.size(); ++back) {
    const auto byte = static_cast<uint8_t>(text[text.size() - back]);
    if ((byte & 0xC0) == 0x80) continue;  // a continuation byte: look further back
    const size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
    return length > back ? back : 0;
  }
  return 0;
}

}  // namespace

bool CommandPortsGetUtf8() {
  const char* raw = std::getenv("NOLK_LPT_RAW");
  if (Set(raw) && std::strcmp(raw, "0") != 0) return false;
  const char* locale = nullptr;
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    locale = std::getenv(name);
    if (Set(locale)) break;
  }
  if (!Set(locale)) return false;
  for (const char* p = locale; *p != '\0'; ++p)
    if (::strncasecmp(p, "UTF-8", 5) == 0 || ::strncasecmp(p, "utf8", 4) == 0) return true;
  return false;
}

void PortText::SetCodePage(CodePage page) {
  if (page == page_) return;
  carry_.clear();  // a sequence the field's text left unended shows nothing
  page_ = page;
}

void PortText::Convert(std::string_view bytes, std::string& out) {
  if (!toUtf8_) {
    out.append(bytes);
    return;
  }
  if (page_ != kUtf8) {
    AppendShownUtf8(page_, bytes, out);
    return;
  }
  std::string text = carry_;
  text.append(bytes);
  const size_t cut = CutSequence(text);
  carry_ = text.substr(text.size() - cut);
  text.resize(text.size() - cut);
  AppendShownUtf8(page_, text, out);
}

}  // namespace host
