// A report data owner that ignores every notice: documents are built and
// written without a designer around them.
#pragma once

#include "reports/report_data_owner.h"

class QuietOwner : public ReportDataOwner {
public:
    void update_com_property(int, int) override {}
    void update_com_table_font(bool) override {}
    void update_com_position() override {}
    void add_com_text(int, int, int, int, const QString&, qint64, const QJsonObject&) override {}
    void change_table_text(int, int, int, int, const QString&, qint64, const QJsonObject&) override {}
};
