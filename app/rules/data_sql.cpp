/*
 * Answers the rule pages' reads and writes on t_detect_rules and on t_formula_of_detect_rules,
 * whose rows point at a rule through detect_rule_id. Each public method takes a pooled connection
 * for its own span and runs its bound statements through run. It then turns the result rows into
 * JSON objects whose keys differ from the column names, with copy_texts mapping one to the other.
 * Both inserts look for an identical row first and answer its id, so repeating an insert adds no
 * second row. Rule deletions go through delete_rules, which also removes the picture files the
 * rows named, but only inside m_rule_image_dir.
 */
#include "rules/data_sql.h"

#include "rules/bound_statement.h"
#include "rules/rule_package_path.h"
#include "rules/rule_sheet_cells.h"
#include "rules/rules_log.h"
#include "rules/sql_connection_pool.h"
#include "rules/xls_writer.h"

#include <QCoreApplication>
#include <QStandardPaths>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

#include <initializer_list>
#include <memory>
#include <utility>

namespace {

// Null texts (keys the QML left out) are bound as empty texts.
bool run(QSqlQuery& query, const QString& sql, const QVariantList& values = {})
{
    // Every statement in this file goes through here, so the null-to-empty binding applies to all
    // of them.
    return run_bound(query, sql, values);
}

// A column as text; a NULL reads as the empty text.
QString text(const QSqlQuery& query, const char* column)
{
    // A NULL gives a null QString; a column name the result lacks gives an invalid variant and so
    // also empty text.
    return query.value(QString::fromLatin1(column)).toString();
}

qint64 int64(const QSqlQuery& query, const char* column)
{
    // A NULL or absent column reads as 0.
    return query.value(QString::fromLatin1(column)).toLongLong();
}

// Copies text columns into JSON keys: {key, column} pairs.
void copy_texts(const QSqlQuery& query, QJsonObject& object,
                std::initializer_list<std::pair<const char*, const char*>> keys)
{
    // The first of each pair is the JSON key the caller reads and the second is the column, e.g.
    // {"str_shape", "shape"} stores the shape column under str_shape.
    for (const auto& key : keys) {
        object.insert(QString::fromLatin1(key.first), text(query, key.second));
    }
}

// Rule columns shared by the rule summary and the rule detail.
void copy_rule_texts(const QSqlQuery& query, QJsonObject& rule)
{
    // str_anas carries anas as raw text; get_detect_rule_info also adds it parsed under anas,
    // while ids and substation_type are added by each caller.
    copy_texts(query, rule,
               {{"str_dev_type", "dev_type_name"}, {"str_dev_voltage", "dev_voltage"}, {"str_dev_part", "dev_part"},
                {"str_shape", "shape"}, {"str_anas", "anas"}, {"str_file_path", "image_file_name"},
                {"str_judge_des", "des_of_judgement"}});
}

// Takes an open connection for one operation and readies a query on it;
// false (with the operation's "a" line) when there is none.
bool take_connection(const PooledConnection& holder, QSqlQuery& query, const char* what, const QVariant& key = {})
{
    // Every caller declares holder before query and keeps both to the end of the method, so the
    // query never outlives the holder it was built from.
    QSqlDatabase* db = holder.open_connection();
    if (db == nullptr) {
        qCDebug(lc_db) << what << "a" << key;
        return false;
    }
    // Replaces the caller's default-constructed query, which has no connection, with one bound to
    // db.
    query = QSqlQuery(*db);
    return true;
}

QJsonArray anas_array(const QString& anas)
{
    // Malformed JSON, or an object instead of an array, gives an empty array, so a bad anas column
    // never fails the read: "[1,2]" yields two items, "{}" none.
    const QJsonDocument doc = QJsonDocument::fromJson(anas.toUtf8());
    return doc.isArray() ? doc.array() : QJsonArray();
}

// Where rules are chosen for deletion: one rule by id, or a kind and device
// type narrowed by voltage and part when those are given.
struct RuleCondition {
    // Text placed straight after WHERE, so it begins with a space; it holds one ? per entry of
    // values, in the same order.
    QString sql;
    QVariantList values;
};

RuleCondition rule_condition(int kind, const QString& dev_type, const QString& voltage, const QString& part,
                             qint64 id)
{
    RuleCondition c;
    // A positive id wins and the other arguments are ignored; zero or a negative id selects by
    // kind and device type instead.
    if (id > 0) {
        c.sql = QStringLiteral(" id = ?");
        c.values << id;
        return c;
    }
    c.sql = QStringLiteral(" substation_type = ? AND dev_type_name = ?");
    c.values << kind << dev_type;
    // An empty voltage or part widens the match rather than matching an empty column: kind 1, type
    // T, no voltage, part P gives " substation_type = ? AND dev_type_name = ? AND dev_part = ?"
    // with 1, T, P.
    if (!voltage.isEmpty()) {
        c.sql += QStringLiteral(" AND dev_voltage = ?");
        c.values << voltage;
    }
    if (!part.isEmpty()) {
        c.sql += QStringLiteral(" AND dev_part = ?");
        c.values << part;
    }
    return c;
}

// The five joined formula texts of an applied rule or a fault.
struct JoinedTexts {
    // Each name is both the column add reads and the JSON key write emits, and its index is the
    // index of its text.
    static constexpr const char* kColumns[5] = {"formula", "des_of_formula", "judgement_result", "thermal_feature",
                                                 "handing_suggestion"};
    QString texts[5];

