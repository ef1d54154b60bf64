/*
 * Decides whether a formula belongs to the condition language without running it. split() turns
 * the text into tokens, folding each object token, EnvTemp and number into one Number token, and
 * ends the list with an End token. Parser then walks the tokens by recursive descent, giving each
 * subexpression a Type and stopping at the first Fault with its message. FormulaGrammar::problem()
 * checks the length first, then the tokens, then the parse, and finally that the whole formula is
 * a truth value.
 */
#include "alarms/formula_grammar.h"

#include <QVector>

namespace {

// Number covers numbers, object tokens and EnvTemp alike; Name holds only and, or and not.
enum class Kind { Number, Truth, Name, Call, Operator, Open, Close, Comma, End };

struct Token {
    Kind kind;
    QString text;
};

// Fault means the parse stopped, with the reason left in Parser::message.
enum class Type { Number, Truth, Fault };

bool is_alias_char(QChar c)
{
    // Every non-ASCII character counts, so aliases such as 点_2 can be written. Full-width letters
    // and other lookalikes pass here as well.
    return c.unicode() >= 0x80 || c.isLetterOrNumber() || c == QLatin1Char('_');
}

// Splits the formula into tokens; false with the refused piece in `bad`.
bool split(const QString& s, QVector<Token>& tokens, QString& bad)
{
    static const QStringList features = {QStringLiteral("Max"), QStringLiteral("Min"), QStringLiteral("Avg")};
    static const QStringList calls = {QStringLiteral("math.abs"), QStringLiteral("math.max"),
                                      QStringLiteral("math.min")};
    int i = 0;
    int depth = 0;
    const int n = s.size();
    const auto word_at = [&](int from) {
        int end = from;
        while (end < n && is_alias_char(s.at(end))) {
            ++end;
        }
        return s.mid(from, end - from);
    };
    while (i < n) {
        const QChar c = s.at(i);
        if (c.isSpace()) {
            ++i;
            continue;
        }
        // A '$' or '&' must start an object token, and the token's text keeps the sign.
        const bool phase = c == QLatin1Char('$') || c == QLatin1Char('&');
        if (phase || is_alias_char(c)) {
            const int start = phase ? i + 1 : i;
            const QString word = word_at(start);
            int end = start + word.size();
            // alias:Max, :Min or :Avg, whole.
            if (!word.isEmpty() && end < n && s.at(end) == QLatin1Char(':')) {
                const QString feature = word_at(end + 1);
                if (features.contains(feature)) {
                    end += 1 + feature.size();
                    tokens.append({Kind::Number, s.mid(i, end - i)});
                    i = end;
                    continue;
                }
                // Any other feature refuses the whole token: R01:Maxx gives the piece R01:Maxx.
                bad = s.mid(i, end + 1 + feature.size() - i);
                return false;
            }
            if (!phase && c.unicode() < 0x80 && c.isDigit()) {
                int stop = i;
                while (stop < n && s.at(stop).unicode() < 0x80 && s.at(stop).isDigit()) {
                    ++stop;
                }
                // A decimal point, or a decimal comma outside every bracket,
                // where it cannot separate arguments.
                const bool comma = depth == 0;
                if (stop + 1 < n && (s.at(stop) == QLatin1Char('.') || (comma && s.at(stop) == QLatin1Char(','))) &&
                    s.at(stop + 1).unicode() < 0x80 && s.at(stop + 1).isDigit()) {
                    stop += 2;
                    while (stop < n && s.at(stop).unicode() < 0x80 && s.at(stop).isDigit()) {
                        ++stop;
                    }
                }
                // A number that runs straight into an alias character or a point is refused. The
                // refused piece is the whole word, or the number plus one more character when the
                // word is no longer than the number: 1st gives 1st, while "5. " gives 5.
                if (stop < n && (is_alias_char(s.at(stop)) || s.at(stop) == QLatin1Char('.'))) {
                    bad = word_at(i);
                    if (bad.size() <= stop - i) {
                        bad = s.mid(i, stop - i + 1);
                    }
                    return false;
                }
                tokens.append({Kind::Number, s.mid(i, stop - i)});
                i = stop;
                continue;
            }
            if (phase) {
                bad = s.mid(i, end - i);
                return false;
            }
            // math followed by '.' must form one of the three allowed calls, so math.floor is
            // refused whole. math[1] has no point after math and falls through to the refusal of
            // the bare word math.
            if (word == QLatin1String("math") && end < n && s.at(end) == QLatin1Char('.')) {
                const QString call = word + QLatin1Char('.') + word_at(end + 1);
                if (!calls.contains(call)) {
                    bad = call;
                    return false;
                }
                tokens.append({Kind::Call, call});
                i += call.size();
                continue;
            }
            if (word == QLatin1String("EnvTemp")) {
                tokens.append({Kind::Number, word});
            } else if (word == QLatin1String("and") || word == QLatin1String("or") ||
                       word == QLatin1String("not")) {
                tokens.append({Kind::Name, word});
            } else {
                // Any other bare word, such as os or function, is refused by name; a formula
                // reaches an object only through an alias:feature token.
                bad = word;
                return false;
            }
            i = end;
            continue;
        }
        // <= >=, and == ~= (equal, not equal) of the older formula language.
        if (QStringLiteral("<>=~").contains(c) && i + 1 < n && s.at(i + 1) == QLatin1Char('=')) {
            tokens.append({Kind::Operator, s.mid(i, 2)});
            i += 2;
            continue;
        }
        // Takes a single sign unless '=' follows (as in +=) or it begins '--'. Those cases, like a
        // lone '=' or '~', fall to the refusal below as one run. So >>> gives three '>' tokens,
        // and the parser names the second.
        if (QStringLiteral("<>+-*/").contains(c) &&
            !(i + 1 < n && (s.at(i + 1) == QLatin1Char('=') || (c == QLatin1Char('-') && s.at(i + 1) == c)))) {
            tokens.append({Kind::Operator, QString(c)});
            ++i;
            continue;
        }
        if (c == QLatin1Char('(') || c == QLatin1Char(')') || c == QLatin1Char(',')) {
            // depth counts open brackets only to decide whether a comma is a decimal comma. In
            // math.max(R01:Max,5) the comma separates arguments; in R01:Max > 5,5 it is part of
            // 5.5.
            depth += c == QLatin1Char('(') ? 1 : c == QLatin1Char(')') ? -1 : 0;
            tokens.append({c == QLatin1Char('(') ? Kind::Open : c == QLatin1Char(')') ? Kind::Close : Kind::Comma,
                           QString(c)});
            ++i;
            continue;
        }
        // A run of other signs, or a quoted string, named whole.
        int end = i + 1;
        // A quoted string is named up to its closing quote, or to the end of the text when it has
        // none.
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            while (end < n && s.at(end) != c) {
                ++end;
            }
            end = qMin(end + 1, n);
        } else {
            while (end < n && !s.at(end).isSpace() && !is_alias_char(s.at(end)) && !QStringLiteral("()").contains(s.at(end))) {
                ++end;
            }
        }
        bad = s.mid(i, end - i);
        return false;
    }
    // The End token lets peek() look one past the last real token. No rule consumes it, so the
    // parser never reads beyond it.
    tokens.append({Kind::End, QString()});
    return true;
}

