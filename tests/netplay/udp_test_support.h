// UDP ports held by a test: a socket bound to 0.0.0.0:port (0: a port the system picks)
// and kept until the holder goes. Tests whose suite name ends in "FixedPorts" use ports of
// their own choosing and run under CTest's resource lock udp_ports; they skip when an
// outside program already holds one of them.
#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <vector>

namespace netplay_test {

class HeldUdpPort {
public:
    explicit HeldUdpPort(unsigned port = 0) {
        fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        if (fd_ < 0) return;
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_ANY);
        address.sin_port = htons(static_cast<uint16_t>(port));
        socklen_t length = sizeof address;
        if (::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            release();
            return;
        }
        port_ = ntohs(address.sin_port);
    }
    ~HeldUdpPort() { release(); }
    HeldUdpPort(const HeldUdpPort&) = delete;
    HeldUdpPort& operator=(const HeldUdpPort&) = delete;

    bool held() const { return fd_ >= 0; }
    unsigned port() const { return port_; }
    void release() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_ = -1;
    unsigned port_ = 0;
};

// Holds every port of first..last; empty when one of them is taken by someone else.
inline std::vector<std::unique_ptr<HeldUdpPort>> hold_ports(unsigned first, unsigned last) {
    std::vector<std::unique_ptr<HeldUdpPort>> held;
    for (unsigned port = first; port <= last; ++port) {
        held.push_back(std::make_unique<HeldUdpPort>(port));
        if (!held.back()->held()) return {};
    }
    return held;
}

}  // namespace netplay_test
