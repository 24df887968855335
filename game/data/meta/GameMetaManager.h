#pragma once
// The game's master-data manager: the registry of the 59 game-rule tables, each
// kept in an encrypted file of the data folder, filled at start-up from those
// files (missing ones first copied from the defaults shipped with the
// application), reported to the game server by version, and replaced and saved
// when the server pushes newer versions.
#include "game/base/Records.h"
#include "game/base/Task.h"
#include "objrt/coro.h"
#include "objrt/prelude.h"
#include "objrt/register.h"
#include "System/Collections/Generic/Dictionary.h"

#include <cstdint>

namespace game
{
using TableMap = System::Collections::Generic::Dictionary<objrt::Ref<System::String>, objrt::Ref<UlviBase::MTable>>;

class GameMetaManager : public UlviBase::MetaManager
{
    OBJRT_CLASS(GameMetaManager, UlviBase::MetaManager)

public:
    // Files loaded side by side in one batch of the disk load.
    static constexpr int32_t kBatchSize = 10;
    static constexpr int32_t kTableCount = 59;

    // Table name → table object, in registration order.
    objrt::Ref<TableMap> tables;
    // True while a save run of pushed tables is in progress.
    objrt::Bool savingMeta;
    // Table files processed by the current disk load.
    int32_t loadedFileCount;
    // Files of the current disk load that could not be read (bad encryption,
    // Base64, gzip or JSON, or records that do not fit).
    int32_t failedFileCount;

    // Logs "GameMetaManager Constructor" and registers the 59 empty tables.
    void ctor();

    // Copies missing defaults, then loads every table file in batches on the popup
    // service's host; the task completes when every file has been processed.
    objrt::Ref<UlviBase::Task> LoadFromDisk() override;
    // Rebuilds the data folder when the bundle version changed and copies the
    // defaults of tables without a file.
    void copyFilesFromBundle();
    objrt::Coro LoadFilesData();
    objrt::Coro LoadFile(objrt::Ref<System::String> tableName);
    // Fills the named table from the decrypted text of its file (Base64 of the
    // gzip of the JSON); nothing for empty text. Bad Base64, gzip or JSON and
    // records that do not fit raise to the caller.
    void LoadTableText(objrt::Ref<System::String> tableName, objrt::Ref<System::String> text);
    // Fills the named table from its dictionary form; nothing for null.
    void PopulateTable(objrt::Ref<System::String> tableName, objrt::Ref<UlviBase::Dict> dict);
    // Fills every registered table that `info` holds under its name.
    void FromDict(objrt::Ref<UlviBase::DictionaryExtended> info) override;
    // Starts a save run of the tables `manager` (a GameMetaManager) holds with a
    // version, unless one is running (then the push is dropped). Always true.
    bool UpdateData(objrt::Ref<UlviBase::MetaManager> manager) override;
    // Swaps in and saves the pushed tables in registration order, one a frame; the
    // run ends a frame after its last save (or its start, when nothing was pushed),
    // so OnMetaUpdated is never raised inside UpdateData.
    objrt::Coro SaveMetaTables(objrt::Ref<GameMetaManager> mgr);
    // Saves one table, then waits a frame.
    objrt::Coro SaveMetaTable(objrt::Ref<System::String> filePath, objrt::Ref<System::String> fileName,
                              objrt::Ref<System::String> data);
    // Saves one table file now; a failure is logged.
    static void WriteMetaTable(objrt::Ref<System::String> filePath, objrt::Ref<System::String> fileName,
                               objrt::Ref<System::String> data);
    // Table name → version ("0" for a table without one), in registration order.
    objrt::Ref<UlviBase::StringTable> GetLocalMetaHash() override;
    // The registered table; KeyNotFoundException for a name that is not registered.
    objrt::Ref<UlviBase::MTable> GetMetaTable(objrt::Ref<System::String> tableName);
    objrt::Ref<UlviBase::MBaseObject> GetMetaObject(int64_t objId, objrt::Ref<System::String> tableName) override;
    // True when every registered table has a version.
    bool IsMetaDataLoaded() override;

    template <class T> objrt::Ref<T> GetMetaTable(const char* tableName)
    {
        return GetMetaTable(System::String::NewUtf8(tableName)).template Cast<T>();
    }
};
}
