// Internal calls of VeltaEngine.BitStream: a script's OnSerializeNetworkView packs or unpacks its
// own state through the view's field packer. The stream's first field is that packer only while
// the callback runs (NetworkView sets and clears it); a stream kept past the call has none, and
// every call on it raises a VeltaException and leaves the caller's variable as it was. Values
// cross through a local copy, so a failed read leaves the managed variable untouched, as the
// packer leaves its own.
#include "Runtime/Export/BindingHelpers.h"
#include "Runtime/Export/ScheduledException.h"
#include "Runtime/ExportGenerated/InternalCallList.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Network/BitstreamPacker.h"
#include "Runtime/Network/NetworkViewID.h"

namespace
{
BitstreamPacker* StreamPackerField(MonoObject* self)
{
    return self != nullptr ? *reinterpret_cast<BitstreamPacker**>(reinterpret_cast<char*>(self) + sizeof(void*) * 2) : nullptr;
}

BitstreamPacker* StreamPacker(MonoObject* self)
{
    BitstreamPacker* packer = StreamPackerField(self);
    if (packer == nullptr)
        ScheduleVeltaException("%s", "The BitStream can only be used during OnSerializeNetworkView");
    return packer;
}

// One field of a value type: the caller's value in, the packed or unpacked value out.
template<class T, class... Threshold> void SerializeStreamValue(MonoObject* self, T* value, Threshold... threshold)
{
    BitstreamPacker* packer = StreamPacker(self);
    if (packer == nullptr || value == nullptr)
        return;
    T copy = ScriptingValueArgument(value);
    packer->Serialize(copy, threshold...);
    WriteScriptingValueResult(value, copy);
}

// bool BitStream.isReading { get } -> BitstreamPacker::IsReading
ScriptingBool BitStream_get_isReading(MonoObject* self)
{
    BitstreamPacker* packer = StreamPacker(self);
    return ToScriptingBool(packer != nullptr && packer->IsReading());
}

// bool BitStream.isWriting { get } -> !BitstreamPacker::IsReading
ScriptingBool BitStream_get_isWriting(MonoObject* self)
{
    BitstreamPacker* packer = StreamPacker(self);
    return ToScriptingBool(packer != nullptr && !packer->IsReading());
}

// void BitStream.SerializeBool(ref bool value) -> BitstreamPacker::Serialize(bool&)
void BitStream_SerializeBool(MonoObject* self, ScriptingBool* value)
{
    BitstreamPacker* packer = StreamPacker(self);
    if (packer == nullptr || value == nullptr)
        return;
    bool copy = FromScriptingBool(*value);
    packer->Serialize(copy);
    *value = ToScriptingBool(copy);
}

// void BitStream.SerializeByte(ref byte value) -> BitstreamPacker::Serialize(uint8_t&)
void BitStream_SerializeByte(MonoObject* self, uint8_t* value) { SerializeStreamValue(self, value); }

// void BitStream.SerializeInt(ref int value) -> BitstreamPacker::Serialize(int32_t&)
void BitStream_SerializeInt(MonoObject* self, int32_t* value) { SerializeStreamValue(self, value); }

// void BitStream.SerializeFloat(ref float value, float maxDelta) -> BitstreamPacker::Serialize(float&, threshold)
void BitStream_SerializeFloat(MonoObject* self, float* value, float maxDelta) { SerializeStreamValue(self, value, maxDelta); }

// void BitStream.INTERNAL_CALL_SerializeVector3(BitStream self, ref Vector3 value, float maxDelta) -> BitstreamPacker::Serialize(Vector3f&, threshold)
void BitStream_INTERNAL_CALL_SerializeVector3(MonoObject* self, Vector3f* value, float maxDelta)
{
    SerializeStreamValue(self, value, maxDelta);
}

// void BitStream.INTERNAL_CALL_SerializeQuaternion(BitStream self, ref Quaternion value, float maxDelta) -> BitstreamPacker::Serialize(Quaternionf&, threshold)
void BitStream_INTERNAL_CALL_SerializeQuaternion(MonoObject* self, Quaternionf* value, float maxDelta)
{
    SerializeStreamValue(self, value, maxDelta);
}

// void BitStream.INTERNAL_CALL_SerializeNetworkViewID(BitStream self, ref NetworkViewID value) -> BitstreamPacker::Serialize(NetworkViewID&)
void BitStream_INTERNAL_CALL_SerializeNetworkViewID(MonoObject* self, NetworkViewID* value) { SerializeStreamValue(self, value); }

// void BitStream.SerializeBytes(byte[] data) -> BitstreamPacker::Serialize(data, length): the
// array's length is the block's, in place
void BitStream_SerializeBytes(MonoObject* self, MonoArray* data)
{
    BitstreamPacker* packer = StreamPacker(self);
    if (packer == nullptr)
        return;
    if (data == nullptr)
    {
        ScheduleNullException("%s", "data");
        return;
    }
    const uintptr_t length = GetScriptingArraySize(data);
    packer->Serialize(length != 0 ? ScriptingArrayElements<uint8_t>(data) : nullptr, (size_t)length);
}
}

void RegisterBitStreamBindings(InternalCallList& calls)
{
    calls.Add<&BitStream_get_isReading>("VeltaEngine.BitStream::get_isReading");
    calls.Add<&BitStream_get_isWriting>("VeltaEngine.BitStream::get_isWriting");
    calls.Add<&BitStream_SerializeBool>("VeltaEngine.BitStream::SerializeBool");
    calls.Add<&BitStream_SerializeByte>("VeltaEngine.BitStream::SerializeByte");
    calls.Add<&BitStream_SerializeInt>("VeltaEngine.BitStream::SerializeInt");
    calls.Add<&BitStream_SerializeFloat>("VeltaEngine.BitStream::SerializeFloat");
    calls.Add<&BitStream_INTERNAL_CALL_SerializeVector3>("VeltaEngine.BitStream::INTERNAL_CALL_SerializeVector3");
    calls.Add<&BitStream_INTERNAL_CALL_SerializeQuaternion>("VeltaEngine.BitStream::INTERNAL_CALL_SerializeQuaternion");
    calls.Add<&BitStream_INTERNAL_CALL_SerializeNetworkViewID>("VeltaEngine.BitStream::INTERNAL_CALL_SerializeNetworkViewID");
    calls.Add<&BitStream_SerializeBytes>("VeltaEngine.BitStream::SerializeBytes");
}
