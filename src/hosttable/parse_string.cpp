#include "hosttable/parse_string.h"

#include <limits>
#include <stdexcept>

namespace korv {

std::int16_t ParseString(std::vector<std::string>& SubStrs, std::string SrcStr,
                         std::string Delimiter)
{
    if (Delimiter.empty())
        throw std::invalid_argument("ParseString: empty delimiter");
    SubStrs.assign(1, std::string());

    // Wrapping the text in delimiters makes every piece lie between two of them.
    const std::string s = Delimiter + SrcStr + Delimiter;
    const std::size_t d = Delimiter.size();
    std::int16_t count = 0;
    std::size_t start = 0;
    for (std::size_t p = s.find(Delimiter, start + d); p != std::string::npos;
         p = s.find(Delimiter, start + d)) {
        if (count == std::numeric_limits<std::int16_t>::max())
            throw std::overflow_error("ParseString: more than 32767 pieces");
        ++count;
        SubStrs.push_back(s.substr(start + d, p - start - d));
        start = p;
    }
    return count;
}

} // namespace korv
