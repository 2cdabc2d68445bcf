// The colour keywords that SVG files may name ("orange", "darkgray", "lightblue" ...).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace hostdoc {

constexpr size_t kSvgColorKeywordCount = 147;

// The sRGB value of a colour keyword, matched without regard to case; false for any other name.
bool SvgColorKeyword(std::string_view name, uint8_t rgb[3]);

// The keyword at an index in name order (0 to kSvgColorKeywordCount - 1), null past the end.
const char* SvgColorKeywordName(size_t index);

}  // namespace hostdoc
