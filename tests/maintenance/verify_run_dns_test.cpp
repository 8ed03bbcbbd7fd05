// Verify All's run against a real DNS server on loopback, and against the
// same server stopped: an unreachable server must cost no line.
#include "maintenance/verify_run.h"

#include "dnsmasq_server.h"
#include "file_bytes.h"
#include "fixed_head.h"
#include "platform/net/cares_lookup.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <optional>

using namespace korv;
using korv::test::DnsmasqServer;
using korv::test::readBytes;
using korv::test::writeBytes;
using korv::test::kFixedHead;

namespace {

// Stored addresses: alpha wrong, beta right; nosuch and v6only have no
// address; outside.example is outside the server's zone, which it refuses.
const std::string kEntries =
    "192.0.2.1 alpha.test\r\n10.0.0.2 beta.test\r\n10.0.0.3 nosuch.test\r\n"
    "10.0.0.4 v6only.test\r\n10.0.0.5 outside.example\r\n10.0.0.6 www.test\r\n";

class VerifyRunWithDns : public testing::Test {
protected:
    void SetUp() override
    {
        if (!DnsmasqServer::available())
            GTEST_SKIP() << "dnsmasq is not installed";
        server.emplace();
        writeBytes(path, kFixedHead + kEntries);
    }
    // Runs every check through a lookup on the server.
    VerifyCounts runAll()
    {
        CaresLookup lookup(server->serverAddress());
        VerifyRun run([this] { return path; });
        run.load();
        while (!run.checkNext(lookup).complete) {
        }
        return run.counts();
    }
    std::optional<DnsmasqServer> server;
    test::TempDir dir;
    std::string path = hostsFilePath(dir.str());
};

TEST_F(VerifyRunWithDns, KeepsWhatResolvesAndWhatGotNoAnswer)
{
    const VerifyCounts counts = runAll();
    EXPECT_EQ(counts.total, 6u);
    EXPECT_EQ(counts.correct, 1u);   // beta
    EXPECT_EQ(counts.corrected, 4u); // alpha, www, nosuch, v6only
    EXPECT_EQ(counts.invalid, 2u);   // nosuch, v6only
    EXPECT_EQ(readBytes(path), kFixedHead +
                                   "10.0.0.2 beta.test\r\n10.0.0.5 outside.example\r\n"
                                   "192.0.2.7 alpha.test\r\n192.0.2.7 www.test\r\n");
}

TEST_F(VerifyRunWithDns, LosesNothingWhenTheServerIsDown)
{
    server->stop();
    const VerifyCounts counts = runAll();
    EXPECT_EQ(counts.total, 6u);
    EXPECT_EQ(counts.correct + counts.corrected + counts.invalid, 0u);
    EXPECT_EQ(readBytes(path), kFixedHead +
                                   "10.0.0.2 beta.test\r\n10.0.0.3 nosuch.test\r\n10.0.0.4 v6only.test\r\n"
                                   "10.0.0.5 outside.example\r\n10.0.0.6 www.test\r\n192.0.2.1 alpha.test\r\n");
}

} // namespace
