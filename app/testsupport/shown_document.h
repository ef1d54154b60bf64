// The document window the main window's client area shows, and its IR
// view. Header only.
#pragma once

#include "views/wnd_ir_show.h"

#include <QObject>
#include <QVariant>

namespace roadtest {

// client: the client area ("wnd_client"). The window shown, or null.
inline QObject* shown_document(QObject* client)
{
    QVariant shown;
    return QMetaObject::invokeMethod(client, "current_wnd", Q_RETURN_ARG(QVariant, shown)) ? shown.value<QObject*>()
                                                                                            : nullptr;
}

// The IR view of a document window, or null.
inline WndIRShow* document_view(QObject* wnd)
{
    return wnd == nullptr ? nullptr : qvariant_cast<WndIRShow*>(wnd->property("wndIRShow"));
}

}  // namespace roadtest
