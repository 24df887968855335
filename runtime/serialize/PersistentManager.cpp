/*
 * Maps object instance ids to places in serialized files and loads the objects found there, either
 * directly on the main thread or through a loading thread that leaves finished records for later
 * integration. Paths become file indices, and a file is opened when its slot is first needed.
 * m_Mutex guards files, id mapping and the stack of files being read; m_IntegrationMutex guards
 * the record list, its index and the batch set. Where both are held, m_Mutex is taken first.
 * Consistency checks and post-loading run after an object is read, with the locks taken here
 * released, because they may load more objects.
 */
#include "runtime/serialize/PersistentManager.h"

#include "runtime/core/files/File.h"
#include "runtime/core/files/Log.h"
#include "runtime/core/threads/Thread.h"
#include "runtime/core/memory/MemoryManager.h"
#include "runtime/serialize/PostLoadQueue.h"

#include "plat/clock.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <new>

namespace
{
// Per thread, so a converter set for one thread's writing leaves references written by other
// threads alone.
thread_local FileReferenceWriteConverter* t_WriteConverter = nullptr;

constexpr int kRecordPoolBubble = 16384;

// Folds only A to Z and ignores the locale, so a path gives the same key on every machine; bytes
// of non-ASCII characters pass through unchanged.
char LowerASCII(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string ToLowerASCII(const std::string& text)
{
    std::string lower(text);
    for (char& c : lower)
        c = LowerASCII(c);
    return lower;
}

// The ordering of the path remap list. Comparing as unsigned char puts bytes from 0x80 up after
// ASCII whether or not plain char is signed.
bool LessIgnoringCase(const std::string& a, const std::string& b)
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return static_cast<unsigned char>(LowerASCII(x)) < static_cast<unsigned char>(LowerASCII(y));
    });
}

// Two strings are equal when neither sorts before the other; the size test settles most mismatches
// without comparing characters.
bool EqualIgnoringCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && !LessIgnoringCase(a, b) && !LessIgnoringCase(b, a);
}
}

// Only the pointer is kept, so the converter must outlive its use on this thread. Passing null
// brings back the conversion through the remapper and the active file.
void SetFileReferenceWriteConverter(FileReferenceWriteConverter* converter)
{
    t_WriteConverter = converter;
}

bool IsBuiltinResourcePath(const std::string& pathName)
{
    return EqualIgnoringCase(pathName, "library/vanta default resources") ||
           EqualIgnoringCase(pathName, "library/vanta_web_old") ||
           EqualIgnoringCase(pathName, "library/vanta editor resources");
}

// Counts one finished item and publishes the fraction. With total 4 and scale 0.5, the second step
// stores 2 * 0.5 / 4 = 0.25. The count stops at total, so surplus steps cannot push the value past
// scale, and a total of zero publishes 1 instead of dividing by zero.
void LoadProgress::Step()
{
    done = std::min(done + 1.0f, total);
    if (target)
        target->store(total == 0.0f ? 1.0f : done * scale / total, std::memory_order_release);
}

// ---------------------------------------------------------------------------
// Singleton and paths

namespace
{
std::mutex g_ManagerMutex;
std::atomic<PersistentManager*> g_Manager{nullptr};
std::atomic<void (*)()> g_ThreadedObjectsWaitingHook{nullptr};
// The highest loaded-object id a destroyed manager had handed out: a manager created
// after it continues from there, so that no id names two objects in one process.
InstanceID g_HighestIDOfDestroyedManagers = 0;
}

// Several threads may find no manager at the same time; the check under the lock makes the later
// ones return the one just built. The highest id is restored before the pointer is published, so
// no caller can obtain an id below it.
PersistentManager* CreatePersistentManager()
{
    std::lock_guard<std::mutex> lock(g_ManagerMutex);
    if (PersistentManager* existing = g_Manager.load(std::memory_order_acquire))
        return existing;
    void* memory = AllocateWithLabel(sizeof(PathNamePersistentManager), alignof(PathNamePersistentManager),
                                     kMemManager, 0, __FILE__, __LINE__);
    auto* manager = ::new (memory) PathNamePersistentManager(PersistentManager::kDefaultCacheBlockCount);
    manager->GetRemapper().SetHighestInstanceID(g_HighestIDOfDestroyedManagers);
    g_Manager.store(manager, std::memory_order_release);
    return manager;
}

// The pointer is cleared before destruction, so a later GetPersistentManager call builds a new
// manager instead of returning this one. References obtained earlier dangle afterwards. The
// storage came from AllocateWithLabel, which is why the destructor is called by hand and the
// memory freed with the same label.
void DestroyPersistentManager()
{
    std::lock_guard<std::mutex> lock(g_ManagerMutex);
    PersistentManager* manager = g_Manager.exchange(nullptr, std::memory_order_acq_rel);
    if (!manager)
        return;
    g_HighestIDOfDestroyedManagers =
        std::max(g_HighestIDOfDestroyedManagers, manager->GetRemapper().GetHighestInstanceID());
    manager->~PersistentManager();
    FreeWithLabel(manager, kMemManager);
}

PersistentManager* GetPersistentManagerIfCreated()
{
    return g_Manager.load(std::memory_order_acquire);
}

// The usual case costs one atomic load; only a missing manager leads to the creation lock.
PersistentManager& GetPersistentManager()
{
    if (PersistentManager* manager = g_Manager.load(std::memory_order_acquire))
        return *manager;
    return *CreatePersistentManager();
}

