// Runs one statement of the rule database with every value bound.
#pragma once

#include <QSqlQuery>
#include <QString>
#include <QVariantList>

// Prepares sql, binds values in order and executes it. A null text is bound
// as the empty text: the text columns are NOT NULL.
bool run_bound(QSqlQuery& query, const QString& sql, const QVariantList& values = {});

// The same for a statement meant to change exactly one row (an UPDATE by
// id): false, with a log line, when it ran but changed none, as when the row
// was removed meanwhile (by another page or another copy of the program).
bool run_bound_on_row(QSqlQuery& query, const QString& sql, const QVariantList& values);
