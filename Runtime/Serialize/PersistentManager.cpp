// The persistent manager: opening and closing serialized files, loading objects by instance
// ID on the main thread or a loading thread, and integrating thread-loaded objects.
#include "Runtime/Serialize/PersistentManager.h"

#include <algorithm>
#include <new>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Platform/PlatformInfo.h"
#include "Runtime/Serialize/AfterLoadQueue.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Serialize/FileCacher.h"
#include "Runtime/Serialize/Remapper.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/Word.h"

// Maps instance IDs to a file index and local ID, opens the serialized file on demand and reads
// the object from it. A main-thread load reads and awakes the object in one call, while a loading
// thread reads it into a list from which the main thread later registers and awakes it. The
// loading mutex guards streams, file ID tables and the active-file stack; the integration mutex
// guards the list and its index. Where both are needed, the loading mutex is taken first and the
// object map lock last. RemapPathName locks the loading mutex again under callers that hold it, so
// that mutex must be recursive.
const char* const kBuiltinResourcesPath = "library/velta default resources";

namespace
{
// The provider below reads this on each call, so it may change or become null while the provider
// stays registered.
PersistentManager* g_PersistentManager = nullptr;

// How often a loading thread waiting for integration looks at the list when nothing wakes it.
const double kIntegrationPollSeconds = 0.1;

// The object model's view of the installed manager.
class ManagerObjectProvider : public PersistentObjectProvider
{
public:
    Object* LoadAndActivateObject(int32_t instanceID) override
    {
        return g_PersistentManager ? g_PersistentManager->LoadAndActivateObject(instanceID) : nullptr;
    }
    Object* LoadObjectByInstanceID(int32_t instanceID) override
    {
        return g_PersistentManager ? g_PersistentManager->LoadObjectByInstanceID(instanceID) : nullptr;
    }
    bool IsObjectAvailable(int32_t instanceID) override
    {
        return g_PersistentManager && g_PersistentManager->IsObjectAvailable(instanceID);
    }
    // Mode 1 also destroys the object's entry in its file; mode 0 only drops the link between the
    // ID and its location.
    void MakeObjectUnpersistent(int32_t instanceID, bool markDestroyed) override
    {
        if (g_PersistentManager)
            g_PersistentManager->DetachObjectFromFile(instanceID, markDestroyed ? 1 : 0);
    }
    void FileIDPathIDToInstanceID(int32_t fileID, int32_t pathID, int32_t& instanceID) override
    {
        instanceID = g_PersistentManager ? g_PersistentManager->FileIDPathIDToInstanceID(fileID, pathID) : 0;
    }
    void InstanceIDToFileIDPathID(int32_t instanceID, int32_t& fileID, int32_t& pathID) override
    {
        // Both are cleared first, so a caller gets the null pair even when no manager is
        // installed.
        fileID = pathID = 0;
        if (g_PersistentManager)
            g_PersistentManager->InstanceIDToFileIDPathID(instanceID, fileID, pathID);
    }
};
// It holds no state of its own, so this one instance serves whichever manager is installed.
ManagerObjectProvider g_ObjectProvider;

bool IsBuiltinResourcesPath(const std::string& path) { return StrICmp(path.c_str(), kBuiltinResourcesPath) == 0; }

// Paths named inside a file stay below the data and cache folders: no absolute path and no
// ".." component. Paths a file names are resolved against the base folder.
bool IsSafeReferencedPath(const std::string& path)
{
    // An empty path is refused as well, since it names no file.
    if (path.empty() || IsAbsoluteFilePath(path))
        return false;
    size_t begin = 0;
    // The bound includes size() so that the part after the last slash is checked too, even when it
    // is empty; begin then becomes size() + 1 and ends the loop.
    while (begin <= path.size())
    {
        size_t end = path.find('/', begin);
        if (end == std::string::npos)
            end = path.size();
        // Whole components are compared: "a/../b" is refused at its second component, while "a..b"
        // passes as an ordinary name.
        if (path.compare(begin, end - begin, "..") == 0)
            return false;
        begin = end + 1;
    }
    return true;
}
}

PersistentManager* GetPersistentManagerPtr() { return g_PersistentManager; }

ThreadWakeup& GetLoadingWakeup()
{
    // Made on first use, so it exists before any static object that might notify it.
    static ThreadWakeup wakeup;
    return wakeup;
}
// Swaps the pointer only; InstallPersistentManager also registers or removes the object provider.
void SetPersistentManager(PersistentManager* manager) { g_PersistentManager = manager; }

void InstallPersistentManager(PersistentManager* manager)
{
    g_PersistentManager = manager;
    SetPersistentObjectProvider(manager ? &g_ObjectProvider : nullptr);
}

// Two paths that StrICmp finds equal are neither less nor greater, so a container ordered by this
// treats them as one key.
bool PersistentManager::PathLess::operator()(const std::string& a, const std::string& b) const
{
    return StrICmp(a.c_str(), b.c_str()) < 0;
}

PersistentManager::PersistentManager(int cacheBlockCount)
    : m_Remapper(VELTA_NEW(Remapper, kMemSerialization)()), m_CacheBlockCount(cacheBlockCount),
      m_IntegrationEnabled(false), m_AwakePool(false, "Remapper pool", (int)sizeof(ThreadedAwakeNode), 16384, kMemSerialization),
      m_ThreadedHead(nullptr), m_ThreadedTail(nullptr), m_ThreadedCount(0)
{
    // Instance IDs are even: the two odd marker keys name no object.
    m_ThreadedIndex.set_empty_key(kInstanceIDMapEmptyKey);
    m_ThreadedIndex.set_deleted_key(kInstanceIDMapDeletedKey);
}

