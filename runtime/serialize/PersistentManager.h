#pragma once
#include "runtime/core/objects/Object.h"
#include "runtime/core/threads/Mutex.h"
#include "runtime/serialize/FileIDRemapper.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// An object reference as a serialized file stores it: m_FileID 0 is the file itself,
// n > 0 its n-th external reference; m_PathID the object's local id in that file.
struct LocalFileReference
{
    int32_t fileID = 0;
    int32_t pathID = 0;
};

// Maps the instance ids of stored objects to (file, path id) and loads objects
// on demand. Files are named by path and known by a file index; every object
// read from a file gets a positive instance id that stays its name for the
// process's life.
//
// No serialized-file reader is attached yet, so no file is loaded: objects
// cannot be read, only their ids are managed, and no file is being read or written,
// so file references convert to nothing.
class PersistentManager
{
public:
    PersistentManager();
    PersistentManager(const PersistentManager&) = delete;
    PersistentManager& operator=(const PersistentManager&) = delete;

    // The main lock; recursive (the manager's own operations take it again).
    void Lock() { m_Mutex.Lock(); }
    void Unlock() { m_Mutex.Unlock(); }

    // Main thread: the object with that id read from its file and post-loaded, or null
    // when no loaded file holds the id.
    Object* LoadObject(InstanceID instanceID);
    // Any thread: the object read from its file without post-loading, or null.
    Object* LoadObjectThreaded(InstanceID instanceID);
    // Whether the id names an object that LoadObject could produce.
    bool IsInstanceIDAvailable(InstanceID instanceID);

    // The instance id of (path, path id), created when missing. Does not load the object.
    InstanceID InstanceIDForPathAndLocalID(const std::string& path, int32_t pathID);
    // The (path, path id) of an instance id; false when the id has no mapping.
    bool InstanceIDToPathAndLocalID(InstanceID instanceID, std::string* path, int32_t* pathID);

    // Drops the id's (file, path id) mapping and clears the live object's persistent bit.
    // Mode 1 also removes the object from its file's object table.
    void MakeObjectNonPersistent(InstanceID instanceID, int mode);

    // Raises the highest assigned persistent id to 10000 when lower, then reserves the
    // low run-time ids. Called once after the global managers are loaded.
    void ReserveFirstInstanceIDs();
    InstanceID GetHighestInstanceID();

    // The reference that the serialized file being written stores for the id; (0, 0)
    // for id 0 and for ids the manager does not hold.
    void InstanceIDToFileReference(InstanceID instanceID, LocalFileReference& reference);
    // The instance id of a reference stored in the serialized file being read; 0 when
    // it cannot be resolved.
    void FileReferenceToInstanceID(const LocalFileReference& reference, InstanceID& instanceID);

    // The (file index, path id) <-> instance id mapping; use under Lock().
    FileIDRemapper& GetRemapper() { return m_Remapper; }

private:
    int FileIndexForPath(const std::string& path);

    Mutex m_Mutex;
    std::vector<std::string> m_Paths;
    std::map<std::string, int> m_PathToFileIndex;
    FileIDRemapper m_Remapper;
};

// The process's one persistent manager (created on first use).
PersistentManager& GetPersistentManager();

// The conversions of object references used by the binary visitors with kTransferFileReferences.
void InstanceIDToLocalFileReference(InstanceID instanceID, LocalFileReference& reference);
void LocalFileReferenceToInstanceID(const LocalFileReference& reference, InstanceID& instanceID);