// Records and index entries get a pool each. The block size of the second is that of libstdc++'s
// internal map node, links included, which ties this constructor to that standard library.
PersistentManager::PersistentManager(int cacheBlockCount)
    : m_Remapper(std::make_unique<FileIDRemapper>()),
      m_CacheBlockCount(cacheBlockCount),
      m_RecordPool(true, "Remapper pool", static_cast<int>(sizeof(ThreadedLoadRecord)), kRecordPoolBubble,
                   kMemPoolAlloc),
      m_RecordIndexPool(true, "RemapperMap pool", static_cast<int>(sizeof(std::_Rb_tree_node<RecordIndexEntry>)),
                        kRecordPoolBubble, kMemPoolAlloc)
{
}

// Unlinking reads the record's neighbours and frees it, so the object is deleted first and the
// loop takes the new head each time.
PersistentManager::~PersistentManager()
{
    MutexLock lock(m_Mutex);
    for (StreamSlot& slot : m_Streams)
        slot.file.reset();
    MutexLock integration(m_IntegrationMutex);
    // Objects read but never integrated are not registered anywhere else.
    while (ThreadedLoadRecord* record = m_FirstRecord)
    {
        if (record->object)
            Object::DeleteWithoutUnregister(record->object);
        UnlinkRecord(record);
    }
}

// The lower-cased path is the key, while the spelling first seen is the one kept for opening the
// file. Only create == 1 registers an unknown path; any other value gives -1. With three paths
// known, a new one gets index 3, and the stream slot added with it keeps that index valid in every
// per-file array. Indices are not reused or removed here, so they can be stored.
int PathNamePersistentManager::FileIndexForPath(const std::string& path, int create)
{
    std::string lower = ToLowerASCII(path);
    auto it = m_PathIndex.find(lower);
    if (it != m_PathIndex.end())
        return it->second;
    if (create != 1)
        return -1;
    int index = static_cast<int>(m_PathNames.size());
    m_PathIndex.emplace(std::move(lower), index);
    m_PathNames.push_back(path);
    AddStreamSlot();
    return index;
}

// An index out of range, including the -1 of an unknown path, gives an empty string, which
// GetStreamFile treats as no file.
std::string PathNamePersistentManager::PathForFileIndex(int fileIndex)
{
    if (fileIndex < 0 || static_cast<size_t>(fileIndex) >= m_PathNames.size())
        return std::string();
    return m_PathNames[static_cast<size_t>(fileIndex)];
}

// The three arrays are indexed by the same file index and must grow together. Growing may move
// their elements, so callers must not hold references into them across a call that can register a
// path.
void PersistentManager::AddStreamSlot()
{
    m_Streams.emplace_back();
    m_GlobalToLocal.emplace_back();
    m_LocalToGlobal.emplace_back();
}

// The list stays sorted by LessIgnoringCase, which the binary searches here and in ResolvePath
// depend on. An empty real path removes the entry.
void PersistentManager::SetPathRemap(const std::string& pathName, const std::string& realPath)
{
    MutexLock lock(m_Mutex);
    auto it = std::lower_bound(m_PathRemap.begin(), m_PathRemap.end(), pathName,
                               [](const auto& entry, const std::string& key) { return LessIgnoringCase(entry.first, key); });
    bool present = it != m_PathRemap.end() && !LessIgnoringCase(pathName, it->first);
    if (realPath.empty())
    {
        if (present)
            m_PathRemap.erase(it);
        return;
    }
    if (!present)
        m_PathRemap.insert(it, {pathName, realPath});
}

// lower_bound gives the first entry not less than the name, so it is a match exactly when the name
// is not less than it either. A remapped path is returned as it was given; only other names are
// made absolute.
std::string PersistentManager::ResolvePath(const std::string& pathName)
{
    MutexLock lock(m_Mutex);
    auto it = std::lower_bound(m_PathRemap.begin(), m_PathRemap.end(), pathName,
                               [](const auto& entry, const std::string& key) { return LessIgnoringCase(entry.first, key); });
    if (it != m_PathRemap.end() && !LessIgnoringCase(pathName, it->first))
        return it->second;
    return PathToAbsolutePath(pathName);
}

// ---------------------------------------------------------------------------
// Files

bool PersistentManager::TableFind(const FileIDTable& table, int32_t key, int32_t& value)
{
    auto it = std::lower_bound(table.begin(), table.end(), key,
                               [](const std::pair<int32_t, int32_t>& entry, int32_t k) { return entry.first < k; });
    if (it == table.end() || it->first != key)
        return false;
    value = it->second;
    return true;
}

// Inserting at the lower bound keeps the table sorted by key with one entry per key, as TableFind
// requires.
void PersistentManager::TableSet(FileIDTable& table, int32_t key, int32_t value)
{
    auto it = std::lower_bound(table.begin(), table.end(), key,
                               [](const std::pair<int32_t, int32_t>& entry, int32_t k) { return entry.first < k; });
    if (it != table.end() && it->first == key)
        it->second = value;
    else
        table.insert(it, {key, value});
}

