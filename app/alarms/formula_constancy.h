// Whether a condition can change at all: it is run over many sets of
// temperatures (each object's Min <= Avg <= Max, the ambient too), drawn
// from the numbers the formula itself compares with and a spread of
// everyday and extreme values. A condition that gives one answer on every
// set is taken as constant: it would fire on every frame or on none.
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace formula_constancy {

// The formula text judge() gives the engine at most, over all its sets: a
// formula with so many numbers that its sets would take longer is taken as
// varying.
constexpr long long kMaxWork = 4'000'000;

enum class Outcome { Varies, AlwaysTrue, NeverTrue, NoObject };

// Runs the number-only text with the ambient given; false when the engine
// refuses it.
using Evaluate = std::function<bool(const QByteArray& text, double ambient, bool& result)>;

// The formula's objects are the aliases its tokens name (NoObject when it
// names none and not the ambient either); an older rule
// alias and its three-character form (R1, R01) are one object. Sets the
// engine refuses are skipped; Varies when none could be run, or when the
// sets of a formula with very many numbers would take too long to run.
Outcome judge(const QString& formula, const Evaluate& evaluate);

}  // namespace formula_constancy
