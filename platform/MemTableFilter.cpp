// Filter expressions of the memory table: a tokenizer and a recursive-descent parser
// that compile the text into a small tree over field indexes, and its evaluation per
// record. Grammar (keywords case-insensitive):
//   or      := and { OR and }
//   and     := not { AND not }
//   not     := NOT not | '(' or ')' | compare
//   compare := operand ( '=' | '<>' | '<' | '>' | '<=' | '>=' ) operand
//            | operand [NOT] LIKE operand
//   operand := field | 'text' | number | '-' number
#include "MemTableData.h"

#include <charconv>
#include <cmath>

namespace memtable {

namespace {

// Length of the UTF-8 sequence that starts at text[pos], never past the end (invalid
// bytes count as one character each).
size_t Utf8CharLength(std::string_view text, size_t pos) {
  const unsigned char c = static_cast<unsigned char>(text[pos]);
  size_t n = 1;
  // The lead byte sets the length: 0xF0 and above gives four bytes, 0xE0–0xEF three, 0xC0–0xDF
  // two; ASCII and stray continuation bytes (0x80–0xBF) give one.
  if (c >= 0xF0)
    n = 4;
  else if (c >= 0xE0)
    n = 3;
  else if (c >= 0xC0)
    n = 2;
  // A sequence cut short by the end of the text is clamped: a lead byte 0xE2 one byte before the
  // end gives 3, clamped to 2, so callers never step past the text.
  return std::min(n, text.size() - pos);
}

// Bytes up to 0x20 are trimmed from both ends, and the rest must parse as a whole: " 12.5 " gives
// 12.5 and true, while "12a" or an empty or blank text gives false.
bool ParseNumber(std::string_view text, double *value) {
  while (!text.empty() && static_cast<unsigned char>(text.front()) <= 0x20) text.remove_prefix(1);
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= 0x20) text.remove_suffix(1);
  // std::from_chars accepts a leading '-' but no '+', so one '+' is dropped here: "+7" parses as
  // 7.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return false;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), *value);
  // Parsing must consume every remaining byte, so "12a" stops at 'a' and fails; a value out of
  // range sets ec and fails too.
  return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

// ---------------------------------------------------------------------------------
// LIKE

LikePattern::LikePattern(std::string_view pattern) {
  // Compiles the pattern into units with no escape character: a run of '%' becomes one AnyRun,
  // each '_' one AnyOne, and other characters join a Literal run. For example "a%%b_" becomes
  // Literal "a", AnyRun, Literal "b", AnyOne. An empty pattern has no units and matches only an
  // empty text.
  for (size_t i = 0; i < pattern.size();) {
    const char c = pattern[i];
    if (c == '%') {
      if (units_.empty() || units_.back().kind != Kind::AnyRun) units_.push_back({Kind::AnyRun, {}});
      ++i;
    } else if (c == '_') {
      units_.push_back({Kind::AnyOne, {}});
      ++i;
    } else {
      // A whole UTF-8 character is appended, so a literal never ends inside a multi-byte
      // character.
      const size_t n = Utf8CharLength(pattern, i);
      if (units_.empty() || units_.back().kind != Kind::Literal) units_.push_back({Kind::Literal, {}});
      units_.back().literal.append(pattern.substr(i, n));
      i += n;
    }
  }
}

// Greedy match with backtracking to the last '%': linear for the patterns the program
// builds, and never quadratic beyond (text length × pattern units).
bool LikePattern::Matches(std::string_view text) const {
  // p is the current unit and t the byte offset in the text. starUnit and starText record the last
  // AnyRun and where its run of text begins. Literals compare byte by byte, so matching is
  // case-sensitive.
  size_t p = 0, t = 0;
  size_t starUnit = SIZE_MAX, starText = 0;
  while (t < text.size()) {
    if (p < units_.size() && units_[p].kind == Kind::AnyOne) {
      t += Utf8CharLength(text, t);
      ++p;
    } else if (p < units_.size() && units_[p].kind == Kind::Literal && text.substr(t).starts_with(units_[p].literal)) {
      t += units_[p].literal.size();
      ++p;
    } else if (p < units_.size() && units_[p].kind == Kind::AnyRun) {
      starUnit = p++;
      starText = t;
    } else if (starUnit != SIZE_MAX) {
      p = starUnit + 1;
      starText += Utf8CharLength(text, starText);
      t = starText;
    } else {
      return false;
    }
  }
  while (p < units_.size() && units_[p].kind == Kind::AnyRun) ++p;
  return p == units_.size();
}

// ---------------------------------------------------------------------------------
// Tree

struct FilterProgram::Operand {
  enum class Kind { Field, Text, Number } kind = Kind::Text;
  int field = -1;
  bool numericField = false;
  std::string text;       // Text: the literal; Number: its shortest text (for LIKE)
  double number = 0;      // Number: the value; Text: the value when numberOk
  bool numberOk = false;  // the literal can be compared as a number

