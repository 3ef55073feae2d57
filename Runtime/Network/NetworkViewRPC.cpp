// Script remote calls as they arrive: the kit hands every call whose name a script declared to
// NetworkView::ReceiveRPC inside the manager's packet loop (main thread). The header (view ID,
// mode, relay) is read here; a call for one chosen player is passed on unopened; anything else
// is forwarded and buffered by the server's share and then offered to the view's scripts.
//
// Arguments carry no tags: the receiver decodes them by the method's declared parameter types,
// so every length read from the call is held against the bits that remain before anything is
// allocated for it. Decoded values live in a small block arena for the duration of one call;
// managed strings and arrays are pinned through GC handles while only native memory points at
// them.
#include <cstring>
#include <set>
#include <string>
#include <vector>
#include "Kits/Network/NetBitStream.h"
#include "Kits/Network/NetPeer.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/InstanceIDMap.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoRuntimeTables.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Network/BitstreamPacker.h"
#include "Runtime/Network/NetworkManagerLocal.h"
#include "Runtime/Network/NetworkRPC.h"
#include "Runtime/Network/NetworkView.h"

namespace
{
// The parameter element types the call encoding knows (ECMA-335 codes).
enum : int
{
    kTypeBoolean = 2,
    kTypeInt32 = 8,
    kTypeSingle = 12,
    kTypeString = 14,
    kTypeValueType = 17,
    kTypeSZArray = 29
};
constexpr uint32_t kModeTargetMask = 3;
constexpr uint32_t kTargetChosenPlayer = 3;
constexpr int kModeBits = 3;
constexpr int kStringLengthBits = 13;
constexpr int32_t kMonoBehaviourClassID = 114;

struct RPCHookState
{
    std::set<std::string> names;
};
RPCHookState g_Hook;

// Fixed 1024-byte blocks handed out in order; everything goes at once when the call ends.
class ArgumentArena
{
public:
    static constexpr size_t kBlockSize = 1024;
    void* Allocate(size_t size)
    {
        size = (size + 15) & ~(size_t)15;
        if (size > kBlockSize)
        {
            // Only the argument array of a very long parameter list: a block of its own, and
            // the current block stays the one to fill.
            m_Blocks.emplace(m_Blocks.begin(), new uint8_t[size]);
            std::memset(m_Blocks.front().get(), 0, size);
            return m_Blocks.front().get();
        }
        if (m_Blocks.empty() || m_Used + size > kBlockSize)
        {
            m_Blocks.emplace_back(new uint8_t[kBlockSize]);
            m_Used = 0;
        }
        void* result = m_Blocks.back().get() + m_Used;
        m_Used += size;
        std::memset(result, 0, size);
        return result;
    }
    template<class T> T* New(const T& value)
    {
        static_assert(sizeof(T) <= kBlockSize, "an argument fits a block");
        T* result = static_cast<T*>(Allocate(sizeof(T)));
        *result = value;
        return result;
    }

private:
    std::vector<std::unique_ptr<uint8_t[]>> m_Blocks;
    size_t m_Used = 0;
};

// Managed arguments stay put and alive while only the argument array points at them.
class PinnedArguments
{
public:
    ~PinnedArguments()
    {
        for (uint32_t handle : m_Handles)
            mono_gchandle_free(handle);
    }
    MonoObject* Pin(MonoObject* object)
    {
        if (object != nullptr)
            m_Handles.push_back(mono_gchandle_new(object, true));
        return object;
    }

private:
    std::vector<uint32_t> m_Handles;
};

std::string MethodClassName(MonoMethod* method) { return mono_class_get_name(mono_method_get_class(method)); }
int32_t ContextOf(const NetworkView* view) { return view != nullptr ? view->GetInstanceID() : 0; }

// Well-formed UTF-8: no stray continuation byte, no sequence cut short, no overlong form, no
// surrogate and nothing above U+10FFFF.
bool IsUTF8(const std::string& text)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text.data());
    const unsigned char* end = p + text.size();
    while (p < end)
    {
        const unsigned char c = *p++;
        if (c < 0x80)
            continue;
        int more = 0;
        uint32_t code = 0, least = 0;
        if (c >= 0xC2 && c <= 0xDF)
            more = 1, code = c & 0x1F, least = 0x80;
        else if (c >= 0xE0 && c <= 0xEF)
            more = 2, code = c & 0x0F, least = 0x800;
        else if (c >= 0xF0 && c <= 0xF4)
            more = 3, code = c & 0x07, least = 0x10000;
        else
            return false;
        if (end - p < more)
            return false;
        for (int i = 0; i < more; i++, p++)
        {
            if ((*p & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (*p & 0x3F);
        }
        if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
    }
    return true;
}

// The kit's string codec, bounded first by the bits left: a length past them is a mismatch, one
// past the codec's limit arrives as null with its bytes skipped, and bytes that are not UTF-8
// are a mismatch.
bool DecodeString(NetBitStream& stream, PinnedArguments& pinned, void*& argument)
{
    size_t start = stream.GetReadOffset();
    uint64_t length = 0;
    if (!stream.ReadBits(length, kStringLengthBits) || length * 8 > stream.GetNumberOfUnreadBits())
        return false;
    if (length > NetBitStream::kMaxStringLength)
    {
        stream.IgnoreBits((size_t)length * 8);
        argument = nullptr;
        return true;
    }
    stream.SetReadOffset(start);
    std::string text;
    if (!stream.ReadCompressedString(text))
        return false;
    if (!IsUTF8(text))
        return false;
    MonoString* string = mono_string_new_len(mono_domain_get(), text.data(), (unsigned)text.size());
    if (string == nullptr)
        return false;
    argument = pinned.Pin(reinterpret_cast<MonoObject*>(string));
    return true;
}

// A 32-bit length and that many bytes, always as a byte array. Only a parameter declared as a
// byte array takes it: handed to an array of wider elements, script code would index past its
// bytes, so such a call does not match its declaration.
bool DecodeByteArray(MonoType* type, NetBitStream& stream, const CommonScriptingClasses& common, PinnedArguments& pinned, void*& argument)
{
    MonoClass* declared = mono_class_from_mono_type(type);
    if (declared == nullptr || mono_class_get_element_class(declared) != common.byteClass)
        return false;
    int32_t length = 0;
    if (!stream.Read(length) || length < 0 || (uint64_t)length * 8 > stream.GetNumberOfUnreadBits() || common.byteClass == nullptr)
        return false;
    MonoArray* array = mono_array_new(mono_domain_get(), common.byteClass, (uintptr_t)length);
    if (array == nullptr)
        return false;
    pinned.Pin(reinterpret_cast<MonoObject*>(array));
    if (length > 0 && !stream.ReadBytes(mono_array_addr_with_size(array, 1, 0), (size_t)length))
        return false;
    argument = array;
    return true;
}

// One value-type parameter by its class; false for a class the encoding does not carry.
bool DecodeValue(MonoClass* klass, const CommonScriptingClasses& common, BitstreamPacker& packer, ArgumentArena& arena,
                 const NetworkMessageInfo& info, void*& argument)
{
    if (klass == nullptr)
        return false;
    if (klass == common.networkPlayer)
    {
        int32_t player = 0;
        packer.Serialize(player);
        argument = arena.New(player);
    }
    else if (klass == common.networkViewID)
    {
        NetworkViewID id;
        packer.Serialize(id);
        argument = arena.New(id);
    }
    else if (klass == common.vector3)
    {
        Vector3f value(0.0f, 0.0f, 0.0f);
        packer.Serialize(value, 0.0f);
        argument = arena.New(value);
    }
    else if (klass == common.quaternion)
    {
        Quaternionf value(0.0f, 0.0f, 0.0f, 1.0f);
        packer.Serialize(value, 0.0f);
        argument = arena.New(value);
    }
    else if (klass == common.networkMessageInfo)
        argument = arena.New(info);
    else
        return false;
    return true;
}

void ReportMismatch(MonoMethod* method, const NetworkView* view)
{
    ErrorStringObject(
        Format("Failed to invoke arriving RPC method because the parameters didn't match the function declaration. '%s' of '%s'.",
               mono_method_get_name(method), MethodClassName(method).c_str()),
        ContextOf(view));
}
}