    void add(const QSqlQuery& query)
    {
        for (int i = 0; i < 5; ++i) {
            // Trace: a first row with formula A gives "( A )", and a second row with B gives "( A
            // ) 或 ( B )". A blank column adds nothing, yet the separator is appended whenever text
            // already exists.
            if (!texts[i].trimmed().isEmpty()) {
                texts[i] += QStringLiteral(" 或 ");
            }
            const QString column = text(query, kColumns[i]);
            if (!column.trimmed().isEmpty()) {
                texts[i] += QStringLiteral("( ") + column + QStringLiteral(" )");
            }
        }
    }

    void write(QJsonObject& object) const
    {
        for (int i = 0; i < 5; ++i) {
            object.insert(QString::fromLatin1(kColumns[i]), texts[i]);
        }
    }
};

// Namespace-scope definition of kColumns; before C++17 a static constexpr array that is odr-used,
// as the runtime indexing above uses it, needs one.
constexpr const char* JoinedTexts::kColumns[5];

// Renames id to formula_id so that rule_with_formulas reads it apart from the rule row's
// detect_rule_id alias.
const char* const kSelectFormulasOfRule =
    "select id as formula_id,fault_degree_id,fault_degree_name,formula,des_of_formula,judgement_result,"
    "thermal_feature,handing_suggestion from t_formula_of_detect_rules where detect_rule_id = ?";

// A rule row of S4/S6 with its formulas read on a second query.
bool rule_with_formulas(QSqlDatabase& db, const QSqlQuery& rule, QJsonObject& out)
{
    // rule must come from a select that aliased id as detect_rule_id, as both callers' statements
    // do.
    const qint64 id = int64(rule, "detect_rule_id");
    // A second query on the same connection, so the caller's rule query keeps its position while
    // the formulas are read.
    QSqlQuery formulas(db);
    if (!run(formulas, QString::fromLatin1(kSelectFormulasOfRule), {id})) {
        return false;
    }
    QJsonArray items;
    QString degrees;
    while (formulas.next()) {
        QJsonObject item;
        copy_texts(formulas, item,
                   {{"fault_degree", "fault_degree_name"}, {"detect_formula", "formula"},
                    {"des_of_formula", "des_of_formula"}, {"judgement_result", "judgement_result"},
                    {"thermal_feature", "thermal_feature"}, {"handing_suggestion", "handing_suggestion"}});
        item.insert(QStringLiteral("formula_id"), static_cast<int>(int64(formulas, "formula_id")));
        items.append(item);
        // One line per formula: names N1 and N2 with formulas F1 and F2 give "N1: F1\r\nN2:
        // F2\r\n"; a rule without formulas gives empty text.
        degrees += text(formulas, "fault_degree_name") + QStringLiteral(": ") + text(formulas, "formula") +
                   QStringLiteral("\r\n");
    }
    out.insert(QStringLiteral("n_detect_rule_id"), id);
    out.insert(QStringLiteral("str_shape"), text(rule, "shape"));
    out.insert(QStringLiteral("anas"), anas_array(text(rule, "anas")));
    out.insert(QStringLiteral("str_file_path"), text(rule, "image_file_name"));
    out.insert(QStringLiteral("str_judge_des"), text(rule, "des_of_judgement"));
    out.insert(QStringLiteral("formula_arr"), items);
    out.insert(QStringLiteral("formula_fault_degree"), degrees);
    return true;
}

// Whether path names a file strictly inside folder, after links are followed.
bool is_inside(const QString& path, const QString& folder)
{
    const QString root = QFileInfo(folder).canonicalFilePath();
    const QString file = QFileInfo(path).canonicalFilePath();
    // canonicalFilePath is empty for a path that does not exist, so a missing picture or folder
    // counts as outside. The added '/' keeps a sibling such as RuleImage2 from matching RuleImage,
    // and the folder is not inside itself.
    return !root.isEmpty() && !file.isEmpty() && file.startsWith(root + QLatin1Char('/'));
}

// Removes the folders a deleted picture leaves empty, up to the
// rule-picture folder itself.
void remove_empty_folders(const QString& file, const QString& image_dir)
{
    const QString root = QFileInfo(image_dir).canonicalFilePath();
    QDir dir = QFileInfo(file).absoluteDir();
    // Walks upward while the folder is strictly below root and empty: cdUp moves to the parent and
    // rmdir removes the child by name. Removing root/1/T/a.png removes T, then 1 if that is now
    // empty, and stops at root, at a non-empty folder or at a failed removal.
    while (!root.isEmpty() && dir.canonicalPath().startsWith(root + QLatin1Char('/')) && dir.isEmpty()) {
        const QString name = dir.dirName();
        if (!dir.cdUp() || !dir.rmdir(name)) {
            break;
        }
    }
}

// Deletes the chosen rules and their formulas in one transaction (with the
// formulas earlier deletions left behind), then their picture files: a file
// goes only when its row is gone and it lies inside the rule-picture folder,
// so a stored path can never reach the user's other files.
bool delete_rules(const char* name, const RuleCondition& condition, const QString& image_dir)
{
    PooledConnection holder;
    QSqlDatabase* db = holder.open_connection();
    if (db == nullptr) {
        qCDebug(lc_db) << name << "a";
        return false;
    }
    QSqlQuery query(*db);
    // The select and both deletes share this transaction, so a failure in any step rolls back the
    // rule deletions as well and no picture is touched.
    if (!db->transaction()) {
        qCDebug(lc_db) << name << "cannot begin:" << db->lastError().text();
        return false;
    }
    // Every step after the transaction begins returns through here, logging the statement's and
    // the connection's error before the rollback.
    auto fail = [&](const char* step) {
        qCDebug(lc_db) << name << step << query.lastError().text() << db->lastError().text();
        db->rollback();
        return false;
    };
    // File names are read before the DELETE, since afterwards the rows naming them are gone.
    if (!run(query, QStringLiteral("SELECT image_file_name FROM t_detect_rules WHERE") + condition.sql,
             condition.values)) {
        return fail("b");
    }
    QStringList files;
    while (query.next()) {
        files << query.value(0).toString();
    }
    if (!run(query, QStringLiteral("DELETE FROM t_detect_rules WHERE") + condition.sql, condition.values)) {
        return fail("c");
    }
    // The subquery runs after the rule DELETE in the same transaction, so it already sees those
    // rules as gone and takes their formulas too.
    if (!run(query, QStringLiteral("DELETE FROM t_formula_of_detect_rules WHERE detect_rule_id NOT IN "
                                   "(SELECT id FROM t_detect_rules)"))) {
        return fail("d");
    }
    if (!db->commit()) {
        return fail("e");
    }
    // Files go only after commit; a failed removal is logged and skipped, and the method still
    // answers true because the rows are gone.
    for (const QString& file : files) {
        if (file.isEmpty()) {
            continue;
        }
        if (!is_inside(file, image_dir)) {
            qCWarning(lc_db) << name << "keeps a picture outside the rule-picture folder:" << file;
            continue;
        }
        if (!QFile::remove(file)) {
            qCWarning(lc_db) << name << "cannot remove the picture" << file;
            continue;
        }
        remove_empty_folders(file, image_dir);
    }
    return true;
}

}  // namespace

