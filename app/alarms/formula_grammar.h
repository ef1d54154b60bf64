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
    // Empty when the formula is in the language, else a message that names
    // the piece at fault.
    static QString problem(const QString& formula);
};
