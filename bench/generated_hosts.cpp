#include "generated_hosts.h"

#include "hosttable/sorted_host_list.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <unordered_set>

namespace korv::bench {

HostLines generatedHostLines(int count)
{
    // The loop then adds count - 3 entries, so a count of 3 or less adds none. The index in each
    // name keeps every name distinct, while the addresses, with 0 as their third part, can repeat.
    HostLines lines(std::begin(kFixedFirstLines), std::end(kFixedFirstLines));
    std::mt19937 random(7);
    for (int i = 0; i < count - 3; ++i)
        lines.push_back(std::to_string(random() % 256) + "." + std::to_string(random() % 256) + ".0."
                        + std::to_string(random() % 256) + " host" + std::to_string(i) + ".example");
    return lines;
}

namespace {

constexpr std::array<std::string_view, 48> kWords = {
    "ad",     "ads",     "adserver", "track",   "tracker", "tracking", "stat",    "stats",
    "metric", "metrics", "click",    "clicks",  "pixel",   "img",      "static",  "cdn",
    "api",    "log",     "logs",     "beacon",  "promo",   "banner",   "counter", "affiliate",
    "sync",   "tag",     "tags",     "srv",     "cloud",   "web",      "mail",    "news",
    "shop",   "best",    "free",     "win",     "media",   "video",    "play",    "game",
    "offer",  "deal",    "smart",    "data",    "insight", "survey",   "push",    "notify",
};

// Repeats weight the draw: "com" fills 4 of the 16 slots, so about a quarter of the names end in
// it, and "net" about an eighth.
constexpr std::array<std::string_view, 16> kDomains = {
    "com", "com", "com", "com", "net", "net", "org", "info", "io", "ru", "de", "xyz", "top", "co.uk", "com.br", "biz",
};

constexpr std::array<std::string_view, 4> kHead = {
    "# Title: a public blocklist",
    "# Updated: 2024-05-01",
    "# Entries point at 0.0.0.0",
    "#",
};

class NameMaker {
public:
    explicit NameMaker(unsigned seed) : random_(seed) {}

    // One to three labels before a registered name of one to three words,
    // some with digits or hyphens, some a run of random letters.
    std::string name()
    {
        std::string text;
        // pick gives 0 to 3 labels here: none 35 times in 100, one 40 times, two 18 times and
        // three 7 times.
        const int subdomains = pick({35, 40, 18, 7});
        for (int i = 0; i < subdomains; ++i)
            text += label() + ".";
        text += registeredName();
        text += ".";
        text += kDomains[below(kDomains.size())];
        return text;
    }

private:
    std::size_t below(std::size_t bound) { return std::uniform_int_distribution<std::size_t>(0, bound - 1)(random_); }

    // An index drawn with the given weights (in percent).
    int pick(std::initializer_list<int> weights)
    {
        // Each weight list used here sums to 100, so the roll lands in a bucket. For example, with
        // weights {35, 40, 18, 7} and a roll of 50, subtracting 35 leaves 15, which is below 40,
        // so the index is 1.
        int roll = static_cast<int>(below(100));
        int index = 0;
        for (int weight : weights) {
            if (roll < weight)
                return index;
            roll -= weight;
            ++index;
        }
        return index - 1;
    }

    std::string word() { return std::string(kWords[below(kWords.size())]); }

    std::string digits(int count)
    {
        std::string text;
        for (int i = 0; i < count; ++i)
            text += static_cast<char>('0' + below(10));
        return text;
    }

    std::string randomLetters(int count)
    {
        std::string text;
        for (int i = 0; i < count; ++i)
            text += static_cast<char>(below(4) == 0 ? '0' + below(10) : 'a' + below(26));
        return text;
    }

    std::string label()
    {
        switch (pick({30, 30, 20, 20})) {
        case 0: return word();
        case 1: return word() + digits(1 + static_cast<int>(below(3)));
        case 2: return word() + "-" + word();
        default: return randomLetters(2 + static_cast<int>(below(10)));
        }
    }

    std::string registeredName()
    {
        switch (pick({25, 25, 20, 15, 15})) {
        case 0: return word() + word();
        case 1: return word() + "-" + word();
        case 2: return word() + word() + digits(1 + static_cast<int>(below(3)));
        case 3: return word() + "-" + word() + "-" + word();
        default: return randomLetters(6 + static_cast<int>(below(12)));
        }
    }

    std::mt19937 random_;
};

} // namespace

HostLines blocklistHostLines(int count, LineOrder order)
{
    std::vector<std::string> lines(std::begin(kFixedFirstLines), std::end(kFixedFirstLines));
    lines.insert(lines.end(), kHead.begin(), kHead.end());
    // head counts the fixed lines and the comment head; a count smaller than that still yields all
    // of them.
    const std::size_t head = lines.size();
    const std::size_t total = std::max<std::size_t>(static_cast<std::size_t>(count), head);
    lines.reserve(total);
    NameMaker names(11);
    std::unordered_set<std::string> seen;
    seen.reserve(total);
    while (lines.size() < total) {
        std::string name = names.name();
        // kNewName is kept out so that Go with it adds a line, and the set drops repeated names,
        // so the loop stops only at total distinct lines.
        if (name != kNewName && seen.insert(name).second)
            lines.push_back("0.0.0.0 " + name);
    }
    if (order == LineOrder::Foreign) {
        std::mt19937 random(13);
        // Only the entries after the head are shuffled, with their own seed, so both orders hold
        // the same names for a given count.
        std::shuffle(lines.begin() + static_cast<std::ptrdiff_t>(head), lines.end(), random);
        return HostLines(lines.begin(), lines.end());
    }
    SortedHostList sorted;
    sorted.assign(HostLines(lines.begin(), lines.end()));
    return sorted.lines();
}

HostLines commentedOutButLast(const HostLines& lines, std::size_t left)
{
    HostLines commented;
    commented.reserve(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i)
        commented.push_back(i >= 3 && i + left < lines.size() ? "# " + std::string(lines[i]) : std::string(lines[i]));
    return commented;
}

} // namespace korv::bench