DataSql::DataSql(QObject* parent)
    : QObject(parent)
    , m_rule_image_dir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/RuleImage"))
{
}

// Created on the first call under the mutex and destroyed with the other statics at exit; every
// later call answers the same pointer.
DataSql* DataSql::instance()
{
    static QMutex s_mutex;
    static std::unique_ptr<DataSql> s_instance;
    QMutexLocker lock(&s_mutex);
    if (!s_instance) {
        s_instance.reset(new DataSql());
    }
    return s_instance.get();
}

void DataSql::set_rule_image_dir(const QString& dir)
{
    // Only later deletions see the new folder; pictures stored under an earlier folder then count
    // as outside and are kept.
    m_rule_image_dir = dir;
}

QString DataSql::rule_image_dir() const
{
    return m_rule_image_dir;
}

QString DataSql::get_rule_picture_target(int n_substation_type, const QString& str_dev_type,
                                         const QString& str_dev_vol, const QString& str_dev_part,
                                         const QString& str_shape) const
{
    // The rules for the path are RulePackagePath's; this method only adds the log line when it
    // answers empty.
    const QString target = RulePackagePath::rule_picture_target(m_rule_image_dir, n_substation_type, str_dev_type,
                                                                str_dev_vol, str_dev_part, str_shape);
    if (target.isEmpty()) {
        qCWarning(lc_db) << "no picture path can be made of the rule's texts";
    }
    return target;
}

