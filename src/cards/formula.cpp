// Evaluation of a formula: a recursive-descent scan of its text with one
// token of look-ahead and no parse tree.
//
//   number expression  [+|-] term { (+|-) term }
//   term               factor { (*|/|%) factor }      % multiplies by n / 100
//   factor             number | ( number-expression ) | field
//   text expression    text-factor { (+|-) text-factor }   "-" trims first
//   text factor        literal | field
//   condition          [.NOT.] comparison { .AND.|.OR. comparison }
//                      (no precedence; every other dotted word counts as .OR.)
//   comparison         number-expr op number-expr | text-expr op text-expr
//                      | .T. | .F. | yes/no field
//
// The kind of a comparison's left side is found by scanning it on trial, as a
// number first and then as a text, with error reporting off; errors of such a
// trial scan are never shown.

#include "cards/formula.h"

#include <string>
#include <type_traits>

#include "cards/calendar.h"
#include "cards/field_text.h"
#include "cards/formula_scanner.h"
#include "cards/table_slots.h"
#include "screen/message_box.h"
#include "screen/text_utils.h"
#include "table/table.h"

namespace {

enum class Context { Number, Text, YesNo };

class Evaluation {
 public:
  Evaluation(std::string_view formula, bool report) : scanner_(formula), report_(report) {}

  double NumberExpression();
  FieldText TextExpression();
  bool Condition();
  bool error() const { return error_; }

 private:
  const Token& token() const { return scanner_.token(); }
  void Next() { scanner_.ReadToken(); }
  // Reads the next token and puts the position back; returns its kind.
  TokenKind PeekKind() {
    int position = scanner_.position();
    Next();
    TokenKind kind = token().kind;
    scanner_.set_position(position);
    return kind;
  }

  double Term();
  // A factor (Value double) or a text factor (Value FieldText): a constant or
  // a field of that kind; any other token, a function name with its "(" among
  // them, is error 2 or 3.
  template <typename Value>
  Value Operand();
  double Factor() { return Operand<double>(); }
  FieldText TextFactor() { return Operand<FieldText>(); }
  // The current token's value when it is a constant: a number or a
  // parenthesised number expression, or a literal text. False for any other.
  bool Constant(double& value);
  bool Constant(FieldText& value);
  bool Comparison();
  // Scans the comparison at start on trial as one of two values of kind
  // Value, without reporting an error of its left side. False when its left
  // side has an error; else true, with result the comparison's value.
  template <typename Value>
  bool TrialComparison(int start, bool savedError, bool& result);
  // One side of a comparison: a number expression, or a text expression
  // without its trailing blanks.
  double Side(double) { return NumberExpression(); }
  FieldText Side(const FieldText&) {
    FieldText text = TextExpression();
    text.TrimRight();
    return text;
  }
  // left op right, op one of the comparison operators (any other counts as
  // "<>"; "$", for texts only, is "is contained in").
  static bool Compare(double left, std::string_view op, double right);
  static bool Compare(const FieldText& left, std::string_view op, const FieldText& right);
  bool YesNoOperand();

  // The field the current token names: its slot, number (0 when not found)
  // and type. Raises error 1 when it is not found.
  struct FieldOperand {
    int slot = 0;
    int field = 0;
    char type = 0;
  };
  FieldOperand LookUpField();
  double NumberField();
  FieldText TextField();
  // The named field's value of the kind of value.
  double FieldValue(double) { return NumberField(); }
  FieldText FieldValue(const FieldText&) { return TextField(); }

  void Error(int code);

