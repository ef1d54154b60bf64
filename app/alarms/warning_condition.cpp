/*
 * WarningCondition keeps a list of alarm conditions, each a formula over analysis objects of a
 * thermal frame with a degree, and checks them against that frame. The editing methods keep
 * m_conditions and the JSON m_condition_list in step index by index, and each ends with
 * conditions_changed. check_warning_condition evaluates every condition and records the met
 * indices, the objects to colour with their lowest degree, and the indices that could not be
 * evaluated. The getters then read those results. All of this state sits behind m_mutex, since
 * frames, edits and reads can come from different callers.
 */
#include "alarms/warning_condition.h"

#include "alarms/formula_grammar.h"
#include "alarms/warning_formula.h"
#include "basekit.h"
#include "shell/data_config.h"
#include "sources/handle_ids.h"
#include "sources/unit_conversion.h"
#include "thermframe.h"
#include "thread_cpu_time.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QMutexLocker>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <limits>
#include <string>

// This category carries the warnings for an engine that failed to start, a rule outside the
// formula language, an over-budget check and a bad delete index.
Q_LOGGING_CATEGORY(lc_alarm, "pyravue.alarm")

namespace {

// Suffix f matches bit 1 << f of n_ana_temp_type in get_warning_condition_anas: Max is 1, Min is 2
// and Avg is 4.
const char* const kFeatures[] = {":Max", ":Min", ":Avg"};

// Each entry sits at the same index as its Condition; get_warning_condition_info later adds a
// "warning" flag to a copy of it.
QJsonObject list_entry(int degree, const QString& formula)
{
    QJsonObject entry;
    entry.insert(QStringLiteral("fault_id"), degree);
    entry.insert(QStringLiteral("fault_formula"), formula);
    return entry;
}

}  // namespace

// m_clock starts as vybase::thread_cpu_ns, the same clock set_check_budget falls back to when
// given an empty one.
WarningCondition::WarningCondition(void* frame, QObject* parent)
    : QObject(parent), m_frame(frame), m_clock(vybase::thread_cpu_ns)
{
    // A new window's snapshots go where the user last chose.
    if (DataConfig::has_instance()) {
        m_str_snap_path = DataConfig::instance()->get_warn_save_path();
    }
    // evaluate returns Unevaluable while m_engine is null, and the destructor releases the engine
    // only when it is non-null.
    if (!vy_calc_formula_init(&m_engine)) {
        // Without an engine no condition is ever met; editing still works.
        qCWarning(lc_alarm) << "the formula engine could not start";
    }
}

WarningCondition::~WarningCondition()
{
    if (m_engine != nullptr) {
        vy_calc_formula_uninit(&m_engine);
    }
}

void WarningCondition::set_frame(void* frame)
{
    QMutexLocker lock(&m_mutex);
    m_frame = frame;
}

void* WarningCondition::frame() const
{
    QMutexLocker lock(&m_mutex);
    return m_frame;
}

// The row formulas are joined with " and ", and every row adds its a object and, if present, its b
// object. For example, "R1:Max > 40" followed by a row comparing R1 and R2 gives anas [R1, R1,
// R2].
bool WarningCondition::add_warning_condition(int degree, const QJsonArray& rows, const QString& text)
{
    Q_UNUSED(text);  // the dialog passes the joined row formulas again
    // With no rows, nothing is added and the call returns false.
    if (rows.isEmpty()) {
        return false;
    }
    Condition condition;
    condition.degree = degree;
    for (const QJsonValue& value : rows) {
        const QJsonObject row = value.toObject();
        const QString formula = row.value(QStringLiteral("str_formula")).toString();
        condition.formula = condition.formula.isEmpty() ? formula : condition.formula + " and " + formula;
        // The rows carry ids, which analysis_ids maps back to frame handles; a b id of zero or
        // below means the row has no second object.
        condition.anas.push_back(analysis_ids().handle_of(row.value(QStringLiteral("n_ana_a_handle")).toInt()));
        const int b = row.value(QStringLiteral("n_ana_b_handle")).toInt();
        if (b > 0) {
            condition.anas.push_back(analysis_ids().handle_of(b));
        }
    }
    // frame_unit reads m_frame, so it needs the lock. The condition keeps the unit in force when
    // it was added, and evaluate converts every reading to that unit.
    QMutexLocker lock(&m_mutex);
    condition.unit = frame_unit();
    m_condition_list.append(list_entry(condition.degree, condition.formula));
    m_conditions.push_back(std::move(condition));
    conditions_changed();
    return true;
}