QJsonArray DataSql::get_detect_rule_from_substation_type(int n_substation_type)
{
    PooledConnection holder;
    QSqlQuery query;
    if (!take_connection(holder, query, "get_detect_rule_from_substation_type", n_substation_type)) {
        return {};
    }
    // Sorted by the four names, so rules sharing a device type, voltage and part arrive next to
    // one another.
    if (!run(query,
             QStringLiteral("SELECT * FROM t_detect_rules WHERE substation_type = ? "
                            "ORDER BY dev_type_name, dev_voltage, dev_part, shape"),
             {n_substation_type})) {
        return {};
    }
    QJsonArray rules;
    while (query.next()) {
        QJsonObject rule;
        rule.insert(QStringLiteral("n_id"), int64(query, "id"));
        copy_rule_texts(query, rule);
        rules.append(rule);
    }
    return rules;
}

std::vector<RuleTreeRow> DataSql::rule_tree_rows(int n_substation_type)
{
    PooledConnection holder;
    QSqlQuery query;
    if (!take_connection(holder, query, "rule_tree_rows", n_substation_type)) {
        return {};
    }
    // Rows are only read with next(), so the driver need not keep them for scrolling back.
    query.setForwardOnly(true);
    if (!run(query,
             QStringLiteral("SELECT id, dev_type_name, dev_voltage, dev_part, shape FROM t_detect_rules "
                            "WHERE substation_type = ? ORDER BY dev_type_name, dev_voltage, dev_part, shape"),
             {n_substation_type})) {
        return {};
    }
    std::vector<RuleTreeRow> rows;
    while (query.next()) {
        // Read by position in select-list order (id, device type, voltage, part, shape), which is
        // also RuleTreeRow's field order.
        rows.push_back({query.value(0).toLongLong(), query.value(1).toString(), query.value(2).toString(),
                        query.value(3).toString(), query.value(4).toString()});
    }
    return rows;
}

QJsonArray DataSql::get_detect_rule_formula(int n_id_detect_rule)
{
    // -1 answers an empty array without touching the database; an id that matches nothing also
    // ends empty, after the query.
    if (n_id_detect_rule == -1) {
        return {};
    }
    PooledConnection holder;
    QSqlQuery query;
    if (!take_connection(holder, query, "get_detect_rule_formula", n_id_detect_rule)) {
        return {};
    }
    if (!run(query, QStringLiteral("SELECT * FROM t_formula_of_detect_rules WHERE detect_rule_id = ?"),
             {n_id_detect_rule})) {
        qCDebug(lc_db) << "get_detect_rule_formula b" << n_id_detect_rule << query.lastError().text();
        return {};
    }
    QJsonArray formulas;
    while (query.next()) {
        QJsonObject formula;
        formula.insert(QStringLiteral("n_id"), int64(query, "id"));
        formula.insert(QStringLiteral("n_id_degree"), query.value(QStringLiteral("fault_degree_id")).toInt());
        copy_texts(query, formula,
                   {{"str_fault_degree", "fault_degree_name"}, {"str_formula", "formula"},
                    {"str_des_of_formula", "des_of_formula"}, {"str_judgement_result", "judgement_result"},
                    {"str_thermal_feature", "thermal_feature"}, {"str_handing_suggestion", "handing_suggestion"}});
        formulas.append(formula);
    }
    return formulas;
}

