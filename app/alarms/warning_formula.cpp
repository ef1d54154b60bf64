/*
 * Turns alarm formulas into text the formula engine can evaluate, and renames or reads the aliases
 * inside them. put_temperatures substitutes one object's three readings for its tokens through
 * vy_replace_formula_token, and is_number_only then tells whether any token or empty call is left.
 * rename_alias, rule_aliases and the rule-alias helpers work on the QString form. They share
 * is_token_char to find where an alias begins and ends, so a token counts only when no alias
 * character comes before it.
 */
#include "alarms/warning_formula.h"

#include "basekit.h"

#include <algorithm>

namespace warning_formula {
namespace {

// Two calls: the first, with a null buffer, reports in length the size the result needs. The
// second writes into a buffer one byte larger and reports in capacity how many bytes it wrote,
// which truncate keeps. Text is assigned only after both succeed, so a failure leaves it as it
// was.
bool replace_token(QByteArray& text, const QByteArray& token, double value)
{
    int length = 0;
    if (vy_replace_formula_token(text.constData(), token.constData(), value, nullptr, &length) != VY_OK) {
        return false;
    }
    QByteArray out(length + 1, '\0');
    int capacity = out.size();
    if (vy_replace_formula_token(text.constData(), token.constData(), value, out.data(), &capacity) != VY_OK) {
        return false;
    }
    out.truncate(capacity);
    text = out;
    return true;
}

// The characters that continue an alias; the same set the engine's token
// replacement treats as part of a name.
bool is_token_char(QChar c)
{
    const ushort u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_' || u >= 0x80;
}

}  // namespace

bool put_temperatures(QByteArray& text, const QByteArray& alias, double max, double min, double avg)
{
    if (alias.isEmpty()) {
        // An object without alias has no token; the formula keeps whatever
        // it names and is refused later as not number-only.
        return true;
    }
    // The replacements run in order and stop at the first failure, so a false return can leave
    // text with the earlier features already replaced.
    return replace_token(text, alias + ":Max", max) && replace_token(text, alias + ":Min", min) &&
           replace_token(text, alias + ":Avg", avg);
}

bool is_number_only(const QByteArray& text)
{
    // A token whose alias matched no object keeps its colon, so a formula such as "X9:Max > 50"
    // with no X9 object is refused here.
    return !text.contains(':') && !text.contains("()");
}

QString rename_alias(const QString& formula, const QString& before, const QString& now)
{
    if (before.isEmpty()) {
        return formula;
    }
    const QString token = before + QLatin1Char(':');
    QString out;
    int from = 0;
    // The search resumes after the whole matched token. Example with before "A" and now "C": in
    // "A:Max>BA:Min", the match at 0 becomes "C:", and the one at 7 follows 'B' and is skipped,
    // giving "C:Max>BA:Min".
    for (int found = formula.indexOf(token, 0); found >= 0; found = formula.indexOf(token, found + token.size())) {
        if (found > 0 && is_token_char(formula.at(found - 1))) {
            continue;
        }
        out += formula.midRef(from, found - from);
        out += now + QLatin1Char(':');
        from = found + token.size();
    }
    out += formula.midRef(from);
    return out;
}

QStringList rule_aliases(const QString& formula)
{
    QStringList aliases;
    for (int colon = formula.indexOf(QLatin1Char(':')); colon >= 0;
         colon = formula.indexOf(QLatin1Char(':'), colon + 1)) {
        // Near the end of the text midRef returns fewer than three characters, and the comparison
        // fails.
        const QStringRef feature = formula.midRef(colon + 1, 3);
        if (feature != QLatin1String("Max") && feature != QLatin1String("Min") && feature != QLatin1String("Avg")) {
            continue;
        }
        // Rejects a longer word after the colon, such as ":Maxi".
        if (colon + 4 < formula.size() && is_token_char(formula.at(colon + 4))) {
            continue;
        }
        int start = colon;
        // Walks back over alias characters. In "math.max(R01:Max, 0)" the colon at 12 walks back
        // through "1", "0" and "R" and stops at "(".
        while (start > 0 && is_token_char(formula.at(start - 1))) {
            --start;
        }
        // A colon with no alias before it adds nothing; an alias named twice is listed twice.
        if (start < colon) {
            aliases << formula.mid(start, colon - start);
        }
    }
    return aliases;
}

bool is_formula_alias(const QString& alias)
{
    return !alias.isEmpty() && !(alias.at(0).unicode() >= '0' && alias.at(0).unicode() <= '9') &&
           std::all_of(alias.begin(), alias.end(), is_token_char);
}

QString other_rule_alias(const QString& alias)
{
    const auto letter = [](QChar c) { return c.unicode() < 0x80 && c.isLetter(); };
    const auto digit = [](QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; };
    // "R1" gives "R01"; only an ASCII letter counts as the type letter.
    if (alias.size() == 2 && letter(alias.at(0)) && digit(alias.at(1))) {
        return alias.left(1) + QLatin1Char('0') + alias.at(1);
    }
    // "R01" gives "R1"; "R00" gives nothing, since its last digit is zero.
    if (alias.size() == 3 && letter(alias.at(0)) && alias.at(1) == QLatin1Char('0') && digit(alias.at(2)) &&
        alias.at(2) != QLatin1Char('0')) {
        return alias.left(1) + alias.at(2);
    }
    return QString();
}

QString rule_form(const QString& alias)
{
    // Only two-character aliases that have another rule form are padded; "R01" and "AB" come back
    // unchanged.
    return alias.size() == 2 && !other_rule_alias(alias).isEmpty() ? other_rule_alias(alias) : alias;
}

}  // namespace warning_formula
