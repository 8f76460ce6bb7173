#include "host/code_page.h"

#include <iconv.h>
#include <locale.h>
#include <wchar.h>

#include <array>
#include <cctype>
#include <charconv>
#include <map>
#include <mutex>
#include <utility>

#include "host/cp437.h"

namespace host {
namespace {

// The pages Nolk shows, and iconv's name of each.
constexpr std::pair<CodePage, const char*> kPages[] = {
    {437, "CP437"},        {737, "CP737"},        {850, "CP850"},        {852, "CP852"},
    {857, "CP857"},        {860, "CP860"},        {861, "CP861"},        {863, "CP863"},
    {865, "CP865"},        {866, "CP866"},        {874, "CP874"},        {1250, "CP1250"},
    {1251, "CP1251"},      {1252, "CP1252"},      {1253, "CP1253"},      {1254, "CP1254"},
    {1255, "CP1255"},      {1256, "CP1256"},      {1257, "CP1257"},      {28591, "ISO-8859-1"},
    {28592, "ISO-8859-2"}, {28595, "ISO-8859-5"}, {28597, "ISO-8859-7"}, {28605, "ISO-8859-15"},
    {kUtf8, "UTF-8"},
};

const char* IconvName(CodePage page) {
  for (const auto& [number, name] : kPages)
    if (number == page) return name;
  return nullptr;
}

// The language-driver ids of the single-byte pages above.
constexpr std::pair<uint8_t, CodePage> kDrivers[] = {
    {0x01, 437},  {0x02, 850},  {0x03, 1252}, {0x08, 865},  {0x09, 437},  {0x0A, 850},
    {0x0B, 437},  {0x0D, 437},  {0x0E, 850},  {0x0F, 437},  {0x10, 850},  {0x11, 437},
    {0x12, 850},  {0x14, 850},  {0x15, 437},  {0x16, 850},  {0x17, 865},  {0x18, 437},
    {0x19, 437},  {0x1A, 850},  {0x1B, 437},  {0x1C, 863},  {0x1D, 850},  {0x1F, 852},
    {0x22, 852},  {0x23, 852},  {0x24, 860},  {0x25, 850},  {0x26, 866},  {0x37, 850},
    {0x40, 852},  {0x50, 874},  {0x57, 1252}, {0x58, 1252}, {0x59, 1252}, {0x64, 852},
    {0x65, 866},  {0x66, 865},  {0x67, 861},  {0x6A, 737},  {0x6B, 857},  {0x6C, 863},
    {0x7C, 874},  {0x7D, 1255}, {0x7E, 1256}, {0x86, 737},  {0x87, 852},  {0x88, 857},
    {0xC8, 1250}, {0xC9, 1251}, {0xCA, 1254}, {0xCB, 1253}, {0xCC, 1257},
};

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
    text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
    text.remove_suffix(1);
  return text;
}

// Drops prefix (any case) from text, and one separator after it.
bool DropPrefix(std::string_view& text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  text.remove_prefix(prefix.size());
  if (!text.empty() && (text.front() == ' ' || text.front() == '-' || text.front() == '_'))
    text.remove_prefix(1);
  return true;
}

// A whole text of decimal digits.
bool Number(std::string_view text, unsigned& value) {
  if (text.empty() || text.size() > 5) return false;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

// The characters of a single-byte page, asked of iconv once per page; 0
// where the page defines no character.
using PageChars = std::array<char32_t, 256>;

PageChars AskIconv(const char* name) {
  PageChars chars{};
  for (int b = 0; b < 128; ++b) chars[b] = Cp437ToUnicode(static_cast<uint8_t>(b));
  iconv_t cd = iconv_open("UTF-32LE", name);
  if (cd == reinterpret_cast<iconv_t>(-1)) return chars;
  for (int b = 128; b < 256; ++b) {
    char in = static_cast<char>(b);
    unsigned char out[8] = {};
    char* inPtr = &in;
    char* outPtr = reinterpret_cast<char*>(out);
    size_t inLeft = 1, outLeft = sizeof out;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<size_t>(-1) && inLeft == 0 &&
        outLeft == 4) {
      chars[b] = char32_t(out[0]) | char32_t(out[1]) << 8 | char32_t(out[2]) << 16 |
                 char32_t(out[3]) << 24;
    }
  }
  iconv_close(cd);
  return chars;
}

const PageChars& CharsOf(CodePage page) {
  static std::mutex mutex;
  static std::map<CodePage, PageChars> pages;
  std::lock_guard<std::mutex> lock(mutex);
  auto it = pages.find(page);
  if (it == pages.end()) {
    const char* name = IconvName(page);
    it = pages.emplace(page, AskIconv(name != nullptr ? name : "CP437")).first;
  }
  return it->second;
}

// The character a byte shows in a single-byte page.
char32_t ShownChar(const PageChars& chars, uint8_t byte) {
  if (byte < 32 || byte == 127 || chars[byte] == 0) return Cp437ToUnicode(byte);
  return chars[byte];
}

size_t DecodeUtf8Shown(std::string_view bytes, char32_t* out) {
  size_t n = 0;
  Utf8Decoder decoder;
  for (char c : bytes) {
    const auto byte = static_cast<uint8_t>(c);
    if (!decoder.Busy() && (byte < 32 || byte == 127)) {
      out[n++] = Cp437ToUnicode(byte);
      continue;
    }
    char32_t ch = 0;
    Utf8Decoder::Result result = decoder.Feed(byte, ch);
    if (result == Utf8Decoder::Result::kBrokenOff) {
      out[n++] = 0xFFFD;
      result = decoder.Feed(byte, ch);
    }
    if (result == Utf8Decoder::Result::kDone) out[n++] = ch;
    if (result == Utf8Decoder::Result::kInvalid) out[n++] = 0xFFFD;
  }
  return n;
}

}  // namespace

