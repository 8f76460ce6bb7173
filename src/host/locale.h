#pragma once
// The user's locale, as the environment (LC_ALL, LC_CTYPE, LANG) sets it.

namespace host {

// Whether the locale's character set is UTF-8: what a text editor of the
// user writes and shows.
bool LocaleIsUtf8();

}  // namespace host
