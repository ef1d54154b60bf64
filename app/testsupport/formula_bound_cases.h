// Formulas at the grammar's nesting and length bounds and one step past, for
// every place a formula is taken: the editors, a rule loaded for a source and
// a rule sheet imported. Each holds with R01 over a hot spot (above 50).
// Header only.
#pragma once

#include "alarms/formula_grammar.h"

#include <QString>
#include <QVector>

namespace roadtest {

struct FormulaBoundCase {
    const char* name;
    QString formula;
    // Part of the refusal; empty when the formula is taken.
    QString refusal;
};

inline QVector<FormulaBoundCase> formula_bound_cases()
{
    const int depth = FormulaGrammar::kMaxDepth;
    const auto brackets = [](int n) {
        return QString(n, QLatin1Char('(')) + QStringLiteral("R01:Max > 50") + QString(n, QLatin1Char(')'));
    };
    // A bracket and n - 1 nots: an odd count of nots around a false
    // comparison holds.
    const auto nots = [](int n) {
        return QStringLiteral("not ").repeated(n - 1) + QStringLiteral("(R01:Max < 50)");
    };
    // An even count of minus signs leaves 50.
    const auto minus = [](int n) { return QStringLiteral("R01:Max > ") + QStringLiteral("- ").repeated(n) + "50"; };
    const auto calls = [](int n) {
        return QStringLiteral("math.max(").repeated(n) + QStringLiteral("R01:Max") + QString(n, QLatin1Char(')')) +
               QStringLiteral(" > 50");
    };
    const auto padded = [](int n) {
        const QString holds = QStringLiteral("R01:Max > 50");
        return holds + QString(n - holds.size(), QLatin1Char(' '));
    };
    const QString deep = QStringLiteral("嵌套");
    const QString lengthy = QStringLiteral("字符");
    return {
        {"brackets at the bound", brackets(depth), QString()},
        {"brackets past the bound", brackets(depth + 1), deep},
        {"not at the bound", nots(depth), QString()},
        {"not past the bound", nots(depth + 1), deep},
        {"minus at the bound", minus(depth), QString()},
        {"minus past the bound", minus(depth + 1), deep},
        {"calls at the bound", calls(depth), QString()},
        {"calls past the bound", calls(depth + 1), deep},
        // Far past the depth but within the length: refused, not followed.
        {"deep within the length", brackets((FormulaGrammar::kMaxLength - 12) / 2), deep},
        {"length at the bound", padded(FormulaGrammar::kMaxLength), QString()},
        {"length past the bound", padded(FormulaGrammar::kMaxLength + 1), lengthy},
    };
}

}  // namespace roadtest
