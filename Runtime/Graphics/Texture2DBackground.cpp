// The background-upload list: textures read on the loading thread wait here
// until the main thread uploads them. One process-wide recursive mutex guards
// the list; a destroyed texture leaves it under that mutex, so the main thread
// never uploads a texture that is gone.
#include "Runtime/Graphics/Texture2DLocal.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Thread.h"

#include <algorithm>
#include <vector>

struct Texture2DBackgroundUploads
{
    Mutex mutex;
    std::vector<Texture2D*> textures;
};

namespace {
// Larger batches are uploaded with the mutex held, so the loading thread waits
// rather than reading more into memory meanwhile.
const size_t kUploadWithoutLockBytes = 524288;

Texture2DBackgroundUploads& Uploads()
{
    static Texture2DBackgroundUploads* uploads = new Texture2DBackgroundUploads();
    return *uploads;
}
} // namespace

void Texture2D::AwakeAfterLoadThreaded(int mode)
{
    Super::AwakeAfterLoadThreaded(mode);
    Texture2DBackgroundUploads& uploads = Uploads();
    uploads.mutex.Lock();
    uploads.textures.push_back(this);
    m_QueuedForUpload = true;
    uploads.mutex.Unlock();
    Thread::Sleep(0.001);
}

void Texture2D::UploadTexturesLoadedInBackground()
{
    Texture2DBackgroundUploads& uploads = Uploads();
    uploads.mutex.Lock();
    std::vector<Texture2D*> taken;
    taken.swap(uploads.textures);
    size_t bytes = 0;
    for (Texture2D* texture : taken)
    {
        texture->m_QueuedForUpload = false;
        bytes += (size_t)std::max(texture->m_CompleteImageSize, 0);
    }
    const bool holdLock = bytes > kUploadWithoutLockBytes;
    if (!holdLock)
        uploads.mutex.Unlock();
    for (Texture2D* texture : taken)
        if (texture->m_TexData != nullptr)
            texture->UploadTexture(false);
    if (holdLock)
        uploads.mutex.Unlock();
}

bool Texture2D::IsBackgroundUploadListLocked() { return Uploads().mutex.IsLocked(); }

void ForgetBackgroundUpload(Texture2D& texture)
{
    Texture2DBackgroundUploads& uploads = Uploads();
    Mutex::AutoLock lock(uploads.mutex);
    std::vector<Texture2D*>& list = uploads.textures;
    list.erase(std::remove(list.begin(), list.end(), &texture), list.end());
}