QJsonObject DataSql::get_detect_rule_info(int n_id_detect_rule)
{
    if (n_id_detect_rule == -1) {
        return {};
    }
    PooledConnection holder;
    QSqlQuery query;
    if (!take_connection(holder, query, "get_detect_rule_info", n_id_detect_rule)) {
        return {};
    }
    if (!run(query, QStringLiteral("SELECT * FROM t_detect_rules WHERE id = ?"), {n_id_detect_rule})) {
        qCDebug(lc_db) << "get_detect_rule_info b" << n_id_detect_rule << query.lastError().text();
        return {};
    }
    // No rule with that id answers an empty object, the same as a failure.
    if (!query.next()) {
        return {};
    }
    QJsonObject rule;
    rule.insert(QStringLiteral("n_id"), int64(query, "id"));
    rule.insert(QStringLiteral("n_substation_type"), query.value(QStringLiteral("substation_type")).toInt());
    copy_rule_texts(query, rule);
    rule.insert(QStringLiteral("anas"), anas_array(text(query, "anas")));
    return rule;
}

QJsonArray DataSql::get_detect_rule_info_with_dev(int n_substation_type, const QString& str_dev_type,
                                                  const QString& str_dev_vol, const QString& str_dev_part)
{
    PooledConnection holder;
    QSqlQuery query;
    if (!take_connection(holder, query, "get_detect_rule_info_with_dev", n_substation_type)) {
        return {};
    }
    // All four names must match exactly here, empty ones included, unlike rule_condition, which
    // drops an empty voltage or part.
    if (!run(query,
             QStringLiteral("SELECT id AS detect_rule_id,shape,anas,image_file_name,des_of_judgement "
                            "FROM t_detect_rules WHERE substation_type = ? AND dev_type_name = ? "
                            "AND dev_voltage = ? AND dev_part = ?"),
             {n_substation_type, str_dev_type, str_dev_vol, str_dev_part})) {
        qCDebug(lc_db) << "get_detect_rule_info_with_dev b" << n_substation_type << query.lastError().text();
        return {};
    }
    QJsonArray rules;
    while (query.next()) {
        QJsonObject rule;
        // A failed formula read drops the rules already collected and answers an empty array.
        if (!rule_with_formulas(*holder.open_connection(), query, rule)) {
            return {};
        }
        qCDebug(lc_db) << "s_formula_fault_degree: " << rule.value(QStringLiteral("formula_fault_degree")).toString();
        rules.append(rule);
    }
    return rules;
}

QJsonObject DataSql::get_detect_rule_info_with_id(int n_id_detect_rule)
{
    PooledConnection holder;
    QSqlQuery query;
    if (!take_connection(holder, query, "get_detect_rule_info_with_dev", n_id_detect_rule)) {
        return {};
    }
    if (!run(query,
             QStringLiteral("SELECT id AS detect_rule_id,shape,anas,image_file_name,des_of_judgement "
                            "FROM t_detect_rules WHERE id = ?"),
             {n_id_detect_rule})) {
        qCDebug(lc_db) << "get_detect_rule_info_with_dev b" << n_id_detect_rule << query.lastError().text();
        return {};
    }
    QJsonObject rule;
    // A missing rule and a failed formula read both answer an empty object.
    if (!query.next() || !rule_with_formulas(*holder.open_connection(), query, rule)) {
        return {};
    }
    return rule;
}

int DataSql::insert_detect_rule(int n_substation_type, const QString& str_dev_type, const QString& str_dev_vol,
                                const QString& str_dev_part, const QString& str_shape,
                                const QString& str_judgement_des)
{
    PooledConnection holder;
    QSqlDatabase* db = holder.open_connection();
    if (db == nullptr) {
        qCDebug(lc_db) << "insert_detect_rule a";
        return -1;
    }
    // find and key name the same five columns, so the lookup before the insert and the one after
    // it agree; des_of_judgement is not part of the key.
    const QString find = QStringLiteral(
        "select id from t_detect_rules where dev_type_name = ? and shape = ? and dev_part = ? "
        "and substation_type = ? and dev_voltage = ?");
    const QVariantList key{str_dev_type, str_shape, str_dev_part, n_substation_type, str_dev_vol};
    QSqlQuery query(*db);
    // A rule with the same five names answers its id, and the given description is not stored; a
    // failed lookup falls through to the insert.
    if (run(query, find, key) && query.next()) {
        return query.value(0).toInt();
    }
    if (!run(query,
             QStringLiteral("insert into t_detect_rules ( substation_type, dev_type_name, dev_voltage, dev_part, "
                            "shape, des_of_judgement ) values( ?, ?, ?, ?, ?, ? )"),
             {n_substation_type, str_dev_type, str_dev_vol, str_dev_part, str_shape, str_judgement_des})) {
        qCDebug(lc_db) << "insert t_detect_rules failed! b:" << query.lastError().text() << query.lastQuery();
        return -1;
    }
    // The new id is read back through the same lookup, not from the driver's last-insert id.
    if (!run(query, find, key) || !query.next()) {
        qCDebug(lc_db) << "insert t_detect_rules failed! c:" << query.lastError().text();
        return -1;
    }
    return query.value(0).toInt();
}

