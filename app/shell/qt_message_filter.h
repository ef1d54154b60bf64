// Qt's audio plugin logs the same lines at every sound played and stopped
// when no sound server runs. While a filter lives, each distinct line of the
// plugin reaches the log once and its repeats are counted; the counts are
// logged when the filter ends. Every other message passes as it is.
#pragma once

#include <QString>

class QtMessageFilter {
public:
    // Installs the filter before the message handler in force.
    QtMessageFilter();
    // Logs the repeats it held back and puts the previous handler back.
    ~QtMessageFilter();

    QtMessageFilter(const QtMessageFilter&) = delete;
    QtMessageFilter& operator=(const QtMessageFilter&) = delete;

    // Whether a message of this category and text comes from Qt's audio
    // plugins or its sound classes.
    static bool from_audio_plugin(const char* category, const QString& text);
};
