#pragma once
// What a DNS reply to an A query for a name says, read strictly: only a
// well-formed reply whose records all belong to the name or its CNAME chain
// counts as an answer.
#include <string>
#include <string_view>

namespace korv {

enum class DnsReplyKind {
    Address,          // an A record at the end of the name's CNAME chain
    NoAddress,        // NXDOMAIN, or NOERROR with no A record on the chain
    FormatError,      // FORMERR: the server could not read the query
    ServerFailure,    // SERVFAIL
    NotImplemented,   // NOTIMP
    Refused,          // REFUSED
    OtherError,       // any other response code
    Malformed,        // cut short, bad names, clashing CNAMEs, an A record beside a CNAME
    ForeignRecord,    // a record for a name that is neither asked nor on the chain
    BadAddressLength, // an A record whose data is not four bytes
    CnameLoop,
};

struct DnsReplyReading {
    DnsReplyKind kind = DnsReplyKind::NoAddress;
    std::string address; // dotted decimal, for Address
    int rcode = 0;       // the reply's response code
};

// name: the name asked, with or without its final dot.
DnsReplyReading readAReply(const unsigned char* reply, int length, std::string_view name);

} // namespace korv
