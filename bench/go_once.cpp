// One Go (Add/Fix) on the given hosts file through the program's own table
// work, then exit: the whole-process measurement times this against sort and
// cp. The lookup answers at once for the name, so only the table work counts.
//   go_once FILE [NAME]
#include "hosttable/go_table_work.h"

#include "generated_hosts.h"
#include "recording_message_box.h"
#include "scripted_lookup.h"

#include <cstdio>
#include <string>

using namespace korv;

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: go_once FILE [NAME]\n");
        return 2;
    }
    const std::string path = argv[1];
    const std::string name = argc == 3 ? argv[2] : bench::kNewName;
    test::ScriptedLookup lookup;
    lookup.answers[name] = bench::kLookupAddress;
    test::RecordingMessageBox box;
    GoContext context{lookup, box, [&] { return path; }};
    SortedHostList hosts;
    goTableWork(name, GoMode::AddFix, hosts, context);
    for (const auto& message : box.shown)
        std::fprintf(stderr, "%s\n", message.text.c_str());
    return box.shown.empty() ? 0 : 1;
}
