/*
 * Checks the text sent to printer ports: whether the environment asks for UTF-8, and how bytes in
 * changing code pages are converted. The first test sets locale variables for one case at a time
 * through a guard object that restores them. The second feeds pieces through a single converter
 * and compares the joined output.
 */
#include "host/port_text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Sets or (with nullptr) removes an environment variable for one test, and
// puts the old value back.
class EnvSetting {
 public:
  EnvSetting(const char* name, const char* value) : name_(name) {
    // The old value is copied into old_, since setenv may invalidate the pointer getenv returned.
    // had_ keeps an unset variable apart from an empty one.
    const char* old = std::getenv(name);
    had_ = old != nullptr;
    if (had_) old_ = old;
    if (value != nullptr)
      ::setenv(name, value, 1);
    else
      ::unsetenv(name);
  }
  ~EnvSetting() {
    if (had_)
      ::setenv(name_, old_.c_str(), 1);
    else
      ::unsetenv(name_);
  }

 private:
  // Not copied, so the name must outlive the object; the tests pass literals.
  const char* name_;
  bool had_ = false;
  std::string old_;
};

// The first non-empty one of LC_ALL, LC_CTYPE and LANG decides, and both "utf8" and "UTF-8" count.
// NOLK_LPT_RAW set to "1" overrules a UTF-8 locale; "0" or empty does not.
TEST(PortTextTest, TheUsersLocaleDecides) {
  struct Case {
    const char* all;
    const char* ctype;
    const char* lang;
    const char* raw;
    bool utf8;
  } cases[] = {
      {"C.UTF-8", nullptr, nullptr, nullptr, true},
      {nullptr, nullptr, "nl_NL.utf8", nullptr, true},
      {nullptr, "nl_NL.UTF-8", "C", nullptr, true},
      {"C", "nl_NL.UTF-8", nullptr, nullptr, false},  // LC_ALL first
      {"", "", "nl_NL.ISO-8859-1", nullptr, false},   // empty ones do not count
      {nullptr, nullptr, nullptr, nullptr, false},
      {"C.UTF-8", nullptr, nullptr, "1", false},
      {"C.UTF-8", nullptr, nullptr, "0", true},
      {"C.UTF-8", nullptr, nullptr, "", true},
  };
  for (const Case& c : cases) {
    EnvSetting all("LC_ALL", c.all), ctype("LC_CTYPE", c.ctype), lang("LANG", c.lang),
        raw("NOLK_LPT_RAW", c.raw);
    EXPECT_EQ(host::CommandPortsGetUtf8(), c.utf8)
        << (c.all ? c.all : "-") << " " << (c.ctype ? c.ctype : "-") << " "
        << (c.lang ? c.lang : "-") << " " << (c.raw ? c.raw : "-");
  }
}

// One write: the code page it is in and its bytes.
struct Piece {
  host::CodePage page;
  std::string bytes;
};

std::string Converted(bool toUtf8, const std::vector<Piece>& pieces) {
  host::PortText text(toUtf8);
  std::string out;
  for (const Piece& piece : pieces) {
    // Setting the same page again must keep an unfinished sequence: C3 ends one piece, A3 starts
    // the next, and together they give ã. A change to 437 drops the C3 instead.
    text.SetCodePage(piece.page);
    text.Convert(piece.bytes, out);
  }
  return out;
}

// Byte 9B shows the effect of the page: ¢ in 437, ø in 850. With toUtf8 false it stays 9B in
// either.
TEST(PortTextTest, FieldTextInItsPageAndAllOtherInCp437) {
  struct Case {
    const char* label;
    bool toUtf8;
    std::vector<Piece> pieces;
    std::string out;
  } cases[] = {
      {"labels and frames in CP437, fields in theirs",
       true,
       {{437, "\x9B\xCD "}, {850, "\x9B\x9D"}, {437, "\r\n\f"}},
       "¢═ øØ\r\n\f"},
      {"bytes below 32 pass unchanged", true, {{1252, "\x1B(s3B\x01"}}, "\x1B(s3B\x01"},
      {"a UTF-8 sequence cut by a write",
       true,
       {{host::kUtf8, "S\xC3"}, {host::kUtf8, "\xA3o"}},
       "São"},
      {"a UTF-8 sequence the field leaves unended shows nothing",
       true,
       {{host::kUtf8, "S\xC3"}, {437, "\x9B"}},
       "S¢"},
      {"stored bytes", false, {{437, "\x9B"}, {850, "\x9D"}}, "\x9B\x9D"},
  };
  for (const Case& c : cases) EXPECT_EQ(Converted(c.toUtf8, c.pieces), c.out) << c.label;
}

}  // namespace
