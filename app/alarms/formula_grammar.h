// The formula language of alarm conditions and detection rules, checked by
// what a formula is rather than by one run: object tokens (alias:Max, :Min,
// :Avg, optionally after '$' or '&'), EnvTemp, numbers, math.abs, math.max,
// math.min, + - * /, < > <= >=, == and ~= (equal, not equal), and, or, not,
// parentheses and commas. Every operand has a type: arithmetic and order
// take numbers, == and ~= two values of one type, logic takes truth values,
// and the whole formula is a truth value. Anything else (other names,
// strings, '..', '[', a lone '=') is refused, so that no branch the
// engine skips on one sample can hide a call or a non-boolean result.
#pragma once

#include <QCoreApplication>
#include <QString>

class FormulaGrammar {
    Q_DECLARE_TR_FUNCTIONS(FormulaGrammar)

public:
    // Bounds checked before the work, so that no text can exhaust the stack
    // or the time of a check; both lie well inside the engine's own limits
    // after every token has become a number.
    static constexpr int kMaxLength = 4096;
    // Nesting levels: every bracket and every unary not or minus.
    static constexpr int kMaxDepth = 100;

    // Empty when the formula is in the language, else a message that names
    // the piece at fault.
    static QString problem(const QString& formula);
};
