#pragma once
// The persistent manager, which maps instance IDs to objects in serialized files and loads them.
#include <atomic>
#include <map>
#include <set>
#include <string>
#include <vector>
#include "Runtime/Allocator/STLAllocator.h"
#include "Runtime/BaseClasses/InstanceIDMap.h"
#include "Runtime/Serialize/Remapper.h"
#include "Runtime/Serialize/SerializationTypes.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/ThreadWakeup.h"
#include "Runtime/Utilities/MemoryPool.h"

class AfterLoadQueue;
class Object;
class SerializedFile;
struct ExternalFileReference;

// An object read on a loading thread and not yet integrated. completed is set once its
// thread-side after-load step ran (also when nothing could be read).
struct ThreadedAwakeEntry
{
    SInt32 instanceID = 0;
    Object* object = nullptr;
    bool completed = false;
};

// Progress of a batch load, owned by the caller. Step adds n to done (never beyond total) and
// writes scale * done / total to the output (1 when total is 0); the output may be read by
// another thread meanwhile.
struct LoadProgress
{
    std::atomic<float>* output = nullptr;
    float scale = 1.0f;
    float total = 0.0f;
    float done = 0.0f;

    LoadProgress() {}
    LoadProgress(std::atomic<float>* out, float s, float t) : output(out), scale(s), total(t) {}
    void Step(float n);
};

// The one owner of every serialized file the engine has opened. It names each file path by a
// small file index, gives each (file index, local ID) a positive instance ID through its
// remapper, opens files when one of their objects is first needed, reads single objects on
// demand, and translates the (m_FileID, m_PathID) pairs of the file being read or written.
//
// The base class names no files itself (its path operations answer "unknown"); the player's
// PathNamePersistentManager maps paths to indexes. Transfers reach the manager only through
// FileIDPathIDToInstanceID and InstanceIDToFileIDPathID, which tests and tools may override.
//
// Threaded loading: a loading thread reads objects without entering them in the instance-ID
// map; they wait in the threaded-awake list until the main thread integrates them (registers
// them and calls AwakeAfterLoad with mode 3), a few per frame, all at once, or one on demand.
//
// Locks are always taken in the order loading mutex, integration mutex, object-map mutex; no
// code path takes an earlier one while holding a later one. Every read of an object (on any
// thread) holds the loading mutex, so while the main thread holds it no loading thread is in the
// middle of a read.
//
// Object::CheckConsistency runs for every object read from a file before its AwakeAfterLoad: on
// the main thread right after the read transfer (mode 1), and for objects a loading thread read,
// at integration on the main thread (mode 3), after AwakeAfterLoadThreaded. It never runs on the
// loading thread: the objects it repairs references to may not have been read yet there.
class PersistentManager
{
public:
    explicit PersistentManager(int cacheBlockCount = 2);
    virtual ~PersistentManager();
    PersistentManager(const PersistentManager&) = delete;
    PersistentManager& operator=(const PersistentManager&) = delete;

    // The path name of an external reference (GUID and type are not used); -1 when unknown.
    virtual SInt32 InsertFileIdentifier(const ExternalFileReference& identifier, bool create);
    // -1 when the path has no index and create is false.
    virtual SInt32 InsertPathName(const std::string& path, bool create);
    virtual std::string GetPathName(SInt32 fileIndex);
    virtual ExternalFileReference GetFileIdentifier(SInt32 fileIndex);

    // The instance ID for the pair within the active file; 0 when m_PathID is 0 or the file
    // reference is unknown. No lock: runs inside object reads that hold it.
    virtual SInt32 FileIDPathIDToInstanceID(SInt32 fileID, SInt32 pathID);
    // The pair that the active file stores for the instance ID ((0, 0) for null or unknown);
    // appends an external reference to the active file when it does not list the target's file.
    virtual void InstanceIDToFileIDPathID(SInt32 instanceID, SInt32& fileID, SInt32& pathID);

    void Lock() { m_LoadingMutex.Lock(); }
    void Unlock() { m_LoadingMutex.Unlock(); }

    SInt32 GetInstanceIDForPathAndLocalID(const std::string& path, SInt32 localID);
    // Main thread: reads, registers and awakens (mode 1) the object; null when it cannot be loaded.
    Object* LoadAndActivateObject(SInt32 instanceID);
    // Off the main thread: the object of a threaded-awake entry, else reads it on this thread
    // into the threaded-awake list (not registered); null when it cannot be loaded.
    Object* LoadObjectByInstanceID(SInt32 instanceID);
    bool IsObjectAvailable(SInt32 instanceID);
    bool RereadObjectFromFile(Object* object);
    // Mode 1 or 2 also marks the object destroyed in its file.
    void DetachObjectFromFile(SInt32 instanceID, int mode);
    SInt32 GetClassIDInFile(const std::string& path, SInt32 localID);
    // Not locked by themselves: callers lock.
    SerializedFile* GetStreamByPath(const std::string& path);
    SerializedFile* GetStream(SInt32 fileIndex);
    std::string GetPathNameOfInstanceID(SInt32 instanceID);
    // The remapper's location of the instance ID; false when it knows none.
    bool InstanceIDToLocalID(SInt32 instanceID, SInt32& fileIndex, SInt32& localID);