// Recursive descent by the engine's precedence: or, and, comparison,
// + -, * /, unary not and -, then operands.
class Parser {
public:
    explicit Parser(const QVector<Token>& tokens) : m_tokens(tokens) {}

    // Set by the first failure; a Fault passed upwards keeps that message.
    QString message;

    Type formula()
    {
        const Type type = logic(0);
        if (type == Type::Fault) {
            return type;
        }
        // Text left over after a whole formula, such as a stray ')', is refused at its first
        // token.
        if (peek().kind != Kind::End) {
            return wrong_at(peek());
        }
        return type;
    }

private:
    const QVector<Token>& m_tokens;
    int m_at = 0;
    int m_depth = 0;

    // One nesting level for as long as it lives; past the bound the parse
    // fails at once instead of recursing further.
    class Level {
    public:
        // The depth is raised even when the bound is exceeded, so the destructor's decrement
        // always balances it. With kMaxDepth at 100, the 101st nested bracket, not or minus fails.
        explicit Level(Parser& parser) : m_parser(parser), m_ok(++parser.m_depth <= FormulaGrammar::kMaxDepth)
        {
            if (!m_ok) {
                parser.message = FormulaGrammar::tr("公式嵌套超过%1层（括号、not 或负号）！").arg(FormulaGrammar::kMaxDepth);
            }
        }
        ~Level() { --m_parser.m_depth; }
        Level(const Level&) = delete;
        Level& operator=(const Level&) = delete;
        bool ok() const { return m_ok; }

    private:
        Parser& m_parser;
        const bool m_ok;
    };

    const Token& peek() const { return m_tokens.at(m_at); }
    bool take(Kind kind, const char* text)
    {
        if (peek().kind == kind && peek().text == QLatin1String(text)) {
            ++m_at;
            return true;
        }
        return false;
    }
    Type wrong_at(const Token& token)
    {
        // Running out of tokens, as in R01:Max >, reports an incomplete formula rather than a
        // piece.
        if (token.kind == Kind::End) {
            message = FormulaGrammar::tr("公式不完整！");
        } else {
            message = FormulaGrammar::tr("公式在“%1”处写法不正确！").arg(token.text);
        }
        return Type::Fault;
    }
    Type need(Type type, Type want, const QString& op)
    {
        // A Fault passes through untouched, so the message of the first failure is the one
        // reported.
        if (type == Type::Fault || type == want) {
            return type;
        }
        message = want == Type::Truth ? FormulaGrammar::tr("“%1”只能连接比较或逻辑运算！").arg(op)
                                      : FormulaGrammar::tr("“%1”只能用于温度和数值！").arg(op);
        return Type::Fault;
    }

