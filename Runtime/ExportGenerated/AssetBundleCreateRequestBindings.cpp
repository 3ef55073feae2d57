// Internal calls of VeltaEngine.AssetBundleCreateRequest, a managed AsyncOperation whose
// native-pointer field holds an AssetBundleCreateRequest.
#include "Runtime/Export/AsyncOperationExport.h"
#include "Runtime/Export/BindingHelpers.h"
#include "Runtime/ExportGenerated/InternalCallList.h"
#include "Runtime/Misc/AssetBundle.h"
#include "Runtime/Misc/AssetBundleCreateRequest.h"

namespace
{
// AssetBundle AssetBundleCreateRequest.assetBundle { get; } -> the wrapper of the bundle the
// operation made, null while none (or once it is gone); a request a script made itself holds
// no operation and has none
MonoObject* AssetBundleCreateRequest_get_assetBundle(MonoObject* self)
{
    AssetBundleCreateRequest* request = static_cast<AssetBundleCreateRequest*>(ScriptingAsyncOperation(self));
    AssetBundle* bundle = request != nullptr ? static_cast<AssetBundle*>(request->GetAssetBundle()) : nullptr;
    return bundle != nullptr ? ObjectToScriptingObject(bundle) : nullptr;
}
}

void RegisterAssetBundleCreateRequestBindings(InternalCallList& calls)
{
    calls.Add<&AssetBundleCreateRequest_get_assetBundle>("VeltaEngine.AssetBundleCreateRequest::get_assetBundle");
}