// An index outside the list is logged and refused, and nothing changes.
bool WarningCondition::delete_warning_condition(int index)
{
    QMutexLocker lock(&m_mutex);
    if (index < 0 || index >= static_cast<int>(m_conditions.size())) {
        qCWarning(lc_alarm) << "no condition at index" << index << "of" << m_conditions.size();
        return false;
    }
    m_conditions.erase(m_conditions.begin() + index);
    m_condition_list.removeAt(index);
    conditions_changed();
    // The last check's results stay until the next one, but follow the
    // conditions to their new positions so that no index names another.
    std::map<int, bool> hits;
    // The hits are renumbered to match the shortened list: hits {0, 2, 3} with index 2 deleted
    // become {0, 2}.
    for (const auto& hit : m_hit_conditions) {
        if (hit.first != index) {
            hits.emplace(hit.first > index ? hit.first - 1 : hit.first, true);
        }
    }
    m_hit_conditions.swap(hits);
    return true;
}

// Unlike a delete, a clear also empties the coloured objects and the hits.
void WarningCondition::clear_condition()
{
    QMutexLocker lock(&m_mutex);
    m_conditions.clear();
    m_condition_list = QJsonArray();
    m_warning_anas.clear();
    m_hit_conditions.clear();
    conditions_changed();
}

// Any condition that names the handle is removed along with its list entry. After an erase, i does
// not advance, so the condition that slid into slot i is examined next. All past results are
// dropped because the indices move.
void WarningCondition::delete_condition_of_ana(void* handle)
{
    QMutexLocker lock(&m_mutex);
    m_warning_anas.clear();
    m_hit_conditions.clear();
    for (std::size_t i = 0; i < m_conditions.size();) {
        const std::vector<void*>& anas = m_conditions[i].anas;
        if (std::find(anas.begin(), anas.end(), handle) != anas.end()) {
            m_conditions.erase(m_conditions.begin() + static_cast<std::ptrdiff_t>(i));
            m_condition_list.removeAt(static_cast<int>(i));
        } else {
            ++i;
        }
    }
    conditions_changed();
}

// The alias is renamed in every formula and each list entry is rebuilt to match. The handles in
// anas stay as they are.
void WarningCondition::replace_ana_alias(const QString& now, const QString& before)
{
    QMutexLocker lock(&m_mutex);
    for (std::size_t i = 0; i < m_conditions.size(); ++i) {
        Condition& condition = m_conditions[i];
        condition.formula = warning_formula::rename_alias(condition.formula, before, now);
        m_condition_list.replace(static_cast<int>(i), list_entry(condition.degree, condition.formula));
    }
    conditions_changed();
}

