// Formula text of alarm conditions: temperatures put into whole tokens only,
// negative values that cannot make a comment, alias renames that leave
// longer aliases alone, and the aliases of detection-rule formulas.
#include "alarms/formula_check.h"
#include "alarms/formula_constancy.h"
#include "alarms/formula_grammar.h"
#include "alarms/warning_formula.h"

#include <QtTest>

// Each slot whose name ends in _data fills rows for the slot of the same name without it, and
// QTEST_MAIN runs them all.
class WarningFormulaTest : public QObject {
    Q_OBJECT

private slots:
    void temperatures_into_tokens_data();
    void temperatures_into_tokens();
    void rename_whole_tokens_data();
    void rename_whole_tokens();
    void rule_formula_aliases();
    void number_only_text();
    void constancy_data();
    void constancy();
    void constancy_work_is_bounded();
};

void WarningFormulaTest::temperatures_into_tokens_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("alias");
    QTest::addColumn<double>("max");
    QTest::addColumn<QString>("expected");
    // 52.34 is written with one decimal, as 52.3.
    QTest::newRow("rounded") << "R01:Max > 50" << "R01" << 52.34 << "52.3 > 50";
    // A negative value is put in brackets wherever it lands, so a minus already in the formula and
    // the value's own sign never touch, as the next row shows with R02:Max-(-5.0).
    QTest::newRow("negative in brackets") << "R01:Max > 50" << "R01" << -5.0 << "(-5.0) > 50";
    QTest::newRow("negative after minus") << "R02:Max-R01:Max > 1" << "R01" << -5.0 << "R02:Max-(-5.0) > 1";
    // With max 3.0 and the fixed min 1.0 and avg 2.0 passed by the test, the row shows that Max,
    // Min and Avg each take their own value.
    QTest::newRow("every feature") << "R01:Max+R01:Min+R01:Avg" << "R01" << 3.0 << "3.0+1.0+2.0";
    // A letter before the alias, a longer word after the colon, or an underscore before it all
    // make R01 part of a larger token, so the text stays as it was.
    QTest::newRow("longer alias before") << "BR01:Max > 1" << "R01" << 9.0 << "BR01:Max > 1";
    QTest::newRow("longer feature") << "R01:Maximum > 1" << "R01" << 9.0 << "R01:Maximum > 1";
    QTest::newRow("underscore joins") << "x_R01:Max > 1" << "R01" << 9.0 << "x_R01:Max > 1";
    // Brackets, commas and the $ mark end a token, so both uses are replaced and the $ is kept in
    // front of the number.
    QTest::newRow("brackets and phase marks") << "math.max(R01:Max,$R01:Max)" << "R01" << 9.0
                                              << "math.max(9.0,$9.0)";
    QTest::newRow("case sensitive") << "r01:Max > 1 and R01:max > 1" << "R01" << 9.0
                                    << "r01:Max > 1 and R01:max > 1";
    // Non-ASCII characters count as token characters, both inside the alias and as a neighbour
    // that joins onto R01.
    QTest::newRow("non-ASCII alias") << "\u70ed1:Max > 1" << "\u70ed1" << 9.0 << "9.0 > 1";
    QTest::newRow("non-ASCII neighbour") << "\u70edR01:Max > 1" << "R01" << 9.0 << "\u70edR01:Max > 1";
}

void WarningFormulaTest::temperatures_into_tokens()
{
    QFETCH(QString, formula);
    QFETCH(QString, alias);
    QFETCH(double, max);
    QFETCH(QString, expected);
    QByteArray text = formula.toUtf8();
    // put_temperatures edits the bytes in place; min and avg are fixed at 1.0 and 2.0 for every
    // row.
    QVERIFY(warning_formula::put_temperatures(text, alias.toUtf8(), max, 1.0, 2.0));
    QCOMPARE(QString::fromUtf8(text), expected);
}

