// The operating-system side of networking: the interface list walk over built lists,
// host resolution, the echo request's checksum, and real pings of 127.0.0.1 run by the
// manager's ping thread.
#include "runtime/network/NetworkManager.h"
#include "runtime/network/NetworkUtility.h"
#include "runtime/objects/ManagerSlots.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/player/ObjectDestruction.h"
#include "runtime/player/PlayerStartup.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <cstring>
#include <deque>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <thread>

namespace
{
// An interface list built by hand, in the order given.
class InterfaceList
{
public:
    // The name pointer is stored as it is, so the string must outlive the list, while the address
    // text is parsed at once and may go after the call. With up false the entry has no IFF_UP
    // flag.
    void AddIPv4(const char* name, const char* address, bool up = true)
    {
        sockaddr_in& in = m_V4.emplace_back();
        in.sin_family = AF_INET;
        inet_pton(AF_INET, address, &in.sin_addr);
        Add(name, reinterpret_cast<sockaddr*>(&in), up);
    }
    // The entry is up and has an address, so only its family sets it apart from a usable IPv4 one.
    void AddIPv6(const char* name)
    {
        sockaddr_in6& in = m_V6.emplace_back();
        in.sin6_family = AF_INET6;
        in.sin6_addr = in6addr_loopback;
        Add(name, reinterpret_cast<sockaddr*>(&in), true);
    }
    void AddWithoutAddress(const char* name) { Add(name, nullptr, true); }
    // Links the entries only now, so call it after the last Add: an entry added later stays out of
    // the chain until the next call. The last entry keeps the null ifa_next from Add, which ends
    // the walk.
    const ifaddrs* Head()
    {
        // Written as i + 1 < size because size - 1 would wrap around for an empty list.
        for (size_t i = 0; i + 1 < m_Entries.size(); ++i)
            m_Entries[i].ifa_next = &m_Entries[i + 1];
        return m_Entries.empty() ? nullptr : &m_Entries.front();
    }

private:
    void Add(const char* name, sockaddr* address, bool up)
    {
        ifaddrs& entry = m_Entries.emplace_back();
        std::memset(&entry, 0, sizeof entry);
        entry.ifa_name = const_cast<char*>(name);
        entry.ifa_addr = address;
        entry.ifa_flags = up ? IFF_UP : 0;
    }
    // Deques keep the addresses in place as entries are added.
    std::deque<ifaddrs> m_Entries;
    std::deque<sockaddr_in> m_V4;
    std::deque<sockaddr_in6> m_V6;
};

// Returns the text of every slot, not just the first count, so a test can also look at the slots
// after the last address. strnlen keeps the read inside a slot that has no terminator.
std::vector<std::string> Collect(InterfaceList& list, int& count)
{
    InterfaceAddressBuffer buffer;
    // Filled with a letter first, so a slot the walk leaves untouched reads as a run of z and not
    // as an empty string.
    std::memset(buffer, 'z', sizeof buffer);
    count = CollectInterfaceAddresses(list.Head(), buffer);
    std::vector<std::string> texts;
    for (int i = 0; i < kMaxInterfaceAddresses; ++i)
        texts.emplace_back(buffer[i], strnlen(buffer[i], kInterfaceAddressLength));
    return texts;
}
} // namespace

TEST(NetworkInterfaceAddressesTest, TheWalkCountsUpIPv4AddressesOtherThanLoopback)
{
    {
        InterfaceList list;
        list.AddIPv4("lo", "127.0.0.1");
        // Starts at -1 so that a count of 0 can only come from the walk.
        int count = -1;
        const auto texts = Collect(list, count);
        EXPECT_EQ(count, 0);
        EXPECT_EQ(texts[0], "") << "the loopback's slot is cleared for the next one";
    }
    {
        // The first four entries each fail for a different reason: loopback, not up, IPv6, no
        // address. The fifth must land in slot 0, which shows that a skipped entry uses up no
        // slot.
        InterfaceList list;
        list.AddIPv4("lo", "127.0.0.1");
        list.AddIPv4("eth0", "10.0.0.5", false);
        list.AddIPv6("eth1");
        list.AddWithoutAddress("tun0");
        list.AddIPv4("eth2", "192.168.1.20");
        int count = -1;
        const auto texts = Collect(list, count);
        EXPECT_EQ(count, 1);
        EXPECT_EQ(texts[0], "192.168.1.20");
        EXPECT_EQ(texts[1], "") << "the rest of the buffer is cleared";
    }
    {
        InterfaceList list;
        static const char* names[12] = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l"};
        std::vector<std::string> addresses;
        for (int i = 0; i < 12; ++i)
            addresses.push_back("10.0.0." + std::to_string(i + 1));
        for (int i = 0; i < 12; ++i)
            list.AddIPv4(names[i], addresses[i].c_str());
        int count = -1;
        const auto texts = Collect(list, count);
        EXPECT_EQ(count, 10);
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(texts[i], addresses[i]);
    }
}

