/*
 * Reads a raw DNS reply to an A query strictly, header first and then records. A reply whose
 * response code is neither NOERROR nor NXDOMAIN is judged by that code alone. Otherwise the
 * question and answer sections are parsed into Records, with c-ares expanding the names, and a
 * CutShort raised anywhere turns into Malformed. readAReply then follows the CNAME chain from the
 * asked name, rejects any record off that chain (a DNAME at a parent excepted), and takes the
 * first IN A record at the chain's end. Only a NOERROR reply with such an address comes out as
 * Address.
 */
#include "platform/net/dns_reply.h"

#include <ares.h>
#include <arpa/inet.h>
#include <sys/socket.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace korv {

namespace {

// Byte sizes of fixed parts of the DNS wire format: the header, the type and class after a
// question's name, and the type, class, TTL and data length after a record's owner name.
constexpr int kHeaderBytes = 12;
constexpr int kFixedQuestionBytes = 4; // type, class
constexpr int kFixedRecordBytes = 10;  // type, class, TTL, data length
constexpr int kTypeA = 1;
constexpr int kTypeCname = 5;
constexpr int kTypeDname = 39;
constexpr int kClassIn = 1;

// One answer-section record; data points into the reply buffer, so it is only usable while that
// buffer lives, and target is filled only for a CNAME.
struct Record {
    std::string owner;
    int type = 0;
    int dnsClass = 0;
    const unsigned char* data = nullptr;
    int dataLength = 0;
    std::string target; // of a CNAME
};

// Raised while reading a reply that is cut short or holds a bad name.
struct CutShort {};

// Big-endian 16-bit read, as DNS stores numbers: bytes 0x01 0x02 give 258. The caller must make
// sure both bytes lie inside the reply.
int read16(const unsigned char* at)
{
    return at[0] << 8 | at[1];
}

// DNS names compare without regard to ASCII case.
std::string lowered(std::string name)
{
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; });
    return name;
}

// The name at `at`, lower-cased and without a final dot; `at` moves past it.
std::string readName(const unsigned char* reply, int length, int& at)
{
    char* text = nullptr;
    long used = 0;
    // ares_expand_name follows compression pointers, and `used` counts only the bytes the name
    // takes at this spot, so a compressed name moves `at` past its pointer rather than past the
    // whole name.
    if (at >= length || ares_expand_name(reply + at, reply, length, &text, &used) != ARES_SUCCESS)
        throw CutShort{};
    std::string name = text;
    ares_free_string(text);
    at += static_cast<int>(used);
    return lowered(std::move(name));
}

// The question and answer counts come from header bytes 4–7; readAReply has already checked that
// the header is all there. The authority and additional sections are never read, so their records
// escape the checks that follow.
std::vector<Record> readAnswers(const unsigned char* reply, int length)
{
    const int questions = read16(reply + 4);
    const int answers = read16(reply + 6);
    int at = kHeaderBytes;
    for (int i = 0; i < questions; ++i) {
        readName(reply, length, at);
        if (at + kFixedQuestionBytes > length)
            throw CutShort{};
        at += kFixedQuestionBytes;
    }
    std::vector<Record> records;
    for (int i = 0; i < answers; ++i) {
        Record record;
        record.owner = readName(reply, length, at);
        if (at + kFixedRecordBytes > length)
            throw CutShort{};
        record.type = read16(reply + at);
        record.dnsClass = read16(reply + at + 2);
        // The TTL in bytes 4–7 is skipped; the data length sits at offset 8.
        record.dataLength = read16(reply + at + 8);
        at += kFixedRecordBytes;
        if (at + record.dataLength > length)
            throw CutShort{};
        record.data = reply + at;
        if (record.type == kTypeCname) {
            // A CNAME's data must be exactly one name: a name that ends short of the data length,
            // or runs past it, counts as a cut-short reply.
            int targetAt = at;
            record.target = readName(reply, length, targetAt);
            if (targetAt != at + record.dataLength)
                throw CutShort{};
        }
        at += record.dataLength;
        records.push_back(std::move(record));
    }
    return records;
}

