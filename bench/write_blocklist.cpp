// Writes a blocklist-shaped hosts file for the whole-process measurements:
//   write_blocklist LINES own|foreign FILE
// "own" is exactly the file the program itself would leave.
#include "generated_hosts.h"

#include <cstdio>
#include <cstdlib>
#include <string>

using namespace korv;

int main(int argc, char** argv)
{
    const std::string order = argc == 4 ? argv[2] : "";
    const int count = argc == 4 ? std::atoi(argv[1]) : 0;
    if (count <= 0 || (order != "own" && order != "foreign")) {
        std::fprintf(stderr, "usage: write_blocklist LINES own|foreign FILE\n");
        return 2;
    }
    const HostLines lines =
        bench::blocklistHostLines(count, order == "own" ? bench::LineOrder::Own : bench::LineOrder::Foreign);
    const FileOutcome outcome = rewriteHostsFile(argv[3], lines);
    if (!outcome.ok) {
        std::fprintf(stderr, "%s\n", hostsWriteFailureMessage(argv[3], outcome).c_str());
        return 1;
    }
    return 0;
}
