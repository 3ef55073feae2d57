/*
 * Flattens an object's fields into bytes that carry no field names or type strings, so a reader
 * has to visit the same fields in the same order. Transfer hands each field to its
 * SerializeTraits, which may call back in here, as BitField's do for m_Bits, until plain values
 * reach m_Cache. Strings, arrays and maps put an SInt32 count ahead of their elements. The version
 * and meta flag hooks are empty because nothing is stored for them.
 */
#pragma once
// The transfer that writes an object's fields as bytes; the reader is BinaryReadTransfer.h.
#include <type_traits>
#include "Runtime/Serialize/CacheWriter.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializeTraits.h"

// Appends each visited field's little-endian encoding to a CachedStreamWriter. Callers position
// the writer (GetCachedWriter().InitWrite) before the object's routine runs and complete it after.
class BinaryWriteTransfer
{
public:
    explicit BinaryWriteTransfer(UInt32 flags = 0) : m_Flags(flags) {}

    CachedStreamWriter& GetCachedWriter() { return m_Cache; }
    UInt32 GetFlags() const { return m_Flags; }

    template<class T> void Transfer(T& data, const char* name, UInt32 metaFlags = 0)
    {
        // Chosen at compile time, so a trait needs only the function that its kTransfersWholeField
        // selects; the name and metaFlags reach only the whole-field kind.
        if constexpr (SerializeTraits<T>::kTransfersWholeField)
            SerializeTraits<T>::TransferField(data, name, metaFlags, *this);
        else
            SerializeTraits<T>::Transfer(data, *this);
    }
    template<class T> void TransferWithTypeString(T& data, const char* name, const char*, UInt32 metaFlags = 0) { Transfer(data, name, metaFlags); }
    template<class T> void TransferBasicData(T& data) { m_Cache.Write(data); }
    void TransferBasicData(bool& data)
    {
        UInt8 byte = data ? 1 : 0;
        m_Cache.Write(byte);
    }

    // Run-time protocol for fields without a C++ type of their own (script fields).
    void BeginTransfer(const char*, const char*, void*, UInt32) {}
    void EndTransfer() {}
    void BeginArrayTransfer(const char*, const char*, SInt32& size, UInt32) { m_Cache.Write(size); }
    void EndArrayTransfer() {}

    void TransferPPtr(SInt32& instanceID, const char* typeName, const char* name, UInt32 metaFlags = 0, void* dataAddress = nullptr);

    void Align() { m_Cache.Align(); }
    // Writes just the count; the bytes must follow through TransferTypelessData, which also pads
    // them.
    void TransferTypeless(SInt32& byteCount, const char* name, UInt32 metaFlags = 0) { m_Cache.Write(byteCount); }
    void TransferTypelessData(SInt32 byteCount, const void* data);
    void SetVersion(SInt32) {}
    void AddMetaFlag(UInt32) {}
    void UseResourceImage(int) {}

    template<class S> void TransferString(S& data)
    {
        SInt32 size = (SInt32)data.size();
        m_Cache.Write(size);
        for (size_t i = 0; i < data.size(); i++)
            m_Cache.Write(data[i]);
        Align();
    }
    template<class C> void TransferSTLStyleArray(C& data)
    {
        typedef typename C::value_type Element;
        SInt32 size = (SInt32)data.size();
        m_Cache.Write(size);
        if constexpr (SerializeTraits<Element>::kIsBasicType && !std::is_same_v<Element, bool>)
        {
            if (size > 0)
                m_Cache.Write(data.data(), data.size() * sizeof(Element));
        }
        else
        {
            for (Element& element : data)
                Transfer(element, "data");
        }
        // Byte elements can end off a 4-byte boundary: from an aligned start, a count of 5 and its
        // 5 bytes take 9, padded to 12.
        if constexpr (IsByteElement<Element>())
            Align();
    }
    template<class M> void TransferSTLStyleMap(M& data)
    {
        typedef typename M::key_type Key;
        typedef typename M::mapped_type Value;
        SInt32 size = (SInt32)data.size();
        m_Cache.Write(size);
        for (auto& entry : data)
        {
            // The map's own key is const while Transfer takes a mutable reference, so each entry
            // is copied into a pair first.
            std::pair<Key, Value> element(entry.first, entry.second);
            Transfer(element, "data");
        }
    }

private:
    CachedStreamWriter m_Cache;
    UInt32 m_Flags;
};
