#pragma once

namespace korv::test {

// A port on 127.0.0.1 that nothing listens on right now (asked of the
// kernel by binding port 0), for a UDP+TCP server of the test's own.
int freeLoopbackPort();

} // namespace korv::test