PersistentManager::~PersistentManager()
{
    {
        // Taking the loading mutex first waits for a read in progress, which holds it, before
        // anything is torn down.
        Mutex::AutoLock lock(m_LoadingMutex);
        {
            // Objects that were read but never integrated belong to nobody else.
            Mutex::AutoLock integration(m_IntegrationMutex);
            while (ThreadedAwakeNode* node = PopThreadedFront())
            {
                // A node has no object when its read produced none; the node itself still has to
                // go back to the pool.
                if (node->entry.object != nullptr)
                {
                    ObjectMapAutoLock mapLock;
                    DeleteObject(node->entry.object);
                }
                FreeThreadedNode(node);
            }
        }
        for (size_t i = 0; i < m_Streams.size(); i++)
        {
            if (m_Streams[i] != nullptr)
                VELTA_DELETE(m_Streams[i], kMemSerialization);
            m_Streams[i] = nullptr;
        }
        VELTA_DELETE(m_Remapper, kMemSerialization);
        m_Remapper = nullptr;
    }
    // Another manager may have been installed since, so the globals are cleared only if they still
    // point here.
    if (g_PersistentManager == this)
    {
        if (GetPersistentObjectProvider() == &g_ObjectProvider)
            SetPersistentObjectProvider(nullptr);
        g_PersistentManager = nullptr;
    }
}

// The base class knows no paths: -1 and empty results make GetStream and OpenStream return null. A
// derived class supplies the real mapping.
SInt32 PersistentManager::InsertFileIdentifier(const ExternalFileReference&, bool) { return -1; }
SInt32 PersistentManager::InsertPathName(const std::string&, bool) { return -1; }
std::string PersistentManager::GetPathName(SInt32) { return std::string(); }
ExternalFileReference PersistentManager::GetFileIdentifier(SInt32) { return ExternalFileReference(); }

// The three arrays are indexed by the same file index and must grow together. A derived class
// calls this once for each index it hands out.
void PersistentManager::AddStream()
{
    m_Streams.push_back(nullptr);
    m_GlobalToLocalFileIDs.push_back(FileIDMap());
    m_LocalToGlobalFileIDs.push_back(FileIDMap());
}

// A path not seen before is given an index even if no such file exists; the result is then null,
// but the index remains.
SerializedFile* PersistentManager::GetStreamByPath(const std::string& path)
{
    return GetStream(InsertPathName(path, true));
}

// Opens the file on first use. A null result covers an index out of range, an index without a
// path, a missing file and a file that fails to initialize.
SerializedFile* PersistentManager::GetStream(SInt32 fileIndex)
{
    if (fileIndex < 0 || (size_t)fileIndex >= m_Streams.size())
        return nullptr;
    return OpenStream(fileIndex);
}

SerializedFile* PersistentManager::OpenStream(SInt32 fileIndex)
{
    if (m_Streams[fileIndex] != nullptr)
        return m_Streams[fileIndex];
    const std::string path = GetPathName(fileIndex);
    if (path.empty())
        return nullptr;
    // The remapped name is used for disk access only; the file index stays tied to the original
    // path.
    const std::string remapped = RemapPathName(path);
    if (!IsFileCreated(remapped))
        return nullptr;
    // Tested on the name before remapping, so the built-in resources keep their flag when they are
    // redirected to another file.
    const UInt32 options = IsBuiltinResourcesPath(path) ? (UInt32)kSerializedFileIsBuiltinResources : 0u;

    SerializedFile* file = VELTA_NEW(SerializedFile, kMemSerialization)();
    static const char* const kSuffixes[kResourceImageCount] = {"resG", "res", "resS"};
    ResourceImage* images[kResourceImageCount] = {};
    // Companion files are optional: an image slot stays null when its file is missing. The
    // position in kSuffixes is the slot number.
    for (int i = 0; i < kResourceImageCount; i++)
    {
        const std::string name = AppendPathNameExtension(remapped, kSuffixes[i]);
        if (IsFileCreated(name))
            images[i] = CreateResourceImage(name, i == kResourceImageStreamed);
    }
    if (!file->InitializeRead(remapped, images, FileCacherRead::kSerializedFileBlockSize, (size_t)m_CacheBlockCount, options, 0))
    {
        VELTA_DELETE(file, kMemSerialization);
        return nullptr;
    }
    // The slot is filled before PostLoadStream runs, because that method fetches the file from it.
    m_Streams[fileIndex] = file;
    PostLoadStream(fileIndex);
    // PostLoadStream may have added file indexes, which can move the array.
    return m_Streams[fileIndex];
}

// Builds the two tables that translate between file IDs used inside this file and the manager's
// file indexes. Local ID 0 is the file itself and external i gets i + 1, so the second external is
// local ID 2.
void PersistentManager::PostLoadStream(SInt32 fileIndex)
{
    SerializedFile* file = m_Streams[fileIndex];
    const SerializedFile::Externals& externals = file->GetExternals();
    // Copies: inserting file indexes below grows the tables.
    std::vector<std::string> paths;
    for (const ExternalFileReference& reference : externals)
        paths.push_back(reference.pathName);
    for (size_t i = 0; i < paths.size(); i++)
    {
        if (!IsSafeReferencedPath(paths[i]))
        {
            ErrorString(Format("The file '%s' refers to '%s', which is outside the data folder; the reference is ignored.",
                               GetPathName(fileIndex).c_str(), paths[i].c_str()));
            // The position is skipped but not reused, so later externals keep their numbers.
            // Pointers through the ignored one find no table entry and resolve to instance ID 0.
            continue;
        }
        ExternalFileReference reference;
        reference.pathName = paths[i];
        const SInt32 global = InsertFileIdentifier(reference, true);
        if (global < 0)
            continue;
        // The tables are indexed afresh in each pass, because InsertFileIdentifier may have called
        // AddStream and moved them.
        m_GlobalToLocalFileIDs[fileIndex][global] = (SInt32)i + 1;
        m_LocalToGlobalFileIDs[fileIndex][(SInt32)i + 1] = global;
    }
    // Set after the loop, so a file that lists itself as an external still translates its own
    // index to 0.
    m_GlobalToLocalFileIDs[fileIndex][fileIndex] = 0;
    m_LocalToGlobalFileIDs[fileIndex][0] = fileIndex;
}

