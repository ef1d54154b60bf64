// Checks a formula before it is saved: it must be in the formula language
// (FormulaGrammar), every alias it names must be an object the caller has,
// the formula engine must take the text with each token given a
// temperature and give a boolean result within the engine's limits, and
// its result must be able to change (it names an object or the ambient
// and is not the same for every temperature).
#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>

class FormulaCheck {
    Q_DECLARE_TR_FUNCTIONS(FormulaCheck)

public:
    FormulaCheck();
    ~FormulaCheck();
    FormulaCheck(const FormulaCheck&) = delete;
    FormulaCheck& operator=(const FormulaCheck&) = delete;

    // Empty when the formula can be evaluated with objects of the given
    // aliases, else a message that names the problem. Tokens after '$' or
    // '&' (three-picture rules) are checked as plain tokens.
    QString problem(const QString& formula, const QStringList& aliases) const;
    // The part of problem() that decides whether the formula can be
    // evaluated at all.
    QString reading_problem(const QString& formula, const QStringList& aliases) const;
    // The rest: empty unless the formula names no object or gives one
    // answer whatever the temperatures.
    QString sameness_problem(const QString& formula) const;
    // As problem() and reading_problem(), for a detection-rule formula read
    // without its picture: every rule-form alias it names counts as present.
    QString rule_problem(const QString& formula) const;
    QString rule_reading_problem(const QString& formula) const;
    // True for an alias of the detection-rule form: a type letter and two
    // digits, or the older letter and one digit.
    static bool is_rule_alias(const QString& alias);
    // A sentence naming the first character of the text that only looks
    // like a plain one (a full-width letter or digit, a ligature, a Cyrillic
// or Greek letter drawn as a Latin one), which
    // a refusal shows beside the text; empty when there is none.
    static QString lookalike_note(const QString& text);

private:
    // A typical ambient, so that formulas naming EnvTemp can run.
    static constexpr double kCheckAmbient = 20.0;

    QString refusal(const QString& formula, const QStringList& aliases) const;

    void* m_engine = nullptr;
};
