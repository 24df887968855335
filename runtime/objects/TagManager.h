#pragma once
// Tags, layers and sorting layers. Tags and the 32 layer names live in process-wide
// tables that exist whether or not a TagManager is loaded; the sorting layers live
// in the TagManager of manager slot 2. Reading a TagManager resets the tables to
// the built-in state and then applies the project's user tags and layer names.
#include "runtime/objects/GameManager.h"
#include "runtime/serialize/SerializeTraits.h"

#include <cstdint>
#include <string>
#include <vector>

// One sorting layer: draw order is the order of the list.
struct SortingLayerEntry
{
    std::string name;
    uint32_t userID = 0;   // the id script code sees; 0 marks the default layer
    uint32_t uniqueID = 0; // the id renderers and canvases store; 0 is the default layer

    static const char* GetTypeString() { return "SortingLayerEntry"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(name, "name");
        transfer.Transfer(userID, "userID");
        transfer.Transfer(uniqueID, "uniqueID");
        transfer.Align();
    }
};

class TagManager : public GlobalGameManager
{
public:
    using Super = GlobalGameManager;
    static constexpr int kClassID = 78;

    static constexpr uint32_t kFirstUserTag = 20000;
    static constexpr uint32_t kLastWrittenUserTag = 30000;
    static constexpr int kBuiltinLayerCount = 8;
    static constexpr uint32_t kMetaTags = 0x800;
    static constexpr uint32_t kMetaBuiltinLayer = 0x10;

    TagManager(MemoryLabel label, int mode) : GlobalGameManager(label, mode) {}

    bool ClassTraitQuery() const override { return true; }
    int GetClassID() const override { return kClassID; }

    DECLARE_OBJECT_TRANSFER_SLOTS()
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    std::vector<SortingLayerEntry>& GetSortingLayers() { return m_SortingLayers; }
    int GetDefaultSortingLayerIndex() const { return m_DefaultSortingLayerIndex; }
    // Back to the one "Default" layer.
    void ResetSortingLayers();
    // Puts a "Default" entry (user id 0) at the front when no entry has user id 0,
    // then points the default index at the first entry with user id 0.
    void EnsureDefaultSortingLayer();

    static void RegisterClass();

private:
    std::vector<SortingLayerEntry> m_SortingLayers;
    int32_t m_DefaultSortingLayerIndex = 0;
};

// The manager of slot 2, or null.
TagManager* GetTagManager();

// --- Tags and layers (process-wide tables; main thread) ---

// Tag number of a name no tag has.
constexpr uint32_t kUndefinedTag = 0xFFFFFFFFu;

// Clears the tables, resets the sorting layers of the manager in slot 2, then enters
// the built-in tags and layers.
void RegisterDefaultTagsAndLayers();
// An existing name or number keeps its first registration (with a log message).
void RegisterTag(uint32_t number, const std::string& name);
// number is 0..31.
void RegisterLayer(int number, const std::string& name);
// The layer's name (empty for an unnamed layer); out of range: an error and an empty name.
const std::string& LayerToName(uint32_t number);
// The number of the layer with exactly this name, -1 when none.
int NameToLayer(const std::string& name);
// The tag's number, kUndefinedTag when no tag has this name.
uint32_t TagNameToNumber(const std::string& name);
// The tag's name, empty when the number has no tag.
const std::string& TagNumberToName(uint32_t number);

// Start-up and shut-down of the tables (entered in the start-up table; the tables
// are also created on first use).
void CreateTagTables();
void DestroyTagTables();

// --- Sorting layers (through the manager of slot 2; with the slot empty every answer is 0) ---

// A position is an index into the list minus the default layer's index.
uint32_t SortingLayerUserIDFromPosition(int position);
int SortingLayerPositionFromID(uint32_t uniqueID);
uint32_t SortingLayerUniqueIDFromUserID(uint32_t userID);
int SortingLayerPositionFromName(const std::string& name);