// Opens the file on first use and returns the open one afterwards; the caller must hold m_Mutex.
// Null covers an index out of range, a path that does not exist and a failed open, so callers may
// pass the result of FileIndexForPath unchecked. Nothing is stored on failure, and the next call
// tries again.
SerializedFile* PersistentManager::GetStreamFile(int fileIndex)
{
    if (fileIndex < 0 || static_cast<size_t>(fileIndex) >= m_Streams.size())
        return nullptr;
    if (SerializedFile* open = m_Streams[static_cast<size_t>(fileIndex)].file.get())
        return open;

    std::string pathName = PathForFileIndex(fileIndex);
    if (pathName.empty())
        return nullptr;
    std::string resolved = ResolvePath(pathName);
    if (!FileExists(resolved))
        return nullptr;

    auto file = std::make_unique<SerializedFile>();
    ResourceImageGroup images;
    // Resource images sit beside the file under its resolved path plus an extension. Each is
    // optional, and a missing one leaves its entry null.
    for (int i = 0; i < ResourceImageGroup::kEntryCount; ++i)
    {
        std::string imagePath = resolved + "." + ResourceImageGroup::kExtensions[i];
        if (FileExists(imagePath))
            images.images[i] = std::make_unique<ResourceImage>(imagePath, i == ResourceImageGroup::kStreamed);
    }
    // The test uses the registered name, not the resolved one, so a built-in file keeps its option
    // even when a remap sends it elsewhere.
    uint32_t options = IsBuiltinResourcePath(pathName) ? SerializedFile::kBuiltinResourceFile : 0;
    if (!file->OpenFromPath(resolved, images, FileCacherRead::kDefaultBlockSize, m_CacheBlockCount, options, 0))
        return nullptr;
    SerializedFile* opened = file.get();
    m_Streams[static_cast<size_t>(fileIndex)].file = std::move(file);
    // Registering may add file indices; the file itself does not move.
    RegisterFileIDs(fileIndex);
    return opened;
}

// Builds the two tables that translate between file ids stored inside this file and global file
// indices. Id 0 is the file itself and external reference i is id i + 1: for file 5 with externals
// at indices 2 and 7, local to global is 0 to 5, 1 to 2, 2 to 7. Externals only get an index here;
// they are not opened, so opening one file does not pull in others.
void PersistentManager::RegisterFileIDs(int fileIndex)
{
    SerializedFile* file = m_Streams[static_cast<size_t>(fileIndex)].file.get();
    size_t count = file->GetExternalReferenceCount();
    for (size_t i = 0; i < count; ++i)
    {
        // Registering the path may enlarge the table arrays, so it happens before they are
        // indexed.
        int global = FileIndexForPath(file->GetExternalReference(i).pathName, 1);
        int32_t local = static_cast<int32_t>(i + 1);
        TableSet(m_GlobalToLocal[static_cast<size_t>(fileIndex)], global, local);
        TableSet(m_LocalToGlobal[static_cast<size_t>(fileIndex)], local, global);
    }
    // Written after the externals, so a file that lists itself as an external still maps its own
    // index to 0.
    TableSet(m_GlobalToLocal[static_cast<size_t>(fileIndex)], fileIndex, 0);
    TableSet(m_LocalToGlobal[static_cast<size_t>(fileIndex)], 0, fileIndex);
}

// The slot and its index survive, so instance ids mapped to this file stay valid and the file can
// be opened again under the same index. Pointers to the closed SerializedFile do not.
void PersistentManager::CloseFile(int fileIndex)
{
    m_Streams[static_cast<size_t>(fileIndex)].file.reset();
    m_GlobalToLocal[static_cast<size_t>(fileIndex)].clear();
    m_LocalToGlobal[static_cast<size_t>(fileIndex)].clear();
}

SerializedFile* PersistentManager::GetSerializedFileForPath(const std::string& path)
{
    MutexLock lock(m_Mutex);
    return GetStreamFile(FileIndexForPath(path, 1));
}

bool PersistentManager::IsStreamOpen(const std::string& path)
{
    MutexLock lock(m_Mutex);
    int index = FileIndexForPath(path, 0);
    return index >= 0 && m_Streams[static_cast<size_t>(index)].file != nullptr;
}

bool PersistentManager::AddStreamFromMemory(const std::string& streamName, uint8_t* const* blocks,
                                            uint32_t startOffset, size_t byteSize)
{
    MutexLock lock(m_Mutex);
    int index = FileIndexForPath(streamName, 1);
    if (index < 0)
        return false;
    // A file already in the slot is replaced.
    m_Streams[static_cast<size_t>(index)].file.reset();
    auto file = std::make_unique<SerializedFile>();
    uint32_t options = IsBuiltinResourcePath(streamName)
                           ? (SerializedFile::kBuiltinResourceFile | SerializedFile::kReadOptionsOpened)
                           : SerializedFile::kReadOptionsOpened;
    if (!file->OpenFromMemory(blocks, byteSize, startOffset, options))
        return false;
    m_Streams[static_cast<size_t>(index)].file = std::move(file);
    RegisterFileIDs(index);
    // The names have a mutex of their own, so IsMemoryStreamLoaded can answer without waiting for
    // m_Mutex, which a threaded load holds for its whole batch.
    MutexLock names(m_MemoryStreamMutex);
    m_MemoryStreamNames.insert(streamName);
    return true;
}

bool PersistentManager::LoadStreamFromFile(const std::string& streamName, const std::string& filePath)
{
    MutexLock lock(m_Mutex);
    int index = FileIndexForPath(streamName, 1);
    if (index < 0)
        return false;
    if (m_Streams[static_cast<size_t>(index)].file)
    {
        ErrorString("Tryng to load a stream which is already loaded.");
        return false; // the open file stays as it is
    }
    if (!FileExists(filePath))
        return false;
    auto file = std::make_unique<SerializedFile>();
    ResourceImageGroup noImages;
    if (!file->OpenFromPath(filePath, noImages, FileCacherRead::kDefaultBlockSize, m_CacheBlockCount,
                            SerializedFile::kReadOptionsOpened, 0))
        return false;
    // The mark makes UnloadUnusedSerializedFiles keep this file. It was opened from filePath but
    // is registered as streamName, so GetStreamFile might not find it again.
    file->SetStreamFile(true);
    m_Streams[static_cast<size_t>(index)].file = std::move(file);
    RegisterFileIDs(index);
    MutexLock names(m_MemoryStreamMutex);
    m_MemoryStreamNames.insert(streamName);
    return true;
}