// This replaces every condition with the rules given and always returns true.
bool WarningCondition::load_detect_rule_formula(const QJsonArray& formulas)
{
    QMutexLocker lock(&m_mutex);
    m_conditions.clear();
    m_condition_list = QJsonArray();
    m_warning_anas.clear();
    m_hit_conditions.clear();
    for (const QJsonValue& value : formulas) {
        const QJsonObject item = value.toObject();
        const int degree_id = item.value(QStringLiteral("n_id_degree")).toInt();
        Condition condition;
        // An n_id_degree of 1 or 2 becomes degree 1; any other value, including a missing one read
        // as 0, becomes degree 2.
        condition.degree = degree_id == 1 || degree_id == 2 ? 1 : 2;
        condition.formula = item.value(QStringLiteral("str_formula")).toString();
        condition.unit = frame_unit();
        // A formula stored outside the formula language never reaches the
        // engine: it stays unevaluable. One past the length bound is not
        // even searched for objects.
        const QString refused = FormulaGrammar::problem(condition.formula);
        // A formula longer than kMaxLength is still stored, but no aliases are looked up for it.
        const bool searched = condition.formula.size() <= FormulaGrammar::kMaxLength;
        for (const QString& alias : searched ? warning_formula::rule_aliases(condition.formula) : QStringList()) {
            void* ana = nullptr;
            // An alias not found in the frame, or any alias when there is no frame, leaves a null
            // handle.
            if (m_frame == nullptr || !thermframe_get_ana_handle_from_alias(m_frame, alias.toStdString(), ana)) {
                ana = nullptr;
            }
            // A rule alias names the object of its other form too (R01, R1),
            // under which name the formula then reads it.
            const QString other = warning_formula::other_rule_alias(alias);
            if (ana == nullptr && m_frame != nullptr && !other.isEmpty()) {
                if (thermframe_get_ana_handle_from_alias(m_frame, other.toStdString(), ana)) {
                    // The formula is rewritten to the other form so that it matches the alias
                    // evaluate reads back from the object.
                    condition.formula = warning_formula::rename_alias(condition.formula, alias, other);
                } else {
                    ana = nullptr;
                }
            }
            // A null handle makes evaluate return Unevaluable for this condition, and
            // check_warning_condition skips it when colouring objects.
            condition.anas.push_back(ana);
        }
        if (!refused.isEmpty()) {
            qCWarning(lc_alarm) << "rule formula outside the formula language:" << condition.formula.left(200)
                                << refused;
            // The extra null keeps a refused formula unevaluable even when all its aliases were
            // found, since evaluate does not check the grammar itself.
            condition.anas.push_back(nullptr);
        }
        m_condition_list.append(list_entry(condition.degree, condition.formula));
        m_conditions.push_back(std::move(condition));
    }
    conditions_changed();
    return true;
}

// Every editing method calls this under the lock, so a changed list gets a fresh budget.
void WarningCondition::conditions_changed()
{
    m_over_budget = false;
    // Indices may have moved: the next check tells again.
    m_unevaluable.clear();
}

void WarningCondition::set_check_budget(qint64 budget_ns, BudgetClock clock)
{
    QMutexLocker lock(&m_mutex);
    m_budget_ns = budget_ns;
    // An empty clock puts back the default thread_cpu_ns.
    m_clock = clock ? std::move(clock) : BudgetClock(vybase::thread_cpu_ns);
}

bool WarningCondition::is_over_budget() const
{
    QMutexLocker lock(&m_mutex);
    return m_over_budget;
}

// Only Fahrenheit is kept; any other unit, a failed read or a null frame gives Celsius. The caller
// must hold the lock, because this reads m_frame.
TemperatureUnit WarningCondition::frame_unit() const
{
    TemperatureUnit unit = TEMP_UNIT_CELSIUS;
    return m_frame != nullptr && thermframe_get_temperature_unit(m_frame, unit) && unit == TEMP_UNIT_FAHRENHEIT
               ? TEMP_UNIT_FAHRENHEIT
               : TEMP_UNIT_CELSIUS;
}

// Each object's max, min and average, converted to the condition's unit, are put into a copy of
// the formula. The engine then judges the number-only text. Any step that fails returns
// Unevaluable rather than NotMet, so the list can show the difference.
WarningCondition::Verdict WarningCondition::evaluate(const Condition& condition, void* frame, float ambient)
{
    if (frame == nullptr || m_engine == nullptr || condition.formula.isEmpty()) {
        return Verdict::Unevaluable;
    }
    // Rules spanning three pictures (phases A, B and C) cannot be evaluated
    // on one; the list says so rather than showing them as not met.
    if (condition.formula.contains(QLatin1Char('$')) || condition.formula.contains(QLatin1Char('&'))) {
        return Verdict::Unevaluable;
    }
    QByteArray text = condition.formula.toUtf8();
    for (void* ana : condition.anas) {
        if (ana == nullptr || !thermframe_ana_is_valid(frame, ana)) {
            return Verdict::Unevaluable;
        }
        // The readings come with their unit in one step: a switch on another
        // thread cannot leave them in a unit other than the one converted from.
        ThermframeReadings r{};
        std::string alias;
        // No temperature (a frame without values): nothing to measure.
        if (!thermframe_ana_get_readings(ana, r)) {
            return Verdict::Unevaluable;
        }
        // A cleared picture may read as NaN: that is no temperature either.
        if (!std::isfinite(r.max) || !std::isfinite(r.min) || !std::isfinite(r.avg)) {
            return Verdict::Unevaluable;
        }
        thermframe_ana_get_alias(ana, alias);
        const auto in_unit = [&](float value) { return unit_conversion::temperature(value, r.unit, condition.unit); };
        if (!warning_formula::put_temperatures(text, QByteArray::fromStdString(alias), in_unit(r.max), in_unit(r.min),
                                               in_unit(r.avg))) {
            return Verdict::Unevaluable;
        }
    }
    // Text that fails warning_formula::is_number_only after the substitution is never handed to
    // the engine.
    if (!warning_formula::is_number_only(text)) {
        return Verdict::Unevaluable;
    }
    // When the frame gives no ambient temperature, this call leaves the engine's ambient setting
    // untouched.
    if (!std::isnan(ambient)) {
        vy_calc_formula_set_env_temp(m_engine, unit_conversion::temperature(ambient, TEMP_UNIT_CELSIUS, condition.unit));
    }
    bool result = false;
    if (!vy_calc_formula_bool(m_engine, text.constData(), &result)) {
        return Verdict::Unevaluable;
    }
    return result ? Verdict::Met : Verdict::NotMet;
}