// The index and its path survive, and so do the remapper's instance IDs; a later GetStream opens
// the file again and rebuilds both tables. The index must be in range.
void PersistentManager::CloseStream(SInt32 fileIndex)
{
    if (m_Streams[fileIndex] != nullptr)
        VELTA_DELETE(m_Streams[fileIndex], kMemSerialization);
    m_Streams[fileIndex] = nullptr;
    m_GlobalToLocalFileIDs[fileIndex].clear();
    m_LocalToGlobalFileIDs[fileIndex].clear();
}

// The top of the stack is the file whose object is being read; file IDs have a meaning only
// relative to it.
bool PersistentManager::IsActiveFileIndexValid() const
{
    return !m_ActiveFileStack.empty() && m_ActiveFileStack.back() >= 0 && (size_t)m_ActiveFileStack.back() < m_Streams.size();
}

// Turns a pointer stored in the active file into an instance ID without loading its target. With
// file 3 active and local file ID 2 mapped to index 7, the pair (2, 10) becomes the ID of object
// 10 in file 7. The caller must have pushed the active file.
SInt32 PersistentManager::FileIDPathIDToInstanceID(SInt32 fileID, SInt32 pathID)
{
    // Path ID 0 is the null pointer, whatever the file ID says.
    if (pathID == 0 || !IsActiveFileIndexValid())
        return 0;
    const SInt32 active = m_ActiveFileStack.back();
    SInt32 fileIndex = active;
    if (fileID != 0)
    {
        const FileIDMap& map = m_LocalToGlobalFileIDs[active];
        FileIDMap::const_iterator found = map.find(fileID);
        if (found == map.end())
            return 0;
        fileIndex = found->second;
    }
    return m_Remapper->GetOrCreateInstanceID(ObjectLocation(fileIndex, pathID));
}

// The reverse of FileIDPathIDToInstanceID. Both results stay 0 for a null ID, an object without a
// location or no active file. It may add an external to the active file.
void PersistentManager::InstanceIDToFileIDPathID(SInt32 instanceID, SInt32& fileID, SInt32& pathID)
{
    fileID = pathID = 0;
    ObjectLocation location;
    if (instanceID == 0 || !m_Remapper->InstanceIDToLocation(instanceID, location) || !IsActiveFileIndexValid())
        return;
    const SInt32 active = m_ActiveFileStack.back();
    FileIDMap& globalToLocal = m_GlobalToLocalFileIDs[active];
    FileIDMap::const_iterator found = globalToLocal.find(location.fileIndex);
    if (found == globalToLocal.end())
    {
        SerializedFile* file = m_Streams[active];
        if (file == nullptr)
            return;
        file->AddExternalReference(GetFileIdentifier(location.fileIndex));
        // The new external is the last one and local IDs start at 1, so the count is its ID: a
        // file with two externals gives the next one ID 3.
        const SInt32 n = (SInt32)file->GetExternals().size();
        globalToLocal[location.fileIndex] = n;
        // Both directions are recorded, so the new ID also resolves when it is read back and the
        // next pointer to that file reuses it.
        m_LocalToGlobalFileIDs[active][n] = location.fileIndex;
        found = globalToLocal.find(location.fileIndex);
    }
    fileID = found->second;
    pathID = location.localID;
}

// Gives the object an ID without opening the file, so an ID from here does not prove that the
// object exists.
SInt32 PersistentManager::GetInstanceIDForPathAndLocalID(const std::string& path, SInt32 localID)
{
    Mutex::AutoLock lock(m_LoadingMutex);
    const SInt32 index = InsertPathName(path, true);
    return m_Remapper->GetOrCreateInstanceID(ObjectLocation(index, localID));
}

// Tries the live objects, then the list of thread-loaded objects, then the file. The after-load
// step runs once the lock taken here is released; an object that was already live is returned
// without it.
Object* PersistentManager::LoadAndActivateObject(SInt32 instanceID)
{
    Object* object = nullptr;
    int awakeMode = kAwakeFromLoadOnMainThread;
    {
        Mutex::AutoLock lock(m_LoadingMutex);
        // Looked up under the loading mutex, so an object finished while this call waited for the
        // lock is seen.
        if (Object* live = LookupObjectByInstanceIDLocked(instanceID))
            return live;
        // An object a loading thread already read is integrated, never read a second time.
        bool threaded = false;
        object = TakeThreadedObject(instanceID, threaded);
        if (threaded)
        {
            // The ID was in the list, but its read is unfinished or gave no object. Reading it
            // here would create a second object for the same ID.
            if (object == nullptr)
                return nullptr;
            awakeMode = kAwakeFromLoadThreaded;
        }
        if (awakeMode == kAwakeFromLoadOnMainThread)
        {
            ObjectLocation location;
            if (!m_Remapper->InstanceIDToLocation(instanceID, location))
                return nullptr;
            SerializedFile* file = GetStream(location.fileIndex);
            if (file == nullptr)
                return nullptr;
            bool unread = true;
            // Pointers inside the object are resolved against the top of this stack. Loads nested
            // in the read push their own file and must leave the stack as they found it.
            m_ActiveFileStack.push_back(location.fileIndex);
            file->ReadObject(location.localID, instanceID, kCreateObjectDefault, true, unread, object);
            m_ActiveFileStack.pop_back();
            if (object != nullptr)
                object->CheckConsistency();
        }
    }
    if (object != nullptr)
    {
        if (awakeMode == kAwakeFromLoadThreaded)
            object->CheckConsistency();
        object->AwakeAfterLoad(awakeMode);
    }
    return object;
}