void WarningFormulaTest::rename_whole_tokens_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("now");
    QTest::addColumn<QString>("expected");
    QTest::newRow("renamed") << "R01:Max > 50" << "R01" << "R05" << "R05:Max > 50";
    QTest::newRow("every token") << "math.abs(R01:Max-R01:Min) > 5" << "R01" << "hot"
                                 << "math.abs(hot:Max-hot:Min) > 5";
    // Only whole aliases are renamed: R0 and 1 occur inside R01 but never as a token of their own.
    QTest::newRow("prefix of an alias") << "R01:Max > 50" << "R0" << "R9" << "R01:Max > 50";
    QTest::newRow("suffix of an alias") << "R01:Max > 50" << "1" << "X" << "R01:Max > 50";
    // BR01 is a longer alias and stays, while the whole R01 after the comparison is renamed.
    QTest::newRow("suffix, other token whole") << "BR01:Max > R01:Min" << "R01" << "R7" << "BR01:Max > R7:Min";
    QTest::newRow("phase mark") << "$R01:Max > 50" << "R01" << "R02" << "$R02:Max > 50";
    QTest::newRow("case sensitive") << "r01:Max > 50" << "R01" << "R02" << "r01:Max > 50";
    // An empty old alias matches nothing and leaves the formula unchanged.
    QTest::newRow("empty before") << "R01:Max > 50" << "" << "R02" << "R01:Max > 50";
}

void WarningFormulaTest::rename_whole_tokens()
{
    QFETCH(QString, formula);
    QFETCH(QString, before);
    QFETCH(QString, now);
    QFETCH(QString, expected);
    QCOMPARE(warning_formula::rename_alias(formula, before, now), expected);
}

void WarningFormulaTest::rule_formula_aliases()
{
    // Aliases come back in the order they appear in the formula.
    QCOMPARE(warning_formula::rule_aliases("math.abs(R01:Max-R02:Max) > 5"), QStringList({"R01", "R02"}));
    QCOMPARE(warning_formula::rule_aliases("R01:Max > 50 or R03:Max > 60"), QStringList({"R01", "R03"}));
    // Tokens, not the three characters before a colon.
    QCOMPARE(warning_formula::rule_aliases("math.max(R1:Max, 0) > 31"), QStringList({"R1"}));
    // R01:Maximum adds no alias because Maximum is not a feature, while a non-ASCII alias is kept.
    QCOMPARE(warning_formula::rule_aliases("(L12:Avg+温度:Min)/2 > R01:Maximum"), QStringList({"L12", "温度"}));
    // A space before the colon, a bare name with no feature, or a colon with no alias before it
    // all give no alias.
    QCOMPARE(warning_formula::rule_aliases(" P1 :Max > 1"), QStringList());
    QCOMPARE(warning_formula::rule_aliases("EnvTemp > 3"), QStringList());
    QCOMPARE(warning_formula::rule_aliases(":Max"), QStringList());
    // The two forms of a rule alias.
    const QList<QStringList> forms{{"R1", "R01", "R01"}, {"R01", "R1", "R01"}, {"P9", "P09", "P09"},
                                   {"R10", "", "R10"},   {"R00", "", "R00"},  {"温1", "", "温1"}};
    for (const QStringList& form : forms) {
        QCOMPARE(warning_formula::other_rule_alias(form[0]), form[1]);
        QCOMPARE(warning_formula::rule_form(form[0]), form[2]);
    }
}

void WarningFormulaTest::number_only_text()
{
    // Numbers, operators, brackets and math calls alone count as number-only; an alias, or a call
    // with nothing between its brackets, does not.
    QVERIFY(warning_formula::is_number_only("52.3 > 50 and math.abs((-5.0)-1.0) > 2"));
    QVERIFY(!warning_formula::is_number_only("52.3 > R09:Max"));
    QVERIFY(!warning_formula::is_number_only("math.max() > 1"));
}

