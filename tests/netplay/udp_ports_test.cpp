// The UDP port helpers on real loopback sockets, and the host:port texts they read and
// write. Suites ending in "FixedPorts" hold ports of their own choosing (CTest lock
// udp_ports); the others only hold ports the system picks.
#include "lumora/netplay/udp_ports.h"
#include "udp_test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using netplay_test::hold_ports;
using netplay_test::HeldUdpPort;

// The port helpers are checked against real sockets: a test holds a port through HeldUdpPort, asks
// the helper, releases the port and asks again. The holder remembers its port number after
// release, so the same number can be probed in both states. The text helpers need no sockets and
// run through tables of accepted, refused and boundary inputs. The fixed port tests first take
// their whole range and skip when they cannot, because a port held elsewhere would change the
// expected answers.
TEST(UdpPorts, AHeldPortIsBusyAndTheSearchMovesPastIt) {
    HeldUdpPort held;
    ASSERT_TRUE(held.held());
    const unsigned port = held.port();
    EXPECT_EQ(udp_port_free(port), 0);
    EXPECT_EQ(find_free_udp_port(port, 1), -1) << "one try is the held port itself";
    // The start port counts as the first try, so 32 tries reach port + 31 at the furthest.
    const int found = find_free_udp_port(port, 32);
    EXPECT_GT(found, int(port));
    EXPECT_LE(found, int(port) + 31);
    EXPECT_EQ(udp_port_free(unsigned(found)), 1);

    held.release();
    EXPECT_EQ(udp_port_free(port), 1);
    EXPECT_EQ(find_free_udp_port(port, 1), int(port));
}

TEST(UdpPorts, PortsOutsideTheRangeNeverBind) {
    HeldUdpPort probe;
    ASSERT_TRUE(probe.held());
    const unsigned port = probe.port();
    // The probe only serves to learn a number that is free. It must be released first, or the
    // check of 65536 + port would return 0 merely because the port is busy.
    probe.release();
    ASSERT_EQ(udp_port_free(port), 1);
    EXPECT_EQ(udp_port_free(0), 0) << "port 0 would always bind";
    EXPECT_EQ(udp_port_free(65536), 0);
    // Cut to 16 bits, 65536 + port is port again, which would bind; the range has to be checked on
    // the full value.
    EXPECT_EQ(udp_port_free(65536 + port), 0) << "a free port 65536 further down is not this one";
    EXPECT_EQ(udp_port_free(~0u), 0);
}

TEST(UdpPorts, PortTexts) {
    struct Case {
        const char* text;
        bool valid;
        unsigned port;
    };
    // Leading zeros are accepted, signs and spaces are not. 4294967297 is 2^32 + 1 and would wrap
    // to 1 in 32 bits; the 20-digit value does not fit in 64 bits either.
    const Case cases[] = {
        {"7777", true, 7777}, {"1", true, 1},        {"65535", true, 65535}, {"00080", true, 80},
        {"0", false, 0},      {"65536", false, 0},   {"77a7", false, 0},     {"", false, 0},
        {"-1", false, 0},     {"+80", false, 0},     {" 80", false, 0},      {"80 ", false, 0},
        {"4294967297", false, 0}, {"99999999999999999999", false, 0},
    };
    for (const Case& c : cases) {
        unsigned port = 0;
        EXPECT_EQ(parse_port_text(c.text, &port), c.valid) << c.text;
        if (c.valid) {
            EXPECT_EQ(port, c.port) << c.text;
        }
    }
    EXPECT_FALSE(parse_port_text(nullptr, nullptr));
    // The output pointer is optional, so a text can be checked without storing its port.
    EXPECT_TRUE(parse_port_text("7777", nullptr));
}

TEST(UdpPorts, AddressPort) {
    struct Case {
        const char* address;
        int port;
    };
    // The port is what follows the last colon: a:b:1234 gives 1234. A missing, zero, oversized or
    // non-numeric port falls back to 7777.
    const Case cases[] = {
        {"192.168.1.5:7800", 7800}, {"host:65535", 65535}, {"a:b:1234", 1234}, {":80", 80},
        {"host:0", 7777},           {"host:", 7777},       {"host", 7777},      {"", 7777},
        {"host:65536", 7777},       {"host:77a7", 7777},   {"host:70000000000", 7777},
        {"host:-5", 7777},          {"1234:host", 7777},
    };
    for (const Case& c : cases) EXPECT_EQ(address_port(c.address), c.port) << c.address;
    EXPECT_EQ(address_port(nullptr), 7777);
}