// Reads the object as a loading thread does: it goes into the list and is neither registered nor
// awoken on the main thread here. A caller gets it before integration.
Object* PersistentManager::LoadObjectByInstanceID(SInt32 instanceID)
{
    if (Object* live = LookupObjectByInstanceIDLocked(instanceID))
        return live;
    Mutex::AutoLock lock(m_LoadingMutex);
    {
        Mutex::AutoLock integration(m_IntegrationMutex);
        // An ID in the list is not read again. While its read is still running the node has no
        // object yet, as happens when objects refer to each other.
        if (ThreadedAwakeNode* node = FindThreadedNode(instanceID))
            return node->entry.object;
    }
    ObjectLocation location;
    if (!m_Remapper->InstanceIDToLocation(instanceID, location))
        return nullptr;
    SerializedFile* file = GetStream(location.fileIndex);
    if (file == nullptr)
        return nullptr;
    {
        Mutex::AutoLock integration(m_IntegrationMutex);
        // Recorded so that a batch in progress, whose read may have led here, skips this ID when
        // it reaches it. The batch empties the set at its end.
        m_LoadedOnThread.insert(instanceID);
    }
    // The object is read as persistent unless its ID lies in the window of a preallocating batch.
    return ReadObjectThreaded(location.fileIndex, *file, location.localID, instanceID, !IsInPreallocatedWindow(instanceID));
}

// Answers from the file's table without reading the object, though it may open the file. A
// destroyed entry, an unknown class and an abstract class all count as unavailable.
bool PersistentManager::IsObjectAvailable(SInt32 instanceID)
{
    Mutex::AutoLock lock(m_LoadingMutex);
    ObjectLocation location;
    if (!m_Remapper->InstanceIDToLocation(instanceID, location))
        return false;
    SerializedFile* file = GetStream(location.fileIndex);
    // One search of the file's table for both answers.
    const SerializedObjectInfo* info = file != nullptr ? file->FindObject(location.localID) : nullptr;
    if (info == nullptr || info->isDestroyed)
        return false;
    const ClassRecord* record = FindClassRecord(info->classID);
    return record != nullptr && !record->isAbstract;
}

// Reads the stored data into an existing object and awakes it again. It fails for null, for an
// object without a location and for a file that cannot be opened.
bool PersistentManager::RereadObjectFromFile(Object* object)
{
    if (object == nullptr)
        return false;
    bool reread = false;
    {
        Mutex::AutoLock lock(m_LoadingMutex);
        ObjectLocation location;
        if (!m_Remapper->InstanceIDToLocation(object->GetInstanceID(), location))
        {
            ErrorString("Trying to reload asset from disk that is not stored on disk");
            return false;
        }
        SerializedFile* file = GetStream(location.fileIndex);
        if (file == nullptr)
        {
            ErrorString("Trying to reload asset but can't find object on disk");
            return false;
        }
        bool unread = true;
        // Starts as the existing object instead of null, so the read is given an object to work
        // on.
        Object* target = object;
        m_ActiveFileStack.push_back(location.fileIndex);
        file->ReadObject(location.localID, object->GetInstanceID(), kCreateObjectDefault, true, unread, target);
        m_ActiveFileStack.pop_back();
        object->CheckConsistency();
        reread = true;
    }
    object->AwakeAfterLoad(kAwakeFromLoadOnMainThread);
    return reread;
}

// Removes the link between an object and its file. Modes 1 and 2 also destroy the file's entry,
// opening the file if needed; other modes leave the file alone. A live object that is not
// persistent is left untouched.
void PersistentManager::DetachObjectFromFile(SInt32 instanceID, int mode)
{
    Object* live = LookupObjectByInstanceIDLocked(instanceID);
    if (live != nullptr && !live->IsPersistent())
        return;
    Mutex::AutoLock lock(m_LoadingMutex);
    ObjectLocation location;
    if (m_Remapper->InstanceIDToLocation(instanceID, location))
    {
        if (mode == 1 || mode == 2)
            if (SerializedFile* file = GetStream(location.fileIndex))
                file->DestroyObject(location.localID);
        // The location is needed to find the file's entry, so the mapping goes only after
        // DestroyObject.
        m_Remapper->Remove(instanceID);
    }
    if (live != nullptr)
        live->SetPersistent(false);
}

// Returns -1 when the file cannot be opened or has no such object available.
SInt32 PersistentManager::GetClassIDInFile(const std::string& path, SInt32 localID)
{
    Mutex::AutoLock lock(m_LoadingMutex);
    SerializedFile* file = GetStreamByPath(path);
    if (file == nullptr || !file->IsAvailable(localID))
        return -1;
    return file->GetClassID(localID);
}

std::string PersistentManager::GetPathNameOfInstanceID(SInt32 instanceID)
{
    Mutex::AutoLock lock(m_LoadingMutex);
    ObjectLocation location;
    if (!m_Remapper->InstanceIDToLocation(instanceID, location))
        return std::string();
    return GetPathName(location.fileIndex);
}

// The outputs are written even when nothing is found, so the return value has to be checked before
// they are used.
bool PersistentManager::InstanceIDToLocalID(SInt32 instanceID, SInt32& fileIndex, SInt32& localID)
{
    Mutex::AutoLock lock(m_LoadingMutex);
    ObjectLocation location;
    const bool found = m_Remapper->InstanceIDToLocation(instanceID, location);
    fileIndex = location.fileIndex;
    localID = location.localID;
    return found;
}

void PersistentManager::UnloadStream(const std::string& path)
{
    Mutex::AutoLock lock(m_LoadingMutex);
    // With create set to false, an unknown path is not given an index just because someone asks to
    // unload it.
    const SInt32 index = InsertPathName(path, false);
    if (index < 0 || (size_t)index >= m_Streams.size() || m_Streams[index] == nullptr)
        return;
    CloseStream(index);
    // Taken inside the loading mutex, in the same order as LoadStreamFromMemory.
    Mutex::AutoLock memoryLock(m_MemoryFilesMutex);
    m_MemoryFiles.erase(path);
}