// The result depends on the machine, so only the bounds and the form of each address are checked;
// a machine with no other interface passes with 0.
TEST(NetworkInterfaceAddressesTest, TheSystemListIsReadWithoutTheLoopback)
{
    InterfaceAddressBuffer buffer;
    const int count = GetInterfaceAddresses(buffer);
    // Assertions rather than expectations, because the loop below indexes the buffer with count.
    ASSERT_GE(count, 0);
    ASSERT_LE(count, kMaxInterfaceAddresses);
    for (int i = 0; i < count; ++i)
    {
        EXPECT_STRNE(buffer[i], "127.0.0.1");
        in_addr parsed{};
        EXPECT_EQ(inet_pton(AF_INET, buffer[i], &parsed), 1) << buffer[i];
    }
}

TEST(NetworkResolveHostTest, OnlyAnUnsetAddressIsFilledAndOnlyFromALoopbackName)
{
    struct Case
    {
        uint32_t initial;
        const char* host;
        bool resolves;
    };
    const uint32_t set = htonl(0x7F000005);
    const Case cases[] = {
        {set, "127.0.0.1", false},  // already set: left alone, no error
        {0, "127.0.0.1", true},
        {0, "localhost", true},
        {0, "127.0.0.5", true},     // this machine: the address the transport's peers bind
        {0, "10.1.2.3", false},     // not this machine: offline
        {0, "", false},
    };
    for (const Case& c : cases)
    {
        // One capture per case, so a message logged for one host is not found again while checking
        // the next.
        vanta::test::LogCapture log;
        vnet::SystemAddress address;
        address.binaryAddress = c.initial;
        // A port that is set beforehand shows that resolving touches the IP part alone.
        address.port = 23466;
        ResolveHostAddress(address, c.host, "Could not resolve the test host");
        EXPECT_EQ(address.port, 23466) << c.host;
        if (c.resolves)
        {
            EXPECT_EQ(address.ToString(), "127.0.0.1:23466") << c.host;
            // The same answer as the transport gives when a peer connects by the name.
            uint32_t transport = 0;
            EXPECT_TRUE(vnet::ResolveLoopback(c.host, transport)) << c.host;
            EXPECT_EQ(transport, address.binaryAddress) << c.host;
            EXPECT_EQ(log.ConsoleText().find("Could not resolve"), std::string::npos);
        }
        else if (c.initial != 0)
        {
            EXPECT_EQ(address.binaryAddress, c.initial);
            EXPECT_EQ(log.ConsoleText().find("Could not resolve"), std::string::npos);
        }
        else
        {
            // An unresolved host leaves the address at 0, the value that also means unset, so the
            // log message is what tells the failure.
            EXPECT_EQ(address.binaryAddress, 0u) << c.host;
            EXPECT_NE(log.ConsoleText().find("Could not resolve the test host"), std::string::npos) << c.host;
        }
    }
}

TEST(NetworkPingPacketTest, TheChecksumIsTheInternetChecksum)
{
    // RFC 1071's worked example: the words sum to 0x2ddf0, folded 0xddf2.
    const uint8_t example[] = {0x00, 0x01, 0xf2, 0x03, 0xf4, 0xf5, 0xf6, 0xf7};
    // Folding adds the carry 2 to 0xddf0 and gives 0xddf2; its complement is 0x220d.
    EXPECT_EQ(InternetChecksum(example, sizeof example), 0x220d);
    const uint8_t odd[] = {0x01, 0x02, 0x03};
    // An odd last byte counts as the high half of a word padded with zero: 0x0102 + 0x0300 =
    // 0x0402, complement 0xfbfd. The cast drops the upper bits that ~ sets on an int.
    EXPECT_EQ(InternetChecksum(odd, sizeof odd), static_cast<uint16_t>(~(0x0102 + 0x0300)));

    uint8_t packet[kPingPacketSize];
    BuildPingPacket(packet);
    // Type 8 with code 0 is an ICMP echo request.
    EXPECT_EQ(packet[0], 8);
    EXPECT_EQ(packet[1], 0);
    // The checksum, high byte first. The words are 0x0800, 27 times 0x5858 and a last 0x5800,
    // which sum to 0x9b148; folded that is 0xb151, and its complement is 0x4eae.
    EXPECT_EQ(packet[2], 0x4e);
    EXPECT_EQ(packet[3], 0xae);
    for (int i = 4; i < 8; ++i)
        EXPECT_EQ(packet[i], 0) << i;
    for (int i = 8; i < 63; ++i)
        EXPECT_EQ(packet[i], 0x58) << i;
    EXPECT_EQ(packet[63], 0);
    // A packet carrying its checksum sums to zero.
    EXPECT_EQ(InternetChecksum(packet, sizeof packet), 0);
}

