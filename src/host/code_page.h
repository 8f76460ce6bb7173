#pragma once
// The code pages of table text. A table's bytes are kept, compared and
// written as stored; they become characters only where they are shown (a
// screen cell, a print job for a command port) and typed characters become
// its bytes where they are compared with it (a search key).
//
// A code page is named by its number, as the DOS and Windows worlds number
// them (437, 850, 1252, ...); UTF-8 is 65001. The conversions are glibc's
// iconv: each single-byte page is asked once for its 256 characters.
//
// Names, as --codepage takes them and as the first line of a .CPG file
// beside a table holds them: a number ("850", "1252"), optionally after one
// of CP, IBM, OEM, DOS, ANSI, WINDOWS, WIN, MS (then a blank, "-" or "_" may
// stand between); ISO-8859-n (ISO8859-n, 8859-n, 8859n); UTF-8 (UTF8).
// Letters in any case, blanks around the name ignored.
//
// The language-driver byte (offset 29 of a dBASE header) names a page by an
// id: 0 is "none", read as CP437 as the program always read every table.

#include <cstdint>
#include <string>
#include <string_view>

namespace host {

using CodePage = uint16_t;
inline constexpr CodePage kCp437 = 437;
inline constexpr CodePage kUtf8 = 65001;

// The page name stands for; false when it names none Nolk shows.
bool ParseCodePageName(std::string_view name, CodePage& page);
// The page the text of a .CPG file names: its first line, a UTF-8 byte
// order mark at the start and the line end dropped.
bool ParseCpgText(std::string_view text, CodePage& page);
// The page of a language-driver id; CP437 for 0 and for an id Nolk does
// not know.
CodePage CodePageOfLanguageDriver(uint8_t id);
// A short name of the page for messages: "CP850", "UTF-8", "ISO-8859-1".
std::string CodePageName(CodePage page);

// The characters of bytes in page as the screen shows them, one a cell:
// bytes below 32 and 127 as their CP437 glyphs (as every text the program
// shows), a byte the page does not define as its CP437 glyph too. In UTF-8
// each well-formed sequence is one character, a malformed byte U+FFFD and a
// sequence cut off by the end of bytes nothing. Writes at most bytes.size()
// characters into out and answers how many.
size_t DecodeShown(CodePage page, std::string_view bytes, char32_t* out);

// Whether the terminal shows ch in one column: not a wide (East Asian)
// character, a combining mark or a control. A screen cell shows only such a
// character; any other as U+FFFD, so that the rest of its row stays in place.
bool TakesOneCell(char32_t ch);

// Appends the bytes of ch in page to out; false (nothing appended) when the
// page lacks ch.
bool EncodeInCodePage(CodePage page, char32_t ch, std::string& out);

// Appends bytes as UTF-8, every character as DecodeShown gives it, but
// bytes below 32 unchanged (line ends, form feeds, printer codes).
void AppendShownUtf8(CodePage page, std::string_view bytes, std::string& out);

}  // namespace host