void RegisterRPCHook(const char* methodName)
{
    if (methodName == nullptr || methodName[0] == 0)
        return;
    g_Hook.names.insert(methodName);
    if (NetworkManager* manager = GetNetworkManagerPtr())
        manager->RegisterRPC(methodName);
}

void RegisterKnownScriptRPCs(NetworkManager& manager)
{
    for (const std::string& name : g_Hook.names)
        manager.RegisterRPC(name.c_str());
}

void NetworkManager::RegisterRPC(const char* name) { m_Peer->RegisterAsRemoteProcedureCall(name, NetworkView::ReceiveRPC); }

void NetworkView::ReceiveRPC(RPCParameters* call)
{
    NetworkManager* manager = GetNetworkManagerPtr();
    if (manager == nullptr || call == nullptr || call->recipient != &manager->GetPeer())
        return;
    const char* name = call->functionName != nullptr ? call->functionName : "";
    // Exactly the call's bits, so a call cut inside its last byte cannot borrow padding.
    NetBitStream stream;
    stream.WriteBitsFrom(call->input, 0, call->numberOfBitsOfData);
    NetworkViewID viewID;
    // A view ID cut short reads as the all-zero ID, which no view has.
    const bool idRead = viewID.Read(stream);
    uint64_t mode = 0;
    bool relay = false;
    bool headerRead = idRead && stream.ReadBits(mode, kModeBits) && ((mode & kModeTargetMask) != kTargetChosenPlayer || stream.Read(relay));
    std::string senderText = call->sender.ToString();
    NetworkFull(*manager, "Received RPC '%s'- mode %d - sender %s", name, (int)(mode & kModeTargetMask), senderText.c_str());
    if (idRead && !headerRead)
    {
        NetworkPeerError(*manager, call->sender, "RPC call '%s' from %s is cut short before its arguments", name, senderText.c_str());
        return;
    }
    if (relay)
    {
        int32_t target = 0;
        if (!stream.Read(target))
        {
            NetworkPeerError(*manager, call->sender, "RPC call '%s' from %s is cut short before its chosen player", name,
                             senderText.c_str());
            return;
        }
        NetBitStream relayed;
        viewID.Write(relayed);
        relayed.WriteBits(mode, kModeBits);
        relayed.Write(false);
        relayed.WriteUnreadBitsOf(stream);
        manager->SendRPCToPlayer(name, relayed, target);
        return;
    }
    NetworkView* view = manager->FindView(viewID);
    if (view == nullptr)
    {
        NetworkPeerError(*manager, call->sender, "Could't invoke RPC function '%s' because the networkView '%s' doesn't exist", name,
                         viewID.ToString().c_str());
        return;
    }
    if (!manager->IsReceivingEnabledFrom(call->sender, (int)view->GetGroup()))
    {
        NetworkInfo(*manager, "RPC %s is ignored since the group of the network view is disabled.", name);
        return;
    }
    NetBitStream whole(call->input, ((size_t)call->numberOfBitsOfData + 7) / 8, false);
    manager->PerformRPC(name, (uint8_t)mode, viewID, view->GetGroup(), call->remoteTimestamp, call->sender, whole);
    Velta::GameObject* gameObject = view->GetGameObjectPtr();
    if (gameObject != nullptr)
        InvokeRPC(*gameObject, name, stream, call->sender, viewID, call->remoteTimestamp, view);
}