bool PersistentManager::IsMemoryStreamLoaded(const std::string& streamName)
{
    MutexLock names(m_MemoryStreamMutex);
    return m_MemoryStreamNames.count(streamName) != 0;
}

void PersistentManager::UnloadStream(const std::string& streamName)
{
    MutexLock lock(m_Mutex);
    int index = FileIndexForPath(streamName, 0);
    if (index < 0 || !m_Streams[static_cast<size_t>(index)].file)
        return;
    CloseFile(index);
    MutexLock names(m_MemoryStreamMutex);
    m_MemoryStreamNames.erase(streamName);
}

// Closes the files that GetStreamFile can reopen from their path when next needed. Files in memory
// and files loaded as streams are kept, since the path of their slot need not lead back to their
// data.
void PersistentManager::UnloadUnusedSerializedFiles()
{
    int unloaded = 0;
    int kept = 0;
    {
        MutexLock lock(m_Mutex);
        for (size_t i = 0; i < m_Streams.size(); ++i)
        {
            SerializedFile* file = m_Streams[i].file.get();
            if (!file)
                continue;
            if (file->IsMemoryBacked() || file->IsStreamFile())
            {
                ++kept;
                continue;
            }
            CloseFile(static_cast<int>(i));
            ++unloaded;
        }
    }
    PrintConsole("Unloading %d Unused Serialized files (Serialized files now loaded: %d / Dirty serialized files: "
                 "%d)\n",
                 unloaded, kept, 0);
}

// ---------------------------------------------------------------------------
// Instance ids

InstanceID PersistentManager::InstanceIDForPathAndLocalID(const std::string& path, int32_t pathID)
{
    MutexLock lock(m_Mutex);
    return m_Remapper->LocalToInstanceID(FileLocalID{FileIndexForPath(path, 1), pathID});
}

// Either output pointer may be null when the caller wants only the other. On failure both are left
// as they were.
bool PersistentManager::InstanceIDToPathAndLocalID(InstanceID instanceID, std::string* path, int32_t* pathID)
{
    MutexLock lock(m_Mutex);
    FileLocalID local;
    if (!m_Remapper->InstanceIDToLocal(instanceID, local))
        return false;
    if (path)
        *path = PathForFileIndex(local.serializedFileIndex);
    if (pathID)
        *pathID = local.localIdentifierInFile;
    return true;
}

// Opens the file if necessary, but reads only its object table, not the object. The result is -1
// when the file or the object is missing.
int PersistentManager::ClassIDForPathAndLocalID(const std::string& path, int32_t pathID)
{
    MutexLock lock(m_Mutex);
    SerializedFile* file = GetStreamFile(FileIndexForPath(path, 1));
    if (!file || !file->IsAvailable(pathID))
        return -1;
    return file->GetClassIDOfObject(pathID);
}

// The result says whether the path was known, not whether any ids were mapped to it.
bool PersistentManager::RemoveInstanceIDsOfPath(const std::string& path)
{
    MutexLock lock(m_Mutex);
    int index = FileIndexForPath(path, 0);
    if (index < 0)
        return false;
    std::vector<InstanceID> removed;
    m_Remapper->RemoveFile(index, removed);
    return true;
}

void PersistentManager::GetLoadedInstanceIDsAtPath(const std::string& path, std::set<InstanceID>& ids)
{
    MutexLock lock(m_Mutex);
    int index = FileIndexForPath(path, 0);
    if (index >= 0)
        m_Remapper->CollectLoadedIDsOfFile(index, ids);
}

// An object that is live but already not persistent is left alone, while an id with no live object
// still loses its mapping.
void PersistentManager::MakeObjectNonPersistent(InstanceID instanceID, int mode)
{
    Object* object = Object::FindByInstanceIDLocked(instanceID);
    if (object && !object->IsPersistent())
        return;
    {
        // The order matters: DestroyObjectInFile finds the file and path id through the mapping
        // that the next call removes. It locks m_Mutex again, which works because the mutex may be
        // taken repeatedly by one thread.
        MutexLock lock(m_Mutex);
        if (mode == 1)
            DestroyObjectInFile(instanceID);
        m_Remapper->RemoveInstanceID(instanceID);
    }
    if (object)
        object->SetPersistent(false);
}

void PersistentManager::DestroyObjectInFile(InstanceID instanceID)
{
    MutexLock lock(m_Mutex);
    FileLocalID local;
    if (!m_Remapper->InstanceIDToLocal(instanceID, local))
        return;
    if (SerializedFile* file = GetStreamFile(local.serializedFileIndex))
        file->DestroyObject(local.localIdentifierInFile);
}

// An id being loaded or waiting counts as available without a look at its file. Otherwise the file
// must open and contain the object, and its class must be registered and not abstract, since an
// abstract class cannot be instantiated.
bool PersistentManager::IsObjectAvailable(InstanceID instanceID)
{
    if (IsLoadingOrWaiting(instanceID))
        return true;
    MutexLock lock(m_Mutex);
    FileLocalID local;
    if (!m_Remapper->InstanceIDToLocal(instanceID, local))
        return false;
    SerializedFile* file = GetStreamFile(local.serializedFileIndex);
    if (!file || !file->IsAvailable(local.localIdentifierInFile))
        return false;
    const Object::ClassRecord* record = Object::ClassIDToRecord(file->GetClassIDOfObject(local.localIdentifierInFile));
    return record && !record->isAbstract;
}

