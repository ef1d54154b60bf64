/*
 * Wraps QSqlQuery's prepare, positional bind and exec behind one value list, plus a variant that
 * fails unless exactly one row changed.
 */
#include "rules/bound_statement.h"

#include "rules/rules_log.h"

#include <QVariant>

bool run_bound(QSqlQuery& query, const QString& sql, const QVariantList& values)
{
    if (!query.prepare(sql)) {
        return false;
    }
    for (const QVariant& value : values) {
        // Only a null QString variant is replaced; empty text and nulls of other types bind
        // unchanged.
        const bool null_text = value.type() == QVariant::String && value.toString().isNull();
        query.addBindValue(null_text ? QVariant(QStringLiteral("")) : value);
    }
    return query.exec();
}

bool run_bound_on_row(QSqlQuery& query, const QString& sql, const QVariantList& values)
{
    if (!run_bound(query, sql, values)) {
        return false;
    }
    if (query.numRowsAffected() == 1) {
        return true;
    }
    qCWarning(lc_db) << "no row changed, it was removed meanwhile:" << sql << values;
    return false;
}
