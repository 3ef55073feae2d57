// Manager to manager against a second engine process: the server manager runs here on loopback,
// with a kit peer as its first client; the built player (nogfx) joins as a client through its
// input script's "network connect" line, on a small content of its own. Its probe scripts print
// what the player's manager made of the traffic: the init handshake, the buffered calls replayed
// to it, network instantiations (a prefab with two views and OnNetworkInstantiate), a
// destruction, and its disconnect as the server sees it.
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Network/NetworkView.h"
#include "Tests/Runtime/Network/NetworkManagerTestSupport.h"
#include "Tests/Runtime/Network/LivePlayer.h"
#include "Tests/Runtime/Network/RPCTestWriter.h"
#include "Tests/TestSupport/ExpectedReports.h"

namespace
{
namespace fs = std::filesystem;

const std::vector<uint8_t> kClientInit = {0x83, 0x00, 0x00, 0x00, 0x01};

std::string Quote(const std::string& text) { return "'" + text + "'"; }

void WriteText(const std::string& path, const std::string& text)
{
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

VeltaGUID PrefabGuid()
{
    VeltaGUID guid;
    guid.data[0] = 0x11111111u;
    guid.data[1] = 2;
    guid.data[2] = 3;
    guid.data[3] = 0xFFFFFFFFu;
    return guid;
}

// The player's content: a first scene with the connection probe, the prefab (a view on its root
// and one on its child, both with the prefab probe) as a shared asset, listed in the network
// manager's prefab map under PrefabGuid().
struct PeerData
{
    fs::path root;
    std::string data, home, error;
    PeerData()
    {
        char pattern[] = "/tmp/velta-netpeer-XXXXXX";
        root = mkdtemp(pattern);
        const std::string content = (root / "Content").string();
        data = (root / "Data").string();
        home = (root / "home").string();
        WriteText(
            content + "/ProjectSettings.yaml",
            "- BuildSettings:\n    levels: [Scenes/Main.level]\n"
            "- MonoManager:\n    m_AssemblyNames: [VeltaEngine.dll, Unused.dll, NetProbes.dll]\n"
            "- NetworkManager:\n    m_AssetToPrefab:\n"
            "      - {first: {\"data[0]\": 286331153, \"data[1]\": 2, \"data[2]\": 3, \"data[3]\": 4294967295}, second: NetPrefab}\n");
        WriteText(content + "/Scenes/Main.yaml", "- GameObject:\n    m_Name: NetSceneProbe\n    components:\n      - Transform: {}\n"
                                                 "      - MonoBehaviour: { m_Script: NetSceneProbe }\n");
        WriteText(content + "/Assets/NetPrefab.yaml",
                  "- GameObject:\n    m_Name: NetPrefab\n    components:\n      - Transform: {}\n      - NetworkView: {}\n"
                  "      - MonoBehaviour: { m_Script: NetPrefabProbe }\n"
                  "- GameObject:\n    m_Name: NetPrefabPart\n    components:\n      - Transform: { m_Father: NetPrefab }\n"
                  "      - NetworkView: {}\n      - MonoBehaviour: { m_Script: NetPrefabProbe }\n");
        for (const char* script : {"NetSceneProbe.cs", "NetPrefabProbe.cs"})
        {
            fs::create_directories(content + "/Scripts/NetProbes");
            fs::copy_file(std::string(VELTA_TEST_SOURCE_DIR) + "/PeerProcess/" + script, content + "/Scripts/NetProbes/" + script);
        }
        const std::string command = Quote(VELTA_DATA_EXECUTABLE) + " build --content " + Quote(content) + " " + Quote(data) + " 2>&1";
        std::string output;
        if (Run(command, output) != 0)
            error = "the player's data did not build: " + output;
    }
    ~PeerData()
    {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    static int Run(const std::string& command, std::string& output)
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
};

// The player run on a thread of its own while this process serves it; its output once it ended.
class PlayerRun
{
public:
    PlayerRun(const PeerData& data, const std::string& input, int frames)
    {
        const std::string inputPath = (data.root / "input.txt").string();
        WriteText(inputPath, input);
        // Real time: the frames wait for the traffic this process sends as it sees the player.
        const std::string command = "ulimit -c 0; LP_NATIVE_VECTOR_WIDTH=128 ASAN_OPTIONS=detect_leaks=0 " + Quote(VELTA_PLAYER_PATH) +
                                    " --data " + Quote(data.data) + " --home " + Quote(data.home) +
                                    " --backend nogfx --clock real --frames " + std::to_string(frames) + " --input " + Quote(inputPath);
        m_Thread = std::thread([this, command] {
            m_Status = PeerData::Run(command, m_Output);
            m_Done = true;
        });
    }
    ~PlayerRun() { Wait(); }
    void Wait()
    {
        if (m_Thread.joinable())
            m_Thread.join();
    }
    bool Done() const { return m_Done; }
    int Status() const { return m_Status; }
    const std::string& Output() const { return m_Output; }
    // The output's "probe: " lines, in order.
    std::vector<std::string> ProbeLines() const
    {
        std::vector<std::string> lines;
        for (size_t at = m_Output.find("probe: "); at != std::string::npos; at = m_Output.find("probe: ", at + 1))
            lines.push_back(m_Output.substr(at + 7, m_Output.find('\n', at) - at - 7));
        return lines;
    }

private:
    std::thread m_Thread;
    std::atomic<bool> m_Done{false};
    int m_Status = -1;
    std::string m_Output;
};

struct KitPeer
{
    NetPeer peer;
    KitPeer() { EXPECT_TRUE(peer.Startup(4, 0, "127.0.0.1")); }
    bool Send(const std::vector<uint8_t>& bytes, const SystemAddress& to)
    {
        return peer.Send(bytes.data(), bytes.size(), HIGH_PRIORITY, RELIABLE_ORDERED, 0, to, false);
    }
};

// [group][GUID words][component index][position][rotation][count][view IDs].
NetBitStream InstantiateMessage(const std::vector<uint32_t>& ids)
{
    NetBitStream stream;
    stream.Write((uint32_t)0);
    for (uint32_t word : PrefabGuid().data)
        stream.Write(word);
    stream.Write((uint8_t)255);
    for (float f : {1.0f, 2.0f, 3.0f, 0.0f, 0.0f, 0.0f, 1.0f})
        stream.Write(f);
    stream.Write((int32_t)ids.size());
    for (uint32_t id : ids)
        AllocatedViewID(id).Write(stream);
    return stream;
}

class NetworkPeerProcessTest : public ::testing::Test, public NetworkManagerFixture
{
protected:
    ~NetworkPeerProcessTest() override
    {
        if (DelayedCallManager* calls = GetDelayedCallManagerPtr())
            calls->Update(kDelayedCallDynamicFrame);
        for (uint32_t number : {60u, 62u})
        {
            ExpectReport lookup("not found during lookup", ExpectReport::kAnyTimes);
            if (NetworkView* view = manager->FindView(AllocatedViewID(number)))
                DestroyObjectImmediate(&view->GetGameObject());
        }
        for (auto it = m_Created.rbegin(); it != m_Created.rend(); ++it)
            if (Object* object = LookupObjectByInstanceID(*it))
                DestroyObjectImmediate(object);
    }

    void SetUp() override
    {
        ASSERT_TRUE(manager->StartServerForTests(8, 0, 0));
        for (const char* name : {"Ping", "Leave"})
            manager->RegisterRPC(name);
        // The server's own copy of the prefab, without scripts.
        Velta::GameObject* prefab = ViewObject("NetPrefab");
        Velta::GameObject* child = ViewObject("NetPrefabPart");
        GetTransformOf(*child)->SetParent(GetTransformOf(*prefab));
        NetworkManager::AssetToPrefab prefabs;
        prefabs[PrefabGuid()] = PPtr<Velta::GameObject>(prefab);
        manager->SetAssetToPrefab(prefabs);

        ASSERT_TRUE(a.peer.Connect("127.0.0.1", manager->GetInternalPort(), nullptr, 0));
        ASSERT_TRUE(PumpUntil([&] { return FindReceived(&a.peer, ID_CONNECTION_REQUEST_ACCEPTED) != nullptr; }, {&a.peer}));
        ASSERT_TRUE(a.Send(kClientInit, manager->GetInternalAddress()));
        ASSERT_TRUE(PumpUntil([&] { return FindReceived(&a.peer, ID_SERVER_INIT) != nullptr; }, {&a.peer}));
    }

    Velta::GameObject* ViewObject(const char* name)
    {
        Velta::GameObject* gameObject = CreateGameObject(name, "Transform", "NetworkView", nullptr);
        m_Created.push_back(gameObject->GetInstanceID());
        return gameObject;
    }

    // A call from the kit client (player 1), handled by the server before this returns.
    void Send(const char* name, const NetBitStream& parameters)
    {
        uint64_t time = NetGetTime();
        ASSERT_TRUE(a.peer.RPC(name, &parameters, HIGH_PRIORITY, RELIABLE_ORDERED, 0, manager->GetInternalAddress(), false, &time));
        ASSERT_TRUE(HandledUpTo(a.peer, {&a.peer}));
    }

    // Serves until the condition holds or the player ended; false after the time limit.
    bool ServeUntil(const std::function<bool()>& condition, const PlayerRun& player, int seconds = 30)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (std::chrono::steady_clock::now() < deadline)
        {
            bool ended = player.Done();
            if (PumpUntil([&] { return condition() || player.Done(); }, {&a.peer}) && condition())
                return true;
            if (ended)
                return condition();
        }
        return false;
    }

    bool Heard(const std::string& text) const
    {
        for (const std::string& message : recording.Texts())
            if (message == text)
                return true;
        return false;
    }

    KitPeer a;
    std::vector<int32_t> m_Created;
};
}

TEST_F(NetworkPeerProcessTest, APlayerJoiningAsClientGetsTheBufferedCallsTheInstancesAndTheirEndThenLeaves)
{
    PeerData data;
    ASSERT_EQ("", data.error);
    // The server has no scripts on its copies: the calls find no method there.
    ExpectReport noScript("does not exist in any script attached to'NetPrefab", ExpectReport::kAnyTimes);
    ExpectReport lookup("not found during lookup", ExpectReport::kAnyTimes);

    // Before the player joins: an instance of player 1's (views 60 and 61) and a buffered call
    // on its root (mode 5: buffered, to the others).
    Send("__RPCNetworkInstantiate", InstantiateMessage({60, 61}));
    Send("Ping", RPCTestWriter(AllocatedViewID(60), 5).Int(1).stream);
    ASSERT_EQ(2u, manager->GetRPCBuffer().size());

    const int port = manager->GetInternalPort();
    PlayerRun player(data, "5 network connect 127.0.0.1 " + std::to_string(port) + "\n", 1200);
    ASSERT_TRUE(ServeUntil([&] { return Heard("OnPlayerConnected(2)"); }, player)) << player.Output();
    ASSERT_EQ(2, manager->GetConnectionCount());

    // While it is in: a second instance (views 62 and 63), a call on its child's view, the
    // destruction of that instance, then the call that makes the player quit.
    Send("__RPCNetworkInstantiate", InstantiateMessage({62, 63}));
    Send("Ping", RPCTestWriter(AllocatedViewID(63), 1).Int(2).stream);
    NetBitStream destroy;
    AllocatedViewID(62).Write(destroy);
    Send("__RPCNetworkDestroy", destroy);
    Send("Leave", RPCTestWriter(AllocatedViewID(60), 1).stream);

    // Its quit ends the connection: the server tells its scripts while the record still exists.
    ASSERT_TRUE(ServeUntil([&] { return Heard("OnPlayerDisconnected(2)"); }, player)) << player.Output();
    EXPECT_EQ(1, manager->GetConnectionCount());
    player.Wait();
    EXPECT_EQ(0, player.Status()) << player.Output();

    const std::string& output = player.Output();
    EXPECT_NE(std::string::npos, output.find("Network connecting to 127.0.0.1:" + std::to_string(port))) << output;
    const std::vector<std::string> lines = player.ProbeLines();
    std::string all;
    for (const std::string& line : lines)
        all += line + "\n";
    const std::vector<std::string> expected = {
        "connected to server",
        // Replayed from the buffer, oldest first: the instance (OnNetworkInstantiate depth first)
        // and the call on its root's view.
        "instantiated NetPrefab(Clone) #1 from 0",
        "instantiated NetPrefabPart #2 from 0",
        "ping 1 on NetPrefab(Clone) view AllocatedID: 60 from 0",
        // Live: the second instance and the call on its child's view.
        "instantiated NetPrefab(Clone) #3 from 0",
        "instantiated NetPrefabPart #4 from 0",
        "ping 2 on NetPrefabPart view AllocatedID: 63 from 0",
    };
    ASSERT_EQ(13u, lines.size()) << output;
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(expected[i], lines[i]) << i << "\n" << all;
    // The destruction of the second instance ends the frame it arrived in, while the call to
    // leave may come in the same frame: the order of the two is open.
    std::vector<std::string> ending(lines.begin() + 7, lines.begin() + 10);
    if (ending[0] == "leave")
        ending.erase(ending.begin());
    else if (ending[2] == "leave")
        ending.pop_back();
    EXPECT_EQ((std::vector<std::string>{"destroyed NetPrefab(Clone) #3", "destroyed NetPrefabPart #4"}), ending) << all;
    // Quitting disconnects (a disconnection notice, 19), then the level's end takes the first
    // instance.
    EXPECT_EQ("disconnected from server 19", lines[10]) << all;
    EXPECT_EQ("destroyed NetPrefab(Clone) #1", lines[11]) << all;
    EXPECT_EQ("destroyed NetPrefabPart #2", lines[12]) << all;
}

namespace
{
class NetworkPeerServerProcessTest : public ::testing::Test, public NetworkManagerFixture
{};
}

// The other way round: the player serves ("network server"), the manager here joins it as its
// first client, and the player's "network disconnect" line ends the connection.
TEST_F(NetworkPeerServerProcessTest, AClientJoinsThePlayersServerAndHearsItDisconnect)
{
    PeerData data;
    ASSERT_EQ("", data.error);
    // Frames run in real time, 30 a second: the disconnect waits five seconds, long enough for
    // the join.
    int port = 0;
    std::string failure;
    std::unique_ptr<LivePlayer> player =
        StartServingPlayer(data.data, data.home, data.root, "152 network disconnect\n", 180, port, failure);
    ASSERT_NE(nullptr, player) << failure;
    ASSERT_TRUE(manager->StartClientForTests(0));

    ExpectReport failed("Failed to connect", ExpectReport::kAnyTimes);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!manager->IsClient() && !player->Exited() && std::chrono::steady_clock::now() < deadline)
    {
        // A lost attempt is tried again.
        recording.messages.clear();
        ASSERT_EQ(0, manager->Connect("127.0.0.1", port, ""));
        PumpUntil([&] { return manager->IsClient() || !recording.messages.empty(); }, {});
    }
    ASSERT_TRUE(manager->IsClient()) << recording.Texts().size();
    EXPECT_EQ(1, manager->GetPlayerID());
    ASSERT_EQ(1, manager->GetConnectionCount());
    EXPECT_EQ(0, manager->GetPlayerRecords()[0].playerID);
    EXPECT_EQ(std::vector<std::string>{"OnConnectedToServer"}, recording.Texts());

    auto disconnected = [&] {
        for (const std::string& text : recording.Texts())
            if (text == "OnDisconnectedFromServer(19)")
                return true;
        return false;
    };
    // The player disconnects at its frame 150, seconds from now: one frame of the manager every
    // 5 ms meanwhile, rather than a busy wait.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!disconnected() && std::chrono::steady_clock::now() < end)
    {
        PumpUntil([] { return true; }, {});
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(disconnected()) << player->Output();
    EXPECT_EQ(kDisconnected, manager->GetPeerType());
    EXPECT_EQ(0, manager->GetConnectionCount());
    EXPECT_EQ(0, player->Wait()) << player->Output();
    EXPECT_NE(std::string::npos, player->Output().find("Network disconnected\n")) << player->Output();
}