bool ParseCodePageName(std::string_view name, CodePage& page) {
  const std::string_view text = Trimmed(name);
  std::string_view utf = text;
  if (DropPrefix(utf, "UTF") && utf == "8") {
    page = kUtf8;
    return true;
  }
  unsigned number = 0;
  std::string_view iso = text;
  DropPrefix(iso, "ISO");
  if (DropPrefix(iso, "8859")) {
    if (!Number(iso, number) || number < 1 || number > 16) return false;
    page = static_cast<CodePage>(28590 + number);
    return IconvName(page) != nullptr;
  }
  std::string_view rest = text;
  for (std::string_view prefix : {"CP", "IBM", "OEM", "DOS", "ANSI", "WINDOWS", "WIN", "MS"})
    if (DropPrefix(rest, prefix)) break;
  if (!Number(rest, number) || number > 0xFFFF) return false;
  page = static_cast<CodePage>(number);
  return IconvName(page) != nullptr;
}

bool ParseCpgText(std::string_view text, CodePage& page) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  size_t end = text.find_first_of("\r\n");
  return ParseCodePageName(text.substr(0, end), page);
}

CodePage CodePageOfLanguageDriver(uint8_t id) {
  for (const auto& [driver, page] : kDrivers)
    if (driver == id) return page;
  return kCp437;
}

std::string CodePageName(CodePage page) {
  const char* name = IconvName(page);
  return name != nullptr ? name : "CP" + std::to_string(page);
}

size_t DecodeShown(CodePage page, std::string_view bytes, char32_t* out) {
  if (page == kUtf8) return DecodeUtf8Shown(bytes, out);
  const PageChars& chars = CharsOf(page);
  for (size_t i = 0; i < bytes.size(); ++i) out[i] = ShownChar(chars, uint8_t(bytes[i]));
  return bytes.size();
}

bool TakesOneCell(char32_t ch) {
  if (ch >= 32 && ch < 127) return true;
  // Asked in UTF-8 whatever the process's own locale, which a run without a
  // terminal leaves as "C".
  static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
  if (utf8 == locale_t{}) return true;
  const locale_t previous = uselocale(utf8);
  const int width = wcwidth(static_cast<wchar_t>(ch));
  uselocale(previous);
  return width == 1;
}

bool EncodeInCodePage(CodePage page, char32_t ch, std::string& out) {
  if (ch == 0) return false;
  if (page == kUtf8) {
    if (ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF)) return false;
    AppendUtf8(out, ch);
    return true;
  }
  if (ch < 128) {
    out += static_cast<char>(ch);
    return true;
  }
  const PageChars& chars = CharsOf(page);
  for (int b = 128; b < 256; ++b) {
    if (chars[b] == ch) {
      out += static_cast<char>(b);
      return true;
    }
  }
  return false;
}

void AppendShownUtf8(CodePage page, std::string_view bytes, std::string& out) {
  char32_t chars[256];
  while (!bytes.empty()) {
    // Pieces that end at a byte below 32, so that no sequence is cut.
    size_t length = 0;
    while (length < bytes.size() && length < sizeof chars / sizeof chars[0] &&
           uint8_t(bytes[length]) >= 32)
      ++length;
    // A UTF-8 sequence cut by the size of a piece goes whole to the next.
    if (page == kUtf8 && length < bytes.size() && uint8_t(bytes[length]) >= 32) {
      size_t start = length;
      while (start > length - 3 && (uint8_t(bytes[start]) & 0xC0) == 0x80) --start;
      if (start > 0) length = start;
    }
    if (length == 0) {
      out += bytes.front();
      bytes.remove_prefix(1);
      continue;
    }
    size_t n = DecodeShown(page, bytes.substr(0, length), chars);
    for (size_t i = 0; i < n; ++i) AppendUtf8(out, chars[i]);
    bytes.remove_prefix(length);
  }
}

}  // namespace host
