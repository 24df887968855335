#pragma once
// A test against the connection tester service: which kind of NAT this machine sits
// behind (mode 1), or whether the server's port can be reached from outside (mode 2).
// The tester has a peer of its own with the NAT-type detection client attached; the
// network manager steps it once per frame and keeps its answer.
#include "runtime/network/transport/Transport.h"

#include <cstdint>
#include <memory>

// The results a test ends with (the network manager's connection-test result).
enum ConnectionTestResult
{
    kConnectionTestError = -2,
    kConnectionTestUndetermined = -1,
    kConnectionTestPublicIPIsConnectable = 2,
    kConnectionTestPublicIPPortBlocked = 3,
    kConnectionTestLimitedNATPunchthroughPortRestricted = 5,
    kConnectionTestLimitedNATPunchthroughSymmetric = 6,
    kConnectionTestNATPunchthroughFullCone = 7,
    kConnectionTestNATPunchthroughAddressRestrictedCone = 8,
};

// A test gives up after this many seconds of the time of day without an answer.
constexpr int kConnectionTestTimeout = 60;

class ConnectionTester
{
public:
    enum Mode
    {
        kFinished = 0,
        kNatTypeTest = 1,
        kExternalPortTest = 2,
    };

    // Starts the tester's peer and its connection to the tester; a refused start or
    // connect finishes the test at once with -2. The port is the one the manager's peer
    // listens on, named in an external test's request.
    ConnectionTester(const vnet::SystemAddress& testerAddress, Mode mode, uint16_t serverPort);
    ~ConnectionTester();
    ConnectionTester(const ConnectionTester&) = delete;
    ConnectionTester& operator=(const ConnectionTester&) = delete;

    // One frame of the test; the result so far.
    int StepConnectionTest();
    void StartConnectionTest();
    // The tester reached the server from outside (the manager's peer saw its connection).
    void ExternalTestSucceeded();

    int GetResult() const { return m_Result; }
    int GetMode() const { return m_Mode; }
    const vnet::SystemAddress& GetTesterAddress() const { return m_TesterAddress; }
    vnet::Peer& GetPeer() { return *m_Peer; }

    // The result of the NAT type a tester reports: 0-4 give 2, 7, 8, 5, 6; anything else -2.
    static int ResultOfNatType(uint8_t natType);

private:
    void Finish(int result);

    int m_Result = kConnectionTestUndetermined;
    int m_Mode = kFinished;
    std::unique_ptr<vnet::Peer> m_Peer;
    std::unique_ptr<vnet::NatTypeDetectionClient> m_NatTypeDetection;
    vnet::SystemAddress m_TesterAddress;
    int m_StartTime = 0;
    uint16_t m_ServerPort = 0;
};
