/*
 * Builds condition cells and packs a rule's conditions, in order, into cells of at most a given
 * length, measured in characters of compact JSON.
 */
#include "rules/rule_sheet_cells.h"

#include <QJsonDocument>

namespace rule_sheet_cells {

QJsonObject condition(const QString& degree_name, const QString& formula, const QString& description,
                      const QString& judgement, const QString& thermal, const QString& handling)
{
    return QJsonObject{{"fault_degree", degree_name},   {"detect_formula", formula},
                       {"des_of_formula", description}, {"judgement_result", judgement},
                       {"thermal_image", thermal},      {"handing_suggestion", handling}};
}

int length(const QJsonArray& conditions)
{
    return QString::fromUtf8(QJsonDocument(conditions).toJson(QJsonDocument::Compact)).size();
}

QJsonArray split(const QJsonArray& conditions, int limit, QList<QJsonArray>& cells)
{
    cells = {QJsonArray()};
    QJsonArray left_out;
    for (const QJsonValue& condition : conditions) {
        // A condition too long for a cell of its own is set aside, and the rest keep packing.
        if (length(QJsonArray{condition}) > limit) {
            left_out.append(condition);
            continue;
        }
        QJsonArray grown = cells.last();
        grown.append(condition);
        // When the grown array passes the limit, the condition starts a new cell. With a limit of
        // 30, two conditions whose single arrays take 20 characters each need 20 + 20 - 1 = 39
        // together, so each gets its own cell.
        if (length(grown) <= limit) {
            cells.last() = grown;
        } else {
            cells.append(QJsonArray{condition});
        }
    }
    return left_out;
}

}  // namespace rule_sheet_cells
