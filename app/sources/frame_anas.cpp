/*
 * Lists a frame document's analysis objects by walking six types in a fixed order and, within
 * each, indices 0 to count-1, pairing each object's text with its alias.
 */
#include "sources/frame_anas.h"

#include "thermframe.h"

#include <QJsonObject>
#include <QString>

#include <string>

namespace frame_anas {

QJsonArray listed(void* doc)
{
    static const AnaType kOrder[] = {ANA_RECT, ANA_LINE, ANA_ELLIPSE, ANA_POLYGON, ANA_POLYLINE, ANA_POINT};
    QJsonArray array;
    if (doc == nullptr) return array;
    for (AnaType type : kOrder) {
        int32_t count = 0;
        // count stays 0 if this call fails, so that type adds nothing.
        thermframe_get_anas_count(doc, type, count);
        for (int32_t i = 0; i < count; ++i) {
            std::string text, alias;
            // An object whose text cannot be read is skipped, but a failed alias read is not
            // checked.
            if (!thermframe_get_ana(doc, type, i, text)) continue;
            thermframe_ana_get_alias(doc, text, alias);
            array.append(QJsonObject{{"ana_alias", QString::fromStdString(alias)},
                                     {"ana_str", QString::fromStdString(text)}});
        }
    }
    return array;
}

}  // namespace frame_anas