    void UnloadStream(const std::string& path);
    void UnloadUnusedStreams();
    bool IsStreamLoaded(const std::string& path);
    bool IsFileLoadedFromMemory(const std::string& path);
    // The blocks are SerializedFile::kMemoryBlockSize bytes each and are not copied.
    bool LoadStreamFromMemory(const std::string& path, UInt8** blocks, SInt32 startOffset, SInt32 endOffset);

    void SetPathRemap(const std::string& path, const std::string& replacement);
    std::string RemapPathName(const std::string& path);
    void RaiseInstanceIDFloor();

    Remapper& GetRemapper() { return *m_Remapper; }
    size_t GetFileIndexCount() const { return m_Streams.size(); }
    int GetCacheBlockCount() const { return m_CacheBlockCount; }

    // --- Threaded loading (loading-thread side) ---
    // Reads the objects of the file (all loadable ones when count is -1) into the threaded-awake
    // list. With preallocate, the IDs come from a window of the remapper and the objects are
    // not persistent. 0 when done, 1 when the file could not be opened.
    SInt32 LoadFileObjectsThreaded(const std::string& path, const SInt32* localIDs, SInt32* instanceIDs, SInt32 count,
                                   bool preallocate, LoadProgress* progress);
    void LoadObjectsThreaded(const SInt32* instanceIDs, SInt32 count, LoadProgress* progress);
    // Enables the main thread's integration and blocks until the list is empty. It checks the
    // list every 0.1 s and at once when the main thread empties it.
    void WaitForThreadedIntegration();

    // --- Threaded loading (main-thread side) ---
    // Integrates completed entries in list order for at most timeLimit seconds, at least one.
    void IntegrateThreadedObjects(float timeLimit);
    // Integrates the entry of the ID on demand; null when there is none or it is incomplete.
    Object* ActivateThreadedObject(SInt32 instanceID);
    void IntegrateAllThreadedObjects();
    // Moves every entry into the queue and registers the objects. Returns with the loading mutex
    // held (so no loading thread can read or hand over objects); AwakeExtractedObjects wakes the
    // queue with mode 3 and releases it.
    void ExtractThreadedObjects(AfterLoadQueue& queue);
    void AwakeExtractedObjects(AfterLoadQueue& queue);

    // --- Threaded loading (any thread) ---
    bool HasThreadedObjectsToIntegrate();
    bool IsInstanceIDLoadingOnThread(SInt32 instanceID);
    Object* FindThreadedObject(SInt32 instanceID);
    // Sets to 0 every ID with a threaded-awake entry and every ID whose object is live.
    void RemoveLoadedInstanceIDs(SInt32* instanceIDs, SInt32 count);
    bool IsIntegrationEnabled();
    size_t GetThreadedObjectCount();

    // Makes a file index the name space for pointer translation while its objects are read or
    // written outside the load operations (tools writing files use it).
    void PushActiveFile(SInt32 fileIndex) { m_ActiveFileStack.push_back(fileIndex); }
    void PopActiveFile() { if (!m_ActiveFileStack.empty()) m_ActiveFileStack.pop_back(); }

protected:
    // One more file index: a null file slot and two empty maps.
    void AddStream();

private:
    struct PathLess
    {
        bool operator()(const std::string& a, const std::string& b) const;
    };
    typedef std::map<SInt32, SInt32, std::less<SInt32>, STLAllocator<std::pair<const SInt32, SInt32>, kMemSerialization>> FileIDMap;
    typedef std::map<std::string, std::string, PathLess, STLAllocator<std::pair<const std::string, std::string>, kMemSerialization>> PathRemap;
    typedef std::set<std::string, std::less<std::string>, STLAllocator<std::string, kMemSerialization>> PathSet;

    SerializedFile* OpenStream(SInt32 fileIndex);
    void PostLoadStream(SInt32 fileIndex);
    void CloseStream(SInt32 fileIndex);
    bool IsActiveFileIndexValid() const;

