// Internal calls of VeltaEngine.WWW, a managed object holding one reference on a transfer in its
// native-pointer field (null once disposed).
#include "Runtime/Platform/GameServicesTextures.h"
#include "Runtime/Platform/iPhoneWWW.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Export/BindingHelpers.h"
#include "Runtime/Export/ScheduledException.h"
#include "Runtime/Graphics/ImageDecoding.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/ExportGenerated/InternalCallList.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Scripting/FinalizerReleaseQueue.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
const char* kDisposed = "WWW class has already been disposed.";
const char* kCachedData = "WWWCached data can only be accessed using the assetBundle property!";
// A texture made for a download is woken as loaded textures are.
const int kAwakeModeForDownloadedTexture = 4;

WWW** TransferField(MonoObject* self) { return reinterpret_cast<WWW**>(reinterpret_cast<char*>(self) + sizeof(void*) * 2); }

void ReleaseTransfer(void* record) { static_cast<WWW*>(record)->Release(); }

// void WWW.InitWWW(string url, byte[] postData, string[] headers) -> CreateWWW, retained once
void WWW_InitWWW(MonoObject* self, MonoString* url, MonoArray* postData, MonoArray* headers)
{
    if (self == nullptr)
    {
        ScheduleNullReferenceException();
        return;
    }
    iPhoneWWW::Headers pairs;
    if (headers != nullptr)
    {
        const uintptr_t count = mono_array_length(headers);
        for (uintptr_t i = 0; i + 1 < count; i += 2)
            pairs[ScriptingStringArgument(mono_array_get(headers, MonoString*, i))] = ScriptingStringArgument(mono_array_get(headers, MonoString*, i + 1));
    }
    const void* data = nullptr;
    int length = -1;
    if (postData != nullptr)
    {
        data = mono_array_addr_with_size(postData, 1, 0);
        length = static_cast<int>(mono_array_length(postData));
    }
    iPhoneWWW* transfer = CreateWWW(ScriptingStringArgument(url).c_str(), data, length, pairs, false, 0);
    if (transfer != nullptr)
        transfer->Retain();
    *TransferField(self) = transfer;
}

// void WWW.DestroyWWW(bool cancel) -> WWW::Cancel when asked, then WWW::Release; from the
// finalizer the release waits for the main thread
void WWW_DestroyWWW(MonoObject* self, ScriptingBool cancel)
{
    if (self == nullptr)
        return;
    WWW* transfer = *TransferField(self);
    if (transfer == nullptr)
        return;
    *TransferField(self) = nullptr;
    if (FromScriptingBool(cancel))
        transfer->Cancel();
    ReleaseFromFinalizer(&ReleaseTransfer, transfer);
}

// string WWW.error { get } -> WWW::GetError
MonoString* WWW_get_error(MonoObject* self)
{
    WWW* transfer = self != nullptr ? *TransferField(self) : nullptr;
    if (transfer == nullptr)
    {
        ScheduleNullException("%s", kDisposed);
        return nullptr;
    }
    const char* error = transfer->GetError();
    return error != nullptr ? ScriptingStringResult(error) : nullptr;
}

// AudioClip WWW.GetAudioClip(bool threeD, bool stream, int audioType) -> a new clip over the
// download (AudioClip::CreateFromWWW), or null when it cannot be made
MonoObject* WWW_GetAudioClip(MonoObject* self, ScriptingBool threeD, ScriptingBool stream, int audioType)
{
    WWW* transfer = self != nullptr ? *TransferField(self) : nullptr;
    if (transfer == nullptr)
    {
        ScheduleNullException("%s", kDisposed);
        return nullptr;
    }
    if (transfer->GetType() == WWW::kWWWTypeCached)
    {
        ErrorString(kCachedData);
        return nullptr;
    }
    AudioClip* clip = static_cast<AudioClip*>(ProduceObject(AudioClip::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    if (clip == nullptr)
        return nullptr;
    clip->Reset();
    clip->Set3D(FromScriptingBool(threeD));
    if (!clip->CreateFromWWW(transfer, FromScriptingBool(stream), audioType))
    {
        DestroySingleObject(clip);
        return nullptr;
    }
    return ScriptingObjectResult(clip);
}

// Texture2D WWW.GetTexture(bool markNonReadable) -> a new texture with LoadImageIntoTexture of the
// downloaded bytes (none while the download runs); bytes that are no image give the decoder's
// error image, and the texture is returned either way
MonoObject* WWW_GetTexture(MonoObject* self, ScriptingBool markNonReadable)
{
    WWW* transfer = self != nullptr ? *TransferField(self) : nullptr;
    if (transfer == nullptr)
    {
        ScheduleNullException("%s", kDisposed);
        return nullptr;
    }
    if (transfer->GetType() == WWW::kWWWTypeCached)
    {
        ErrorString(kCachedData);
        return nullptr;
    }
    Texture2D* texture = CreateTexture2D(kAwakeModeForDownloadedTexture, "BaseObject");
    if (texture == nullptr)
        return nullptr;
    const bool finished = transfer->IsDownloadingDone();
    const UInt8* data = finished ? transfer->GetData() : nullptr;
    const size_t size = finished && data != nullptr ? transfer->GetSize() : 0;
    LoadImageIntoTexture(*texture, data, size, false, FromScriptingBool(markNonReadable));
    return ScriptingObjectResult(texture);
}
}

void RegisterWWWBindings(InternalCallList& calls)
{
    calls.Add<&WWW_InitWWW>("VeltaEngine.WWW::InitWWW");
    calls.Add<&WWW_DestroyWWW>("VeltaEngine.WWW::DestroyWWW");
    calls.Add<&WWW_get_error>("VeltaEngine.WWW::get_error");
    calls.Add<&WWW_GetTexture>("VeltaEngine.WWW::GetTexture");
    calls.Add<&WWW_GetAudioClip>("VeltaEngine.WWW::GetAudioClip");
}
