// The view's alarm-condition invokables: each forwards to the source's
// WarningCondition and, after an edit, runs the source's check (with its
// one snapshot per alarm episode) and repaints.
#include "alarms/formula_check.h"
#include "alarms/warning_condition.h"
#include "alarms/warning_formula.h"
#include "shell/qml_path.h"
#include "sources/handle_ids.h"
#include "sources/ir_base.h"
#include "thermframe.h"
#include "views/wnd_ir_show.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lc_alarm)

namespace {

// Null when no source is open or the source holds no WarningCondition; each invokable below then
// returns an empty or false result.
WarningCondition* condition_of(IRBase* source)
{
    return source != nullptr ? source->warning_condition() : nullptr;
}

}  // namespace

// Every row is checked before anything changes, so one refused row rejects the whole condition
// with an empty string. A condition that passes returns str_condition even when
// add_warning_condition refused it for having no rows.
QString WndIRShow::add_warning_condition(int n_type, const QJsonArray& arr, const QString& str_condition)
{
    WarningCondition* condition = condition_of(m_ir);
    if (condition == nullptr) {
        return QString();
    }
    // Each row as it will be evaluated: over the aliases of its objects.
    for (const QJsonValue& value : arr) {
        const QJsonObject row = value.toObject();
        QStringList aliases;
        for (const char* key : {"n_ana_a_handle", "n_ana_b_handle"}) {
            // A handle id that maps to no object, or an object without alias, adds no alias, and
            // the row is judged without it.
            void* ana = analysis_ids().handle_of(row.value(QLatin1String(key)).toInt());
            std::string alias;
            if (ana != nullptr && thermframe_ana_get_alias(ana, alias)) {
                aliases << QString::fromStdString(alias);
            }
        }
        const QString formula = row.value(QStringLiteral("str_formula")).toString();
        const QString problem = FormulaCheck().problem(formula, aliases);
        if (!problem.isEmpty()) {
            qCWarning(lc_alarm) << "alarm condition refused:" << formula.left(200) << problem;
            return QString();
        }
    }
    if (condition->add_warning_condition(n_type, arr, str_condition)) {
        // The check and repaint run only when the condition was actually added.
        m_ir->check_warning_and_snap();
        repaint();
    }
    return str_condition;
}

bool WndIRShow::delete_warning_condition(int n_row)
{
    WarningCondition* condition = condition_of(m_ir);
    if (condition == nullptr || !condition->delete_warning_condition(n_row)) {
        return false;
    }
    m_ir->check_warning_and_snap();
    repaint();
    return true;
}

void WndIRShow::clear_condition()
{
    WarningCondition* condition = condition_of(m_ir);
    if (condition == nullptr) {
        return;
    }
    // Unlike add and delete, clearing always reruns the check, even when there was nothing to
    // clear.
    condition->clear_condition();
    repaint();
    m_ir->check_warning_and_snap();
}

QJsonArray WndIRShow::get_warning_condition()
{
    WarningCondition* condition = condition_of(m_ir);
    return condition != nullptr ? condition->get_warning_condition() : QJsonArray();
}

QJsonArray WndIRShow::get_warning_condition_info()
{
    WarningCondition* condition = condition_of(m_ir);
    return condition != nullptr ? condition->get_warning_condition_info() : QJsonArray();
}

QString WndIRShow::formula_problem(const QString& str_formula, bool b_picture)
{
    // A detection rule is checked on its own, without the picture's objects.
    if (!b_picture) {
        return FormulaCheck().rule_problem(str_formula);
    }
    // Every object of the picture, a rule alias in both its forms.
    QStringList aliases;
    for (const QJsonValue& name : get_warning_condition_anas()) {
        QString alias = name.toObject().value(QStringLiteral("s_ana_name")).toString();
        // Drops everything from the last colon on, keeping only the alias part of the name.
        alias.truncate(alias.lastIndexOf(QLatin1Char(':')));
        // Both rule forms are accepted, so a formula written with R1 or with R01 passes. Non-rule
        // aliases add an empty string, which removeAll drops.
        aliases << alias << warning_formula::other_rule_alias(alias);
    }
    aliases.removeAll(QString());
    aliases.removeDuplicates();
    return FormulaCheck().problem(str_formula, aliases);
}

QStringList WndIRShow::formula_objects_missing(const QString& str_formula, const QString& str_anas) const
{
    QStringList stored;
    // Invalid JSON gives an empty array, so every alias of the formula then counts as missing.
    for (const QJsonValue& ana : QJsonDocument::fromJson(str_anas.toUtf8()).array()) {
        const QString alias = ana.toObject().value(QStringLiteral("ana_alias")).toString();
        stored << alias << warning_formula::other_rule_alias(alias);
    }
    QStringList missing;
    // Missing aliases are returned in formula order, each once.
    for (const QString& alias : warning_formula::rule_aliases(str_formula)) {
        if (!stored.contains(alias) && !missing.contains(alias)) {
            missing << alias;
        }
    }
    return missing;
}

QJsonArray WndIRShow::get_warning_condition_anas()
{
    WarningCondition* condition = condition_of(m_ir);
    return condition != nullptr ? condition->get_warning_condition_anas() : QJsonArray();
}

bool WndIRShow::load_detect_rule_anas(const QString& str_anas)
{
    if (m_ir == nullptr || !m_ir->load_detect_rule_anas(str_anas)) {
        return false;
    }
    repaint();
    return true;
}

bool WndIRShow::load_detect_rule_formula(int n_id_rule)
{
    if (m_ir == nullptr || !m_ir->load_detect_rule_formula(n_id_rule)) {
        return false;
    }
    // Loading formulas reruns the check; loading objects only repaints.
    m_ir->check_warning_and_snap();
    repaint();
    return true;
}

QString WndIRShow::get_warning_snap_path()
{
    WarningCondition* condition = condition_of(m_ir);
    return condition != nullptr ? condition->get_warning_snap_path() : QString();
}

void WndIRShow::set_warning_snap_path(const QString& str_path)
{
    WarningCondition* condition = condition_of(m_ir);
    if (condition != nullptr) {
        // The folder dialog hands over a URL.
        condition->set_warning_snap_path(local_path_from_qml(str_path));
    }
}