TEST(UdpPorts, SetAddressPortRewritesInPlace) {
    struct Case {
        const char* before;
        size_t size;
        unsigned port;
        int result;
        const char* after;
    };
    const std::string long_host(70, 'h');
    const std::string cut_host = std::string(63, 'h') + ":7800";
    const Case cases[] = {
        {"192.168.1.5:7777", 96, 7800, 0, "192.168.1.5:7800"},
        {":7777", 96, 7800, 0, "0.0.0.0:7800"},
        {"", 96, 7800, 0, "0.0.0.0:7800"},
        {"myhost", 96, 7800, 0, "myhost:7800"},
        {"a:b:7777", 96, 1, 0, "a:b:1"},
        {"192.168.1.5:7777", 96, 65535, 0, "192.168.1.5:65535"},
        {long_host.c_str(), 96, 7800, 0, cut_host.c_str()},
        {"192.168.1.5:7777", 96, 0, -1, "192.168.1.5:7777"},
        {"192.168.1.5:7777", 96, 65536, -1, "192.168.1.5:7777"},
        {"192.168.1.5:7777", 17, 7800, 0, "192.168.1.5:7800"},
        {"192.168.1.5:7777", 17, 65535, -1, "192.168.1.5:7777"},   // 18 bytes do not fit in 17
        {"ab", 3, 7800, -1, "ab"},
    };
    for (const Case& c : cases) {
        // The zeroed buffer and the copy of at most size - 1 bytes keep the text terminated within
        // the size passed on.
        char buffer[128] = {};
        std::strncpy(buffer, c.before, c.size - 1);
        EXPECT_EQ(set_address_port(buffer, c.size, c.port), c.result) << c.before << " " << c.port;
        EXPECT_STREQ(buffer, c.after) << c.before << " " << c.port;
    }
    EXPECT_EQ(set_address_port(nullptr, 96, 7800), -1);
}

TEST(UdpPorts, TheLocalBindAddressNeedsRoom) {
    char small[15] = "untouched";
    EXPECT_EQ(local_udp_bind_address(small, sizeof small), -1);
    EXPECT_STREQ(small, "untouched");
    EXPECT_EQ(local_udp_bind_address(nullptr, 64), -1);
}

// ---- Fixed ports -----------------------------------------------------------------------

TEST(UdpFixedPorts, StartsOutsideTheRangeBeginAt7777) {
    HeldUdpPort game(7777);
    if (!game.held()) GTEST_SKIP() << "port 7777 is held by another program";
    // With a single try, -1 can only mean that the held port 7777 was the one tried.
    for (unsigned start : {0u, 65536u, 100000u}) EXPECT_EQ(find_free_udp_port(start, 1), -1) << start;
    game.release();
    for (unsigned start : {0u, 65536u}) EXPECT_EQ(find_free_udp_port(start, 1), 7777) << start;
    EXPECT_EQ(find_free_udp_port(7777, 0), 7777) << "no tries counts as 32";
}

TEST(UdpFixedPorts, TheSearchStopsAtTheLastPort) {
    auto held = hold_ports(65530, 65535);
    if (held.empty()) GTEST_SKIP() << "a port of 65530-65535 is held by another program";
    // 32 tries from 65530 would run past 65535. The search has to end there and not wrap round to
    // low ports.
    EXPECT_EQ(find_free_udp_port(65530, 32), -1);
    EXPECT_EQ(find_free_udp_port(65535, -3), -1);
    held.back()->release();
    EXPECT_EQ(find_free_udp_port(65530, 32), 65535);
}

TEST(UdpFixedPorts, TheLocalBindAddressTakesTheFirstFreeJoinPort) {
    auto held = hold_ports(kFirstJoinPort, kFirstJoinPort + kJoinPortCount - 1);
    if (held.empty()) GTEST_SKIP() << "a port of 7778-7809 is held by another program";
    char address[64] = "untouched";
    EXPECT_EQ(local_udp_bind_address(address, sizeof address), -1);
    // The holders are in port order, so index 12 is 7778 + 12 = 7790, the only free port of the
    // range.
    held[12]->release();
    ASSERT_EQ(local_udp_bind_address(address, sizeof address), 0);
    EXPECT_STREQ(address, "0.0.0.0:7790");
    // Now 7778 and 7790 are both free, and the lower one must win.
    held[0]->release();
    ASSERT_EQ(local_udp_bind_address(address, 16), 0);
    EXPECT_STREQ(address, "0.0.0.0:7778");
}

}  // namespace