void PersistentManager::ReserveFirstInstanceIDs()
{
    {
        MutexLock lock(m_Mutex);
        // The mark is only raised, so a call made after ids have been handed out cannot cause them
        // to be handed out again.
        if (m_Remapper->GetHighestInstanceID() < FileIDRemapper::kStartupReservedInstanceIDs)
            m_Remapper->SetHighestInstanceID(FileIDRemapper::kStartupReservedInstanceIDs);
    }
    ReserveLowRuntimeInstanceIDs();
}

InstanceID PersistentManager::GetHighestInstanceID()
{
    MutexLock lock(m_Mutex);
    return m_Remapper->GetHighestInstanceID();
}

// ---------------------------------------------------------------------------
// File references

void PersistentManager::FileReferenceToInstanceID(const LocalFileReference& reference, InstanceID& instanceID)
{
    instanceID = 0;
    MutexLock lock(m_Mutex); // already held by the reading thread; keeps other threads off the stack
    if (m_ActiveFiles.empty() || reference.pathID == 0)
        return;
    int active = m_ActiveFiles.back();
    int32_t global = active;
    if (reference.fileID != 0 && !TableFind(m_LocalToGlobal[static_cast<size_t>(active)], reference.fileID, global))
        return;
    instanceID = m_Remapper->LocalToInstanceID(FileLocalID{global, reference.pathID});
}

// The reverse of FileReferenceToInstanceID, relative to the same active file. A converter set on
// this thread replaces the whole lookup, except that id 0 is a null reference either way. Without
// a converter, an unmapped id or an empty stack also gives a null reference.
void PersistentManager::InstanceIDToFileReference(InstanceID instanceID, LocalFileReference& reference)
{
    if (t_WriteConverter)
    {
        reference = instanceID == 0 ? LocalFileReference{} : t_WriteConverter->Convert(instanceID);
        return;
    }
    reference = LocalFileReference{};
    if (instanceID == 0)
        return;
    MutexLock lock(m_Mutex);
    FileLocalID local;
    if (!m_Remapper->InstanceIDToLocal(instanceID, local) || m_ActiveFiles.empty())
        return;
    int active = m_ActiveFiles.back();
    int32_t fileID = 0;
    if (!TableFind(m_GlobalToLocal[static_cast<size_t>(active)], local.serializedFileIndex, fileID))
    {
        SerializedFile* file = m_Streams[static_cast<size_t>(active)].file.get();
        if (!file)
            return;
        ExternalFileReference external;
        external.pathName = PathForFileIndex(local.serializedFileIndex);
        // A target file the active file does not yet refer to is appended to its externals. Local
        // ids start at 1, so the count after the append is the new id: a file with two externals
        // gets id 3. Both tables record it, and the next reference to that file reuses it.
        file->AddExternalReference(external);
        fileID = static_cast<int32_t>(file->GetExternalReferenceCount());
        TableSet(m_GlobalToLocal[static_cast<size_t>(active)], local.serializedFileIndex, fileID);
        TableSet(m_LocalToGlobal[static_cast<size_t>(active)], fileID, local.serializedFileIndex);
    }
    reference.fileID = fileID;
    reference.pathID = local.localIdentifierInFile;
}

void InstanceIDToLocalFileReference(InstanceID instanceID, LocalFileReference& reference)
{
    GetPersistentManager().InstanceIDToFileReference(instanceID, reference);
}

void LocalFileReferenceToInstanceID(const LocalFileReference& reference, InstanceID& instanceID)
{
    GetPersistentManager().FileReferenceToInstanceID(reference, instanceID);
}

// ---------------------------------------------------------------------------
// Loading on the main thread

void PersistentManager::ReadObject(int fileIndex, int32_t pathID, InstanceID instanceID, int mode, bool persistent,
                                   Object*& slot)
{
    SerializedFile* file = m_Streams[static_cast<size_t>(fileIndex)].file.get();
    m_ActiveFiles.push_back(fileIndex);
    file->LoadObjectData(pathID, instanceID, mode, persistent, slot);
    m_ActiveFiles.pop_back();
}

// Tries a finished threaded record first and reads from disk only when there is none. A record
// without an object is dropped by that attempt, and the file is then read directly.
Object* PersistentManager::LoadObject(InstanceID instanceID)
{
    // An object the loading thread is still reading belongs to a batch that holds the
    // main mutex: it is activated once the batch has ended, below.
    bool beingRead;
    {
        MutexLock integration(m_IntegrationMutex);
        auto it = m_RecordIndex.find(instanceID);
        beingRead = it != m_RecordIndex.end() && !it->second->completed;
    }
    // Activating an unfinished record would log an error, so that case goes on to wait for
    // m_Mutex, which the loading batch holds until it ends.
    if (!beingRead)
        if (Object* object = ActivateThreadedObject(instanceID))
            return object;

    Object* object = nullptr;
    {
        MutexLock lock(m_Mutex);
        // The loading thread may have read the object while this thread waited for the lock.
        bool waiting;
        {
            MutexLock integration(m_IntegrationMutex);
            waiting = m_RecordIndex.count(instanceID) != 0;
        }
        // Reading the file while a record exists would create a second object with the same id.
        if (!waiting)
        {
            FileLocalID local;
            if (!m_Remapper->InstanceIDToLocal(instanceID, local) || local.serializedFileIndex == -1)
                return nullptr;
            if (!GetStreamFile(local.serializedFileIndex))
                return nullptr;
            ReadObject(local.serializedFileIndex, local.localIdentifierInFile, instanceID, kCreateObjectDefault, true,
                       object);
            if (!object)
                return nullptr;
        }
    }
    // The record is activated only after m_Mutex is released, because activation runs the
    // post-load.
    if (!object)
        return ActivateThreadedObject(instanceID);
    // The repair and the post-load run with no manager lock held: they may load
    // further objects.
    object->CheckConsistency();
    // Mode 1 marks an object read directly by this thread; records from the loading thread are
    // post-loaded with mode 3.
    CallPostLoad(object, 1);
    return object;
}

