// The cells of a rule sheet as the export writes them: a rule's conditions
// are a compact JSON array in one cell, and a cell holds at most
// XlsWriter::kMaxTextLength characters. The editor asks the same limits
// before it saves what the export would have to write.
#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

namespace rule_sheet_cells {

// One condition as its sheet cell holds it.
QJsonObject condition(const QString& degree_name, const QString& formula, const QString& description,
                      const QString& judgement, const QString& thermal, const QString& handling);
// The characters the conditions take in a cell.
int length(const QJsonArray& conditions);
// The conditions split into cells of at most `limit` characters each, in
// order (one empty cell when there are none); answers the conditions that
// do not fit even a cell of their own.
QJsonArray split(const QJsonArray& conditions, int limit, QList<QJsonArray>& cells);

}  // namespace rule_sheet_cells
