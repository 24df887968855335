/*
 * Looks up tags, layers and sorting layers in both directions and moves them to and from
 * serialized data. Tag and layer calls work on shared maps, built on demand by Tables(), and on an
 * array of layer names; the sorting layer calls fetch the manager from its slot each time.
 * Transfer joins the two halves: a read first refills the built-in entries, then adds the user
 * tags and layers through the same registration functions, and last recomputes the default sorting
 * layer index. No lock guards the shared state.
 */
#include "runtime/objects/TagManager.h"

#include "runtime/core/files/InitCleanup.h"
#include "runtime/core/files/Log.h"
#include "runtime/objects/ClassRegistration.h"
#include "runtime/objects/ManagerSlots.h"
#include "runtime/serialize/TransferUtility.h"

#include <map>

namespace
{
constexpr int kLayerCount = 32;

// The maps are filled independently and the first entry in each wins, so they need not mirror each
// other. With tag 20000 "Enemy" present, registering 30500 "Enemy" leaves the name at 20000 but
// still gives number 30500 the name "Enemy".
struct TagTables
{
    std::map<std::string, uint32_t> tagNameToNumber;
    std::map<uint32_t, std::string> tagNumberToName;
    std::map<std::string, int> layerNameToNumber;
};

TagTables* g_TagTables = nullptr;
// Indexed by layer number. An empty string marks a slot that RegisterLayer may still fill.
std::string g_LayerNames[kLayerCount];
// Returned by reference when a lookup finds nothing, so the caller never holds a reference to a
// temporary.
std::string g_EmptyName;

void* const g_TagTablesRegistration = RegisterInitCleanupPair(nullptr, &CreateTagTables, &DestroyTagTables, 0);

TagTables& Tables()
{
    if (!g_TagTables)
        CreateTagTables();
    return *g_TagTables;
}

Object* TagManagerContext()
{
    return GetManagerInSlot(kTagManagerSlot);
}

void LogAlreadyRegistered(const std::string& text)
{
    LogEngineMessage(text.c_str(), 0, "", __LINE__, kLogMessage, TagManagerContext());
}

// The field names of the 32 layer strings.
const std::string& LayerFieldName(int layer)
{
    // Built once, on the first call, and not changed afterwards, so the c_str() pointers that
    // Transfer passes on stay valid. Layer 7 gives "Builtin Layer 7", layer 8 "User Layer 8".
    static const std::vector<std::string> s_Names = [] {
        std::vector<std::string> names;
        for (int i = 0; i < kLayerCount; ++i)
            names.push_back(FormatString(i < TagManager::kBuiltinLayerCount ? "Builtin Layer %d" : "User Layer %d", i));
        return names;
    }();
    return s_Names[static_cast<size_t>(layer)];
}

// The user tags numbered 20000 to 30000 in number order, closed by an empty name.
std::vector<std::string> CollectUserTagNames()
{
    std::vector<std::string> names;
    const auto& numbers = Tables().tagNumberToName;
    // Starting at lower_bound skips the built-in tags, whose numbers lie below 20000; the map's
    // key order gives the number order.
    for (auto it = numbers.lower_bound(TagManager::kFirstUserTag);
         it != numbers.end() && it->first <= TagManager::kLastWrittenUserTag; ++it)
        names.push_back(it->second);
    // A trailing empty name is not doubled: {"Enemy", ""} stays at two entries, while {"Only"}
    // becomes {"Only", ""}. An empty list gets one empty name.
    if (names.empty() || !names.back().empty())
        names.emplace_back();
    return names;
}
}

// ---------------------------------------------------------------------------
// Tables

void CreateTagTables()
{
    if (!g_TagTables)
        g_TagTables = new TagTables();
}

void DestroyTagTables()
{
    delete g_TagTables;
    g_TagTables = nullptr;
    // Swapping with a temporary gives up heap storage that clear() may keep. The strings are
    // static and remain usable afterwards.
    for (std::string& name : g_LayerNames)
        std::string().swap(name);
    std::string().swap(g_EmptyName);
}

