/*
 * Builds the translated, count-aware note saying how many values were shortened, and returns
 * nothing when the count is zero or less.
 */
#include "reports/report_cut_note.h"

#include <QCoreApplication>

QString report_cut_note(int count)
{
    if (count <= 0) return QString();
    return QCoreApplication::translate("ReportCutNote", "%n 个值超出了它的位置，已用“…”缩短；日志中保存了完整的值。",
                                       nullptr, count);
}