    struct ThreadedAwakeNode
    {
        ThreadedAwakeEntry entry;
        ThreadedAwakeNode* previous;
        ThreadedAwakeNode* next;
    };
    // Reads one object on a loading thread into the list; the loading mutex is held.
    Object* ReadObjectThreaded(SInt32 fileIndex, SerializedFile& file, SInt32 localID, SInt32 instanceID, bool persistent);
    // List operations; the integration mutex is held.
    ThreadedAwakeNode* AddThreadedAwake(SInt32 instanceID);
    ThreadedAwakeNode* FindThreadedNode(SInt32 instanceID);
    // Takes a thread-read object out of the list and registers it; found tells whether the list
    // had it (an object not fully read yet is refused with an error and gives null).
    Object* TakeThreadedObject(SInt32 instanceID, bool& found);
    ThreadedAwakeNode* PopThreadedFront();
    void RemoveThreadedNode(ThreadedAwakeNode* node);
    void FreeThreadedNode(ThreadedAwakeNode* node);
    bool IsInPreallocatedWindow(SInt32 instanceID) const;

    std::vector<SerializedFile*, STLAllocator<SerializedFile*, kMemSerialization>> m_Streams;
    std::vector<FileIDMap, STLAllocator<FileIDMap, kMemSerialization>> m_GlobalToLocalFileIDs;
    std::vector<FileIDMap, STLAllocator<FileIDMap, kMemSerialization>> m_LocalToGlobalFileIDs;
    Remapper* m_Remapper;
    PathRemap m_PathRemap;
    int m_CacheBlockCount;
    std::vector<SInt32, STLAllocator<SInt32, kMemSerialization>> m_ActiveFileStack;
    PathSet m_MemoryFiles;
    Mutex m_LoadingMutex;
    Mutex m_IntegrationMutex;
    Mutex m_MemoryFilesMutex;

    // Guarded by the integration mutex.
    bool m_IntegrationEnabled;
    MemoryPool m_AwakePool;
    ThreadedAwakeNode* m_ThreadedHead;
    ThreadedAwakeNode* m_ThreadedTail;
    size_t m_ThreadedCount;
    // The list's nodes by instance ID (the first node of an ID). Every object a batch reads enters
    // it and leaves it again at integration: hashed rather than a tree, which allocates a node for
    // each, and by the remapper's grouping hash, since a batch's IDs come in runs of neighbours.
    google::dense_hash_map<SInt32, ThreadedAwakeNode*, RemapperIDHash, std::equal_to<SInt32>,
                           InstanceIDMapAllocator<std::pair<const SInt32, ThreadedAwakeNode*>>> m_ThreadedIndex;
    std::set<SInt32, std::less<SInt32>, STLAllocator<SInt32, kMemSerialization>> m_LoadedOnThread;
};

// The player's persistent manager: paths compared without letter case, each kept in the form
// first inserted.
class PathNamePersistentManager : public PersistentManager
{
public:
    explicit PathNamePersistentManager(int cacheBlockCount = 2) : PersistentManager(cacheBlockCount) {}
    ~PathNamePersistentManager() override;

    SInt32 InsertFileIdentifier(const ExternalFileReference& identifier, bool create) override;
    SInt32 InsertPathName(const std::string& path, bool create) override;
    std::string GetPathName(SInt32 fileIndex) override;
    ExternalFileReference GetFileIdentifier(SInt32 fileIndex) override;

private:
    std::map<std::string, SInt32, std::less<std::string>, STLAllocator<std::pair<const std::string, SInt32>, kMemSerialization>> m_PathToIndex;
    std::vector<std::string, STLAllocator<std::string, kMemSerialization>> m_IndexToPath;
    // The path last asked for, as given, and its index: loading a file's objects asks for the
    // same path once per object. Indexes are never taken back, so the pair stays true.
    std::string m_LastPath;
    SInt32 m_LastIndex = -1;
};

// The path under which the built-in resources file is opened (compared without case).
extern const char* const kBuiltinResourcesPath;

// Null until a persistent manager exists; transfers then treat every file pointer as null.
PersistentManager* GetPersistentManagerPtr();
inline PersistentManager* GetPersistentManager() { return GetPersistentManagerPtr(); }

// Notified whenever the loading side and the main thread hand each other work: the loading
// thread asks for integration, the main thread empties the threaded-awake list, the preload
// manager's thread hands over a main-thread part or files an operation as finished. Threads
// that wait for the other side wait on it instead of sleeping a poll interval.
ThreadWakeup& GetLoadingWakeup();
// Only the translation seam the transfers use.
void SetPersistentManager(PersistentManager* manager);
// The engine's manager: the translation seam and the object model's loading both go to it
// (null uninstalls both). A manager that is destroyed while installed uninstalls itself.
void InstallPersistentManager(PersistentManager* manager);
