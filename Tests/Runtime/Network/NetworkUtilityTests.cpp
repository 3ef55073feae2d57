// The network's system helpers: interface addresses, the default host, pings and their thread,
// and messages to every active game object.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkUtility.h"
#include "Runtime/Threads/Thread.h"
#include "Tests/TestSupport/ExpectedReports.h"
#include "Tests/TestSupport/HexBytes.h"

namespace
{
// An interface list made by hand, in the system's record layout.
class FakeInterfaces
{
public:
    // A null dotted address with AF_INET gives an entry without an address record, while another
    // family still gets a zeroed one. The name pointer is stored as given, so the string must
    // outlive the list.
    void Add(const char* name, int family, const char* dotted, bool up)
    {
        auto address = std::make_unique<sockaddr_in>();
        address->sin_family = static_cast<sa_family_t>(family);
        if (dotted != nullptr)
            inet_pton(AF_INET, dotted, &address->sin_addr);
        // The record is cleared first, so ifa_next is null and the newest entry ends the list.
        auto entry = std::make_unique<ifaddrs>();
        *entry = {};
        entry->ifa_name = const_cast<char*>(name);
        entry->ifa_flags = up ? IFF_UP : 0;
        // The pointer stays null only for an AF_INET entry without dotted text. An AF_INET6 entry
        // passed with null still needs a record, because its family is read through ifa_addr.
        entry->ifa_addr = dotted != nullptr || family != AF_INET ? reinterpret_cast<sockaddr*>(address.get()) : nullptr;
        // The link is set before the push, while back() is still the previous tail.
        if (!m_Entries.empty())
            m_Entries.back()->ifa_next = entry.get();
        m_Addresses.push_back(std::move(address));
        m_Entries.push_back(std::move(entry));
    }
    // Gives null for an empty list. The records still belong to this object, so the list is valid
    // only while it lives.
    const ifaddrs* List() const { return m_Entries.empty() ? nullptr : m_Entries.front().get(); }

private:
    // Each record has its own allocation, so the raw pointers held in ifa_addr and ifa_next stay
    // valid when these vectors grow.
    std::vector<std::unique_ptr<sockaddr_in>> m_Addresses;
    std::vector<std::unique_ptr<ifaddrs>> m_Entries;
};

// A UDP socket on 127.0.0.1 standing in for the pinged host.
class TargetSocket
{
public:
    // Binds with port 0, which lets the system choose a free port, then reads the chosen one back
    // with getsockname so a test can pass it to the ping code.
    TargetSocket()
    {
        m_Socket = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_Socket, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        socklen_t length = sizeof(address);
        getsockname(m_Socket, reinterpret_cast<sockaddr*>(&address), &length);
        m_Port = ntohs(address.sin_port);
        // A receive gives up after five seconds, so a test whose ping sends nothing fails instead
        // of hanging.
        timeval timeout = {5, 0};
        setsockopt(m_Socket, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
    }
    ~TargetSocket() { close(m_Socket); }
    uint16_t Port() const { return m_Port; }
    // Waits for one datagram; answers it when asked to.
    std::vector<uint8_t> Receive(bool answer)
    {
        // The buffer is larger than the 64 byte request, so a request that is too long shows up in
        // the returned size instead of being cut to fit.
        uint8_t bytes[256];
        sockaddr_in from = {};
        socklen_t length = sizeof(from);
        ssize_t got = recvfrom(m_Socket, bytes, sizeof(bytes), 0, reinterpret_cast<sockaddr*>(&from), &length);
        // A timeout or an error returns an empty vector, which the callers' size checks catch.
        if (got <= 0)
            return {};
        if (answer)
            sendto(m_Socket, bytes, static_cast<size_t>(got), 0, reinterpret_cast<sockaddr*>(&from), length);
        return std::vector<uint8_t>(bytes, bytes + got);
    }

private:
    int m_Socket = -1;
    uint16_t m_Port = 0;
};

// A datagram socket needs none of the privileges a raw ICMP socket may need, so the ping tests can
// run as an ordinary user.
int OpenUdpSocket() { return socket(AF_INET, SOCK_DGRAM, 0); }
// Sets errno as a failing socket call would; EACCES is what gives the "Permission denied" text in
// the expected output.
int RefuseSocket()
{
    errno = EACCES;
    return -1;
}

class PingThreadTest : public ::testing::Test
{
protected:
    // The opener is not part of the fixture, so it is cleared here to keep one test's socket
    // function from reaching the next.
    void TearDown() override { SetPingSocketOpener(nullptr); }

