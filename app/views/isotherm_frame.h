// The isotherm bands of a frame document in the editor's terms: a start and
// a width in degrees, colours as 0x00RRGGBB (the document keeps 0x00BBGGRR).
#pragma once

#include "views/isotherm_file.h"
#include "vytypes.h"

#include <QString>

#include <vector>

namespace isotherm_frame {

// A new band; its document handle in handle.
bool add(void* frame, const IsothermFileBand& band, void*& handle);
bool update(void* frame, void* handle, const IsothermFileBand& band);
// The frame's unit changed from `from` to `to`: every band of the document
// takes the same temperatures in the new unit. False when the document
// refused a band (which then keeps its numbers).
bool convert_unit(void* frame, TemperatureUnit from, TemperatureUnit to);
// Every band of the document, in the order it paints them.
std::vector<IsothermFileBand> bands(void* frame);
// The bands as a picture's user data keeps them: the isotherm file's bytes
// in base64 (docs/formats.md). Empty for no bands.
QString to_user_data(const std::vector<IsothermFileBand>& bands);
// false (with why) when the text is not such bands; bands left as they were.
bool from_user_data(const QString& text, std::vector<IsothermFileBand>& bands, QString* why);

}  // namespace isotherm_frame
