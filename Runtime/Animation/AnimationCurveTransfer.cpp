// The serialized form of a curve, the same for the three value types: node "AnimationCurve"
// version 2 with m_Curve (a vector of "Keyframe"), m_PreInfinity and m_PostInfinity ("int"),
// each with meta flags 1. Keys are stored as their floats in field order, so the read takes
// them as one block after checking the count against the bytes left. Keys stored in the file's
// resource image are copied out of it: the curve may outlive the file and its image.
#include "Runtime/Animation/AnimationCurve.h"

#include <type_traits>
#include "Runtime/Serialize/SerializeUtility.h"

namespace
{
// The reader's "ri_size" (a key count) and "ri_offset" (bytes) into its active image.
template<class Key> void ReadKeysFromResourceImage(dynamic_array<Key>& keys, BinaryReadTransfer& transfer)
{
    CachedStreamReader& reader = transfer.GetCachedReader();
    UInt32 count = 0, offset = 0;
    reader.Read(count);
    reader.Read(offset);
    keys.clear_dealloc();
    const UInt64 bytes = (UInt64)count * sizeof(Key);
    // A range that cannot be addressed in 32 bits is certainly outside the image.
    const UInt8* address = transfer.ResourceImageAddress(offset, bytes > 0xFFFFFFFFu ? 0xFFFFFFFFu : (UInt32)bytes);
    reader.SetActiveResourceImage(nullptr);
    if (address == nullptr)
        return;
    keys.resize_uninitialized(count);
    if (keys.size() == count && count != 0)
        memcpy(static_cast<void*>(keys.data()), address, (size_t)bytes);
}

template<class Key> void ReadKeys(dynamic_array<Key>& keys, BinaryReadTransfer& transfer)
{
    CachedStreamReader& reader = transfer.GetCachedReader();
    if (reader.GetActiveResourceImage() != nullptr)
    {
        ReadKeysFromResourceImage(keys, transfer);
        return;
    }
    SInt32 count = 0;
    reader.Read(count);
    if (!transfer.CheckCount(count, sizeof(Key)))
    {
        keys.clear();
        return;
    }
    keys.resize_uninitialized((size_t)count);
    if (keys.size() == (size_t)count && count > 0)
        reader.Read(keys.data(), (size_t)count * sizeof(Key));
}
}

template<class T>
template<class TransferFunction>
void AnimationCurveTpl<T>::TransferKeys(TransferFunction& transfer)
{
    if constexpr (std::is_same_v<TransferFunction, BinaryReadTransfer>)
        ReadKeys(m_Curve, transfer);
    else if constexpr (!std::is_same_v<TransferFunction, PPtrRemapTransfer>)
        transfer.Transfer(m_Curve, "m_Curve", kHideInEditorMask);
}

template<class T>
template<class TransferFunction>
void AnimationCurveTpl<T>::Transfer(TransferFunction& transfer)
{
    // A curve holds no persistent pointers.
    if constexpr (std::is_same_v<TransferFunction, PPtrRemapTransfer>)
        return;
    transfer.SetVersion(2);
    TransferKeys(transfer);
    transfer.TransferWithTypeString(m_PreInfinity, "m_PreInfinity", "int", kHideInEditorMask);
    transfer.TransferWithTypeString(m_PostInfinity, "m_PostInfinity", "int", kHideInEditorMask);
    if constexpr (std::is_same_v<TransferFunction, BinaryReadTransfer>)
        InvalidateCache();
}

#define VELTA_INSTANTIATE_CURVE_TRANSFER(Type) \
    template void AnimationCurveTpl<Type>::Transfer<BinaryWriteTransfer>(BinaryWriteTransfer&); \
    template void AnimationCurveTpl<Type>::Transfer<BinaryReadTransfer>(BinaryReadTransfer&); \
    template void AnimationCurveTpl<Type>::Transfer<PPtrRemapTransfer>(PPtrRemapTransfer&); \
    template void AnimationCurveTpl<Type>::Transfer<TypeTreeTransfer>(TypeTreeTransfer&);

VELTA_INSTANTIATE_CURVE_TRANSFER(float)
VELTA_INSTANTIATE_CURVE_TRANSFER(Vector3f)
VELTA_INSTANTIATE_CURVE_TRANSFER(Quaternionf)
