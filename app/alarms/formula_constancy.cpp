#include "alarms/formula_constancy.h"

#include "alarms/warning_formula.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <map>
#include <random>
#include <vector>

namespace formula_constancy {
namespace {

// Enough sets that a condition true only in a narrow band around one of its
// own numbers is met; a varying condition usually shows both answers within
// the first few.
constexpr int kRandomSets = 600;
// Sets of temperatures a few tenths apart around one value, for conditions
// on small differences or ratios of temperatures.
constexpr int kCloseSets = 600;
constexpr int kCloseReach[4] = {1, 2, 5, 20};
constexpr std::size_t kSolvedNumbers = 8;

std::vector<double> candidates(const QString& formula)
{
    std::vector<double> values = {-273.0, -100.0, -40.0, -20.0, -10.0, -5.0, -1.0, 0.0,  0.5,    1.0,
                                  2.0,    5.0,    10.0,  20.0,  25.0,  30.0, 40.0, 50.0, 60.0,   80.0,
                                  100.0,  150.0,  200.0, 300.0, 500.0, 1000.0, 2000.0};
    // The formula's own numbers, tokens taken out first (R01 holds digits).
    QString numbers_only = formula;
    numbers_only.replace(QRegularExpression(QStringLiteral("[^\\s()+\\-*/<>=~,]*:(Max|Min|Avg)")), QStringLiteral(" "));
    static const QRegularExpression number(QStringLiteral("\\d+(?:[.,]\\d+)?"));
    std::vector<double> own;
    for (auto it = number.globalMatch(numbers_only); it.hasNext();) {
        QString text = it.next().captured(0);
        bool ok = false;
        const double k = text.replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        if (ok) {
            own.push_back(k);
        }
    }
    for (double k : own) {
        for (double d : {0.0, 0.05, 0.5, 1.0, 5.0}) {
            values.insert(values.end(), {k + d, k - d, -k + d, -k - d});
        }
        values.insert(values.end(), {k * 2, k / 2, k * 100});
    }
    // A temperature that meets a threshold through the formula's own
    // arithmetic (T * a + b == k): solved for from up to three of its numbers.
    own.resize(std::min<std::size_t>(own.size(), kSolvedNumbers));
    for (double k : own) {
        for (double a : own) {
            if (a == 0.0) {
                continue;
            }
            values.insert(values.end(), {k / a, k * a});
            for (double b : own) {
                values.insert(values.end(), {(k - b) / a, (k + b) / a});
            }
        }
    }
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    // Between neighbours, for conditions that hold only between two numbers.
    const std::size_t count = values.size();
    for (std::size_t i = 0; i + 1 < count; ++i) {
        values.push_back((values[i] + values[i + 1]) / 2);
    }
    std::sort(values.begin(), values.end());
    return values;
}

}  // namespace

Outcome judge(const QString& formula, const Evaluate& evaluate)
{
    // The objects by their rule form; each textual alias reads its object's
    // values.
    std::map<QString, QStringList> objects;
    for (const QString& alias : warning_formula::rule_aliases(formula)) {
        QStringList& names = objects[warning_formula::rule_form(alias)];
        if (!names.contains(alias)) {
            names << alias;
        }
    }
    // The ambient alone differs from picture to picture.
    static const QRegularExpression ambient(QStringLiteral("(?<![\\w.])EnvTemp(?!\\w)"));
    if (objects.empty() && !ambient.match(formula).hasMatch()) {
        return Outcome::NoObject;
    }
    QString plain = formula;
    plain.remove(QLatin1Char('$')).remove(QLatin1Char('&'));
    const std::vector<double> values = candidates(plain);
    std::mt19937 random(20261214u);
    std::uniform_int_distribution<std::size_t> pick(0, values.size() - 1);

    bool seen[2] = {false, false};
    long long work = 0;
    const auto run = [&](const std::function<double()>& draw) {
        QByteArray text = plain.toUtf8();
        work += text.size();
        for (const auto& object : objects) {
            double three[3] = {draw(), draw(), draw()};
            std::sort(three, three + 3);
            for (const QString& alias : object.second) {
                if (!warning_formula::put_temperatures(text, alias.toUtf8(), three[2], three[0], three[1])) {
                    return;
                }
            }
        }
        bool result = false;
        if (warning_formula::is_number_only(text) && evaluate(text, draw(), result)) {
            seen[result ? 1 : 0] = true;
        }
    };
    // Every object and the ambient at one value, each value in turn, from
    // both ends inwards: most conditions answer differently at the extremes.
    const std::size_t count = values.size();
    for (std::size_t i = 0; i < count; ++i) {
        const double value = values[i % 2 == 0 ? i / 2 : count - 1 - i / 2];
        run([value] { return value; });
        if ((seen[0] && seen[1]) || work > kMaxWork) {
            return Outcome::Varies;
        }
    }
    for (int i = 0; i < kRandomSets; ++i) {
        run([&] { return values[pick(random)]; });
        if ((seen[0] && seen[1]) || work > kMaxWork) {
            return Outcome::Varies;
        }
    }
    for (int i = 0; i < kCloseSets; ++i) {
        const double base = values[pick(random)];
        const int reach = kCloseReach[i % 4];
        std::uniform_int_distribution<int> step(-reach, reach);
        run([&] { return base + 0.1 * step(random); });
        if ((seen[0] && seen[1]) || work > kMaxWork) {
            return Outcome::Varies;
        }
    }
    if (seen[0] == seen[1]) {
        return Outcome::Varies;
    }
    return seen[1] ? Outcome::AlwaysTrue : Outcome::NeverTrue;
}

}  // namespace formula_constancy