    // Runs the ping thread on a record the test also holds; the thread drops its own reference.
    Ping* Start(const std::string& address)
    {
        // The new record starts with one reference, which the thread drops. The test's own
        // reference must be taken before Run, as the thread could finish and release the record at
        // once.
        Ping* ping = new Ping(address);
        ping->Retain();
        m_Thread.Run(&PingThread, ping);
        return ping;
    }
    Thread m_Thread;
};
}

TEST(GetInterfaceAddresses, ListsAtMostTenUpIPv4RecordsWithoutTheLoopback)
{
    InterfaceAddressBuffer buffer;
    // The filler makes stale bytes visible: each byte that reads as zero below was written by the
    // call.
    memset(buffer, 0x55, sizeof(buffer));
    int count = GetInterfaceAddresses(buffer);
    ASSERT_GE(count, 0);
    ASSERT_LE(count, kInterfaceAddressRecords);
    // Ten records of 16 bytes, each with room for the longest dotted address, 15 characters, and
    // its terminator.
    EXPECT_EQ(sizeof(buffer), 160u);
    for (int i = 0; i < kInterfaceAddressRecords; i++)
    {
        std::string text(buffer[i]);
        EXPECT_LT(text.size(), 16u);
        for (size_t j = text.size(); j < kInterfaceAddressRecordSize; j++)
            EXPECT_EQ(buffer[i][j], 0) << i;
        if (i >= count)
        {
            EXPECT_TRUE(text.empty()) << i;
            continue;
        }
        in_addr parsed;
        EXPECT_EQ(inet_pton(AF_INET, text.c_str(), &parsed), 1) << text;
        EXPECT_NE(text, "127.0.0.1");
    }
}

TEST(GetInterfaceAddresses, TakesTheFirstTenUpIPv4InterfacesInSystemOrder)
{
    FakeInterfaces interfaces;
    // These four entries are each left out for a different reason: loopback, not up, not IPv4, and
    // no address.
    interfaces.Add("lo", AF_INET, "127.0.0.1", true);
    interfaces.Add("down0", AF_INET, "10.9.9.9", false);
    interfaces.Add("six0", AF_INET6, nullptr, true);
    interfaces.Add("none0", AF_INET, nullptr, true);
    static const char* names[] = {"e0", "e1", "e2", "e3", "e4", "e5", "e6", "e7", "e8", "e9", "e10", "e11"};
    std::vector<std::string> dotted;
    for (int i = 0; i < 12; i++)
    {
        dotted.push_back("192.168.0." + std::to_string(100 + i));
        interfaces.Add(names[i], AF_INET, dotted.back().c_str(), true);
    }
    InterfaceAddressBuffer buffer;
    ASSERT_EQ(GetInterfaceAddressesFrom(interfaces.List(), buffer), 10);
    for (int i = 0; i < 10; i++)
        EXPECT_STREQ(buffer[i], dotted[i].c_str());

    // The buffer still holds the ten addresses of the call before, so an empty first record shows
    // that a call finding nothing clears it too.
    FakeInterfaces loopbackOnly;
    loopbackOnly.Add("lo", AF_INET, "127.0.0.1", true);
    EXPECT_EQ(GetInterfaceAddressesFrom(loopbackOnly.List(), buffer), 0);
    EXPECT_EQ(buffer[0][0], 0);
}

TEST(ResolveDefaultHost, ResolvesOnlyAnEmptyAddressAndReportsAFailure)
{
    SystemAddress set("10.1.1.1", 23466);
    ResolveDefaultHost(set, "127.0.0.1", "must not be reported");
    EXPECT_EQ(set.ToString(), "10.1.1.1:23466");

    SystemAddress empty("0.0.0.0", 23466);
    ResolveDefaultHost(empty, "127.0.0.1", "must not be reported");
    EXPECT_EQ(empty.ToString(), "127.0.0.1:23466");

    SystemAddress unresolved("0.0.0.0", 10746);
    {
        ExpectReport expected("Cannot resolve the test host", 1);
        ResolveDefaultHost(unresolved, "", "Cannot resolve the test host");
    }
    EXPECT_EQ(unresolved.binaryAddress, 0u);
    EXPECT_EQ(unresolved.port, 10746);
}

TEST(PingRequest, IsTheEchoRequestWrittenByHandAndItsChecksumVerifiesToZero)
{
    uint8_t request[kPingRequestSize];
    BuildPingRequest(request);
    // 0x0008 + 27 x 0x5858 + 0x0058 = 0x951A8 -> 0x51B1 -> complement 0xAE4E, stored little-endian.
    std::vector<uint8_t> expected = Hex("08 00 4E AE 00 00 00 00");
    // Eight header bytes, 55 letters and a final zero make the 64 bytes of the request.
    expected.insert(expected.end(), 55, 'X');
    expected.push_back(0);
    EXPECT_EQ(std::vector<uint8_t>(request, request + kPingRequestSize), expected);
    // With the checksum in place the words add up to 0x51B1 + 0xAE4E = 0xFFFF, whose complement is
    // 0.
    EXPECT_EQ(InternetChecksum(request, kPingRequestSize), 0);
    // The last byte of an odd length counts as the low half of a word: 0x0201 + 0x0003 = 0x0204,
    // complement 0xFDFB.
    const uint8_t odd[] = {0x01, 0x02, 0x03};
    EXPECT_EQ(InternetChecksum(odd, 3), static_cast<uint16_t>(~(0x0201 + 0x03)));
}

TEST(PingRecord, TheLastReleaseDestroysIt)
{
    Ping* ping = new Ping("10.0.0.1");
    ping->Retain();
    ping->SetTime(12);
    ping->SetDone(true);
    // Two references exist at this point, so this one only lowers the count and the reads below
    // are still valid.
    ping->Release();
    EXPECT_EQ(ping->GetAddress(), "10.0.0.1");
    EXPECT_EQ(ping->GetTime(), 12);
    EXPECT_TRUE(ping->GetIsDone());
    ping->Release();   // the sanitizer build catches a leak or a double free here
}

TEST_F(PingThreadTest, ARefusedSocketPrintsTheErrorAndTheRecordStaysNotDone)
{
    SetPingSocketOpener(&RefuseSocket);
    // Capturing starts before the thread does and ends after it has exited, so none of its output
    // is missed.
    testing::internal::CaptureStderr();
    Ping* ping = Start("127.0.0.1");
    m_Thread.WaitForExit();
    std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_NE(printed.find("Ping: Error creating socket: Permission denied"), std::string::npos) << printed;
    // A socket that cannot be opened leaves the record not done, unlike a timeout, which marks it
    // done; the time is -1 in both cases.
    EXPECT_FALSE(ping->GetIsDone());
    EXPECT_EQ(ping->GetTime(), -1);
    ping->Release();
}

TEST_F(PingThreadTest, ASilentTargetEndsAfterAboutASecondDoneWithNoTime)
{
    TargetSocket target;
    SetPingSocketOpener(&OpenUdpSocket, target.Port());
    testing::internal::CaptureStderr();
    uint64_t start = NetGetTime();
    Ping* ping = Start("127.0.0.1");
    std::vector<uint8_t> request = target.Receive(false);
    m_Thread.WaitForExit();
    uint64_t elapsed = NetGetTime() - start;
    std::string printed = testing::internal::GetCapturedStderr();

    ASSERT_EQ(request.size(), 64u);
    uint8_t expected[kPingRequestSize];
    BuildPingRequest(expected);
    EXPECT_EQ(request, std::vector<uint8_t>(expected, expected + kPingRequestSize));
    EXPECT_EQ(InternetChecksum(request.data(), request.size()), 0);
    // The lower bound leaves a little slack below the one second wait, and the upper one allows
    // for a slow machine.
    EXPECT_GE(elapsed, 900u);
    EXPECT_LT(elapsed, 5000u);
    EXPECT_NE(printed.find("Ping: Error receiving ICMP packet response. Possibly a timeout."), std::string::npos) << printed;
    EXPECT_TRUE(ping->GetIsDone());
    EXPECT_EQ(ping->GetTime(), -1);
    ping->Release();
}

TEST_F(PingThreadTest, AnAnsweringTargetGivesTheReplyTime)
{
    TargetSocket target;
    SetPingSocketOpener(&OpenUdpSocket, target.Port());
    Ping* ping = Start("127.0.0.1");
    // The answer has to go out before the join, because the thread is waiting for it and would
    // otherwise time out.
    EXPECT_EQ(target.Receive(true).size(), 64u);
    m_Thread.WaitForExit();
    EXPECT_TRUE(ping->GetIsDone());
    EXPECT_GE(ping->GetTime(), 0);
    EXPECT_LT(ping->GetTime(), 1000);
    ping->Release();
}

TEST_F(PingThreadTest, AnEmptyAddressIsReportedAndNeverDone)
{
    ExpectReport expected("No IP present in PingTime structure.", 1);
    Ping* ping = Start("");
    m_Thread.WaitForExit();
    EXPECT_FALSE(ping->GetIsDone());
    EXPECT_EQ(ping->GetTime(), -1);
    ping->Release();
}

TEST(NetworkMessages, TheNoArgumentFormGoesToEveryActiveGameObjectWithoutData)
{
    struct Recorder : GameObjectUtilityInterface
    {
        std::vector<std::string> messages;
        std::vector<int> types;
        void SendMessageToAllActiveGameObjects(const char* message, int parameterType, int value) override
        {
            messages.push_back(message);
            types.push_back(parameterType);
        }
    } recorder;
    SetGameObjectUtilityInterface(&recorder);
    NetworkManager::SendNetworkMessage("OnConnectedToServer");
    // The recorder is a local, so it is unregistered before it goes out of scope and the stored
    // pointer would dangle.
    SetGameObjectUtilityInterface(nullptr);
    EXPECT_EQ(recorder.messages, std::vector<std::string>{"OnConnectedToServer"});
    EXPECT_EQ(recorder.types, std::vector<int>{kPlayerMessageNoParameter});
}
