#pragma once
#include "runtime/core/files/FixedBlockPool.h"
#include "runtime/core/files/PoolNodeAllocator.h"
#include "runtime/objects/Object.h"
#include "runtime/core/threads/Mutex.h"
#include "runtime/serialize/FileIDRemapper.h"
#include "runtime/serialize/SerializedFile.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

class PostLoadQueue;

// An object reference as a serialized file stores it: m_FileID 0 is the file itself,
// n > 0 its n-th external reference; m_PathID the object's local id in that file.
struct LocalFileReference
{
    int32_t fileID = 0;
    int32_t pathID = 0;
};

// Progress of a batch load, owned by its caller. One step: done = min(done + 1, total);
// the target (when set) becomes done * scale / total, or 1 when total is 0.
struct LoadProgress
{
    // Written on the loading thread as each object is read; others may read it meanwhile.
    std::atomic<float>* target = nullptr;
    float scale = 1.0f;
    float total = 0.0f;
    float done = 0.0f;

    void Step();
};

// An object read on the loading thread that waits for integration on the main thread.
struct ThreadedLoadRecord
{
    InstanceID instanceID;
    Object* object;        // null until read; null for good when nothing could be produced
    uint8_t completed;     // 1 once the loading thread has finished with it
    ThreadedLoadRecord* previous;
    ThreadedLoadRecord* next;
};

// Converts the references of objects written outside a loaded file (the content
// writer's objects built in code). Installed per thread; while set, it answers the
// write-side conversion instead of the active file stack.
class FileReferenceWriteConverter
{
public:
    virtual ~FileReferenceWriteConverter() = default;
    virtual LocalFileReference Convert(InstanceID instanceID) = 0;
};
void SetFileReferenceWriteConverter(FileReferenceWriteConverter* converter);

// The one owner of every open serialized file. Files are named by path (paths that
// differ only in ASCII case share one file index) and opened on demand the first
// time one of their objects is needed; every object read from a file gets a
// positive instance id that stays its name for the process's life, also across
// closing and reopening its file.
//
// Locks: main (files, paths, file-id tables, remapper, active-file stack),
// integration (the threaded-loading state) and memory-stream (names of streams);
// always main first, then integration or memory-stream, then the object registry.
// Post-load code runs with none of them held.
class PersistentManager
{
public:
    static constexpr int kDefaultCacheBlockCount = FileCacherRead::kDefaultMaxCachedBlocks;

    explicit PersistentManager(int cacheBlockCount = kDefaultCacheBlockCount);
    virtual ~PersistentManager();
    PersistentManager(const PersistentManager&) = delete;
    PersistentManager& operator=(const PersistentManager&) = delete;

    // The main lock; recursive (the manager's own operations take it again).
    void Lock() { m_Mutex.Lock(); }
    void Unlock() { m_Mutex.Unlock(); }

    // --- Paths and files (the path operations take no lock; callers hold it) ---

    // The file index of the path (ASCII case ignored); created with `create` 1, else -1.
    virtual int FileIndexForPath(const std::string& path, int create) = 0;
    // The path as it was first given; empty for an unknown index.
    virtual std::string PathForFileIndex(int fileIndex) = 0;
    int GetFileCount() const { return static_cast<int>(m_Streams.size()); }

    // The open file of a path, opening it on first use; null when it cannot be opened.
    // Call under Lock().
    SerializedFile* GetSerializedFileForPath(const std::string& path);
    bool IsStreamOpen(const std::string& path);
    // Points a path name at a real file path; an empty real path removes the mapping.
    // A path already mapped keeps its first mapping.
    void SetPathRemap(const std::string& pathName, const std::string& realPath);
    std::string ResolvePath(const std::string& pathName);

    // A serialized file held in memory blocks of 102,400 bytes (owned by the caller,
    // kept alive until UnloadStream) under a stream name.
    bool AddStreamFromMemory(const std::string& streamName, uint8_t* const* blocks, uint32_t startOffset,
                             size_t byteSize);
    // A serialized file on disk at a path of its own, under a stream name.
    bool LoadStreamFromFile(const std::string& streamName, const std::string& filePath);
    bool IsMemoryStreamLoaded(const std::string& streamName);
    void UnloadStream(const std::string& streamName);
    // Closes every file opened on demand (streams stay) and prints the summary line.
    void UnloadUnusedSerializedFiles();