bool DataSql::modify_detect_rule(qint64 n_id_rule, const QString& str_save_path, const QString& str_anas)
{
    PooledConnection holder;
    QSqlDatabase* db = holder.open_connection();
    QSqlQuery query(db != nullptr ? *db : QSqlDatabase());
    // image_file_name and anas are overwritten together; anas is stored as given, and
    // get_detect_rule_info later parses it, falling back to an empty array.
    if (db == nullptr ||
        !run_bound_on_row(query, QStringLiteral("UPDATE t_detect_rules SET image_file_name = ?, anas = ? WHERE id = ?"),
             {str_save_path, str_anas, n_id_rule})) {
        qCDebug(lc_db) << "modify_detect_rule a" << n_id_rule << query.lastError().text();
        return false;
    }
    return true;
}

bool DataSql::delete_detect_rule(int n_substation_type, const QString& str_dev_type, const QString& str_dev_vol,
                                 const QString& str_dev_part, qint64 n_id_rule)
{
    // rule_condition picks either the single id or the name filter, and delete_rules does the
    // database and file work.
    return delete_rules("delete_detect_rule",
                        rule_condition(n_substation_type, str_dev_type, str_dev_vol, str_dev_part, n_id_rule),
                        m_rule_image_dir);
}

bool DataSql::delete_all_rule(int n_substation_type)
{
    // Built inline with the leading space that delete_rules expects after WHERE.
    return delete_rules("delete_all_rule", {QStringLiteral(" substation_type = ?"), {n_substation_type}},
                        m_rule_image_dir);
}

int DataSql::insert_rule_formula(const QJsonObject& obj_info)
{
    PooledConnection holder;
    QSqlDatabase* db = holder.open_connection();
    if (db == nullptr) {
        qCDebug(lc_db) << "insert_rule_formula a";
        return -1;
    }
    // Going through QVariant keeps the whole 64-bit id, and numeric text sent by the QML is
    // converted as well.
    const qint64 rule = obj_info.value(QStringLiteral("detect_rules_id")).toVariant().toLongLong();
    // A missing or non-numeric degree reads as 0, which stored_degree_name leaves with the given
    // name.
    const int degree = obj_info.value(QStringLiteral("fault_degree_id")).toInt();
    auto str = [&obj_info](const char* key) { return obj_info.value(QString::fromLatin1(key)).toString(); };
    const QString find = QStringLiteral(
        "select id from t_formula_of_detect_rules where detect_rule_id = ? and fault_degree_id = ? and formula = ? "
        "and des_of_formula = ? and judgement_result = ? and thermal_feature = ? and handing_suggestion = ?");
    // fault_degree_name is not in the lookup, so two formulas that differ only in that name count
    // as the same.
    const QVariantList key{rule,
                           degree,
                           str("formula"),
                           str("des_of_formula"),
                           str("fault_feature"),
                           str("thermal_feature"),
                           str("handing_suggestion")};
    QSqlQuery query(*db);
    // An identical formula of the same rule and degree answers its id instead of adding a second
    // row.
    if (run(query, find, key) && query.next()) {
        return query.value(0).toInt();
    }
    // stored_degree_name replaces the given name for degrees 1..5: degree 2 stores the second
    // fixed name whatever text the QML sent.
    if (!run(query,
             QStringLiteral("insert into t_formula_of_detect_rules ( detect_rule_id, fault_degree_id, "
                            "fault_degree_name, formula, des_of_formula, judgement_result, thermal_feature, "
                            "handing_suggestion ) values( ?, ?, ?, ?, ?, ?, ?, ? )"),
             {rule, degree, stored_degree_name(degree, str("fault_degree_name")), str("formula"),
              str("des_of_formula"), str("fault_feature"), str("thermal_feature"), str("handing_suggestion")})) {
        qCDebug(lc_db) << "insert_rule_formula failed! b:" << query.lastError().text() << query.lastQuery();
        return -1;
    }
    if (!run(query, find, key) || !query.next()) {
        qCDebug(lc_db) << "insert_rule_formula failed! c:" << query.lastError().text();
        return -1;
    }
    return query.value(0).toInt();
}