void RegisterDefaultTagsAndLayers()
{
    // Registration keeps the first entry, so names left from an earlier read must go before the
    // built-in ones are entered.
    TagTables& tables = Tables();
    tables.tagNameToNumber.clear();
    tables.tagNumberToName.clear();
    tables.layerNameToNumber.clear();
    for (std::string& name : g_LayerNames)
        name.clear();
    if (TagManager* manager = GetTagManager())
        manager->ResetSortingLayers();

    RegisterTag(0, "Untagged");
    RegisterTag(1, "Respawn");
    RegisterTag(2, "Finish");
    RegisterTag(3, "EditorOnly");
    RegisterTag(5, "MainCamera");
    RegisterTag(7, "GameController");
    RegisterTag(6, "Player");

    RegisterLayer(0, "Default");
    RegisterLayer(1, "TransparentFX");
    RegisterLayer(2, "Ignore Raycast");
    RegisterLayer(4, "Water");
    RegisterLayer(5, "UI");
}

void RegisterTag(uint32_t number, const std::string& name)
{
    // Each map is tried on its own, so one call can log two messages. A repeated empty name passes
    // silently in the name map and its number is still entered; a number already taken is logged
    // even when the new name is empty.
    TagTables& tables = Tables();
    if (!tables.tagNameToNumber.emplace(name, number).second && !name.empty())
        LogAlreadyRegistered("Default GameObject Tag: " + name + " already registered");
    if (!tables.tagNumberToName.emplace(number, name).second)
        LogAlreadyRegistered("Default GameObject Tag for name: " + name + " already registered");
}

void RegisterLayer(int number, const std::string& name)
{
    TagTables& tables = Tables();
    // Empty names are entered too: the first unnamed user layer answers NameToLayer(""), and later
    // ones pass without a message. The slot of an unnamed layer stays empty.
    if (!tables.layerNameToNumber.emplace(name, number).second && !name.empty())
        LogAlreadyRegistered("Default GameObject BitMask: " + name + " already registered");
    std::string& slot = g_LayerNames[number];
    if (!slot.empty())
        LogAlreadyRegistered("Default GameObject BitMask for name: " + name + " already registered");
    else
        slot = name;
}

const std::string& LayerToName(uint32_t number)
{
    // The number is unsigned, so a caller's -1 arrives as 4294967295 and one comparison covers
    // both ends of the range.
    if (number >= static_cast<uint32_t>(kLayerCount))
    {
        LogEngineMessage("Layer index out of bounds", 0, "", __LINE__, kLogError);
        return g_EmptyName;
    }
    return g_LayerNames[number];
}

int NameToLayer(const std::string& name)
{
    const auto& layers = Tables().layerNameToNumber;
    auto it = layers.find(name);
    return it == layers.end() ? -1 : it->second;
}

uint32_t TagNameToNumber(const std::string& name)
{
    const auto& tags = Tables().tagNameToNumber;
    auto it = tags.find(name);
    return it == tags.end() ? kUndefinedTag : it->second;
}

const std::string& TagNumberToName(uint32_t number)
{
    const auto& tags = Tables().tagNumberToName;
    auto it = tags.find(number);
    // A found name is a reference into the map. It ends when the tables are cleared, which reading
    // a TagManager does, or destroyed.
    return it == tags.end() ? g_EmptyName : it->second;
}

// ---------------------------------------------------------------------------
// TagManager

TagManager* GetTagManager()
{
    Object* manager = GetManagerInSlot(kTagManagerSlot);
    // The stored class is checked before the static_cast, which does no check of its own.
    if (!manager || !Object::IsDerivedFrom(manager->GetStoredClassID(), TagManager::kClassID))
        return nullptr;
    return static_cast<TagManager*>(manager);
}

void TagManager::ResetSortingLayers()
{
    m_SortingLayers.assign(1, SortingLayerEntry{"Default", 0, 0});
    m_DefaultSortingLayerIndex = 0;
}

void TagManager::EnsureDefaultSortingLayer()
{
    bool hasDefault = false;
    for (const SortingLayerEntry& entry : m_SortingLayers)
        hasDefault = hasDefault || entry.userID == 0;
    if (!hasDefault)
    {
        m_SortingLayers.insert(m_SortingLayers.begin(), SortingLayerEntry{"Default", 0, 0});
        m_DefaultSortingLayerIndex = 0;
    }
    // The index is not part of the serialized data, so it is worked out from the list after each
    // read. For Back, Mid, Default, Front it becomes 2.
    m_DefaultSortingLayerIndex = 0;
    for (size_t i = 0; i < m_SortingLayers.size(); ++i)
        if (m_SortingLayers[i].userID == 0)
        {
            m_DefaultSortingLayerIndex = static_cast<int32_t>(i);
            break;
        }
}