void InvokeRPC(Velta::GameObject& gameObject, const char* name, NetBitStream& stream, const SystemAddress& sender,
               const NetworkViewID& viewID, uint64_t timestamp, NetworkView* view)
{
    const size_t start = stream.GetReadOffset();
    const int32_t gameObjectID = gameObject.GetInstanceID();
    bool found = false;
    // The count is read again each turn: a script may add or remove components, or destroy the
    // object before it throws.
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        if (gameObject.GetComponentClassIDAtIndex(i) != kMonoBehaviourClassID)
            continue;
        MonoMethod* method = nullptr;
        RPCMethodLookup lookup = FindRPCMethod(*gameObject.GetComponentAtIndex(i), name, view, &method);
        if (lookup == kRPCMethodFailed)
            return;
        if (lookup == kRPCMethodNotHere)
            continue;
        stream.SetReadOffset(start);
        if (UnpackAndInvokeRPC(*static_cast<MonoBehaviour*>(gameObject.GetComponentAtIndex(i)), method, stream, sender, viewID, timestamp,
                               view))
            return;
        found = true;
        if (LookupObjectByInstanceID(gameObjectID) != &gameObject)
            return;
    }
    if (!found)
        ErrorStringObject(
            Format("RPC call failed because the function '%s' does not exist in any script attached to'%s'", name, gameObject.GetName()),
            ContextOf(view));
}