bool DataSql::modify_rule_formula(const QJsonObject& obj_info)
{
    PooledConnection holder;
    QSqlDatabase* db = holder.open_connection();
    QSqlQuery query(db != nullptr ? *db : QSqlDatabase());
    auto str = [&obj_info](const char* key) { return obj_info.value(QString::fromLatin1(key)).toString(); };
    const int degree = obj_info.value(QStringLiteral("fault_degree_id")).toInt();
    // Every column but the id is overwritten, with fault_degree_name derived as in
    // insert_rule_formula; id_formula picks the row.
    if (db == nullptr ||
        !run_bound_on_row(query,
             QStringLiteral("UPDATE t_formula_of_detect_rules SET fault_degree_id = ?, fault_degree_name = ?, "
                            "formula = ?, des_of_formula = ?, judgement_result = ?, thermal_feature = ?, "
                            "handing_suggestion = ? WHERE id = ?"),
             {degree, stored_degree_name(degree, str("fault_degree_name")), str("formula"),
              str("des_of_formula"), str("fault_feature"), str("thermal_feature"), str("handing_suggestion"),
              obj_info.value(QStringLiteral("id_formula")).toVariant().toLongLong()})) {
        qCDebug(lc_db) << "modify_rule_formula a" << query.lastError().text();
        return false;
    }
    return true;
}

bool DataSql::delete_rule_formula(qint64 n_id_formula)
{
    PooledConnection holder;
    QSqlQuery query;
    if (!take_connection(holder, query, "delete_rule_formula", n_id_formula)) {
        return false;
    }
    // An id that no longer exists still answers true, since run reports only whether the statement
    // executed.
    if (!run(query, QStringLiteral("DELETE FROM t_formula_of_detect_rules WHERE id = ?"), {n_id_formula})) {
        qCDebug(lc_db) << "delete_rule_formula b" << n_id_formula << query.lastError().text() << "sql"
                       << query.lastQuery();
        return false;
    }
    return true;
}

QJsonObject DataSql::get_apply_detect_rule_info(qint64 n_id_detect_rule, qint64 n_id_fault)
{
    PooledConnection holder;
    QSqlQuery query;
    if (!take_connection(holder, query, "get_apply_detect_rule_info", n_id_detect_rule)) {
        return {};
    }
    // Degree 5 is treated as normal: only the rule's own columns are read, and the five formula
    // texts stay empty.
    const bool normal = n_id_fault == 5;
    // For other degrees the join gives one row per distinct formula of that degree, each repeating
    // the rule's columns.
    const bool ran =
        normal ? run(query,
                     QStringLiteral("SELECT dev_type_name, dev_voltage, dev_part, shape, image_file_name "
                                    "FROM t_detect_rules WHERE t_detect_rules.id = ?"),
                     {n_id_detect_rule})
               : run(query,
                     QStringLiteral("SELECT dev_type_name, dev_voltage, dev_part, shape, image_file_name, "
                                    "des_of_formula, formula, judgement_result, thermal_feature, "
                                    "handing_suggestion FROM t_detect_rules LEFT JOIN t_formula_of_detect_rules "
                                    "ON t_detect_rules.id = t_formula_of_detect_rules.detect_rule_id "
                                    "WHERE t_detect_rules.id = ? AND t_formula_of_detect_rules.fault_degree_id = ? "
                                    "GROUP BY formula"),
                     {n_id_detect_rule, n_id_fault});
    if (!ran) {
        qCDebug(lc_db) << "get_apply_detect_rule_info b" << n_id_detect_rule << query.lastError().text() << "sql"
                       << query.lastQuery();
        return {};
    }
    QJsonObject applied;
    JoinedTexts joined;
    bool first = true;
    while (query.next()) {
        // The device columns are the same on every row, so only the first row's are copied; with
        // no row they stay absent.
        if (first) {
            copy_texts(query, applied,
                       {{"dev_type", "dev_type_name"}, {"dev_vol", "dev_voltage"}, {"dev_part", "dev_part"},
                        {"dev_shape", "shape"}, {"image_file_name", "image_file_name"}});
            first = false;
        }
        if (!normal) {
            joined.add(query);
        }
    }
    // Written even when no row matched, so after a successful query the five keys are present, as
    // empty texts if need be.
    joined.write(applied);
    return applied;
}

