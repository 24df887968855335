#pragma once
// Services of the networking module that talk to the operating system rather than to
// the transport: this device's IPv4 interface addresses, the resolution of a default
// host name into an address, and a round-trip measurement with an ICMP echo request run
// on the manager's ping thread, one request at a time.
#include "runtime/core/threads/Mutex.h"
#include "runtime/network/transport/Transport.h"

#include <cstddef>
#include <cstdint>
#include <string>

struct ifaddrs;

constexpr int kMaxInterfaceAddresses = 10;
constexpr int kInterfaceAddressLength = 16;
using InterfaceAddressBuffer = char[kMaxInterfaceAddresses][kInterfaceAddressLength];

// Fills the buffer with the dotted IPv4 addresses of the interfaces that are up, in the
// system's order, the loopback address left out; the count, 0 to 10.
int GetInterfaceAddresses(InterfaceAddressBuffer& buffer);
// The walk of GetInterfaceAddresses over a list the caller owns.
int CollectInterfaceAddresses(const ifaddrs* list, InterfaceAddressBuffer& buffer);

// Fills an unset address (IPv4 part 0) from the host name, keeping its port; an address
// already set is left alone. The name goes through the transport's resolution, so the
// result is the address its peers use (127.0.0.1); a name that resolves elsewhere, or not
// at all, writes the failure message as an error.
void ResolveHostAddress(vnet::SystemAddress& address, const char* defaultHost, const char* failureMessage);

// Whole seconds of the time of day, which the master-server client, the connection
// tester and the internal connect measure their limits by; tests install their own clock
// (null restores the system's).
int NetworkTimeOfDay();
void SetNetworkClockForTests(int (*clock)());

// The host name of the outside services when the project sets none.
inline constexpr const char* kDefaultServiceHost = "127.0.0.1";

// One measurement, shared by whoever asked for it and the ping thread. Every field is
// read and written under the mutex.
struct PingTime
{
    explicit PingTime(std::string address) : ip(std::move(address)) {}
    PingTime(const PingTime&) = delete;
    PingTime& operator=(const PingTime&) = delete;

    int GetTime();
    bool IsDone();
    std::string GetIP();
    void Retain();
    // Drops one holder; the last one destroys the record.
    void Release();

    int time = -1;
    uint8_t isDone = 0;
    std::string ip;
    int refCount = 1;
    Mutex mutex;
};

constexpr size_t kPingPacketSize = 64;
// The Internet checksum (RFC 1071) of the bytes, in network byte order.
uint16_t InternetChecksum(const uint8_t* data, size_t size);
// The 64-byte echo request: type 8, code 0, its checksum, identifier and sequence 0, the
// letter X 55 times and a closing 0.
void BuildPingPacket(uint8_t (&packet)[kPingPacketSize]);

// The ping thread's routine: measures the record's address and releases the thread's
// reference. Ends with `time` the round trip in milliseconds, or -1 on any failure, and
// `isDone` 1 either way.
int PingThread(void* record);