RPCMethodLookup FindRPCMethod(Velta::Component& component, const char* name, NetworkView* view, MonoMethod** method)
{
    MonoBehaviour* behaviour = ObjectCast<MonoBehaviour>(&component);
    if (behaviour == nullptr)
    {
        ErrorStringObject("RPC call failed because the observed object is not a script.", ContextOf(view));
        return kRPCMethodFailed;
    }
    *method = behaviour->FindMethod(name);
    if (*method == nullptr)
    {
        if (behaviour->GetInstance() != nullptr)
            return kRPCMethodNotHere;
        ErrorStringObject(Format("RPC call failed because the script couldn't be loaded. The function was '%s'.", name), ContextOf(view));
        return kRPCMethodFailed;
    }
    const CommonScriptingClasses* common = GetActiveCommonScriptingClasses();
    if (common == nullptr || common->rpc == nullptr || !ScriptingMethodHasAttribute(*method, common->rpc))
    {
        ErrorStringObject(
            Format("RPC call failed because the function '%s' in '%s' does not have the RPC attribute. You need to add the RPC "
                   "attribute in front of the function declaration",
                   name, MethodClassName(*method).c_str()),
            ContextOf(view));
        return kRPCMethodFailed;
    }
    return kRPCMethodFound;
}

bool UnpackAndInvokeRPC(MonoBehaviour& behaviour, MonoMethod* method, NetBitStream& stream, const SystemAddress& sender,
                        const NetworkViewID& viewID, uint64_t timestamp, NetworkView* view)
{
    const CommonScriptingClasses* common = GetActiveCommonScriptingClasses();
    MonoObject* instance = behaviour.GetInstance();
    MonoMethodSignature* signature = method != nullptr ? mono_method_signature(method) : nullptr;
    if (common == nullptr || instance == nullptr || signature == nullptr)
        return false;
    NetworkManager* manager = GetNetworkManagerPtr();
    NetworkMessageInfo info;
    info.timestamp = (double)timestamp / 1000.0;
    info.sender = manager != nullptr ? manager->GetPlayerID(sender) : -1;
    info.viewID = viewID;

    ArgumentArena arena;
    PinnedArguments pinned;
    const uint32_t count = mono_signature_get_param_count(signature);
    void** arguments = count > 0 ? static_cast<void**>(arena.Allocate(sizeof(void*) * count)) : nullptr;
    BitstreamPacker packer(stream, true);
    bool supported = true;
    void* iterator = nullptr;
    for (uint32_t i = 0; i < count && supported; ++i)
    {
        MonoType* type = mono_signature_get_params(signature, &iterator);
        void*& argument = arguments[i];
        switch (type != nullptr ? mono_type_get_type(type) : 0)
        {
            case kTypeBoolean:
            {
                bool value = false;
                packer.Serialize(value);
                argument = arena.New<uint8_t>(value ? 1 : 0);
                break;
            }
            case kTypeInt32:
            {
                int32_t value = 0;
                packer.Serialize(value);
                argument = arena.New(value);
                break;
            }
            case kTypeSingle:
            {
                float value = 0.0f;
                packer.Serialize(value, 0.0f);
                argument = arena.New(value);
                break;
            }
            case kTypeString: supported = DecodeString(stream, pinned, argument); break;
            case kTypeValueType: supported = DecodeValue(mono_class_from_mono_type(type), *common, packer, arena, info, argument); break;
            case kTypeSZArray: supported = DecodeByteArray(type, stream, *common, pinned, argument); break;
            default: supported = false; break;
        }
    }
    if (!supported || !packer.IsOk())
    {
        ReportMismatch(method, view);
        return false;
    }
    const int32_t behaviourID = behaviour.GetInstanceID();
    MonoObject* exception = nullptr;
    MonoObject* returned = mono_runtime_invoke(method, instance, arguments, &exception);
    if (exception != nullptr)
    {
        LogManagedException(exception, behaviourID);
        return false;
    }
    if (returned != nullptr)
        behaviour.StartCoroutineFromReturnValue(method, returned);
    return true;
}
