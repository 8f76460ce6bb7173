#pragma once
// The characters and tokens of a formula. A formula is read from its text
// with one token of look-ahead; positions count from 1, and reading past the
// end gives a blank without moving on.
//
// Tokens (their text is what was read, cut to 80 characters):
//   number        digits and points (1.5), or "." directly followed by digits
//   name          a word of digits, letters, ".", ":", "@" and "_" holding a
//                 letter, ":", "@" or "_": a function name when "(" follows
//                 (blanks allowed), else a field reference (upper-cased)
//   literal       the characters between two ' or two " (an unclosed literal
//                 runs to the end of the formula)
//   .T. .F.       yes/no constants;  .NOT.  the not token;  .AND. .OR. and
//                 any other .WORD. are dotted words
//   + -  * / %  ( )  ,
//   < > = # $     comparison operators, with a directly following "=" or ">"
//   end           the end of the formula or any other character

#include <cstdint>
#include <string_view>

#include "cards/short_text.h"

enum class TokenKind {
  End,
  Number,
  Literal,
  YesNo,
  Comma,
  Additive,
  Multiplicative,
  Comparison,
  DottedWord,
  Not,
  Open,
  Close,
  FunctionName,
  FieldReference,
};

struct Token {
  TokenKind kind = TokenKind::End;
  ShortText<80> text;
  double value = 0;
};

class FormulaScanner {
 public:
  explicit FormulaScanner(std::string_view formula) : formula_(formula) {}

  // Reads the next token into token().
  void ReadToken();
  const Token& token() const { return token_; }

  // The place of the next character to read (from 1); set back for a peek or
  // a trial scan.
  int position() const { return position_; }
  void set_position(int position) { position_ = position; }
  std::string_view formula() const { return formula_; }

 private:
  char ReadChar();
  char PeekChar() const;
  void SkipBlanks();
  void ReadWord(char c);
  void ReadPointNumber();
  void ReadDottedWord();
  void ReadLiteral(char quote);

  std::string_view formula_;
  int position_ = 1;
  Token token_;
};
