#pragma once
// The asset bundle: a table from asset names to the objects of a downloaded data file.
#include <map>
#include <string>
#include <vector>
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Serialize/SerializeTraits.h"

class VeltaWebStream;

// A stretch [preloadIndex, preloadIndex + preloadSize) of the preload table and the asset.
struct AssetInfo
{
    SInt32 preloadIndex = 0;
    SInt32 preloadSize = 0;
    PPtr<Object> asset;

    DECLARE_SERIALIZE(AssetInfo)
};

struct AssetBundleScriptInfo
{
    std::string className;
    std::string nameSpace;
    std::string assemblyName;
    UInt32 hash = 0;

    DECLARE_SERIALIZE(AssetBundleScriptInfo)
};

// One engine class the package was built against: class ID and a 32-bit value.
struct AssetBundleClassInfo
{
    SInt32 first = 0;
    UInt32 second = 0;

    static const char* GetTypeString() { return "pair"; }
    template<class TransferFunction> void Transfer(TransferFunction& transfer);
};

// The index object of a downloadable package of assets. Loading assets out of the package
// goes through the persistent manager, which reads this object from the package's file.
class AssetBundle : public NamedObject
{
    DECLARE_OBJECT_CLASS(AssetBundle, NamedObject, 142)
    DECLARE_OBJECT_SERIALIZE()
public:
    typedef std::multimap<std::string, AssetInfo> AssetMap;

    AssetBundle(MemoryLabel label, ObjectCreationMode mode);

    virtual bool IsBulkDataAsset() const override { return true; }

    std::vector<AssetBundleScriptInfo> m_ScriptCompatibility;
    std::vector<AssetBundleClassInfo> m_ClassCompatibility;
    std::vector<PPtr<Object>> m_PreloadTable;
    AssetInfo m_MainAsset;
    AssetMap m_Container;

    // Run-time attachments, released with the bundle. The bundle takes over one reference to
    // the stream and the ownership of the list.
    void SetWebStream(VeltaWebStream* stream) { m_WebStream = stream; }
    VeltaWebStream* GetWebStream() const { return m_WebStream; }
    void SetStringList(std::vector<std::string>* strings) { m_Strings = strings; }
    std::vector<std::string>* GetStringList() const { return m_Strings; }

protected:
    virtual ~AssetBundle() override;

private:
    VeltaWebStream* m_WebStream = nullptr;
    std::vector<std::string>* m_Strings = nullptr;
};
