// How wide a text is drawn, for labels that wrap to their width. The renderer installs its
// font's measure; without one the width is estimated (0.55 em per code point).
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

namespace engine {

using TextMeasure = std::function<float(std::string_view utf8, int fontSize)>;

void SetTextMeasure(TextMeasure measure);  // none goes back to the estimate
float MeasureText(std::string_view utf8, int fontSize);
uint64_t TextMeasureGeneration();  // changes with every SetTextMeasure: wrapped lines go stale

}  // namespace engine
