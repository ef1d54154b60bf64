// The analysis objects of a frame document as the windows list them.
#pragma once

#include <QJsonArray>

namespace frame_anas {

// {"ana_alias", "ana_str"} of every object, rectangles first, then lines,
// ellipses, polygons, polylines and points; empty for a null document.
QJsonArray listed(void* doc);

}  // namespace frame_anas
