#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

namespace korv {

// Splits SrcStr at every Delimiter. SubStrs is filled anew with views into
// SrcStr: element 0 is always empty and the pieces stand at 1..count. Nothing
// is trimmed or dropped: neighbouring delimiters and delimiters at either end
// give empty pieces. The count is 16-bit; a text with more than 32,767 pieces
// raises std::overflow_error, leaving the pieces found so far in SubStrs.
// Delimiter must not be empty (std::invalid_argument).
std::int16_t ParseString(std::vector<std::string_view>& SubStrs, std::string_view SrcStr,
                         std::string_view Delimiter);

} // namespace korv
