#include "runtime/network/NetworkUtility.h"

#include "runtime/core/files/Log.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/ip.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace
{
// The platform's error printout: the text, then what the current error number means.
void PrintSystemError(const char* text, int error)
{
    PrintConsoleError("%s: %s\n", text, std::strerror(error));
}

bool IsLoopback(uint32_t networkOrder)
{
    return (ntohl(networkOrder) >> 24) == 127;
}
} // namespace

int CollectInterfaceAddresses(const ifaddrs* list, InterfaceAddressBuffer& buffer)
{
    std::memset(buffer, 0, sizeof buffer);
    int count = 0;
    for (const ifaddrs* entry = list; entry && count < kMaxInterfaceAddresses; entry = entry->ifa_next)
    {
        if (!entry->ifa_addr || (entry->ifa_flags & IFF_UP) == 0 || entry->ifa_addr->sa_family != AF_INET)
            continue;
        const auto* address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
        char* slot = buffer[count];
        if (!inet_ntop(AF_INET, &address->sin_addr, slot, kInterfaceAddressLength))
        {
            std::memset(slot, 0, kInterfaceAddressLength);
            PrintConsole("%s: inet_ntop failed!\n", entry->ifa_name ? entry->ifa_name : "");
            continue;
        }
        if (std::strcmp(slot, "127.0.0.1") == 0)
        {
            std::memset(slot, 0, kInterfaceAddressLength);
            continue;
        }
        ++count;
    }
    return count;
}

int GetInterfaceAddresses(InterfaceAddressBuffer& buffer)
{
    std::memset(buffer, 0, sizeof buffer);
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
    {
        PrintSystemError("Error getting interface addresses", errno);
        return 0;
    }
    const int count = CollectInterfaceAddresses(list, buffer);
    freeifaddrs(list);
    return count;
}

namespace
{
int SystemTimeOfDay()
{
    return static_cast<int>(std::time(nullptr));
}
int (*g_NetworkClock)() = &SystemTimeOfDay;
} // namespace

int NetworkTimeOfDay()
{
    return g_NetworkClock();
}

void SetNetworkClockForTests(int (*clock)())
{
    g_NetworkClock = clock ? clock : &SystemTimeOfDay;
}

void ResolveHostAddress(vnet::SystemAddress& address, const char* defaultHost, const char* failureMessage)
{
    if (address.binaryAddress != 0)
        return;
    uint32_t binary = 0;
    if (!defaultHost || !vnet::ResolveLoopback(defaultHost, binary))
    {
        ErrorString(failureMessage ? failureMessage : "");
        return;
    }
    address.binaryAddress = binary;
}

// ---------------------------------------------------------------------------
// Ping

int PingTime::GetTime()
{
    MutexLock lock(mutex);
    return time;
}

bool PingTime::IsDone()
{
    MutexLock lock(mutex);
    return isDone != 0;
}

std::string PingTime::GetIP()
{
    MutexLock lock(mutex);
    return ip;
}

void PingTime::Retain()
{
    MutexLock lock(mutex);
    ++refCount;
}

void PingTime::Release()
{
    bool last = false;
    {
        MutexLock lock(mutex);
        last = --refCount == 0;
    }
    if (last)
        delete this;
}

uint16_t InternetChecksum(const uint8_t* data, size_t size)
{
    uint32_t sum = 0;
    size_t i = 0;
    for (; i + 1 < size; i += 2)
        sum += static_cast<uint32_t>(data[i]) << 8 | data[i + 1];
    if (i < size)
        sum += static_cast<uint32_t>(data[i]) << 8;
    while (sum >> 16)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return static_cast<uint16_t>(~sum & 0xFFFF);
}

