#pragma once
// The pending operation that makes an asset bundle from its bytes.
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Misc/PreloadManager.h"

class AssetBundle;

// The operation behind a managed AssetBundleCreateRequest: whatever makes a bundle from its file
// derives from it and stores the bundle here when it is made; until then it is null.
class AssetBundleCreateRequest : public PreloadManagerOperation
{
public:
    PPtr<AssetBundle> GetAssetBundle() const { return m_AssetBundle; }
    void SetAssetBundle(PPtr<AssetBundle> bundle) { m_AssetBundle = bundle; }

protected:
    PPtr<AssetBundle> m_AssetBundle;
};