// Old results are cleared first, so a false return always leaves no hits. The budget is checked
// before each condition and once more at the end. For example, with a 10 ms budget and condition 0
// taking 12 ms, the check before condition 1 trips it. From then on every check returns false
// until conditions_changed clears the flag.
bool WarningCondition::check_warning_condition()
{
    QMutexLocker lock(&m_mutex);
    m_warning_anas.clear();
    m_hit_conditions.clear();
    m_unevaluable.clear();
    if (m_over_budget) {
        return false;
    }
    const qint64 start = m_clock();
    float ambient = std::numeric_limits<float>::quiet_NaN();
    if (m_frame == nullptr || !thermframe_get_env_temp(m_frame, ambient)) {
        ambient = std::numeric_limits<float>::quiet_NaN();
    }
    // Hostile or merely costly, such formulas would take this much of every
    // frame: they are taken out as refused ones are.
    const auto over_budget = [&]() {
        if (m_clock() - start <= m_budget_ns) {
            return false;
        }
        qCWarning(lc_alarm) << "the alarm conditions need more than" << m_budget_ns / 1000000
                            << "ms a check; they are not checked again until they change";
        m_over_budget = true;
        m_warning_anas.clear();
        m_hit_conditions.clear();
        return true;
    };
    for (std::size_t i = 0; i < m_conditions.size(); ++i) {
        if (over_budget()) {
            return false;
        }
        const Condition& condition = m_conditions[i];
        const Verdict verdict = evaluate(condition, m_frame, ambient);
        if (verdict == Verdict::Unevaluable) {
            m_unevaluable.emplace(static_cast<int>(i), true);
        }
        if (verdict != Verdict::Met) {
            continue;
        }
        // An object in both a degree 2 and a degree 1 met condition keeps degree 1.
        for (void* ana : condition.anas) {
            if (ana == nullptr) {
                continue;
            }
            auto it = m_warning_anas.find(ana);
            if (it == m_warning_anas.end()) {
                m_warning_anas.emplace(ana, condition.degree);
            } else if (condition.degree < it->second) {
                it->second = condition.degree;
            }
        }
        m_hit_conditions.emplace(static_cast<int>(i), true);
    }
    if (over_budget()) {
        return false;
    }
    return !m_hit_conditions.empty();
}

// Passing the internal map itself skips the copy, which would otherwise assign the map to itself.
bool WarningCondition::get_warning_anas(std::map<void*, int>& anas) const
{
    QMutexLocker lock(&m_mutex);
    if (&anas != &m_warning_anas) {
        anas = m_warning_anas;
    }
    return true;
}

// With no conditions this returns false and leaves the list as it was. Otherwise it appends the
// hit indices in ascending order, the std::map order.
bool WarningCondition::get_hit_condition_index(QVariantList& list) const
{
    QMutexLocker lock(&m_mutex);
    if (m_conditions.empty()) {
        return false;
    }
    for (const auto& hit : m_hit_conditions) {
        list.append(hit.first);
    }
    return true;
}

