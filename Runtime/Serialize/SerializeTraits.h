#pragma once
// The per-type serialization traits: each field type's name and how each transfer visits it.
#include <map>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Serialize/SerializationTypes.h"
#include "Runtime/Serialize/TransferFlags.h"
#include "Runtime/Utilities/dynamic_array.h"

// How each field type is named and visited by the four transfer kinds. A class type T gets its
// name from T::GetTypeString() and is visited by its member template T::Transfer(transfer).
//
// Members every traits class offers:
//   GetTypeString()            the type name recorded in type trees
//   kIsBasicType               a plain value whose bytes are its encoding
//   kMinByteSize               the fewest bytes one value takes in the binary form (bounds
//                              element counts read from data)
//   kTransfersWholeField       the traits transfer the field themselves, node included
//                              (persistent pointers), through TransferField
//   Transfer(data, transfer)   visits the value's contents

// Declares a serializable struct's type name and field routine.
#define DECLARE_SERIALIZE(TypeName) \
    static const char* GetTypeString() { return #TypeName; } \
    template<class TransferFunction> void Transfer(TransferFunction& transfer);

template<class T, class Enable = void>
struct SerializeTraits
{
    static const char* GetTypeString() { return T::GetTypeString(); }
    static constexpr bool kIsBasicType = false;
    static constexpr bool kTransfersWholeField = false;
    static constexpr size_t kMinByteSize = 1;
    template<class TransferFunction> static void Transfer(T& data, TransferFunction& transfer) { data.Transfer(transfer); }
};

template<class T>
struct SerializeTraitsBasic
{
    static constexpr bool kIsBasicType = true;
    static constexpr bool kTransfersWholeField = false;
    static constexpr size_t kMinByteSize = sizeof(T);
    template<class TransferFunction> static void Transfer(T& data, TransferFunction& transfer) { transfer.TransferBasicData(data); }
};

#define VELTA_BASIC_SERIALIZE_TRAITS(Type, Name) \
    template<> struct SerializeTraits<Type> : SerializeTraitsBasic<Type> { static const char* GetTypeString() { return Name; } };

VELTA_BASIC_SERIALIZE_TRAITS(float, "float")
VELTA_BASIC_SERIALIZE_TRAITS(double, "double")
VELTA_BASIC_SERIALIZE_TRAITS(SInt32, "SInt32")
VELTA_BASIC_SERIALIZE_TRAITS(UInt32, "UInt32")
VELTA_BASIC_SERIALIZE_TRAITS(SInt16, "SInt16")
VELTA_BASIC_SERIALIZE_TRAITS(UInt16, "UInt16")
VELTA_BASIC_SERIALIZE_TRAITS(UInt8, "UInt8")
VELTA_BASIC_SERIALIZE_TRAITS(SInt8, "SInt8")
VELTA_BASIC_SERIALIZE_TRAITS(char, "char")
VELTA_BASIC_SERIALIZE_TRAITS(bool, "bool")
VELTA_BASIC_SERIALIZE_TRAITS(UInt64, "UInt64")
VELTA_BASIC_SERIALIZE_TRAITS(SInt64, "SInt64")

// Enumerations are stored as SInt32 under the type name "int".
template<class T>
struct SerializeTraits<T, typename std::enable_if<std::is_enum<T>::value>::type>
{
    static const char* GetTypeString() { return "int"; }
    static constexpr bool kIsBasicType = false;
    static constexpr bool kTransfersWholeField = false;
    static constexpr size_t kMinByteSize = 4;
    template<class TransferFunction> static void Transfer(T& data, TransferFunction& transfer)
    {
        SInt32 value = (SInt32)data;
        transfer.TransferBasicData(value);
        data = (T)value;
    }
};

// Containers: the kinds implement the element walk.
template<class Traits, class Allocator>
struct SerializeTraits<std::basic_string<char, Traits, Allocator>>
{
    typedef std::basic_string<char, Traits, Allocator> value_type;
    static const char* GetTypeString() { return "string"; }
    static constexpr bool kIsBasicType = false;
    static constexpr bool kTransfersWholeField = false;
    static constexpr size_t kMinByteSize = 4;
    template<class TransferFunction> static void Transfer(value_type& data, TransferFunction& transfer) { transfer.TransferString(data); }
};

template<class T, class Allocator>
struct SerializeTraits<std::vector<T, Allocator>>
{
    typedef std::vector<T, Allocator> value_type;
    static const char* GetTypeString() { return "vector"; }
    static constexpr bool kIsBasicType = false;
    static constexpr bool kTransfersWholeField = false;
    static constexpr size_t kMinByteSize = 4;
    template<class TransferFunction> static void Transfer(value_type& data, TransferFunction& transfer) { transfer.TransferSTLStyleArray(data); }
};

// A labelled array has the vector's form; a byte array is followed by alignment to 4.
template<class T>
struct SerializeTraits<dynamic_array<T>>
{
    typedef dynamic_array<T> value_type;
    static const char* GetTypeString() { return "vector"; }
    static constexpr bool kIsBasicType = false;
    static constexpr bool kTransfersWholeField = false;
    static constexpr size_t kMinByteSize = 4;
    template<class TransferFunction> static void Transfer(value_type& data, TransferFunction& transfer) { transfer.TransferSTLStyleArray(data); }
};

// A 4-byte unsigned field recorded under the type name "unsigned int" (a different name from
// "UInt32" in type trees; the same four bytes in the binary form).
template<class TransferFunction> void TransferUnsignedInt(TransferFunction& transfer, UInt32& data, const char* name, UInt32 metaFlags = 0)
{
    transfer.TransferWithTypeString(data, name, "unsigned int", metaFlags);
}

template<class K, class V, class Compare, class Allocator>
struct SerializeTraits<std::map<K, V, Compare, Allocator>>
{
    typedef std::map<K, V, Compare, Allocator> value_type;
    static const char* GetTypeString() { return "map"; }
    static constexpr bool kIsBasicType = false;
    static constexpr bool kTransfersWholeField = false;
    static constexpr size_t kMinByteSize = 4;
    template<class TransferFunction> static void Transfer(value_type& data, TransferFunction& transfer) { transfer.TransferSTLStyleMap(data); }
};

template<class A, class B>
struct SerializeTraits<std::pair<A, B>>
{
    static const char* GetTypeString() { return "pair"; }
    static constexpr bool kIsBasicType = false;
    static constexpr bool kTransfersWholeField = false;
    static constexpr size_t kMinByteSize = SerializeTraits<A>::kMinByteSize + SerializeTraits<B>::kMinByteSize;
    template<class TransferFunction> static void Transfer(std::pair<A, B>& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.first, "first");
        transfer.Transfer(data.second, "second");
    }
};

