/*
 * Checks an alarm or detection-rule formula before it is saved, using a formula engine that the
 * object owns for its whole lifetime. problem() returns reading_problem() when that is not empty,
 * and sameness_problem() otherwise, so the constancy test only sees text the engine has already
 * taken. refusal() tests emptiness and grammar, swaps every given alias's tokens for sample
 * temperatures, and evaluates the result at kCheckAmbient. sameness_problem() lends the same
 * engine to formula_constancy::judge and then puts that ambient back.
 */
#include "alarms/formula_check.h"

#include "alarms/formula_constancy.h"
#include "alarms/formula_grammar.h"
#include "alarms/warning_formula.h"
#include "basekit.h"

#include <QLoggingCategory>

#include <algorithm>

Q_DECLARE_LOGGING_CATEGORY(lc_alarm)

FormulaCheck::FormulaCheck()
{
    // On failure m_engine stays null; refusal() then refuses any formula that passes the alias
    // checks, and sameness_problem() skips its test.
    if (!vy_calc_formula_init(&m_engine)) {
        qCWarning(lc_alarm) << "the formula engine could not start for checks";
    }
    vy_calc_formula_set_env_temp(m_engine, kCheckAmbient);
}

FormulaCheck::~FormulaCheck()
{
    if (m_engine != nullptr) {
        vy_calc_formula_uninit(&m_engine);
    }
}

bool FormulaCheck::is_rule_alias(const QString& alias)
{
    const QString form = warning_formula::rule_form(alias);
    // The character is tested for ASCII before toLatin1() narrows it to one byte. The digits are
    // tested for ASCII too, because isDigit() also accepts full-width digits and the digits of
    // other scripts.
    if (form.size() != 3 || form.at(0).unicode() >= 0x80 || !form.at(0).isLetter()) {
        return false;
    }
    AnaType type;
    return vy_parse_ana_type_of_char(form.at(0).toLatin1(), &type) == VY_OK && form.at(1).isDigit() &&
           form.at(2).isDigit() && form.at(1).unicode() < 0x80 && form.at(2).unicode() < 0x80;
}

namespace {

// Cyrillic and Greek letters drawn as Latin ones (Cyrillic Р as P, Greek
// Ρ as P), with the Latin letter each looks like.
QString homoglyph(QChar c)
{
    static const QString cyrillic = QStringLiteral("АВЕКМНОРСТХаеорсухіјѕ");
    static const QString cyrillic_plain = QStringLiteral("ABEKMHOPCTXaeopcyxijs");
    static const QString greek = QStringLiteral("ΑΒΕΖΗΙΚΜΝΟΡΤΥΧοκνρ");
    static const QString greek_plain = QStringLiteral("ABEZHIKMNOPTYXokvp");
    int at = cyrillic.indexOf(c);
    if (at >= 0) {
        return cyrillic_plain.mid(at, 1);
    }
    at = greek.indexOf(c);
    return at >= 0 ? greek_plain.mid(at, 1) : QString();
}

}  // namespace

QString FormulaCheck::lookalike_note(const QString& text)
{
    // Upper-case hex padded to four digits: 0xAD gives 00AD, while 0xE0041 stays E0041.
    const auto code = [](uint c) { return QString::number(c, 16).toUpper().rightJustified(4, QLatin1Char('0')); };
    // toUcs4() joins surrogate pairs, so a tag character counts as one code point. No more than
    // the grammar's maximum length is scanned.
    for (const uint c : text.left(FormulaGrammar::kMaxLength).toUcs4()) {
        if (c < 0x80) {
            continue;
        }
        // Shown as nothing, or as a plain space.
        switch (QChar::category(c)) {
        case QChar::Other_Format:
        case QChar::Other_Control:
        case QChar::Separator_Space:
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph:
            return tr("公式中有看不见的字符或另一种空格（U+%1）！").arg(code(c));
        default:
            break;
        }
        // A supplementary character fits in no single QChar, so only the invisibility test above
        // applies to it.
        if (QChar::requiresSurrogates(c)) {
            continue;
        }
        const QString like = homoglyph(QChar(c));
        // The table comes first because NFKC leaves Cyrillic and Greek letters unchanged;
        // otherwise NFKC folds full-width Ｒ (U+FF32) to R. A lone combining mark stays non-ASCII
        // and gets no note.
        const QString plain = like.isEmpty() ? QString(QChar(c)).normalized(QString::NormalizationForm_KC) : like;
        // Plain means printable ASCII other than the space.
        const bool looks_plain = !plain.isEmpty() && std::all_of(plain.begin(), plain.end(), [](QChar p) {
            return p.unicode() > 0x20 && p.unicode() < 0x7f;
        });
        if (looks_plain) {
            return tr("“%1”（U+%2）是另一个字符，不是“%3”！").arg(QChar(c)).arg(code(c)).arg(plain);
        }
    }
    return QString();
}