// Reads the stored state into the existing object, so pointers to it stay valid. Unlike
// LoadObject, both failures are logged, and the object is left as it was.
bool PersistentManager::ReloadObjectFromDisk(Object* object)
{
    {
        MutexLock lock(m_Mutex);
        FileLocalID local;
        if (!m_Remapper->InstanceIDToLocal(object->GetInstanceID(), local))
        {
            ErrorString("Trying to reload asset from disk that is not stored on disk");
            return false;
        }
        if (local.serializedFileIndex == -1 || !GetStreamFile(local.serializedFileIndex))
        {
            ErrorString("Trying to reload asset but can't find object on disk");
            return false;
        }
        Object* slot = object;
        ReadObject(local.serializedFileIndex, local.localIdentifierInFile, object->GetInstanceID(),
                   kCreateObjectDefault, true, slot);
    }
    object->CheckConsistency();
    CallPostLoad(object, 1);
    return true;
}

// ---------------------------------------------------------------------------
// Threaded loading

ThreadedLoadRecord* PersistentManager::AddThreadedRecord(InstanceID instanceID)
{
    bool first = false;
    ThreadedLoadRecord* record;
    {
        MutexLock integration(m_IntegrationMutex);
        void* block = m_RecordPool.Allocate();
        record = ::new (block) ThreadedLoadRecord{instanceID, nullptr, 0, m_LastRecord, nullptr};
        if (m_LastRecord)
            m_LastRecord->next = record;
        else
        {
            m_FirstRecord = record;
            first = true;
        }
        m_LastRecord = record;
        m_RecordIndex[instanceID] = record; // an earlier record of the id stays in the list
        m_LoadingBatch.insert(instanceID);
    }
    // Called only when the list goes from empty to non-empty, and after the lock is released, so
    // the hook may itself use functions that take the integration mutex.
    if (first)
        if (void (*hook)() = g_ThreadedObjectsWaitingHook.load(std::memory_order_acquire))
            hook();
    return record;
}

void PersistentManager::SetThreadedObjectsWaitingHook(void (*hook)())
{
    g_ThreadedObjectsWaitingHook.store(hook, std::memory_order_release);
}

// The caller holds the integration mutex, and the record is freed on return. The index entry is
// erased only if it points to this record, because a newer record of the same id may have taken it
// over.
void PersistentManager::UnlinkRecord(ThreadedLoadRecord* record)
{
    if (record->previous)
        record->previous->next = record->next;
    else
        m_FirstRecord = record->next;
    if (record->next)
        record->next->previous = record->previous;
    else
        m_LastRecord = record->previous;
    auto it = m_RecordIndex.find(record->instanceID);
    if (it != m_RecordIndex.end() && it->second == record)
        m_RecordIndex.erase(it);
    m_RecordPool.Deallocate(record);
}

// Clears ids that need no loading to 0 instead of removing them, so that entry i still belongs to
// path id i in the caller's arrays. Waiting records are checked as well as live objects, since an
// object enters the registry only when it is integrated.
void PersistentManager::RemoveLoadedIDs(InstanceID* ids, int count)
{
    {
        MutexLock integration(m_IntegrationMutex);
        for (int i = 0; i < count; ++i)
            if (m_RecordIndex.count(ids[i]))
                ids[i] = 0;
    }
    ObjectRegistryLock registry;
    Object::ExcludeLiveInstanceIDs(ids, count);
}

// Entered with the integration mutex held and returns with it released on both paths. The object
// is registered before the mutex goes, so there is no moment when its id is found neither in the
// records nor among the live objects.
void PersistentManager::IntegrateRecord(InstanceID, Object* object)
{
    if (!object)
    {
        m_IntegrationMutex.Unlock();
        return;
    }
    Object::RegisterInstanceLocked(object);
    m_IntegrationMutex.Unlock();
    object->CheckConsistency();
    CallPostLoad(object, 3);
}

// The record is added before reading, so other threads can see that the id is on its way. It stays
// allocated meanwhile: integration refuses unfinished records, and MoveThreadedObjectsToQueue
// needs m_Mutex, which the caller holds.
Object* PersistentManager::ReadThreadedRecord(int fileIndex, int32_t pathID, InstanceID instanceID, bool persistent)
{
    ThreadedLoadRecord* record = AddThreadedRecord(instanceID);
    Object* object = nullptr;
    ReadObject(fileIndex, pathID, instanceID, kCreateObjectFromNonMainThread, persistent, object);
    if (object)
        object->PostLoadThreaded();
    // The object and the completed flag are set together under the lock, after PostLoadThreaded,
    // so whoever sees the flag sees a fully read object. A failed read completes too, with a null
    // object; otherwise integration would stall on it.
    MutexLock integration(m_IntegrationMutex);
    record->object = object;
    record->completed = 1;
    return object;
}