    // Levels 0 (or) and 1 (and).
    Type logic(int level)
    {
        // Left-associative: a or b or c is read as (a or b) or c, and each side needs a truth
        // value. R01:Max > 4000 and 1 fails on the number after and, and the message names and.
        const char* op = level == 0 ? "or" : "and";
        Type left = level == 0 ? logic(1) : comparison();
        while (left != Type::Fault && take(Kind::Name, op)) {
            if (need(left, Type::Truth, QLatin1String(op)) == Type::Fault) {
                return Type::Fault;
            }
            const Type right = level == 0 ? logic(1) : comparison();
            left = need(right, Type::Truth, QLatin1String(op));
        }
        return left;
    }
    Type comparison()
    {
        Type left = sum(0);
        // The loop accepts a second comparison only in order to refuse it: in 1 < R01:Max < 5000,
        // the left side is a truth value by the second <, which needs numbers. The right side is
        // parsed only when the left side already fits.
        while (left != Type::Fault && peek().kind == Kind::Operator &&
               QStringList({"<", ">", "<=", ">=", "==", "~="}).contains(peek().text)) {
            const QString op = m_tokens.at(m_at++).text;
            // Equality compares two values of one type; order, two numbers.
            const bool equality = op == QLatin1String("==") || op == QLatin1String("~=");
            // Equality between truths needs a truth on the right as well, as in (a > b) == (c >
            // d); every other comparison needs numbers on both sides.
            const Type want = equality && left == Type::Truth ? Type::Truth : Type::Number;
            if (need(left, want, op) == Type::Fault || need(sum(0), want, op) == Type::Fault) {
                return Type::Fault;
            }
            left = Type::Truth;
        }
        return left;
    }
    // Levels 0 (+ -) and 1 (* /).
    Type sum(int level)
    {
        // Level 0 handles + and -, level 1 handles * and /, so multiplication binds tighter. Once
        // an operator is met, both of its sides must be numbers.
        const QStringList ops = level == 0 ? QStringList{"+", "-"} : QStringList{"*", "/"};
        Type left = level == 0 ? sum(1) : unary();
        while (left != Type::Fault && peek().kind == Kind::Operator && ops.contains(peek().text)) {
            const QString op = m_tokens.at(m_at++).text;
            if (need(left, Type::Number, op) == Type::Fault ||
                need(level == 0 ? sum(1) : unary(), Type::Number, op) == Type::Fault) {
                return Type::Fault;
            }
        }
        return left;
    }
    Type unary()
    {
        // not binds tighter than any comparison, so in not R01:Max > 5 the not applies to R01:Max
        // alone and fails on a number.
        const bool is_not = take(Kind::Name, "not");
        if (!is_not && !take(Kind::Operator, "-")) {
            return operand();
        }
        // Each unary sign costs one nesting level: - - - 5 uses three.
        const Level level(*this);
        if (!level.ok()) {
            return Type::Fault;
        }
        if (is_not) {
            return need(unary(), Type::Truth, QStringLiteral("not")) == Type::Fault ? Type::Fault : Type::Truth;
        }
        return need(unary(), Type::Number, QStringLiteral("-"));
    }
    Type operand()
    {
        const Token& token = peek();
        if (token.kind == Kind::Number) {
            ++m_at;
            return Type::Number;
        }
        if (token.kind == Kind::Open) {
            ++m_at;
            const Level level(*this);
            if (!level.ok()) {
                return Type::Fault;
            }
            const Type inner = logic(0);
            if (inner == Type::Fault) {
                return inner;
            }
            // A bracket returns its inner type, so (R01:Max > 55) is a truth value.
            return take(Kind::Close, ")") ? inner : wrong_at(peek());
        }
        if (token.kind == Kind::Call) {
            ++m_at;
            if (!take(Kind::Open, "(")) {
                return wrong_at(peek());
            }
            const Level level(*this);
            if (!level.ok()) {
                return Type::Fault;
            }
            int count = 0;
            // Requires at least one argument, and each argument must be a number. math.max() fails
            // on the ')' where an argument should start.
            do {
                if (need(logic(0), Type::Number, token.text) == Type::Fault) {
                    return Type::Fault;
                }
                ++count;
            } while (take(Kind::Comma, ","));
            if (!take(Kind::Close, ")")) {
                return wrong_at(peek());
            }
            // math.abs takes exactly one argument; math.max and math.min take any number from one
            // up.
            if (token.text == QLatin1String("math.abs") && count != 1) {
                return wrong_at(token);
            }
            return Type::Number;
        }
        return wrong_at(token);
    }
};

}  // namespace

QString FormulaGrammar::problem(const QString& formula)
{
    // Length is checked before any tokenising, so a formula of 4097 characters is refused
    // outright.
    if (formula.size() > kMaxLength) {
        return tr("公式超过%1个字符！").arg(kMaxLength);
    }
    QVector<Token> tokens;
    QString bad;
    if (!split(formula, tokens, bad)) {
        return tr("公式中不能有“%1”，公式的写法见诊断规则公式说明！").arg(bad);
    }
    Parser parser(tokens);
    const Type type = parser.formula();
    if (type == Type::Fault) {
        return parser.message;
    }
    // A well-formed number expression such as R01:Max + 1 is still refused, because the result
    // must be a truth value.
    if (type != Type::Truth) {
        return tr("公式的结果必须是比较或逻辑运算（真或假）！");
    }
    return QString();
}