  FormulaScanner scanner_;
  bool report_;
  bool reporting_ = true;
  bool error_ = false;
};

void Evaluation::Error(int code) {
  if (reporting_ && report_ && !error_) {
    std::string message = "Fout in formule: ";
    message.append(scanner_.formula());
    message += " (positie ";
    message += std::to_string(scanner_.position() - 1);
    message += ": \"";
    message.append(token().text.view());
    message += "\" ";
    message += kFormulaErrorTexts[code];
    message += ").";
    ShowMessageWait(message);
  }
  error_ = true;
}

Evaluation::FieldOperand Evaluation::LookUpField() {
  FieldOperand operand;
  std::string_view text = token().text.view();
  std::string_view name = text;
  if (text.size() > 2 && text[1] == ':') {
    operand.slot = text[0] - '0';
    if (operand.slot > 6) operand.slot = 6;
    name = text.substr(2);
  }
  name = name.substr(0, 10);
  const Table* table = SlotTable(operand.slot);
  if (table != nullptr) operand.field = FindField(*table, std::string(name));
  if (operand.field == 0) {
    Error(1);
    return operand;
  }
  operand.type = table->fields[operand.field].type;
  return operand;
}

double Evaluation::NumberField() {
  FieldOperand operand = LookUpField();
  if (operand.field == 0) return 0;
  if (operand.type != 'N' && operand.type != 'D') Error(2);
  FieldText text = SlotFieldText(operand.slot, operand.field);
  if (operand.type == 'D') return StoredDateDayNumber(text.view());
  return NumberTextValue(text.view());
}

FieldText Evaluation::TextField() {
  FieldOperand operand = LookUpField();
  if (operand.field == 0) return FieldText();
  if (operand.type != 'C' && operand.type != 'D' && operand.type != 'M') Error(3);
  return SlotFieldText(operand.slot, operand.field);
}

double Evaluation::NumberExpression() {
  double value;
  if (PeekKind() == TokenKind::Additive) {
    Next();
    bool negate = token().text[0] == '-';
    value = Term();
    if (negate) value = value == 0 ? 0 : -value;
  } else {
    value = Term();
  }
  while (token().kind == TokenKind::Additive) {
    bool add = token().text[0] == '+';
    double term = Term();
    value = add ? value + term : value - term;
  }
  return value;
}

double Evaluation::Term() {
  double value = Factor();
  while (token().kind == TokenKind::Multiplicative) {
    char op = token().text[0];
    double factor = Factor();
    if (op == '*') {
      value *= factor;
    } else if (op == '/') {
      if (factor == 0) {
        value = 0;
        Error(5);
      } else {
        value /= factor;
      }
    } else {
      value = value * factor / 100;
    }
  }
  return value;
}

template <typename Value>
Value Evaluation::Operand() {
  constexpr bool kNumber = std::is_same_v<Value, double>;
  constexpr int kWrongKind = kNumber ? 2 : 3;  // no number value, no text value
  Next();
  Value value{};
  switch (token().kind) {
    case TokenKind::FieldReference:
      value = FieldValue(value);
      break;
    case TokenKind::FunctionName:
      Next();  // the "("
      Error(kWrongKind);
      break;
    default:
      if (!Constant(value)) Error(kWrongKind);
      break;
  }
  Next();
  return value;
}

bool Evaluation::Constant(double& value) {
  if (token().kind == TokenKind::Number) {
    value = token().value;
  } else if (token().kind == TokenKind::Open) {
    // Whatever token follows the expression is taken as its ")".
    value = NumberExpression();
  } else {
    return false;
  }
  return true;
}

bool Evaluation::Constant(FieldText& value) {
  if (token().kind != TokenKind::Literal) return false;
  value = token().text.view();
  return true;
}

FieldText Evaluation::TextExpression() {
  FieldText value = TextFactor();
  while (token().kind == TokenKind::Additive) {
    if (token().text[0] == '-') value.TrimRight();
    FieldText next = TextFactor();
    value.append(next.view());
  }
  return value;
}

bool Evaluation::Condition() {
  bool result;
  if (PeekKind() == TokenKind::Not) {
    Next();
    result = !Comparison();
  } else {
    result = Comparison();
  }
  while (token().kind == TokenKind::DottedWord) {
    bool isAnd = token().text == "AND";
    bool next = Comparison();  // always evaluated
    result = isAnd ? (next && result) : (next || result);
  }
  return result;
}

template <typename Value>
bool Evaluation::TrialComparison(int start, bool savedError, bool& result) {
  error_ = false;
  scanner_.set_position(start);
  reporting_ = false;
  Value left = Side(Value{});
  reporting_ = true;
  if (error_) return false;
  error_ = savedError;
  if (token().kind != TokenKind::Comparison) {
    Error(6);
    result = false;
    return true;
  }
  ShortText<80> op = token().text;
  result = Compare(left, op.view(), Side(Value{}));
  return true;
}

bool Evaluation::Compare(double left, std::string_view op, double right) {
  if (op == "<") return left < right;
  if (op == ">") return left > right;
  if (op == "<=") return left <= right;
  if (op == ">=") return left >= right;
  if (op == "=") return left == right;
  return left != right;
}

bool Evaluation::Compare(const FieldText& left, std::string_view op, const FieldText& right) {
  std::string_view l = left.view();
  std::string_view r = right.view();
  if (op == "<") return l < r;
  if (op == ">") return l > r;
  if (op == "=") return l == r;
  if (op == "$") return l.empty() ? !r.empty() : r.find(l) != std::string_view::npos;
  return l != r;
}

bool Evaluation::Comparison() {
  const bool savedError = error_;
  const int start = scanner_.position();

  bool result = false;
  if (TrialComparison<double>(start, savedError, result)) return result;
  if (TrialComparison<FieldText>(start, savedError, result)) return result;

  // As one yes/no value.
  error_ = savedError;
  scanner_.set_position(start);
  return YesNoOperand();
}

bool Evaluation::YesNoOperand() {
  Next();
  bool value = false;
  switch (token().kind) {
    case TokenKind::YesNo:
      value = token().value != 0;
      break;
    case TokenKind::FieldReference: {
      FieldOperand operand = LookUpField();
      FieldText text;
      if (operand.field != 0) {
        if (operand.type != 'L') Error(4);
        text = SlotFieldText(operand.slot, operand.field);
      }
      // "N" (stored as N or F) is no; "J", a blank and anything else is yes.
      value = text.empty() || text[0] != 'N';
      break;
    }
    case TokenKind::FunctionName:
      Error(4);
      break;
    default:
      Error(6);
      break;
  }
  Next();
  return value;
}

}  // namespace

FormulaResult EvaluateFormula(std::string_view formula, ResultKind kind, bool report) {
  FormulaResult result;
  if (formula.size() > 255) formula = formula.substr(0, 255);
  if (formula.empty()) return result;
  Evaluation evaluation(formula, report);
  switch (kind) {
    case ResultKind::Number:
      result.number = evaluation.NumberExpression();
      break;
    case ResultKind::Text:
      result.text = evaluation.TextExpression();
      break;
    case ResultKind::YesNo:
      result.number = evaluation.Condition() ? 1 : 0;
      break;
  }
  result.error = evaluation.error();
  return result;
}
