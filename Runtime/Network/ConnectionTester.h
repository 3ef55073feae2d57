#pragma once
// Asks a connection test server what lies between it and this peer: the NAT type test (state
// 1) asks the kit's NAT type detection, the external-port test (state 2 and above) asks the
// server to connect back to the network manager's own port. Owned by the network manager, which
// runs Update every frame and keeps its result as the test status. Main thread.
//
// Status: -2 failed or timed out, -1 no result yet, 2 the server reached our own connection or
// NAT type 0, 3 the server's answer 254, 7 8 5 6 from NAT types 1 2 3 4.
#include <cstdint>
#include <memory>
#include "Kits/Network/NetTypes.h"

class NetPeer;
class NatPunchthroughClient;
class NatTypeDetectionClient;
class NetworkManager;

class ConnectionTester
{
public:
    static constexpr int kTimeoutSeconds = 60;
    static constexpr uint8_t kPortTestRequest = 253;
    static constexpr uint8_t kPortTestAnswer = 254;

    // Starts the tester's own peer and its connection to the test server; state 1 for the NAT
    // type test, 2 or more for the port test. A peer that cannot start leaves the state at 0 and
    // the status -2.
    ConnectionTester(NetworkManager& manager, const SystemAddress& testerAddress, int32_t state);
    ~ConnectionTester();
    ConnectionTester(const ConnectionTester&) = delete;
    ConnectionTester& operator=(const ConnectionTester&) = delete;

    // Handles the tester's packets and answers the status.
    int32_t Update();
    // Sends the test's request to the server.
    void StartTest();
    // Ends the test with the status: state 0, the tester's peer shut down.
    void Finish(int32_t status);

    int32_t GetState() const { return m_State; }
    int32_t GetStatus() const { return m_Status; }
    NetPeer& GetPeer() { return *m_Peer; }
    // Tests only: when the test began, in C library seconds.
    void SetStartTimeForTests(int64_t seconds) { m_StartTime = seconds; }

private:
    void HandlePacket(const uint8_t* data, uint32_t length, const SystemAddress& sender);
    void OnNatTypeResult(const uint8_t* data, uint32_t length);

    NetworkManager& m_Manager;
    int32_t m_Status = -1;
    int32_t m_State = 0;
    std::unique_ptr<NetPeer> m_Peer;
    std::unique_ptr<NatPunchthroughClient> m_Punchthrough;
    std::unique_ptr<NatTypeDetectionClient> m_NatTypeDetection;
    SystemAddress m_TesterAddress;
    int64_t m_StartTime = 0;
};
