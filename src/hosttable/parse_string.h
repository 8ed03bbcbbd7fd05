#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace korv {

// Splits SrcStr at every Delimiter. SubStrs is filled anew: element 0 is
// always empty and the pieces stand at 1..count. Nothing is trimmed or
// dropped: neighbouring delimiters and delimiters at either end give empty
// pieces. The count is 16-bit; a text with more than 32,767 pieces raises
// std::overflow_error, leaving the pieces found so far in SubStrs.
// Delimiter must not be empty (std::invalid_argument).
std::int16_t ParseString(std::vector<std::string>& SubStrs, std::string SrcStr,
                         std::string Delimiter);

// The same split giving views into the text, for callers that look at many
// lines and keep none of their pieces.
std::int16_t ParseStringViews(std::vector<std::string_view>& SubStrs, std::string_view SrcStr,
                              std::string_view Delimiter);

} // namespace korv