// Closes the streams that can be opened again from disk. With three open and one of them from
// memory, it reports 2 unloaded and 1 still loaded.
void PersistentManager::UnloadUnusedStreams()
{
    Mutex::AutoLock lock(m_LoadingMutex);
    int unloaded = 0, kept = 0;
    for (size_t i = 0; i < m_Streams.size(); i++)
    {
        if (m_Streams[i] == nullptr)
            continue;
        // OpenStream can only read from disk, so closing a memory stream here would lose contents
        // it cannot bring back.
        if (m_Streams[i]->IsMemoryStream())
        {
            kept++;
            continue;
        }
        CloseStream((SInt32)i);
        unloaded++;
    }
    PrintConsole("Unloading %d Unused Serialized files (Serialized files now loaded: %d / Dirty serialized files: %d)\n", unloaded, kept, 0);
}

bool PersistentManager::IsStreamLoaded(const std::string& path)
{
    Mutex::AutoLock lock(m_LoadingMutex);
    const SInt32 index = InsertPathName(path, false);
    return index >= 0 && (size_t)index < m_Streams.size() && m_Streams[index] != nullptr;
}

// Takes only the mutex of this set, so the question does not wait for a load in progress.
bool PersistentManager::IsFileLoadedFromMemory(const std::string& path)
{
    Mutex::AutoLock lock(m_MemoryFilesMutex);
    return m_MemoryFiles.count(path) != 0;
}

// Opens a stream over memory blocks under the given path and replaces one already open there.
// False means bad offsets, no index or data that fails to initialize; in the last case the old
// stream is already closed.
bool PersistentManager::LoadStreamFromMemory(const std::string& path, UInt8** blocks, SInt32 startOffset, SInt32 endOffset)
{
    Mutex::AutoLock lock(m_LoadingMutex);
    const SInt32 index = InsertPathName(path, true);
    if (index < 0 || startOffset < 0 || endOffset < startOffset)
        return false;
    if (m_Streams[index] != nullptr)
        CloseStream(index);
    SerializedFile* file = VELTA_NEW(SerializedFile, kMemSerialization)();
    m_Streams[index] = file;
    const UInt32 options = IsBuiltinResourcesPath(path) ? (UInt32)(kSerializedFileIsBuiltinResources | kSerializedFileOpened) : (UInt32)kSerializedFileOpened;
    if (!file->InitializeMemoryBlocks(RemapPathName(path), blocks, (size_t)endOffset, (UInt32)startOffset, options))
    {
        VELTA_DELETE(file, kMemSerialization);
        // The slot must be null again, or GetStream would hand out the deleted file.
        m_Streams[index] = nullptr;
        return false;
    }
    PostLoadStream(index);
    Mutex::AutoLock memoryLock(m_MemoryFilesMutex);
    m_MemoryFiles.insert(path);
    return true;
}

// An empty replacement removes the entry. A remap takes effect when a file is next opened; a
// stream already open keeps its source.
void PersistentManager::SetPathRemap(const std::string& path, const std::string& replacement)
{
    Mutex::AutoLock lock(m_LoadingMutex);
    if (replacement.empty())
        m_PathRemap.erase(path);
    else
        m_PathRemap.insert(std::make_pair(path, replacement));
}

std::string PersistentManager::RemapPathName(const std::string& path)
{
    Mutex::AutoLock lock(m_LoadingMutex);
    PathRemap::const_iterator found = m_PathRemap.find(path);
    return found != m_PathRemap.end() ? found->second : path;
}

void PersistentManager::RaiseInstanceIDFloor()
{
    // Held across both steps, so no load can ask the remapper for an ID between them.
    Mutex::AutoLock lock(m_LoadingMutex);
    m_Remapper->RaiseFloor();
    LowerInstanceIDCounter();
}


// --- Threaded loading ---------------------------------------------------------------------------

void LoadProgress::Step(float n)
{
    // Capped at total, so extra steps cannot push the reported progress past scale.
    done = std::min(done + n, total);
    // With scale 0.5, total 4 and done now 2, the output is 0.25. A total of zero reports 1 and
    // avoids the division.
    if (output != nullptr)
        *output = total == 0.0f ? 1.0f : scale * done / total;
}

// Appends a node for an object about to be read. The caller holds the integration mutex and has to
// handle null, which means the pool gave no memory.
PersistentManager::ThreadedAwakeNode* PersistentManager::AddThreadedAwake(SInt32 instanceID)
{
    void* memory = m_AwakePool.Allocate();
    if (memory == nullptr)
        return nullptr;
    // The pool hands out raw memory, so the node is constructed in place and FreeThreadedNode runs
    // its destructor by hand.
    ThreadedAwakeNode* node = new (memory) ThreadedAwakeNode();
    node->entry.instanceID = instanceID;
    node->previous = m_ThreadedTail;
    node->next = nullptr;
    if (m_ThreadedTail != nullptr)
        m_ThreadedTail->next = node;
    else
        m_ThreadedHead = node;
    m_ThreadedTail = node;
    m_ThreadedCount++;
    // The first entry of an ID is the one lookups find.
    m_ThreadedIndex.insert(std::make_pair(instanceID, node));
    return node;
}

PersistentManager::ThreadedAwakeNode* PersistentManager::FindThreadedNode(SInt32 instanceID)
{
    auto found = m_ThreadedIndex.find(instanceID);
    return found != m_ThreadedIndex.end() ? found->second : nullptr;
}

// Unlinks the first node and passes it to the caller, who must return it with FreeThreadedNode.
// Null means the list is empty.
PersistentManager::ThreadedAwakeNode* PersistentManager::PopThreadedFront()
{
    ThreadedAwakeNode* node = m_ThreadedHead;
    if (node != nullptr)
        RemoveThreadedNode(node);
    return node;
}

// Unlinks the node and drops its index entry but does not free it. The caller holds the
// integration mutex, and the node must be in the list.
void PersistentManager::RemoveThreadedNode(ThreadedAwakeNode* node)
{
    if (node->previous != nullptr)
        node->previous->next = node->next;
    else
        m_ThreadedHead = node->next;
    if (node->next != nullptr)
        node->next->previous = node->previous;
    else
        m_ThreadedTail = node->previous;
    node->previous = node->next = nullptr;
    m_ThreadedCount--;
    // A loading thread in WaitForThreadedIntegration waits for exactly this.
    if (m_ThreadedHead == nullptr)
        GetLoadingWakeup().Notify();
    auto found = m_ThreadedIndex.find(node->entry.instanceID);
    // An ID can have two nodes while the index points to the first. Removing the second must not
    // erase the entry that leads to the first.
    if (found != m_ThreadedIndex.end() && found->second == node)
        m_ThreadedIndex.erase(found);
}

