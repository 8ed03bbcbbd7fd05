#include "hosttable/parse_string.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace korv {

std::int16_t ParseString(std::vector<std::string_view>& SubStrs, std::string_view SrcStr,
                         std::string_view Delimiter)
{
    if (Delimiter.empty())
        throw std::invalid_argument("ParseString: empty delimiter");
    SubStrs.assign(1, std::string_view());

    // The text is split as if wrapped in one delimiter at each end: each
    // piece runs from behind one delimiter to the next one found. The closing
    // delimiter may itself complete a match that begins in the text's tail
    // ("a" split at "aa" is one empty piece).
    const std::size_t size = SrcStr.size();
    const std::size_t d = Delimiter.size();
    std::int16_t count = 0;
    std::size_t start = 0; // where the current piece begins
    while (true) {
        if (count == std::numeric_limits<std::int16_t>::max())
            throw std::overflow_error("ParseString: more than 32767 pieces");
        ++count;
        const std::size_t p = SrcStr.find(Delimiter, start);
        if (p != std::string_view::npos) {
            SubStrs.push_back(SrcStr.substr(start, p - start));
            start = p + d;
            continue;
        }
        std::size_t end = size;
        for (std::size_t q = std::max(start, size + 1 > d ? size + 1 - d : 0); q < size; ++q) {
            const std::size_t inText = size - q;
            if (SrcStr.substr(q) == Delimiter.substr(0, inText)
                && Delimiter.substr(inText) == Delimiter.substr(0, d - inText)) {
                end = q;
                break;
            }
        }
        SubStrs.push_back(SrcStr.substr(start, end - start));
        return count;
    }
}

} // namespace korv