Object* PersistentManager::LoadObjectThreaded(InstanceID instanceID)
{
    if (Object* waiting = GetThreadedObject(instanceID))
        return waiting;
    MutexLock lock(m_Mutex);
    // Asked again under m_Mutex, because another thread may have read the object while this one
    // waited.
    if (Object* waiting = GetThreadedObject(instanceID))
        return waiting;
    FileLocalID local;
    if (!m_Remapper->InstanceIDToLocal(instanceID, local) || local.serializedFileIndex == -1)
        return nullptr;
    if (!GetStreamFile(local.serializedFileIndex))
        return nullptr;
    const FileIDRemapper& remapper = *m_Remapper;
    // An id inside the open preallocated range belongs to a file being loaded with preallocate
    // set, so it gets the same non-persistent treatment as the rest of that file.
    bool persistent = !(remapper.HasPreallocatedRange() && remapper.GetPreallocatedFirst() <= instanceID &&
                        instanceID <= remapper.GetPreallocatedLast());
    // The object read is the answer: the main thread may integrate it (and drop the
    // record) as soon as the record is complete.
    return ReadThreadedRecord(local.serializedFileIndex, local.localIdentifierInFile, instanceID, persistent);
}

void PersistentManager::LoadObjectsThreaded(const InstanceID* ids, int count, LoadProgress* progress)
{
    if (count <= 0)
        return;
    MutexLock lock(m_Mutex);
    // RemoveLoadedIDs overwrites entries with 0, so it works on a copy and the caller's list stays
    // intact.
    std::vector<InstanceID> copy(ids, ids + count);
    RemoveLoadedIDs(copy.data(), count);
    for (InstanceID id : copy)
    {
        FileLocalID local;
        // The batch test catches an id listed twice, and one already read as a dependency of an
        // earlier entry. Skipped ids still count as a progress step, so the bar reaches its total.
        if (id != 0 && !IsInBatch(id) && m_Remapper->InstanceIDToLocal(id, local) &&
            local.serializedFileIndex != -1 && GetStreamFile(local.serializedFileIndex))
            ReadThreadedRecord(local.serializedFileIndex, local.localIdentifierInFile, id, true);
        if (progress)
            progress->Step();
    }
    MutexLock integration(m_IntegrationMutex);
    m_LoadingBatch.clear();
}

// Loads the given objects of one file, or all loadable ones when count is -1; in that case both
// arrays passed in are ignored and the progress total grows by the number found. Otherwise
// instanceIDs, if given, receives the ids, with 0 for objects that were already loaded when
// preallocate is false. m_Mutex is held throughout.
void PersistentManager::LoadFileCompletelyThreaded(const std::string& path, const int32_t* pathIDs,
                                                   InstanceID* instanceIDs, int count, bool preallocate,
                                                   LoadProgress* progress)
{
    MutexLock lock(m_Mutex);
    int fileIndex = FileIndexForPath(path, 1);
    SerializedFile* file = GetStreamFile(fileIndex);
    if (!file)
        return;

    std::vector<int32_t> ownPathIDs;
    std::vector<InstanceID> ownIDs;
    if (count == -1)
    {
        file->GetLoadableObjectIDs(ownPathIDs);
        pathIDs = ownPathIDs.data();
        count = static_cast<int>(ownPathIDs.size());
        if (progress)
            progress->total += static_cast<float>(count);
        instanceIDs = nullptr;
    }
    if (count <= 0 || !pathIDs)
        return;
    if (!instanceIDs)
    {
        ownIDs.assign(static_cast<size_t>(count), 0);
        instanceIDs = ownIDs.data();
    }

    if (preallocate)
    {
        // Ids computed from path ids: a negative path id would reuse ids handed out
        // before, a huge one would leave the range of loaded-object ids.
        int32_t largest = 0;
        bool valid = true;
        for (int i = 0; i < count; ++i)
        {
            valid = valid && pathIDs[i] >= 0;
            largest = std::max(largest, pathIDs[i]);
        }
        // The range is opened only when every path id is valid, and it must be open before the ids
        // below are requested, because they are to come from it.
        if (!valid || !m_Remapper->OpenPreallocatedRange(fileIndex, largest))
        {
            ErrorString(FormatString("Failed to read file '%s' because it is corrupted.",
                                     ResolvePath(PathForFileIndex(fileIndex)).c_str())
                            .c_str());
            // The failed objects still count as steps, so progress shared with other files can
            // reach its total.
            if (progress)
                for (int i = 0; i < count; ++i)
                    progress->Step();
            return;
        }
        for (int i = 0; i < count; ++i)
            instanceIDs[i] = m_Remapper->LocalToInstanceID(FileLocalID{fileIndex, pathIDs[i]});
    }
    else
    {
        for (int i = 0; i < count; ++i)
            instanceIDs[i] = m_Remapper->LocalToInstanceID(FileLocalID{fileIndex, pathIDs[i]});
        RemoveLoadedIDs(instanceIDs, count);
    }

    for (int i = 0; i < count; ++i)
    {
        // A zero id marks an object already loaded or waiting, and one in the batch was read
        // earlier in this loop, possibly through another object. Preallocated objects are created
        // as not persistent.
        if (instanceIDs[i] != 0 && !IsInBatch(instanceIDs[i]))
            ReadThreadedRecord(fileIndex, pathIDs[i], instanceIDs[i], !preallocate);
        if (progress)
            progress->Step();
    }

    {
        MutexLock integration(m_IntegrationMutex);
        m_LoadingBatch.clear();
    }
    // Closed only after the last read, since LoadObjectThreaded checks the open range for objects
    // loaded along the way.
    if (preallocate)
        m_Remapper->ClosePreallocatedRange();
}

