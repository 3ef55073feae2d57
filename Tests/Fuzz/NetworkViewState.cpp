// A network view's state stream as the view reads it from another peer: the manager has found the
// view by the ID in front, and the view reads the observed component's fields through the field
// packer, against its last received state when it synchronises by reliable deltas. The first
// byte picks the observed component (a Transform, or an Animation with two states) and the mode
// (reliable deltas or unreliable full states); the rest is the view's messages in turn
// (FuzzSupport::SplitMessages), each a byte saying initial state (bit 0 set) or update, then the
// stream. Views and objects are made anew for each input.
#include <cstdint>
#include <vector>
#include "Kits/Network/NetBitStream.h"
#include "Runtime/Network/NetworkView.h"
#include "Tests/Fuzz/FuzzSupport.h"
#include "Tests/Runtime/Animation/AnimationTestSupport.h"
#include "Tests/Runtime/Network/NetworkManagerTestSupport.h"

namespace
{
NetworkManagerFixture* g_Network = nullptr;
AnimationWorld* g_World = nullptr;
AnimationClip* g_Clips[2] = {};
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::StartOnce();
    EnsureEngineCoreInitialized();
    g_Network = new NetworkManagerFixture();
    g_World = new AnimationWorld();
    g_Clips[0] = &g_World->Clip("Idle");
    g_Clips[1] = &g_World->Clip("Run");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const bool animated = (data[0] & 1) != 0;
    Velta::GameObject* gameObject = CreateGameObject("Viewed", "Transform", nullptr);
    Velta::Component* observed = GetTransformOf(*gameObject);
    if (animated)
        observed = &g_World->Animated(*gameObject, {g_Clips[0], g_Clips[1]});
    NetworkView& view = g_World->Add<NetworkView>(*gameObject);
    view.SetObserved(observed);
    view.SetStateSynchronization((data[0] & 2) != 0 ? NetworkView::kUnreliable : NetworkView::kReliableDeltaCompressed);
    NetworkMessageInfo info;
    info.timestamp = 12.5;
    info.sender = 1;
    info.viewID = view.GetViewID();
    for (const auto& [bytes, length] : FuzzSupport::SplitMessages(data + 1, size - 1))
    {
        if (length == 0)
            continue;
        NetBitStream stream(bytes + 1, length - 1, false);
        view.ReceiveState(stream, info, (bytes[0] & 1) != 0 ? ID_STATE_INITIAL : ID_STATE_UPDATE);
    }
    DestroyObjectImmediate(gameObject);
    return 0;
}