  // A Text literal never counts as numeric, even when numberOk. A comparison is numeric only when
  // one side is a number literal or a numeric field.
  bool Numeric() const { return kind == Kind::Number || (kind == Kind::Field && numericField); }
};

// Nodes live in FilterProgram's vector and refer to their children by index. A child is always
// added before its parent, so the root is the last node.
struct FilterProgram::Node {
  enum class Kind { Or, And, Not, Compare, Like } kind = Kind::Compare;
  enum class Op { Eq, Ne, Lt, Gt, Le, Ge } op = Op::Eq;
  std::vector<int> children;  // And, Or: the operands; Not: the one operand
  bool negate = false;        // NOT LIKE
  Operand a, b;
  bool patternFixed = false;  // b is a literal: `pattern` holds it compiled
  LikePattern pattern;
};

FilterProgram::FilterProgram() = default;
FilterProgram::~FilterProgram() = default;

// ---------------------------------------------------------------------------------
// Parser

class FilterParser {
 public:
  // Only references to the text and the fields are kept, so both must outlive the parser.
  FilterParser(const QString &text, const std::vector<MemField> &fields) : text_(text), fields_(fields) {}

  // Advance loads the first token before parsing. An empty expression fails in ParseOperand, so a
  // program that compiles has at least one node. Every error throws MemTableError, and the partly
  // built program is freed with the parser.
  std::unique_ptr<FilterProgram> Parse() {
    program_.reset(new FilterProgram);
    Advance();
    ParseOr();
    // Text left after a complete expression is rejected: in "a = 1 b", "b" is unexpected.
    if (tok_.kind != Tok::End) Fail(QStringLiteral("unexpected %1").arg(Describe(tok_)), tok_.pos);
    return std::move(program_);
  }

 private:
  enum class Tok { End, Ident, Text, Number, LParen, RParen, Op, And, Or, Not, Like, Minus };
  struct Token {
    Tok kind = Tok::End;
    QString text;  // identifier, literal (unquoted) or operator
    // The position is an index into the QString.
    int pos = 0;   // 0-based character position
  };

  using Node = FilterProgram::Node;
  using Operand = FilterProgram::Operand;

  // Positions are reported 1-based: pos 4 gives "at position 5". A position at or past the end
  // gives "at the end".
  [[noreturn]] void Fail(const QString &what, int pos) const {
    const QString where =
        pos >= text_.size() ? QStringLiteral("at the end") : QStringLiteral("at position %1").arg(pos + 1);
    throw MemTableError(QStringLiteral("Filter \"%1\": %2 %3").arg(text_, what, where).toStdString());
  }

  // "<what> expected" where the current token stands, naming that token.
  [[noreturn]] void Expected(const QString &what) const {
    if (tok_.kind == Tok::End) Fail(QStringLiteral("%1 expected").arg(what), tok_.pos);
    Fail(QStringLiteral("%1 expected instead of %2").arg(what, Describe(tok_)), tok_.pos);
  }

  static QString Describe(const Token &t) {
    switch (t.kind) {
      case Tok::End:
        return QStringLiteral("end of text");
      case Tok::Text:
        return QStringLiteral("text '%1'").arg(t.text);
      default:
        return QStringLiteral("\"%1\"").arg(t.text);
    }
  }

  static bool IsIdentStart(QChar c) { return c == u'_' || c.isLetter(); }
  static bool IsIdentPart(QChar c) { return c == u'_' || c.isLetterOrNumber(); }