QJsonObject DataSql::get_detect_fault_info(qint64 n_id_detect_rule, qint64 n_id_fault)
{
    PooledConnection holder;
    QSqlQuery query;
    if (!take_connection(holder, query, "get_apply_detect_rule_info", n_id_detect_rule)) {
        return {};
    }
    if (!run(query,
             QStringLiteral("SELECT detect_rule_id,fault_degree_id,fault_degree_name,formula,des_of_formula,"
                            "judgement_result,thermal_feature,handing_suggestion FROM t_formula_of_detect_rules "
                            "WHERE detect_rule_id = ?"),
             {n_id_detect_rule})) {
        qCDebug(lc_db) << "get_apply_detect_rule_info b" << n_id_detect_rule << query.lastError().text();
        return {};
    }
    QJsonObject fault;
    JoinedTexts joined;
    QString degrees;
    while (query.next()) {
        degrees += text(query, "fault_degree_name") + QStringLiteral(": ") + text(query, "formula") +
                   QStringLiteral("\r\n");
        // Every formula of the rule feeds degrees, but only those of the asked degree are joined:
        // rows of degrees 1, 2, 1 with n_id_fault 1 join the first and third.
        if (query.value(QStringLiteral("fault_degree_id")).toLongLong() == n_id_fault) {
            joined.add(query);
        }
    }
    fault.insert(QStringLiteral("formula_fault_degree"), degrees);
    joined.write(fault);
    return fault;
}

QString DataSql::stored_degree_name(int n_id_degree, const QString& str_given)
{
    static const QString names[] = {QStringLiteral("紧急"), QStringLiteral("严重"), QStringLiteral("关注"),
                                    QStringLiteral("一般"), QStringLiteral("正常")};
    // The index is the degree minus one, so 1 gives the first name and 5 the last; 0, 6 or a
    // negative degree answers str_given unchanged. Each fixed name maps back to its own degree in
    // fault_degree_map.
    return n_id_degree >= 1 && n_id_degree <= 5 ? names[n_id_degree - 1] : str_given;
}

QMap<QString, int> DataSql::fault_degree_map()
{
    // Two names map to 1, so a sheet may use either; stored_degree_name writes back only the one
    // that is in its table.
    return {{QStringLiteral("危急"), 1}, {QStringLiteral("紧急"), 1}, {QStringLiteral("严重"), 2},
            {QStringLiteral("关注"), 3}, {QStringLiteral("一般"), 4}, {QStringLiteral("正常"), 5}};
}

QString DataSql::sheet_text_problem(const QString& str_text) const
{
    // size() counts UTF-16 units, so a character outside the Basic Multilingual Plane counts
    // twice; exactly kMaxTextLength still passes.
    if (str_text.size() <= XlsWriter::kMaxTextLength) {
        return QString();
    }
    return tr("这段内容有 %1 个字符，规则包的表格单元格最多容纳 %2 个！")
        .arg(str_text.size())
        .arg(XlsWriter::kMaxTextLength);
}

QString DataSql::sheet_condition_problem(const QJsonObject& obj_info) const
{
    const auto text = [&obj_info](const char* key) { return obj_info.value(QLatin1String(key)).toString(); };
    // Uses the same keys and the same degree-name rule as insert_rule_formula, fault_feature
    // included, so the measured condition is the one that would be stored.
    const QJsonObject condition = rule_sheet_cells::condition(
        stored_degree_name(obj_info.value(QStringLiteral("fault_degree_id")).toInt(), text("fault_degree_name")),
        text("formula"), text("des_of_formula"), text("fault_feature"), text("thermal_feature"),
        text("handing_suggestion"));
    const int length = rule_sheet_cells::length(QJsonArray{condition});
    // A length of kMaxTextLength + 1 already fails, and the message reports both numbers.
    if (length <= XlsWriter::kMaxTextLength) {
        return QString();
    }
    return tr("这个条件连同它的说明有 %1 个字符，规则包的表格单元格最多容纳 %2 个！")
        .arg(length)
        .arg(XlsWriter::kMaxTextLength);
}