QString FormulaCheck::problem(const QString& formula, const QStringList& aliases) const
{
    const QString reading = reading_problem(formula, aliases);
    return reading.isEmpty() ? sameness_problem(formula) : reading;
}

QString FormulaCheck::sameness_problem(const QString& formula) const
{
    if (m_engine == nullptr) {
        return QString();
    }
    const auto evaluate = [this](const QByteArray& text, double ambient, bool& result) {
        return vy_calc_formula_set_env_temp(m_engine, ambient) && vy_calc_formula_bool(m_engine, text.constData(), &result);
    };
    const formula_constancy::Outcome outcome = formula_constancy::judge(formula, evaluate);
    // judge() leaves its last set's ambient in the engine, and refusal() evaluates with whatever
    // ambient is set.
    vy_calc_formula_set_env_temp(m_engine, kCheckAmbient);
    switch (outcome) {
    case formula_constancy::Outcome::NoObject:
        return tr("条件中没有分析对象，它的结果永远不变！");
    case formula_constancy::Outcome::AlwaysTrue:
        return tr("此条件对任何温度都成立，每一帧都会报警！");
    case formula_constancy::Outcome::NeverTrue:
        return tr("此条件对任何温度都不成立，永远不会报警！");
    case formula_constancy::Outcome::Varies:
        break;
    }
    return QString();
}

QString FormulaCheck::reading_problem(const QString& formula, const QStringList& aliases) const
{
    const QString refused = refusal(formula, aliases);
    // Only a refused formula is searched for lookalikes; a formula that is accepted never gets a
    // note.
    const QString note = refused.isEmpty() ? QString() : lookalike_note(formula);
    return note.isEmpty() ? refused : refused + QLatin1Char(' ') + note;
}

QString FormulaCheck::refusal(const QString& formula, const QStringList& aliases) const
{
    if (formula.trimmed().isEmpty()) {
        return tr("诊断公式不能为空！");
    }
    const QString grammar = FormulaGrammar::problem(formula);
    if (!grammar.isEmpty()) {
        qCInfo(lc_alarm) << "formula refused:" << formula.left(200) << grammar;
        return grammar;
    }
    QString plain = formula;
    plain.remove(QLatin1Char('$')).remove(QLatin1Char('&'));
    QByteArray text = plain.toUtf8();
    for (const QString& alias : aliases) {
        // Sample values are given in the order judge() uses (largest, smallest, middle), which
        // keeps Min <= Avg <= Max.
        warning_formula::put_temperatures(text, alias.toUtf8(), 30.0, 20.0, 25.0);
    }
    // A token left after substitution names an alias outside the list; the first such alias is
    // reported.
    const QStringList unknown = warning_formula::rule_aliases(QString::fromUtf8(text));
    if (!unknown.isEmpty()) {
        return tr("公式中的对象“%1”不在图片上！").arg(unknown.first());
    }
    if (text.contains(':')) {
        return tr("公式中有无法识别的对象或温度，对象与温度写作如 R01:Max！");
    }
    if (!warning_formula::is_number_only(text)) {
        return tr("公式中不能有空括号“()”！");
    }
    bool result = false;
    if (m_engine == nullptr) {
        return tr("公式无法计算：%1").arg(QStringLiteral("no engine"));
    }
    if (!vy_calc_formula_bool(m_engine, text.constData(), &result)) {
        // Zeroed so that the text is terminated even if the engine writes nothing.
        char why[256] = {};
        vy_calc_formula_last_error(m_engine, why, sizeof(why));
        qCInfo(lc_alarm) << "formula refused:" << formula.left(200) << why;
        return tr("公式无法计算：%1").arg(QString::fromUtf8(why));
    }
    return QString();
}

namespace {

QStringList rule_aliases_of(const QString& formula)
{
    QStringList aliases;
    for (const QString& alias : warning_formula::rule_aliases(formula)) {
        if (FormulaCheck::is_rule_alias(alias)) {
            aliases << alias;
        }
    }
    aliases.removeDuplicates();
    return aliases;
}

}  // namespace

QString FormulaCheck::rule_problem(const QString& formula) const
{
    return problem(formula, rule_aliases_of(formula));
}

QString FormulaCheck::rule_reading_problem(const QString& formula) const
{
    return reading_problem(formula, rule_aliases_of(formula));
}