  // Scanning starts at pos_ and skips control characters and Unicode spaces. tok_.pos records
  // where the token starts, and pos_ moves just past it for the next call.
  void Advance() {
    int i = pos_;
    while (i < text_.size() && (text_[i].unicode() <= 0x20 || text_[i].isSpace())) ++i;
    tok_ = Token{};
    tok_.pos = i;
    if (i >= text_.size()) {
      pos_ = i;
      return;
    }
    const QChar c = text_[i];
    // Inside a literal, two quotes stand for one: 'it''s' gives it's. An unclosed literal is
    // reported at its opening quote.
    if (c == u'\'') {
      QString lit;
      int j = i + 1;
      for (;; ++j) {
        if (j >= text_.size()) Fail(QStringLiteral("unclosed text literal"), i);
        if (text_[j] == u'\'') {
          if (j + 1 < text_.size() && text_[j + 1] == u'\'') {
            lit += u'\'';
            ++j;
            continue;
          }
          break;
        }
        lit += text_[j];
      }
      tok_.kind = Tok::Text;
      tok_.text = lit;
      pos_ = j + 1;
    } else if (c.isDigit() && c.unicode() < 128) {
      int j = i;
      while (j < text_.size() && text_[j].unicode() < 128 && text_[j].isDigit()) ++j;
      if (j < text_.size() && text_[j] == u'.') {
        ++j;
        while (j < text_.size() && text_[j].unicode() < 128 && text_[j].isDigit()) ++j;
      }
      tok_.kind = Tok::Number;
      tok_.text = text_.mid(i, j - i);
      pos_ = j;
    } else if (IsIdentStart(c)) {
      int j = i;
      while (j < text_.size() && IsIdentPart(text_[j])) ++j;
      tok_.text = text_.mid(i, j - i);
      // Keywords are matched after upper-casing, so "and" or "Like" is always a keyword, and a
      // field with such a name cannot be referenced.
      const QString upper = tok_.text.toUpper();
      tok_.kind = upper == u"AND"    ? Tok::And
                  : upper == u"OR"   ? Tok::Or
                  : upper == u"NOT"  ? Tok::Not
                  : upper == u"LIKE" ? Tok::Like
                                     : Tok::Ident;
      pos_ = j;
    } else if (c == u'(' || c == u')' || c == u'-') {
      tok_.kind = c == u'(' ? Tok::LParen : c == u')' ? Tok::RParen : Tok::Minus;
      tok_.text = c;
      pos_ = i + 1;
    } else if (c == u'=' || c == u'<' || c == u'>') {
      int j = i + 1;
      if (j < text_.size() &&
          ((c == u'<' && (text_[j] == u'>' || text_[j] == u'=')) || (c == u'>' && text_[j] == u'=')))
        ++j;
      tok_.kind = Tok::Op;
      tok_.text = text_.mid(i, j - i);
      pos_ = j;
    } else {
      Fail(QStringLiteral("unexpected character '%1'").arg(c), i);
    }
  }

  // The new node's index is returned for its parent's children list.
  int Add(Node n) {
    program_->nodes_.push_back(std::move(n));
    return static_cast<int>(program_->nodes_.size()) - 1;
  }

  // A chain of ANDs or ORs becomes one node with all operands, so that evaluation
  // recurses only as deep as the parentheses and NOTs (which are limited).
  int ParseOr() { return ParseChain(Tok::Or, Node::Kind::Or, &FilterParser::ParseAnd); }
  int ParseAnd() { return ParseChain(Tok::And, Node::Kind::And, &FilterParser::ParseNot); }

  // The operand parser is passed as a member pointer, so OR and AND share this loop. A single
  // operand is returned unchanged with no extra node, while "a=1 OR b=2 OR c=3" becomes one Or
  // node with three children.
  int ParseChain(Tok joiner, Node::Kind kind, int (FilterParser::*operand)()) {
    const int first = (this->*operand)();
    if (tok_.kind != joiner) return first;
    Node n;
    n.kind = kind;
    n.children.push_back(first);
    while (tok_.kind == joiner) {
      Advance();
      n.children.push_back((this->*operand)());
    }
    return Add(std::move(n));
  }