    // --- Instance ids ---

    // The instance id of (path, path id), created when missing. Does not load the object.
    InstanceID InstanceIDForPathAndLocalID(const std::string& path, int32_t pathID);
    // The (path, path id) of an instance id; false when the id has no mapping.
    bool InstanceIDToPathAndLocalID(InstanceID instanceID, std::string* path, int32_t* pathID);
    // -1 when the file cannot be opened or the path id is absent or destroyed.
    int ClassIDForPathAndLocalID(const std::string& path, int32_t pathID);
    bool RemoveInstanceIDsOfPath(const std::string& path);
    void GetLoadedInstanceIDsAtPath(const std::string& path, std::set<InstanceID>& ids);

    // Drops the id's (file, path id) mapping and clears the live object's persistent bit.
    // Mode 1 also marks the object destroyed in its open file.
    void MakeObjectNonPersistent(InstanceID instanceID, int mode);
    void DestroyObjectInFile(InstanceID instanceID);
    // Whether the id names an object that LoadObject could produce (or one being loaded).
    bool IsObjectAvailable(InstanceID instanceID);
    bool IsInstanceIDAvailable(InstanceID instanceID) { return IsObjectAvailable(instanceID); }

    // Raises the highest assigned persistent id to 10000 when lower, then reserves the
    // low run-time ids. Called once after the global managers are loaded.
    void ReserveFirstInstanceIDs();
    void ReserveStartupInstanceIDs() { ReserveFirstInstanceIDs(); }
    InstanceID GetHighestInstanceID();

    // --- File references (relative to the file whose object is being read or written) ---

    // (0, 0) for id 0, for ids the manager does not hold and when no file is active.
    void InstanceIDToFileReference(InstanceID instanceID, LocalFileReference& reference);
    // 0 when it cannot be resolved.
    void FileReferenceToInstanceID(const LocalFileReference& reference, InstanceID& instanceID);

    // --- Loading on the main thread ---

    // The object with that id read from its file and post-loaded (mode 1), or null.
    Object* LoadObject(InstanceID instanceID);
    bool ReloadObjectFromDisk(Object* object);
    // Integrates waiting objects in arrival order until the budget (seconds) is spent.
    void IntegrateThreadedObjects(float budgetSeconds);
    void IntegrateAllThreadedObjects();
    Object* ActivateThreadedObject(InstanceID instanceID);
    void MoveThreadedObjectsToQueue(PostLoadQueue& queue);
    void RunPostLoadQueue(PostLoadQueue& queue);
    // Allows integration and waits until nothing waits; call without the main lock.
    void WaitForIntegration();
    void SetIntegrationAllowed(bool allowed);
    // The pools of the waiting records and of their index's nodes.
    const FixedBlockPool& GetThreadedRecordPool() const { return m_RecordPool; }
    const FixedBlockPool& GetThreadedRecordIndexPool() const { return m_RecordIndexPool; }

    // --- Loading off the main thread ---

    // Read without integration; the object waits for the main thread. Answers the
    // object read (or the one already waiting).
    Object* LoadObjectThreaded(InstanceID instanceID);
    void LoadObjectsThreaded(const InstanceID* ids, int count, LoadProgress* progress);
    // Reads the listed path ids of a file (count -1: every loadable object). With
    // `preallocate` the ids are first + 2 * path id and the objects are not persistent.
    void LoadFileCompletelyThreaded(const std::string& path, const int32_t* pathIDs, InstanceID* instanceIDs,
                                    int count, bool preallocate, LoadProgress* progress);

    // --- Queries (any thread; integration lock only) ---
    Object* GetThreadedObject(InstanceID instanceID);
    bool IsLoadingOrWaiting(InstanceID instanceID);
    bool HasThreadedObjects();
    // Called (on the reading thread) when an object starts waiting for integration while
    // none waited, so a main thread waiting for the load can wake instead of polling.
    // Process-wide; installed by the load queue at start-up.
    static void SetThreadedObjectsWaitingHook(void (*hook)());

