// UDP ports on IPv4, bound on the wildcard address: whether one is free, the first free
// one from a start, the local address a joining machine binds, and the port of a
// "host:port" text. A port is 1-65535; anything else is refused before it could become a
// 16-bit number (65536 would turn into port 0, which always binds).
#pragma once
#include <cstddef>

constexpr unsigned kDefaultGamePort = 7777;
// A joining machine looks for its own port in 7778-7809.
constexpr unsigned kFirstJoinPort = 7778;
constexpr int kJoinPortCount = 32;

// A port text as the forms take it: digits only, 1-65535; the value in *port. The digits
// are read one by one and the check stops as soon as the value passes 65535.
bool parse_port_text(const char* text, unsigned* port);

// 1 when a UDP socket binds to 0.0.0.0:port (the socket is closed at once), else 0; also 0
// outside 1-65535 and when no socket can be made. No address reuse: a held port is busy.
int udp_port_free(unsigned port);
// The first port from start upwards that binds, at most tries ports (32 for 0 or less) and
// never above 65535; a start outside 1-65535 becomes 7777. -1 when none is free.
int find_free_udp_port(unsigned start, int tries);
// "0.0.0.0:<port>" for the first free port of 7778-7809 into out: 0, or -1 when none is
// free, out is null, size is below 16 or the text does not fit.
int local_udp_bind_address(char* out, size_t size);

// The port after the last ':' of a host:port text when it passes parse_port_text, else
// 7777 (also for null, "" and a text without ':').
int address_port(const char* address);
// Rewrites address in place as "<host>:<port>": the host is the text before the last ':'
// (the whole text without one), at most 63 bytes; an empty host becomes "0.0.0.0". -1
// (address untouched) for a null address, a size of 3 or less, a port outside 1-65535 or a
// result that does not fit; else 0.
int set_address_port(char* address, size_t size, unsigned port);