// The node must be unlinked already. Its object is not deleted; whoever frees the node has taken
// it over or deleted it.
void PersistentManager::FreeThreadedNode(ThreadedAwakeNode* node)
{
    node->~ThreadedAwakeNode();
    m_AwakePool.Deallocate(node);
}

// Both ends belong to the window: for 100 to 120, IDs 100 and 120 are inside and 122 is not. A
// window file of -1 means that none is set.
bool PersistentManager::IsInPreallocatedWindow(SInt32 instanceID) const
{
    return m_Remapper->GetWindowFile() != -1 && instanceID >= m_Remapper->GetWindowStart() && instanceID <= m_Remapper->GetWindowEnd();
}

// Reads one object and leaves it in the list for integration. The caller holds the loading mutex
// but not the integration mutex, which is taken only around list changes so that the main thread
// can integrate during the read.
Object* PersistentManager::ReadObjectThreaded(SInt32 fileIndex, SerializedFile& file, SInt32 localID, SInt32 instanceID, bool persistent)
{
    m_ActiveFileStack.push_back(fileIndex);
    ThreadedAwakeNode* node;
    {
        Mutex::AutoLock integration(m_IntegrationMutex);
        // Listed before the read, so a nested load that refers back to this ID finds the node
        // instead of reading the object again.
        node = AddThreadedAwake(instanceID);
    }
    Object* object = nullptr;
    bool unread = true;
    file.ReadObject(localID, instanceID, kCreateObjectFromNonMainThread, persistent, unread, object);
    // The consistency check waits for integration: the objects this one refers to may not have
    // been read yet.
    if (object != nullptr)
        object->AwakeAfterLoadThreaded(kAwakeFromLoadThreaded);
    if (node != nullptr)
    {
        Mutex::AutoLock integration(m_IntegrationMutex);
        node->entry.object = object;
        // Until this is set, IntegrateThreadedObjects and TakeThreadedObject leave the node in the
        // list, which keeps the node pointer valid across the read.
        node->entry.completed = true;
    }
    else if (object != nullptr)
    {
        // No list node could be allocated: the object cannot wait for integration.
        ObjectMapAutoLock mapLock;
        DeleteObject(object);
        object = nullptr;
    }
    m_ActiveFileStack.pop_back();
    return object;
}

// Sets to 0 each ID whose object is already in the list or live; callers treat 0 as nothing to
// read. The array is changed in place.
void PersistentManager::RemoveLoadedInstanceIDs(SInt32* instanceIDs, SInt32 count)
{
    if (instanceIDs == nullptr || count <= 0)
        return;
    {
        Mutex::AutoLock integration(m_IntegrationMutex);
        for (SInt32 i = 0; i < count; i++)
            if (instanceIDs[i] != 0 && FindThreadedNode(instanceIDs[i]) != nullptr)
                instanceIDs[i] = 0;
    }
    // The list is checked before the object map. Integration moves an object from one to the other
    // while holding the integration mutex, so one that has just left the list is already
    // registered here.
    ObjectMapAutoLock mapLock;
    ClearAlreadyLoadedInstanceIDs(instanceIDs, count);
}

// Reads the given objects of one file, or every loadable one when count is -1. Returns 1 if the
// file cannot be opened and 0 otherwise, even with nothing to read. A caller's instanceIDs array
// receives the IDs, with 0 for objects that were already loaded when no window is set.
SInt32 PersistentManager::LoadFileObjectsThreaded(const std::string& path, const SInt32* localIDs, SInt32* instanceIDs, SInt32 count,
                                                  bool preallocate, LoadProgress* progress)
{
    Mutex::AutoLock lock(m_LoadingMutex);
    const SInt32 index = InsertPathName(path, true);
    SerializedFile* file = GetStream(index);
    if (file == nullptr)
        return 1;

    std::vector<SInt32> allLocalIDs;
    std::vector<SInt32> ownInstanceIDs;
    if (count == -1)
    {
        file->ListLoadableObjects(allLocalIDs);
        localIDs = allLocalIDs.data();
        count = (SInt32)allLocalIDs.size();
        // Only here does the batch find out its size, so it adds to the total; with an explicit
        // count the total is left as the caller set it.
        if (progress != nullptr)
            progress->total += (float)count;
        ownInstanceIDs.assign((size_t)count, 0);
        instanceIDs = ownInstanceIDs.data();
    }
    if (count <= 0 || localIDs == nullptr)
        return 0;
    if (instanceIDs == nullptr)
    {
        // The loop below needs the IDs even if the caller does not, so they go into a local
        // buffer.
        ownInstanceIDs.assign((size_t)count, 0);
        instanceIDs = ownInstanceIDs.data();
    }

    bool windowSet = false;
    if (preallocate)
    {
        // The window is requested for the largest local ID in the batch: for local IDs 4, 9 and 6
        // that is 9.
        SInt32 largest = 0;
        for (SInt32 j = 0; j < count; j++)
            largest = std::max(largest, localIDs[j]);
        windowSet = m_Remapper->SetWindow(index, largest);
    }
    // With a window set, the IDs are taken as they come and no check for loaded objects is made;
    // without one, loaded objects are dropped from the batch.
    if (windowSet)
    {
        for (SInt32 j = 0; j < count; j++)
            instanceIDs[j] = m_Remapper->GetOrCreateInstanceID(ObjectLocation(index, localIDs[j]));
    }
    else
    {
        for (SInt32 j = 0; j < count; j++)
            instanceIDs[j] = m_Remapper->GetOrCreateInstanceID(ObjectLocation(index, localIDs[j]));
        RemoveLoadedInstanceIDs(instanceIDs, count);
    }

    for (SInt32 j = 0; j < count; j++)
    {
        bool skip = instanceIDs[j] == 0;
        if (!skip)
        {
            // Locked for this lookup only, since ReadObjectThreaded takes the mutex itself and the
            // main thread may need it between reads.
            Mutex::AutoLock integration(m_IntegrationMutex);
            skip = m_LoadedOnThread.count(instanceIDs[j]) != 0;
        }
        if (!skip)
        {
            // Objects read by a single-object load during this batch come back through
            // LoadObjectByInstanceID; the batch never reads them again.
            ReadObjectThreaded(index, *file, localIDs[j], instanceIDs[j], !windowSet);
        }
        // Skipped objects count as well, otherwise the progress would never reach its total.
        if (progress != nullptr)
            progress->Step(1.0f);
    }

    {
        Mutex::AutoLock integration(m_IntegrationMutex);
        // The set matters only while a batch runs. IDs left in it would make a later batch skip
        // objects that have since been unloaded.
        m_LoadedOnThread.clear();
    }
    // A window left in place would make later single loads of IDs inside it read their objects as
    // not persistent.
    if (windowSet)
        m_Remapper->ClearWindow();
    return 0;
}