template <class TransferFunction>
void TagManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
        return; // no object references
    else
    {
        // The defaults come first because the earliest registration wins; entered last, they would
        // lose to equal user names.
        if constexpr (TransferFunction::IsReading())
            RegisterDefaultTagsAndLayers();

        std::vector<std::string> tags;
        if constexpr (TransferFunction::IsWriting())
            tags = CollectUserTagNames();
        // The order of the transfer calls is the data layout: tags, 32 layer names, sorting
        // layers. Changing it would break existing data.
        transfer.Transfer(tags, "tags", kMetaTags);
        if constexpr (TransferFunction::IsReading())
            for (size_t i = 0; i < tags.size(); ++i)
                RegisterTag(kFirstUserTag + static_cast<uint32_t>(i), tags[i]);

        for (int layer = 0; layer < kLayerCount; ++layer)
        {
            std::string name;
            if constexpr (TransferFunction::IsWriting())
                name = g_LayerNames[layer];
            bool builtin = layer < kBuiltinLayerCount;
            // Built-in names are still transferred on a read, although unused, because the stream
            // must move past them to reach the next field.
            transfer.Transfer(name, LayerFieldName(layer).c_str(), builtin ? kMetaBuiltinLayer : 0);
            // The built-in layers never take names from the settings.
            if constexpr (TransferFunction::IsReading())
                if (!builtin)
                    RegisterLayer(layer, name);
        }

        transfer.Transfer(m_SortingLayers, "m_SortingLayers");
        if constexpr (TransferFunction::IsReading())
            EnsureDefaultSortingLayer();
    }
}

IMPLEMENT_OBJECT_SERIALIZE(TagManager)

void TagManager::RegisterClass()
{
    RegisterClassRecordOf<TagManager>("TagManager", false);
}

// ---------------------------------------------------------------------------
// Sorting layers

uint32_t SortingLayerUserIDFromPosition(int position)
{
    TagManager* manager = GetTagManager();
    if (!manager)
        return 0;
    const auto& layers = manager->GetSortingLayers();
    // Adding in 64 bits keeps a position near the int limits from overflowing before the range
    // check.
    int64_t index = static_cast<int64_t>(position) + manager->GetDefaultSortingLayerIndex();
    if (index < 0 || index >= static_cast<int64_t>(layers.size()))
        return 0;
    return layers[static_cast<size_t>(index)].userID;
}

int SortingLayerPositionFromID(uint32_t uniqueID)
{
    TagManager* manager = GetTagManager();
    // The unique id 0 is answered without a search. An unknown id also gives 0, the default
    // layer's own position, so a caller can't tell the two apart.
    if (uniqueID == 0 || !manager)
        return 0;
    const auto& layers = manager->GetSortingLayers();
    for (size_t i = 0; i < layers.size(); ++i)
        if (layers[i].uniqueID == uniqueID)
            return static_cast<int>(i) - manager->GetDefaultSortingLayerIndex();
    return 0;
}

uint32_t SortingLayerUniqueIDFromUserID(uint32_t userID)
{
    TagManager* manager = GetTagManager();
    if (!manager)
        return 0;
    for (const SortingLayerEntry& entry : manager->GetSortingLayers())
        if (entry.userID == userID)
            return entry.uniqueID;
    return 0;
}

int SortingLayerPositionFromName(const std::string& name)
{
    TagManager* manager = GetTagManager();
    if (name.empty() || !manager)
        return 0;
    const auto& layers = manager->GetSortingLayers();
    // The first entry with the exact name wins. "Mid" at index 1 with the default at index 2 gives
    // -1.
    for (size_t i = 0; i < layers.size(); ++i)
        if (layers[i].name == name)
            return static_cast<int>(i) - manager->GetDefaultSortingLayerIndex();
    return 0;
}
