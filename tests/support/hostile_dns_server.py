"""A DNS server for tests that answers an A query with the reply its name's
first label asks for, most of them faulty: "servfail.x.test" gets SERVFAIL,
"selfcname.x.test" a CNAME that points at itself, and so on (see REPLIES);
"silent.x.test" gets no reply and any other name REFUSED.

Usage: hostile_dns_server.py
Listens on UDP 127.0.0.1 at a port the kernel picks and prints
"listening on PORT" once it does.
"""
import socket
import struct
import sys

A, CNAME, DNAME = 1, 5, 39
NOERROR, FORMERR, SERVFAIL, NXDOMAIN, NOTIMP, REFUSED, YXDOMAIN = 0, 1, 2, 3, 4, 5, 6
ASKED = b"\xc0\x0c"  # a pointer to the name in the question


def wire(name):
    return b"".join(bytes([len(label)]) + label.encode() for label in name.split(".") if label) + b"\0"


def record(owner, rtype, rdata):
    return owner + struct.pack(">HHIH", rtype, 1, 60, len(rdata)) + rdata


def address(owner, text):
    return record(owner, A, socket.inet_aton(text))


def alias(owner, target):
    return record(owner, CNAME, wire(target))


# kind -> (response code, answer records), given the name asked and its
# parent (the name without its first label).
REPLIES = {
    "address": lambda name, parent: (NOERROR, [address(ASKED, "192.0.2.10")]),
    "mixedcase": lambda name, parent: (NOERROR, [address(wire(name.upper()), "192.0.2.11")]),
    "chain": lambda name, parent: (NOERROR, [
        address(wire("END.chain.example"), "192.0.2.12"),
        alias(wire("hop.chain.example"), "end.chain.example"),
        alias(ASKED, "hop.chain.example"),
    ]),
    "dname": lambda name, parent: (NOERROR, [
        record(wire(parent), DNAME, wire("elsewhere.example")),
        alias(ASKED, "dname.elsewhere.example"),
        address(wire("dname.elsewhere.example"), "192.0.2.13"),
    ]),
    "nodata": lambda name, parent: (NOERROR, []),
    "cnameonly": lambda name, parent: (NOERROR, [alias(ASKED, "nowhere.example")]),
    "nxdomain": lambda name, parent: (NXDOMAIN, []),
    "nxdomainaddress": lambda name, parent: (NXDOMAIN, [address(ASKED, "192.0.2.14")]),
    "shortaddress": lambda name, parent: (NOERROR, [record(ASKED, A, b"\xc0\x00\x02")]),
    "longaddress": lambda name, parent: (NOERROR, [record(ASKED, A, b"\xc0\x00\x02\x0f\x00")]),
    "othername": lambda name, parent: (NOERROR, [address(wire("other.example"), "192.0.2.15")]),
    "extrarecord": lambda name, parent: (NOERROR, [
        address(ASKED, "192.0.2.16"), address(wire("other.example"), "192.0.2.17"),
    ]),
    "selfcname": lambda name, parent: (NOERROR, [alias(ASKED, name)]),
    "cnameloop": lambda name, parent: (NOERROR, [
        alias(ASKED, "a.loop.example"), alias(wire("a.loop.example"), name),
        address(wire("a.loop.example"), "192.0.2.18"),
    ]),
    "twocnames": lambda name, parent: (NOERROR, [
        alias(ASKED, "x.example"), alias(ASKED, "y.example"), address(wire("x.example"), "192.0.2.19"),
    ]),
    "besidecname": lambda name, parent: (NOERROR, [
        alias(ASKED, "x.example"), address(ASKED, "192.0.2.20"), address(wire("x.example"), "192.0.2.21"),
    ]),
    "cutshort": lambda name, parent: (NOERROR, [address(ASKED, "192.0.2.22")[:-3]]),
    # An owner name that points at itself.
    "pointerloop": lambda name, parent: (NOERROR, [b"POINTER" + struct.pack(">HHIH", A, 1, 60, 4) + bytes(4)]),
    "formerr": lambda name, parent: (FORMERR, []),
    "servfail": lambda name, parent: (SERVFAIL, []),
    "notimp": lambda name, parent: (NOTIMP, []),
    "refused": lambda name, parent: (REFUSED, []),
    "yxdomain": lambda name, parent: (YXDOMAIN, []),
}


def question_name(query):
    labels, at = [], 12
    while query[at]:
        labels.append(query[at + 1:at + 1 + query[at]].decode())
        at += 1 + query[at]
    return ".".join(labels), at + 1 + 4


def reply_to(query):
    name, question_end = question_name(query)
    kind, _, parent = name.lower().partition(".")
    if kind == "silent":
        return None
    rcode, answers = REPLIES[kind](name, parent) if kind in REPLIES else (REFUSED, [])
    header = query[:2] + bytes([0x84 | (query[2] & 0x01), 0x80 | rcode]) + struct.pack(">HHHH", 1, len(answers), 0, 0)
    body = query[12:question_end] + b"".join(answers)
    if kind == "pointerloop":
        body = body.replace(b"POINTER", struct.pack(">H", 0xC000 | len(header) + question_end - 12))
    return header + body


def main():
    server = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    server.bind(("127.0.0.1", 0))
    print("listening on", server.getsockname()[1], flush=True)
    while True:
        query, client = server.recvfrom(512)
        reply = reply_to(query)
        if reply is not None:
            server.sendto(reply, client)


if __name__ == "__main__":
    sys.exit(main())
