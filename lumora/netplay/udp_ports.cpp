// UDP port probing and host:port texts.
#include "lumora/netplay/udp_ports.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

namespace {

constexpr unsigned kHighestPort = 65535;
constexpr size_t kHostBytes = 63;

bool port_in_range(unsigned port) { return port >= 1 && port <= kHighestPort; }

}  // namespace

bool parse_port_text(const char* text, unsigned* port) {
    if (!text || !*text) return false;
    unsigned value = 0;
    for (const char* p = text; *p; ++p) {
        if (*p < '0' || *p > '9') return false;
        // The value is at most 65535 before this step, so the largest result is 655359 and the sum
        // cannot wrap. "65536" stands at 6553 before its last digit and is refused with it.
        value = value * 10 + unsigned(*p - '0');
        if (value > kHighestPort) return false;
    }
    // Zero gets this far in any spelling, such as "0" or "000". Leading zeros before another
    // number are accepted: "07777" gives 7777.
    if (value < 1) return false;
    if (port) *port = value;
    return true;
}

int udp_port_free(unsigned port) {
    if (!port_in_range(port)) return 0;
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return 0;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    address.sin_port = htons(static_cast<uint16_t>(port));
    const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return bound ? 1 : 0;
}

int find_free_udp_port(unsigned start, int tries) {
    if (tries <= 0) tries = 32;
    if (!port_in_range(start)) start = kDefaultGamePort;
    // Two limits end the search: from 65530 with 32 tries there are six probes, 65530 to 65535,
    // and then -1.
    for (unsigned port = start; port <= kHighestPort && tries > 0; ++port, --tries)
        if (udp_port_free(port)) return int(port);
    return -1;
}

int local_udp_bind_address(char* out, size_t size) {
    if (!out || size < 16) return -1;
    for (unsigned port = kFirstJoinPort; port < kFirstJoinPort + unsigned(kJoinPortCount); ++port) {
        if (!udp_port_free(port)) continue;
        const int length = std::snprintf(out, size, "0.0.0.0:%u", port);
        return length > 0 && size_t(length) < size ? 0 : -1;
    }
    return -1;
}

int address_port(const char* address) {
    // The last colon counts, so "a:b:7780" gives 7780, while "host:" leaves an empty port text and
    // falls back to the default.
    const char* colon = address ? std::strrchr(address, ':') : nullptr;
    unsigned port = 0;
    return colon && parse_port_text(colon + 1, &port) ? int(port) : int(kDefaultGamePort);
}

int set_address_port(char* address, size_t size, unsigned port) {
    if (!address || size <= 3 || !port_in_range(port)) return -1;
    // The host part is copied out first: the result is written over the same buffer.
    const std::string_view text(address, strnlen(address, size));
    const size_t colon = text.rfind(':');
    std::string host(text.substr(0, colon == std::string_view::npos ? text.size() : colon));
    // The cut comes before the length check below, so a long host is shortened and not refused for
    // its full length.
    if (host.size() > kHostBytes) host.resize(kHostBytes);
    if (host.empty()) host = "0.0.0.0";
    const std::string result = host + ":" + std::to_string(port);
    if (result.size() >= size) return -1;
    std::memcpy(address, result.c_str(), result.size() + 1);
    return 0;
}