// Gives each test a fresh manager in the manager slot; the object model itself is started once for
// the suite.
class NetworkPingTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The suite's set-up can run again in one process, for example when tests are repeated,
        // and the flag keeps the network classes from being added twice.
        static bool s_Added = false;
        if (!s_Added)
            AddClassRegistration(&RegisterNetworkClasses);
        s_Added = true;
        objects_test::StartObjectModel(&RegisterBuiltinClasses);
    }
    void SetUp() override
    {
        m_Manager = static_cast<NetworkManager*>(
            Object::Produce(NetworkManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Manager->Reset();
        SetManagerInSlot(kNetworkManagerSlot, m_Manager);
    }
    // Destroys whatever m_Manager points at, so a test that destroys the manager itself must put a
    // new one there.
    void TearDown() override { DestroyObjectNow(m_Manager); }

    // Runs frames until the record is done, at most two minutes (a hang guard: a loaded
    // machine takes its time).
    bool UpdateUntilDone(PingTime& record)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        while (std::chrono::steady_clock::now() < until)
        {
            // Update is called on each pass because a queued request only starts from a frame; the
            // measurement then ends on the ping thread.
            m_Manager->Update();
            if (record.IsDone())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    NetworkManager* m_Manager = nullptr;
};

TEST_F(NetworkPingTest, APingOfTheLoopbackFinishesWithItsTime)
{
    vanta::test::LogCapture log;
    // The record comes back with a reference for the caller, hence the Release at the end. No
    // frame has run yet, so it cannot be done and its time is still -1.
    PingTime* ping = m_Manager->QueuePing("127.0.0.1");
    EXPECT_EQ(ping->GetTime(), -1);
    EXPECT_FALSE(ping->IsDone());
    ASSERT_TRUE(UpdateUntilDone(*ping)) << log.ConsoleText();
    EXPECT_GE(ping->GetTime(), 0) << log.ConsoleText();
    ping->Release();
}

TEST_F(NetworkPingTest, FailuresBeforeTheReplyFinishWithNoTime)
{
    struct Case
    {
        const char* ip;
        const char* message;
    };
    const Case cases[] = {
        {"", "No IP present in PingTime structure."},
        {"not an address", "Ping: Error during connect"},
        {"10.1.2.3", "Ping: Error during connect"},
    };
    for (const Case& c : cases)
    {
        vanta::test::LogCapture log;
        PingTime* ping = m_Manager->QueuePing(c.ip);
        ASSERT_TRUE(UpdateUntilDone(*ping)) << c.ip;
        // A failed ping still becomes done. IsDone tells that the attempt ended, and the time
        // staying at -1 tells that it gave no result.
        EXPECT_EQ(ping->GetTime(), -1) << c.ip;
        EXPECT_NE(log.ConsoleText().find(c.message), std::string::npos) << c.ip << ": " << log.ConsoleText();
        ping->Release();
    }
}

TEST_F(NetworkPingTest, TwoRequestsOfOneFrameRunOneAfterTheOtherInQueueOrder)
{
    PingTime* first = m_Manager->QueuePing("127.0.0.1");
    PingTime* second = m_Manager->QueuePing("127.0.0.1");
    // One frame takes the first request off the queue, so the size of 1 is the second one waiting.
    m_Manager->Update();
    EXPECT_EQ(m_Manager->GetPingQueueSize(), 1u) << "one measurement at a time";
    const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(2); // a hang guard
    // Waits without calling Update on purpose: with no frame run, nothing may start the second
    // request even after the first has ended.
    while (!first->IsDone() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(first->IsDone());
    EXPECT_FALSE(second->IsDone()) << "the second waits for a frame after the first ended";
    EXPECT_EQ(m_Manager->GetPingQueueSize(), 1u);
    ASSERT_TRUE(UpdateUntilDone(*second));
    EXPECT_EQ(m_Manager->GetPingQueueSize(), 0u);
    EXPECT_GE(first->GetTime(), 0);
    EXPECT_GE(second->GetTime(), 0);
    first->Release();
    second->Release();
}

TEST_F(NetworkPingTest, TheManagerReleasesQueuedRequestsWhenDestroyed)
{
    PingTime* queued = m_Manager->QueuePing("127.0.0.1");
    // The record now has three references: the queue's, the one QueuePing gave the caller, and
    // this one. No Update runs, so the request is still queued when the manager goes.
    queued->Retain();
    DestroyObjectNow(m_Manager);
    // A replacement, set up as in SetUp, for TearDown to destroy.
    m_Manager = static_cast<NetworkManager*>(
        Object::Produce(NetworkManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    m_Manager->Reset();
    SetManagerInSlot(kNetworkManagerSlot, m_Manager);
    EXPECT_EQ(queued->refCount, 2) << "the queue's reference was released, the caller's two remain";
    EXPECT_FALSE(queued->IsDone());
    // Two releases, one for QueuePing's reference and one for Retain's.
    queued->Release();
    queued->Release();
}