bool contains(const std::vector<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

// A DNAME record stands at a parent of the name it rewrites.
bool isParentOfOne(const std::string& parent, const std::vector<std::string>& names)
{
    // Needs a dot before the parent: "example.com" is a parent of "a.example.com" but not of
    // "badexample.com", and an empty parent matches nothing.
    return std::any_of(names.begin(), names.end(), [&](const std::string& name) {
        return !parent.empty() && name.size() > parent.size() && name.ends_with('.' + parent);
    });
}

DnsReplyKind kindOfError(int rcode)
{
    // Response codes 1, 2, 4 and 5 as DNS numbers them; 0 and 3 never get here.
    switch (rcode) {
    case 1: return DnsReplyKind::FormatError;
    case 2: return DnsReplyKind::ServerFailure;
    case 4: return DnsReplyKind::NotImplemented;
    case 5: return DnsReplyKind::Refused;
    default: return DnsReplyKind::OtherError;
    }
}

} // namespace

DnsReplyReading readAReply(const unsigned char* reply, int length, std::string_view name)
{
    constexpr int kNoError = 0;
    constexpr int kNameError = 3; // NXDOMAIN
    DnsReplyReading reading;
    const auto judged = [&reading](DnsReplyKind kind) {
        reading.kind = kind;
        return reading;
    };
    if (length < kHeaderBytes)
        return judged(DnsReplyKind::Malformed);
    // The response code is the low four bits of header byte 3.
    reading.rcode = reply[3] & 0x0f;
    if (reading.rcode != kNoError && reading.rcode != kNameError)
        return judged(kindOfError(reading.rcode));

    std::vector<Record> records;
    try {
        records = readAnswers(reply, length);
    } catch (const CutShort&) {
        return judged(DnsReplyKind::Malformed);
    }

    // readName returns names without the final dot, so "host.example." has to lose it to compare.
    if (name.ends_with('.'))
        name.remove_suffix(1);
    std::vector<std::string> chain{lowered(std::string(name))};
    while (true) {
        std::optional<std::string> next;
        for (const Record& record : records) {
            if (record.type != kTypeCname || record.owner != chain.back())
                continue;
            if (next && *next != record.target)
                return judged(DnsReplyKind::Malformed); // two CNAMEs for one name
            next = record.target;
        }
        if (!next)
            break;
        if (contains(chain, *next))
            return judged(DnsReplyKind::CnameLoop);
        chain.push_back(*next);
    }

    // Records are checked in reply order, so the first offending record decides the kind. The
    // ownership test covers every type, not only A records.
    for (const Record& record : records) {
        if (!contains(chain, record.owner)
            && !(record.type == kTypeDname && isParentOfOne(record.owner, chain)))
            return judged(DnsReplyKind::ForeignRecord);
        // Other types and classes on the chain are let through without giving an address.
        if (record.type != kTypeA || record.dnsClass != kClassIn)
            continue;
        if (record.dataLength != 4)
            return judged(DnsReplyKind::BadAddressLength);
        if (record.owner != chain.back())
            return judged(DnsReplyKind::Malformed); // an A record beside a CNAME
        char text[INET_ADDRSTRLEN] = {};
        // Only the first A record's address is kept, though later ones are still checked for
        // length and owner.
        if (reading.address.empty())
            reading.address = inet_ntop(AF_INET, record.data, text, sizeof text);
    }

    if (reading.address.empty())
        return judged(DnsReplyKind::NoAddress);
    // NXDOMAIN that holds an address contradicts itself.
    if (reading.rcode == kNameError) {
        reading.address.clear();
        return judged(DnsReplyKind::Malformed);
    }
    return judged(DnsReplyKind::Address);
}

} // namespace korv