// Like the batch of a file, but the objects may come from several files and are named by instance
// ID. IDs without a location or an openable file are passed over.
void PersistentManager::LoadObjectsThreaded(const SInt32* instanceIDs, SInt32 count, LoadProgress* progress)
{
    if (count <= 0 || instanceIDs == nullptr)
        return;
    Mutex::AutoLock lock(m_LoadingMutex);
    // Copied because RemoveLoadedInstanceIDs writes zeros into the array, and the caller's list is
    // const.
    std::vector<SInt32> ids(instanceIDs, instanceIDs + count);
    RemoveLoadedInstanceIDs(ids.data(), count);
    for (SInt32 id : ids)
    {
        bool skip = id == 0;
        if (!skip)
        {
            Mutex::AutoLock integration(m_IntegrationMutex);
            skip = m_LoadedOnThread.count(id) != 0;
        }
        ObjectLocation location;
        SerializedFile* file = nullptr;
        if (!skip && m_Remapper->InstanceIDToLocation(id, location))
            file = GetStream(location.fileIndex);
        // Null for each reason to pass over an ID: already loaded, read by a nested load, no
        // location, or no file.
        if (file == nullptr)
        {
            if (progress != nullptr)
                progress->Step(1.0f);
            continue;
        }
        // The step comes before the thread-side after-load step, as for the batch of a file.
        if (progress != nullptr)
            progress->Step(1.0f);
        ReadObjectThreaded(location.fileIndex, *file, location.localID, id, true);
    }
    Mutex::AutoLock integration(m_IntegrationMutex);
    m_LoadedOnThread.clear();
}

// Lets the main thread integrate and blocks until the list is empty. Some other thread has to keep
// emptying it, or this does not return.
void PersistentManager::WaitForThreadedIntegration()
{
    ThreadWakeup& wakeup = GetLoadingWakeup();
    {
        Mutex::AutoLock integration(m_IntegrationMutex);
        m_IntegrationEnabled = true;
    }
    // A main thread waiting for the load may integrate now.
    wakeup.Notify();
    for (;;)
    {
        // The count is taken before the list is checked. A notification between the check and the
        // wait then changes the count, so WaitSince can see that it came.
        const uint64_t seen = wakeup.GetCount();
        {
            Mutex::AutoLock integration(m_IntegrationMutex);
            if (m_ThreadedHead == nullptr)
                break;
        }
        wakeup.WaitSince(seen, kIntegrationPollSeconds);
    }
    Mutex::AutoLock integration(m_IntegrationMutex);
    m_IntegrationEnabled = false;
}

// Integrates finished objects in list order until the time limit has passed. It gives up at once
// if the mutex is busy or integration is not enabled, so the main thread does not wait for a
// loader.
void PersistentManager::IntegrateThreadedObjects(float timeLimit)
{
    if (!m_IntegrationMutex.TryLock())
        return;
    if (!m_IntegrationEnabled || m_ThreadedHead == nullptr)
    {
        m_IntegrationMutex.Unlock();
        return;
    }
    const double start = GetMonotonicTime();
    for (;;)
    {
        ThreadedAwakeNode* front = m_ThreadedHead;
        // An unfinished object at the front also holds back those behind it, which keeps the list
        // order.
        if (!front->entry.completed)
        {
            ErrorString("Stalling Integration because ThreadAwake for object is not completed");
            m_IntegrationMutex.Unlock();
            return;
        }
        RemoveThreadedNode(front);
        Object* object = front->entry.object;
        FreeThreadedNode(front);
        // Registered before the mutex is released, so another thread finds the object either in
        // the list or in the object map.
        if (object != nullptr)
            Object::RegisterInstanceID(object);
        // The after-load step runs without the mutex, because it may load other objects and that
        // path locks the same mutex.
        m_IntegrationMutex.Unlock();
        if (object != nullptr)
        {
            object->CheckConsistency();
            object->AwakeAfterLoad(kAwakeFromLoadThreaded);
        }

        if (!m_IntegrationMutex.TryLock())
            return;
        // Checked after each object, so a call integrates at least one. With a limit of 0.004 and
        // objects that take 0.003 each, it stops after the second, at 0.006. The head is tested
        // again because the list may have changed while the mutex was free.
        if (!m_IntegrationEnabled || m_ThreadedHead == nullptr || GetMonotonicTime() - start > (double)timeLimit)
            break;
    }
    m_IntegrationMutex.Unlock();
}

