#pragma once
// The transfer that visits and rewrites every persistent pointer of an object.
#include <vector>
#include "Runtime/Allocator/STLAllocator.h"
#include "Runtime/Serialize/GenerateIDFunctor.h"
#include "Runtime/Serialize/SerializeTraits.h"

// Visits every persistent pointer of an object and hands its instance ID, with the meta flags
// of the fields that enclose it, to a GenerateIDFunctor; stores the answer when writing back.
class PPtrRemapTransfer
{
public:
    PPtrRemapTransfer(UInt32 flags, bool writeBack);

    void SetGenerateIDFunctor(GenerateIDFunctor* functor) { m_Functor = functor; }
    GenerateIDFunctor* GetGenerateIDFunctor() const { return m_Functor; }
    UInt32 GetFlags() const { return m_Flags; }
    UInt32 GetMetaFlags() const { return m_CurrentMetaFlags; }
    size_t GetMetaFlagDepth() const { return m_MetaFlags.size(); }

    template<class T> void Transfer(T& data, const char* name, UInt32 metaFlags = 0)
    {
        if constexpr (SerializeTraits<T>::kTransfersWholeField)
            SerializeTraits<T>::TransferField(data, name, metaFlags, *this);
        else if constexpr (!SerializeTraits<T>::kIsBasicType)
        {
            const bool pushed = PushMetaFlags(metaFlags);
            SerializeTraits<T>::Transfer(data, *this);
            PopMetaFlags(pushed);
        }
    }
    template<class T> void TransferWithTypeString(T& data, const char* name, const char*, UInt32 metaFlags = 0) { Transfer(data, name, metaFlags); }
    template<class T> void TransferBasicData(T&) {}

    // Run-time protocol for fields without a C++ type of their own (script fields).
    void BeginTransfer(const char*, const char*, void*, UInt32 metaFlags) { m_Pushed.push_back(PushMetaFlags(metaFlags)); }
    void EndTransfer() { PopMetaFlags(m_Pushed.back()); m_Pushed.pop_back(); }
    void BeginArrayTransfer(const char* name, const char* typeName, SInt32&, UInt32 metaFlags) { BeginTransfer(name, typeName, nullptr, metaFlags); }
    void EndArrayTransfer() { EndTransfer(); }

    void TransferPPtr(SInt32& instanceID, const char* typeName, const char* name, UInt32 metaFlags = 0, void* dataAddress = nullptr);

    void Align() {}
    void TransferTypeless(SInt32&, const char*, UInt32 = 0) {}
    void TransferTypelessData(SInt32, void*) {}
    void SetVersion(SInt32) {}
    void AddMetaFlag(UInt32) {}
    void UseResourceImage(int) {}

    template<class S> void TransferString(S&) {}
    template<class C> void TransferSTLStyleArray(C& data)
    {
        typedef typename C::value_type Element;
        if constexpr (!SerializeTraits<Element>::kIsBasicType)
        {
            for (Element& element : data)
                Transfer(element, "data");
        }
    }
    template<class M> void TransferSTLStyleMap(M& data)
    {
        typedef typename M::key_type Key;
        for (auto& entry : data)
        {
            // Keys order the map and are visited without being changed.
            Key key = entry.first;
            Transfer(key, "first");
            Transfer(entry.second, "second");
        }
    }

private:
    bool PushMetaFlags(UInt32 metaFlags);
    void PopMetaFlags(bool pushed);

    GenerateIDFunctor* m_Functor;
    std::vector<SInt32, STLAllocator<SInt32, kMemSerializationTemp>> m_MetaFlags;
    std::vector<bool, STLAllocator<bool, kMemSerializationTemp>> m_Pushed;
    UInt32 m_CurrentMetaFlags;
    UInt32 m_Flags;
    bool m_WriteBack;
};
