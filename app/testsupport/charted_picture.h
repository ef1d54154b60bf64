// The sample picture in a view with both charts bound, as the window binds
// them. Header only.
#pragma once

#include "charts/wnd_chart_area.h"
#include "charts/wnd_chart_line.h"
#include "views/wnd_ir_show.h"

#include <QDir>

namespace roadtest {

inline bool open_charted_picture(WndIRShow& view, WndChartLine& line, WndChartArea& area)
{
    view.setSize(QSizeF(640, 512));
    line.setSize(QSizeF(700, 250));
    area.setSize(QSizeF(700, 250));
    if (!view.init_wnd(1)) return false;
    view.set_line_chart(&line);
    view.set_area_chart(&area);
    return view.open_file(QDir::current().absoluteFilePath("samples/sample.jpg"));
}

}  // namespace roadtest