// Conditions that change only within a narrow band of temperatures, or
// with the picture's ambient alone, are kept; only those that cannot
// change are refused.
void WarningFormulaTest::constancy_data()
{
    // An empty refusal means the formula must be accepted. Otherwise the problem text only has to
    // contain the refusal, so it may carry more detail.
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("far threshold") << "R01:Max > 1000" << "";
    QTest::newRow("very far threshold") << "R01:Max > 99999" << "";
    QTest::newRow("small spread") << "R01:Max - R01:Min > 0.01" << "";
    QTest::newRow("spread of one tenth") << "R01:Max - R01:Min > 0.05 and R01:Max - R01:Min < 0.15" << "";
    // Temperatures reach formulas in tenths of a degree.
    QTest::newRow("spread below a tenth") << "R01:Max - R01:Min > 0.01 and R01:Max - R01:Min < 0.02"
                                          << "永远不会报警";
    QTest::newRow("two objects close") << "math.abs(R01:Max - R02:Max) < 0.001 and R01:Max > 30" << "";
    QTest::newRow("ratio in a narrow band") << "R01:Max / R02:Max > 1.001 and R01:Max / R02:Max < 1.002" << "";
    // 38.0 × 1.8 + 32 = 100.4, and 38.0 is a value in tenths, so the equality can hold.
    QTest::newRow("equal after arithmetic") << "R01:Max * 1.8 + 32 == 100.4" << "";
    QTest::newRow("difference equal") << "R01:Max - R02:Max == 5" << "";
    QTest::newRow("average near the top") << "R01:Max - R01:Avg < 0.01 and R01:Avg - R01:Min > 3" << "";
    QTest::newRow("near the ambient") << "R01:Max > EnvTemp + 0.01 and R01:Max < EnvTemp + 0.02" << "";
    QTest::newRow("ambient only") << "EnvTemp > 30" << "";
    QTest::newRow("ambient only, constant") << "EnvTemp > 30 and EnvTemp < 20" << "永远不会报警";
    // A formula with no alias and no ambient gets a refusal of its own rather than a verdict.
    QTest::newRow("no object") << "1 < 2" << "没有分析对象";
    QTest::newRow("contradiction") << "R01:Max > 30 and R01:Max < 20" << "永远不会报警";
    // A truth compared with itself is always equal, so this is refused as one that alarms on every
    // frame.
    QTest::newRow("equal truths, same") << "(R01:Max > 30) == (R01:Max > 30)" << "每一帧都会报警";
    QTest::newRow("not equal to itself") << "R01:Max ~= R01:Max" << "永远不会报警";
}

void WarningFormulaTest::constancy()
{
    QFETCH(QString, formula);
    QFETCH(QString, refusal);
    const QString problem = FormulaCheck().rule_problem(formula);
    if (refusal.isEmpty()) {
        QCOMPARE(problem, QString());
    } else {
        QVERIFY2(problem.contains(refusal), qPrintable(problem));
    }
}

// A formula of many numbers gives many sets to try: the text run through
// the engine stays bounded, and a formula not judged in time is kept.
void WarningFormulaTest::constancy_work_is_bounded()
{
    QString formula = QStringLiteral("R01:Max > 0.5");
    // Stopping 40 characters short of kMaxLength keeps the formula valid for the grammar. Each
    // clause, such as i = 1 giving Max > 1.5 and Max < 1.25, can never be true, so only the first
    // clause can change.
    for (int i = 1; formula.size() < FormulaGrammar::kMaxLength - 40; ++i) {
        formula += QStringLiteral(" or R01:Max > %1.5 and R01:Max < %1.25").arg(i);
    }
    QVERIFY(FormulaGrammar::problem(formula).isEmpty());
    long long work = 0;
    const auto refuse_all = [&work](const QByteArray& text, double, bool&) {
        work += text.size();
        return false;
    };
    // Even with every evaluation refused, the formula must be judged as varying, that is, kept.
    QCOMPARE(formula_constancy::judge(formula, refuse_all), formula_constancy::Outcome::Varies);
    // The bytes handed to the evaluator may exceed kMaxWork by at most two formula lengths.
    QVERIFY2(work <= formula_constancy::kMaxWork + 2 * FormulaGrammar::kMaxLength, qPrintable(QString::number(work)));
}

QTEST_MAIN(WarningFormulaTest)
#include "warning_formula_test.moc"
