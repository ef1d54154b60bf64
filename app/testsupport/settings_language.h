// The program's language switched as a user switches it: the settings
// opened from the title bar, the language's button clicked, the settings
// closed. Header only.
#pragma once

#include "road_window.h"
#include "shell/data_config.h"

#include <QQuickWindow>

namespace roadtest {

// language: DataConfig's number of it. False when a step cannot be taken
// or the language does not follow.
inline bool switch_language(const RoadWindow& main, int language)
{
    if (!RoadWindow::click(main.find_item(QStringLiteral("btn_setting")))) return false;
    QQuickWindow* settings = main.find_window(QStringLiteral("wnd_setting"));
    if (settings == nullptr || !RoadWindow::wait_for([settings] { return settings->isVisible(); })) return false;
    const RoadWindow in_settings(settings);
    return RoadWindow::click(in_settings.find_item(QStringLiteral("radio_language_%1").arg(language))) &&
           RoadWindow::wait_for([language] { return DataConfig::instance()->get_language_type() == language; }) &&
           RoadWindow::click(in_settings.find_item(QStringLiteral("setting_exit"))) &&
           RoadWindow::wait_for([settings] { return !settings->isVisible(); });
}

}  // namespace roadtest
