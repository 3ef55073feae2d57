#pragma once
// The transfer that reads an object's fields from a serialized file's bytes; the writer is
// BinaryWriteTransfer.h.
#include <algorithm>
#include <string>
#include <type_traits>
#include "Runtime/Serialize/CacheReader.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializeTraits.h"

// Where a streamed companion image keeps data that is read later.
struct ResourceImageReferenceInfo
{
    UInt32 offset = 0;
    UInt32 size = 0;
    std::string path;
};

// Fills each visited field from its encoding through a CachedStreamReader bounded to the
// object's byte range. Counts read from the data are checked against the bytes left in that
// range before anything is allocated: a count that cannot fit marks the object out of range.
class BinaryReadTransfer
{
public:
    explicit BinaryReadTransfer(UInt32 flags = 0) : m_Flags(flags) {}

    CachedStreamReader& GetCachedReader() { return m_Cache; }
    UInt32 GetFlags() const { return m_Flags; }

    template<class T> void Transfer(T& data, const char* name, UInt32 metaFlags = 0)
    {
        if constexpr (SerializeTraits<T>::kTransfersWholeField)
            SerializeTraits<T>::TransferField(data, name, metaFlags, *this);
        else
            SerializeTraits<T>::Transfer(data, *this);
    }
    template<class T> void TransferWithTypeString(T& data, const char* name, const char*, UInt32 metaFlags = 0) { Transfer(data, name, metaFlags); }
    template<class T> void TransferBasicData(T& data) { m_Cache.Read(data); }
    // A stored byte other than 0 or 1 is no C++ bool: any nonzero byte reads as true.
    void TransferBasicData(bool& data)
    {
        UInt8 byte = 0;
        m_Cache.Read(byte);
        data = byte != 0;
    }

    // Run-time protocol for fields without a C++ type of their own (script fields). The array
    // size is checked against the bytes left, counting elementMinBytes per element.
    void BeginTransfer(const char*, const char*, void*, UInt32) {}
    void EndTransfer() {}
    void BeginArrayTransfer(const char*, const char*, SInt32& size, UInt32, size_t elementMinBytes = 1);
    void EndArrayTransfer() {}

    void TransferPPtr(SInt32& instanceID, const char* typeName, const char* name, UInt32 metaFlags = 0, void* dataAddress = nullptr);

    void Align() { m_Cache.Align(); }
    // Reads the byte count; a count that does not fit in the object's range becomes 0.
    void TransferTypeless(SInt32& byteCount, const char* name, UInt32 metaFlags = 0);
    // Copies the bytes, or skips them when data is null; then aligns. A count of 0 does nothing.
    void TransferTypelessData(SInt32 byteCount, void* data);
    void SetVersion(SInt32) {}
    void AddMetaFlag(UInt32) {}

    void UseResourceImage(int index) { m_Cache.SetActiveResourceImage(m_Cache.GetResourceImage(index)); }
    // The active image's bytes at [offset, offset + size); null (with a report) when no image is
    // active or the range lies outside it.
    const UInt8* ResourceImageAddress(UInt32 offset, UInt32 size);
    void ResourceImageReference(UInt32 offset, UInt32 size, ResourceImageReferenceInfo& info);

    // True when count elements of at least elementBytes each fit in what is left of the range;
    // otherwise the reader is marked out of bounds (with its report).
    bool CheckCount(SInt32 count, size_t elementBytes);

    template<class S> void TransferString(S& data)
    {
        SInt32 size = 0;
        m_Cache.Read(size);
        if (!CheckCount(size, 1))
        {
            data.clear();
            return;
        }
        data.resize((size_t)size);
        if (size > 0)
            m_Cache.Read(&data[0], (size_t)size);
        Align();
    }

    template<class C> void TransferSTLStyleArray(C& data)
    {
        typedef typename C::value_type Element;
        if constexpr (SerializeTraits<Element>::kIsBasicType)
        {
            if (m_Cache.GetActiveResourceImage() != nullptr)
            {
                ReadArrayFromResourceImage(data);
                return;
            }
        }
        SInt32 size = 0;
        m_Cache.Read(size);
        if (!CheckCount(size, SerializeTraits<Element>::kMinByteSize))
        {
            data.clear();
            return;
        }
        data.resize((size_t)size);
        if constexpr (SerializeTraits<Element>::kIsBasicType && !std::is_same_v<Element, bool>)
        {
            if (size > 0)
                m_Cache.Read(data.data(), data.size() * sizeof(Element));
        }
        else
        {
            for (Element& element : data)
                Transfer(element, "data");
        }
        if constexpr (IsByteElement<Element>())
            Align();
    }

    template<class M> void TransferSTLStyleMap(M& data)
    {
        typedef std::pair<typename M::key_type, typename M::mapped_type> Element;
        SInt32 size = 0;
        m_Cache.Read(size);
        data.clear();
        if (!CheckCount(size, SerializeTraits<Element>::kMinByteSize))
            return;
        for (SInt32 i = 0; i < size; i++)
        {
            Element element;
            Transfer(element, "data");
            data.insert(std::move(element));
        }
    }

private:
    // The array's bytes live in the active companion image: read "ri_size" (bytes) and
    // "ri_offset" and copy from there.
    template<class C> void ReadArrayFromResourceImage(C& data)
    {
        typedef typename C::value_type Element;
        UInt32 size = 0, offset = 0;
        m_Cache.Read(size);
        m_Cache.Read(offset);
        const UInt8* address = ResourceImageAddress(offset, size);
        m_Cache.SetActiveResourceImage(nullptr);
        data.clear();
        if (address == nullptr || size % sizeof(Element) != 0)
            return;
        data.resize(size / sizeof(Element));
        if constexpr (std::is_same_v<Element, bool>)
        {
            for (UInt32 i = 0; i < size; i++)
                data[i] = address[i] != 0;
        }
        else if (size > 0)
            memcpy(data.data(), address, size);
    }

    CachedStreamReader m_Cache;
    UInt32 m_Flags;
};