  int ParseNot() {
    if (tok_.kind != Tok::Not && tok_.kind != Tok::LParen) return ParseCompare();
    // depth_ counts the open NOTs and parentheses along the current path. The limit of 200 bounds
    // the recursion both here and in Eval.
    if (++depth_ > kMaxDepth) Fail(QStringLiteral("too deeply nested"), tok_.pos);
    int result;
    if (tok_.kind == Tok::Not) {
      Advance();
      Node n;
      n.kind = Node::Kind::Not;
      n.children.push_back(ParseNot());
      result = Add(std::move(n));
    } else {
      Advance();
      result = ParseOr();
      if (tok_.kind != Tok::RParen) Expected(QStringLiteral("\")\""));
      Advance();
    }
    --depth_;
    return result;
  }

  int ParseCompare() {
    Node n;
    n.a = ParseOperand();
    if (tok_.kind == Tok::Not || tok_.kind == Tok::Like) {
      n.kind = Node::Kind::Like;
      if (tok_.kind == Tok::Not) {
        n.negate = true;
        Advance();
        if (tok_.kind != Tok::Like) Expected(QStringLiteral("LIKE after NOT"));
      }
      Advance();
      n.b = ParseOperand();
      // A text or number literal is compiled once. A field pattern is compiled again for each row
      // in EvalLike.
      if (n.b.kind != Operand::Kind::Field) {
        n.patternFixed = true;
        n.pattern = LikePattern(n.b.text);
      }
      return Add(std::move(n));
    }
    if (tok_.kind != Tok::Op) Expected(QStringLiteral("comparison operator"));
    const QString op = tok_.text;
    n.kind = Node::Kind::Compare;
    n.op = op == u"="    ? Node::Op::Eq
           : op == u"<>" ? Node::Op::Ne
           : op == u"<"  ? Node::Op::Lt
           : op == u">"  ? Node::Op::Gt
           : op == u"<=" ? Node::Op::Le
                         : Node::Op::Ge;
    Advance();
    n.b = ParseOperand();
    return Add(std::move(n));
  }

  Operand ParseOperand() {
    Operand o;
    // A copy is taken because the Minus case advances tok_, and t.pos must still point at the
    // operand's start for the error.
    const Token t = tok_;
    switch (t.kind) {
      case Tok::Ident: {
        int index = -1;
        for (size_t i = 0; i < fields_.size(); ++i)
          if (fields_[i].name.compare(t.text, Qt::CaseInsensitive) == 0) {
            index = static_cast<int>(i);
            break;
          }
        if (index < 0) Fail(QStringLiteral("unknown field \"%1\"").arg(t.text), t.pos);
        o.kind = Operand::Kind::Field;
        o.field = index;
        o.numericField = fields_[index].type == 'N';
        break;
      }
      case Tok::Text:
        o.kind = Operand::Kind::Text;
        o.text = t.text.toStdString();
        // A text literal such as '42' also keeps its number, so it can compare with a numeric
        // field.
        o.numberOk = ParseNumber(o.text, &o.number);
        break;
      case Tok::Minus:
      case Tok::Number: {
        QString digits = t.text;
        if (t.kind == Tok::Minus) {
          Advance();
          if (tok_.kind != Tok::Number) Fail(QStringLiteral("number expected after \"-\""), tok_.pos);
          // Whitespace between '-' and the digits is allowed, because Advance skips it.
          digits = u'-' + tok_.text;
        }
        o.kind = Operand::Kind::Number;
        const std::string s = digits.toStdString();
        if (!ParseNumber(s, &o.number)) Fail(QStringLiteral("bad number \"%1\"").arg(digits), t.pos);
        o.numberOk = true;
        // The text comes through NumberText, the same form TextOf gives a numeric field, so LIKE
        // sees both sides alike.
        o.text = NumberText(o.number).toStdString();
        break;
      }
      default:
        Expected(QStringLiteral("field, text or number"));
    }
    // This consumes the operand's last token: the number after a '-', or the single token
    // otherwise.
    Advance();
    return o;
  }