void WarningCondition::get_unevaluable_condition_index(QVariantList& list) const
{
    QMutexLocker lock(&m_mutex);
    // Conditions over the budget are evaluated no more.
    if (m_over_budget) {
        for (std::size_t i = 0; i < m_conditions.size(); ++i) {
            list.append(static_cast<int>(i));
        }
        return;
    }
    for (const auto& entry : m_unevaluable) {
        list.append(entry.first);
    }
}

// The lines are numbered from 1 in index order, for example "1. R1:Max > 40". Hits whose index no
// longer exists or whose formula is empty are skipped without taking a number.
QString WarningCondition::get_warning_text() const
{
    QMutexLocker lock(&m_mutex);
    QString text;
    int line = 0;
    for (const auto& hit : m_hit_conditions) {
        if (hit.first >= static_cast<int>(m_conditions.size()) || m_conditions[hit.first].formula.isEmpty()) {
            continue;
        }
        if (!text.isEmpty()) {
            text += QLatin1Char('\n');
        }
        text += QString::number(++line) + ". " + m_conditions[hit.first].formula;
    }
    return text;
}

QJsonArray WarningCondition::get_warning_condition() const
{
    QMutexLocker lock(&m_mutex);
    QJsonArray formulas;
    for (const Condition& condition : m_conditions) {
        formulas.append(condition.formula);
    }
    return formulas;
}

// The list and hits are copied under the lock, so the JSON building and the debug log run without
// holding it.
QJsonArray WarningCondition::get_warning_condition_info() const
{
    QJsonArray list;
    std::map<int, bool> hits;
    {
        QMutexLocker lock(&m_mutex);
        list = m_condition_list;
        hits = m_hit_conditions;
    }
    for (int i = 0; i < list.size(); ++i) {
        QJsonObject entry = list.at(i).toObject();
        entry.insert(QStringLiteral("warning"), hits.count(i) > 0);
        list.replace(i, entry);
    }
    qCDebug(lc_alarm).noquote() << QJsonDocument(list).toJson(QJsonDocument::Compact);
    return list;
}

// The frame is read through frame(), which takes the lock for that read alone. Points offer only
// Max; other shapes offer Max, Min and Avg, so rectangle R1 yields R1:Max, R1:Min and R1:Avg with
// temperature types 1, 2 and 4.
QJsonArray WarningCondition::get_warning_condition_anas() const
{
    QJsonArray names;
    void* doc = frame();
    if (doc == nullptr) {
        return names;
    }
    for (AnaType type : {ANA_POINT, ANA_LINE, ANA_ELLIPSE, ANA_RECT, ANA_POLYGON, ANA_POLYLINE}) {
        int32_t count = 0;
        if (!thermframe_get_anas_count(doc, type, count)) {
            continue;
        }
        for (int32_t index = 0; index < count; ++index) {
            void* ana = nullptr;
            std::string alias;
            if (!thermframe_get_ana(doc, type, index, ana) || ana == nullptr) {
                continue;
            }
            thermframe_ana_get_alias(ana, alias);
            // A name no formula can hold ("hot spot") is not offered.
            if (!warning_formula::is_formula_alias(QString::fromStdString(alias))) {
                continue;
            }
            const int features = type == ANA_POINT ? 1 : 3;
            for (int f = 0; f < features; ++f) {
                QJsonObject name;
                name.insert(QStringLiteral("n_ana_handle"), analysis_ids().id_of(ana));
                name.insert(QStringLiteral("n_ana_type"), static_cast<int>(type));
                name.insert(QStringLiteral("n_ana_index"), index);
                name.insert(QStringLiteral("n_ana_temp_type"), 1 << f);
                name.insert(QStringLiteral("s_ana_name"), QString::fromStdString(alias) + kFeatures[f]);
                names.append(name);
            }
        }
    }
    return names;
}

// Until set_warning_snap_path is called, this returns the path the constructor took from
// DataConfig, or an empty path if there was no DataConfig.
QString WarningCondition::get_warning_snap_path() const
{
    QMutexLocker lock(&m_mutex);
    return m_str_snap_path;
}

void WarningCondition::set_warning_snap_path(const QString& path)
{
    QMutexLocker lock(&m_mutex);
    m_str_snap_path = path;
}
