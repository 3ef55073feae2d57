// The serialized form of asset bundles: the name-to-asset table, preload table and infos.
#include "Runtime/Misc/AssetBundle.h"
#include <type_traits>
#include "Runtime/Platform/VeltaWebStream.h"
#include "Runtime/Serialize/SerializeUtility.h"

// The container is an ordered multimap serialized as "map": equal names keep their data order.
template<class K, class V, class Compare, class Allocator>
struct SerializeTraits<std::multimap<K, V, Compare, Allocator>>
{
    typedef std::multimap<K, V, Compare, Allocator> value_type;
    static const char* GetTypeString() { return "map"; }
    static constexpr bool kIsBasicType = false;
    static constexpr bool kTransfersWholeField = false;
    static constexpr size_t kMinByteSize = 4;
    template<class TransferFunction> static void Transfer(value_type& data, TransferFunction& transfer) { transfer.TransferSTLStyleMap(data); }
};

template<class TransferFunction> void AssetInfo::Transfer(TransferFunction& transfer)
{
    transfer.TransferWithTypeString(preloadIndex, "preloadIndex", "int");
    transfer.TransferWithTypeString(preloadSize, "preloadSize", "int");
    transfer.Transfer(asset, "asset");
}

template<class TransferFunction> void AssetBundleScriptInfo::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(className, "className");
    transfer.Transfer(nameSpace, "nameSpace");
    transfer.Transfer(assemblyName, "assemblyName");
    transfer.Transfer(hash, "hash");
}

template<class TransferFunction> void AssetBundleClassInfo::Transfer(TransferFunction& transfer)
{
    transfer.TransferWithTypeString(first, "first", "int");
    transfer.Transfer(second, "second");
}

IMPLEMENT_OBJECT_CLASS(AssetBundle)
IMPLEMENT_OBJECT_SERIALIZE(AssetBundle)

AssetBundle::AssetBundle(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode)
{
    SetHideFlags(4);
}

AssetBundle::~AssetBundle()
{
    if (m_WebStream != nullptr)
        m_WebStream->Release();
    m_WebStream = nullptr;
    delete m_Strings;
    m_Strings = nullptr;
}

namespace
{
template<class Base, class TransferFunction>
concept HasFieldTransfer = requires(Base& base, TransferFunction& transfer) { base.Transfer(transfer); };

template<class Base, class TransferFunction> void TransferBaseFields(Base& base, TransferFunction& transfer)
{
    base.Transfer(transfer);
}
}

template<class TransferFunction> void AssetBundle::Transfer(TransferFunction& transfer)
{
    // The named-object part comes first once that class serializes its fields.
    if constexpr (HasFieldTransfer<Super, TransferFunction>)
        TransferBaseFields<Super>(*this, transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_PreloadTable, "m_PreloadTable");
    if constexpr (std::is_same_v<TransferFunction, PPtrRemapTransfer>)
    {
        // Container entries are shown to the remap functor on a copy; the lists and the main
        // asset are remapped in place.
        for (auto& entry : m_Container)
        {
            AssetInfo copy = entry.second;
            transfer.Transfer(copy, "second");
        }
    }
    else
        transfer.Transfer(m_Container, "m_Container");
    transfer.Transfer(m_MainAsset, "m_MainAsset");
    transfer.Transfer(m_ScriptCompatibility, "m_ScriptCompatibility");
    transfer.Transfer(m_ClassCompatibility, "m_ClassCompatibility");
}