  const QString &text_;
  const std::vector<MemField> &fields_;
  std::unique_ptr<FilterProgram> program_;
  Token tok_;
  int pos_ = 0;
  int depth_ = 0;
  static constexpr int kMaxDepth = 200;
};

// Throws MemTableError when the expression does not parse.
std::unique_ptr<FilterProgram> FilterProgram::Compile(const QString &expression, const std::vector<MemField> &fields) {
  return FilterParser(expression, fields).Parse();
}

// ---------------------------------------------------------------------------------
// Evaluation

bool FilterProgram::Matches(const std::vector<Column> &columns, size_t row) const {
  // The last node is the root (see Node). Compile never returns an empty program.
  return Eval(static_cast<int>(nodes_.size()) - 1, columns, row);
}

bool FilterProgram::Eval(int index, const std::vector<Column> &columns, size_t row) const {
  const Node &n = nodes_[index];
  switch (n.kind) {
    // OR and AND stop at the first child that settles the result.
    case Node::Kind::Or:
      for (const int child : n.children)
        if (Eval(child, columns, row)) return true;
      return false;
    case Node::Kind::And:
      for (const int child : n.children)
        if (!Eval(child, columns, row)) return false;
      return true;
    case Node::Kind::Not:
      return !Eval(n.children.front(), columns, row);
    case Node::Kind::Compare:
      return EvalCompare(n, columns, row);
    case Node::Kind::Like:
      // A NOT LIKE node flips the result. Because EvalLike returns false on a null, NOT LIKE is
      // true when either side is null.
      return EvalLike(n, columns, row) != n.negate;
  }
  return false;
}

namespace {

bool IsNullOperand(const FilterProgram::Operand &o, const std::vector<Column> &columns, size_t row) {
  return o.kind == FilterProgram::Operand::Kind::Field && columns[o.field].IsNull(row);
}

// The operand as a number; false when it is a text that is not one.
bool NumberOf(const FilterProgram::Operand &o, const std::vector<Column> &columns, size_t row, double *value) {
  if (o.kind != FilterProgram::Operand::Kind::Field) {
    *value = o.number;
    return o.numberOk;
  }
  const Column &c = columns[o.field];
  if (c.numeric) {
    *value = c.numbers[row];
    return true;
  }
  return ParseNumber(c.Text(row), value);
}

// The operand as a text; `scratch` holds a number's text.
std::string_view TextOf(const FilterProgram::Operand &o, const std::vector<Column> &columns, size_t row,
                        std::string *scratch) {
  // For a numeric field, the view points into *scratch, which must outlive the view.
  if (o.kind != FilterProgram::Operand::Kind::Field) return o.text;
  const Column &c = columns[o.field];
  if (c.numeric) {
    *scratch = NumberText(c.numbers[row]).toStdString();
    return *scratch;
  }
  return c.Text(row);
}

}  // namespace

bool FilterProgram::EvalCompare(const Node &n, const std::vector<Column> &columns, size_t row) const {
  // "<>" is the negation of "=", so it holds for a null or a non-number.
  const bool ne = n.op == Node::Op::Ne;
  // For example, a = NULL is false, and a <> NULL is true.
  if (IsNullOperand(n.a, columns, row) || IsNullOperand(n.b, columns, row)) return ne;
  int order;
  // With a numeric field and the text '10', the comparison is numeric. A text field compared with
  // 5 on a row holding "abc" gets no number, so only "<>" holds.
  if (n.a.Numeric() || n.b.Numeric()) {
    double x, y;
    if (!NumberOf(n.a, columns, row, &x) || !NumberOf(n.b, columns, row, &y) || std::isnan(x) || std::isnan(y))
      return ne;
    order = x < y ? -1 : x > y ? 1 : 0;
  } else {
    std::string s1, s2;
    // UTF-8 byte order is code point order; char_traits<char> compares as unsigned.
    order = TextOf(n.a, columns, row, &s1).compare(TextOf(n.b, columns, row, &s2));
  }
  switch (n.op) {
    case Node::Op::Eq:
      return order == 0;
    case Node::Op::Ne:
      return order != 0;
    case Node::Op::Lt:
      return order < 0;
    case Node::Op::Gt:
      return order > 0;
    case Node::Op::Le:
      return order <= 0;
    case Node::Op::Ge:
      return order >= 0;
  }
  return false;
}

// A null on either side yields false here, before any negation in Eval.
bool FilterProgram::EvalLike(const Node &n, const std::vector<Column> &columns, size_t row) const {
  if (IsNullOperand(n.a, columns, row) || IsNullOperand(n.b, columns, row)) return false;
  std::string s1, s2;
  const std::string_view text = TextOf(n.a, columns, row, &s1);
  if (n.patternFixed) return n.pattern.Matches(text);
  return LikePattern(TextOf(n.b, columns, row, &s2)).Matches(text);
}

}  // namespace memtable
