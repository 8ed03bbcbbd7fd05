#include "generated_hosts.h"

#include <iterator>
#include <random>
#include <string>

namespace korv::bench {

HostLines generatedHostLines(int count)
{
    HostLines lines(std::begin(kFixedFirstLines), std::end(kFixedFirstLines));
    std::mt19937 random(7);
    for (int i = 0; i < count - 3; ++i)
        lines.push_back(std::to_string(random() % 256) + "." + std::to_string(random() % 256) + ".0."
                        + std::to_string(random() % 256) + " host" + std::to_string(i) + ".example");
    return lines;
}

} // namespace korv::bench
