#include "cards/formula_scanner.h"

#include <charconv>

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return c >= 'A' && c <= 'Z'; }
char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }
bool MakesName(char c) { return IsLetter(c) || c == ':' || c == '@' || c == '_'; }
bool InWord(char c) { return IsDigit(c) || MakesName(c) || c == '.'; }

// The text as a decimal number with "." as the point: digits with at most one
// point somewhere among them. 0 for anything else.
double NumberValue(std::string_view text) {
  int points = 0;
  int digits = 0;
  for (char c : text) {
    if (c == '.')
      ++points;
    else if (IsDigit(c))
      ++digits;
    else
      return 0;
  }
  if (points > 1 || digits == 0) return 0;
  double value = 0;
  const char* first = text.data();
  const char* last = first + text.size();
  if (*first == '.') {
    // ".5": from_chars wants a digit before the point.
    char buffer[82] = "0";
    text.copy(buffer + 1, text.size());
    std::from_chars(buffer, buffer + text.size() + 1, value, std::chars_format::fixed);
    return value;
  }
  std::from_chars(first, last, value, std::chars_format::fixed);
  return value;
}

}  // namespace

char FormulaScanner::ReadChar() {
  if (position_ > static_cast<int>(formula_.size())) return ' ';
  return formula_[position_++ - 1];
}

char FormulaScanner::PeekChar() const {
  if (position_ > static_cast<int>(formula_.size())) return ' ';
  return formula_[position_ - 1];
}

void FormulaScanner::SkipBlanks() {
  while (position_ <= static_cast<int>(formula_.size()) && formula_[position_ - 1] == ' ')
    ++position_;
}

void FormulaScanner::ReadToken() {
  token_.value = 0;
  token_.kind = TokenKind::End;
  SkipBlanks();
  char c = Upper(ReadChar());
  token_.text.assign(std::string_view(&c, 1));

  if (IsDigit(c) || IsLetter(c) || c == '@') {
    ReadWord(c);
    return;
  }
  switch (c) {
    case ',':
      token_.kind = TokenKind::Comma;
      return;
    case '+':
    case '-':
      token_.kind = TokenKind::Additive;
      return;
    case '*':
    case '/':
    case '%':
      token_.kind = TokenKind::Multiplicative;
      return;
    case '(':
      token_.kind = TokenKind::Open;
      return;
    case ')':
      token_.kind = TokenKind::Close;
      return;
    case '<':
    case '>':
    case '=':
    case '#':
    case '$': {
      token_.kind = TokenKind::Comparison;
      char next = PeekChar();
      if (next == '=' || next == '>') token_.text.push_back(ReadChar());
      return;
    }
    case '.':
      if (IsDigit(PeekChar()))
        ReadPointNumber();
      else
        ReadDottedWord();
      return;
    case '"':
    case '\'':
      ReadLiteral(c);
      return;
    default:
      return;  // end: the character itself (a blank at the end) is the text
  }
}

void FormulaScanner::ReadWord(char c) {
  token_.text.clear();
  bool name = false;
  while (InWord(c)) {
    if (c == '.') {
      char next = PeekChar();
      if (next != ' ' && !IsDigit(next)) break;  // the point starts the next token
    }
    token_.text.push_back(c);
    if (MakesName(c)) name = true;
    c = Upper(ReadChar());
  }
  // The character that ended the word is read again by the next token; a
  // blank is passed over together with the blanks after it.
  if (c != ' ')
    --position_;
  else
    SkipBlanks();

  if (name) {
    token_.kind = PeekChar() == '(' ? TokenKind::FunctionName : TokenKind::FieldReference;
  } else {
    token_.kind = TokenKind::Number;
    token_.value = NumberValue(token_.text.view());
  }
}

void FormulaScanner::ReadPointNumber() {
  // The "." is the token's text already.
  char c = ReadChar();
  while (IsDigit(c)) {
    token_.text.push_back(c);
    c = ReadChar();
  }
  if (c != ' ') --position_;
  token_.kind = TokenKind::Number;
  token_.value = NumberValue(token_.text.view());
}

void FormulaScanner::ReadDottedWord() {
  token_.text.clear();
  while (position_ <= static_cast<int>(formula_.size())) {
    char c = Upper(ReadChar());
    if (c == '.') break;
    if (IsLetter(c)) token_.text.push_back(c);
  }
  std::string_view word = token_.text.view();
  if (word == "F" || word == "T") {
    token_.kind = TokenKind::YesNo;
    token_.value = word == "T" ? 1 : 0;
  } else if (word == "NOT") {
    token_.kind = TokenKind::Not;
  } else {
    token_.kind = TokenKind::DottedWord;
  }
}

void FormulaScanner::ReadLiteral(char quote) {
  // Taken as written, up to the next quote of the same kind; a literal that
  // is never closed holds the rest of the formula.
  token_.text.clear();
  while (position_ <= static_cast<int>(formula_.size())) {
    char c = ReadChar();
    if (c == quote) break;
    token_.text.push_back(c);
  }
  token_.kind = TokenKind::Literal;
}
