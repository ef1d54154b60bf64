/*
 * Builds a label's temperature text from a show-text mask. A point gets one bare value; any other
 * shape gets Max, Min and Avg entries, in that order, each formatted against the measuring range.
 */
#include "temp_text.h"

#include "temperature_label.h"
#include "vytypes.h"

namespace thermframe {
namespace detail {
namespace {

void append(std::string& text, const char* lead, float value, const LabelTemps& temps)
{
    text += lead + vy::temperature_label(value, temps.low, temps.high);
}

}  // namespace

std::string format_temp_text(bool point, int mask, const LabelTemps& temps)
{
    std::string text;
    if (mask == 0) {
        return text;
    }
    if (point) {
        append(text, " ", temps.max, temps);
        return text;
    }
    const bool max_written = (mask & SHOW_TEXT_MAX) != 0;
    if (max_written) {
        append(text, " Max:", temps.max, temps);
    }
    if (mask & SHOW_TEXT_MIN) {
        // Once Max is written, the next entries join with '-' (" Max:…-Min:…"); without Max each
        // entry leads with a space (" Min:… Avg:…").
        append(text, max_written ? "-Min:" : " Min:", temps.min, temps);
    }
    if (mask & SHOW_TEXT_AVG) {
        append(text, max_written ? "-Avg:" : " Avg:", temps.avg, temps);
    }
    return text;
}

}  // namespace detail
}  // namespace thermframe