// True for containers whose elements are single bytes: their data is followed by alignment.
template<class T> constexpr bool IsByteElement()
{
    return SerializeTraits<T>::kIsBasicType && sizeof(T) == 1;
}

// Traits of a persistent pointer type P to class C: P offers GetInstanceID and SetInstanceID,
// C offers GetClassStringStatic. Each kind transfers it through TransferPPtr.
template<class P, class C>
struct PPtrSerializeTraits
{
    static const char* GetTypeString()
    {
        static const std::string name = std::string("PPtr<") + C::GetClassStringStatic() + ">";
        return name.c_str();
    }
    static constexpr bool kIsBasicType = false;
    static constexpr bool kTransfersWholeField = true;
    static constexpr size_t kMinByteSize = 8;
    template<class TransferFunction> static void TransferField(P& data, const char* name, UInt32 metaFlags, TransferFunction& transfer)
    {
        SInt32 instanceID = data.GetInstanceID();
        transfer.TransferPPtr(instanceID, GetTypeString(), name, metaFlags, &data);
        data.SetInstanceID(instanceID);
    }
};

// Persistent pointers in both in-memory forms share one serialized form.
template<class T> struct SerializeTraits<PPtr<T>> : PPtrSerializeTraits<PPtr<T>, T> {};
template<class T> struct SerializeTraits<TaggedObjectPtr<T>> : PPtrSerializeTraits<TaggedObjectPtr<T>, T> {};