void BuildPingPacket(uint8_t (&packet)[kPingPacketSize])
{
    std::memset(packet, 0, sizeof packet);
    packet[0] = 8;
    std::memset(packet + 8, 0x58, 55);
    packet[63] = 0;
    const uint16_t checksum = InternetChecksum(packet, sizeof packet);
    packet[2] = static_cast<uint8_t>(checksum >> 8);
    packet[3] = static_cast<uint8_t>(checksum & 0xFF);
}

namespace
{
void Finish(PingTime& record, int result)
{
    {
        MutexLock lock(record.mutex);
        record.time = result;
    }
    {
        MutexLock lock(record.mutex);
        record.isDone = 1;
    }
    record.Release();
}

// Ends a measurement that failed before its reply: the holder sees it finished with no
// time rather than waiting for ever.
int Fail(PingTime& record, int socketFd, const char* text, int error)
{
    PrintSystemError(text, error);
    if (socketFd >= 0)
        close(socketFd);
    Finish(record, -1);
    return 0;
}
} // namespace

int PingThread(void* userData)
{
    PingTime& record = *static_cast<PingTime*>(userData);
    {
        MutexLock lock(record.mutex);
        record.time = -1;
    }
    {
        MutexLock lock(record.mutex);
        record.isDone = 0;
    }
    const std::string ip = record.GetIP();
    if (ip.empty())
    {
        ErrorString("No IP present in PingTime structure.");
        Finish(record, -1);
        return 0;
    }

    // The unprivileged ICMP datagram socket first; where the system keeps it from this
    // group, a raw socket, which also sees requests looped back to this machine.
    bool raw = false;
    int fd = socket(AF_INET, SOCK_DGRAM, IPPROTO_ICMP);
    if (fd < 0)
    {
        fd = socket(AF_INET, SOCK_RAW, IPPROTO_ICMP);
        raw = fd >= 0;
    }
    if (fd < 0)
        return Fail(record, -1, "Ping: Error creating socket", errno);

    timeval timeout{};
    timeout.tv_sec = 1;
    if (setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout) != 0)
        return Fail(record, fd, "Ping: Error setting socket options", errno);

    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = 0;
    if (inet_pton(AF_INET, ip.c_str(), &target.sin_addr) != 1)
        return Fail(record, fd, "Ping: Error during connect", EINVAL);
    // Only this machine is reachable.
    if (!IsLoopback(target.sin_addr.s_addr))
        return Fail(record, fd, "Ping: Error during connect", ENETUNREACH);
    if (connect(fd, reinterpret_cast<const sockaddr*>(&target), sizeof target) != 0)
        return Fail(record, fd, "Ping: Error during connect", errno);

    uint8_t packet[kPingPacketSize];
    BuildPingPacket(packet);
    const uint64_t start = vnet::GetTimeMS();
    if (send(fd, packet, sizeof packet, 0) < static_cast<ssize_t>(sizeof packet))
        return Fail(record, fd, "Ping: Error sending ICMP packet", errno);

    int result = -1;
    for (;;)
    {
        uint8_t reply[kPingPacketSize + 60];
        const ssize_t received = recv(fd, reply, raw ? sizeof reply : kPingPacketSize, 0);
        if (received < 0)
        {
            PrintSystemError("Ping: Error receiving ICMP packet response. Possibly a timeout.", errno);
            result = -1;
            break;
        }
        if (received == 0)
        {
            PrintConsole("Ping: Nothing to receive\n");
            close(fd);
            Finish(record, -1);
            return 0;
        }
        if (raw)
        {
            // A raw socket hands over the IP header too, and our own request when the
            // target is this machine: wait on for the reply.
            const size_t headerLength = static_cast<size_t>(reply[0] & 0x0F) * 4;
            if (static_cast<size_t>(received) > headerLength && reply[headerLength] == 8 &&
                vnet::GetTimeMS() - start < 1000)
                continue;
        }
        result = static_cast<int>(vnet::GetTimeMS() - start);
        break;
    }
    if (close(fd) != 0)
        PrintSystemError("Ping: Error closing socket", errno);
    Finish(record, result);
    return 0;
}
