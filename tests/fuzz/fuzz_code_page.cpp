// The choice of a table's code page from the text of a .CPG file, and the
// conversions of table text in the page chosen. Checks what each promises:
// a page that is named can be shown, no more characters than bytes come
// out, printed text is well-formed UTF-8 that keeps every byte below 32, and
// a character shown from a page's byte is typed back as that byte.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/code_page.h"
#include "host/cp437.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  host::CodePage page = host::kCp437;
  if (host::ParseCpgText(text, page)) {
    host::CodePage again = 0;
    // The short name of a page names it again.
    if (!host::ParseCodePageName(host::CodePageName(page), again) || again != page) std::abort();
  } else {
    page = host::CodePageOfLanguageDriver(size > 0 ? data[0] : 0);
  }
  if (text.size() > 512) text.resize(512);

  std::vector<char32_t> chars(text.size());
  size_t shown = host::DecodeShown(page, text, chars.data());
  if (shown > text.size()) std::abort();

  std::string printed;
  host::AppendShownUtf8(page, text, printed);
  std::string controls, kept;
  for (char c : text)
    if (static_cast<uint8_t>(c) < 32) controls += c;
  for (char c : printed)
    if (static_cast<uint8_t>(c) < 32) kept += c;
  if (controls != kept) std::abort();
  if (!printed.empty() && !host::IsUtf8Text(printed + "\xC3\xA9")) std::abort();

  if (page != host::kUtf8) {
    for (size_t i = 0; i < text.size(); ++i) {
      const auto byte = static_cast<uint8_t>(text[i]);
      std::string typed;
      if (byte >= 128 && host::EncodeInCodePage(page, chars[i], typed) &&
          typed != std::string(1, text[i])) {
        // Only a byte the page leaves undefined shows a character that
        // types as another byte.
        if (host::Cp437ToUnicode(byte) != chars[i]) std::abort();
      }
    }
  }
  return 0;
}