// Math value types.
#define VELTA_COMPOSITE_SERIALIZE_TRAITS_BEGIN(Type, Name, Size) \
    template<> struct SerializeTraits<Type> \
    { \
        static const char* GetTypeString() { return Name; } \
        static constexpr bool kIsBasicType = false; \
        static constexpr bool kTransfersWholeField = false; \
        static constexpr size_t kMinByteSize = Size; \
        template<class TransferFunction> static void Transfer(Type& data, TransferFunction& transfer) \
        {
#define VELTA_COMPOSITE_SERIALIZE_TRAITS_END } };

VELTA_COMPOSITE_SERIALIZE_TRAITS_BEGIN(Vector2f, "Vector2f", 8)
    transfer.AddMetaFlag(kTransferUsingFlowMappingStyle);
    transfer.Transfer(data.x, "x");
    transfer.Transfer(data.y, "y");
VELTA_COMPOSITE_SERIALIZE_TRAITS_END

VELTA_COMPOSITE_SERIALIZE_TRAITS_BEGIN(Vector3f, "Vector3f", 12)
    transfer.AddMetaFlag(kTransferUsingFlowMappingStyle);
    transfer.Transfer(data.x, "x");
    transfer.Transfer(data.y, "y");
    transfer.Transfer(data.z, "z");
VELTA_COMPOSITE_SERIALIZE_TRAITS_END

VELTA_COMPOSITE_SERIALIZE_TRAITS_BEGIN(Vector4f, "Vector4f", 16)
    transfer.AddMetaFlag(kTransferUsingFlowMappingStyle);
    transfer.Transfer(data.x, "x");
    transfer.Transfer(data.y, "y");
    transfer.Transfer(data.z, "z");
    transfer.Transfer(data.w, "w");
VELTA_COMPOSITE_SERIALIZE_TRAITS_END

VELTA_COMPOSITE_SERIALIZE_TRAITS_BEGIN(Quaternionf, "Quaternionf", 16)
    transfer.AddMetaFlag(kTransferUsingFlowMappingStyle);
    transfer.Transfer(data.x, "x");
    transfer.Transfer(data.y, "y");
    transfer.Transfer(data.z, "z");
    transfer.Transfer(data.w, "w");
VELTA_COMPOSITE_SERIALIZE_TRAITS_END

// Stored row by row, while the matrix keeps its columns one after another.
VELTA_COMPOSITE_SERIALIZE_TRAITS_BEGIN(Matrix4x4f, "Matrix4x4f", 64)
    static const char* const kNames[16] = {"e00", "e01", "e02", "e03", "e10", "e11", "e12", "e13",
                                           "e20", "e21", "e22", "e23", "e30", "e31", "e32", "e33"};
    for (int row = 0; row < 4; row++)
        for (int column = 0; column < 4; column++)
            transfer.Transfer(data.Get(row, column), kNames[row * 4 + column]);
VELTA_COMPOSITE_SERIALIZE_TRAITS_END

VELTA_COMPOSITE_SERIALIZE_TRAITS_BEGIN(AABB, "AABB", 24)
    transfer.Transfer(data.m_Center, "m_Center");
    transfer.Transfer(data.m_Extent, "m_Extent");
VELTA_COMPOSITE_SERIALIZE_TRAITS_END

VELTA_COMPOSITE_SERIALIZE_TRAITS_BEGIN(Rectf, "Rectf", 16)
    transfer.SetVersion(2);
    transfer.Transfer(data.x, "x");
    transfer.Transfer(data.y, "y");
    transfer.Transfer(data.width, "width");
    transfer.Transfer(data.height, "height");
VELTA_COMPOSITE_SERIALIZE_TRAITS_END

VELTA_COMPOSITE_SERIALIZE_TRAITS_BEGIN(ColorRGBAf, "ColorRGBA", 16)
    transfer.AddMetaFlag(kTransferUsingFlowMappingStyle);
    transfer.Transfer(data.r, "r", kHideInEditorMask);
    transfer.Transfer(data.g, "g", kHideInEditorMask);
    transfer.Transfer(data.b, "b", kHideInEditorMask);
    transfer.Transfer(data.a, "a", kHideInEditorMask);
VELTA_COMPOSITE_SERIALIZE_TRAITS_END

// The four bytes as they lie in memory, as one UInt32; the transfers only copy its bytes.
VELTA_COMPOSITE_SERIALIZE_TRAITS_BEGIN(ColorRGBA32, "ColorRGBA", 4)
    static_assert(sizeof(ColorRGBA32) == sizeof(UInt32), "packed colour");
    transfer.SetVersion(2);
    transfer.Transfer(*reinterpret_cast<UInt32*>(&data), "rgba", kHideInEditorMask);
VELTA_COMPOSITE_SERIALIZE_TRAITS_END