bool PersistentManager::IsInBatch(InstanceID instanceID)
{
    MutexLock integration(m_IntegrationMutex);
    return m_LoadingBatch.count(instanceID) != 0;
}

// Takes one finished record out of turn and integrates it on the calling thread. The mutex is
// locked by hand because IntegrateRecord releases it. Null means no record, an unfinished one, or
// a read that produced no object.
Object* PersistentManager::ActivateThreadedObject(InstanceID instanceID)
{
    m_IntegrationMutex.Lock();
    auto it = m_RecordIndex.find(instanceID);
    if (it == m_RecordIndex.end())
    {
        m_IntegrationMutex.Unlock();
        return nullptr;
    }
    ThreadedLoadRecord* record = it->second;
    if (!record->completed)
    {
        ErrorString("Internal thread activation error. Activating object that has not been fully thread loaded.");
        m_IntegrationMutex.Unlock();
        return nullptr;
    }
    Object* object = record->object;
    UnlinkRecord(record);
    IntegrateRecord(instanceID, object);
    return object;
}

// Integrates records in the order they were added until the time budget is spent. It does not wait
// for the lock: if the loading thread holds it, the work is left for the next call. An unfinished
// record at the front stops the pass even if later ones are complete.
void PersistentManager::IntegrateThreadedObjects(float budgetSeconds)
{
    if (!m_IntegrationMutex.TryLock())
        return;
    if (!m_IntegrationAllowed || !m_FirstRecord)
    {
        m_IntegrationMutex.Unlock();
        return;
    }
    const double start = plat::Clock::GetMonotonicSeconds();
    for (;;)
    {
        ThreadedLoadRecord* record = m_FirstRecord;
        if (!record->completed)
        {
            ErrorString("Stalling Integration because ThreadAwake for object is not completed");
            m_IntegrationMutex.Unlock();
            return;
        }
        InstanceID instanceID = record->instanceID;
        Object* object = record->object;
        UnlinkRecord(record);
        IntegrateRecord(instanceID, object); // releases the lock

        if (!m_IntegrationMutex.TryLock())
            return;
        // The time is checked after a record, so each pass that starts integrates at least one,
        // even with a budget of 0, and a single slow post-load can overrun it.
        if (!m_IntegrationAllowed || !m_FirstRecord ||
            plat::Clock::GetMonotonicSeconds() - start > static_cast<double>(budgetSeconds))
        {
            m_IntegrationMutex.Unlock();
            return;
        }
    }
}

void PersistentManager::MoveThreadedObjectsToQueue(PostLoadQueue& queue)
{
    // The main lock first: records still being read by the loading thread are not freed.
    MutexLock lock(m_Mutex);
    MutexLock integration(m_IntegrationMutex);
    uint32_t count = 0;
    for (ThreadedLoadRecord* record = m_FirstRecord; record; record = record->next)
        ++count;
    // The space is reserved for all records, including those without an object, which are dropped
    // here.
    queue.Reserve(count);
    for (ThreadedLoadRecord* record = m_FirstRecord; record; record = record->next)
        if (record->object)
            queue.Add(record->object);
    while (m_FirstRecord)
        UnlinkRecord(m_FirstRecord);
    m_RecordIndex.clear();
}

// Registers the whole set before any check or post-load runs, so an object can find the others by
// id whatever their order in the list. The queue takes the objects out under the locks, and the
// rest runs without them.
void PersistentManager::IntegrateAllThreadedObjects()
{
    PostLoadQueue queue(kMemTempAlloc);
    MoveThreadedObjectsToQueue(queue);
    queue.RegisterAllObjects();
    queue.CheckConsistencyOfAll();
    queue.RunPostLoadSortedByID(3);
}

void PersistentManager::RunPostLoadQueue(PostLoadQueue& queue)
{
    queue.RunPostLoadSortedByID(3);
}

void PersistentManager::SetIntegrationAllowed(bool allowed)
{
    MutexLock integration(m_IntegrationMutex);
    m_IntegrationAllowed = allowed ? 1 : 0;
}

// Only waits: the records must be integrated by IntegrateThreadedObjects on another thread, so
// calling this from the integrating thread would not return while records remain. Integration is
// switched off afterwards, whatever its state was before.
void PersistentManager::WaitForIntegration()
{
    SetIntegrationAllowed(true);
    for (;;)
    {
        bool empty;
        {
            MutexLock integration(m_IntegrationMutex);
            empty = m_FirstRecord == nullptr;
        }
        if (empty)
            break;
        Thread::Sleep(0.1);
    }
    SetIntegrationAllowed(false);
}

// Null means either that there is no record or that its object is not finished; IsLoadingOrWaiting
// tells these apart.
Object* PersistentManager::GetThreadedObject(InstanceID instanceID)
{
    MutexLock integration(m_IntegrationMutex);
    auto it = m_RecordIndex.find(instanceID);
    return it != m_RecordIndex.end() ? it->second->object : nullptr;
}

// The batch set keeps an id until its batch ends, so this can be true for an object that has
// already been integrated.
bool PersistentManager::IsLoadingOrWaiting(InstanceID instanceID)
{
    MutexLock integration(m_IntegrationMutex);
    return m_RecordIndex.count(instanceID) != 0 || m_LoadingBatch.count(instanceID) != 0;
}

bool PersistentManager::HasThreadedObjects()
{
    MutexLock integration(m_IntegrationMutex);
    return m_FirstRecord != nullptr;
}
