/*
 * One measure function serves all callers, and replacing it raises a counter by which they can
 * tell that cached widths are out of date.
 */
#include "engine/ui/text_measure.h"

#include <utility>

namespace engine {
namespace {
TextMeasure& Measure() {
    static TextMeasure measure;
    return measure;
}
uint64_t generation = 0;
}  // namespace

void SetTextMeasure(TextMeasure measure) {
    Measure() = std::move(measure);
    ++generation;
}

float MeasureText(std::string_view utf8, int fontSize) {
    if (const TextMeasure& m = Measure()) return m(utf8, fontSize);
    int codePoints = 0;
    // Continuation bytes (10xxxxxx) are skipped, so a three-byte character counts once.
    for (const char c : utf8)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++codePoints;
    return 0.55f * static_cast<float>(fontSize) * static_cast<float>(codePoints);
}

uint64_t TextMeasureGeneration() { return generation; }

}  // namespace engine