// Takes an object out of the list and registers it, leaving the after-load step to the caller. The
// found flag separates an ID that is not listed from one that is listed but has no object to give.
Object* PersistentManager::TakeThreadedObject(SInt32 instanceID, bool& found)
{
    Mutex::AutoLock integration(m_IntegrationMutex);
    ThreadedAwakeNode* node = FindThreadedNode(instanceID);
    found = node != nullptr;
    if (node == nullptr)
        return nullptr;
    if (!node->entry.completed)
    {
        ErrorString("Internal thread activation error. Activating object that has not been fully thread loaded.");
        return nullptr;
    }
    RemoveThreadedNode(node);
    Object* object = node->entry.object;
    FreeThreadedNode(node);
    if (object != nullptr)
        Object::RegisterInstanceID(object);
    return object;
}

// Integrates one object ahead of its turn. Null means it is not in the list, its read is
// unfinished or the read gave no object.
Object* PersistentManager::ActivateThreadedObject(SInt32 instanceID)
{
    bool found = false;
    Object* object = TakeThreadedObject(instanceID, found);
    if (object != nullptr)
    {
        object->CheckConsistency();
        object->AwakeAfterLoad(kAwakeFromLoadThreaded);
    }
    return object;
}

// Moves the whole list into the queue and returns with the loading mutex locked.
// AwakeExtractedObjects must follow on the same thread to release it.
void PersistentManager::ExtractThreadedObjects(AfterLoadQueue& queue)
{
    // The loading mutex stays held until AwakeExtractedObjects: with it no loading thread can be
    // inside a read, and the after-load step may load further objects without taking a lock
    // out of order.
    m_LoadingMutex.Lock();
    Mutex::AutoLock integration(m_IntegrationMutex);
    // Held for the whole loop, which is why the objects are registered with the variant that takes
    // no lock.
    ObjectMapAutoLock mapLock;
    // An upper bound, as nodes without an object add nothing to the queue.
    queue.Reserve(m_ThreadedCount);
    while (ThreadedAwakeNode* node = PopThreadedFront())
    {
        if (node->entry.object != nullptr)
        {
            Object::RegisterInstanceIDNoLock(node->entry.object);
            queue.Add(*node->entry.object);
        }
        FreeThreadedNode(node);
    }
}

// Second half of ExtractThreadedObjects. Every object is checked before the first one awakes, so
// none awakes beside an extracted object that is still unchecked. The integration and object map
// locks are already free here.
void PersistentManager::AwakeExtractedObjects(AfterLoadQueue& queue)
{
    queue.CheckConsistencyAll();
    queue.AwakeAll(kAwakeFromLoadThreaded);
    m_LoadingMutex.Unlock();
}

void PersistentManager::IntegrateAllThreadedObjects()
{
    AfterLoadQueue queue;
    ExtractThreadedObjects(queue);
    AwakeExtractedObjects(queue);
}

// The answer holds only for the moment of the call; a loading thread may add an object right
// after.
bool PersistentManager::HasThreadedObjectsToIntegrate()
{
    Mutex::AutoLock integration(m_IntegrationMutex);
    return m_ThreadedHead != nullptr;
}

bool PersistentManager::IsInstanceIDLoadingOnThread(SInt32 instanceID)
{
    Mutex::AutoLock integration(m_IntegrationMutex);
    // An ID read by a single-object load stays in the second set until a batch ends, so this can
    // still be true after the object has left the list.
    return FindThreadedNode(instanceID) != nullptr || m_LoadedOnThread.count(instanceID) != 0;
}

Object* PersistentManager::FindThreadedObject(SInt32 instanceID)
{
    Mutex::AutoLock integration(m_IntegrationMutex);
    ThreadedAwakeNode* node = FindThreadedNode(instanceID);
    // Null can mean that the ID is not listed or that its read has not finished. The object stays
    // in the list.
    return node != nullptr ? node->entry.object : nullptr;
}

bool PersistentManager::IsIntegrationEnabled()
{
    Mutex::AutoLock integration(m_IntegrationMutex);
    return m_IntegrationEnabled;
}

size_t PersistentManager::GetThreadedObjectCount()
{
    Mutex::AutoLock integration(m_IntegrationMutex);
    // Counts the unfinished reads too, since a node is added before its read begins.
    return m_ThreadedCount;
}

PathNamePersistentManager::~PathNamePersistentManager() {}

// Files are told apart by path alone, so the identifier's other fields play no part.
SInt32 PathNamePersistentManager::InsertFileIdentifier(const ExternalFileReference& identifier, bool create)
{
    return InsertPathName(identifier.pathName, create);
}

// Returns the index for a path, adding one only if create is set and otherwise returning -1. Case
// is ignored: "Level0" and "level0" share an index, and GetPathName returns whichever spelling
// came first.
SInt32 PathNamePersistentManager::InsertPathName(const std::string& path, bool create)
{
    // Repeated requests for one path skip the lowercase copy and the map lookup. The comparison is
    // exact, so another spelling takes the full way.
    if (m_LastIndex >= 0 && path == m_LastPath)
        return m_LastIndex;
    std::string lower(path);
    for (char& c : lower)
        c = ToLower(c);
    SInt32 index;
    auto found = m_PathToIndex.find(lower);
    if (found != m_PathToIndex.end())
        index = found->second;
    else
    {
        if (!create)
            return -1;
        // The index is the size before the path is appended, and AddStream adds the matching slot.
        // This agrees only while both arrays grow here together.
        index = (SInt32)m_IndexToPath.size();
        m_PathToIndex.insert(std::make_pair(lower, index));
        m_IndexToPath.push_back(path);
        AddStream();
    }
    // Reached only with a valid index, so a failed lookup is not remembered and a later call with
    // create set can still add the path.
    m_LastPath = path;
    m_LastIndex = index;
    return index;
}

// An index out of range gives an empty string, which OpenStream takes to mean that there is no
// file.
std::string PathNamePersistentManager::GetPathName(SInt32 fileIndex)
{
    if (fileIndex < 0 || (size_t)fileIndex >= m_IndexToPath.size())
        return std::string();
    return m_IndexToPath[fileIndex];
}

ExternalFileReference PathNamePersistentManager::GetFileIdentifier(SInt32 fileIndex)
{
    ExternalFileReference reference;
    reference.pathName = GetPathName(fileIndex);
    return reference;
}
