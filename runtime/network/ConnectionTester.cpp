/*
 * Runs one connectivity test against a remote tester over a peer of its own. The constructor
 * starts connecting, and the caller then polls StepConnectionTest, which starts the test once
 * connected and turns the answering packets into a result. Finish stores the result, sets the mode
 * to kFinished and shuts the peer, after which polling just returns that result. An object serves
 * for a single test.
 */
#include "runtime/network/ConnectionTester.h"

#include "runtime/network/NetworkLog.h"
#include "runtime/network/NetworkMessages.h"
#include "runtime/network/NetworkUtility.h"

using vnet::BitStream;
using vnet::Packet;
using vnet::SystemAddress;

namespace
{
// Given to the peer when a test finishes; the destructor and a failed start pass 0 instead.
constexpr unsigned kTesterShutdownMs = 200;
} // namespace

// The start time is taken before connecting, so a slow connection uses up part of the timeout. If
// starting or connecting fails, the object is already finished with an error, and the first poll
// reports it.
ConnectionTester::ConnectionTester(const SystemAddress& testerAddress, Mode mode, uint16_t serverPort)
    : m_Mode(mode),
      m_Peer(std::make_unique<vnet::Peer>()),
      m_NatTypeDetection(std::make_unique<vnet::NatTypeDetectionClient>()),
      m_TesterAddress(testerAddress),
      m_StartTime(NetworkTimeOfDay()),
      m_ServerPort(serverPort)
{
    m_Peer->AttachPlugin(m_NatTypeDetection.get());
    if (!m_Peer->Startup(1, 0) ||
        !m_Peer->Connect(testerAddress.ToString(false), testerAddress.port, std::string()))
    {
        NetLogAlwaysError(nullptr, "Failed to connect to connection tester at %s", testerAddress.ToString().c_str());
        m_Result = kConnectionTestError;
        m_Mode = kFinished;
        m_Peer->Shutdown(0);
    }
}

ConnectionTester::~ConnectionTester()
{
    // The peer was given a raw pointer to the plugin, so it has to let go of it before the plugin
    // is destroyed.
    m_Peer->DetachPlugin(m_NatTypeDetection.get());
    m_NatTypeDetection.reset();
    m_Peer->Shutdown(0);
}

// The type is an index into the table, so the order of the entries matters: 0 gives the public
// address result, 2 the address-restricted cone, and 5 or more the error.
int ConnectionTester::ResultOfNatType(uint8_t natType)
{
    static constexpr int kResults[] = {
        kConnectionTestPublicIPIsConnectable,
        kConnectionTestNATPunchthroughFullCone,
        kConnectionTestNATPunchthroughAddressRestrictedCone,
        kConnectionTestLimitedNATPunchthroughPortRestricted,
        kConnectionTestLimitedNATPunchthroughSymmetric,
    };
    return natType < std::size(kResults) ? kResults[natType] : kConnectionTestError;
}

void ConnectionTester::Finish(int result)
{
    m_Result = result;
    m_Mode = kFinished;
    m_Peer->Shutdown(kTesterShutdownMs);
}

// StepConnectionTest handles only the negative answer of the external test, so success has to be
// reported through this call.
void ConnectionTester::ExternalTestSucceeded()
{
    Finish(kConnectionTestPublicIPIsConnectable);
}

void ConnectionTester::StartConnectionTest()
{
    // This test's answer comes back later as an ID_NAT_TYPE_DETECTION_RESULT packet. The other
    // mode sends the server port for the tester to try.
    if (m_Mode == kNatTypeTest)
    {
        NetLogInfo(nullptr, "Starting NAT connection test.");
        m_NatTypeDetection->DetectNATType(m_TesterAddress);
        return;
    }
    ConnTestExternalTestMessage request;
    request.port = m_ServerPort;
    BitStream stream;
    request.Write(stream);
    m_Peer->Send(stream, vnet::HIGH_PRIORITY, vnet::RELIABLE, 0, m_TesterAddress, false);
    NetLogInfo(nullptr, "Connection Tester requesting test on external IP and port %d", request.port);
}

int ConnectionTester::StepConnectionTest()
{
    // Relies on the running modes being ordered above kFinished. The time is checked before any
    // packet is read, so an answer still waiting when the limit has passed is not used.
    if (m_Mode > kFinished && NetworkTimeOfDay() - m_StartTime > kConnectionTestTimeout)
    {
        NetLogAlways(nullptr, "Timeout during connection test");
        Finish(kConnectionTestError);
        return kConnectionTestError;
    }
    if (!m_Peer->IsActive() || m_Mode <= kFinished)
        return m_Result;
    // The loop goes on after a finish; the shut peer has dropped what was left and
    // hands out nothing more.
    for (std::unique_ptr<Packet> packet = m_Peer->Receive(); packet; packet = m_Peer->Receive())
    {
        // The identifier is the first byte, so an empty packet has nothing to read.
        if (packet->data.empty())
            continue;
        const uint8_t identifier = packet->data[0];
        const std::string sender = packet->systemAddress.ToString();
        switch (identifier)
        {
        case vnet::ID_CONNECTION_REQUEST_ACCEPTED:
            StartConnectionTest();
            break;
        // An existing connection serves as well as a new one, so the test starts at once.
        case vnet::ID_ALREADY_CONNECTED:
            NetLogInfo(nullptr, "Already connected to connection tester, attempting to trigger new test.");
            StartConnectionTest();
            break;
        case vnet::ID_CONNECTION_ATTEMPT_FAILED:
            NetLogInfo(nullptr, "Failed to connect to connection tester at %s", sender.c_str());
            Finish(kConnectionTestError);
            break;
        case vnet::ID_NO_FREE_INCOMING_CONNECTIONS:
            NetLogError(nullptr, "The connection tester is not accepting new connections, test finished.");
            Finish(kConnectionTestError);
            break;
        case vnet::ID_DISCONNECTION_NOTIFICATION:
            NetLogInfo(nullptr, "Disconnected from connection tester.");
            Finish(kConnectionTestError);
            break;
        case vnet::ID_CONNECTION_LOST:
            NetLogError(nullptr, "Lost connection to connection tester.");
            Finish(kConnectionTestError);
            break;
        case vnet::ID_CONNECTION_BANNED:
            NetLogInfo(nullptr, "The connection tester has banned this connection.");
            Finish(kConnectionTestError);
            break;
        case ID_NAT_TYPE_DETECTION_RESULT:
        {
            // A result without its type byte is no valid type either.
            const int result = packet->data.size() >= 2 ? ResultOfNatType(packet->data[1]) : kConnectionTestError;
            if (result == kConnectionTestError)
                NetLogError(nullptr, "Connection Tester returned invalid NAT type.");
            Finish(result);
            break;
        }
        case ID_CONNTEST_EXTERNAL_NEGATIVE:
            Finish(kConnectionTestPublicIPPortBlocked);
            break;
        // An unknown message does not end the test, which goes on until an answer, a connection
        // failure or the timeout.
        default:
            NetLogInfo(nullptr, "Received invalid message type %d from connection tester at %s", identifier,
                       sender.c_str());
            break;
        }
    }
    return m_Result;
}