    // The (file index, path id) <-> instance id mapping; use under Lock().
    FileIDRemapper& GetRemapper() { return *m_Remapper; }

protected:
    // Appends an empty slot and two empty file-id tables (called for each new index).
    void AddStreamSlot();

private:
    using FileIDTable = std::vector<std::pair<int32_t, int32_t>>; // sorted by key

    struct StreamSlot
    {
        std::unique_ptr<SerializedFile> file;
    };

    SerializedFile* GetStreamFile(int fileIndex);
    void RegisterFileIDs(int fileIndex);
    void CloseFile(int fileIndex);
    void ReadObject(int fileIndex, int32_t pathID, InstanceID instanceID, int mode, bool persistent, Object*& slot);

    ThreadedLoadRecord* AddThreadedRecord(InstanceID instanceID);
    void UnlinkRecord(ThreadedLoadRecord* record);
    void RemoveLoadedIDs(InstanceID* ids, int count);
    // Entered with the integration lock held; releases it.
    void IntegrateRecord(InstanceID instanceID, Object* object);
    // Answers the object read (null when nothing could be produced).
    Object* ReadThreadedRecord(int fileIndex, int32_t pathID, InstanceID instanceID, bool persistent);
    bool IsInBatch(InstanceID instanceID);

    static bool TableFind(const FileIDTable& table, int32_t key, int32_t& value);
    static void TableSet(FileIDTable& table, int32_t key, int32_t value);

    std::vector<StreamSlot> m_Streams;
    std::vector<FileIDTable> m_GlobalToLocal;
    std::vector<FileIDTable> m_LocalToGlobal;
    std::unique_ptr<FileIDRemapper> m_Remapper;
    std::vector<std::pair<std::string, std::string>> m_PathRemap; // sorted, ASCII case ignored
    int m_CacheBlockCount;
    std::deque<int> m_ActiveFiles;
    std::set<std::string> m_MemoryStreamNames;

    Mutex m_Mutex;
    Mutex m_IntegrationMutex;
    Mutex m_MemoryStreamMutex;

    // Threaded loading, under the integration lock.
    uint8_t m_IntegrationAllowed = 0;
    FixedBlockPool m_RecordPool;
    ThreadedLoadRecord* m_FirstRecord = nullptr;
    ThreadedLoadRecord* m_LastRecord = nullptr;
    // The index's nodes are blocks of their own pool ("RemapperMap pool").
    using RecordIndexEntry = std::pair<const InstanceID, ThreadedLoadRecord*>;
    FixedBlockPool m_RecordIndexPool;
    std::map<InstanceID, ThreadedLoadRecord*, std::less<InstanceID>, FixedBlockPoolAllocator<RecordIndexEntry>>
        m_RecordIndex{FixedBlockPoolAllocator<RecordIndexEntry>(&m_RecordIndexPool)};
    std::set<InstanceID> m_LoadingBatch;
};

// Completes the manager with the store of path names.
class PathNamePersistentManager : public PersistentManager
{
public:
    explicit PathNamePersistentManager(int cacheBlockCount = kDefaultCacheBlockCount)
        : PersistentManager(cacheBlockCount)
    {
    }

    int FileIndexForPath(const std::string& path, int create) override;
    std::string PathForFileIndex(int fileIndex) override;

private:
    std::map<std::string, int> m_PathIndex; // lower-cased path -> index
    std::vector<std::string> m_PathNames;   // as first given
};

// The process's one persistent manager. Engine start-up creates it before anything
// is loaded and shutdown destroys it (files closed, objects still waiting for
// integration freed); GetPersistentManager creates it when it does not exist, and a
// manager created after a destroyed one continues its loaded-object ids.
PersistentManager* CreatePersistentManager();
void DestroyPersistentManager();
PersistentManager& GetPersistentManager();
// Null before creation and after destruction.
PersistentManager* GetPersistentManagerIfCreated();

// Built-in resource files: "library/vanta default resources", "library/vanta_web_old"
// and "library/vanta editor resources", ASCII case ignored.
bool IsBuiltinResourcePath(const std::string& pathName);

// The conversions of object references used by the binary visitors with kTransferFileReferences.
void InstanceIDToLocalFileReference(InstanceID instanceID, LocalFileReference& reference);
void LocalFileReferenceToInstanceID(const LocalFileReference& reference, InstanceID& instanceID);
