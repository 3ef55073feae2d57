// Two players against each other on loopback, as a game's developer would run them: one serves
// ("network server PORT" in its input script), one joins ("network connect 127.0.0.1 PORT"), both
// nogfx on the real clock, on the content in TwoPlayers/ (three synchronised views: a transform
// sent reliably as deltas, one sent unreliably in full, a script's OnSerializeNetworkView). The
// test's own kit peer joins as a third, foreign client and speaks the engine's protocol by hand:
// a network instantiation, a remote call on the instance and a state update that moves it. The
// run ends itself (NetStateProbe.cs): the client leaves, the server then shuts down. Everything
// is checked from the two players' logs.
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Kits/Network/NetPeer.h"
#include "Runtime/Network/NetworkManager.h"
#include "Tests/Runtime/Network/LivePlayer.h"
#include "Tests/Runtime/Network/RPCTestWriter.h"

namespace
{
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
const int kFrameBound = 4000;

std::string Quote(const std::string& text) { return "'" + text + "'"; }

int RunCommand(const std::string& command, std::string& output)
{
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return -1;
    char buffer[4096];
    size_t got;
    while ((got = fread(buffer, 1, sizeof(buffer), pipe)) > 0)
        output.append(buffer, got);
    const int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The "probe: at MS reliable x y z unreliable x y z script x y z instance ..." lines of a log.
struct Sample
{
    long long wall = 0;
    std::string reliable, unreliable, script, instance;
};

std::vector<Sample> Samples(const std::string& log)
{
    std::vector<Sample> samples;
    std::istringstream lines(log);
    std::string line;
    while (std::getline(lines, line))
    {
        const size_t at = line.find("probe: at ");
        if (at == std::string::npos)
            continue;
        std::istringstream words(line.substr(at + 10));
        Sample sample;
        std::string word, x, y, z;
        words >> sample.wall;
        while (words >> word >> x)
        {
            std::string value = x;
            if (x != "none" && words >> y >> z)
                value += " " + y + " " + z;
            (word == "reliable"     ? sample.reliable
             : word == "unreliable" ? sample.unreliable
             : word == "script"     ? sample.script
                                    : sample.instance) = value;
        }
        samples.push_back(sample);
    }
    return samples;
}

// How far behind the server each of the client's positions is: the server's first frame with
// that very position, to the client's frame that shows it. Positions the server never had
// count as -1.
std::vector<long long> Lags(const std::vector<Sample>& server, const std::vector<Sample>& client, std::string Sample::*field)
{
    std::map<std::string, long long> first;
    for (const Sample& s : server)
        first.emplace(s.*field, s.wall);
    std::vector<long long> lags;
    std::string previous;
    for (const Sample& c : client)
    {
        if (c.*field == previous)
            continue;   // the same state, shown again
        previous = c.*field;
        const auto found = first.find(c.*field);
        lags.push_back(found != first.end() ? c.wall - found->second : -1);
    }
    return lags;
}

// [27][time][128][view ID][the transform's fields against an all-zero state]: the state an
// owner sends first.
std::vector<uint8_t> InitialTransformState(const NetworkViewID& id, const Vector3f& position)
{
    NetBitStream stream;
    stream.Write((uint8_t)ID_TIMESTAMP);
    stream.Write((uint64_t)NetGetTime());
    stream.Write((uint8_t)ID_STATE_INITIAL);
    id.Write(stream);
    for (float value : {position.x, position.y, position.z, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f})
    {
        stream.Write(value != 0.0f);
        if (value != 0.0f)
            stream.Write(value);
    }
    return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
}

// The foreign client: the kit's peer speaking the engine's messages.
struct ForeignClient
{
    NetPeer peer;
    SystemAddress server;
    std::vector<std::vector<uint8_t>> received;
    int32_t playerID = -1;
    uint32_t firstBatch = 0;

    void Pump()
    {
        while (Packet* packet = peer.Receive())
        {
            received.emplace_back(packet->data, packet->data + packet->length);
            peer.DeallocatePacket(packet);
        }
    }
    bool Got(uint8_t identifier) const
    {
        for (const auto& bytes : received)
            if (!bytes.empty() && bytes[0] == identifier)
                return true;
        return false;
    }
    bool PumpUntil(const std::function<bool()>& condition, int seconds)
    {
        const auto end = Clock::now() + std::chrono::seconds(seconds);
        while (Clock::now() < end)
        {
            Pump();
            if (condition())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
    bool Join(int port)
    {
        server = SystemAddress("127.0.0.1", (uint16_t)port);
        if (!peer.Startup(2, 0, "127.0.0.1") || !peer.Connect("127.0.0.1", (uint16_t)port, nullptr, 0))
            return false;
        if (!PumpUntil([&] { return Got(ID_CONNECTION_REQUEST_ACCEPTED); }, 10))
            return false;
        const uint8_t init[] = {ID_CLIENT_INIT, 0, 0, 0, 1};
        if (!peer.Send(init, sizeof(init), HIGH_PRIORITY, RELIABLE_ORDERED, 0, server, false) ||
            !PumpUntil([&] { return Got(ID_SERVER_INIT); }, 10))
            return false;
        for (const auto& bytes : received)
            if (!bytes.empty() && bytes[0] == ID_SERVER_INIT)
            {
                NetBitStream stream(bytes.data(), bytes.size(), false);
                int32_t format = 0, serverPlayer = 0;
                uint32_t size = 0, count = 0;
                return stream.IgnoreBits(8) && stream.Read(format) && stream.Read(serverPlayer) && stream.Read(playerID) &&
                       stream.Read(size) && stream.Read(count) && count > 0 && stream.Read(firstBatch) && size == 50;
            }
        return false;
    }
    bool Call(const char* name, const NetBitStream& parameters)
    {
        const uint64_t time = NetGetTime();
        return peer.RPC(name, &parameters, HIGH_PRIORITY, RELIABLE_ORDERED, 0, server, false, &time);
    }
};

// [group][GUID words][component index][position][rotation][count][view IDs].
NetBitStream InstantiateMessage(uint32_t viewNumber)
{
    NetBitStream stream;
    stream.Write((uint32_t)0);
    for (uint32_t word : {0x11111111u, 2u, 3u, 0xFFFFFFFFu})
        stream.Write(word);
    stream.Write((uint8_t)255);
    for (float f : {1.0f, 2.0f, 3.0f, 0.0f, 0.0f, 0.0f, 1.0f})
        stream.Write(f);
    stream.Write((int32_t)1);
    AllocatedViewID(viewNumber).Write(stream);
    return stream;
}

bool WaitFor(const std::function<bool()>& condition, ForeignClient& foreign, int seconds)
{
    return foreign.PumpUntil(condition, seconds);
}

std::vector<std::string> ProbeLines(const std::string& log)
{
    std::vector<std::string> lines;
    std::istringstream in(log);
    std::string line;
    while (std::getline(in, line))
    {
        const size_t at = line.find("probe: ");
        if (at != std::string::npos && line.compare(at, 10, "probe: at ") != 0)
            lines.push_back(line.substr(at + 7));
    }
    return lines;
}

bool Contains(const std::vector<std::string>& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}
}

TEST(NetworkTwoPlayers, AServerAndAClientPlayerSynchroniseTheirViewsShareCallsAndInstancesAndPartCleanly)
{
    char pattern[] = "/tmp/velta-twoplayers-XXXXXX";
    const fs::path root = mkdtemp(pattern);
    struct Cleanup
    {
        fs::path root;
        ~Cleanup()
        {
            std::error_code ignored;
            fs::remove_all(root, ignored);
        }
    } cleanup{root};
    const std::string data = (root / "Data").string();
    std::string built;
    ASSERT_EQ(0, RunCommand(Quote(VELTA_DATA_EXECUTABLE) + " build --content " + Quote(std::string(VELTA_TEST_SOURCE_DIR) + "/TwoPlayers") +
                                " " + Quote(data) + " 2>&1",
                            built))
        << built;

    // The server, on a port of its own. The runs end themselves; the frame count only bounds a
    // run that went wrong.
    int port = 0;
    std::string failure;
    std::unique_ptr<LivePlayer> server = StartServingPlayer(data, (root / "server-home").string(), root, "", kFrameBound, port, failure);
    ASSERT_NE(nullptr, server) << failure;

    const std::string clientInput = (root / "client.txt").string();
    std::ofstream(clientInput) << "3 network connect 127.0.0.1 " << port << "\n";
    LivePlayer client(data, (root / "client-home").string(), clientInput, kFrameBound);
    ForeignClient foreign;
    ASSERT_TRUE(WaitFor([&] { return client.Has("probe: connected to server") || client.Exited(); }, foreign, 60)) << client.Output();
    ASSERT_TRUE(client.Has("probe: connected to server")) << client.Output();

    // The foreign client joins as player 2, instantiates the prefab on the first view number of
    // its batch, pings the instance and moves it as its owner.
    ASSERT_TRUE(foreign.Join(port)) << server->Output();
    EXPECT_EQ(2, foreign.playerID);
    const uint32_t view = foreign.firstBatch * 50;
    ASSERT_TRUE(foreign.Call("__RPCNetworkInstantiate", InstantiateMessage(view)));
    ASSERT_TRUE(foreign.Call("Ping", RPCTestWriter(AllocatedViewID(view), 1).Int(7).stream));
    const std::vector<uint8_t> state = InitialTransformState(AllocatedViewID(view), Vector3f(7, 8, 9));
    ASSERT_TRUE(foreign.peer.Send(state.data(), state.size(), HIGH_PRIORITY, RELIABLE_ORDERED, 0, foreign.server, false));

    // The client leaves by itself once it saw all that; the server shuts down after it.
    EXPECT_TRUE(WaitFor([&] { return foreign.Got(ID_DISCONNECTION_NOTIFICATION) || foreign.Got(ID_CONNECTION_LOST); }, foreign, 60))
        << server->Output() << client.Output();
    EXPECT_TRUE(foreign.Got(ID_DISCONNECTION_NOTIFICATION));
    EXPECT_EQ(0, client.Wait()) << client.Output();
    EXPECT_EQ(0, server->Wait()) << server->Output();

    const std::string serverLog = server->Output(), clientLog = client.Output();
    const std::vector<std::string> serverLines = ProbeLines(serverLog), clientLines = ProbeLines(clientLog);
    // The server knows the call's and the instance's sender; its client sees them come from the
    // server.
    const std::string instance = "instantiated NetPrefab(Clone) at 1 2 3 from ";
    const std::string ping = "ping 7 on AllocatedID: " + std::to_string(view) + " from ";
    for (const std::string& line : {std::string("player connected 1"), std::string("player connected 2"), instance + "2", ping + "2",
                                    std::string("serialize 1 writing sender -1 stamped no view SceneID: 3 Level Prefix: 0"),
                                    std::string("player disconnected 1"), std::string("shutting down")})
        EXPECT_TRUE(Contains(serverLines, line)) << line << "\n" << serverLog;
    for (const std::string& line : {std::string("connected to server"), instance + "0", ping + "0",
                                    std::string("serialize 1 reading sender 0 stamped yes view SceneID: 3 Level Prefix: 0"),
                                    std::string("leaving"), std::string("disconnected 19")})
        EXPECT_TRUE(Contains(clientLines, line)) << line << "\n" << clientLog;

    // The three states follow the server's within half a second, every state the client shows
    // being one the server had; the foreign client's instance reaches the client as moved.
    const std::vector<Sample> serverSamples = Samples(serverLog), clientSamples = Samples(clientLog);
    ASSERT_FALSE(clientSamples.empty()) << clientLog;
    const std::pair<const char*, std::string Sample::*> fields[] = {
        {"reliable", &Sample::reliable}, {"unreliable", &Sample::unreliable}, {"script", &Sample::script}};
    for (const auto& [name, field] : fields)
    {
        std::vector<Sample> moving;
        for (const Sample& s : clientSamples)
            if (s.*field != "0 0 0")
                moving.push_back(s);
        const std::vector<long long> lags = Lags(serverSamples, moving, field);
        EXPECT_GE(lags.size(), 10u) << clientLog;
        if (!lags.empty())
            printf("%s: %zu states shown, %lld to %lld ms behind the server\n", name, lags.size(),
                   *std::min_element(lags.begin(), lags.end()), *std::max_element(lags.begin(), lags.end()));
        for (long long lag : lags)
        {
            EXPECT_GE(lag, 0) << clientLog;
            EXPECT_LE(lag, 500) << clientLog;
        }
    }
    EXPECT_EQ("7 8 9", clientSamples.back().instance) << clientLog;
    EXPECT_EQ("7 8 9", serverSamples.back().instance) << serverLog;

    // Three moments of the client's stay, with the server's positions at the same wall time.
    for (double share : {0.25, 0.5, 0.9})
    {
        const Sample& c = clientSamples[(size_t)(share * (double)(clientSamples.size() - 1))];
        const Sample* s = &serverSamples.front();
        for (const Sample& candidate : serverSamples)
            if (candidate.wall <= c.wall)
                s = &candidate;
        printf("at %lld: server reliable %s unreliable %s script %s instance %s | client reliable %s unreliable %s script %s instance %s\n",
               c.wall, s->reliable.c_str(), s->unreliable.c_str(), s->script.c_str(), s->instance.c_str(), c.reliable.c_str(),
               c.unreliable.c_str(), c.script.c_str(), c.instance.c_str());
    }
}
