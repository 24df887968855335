/*
 * Frees loaded objects that nothing in use refers to, by mark and sweep. Collector lists the live
 * objects, picks the roots, maps instance ids to table indices, follows references from the roots
 * and manager slots with an explicit stack, and destroys what stayed unmarked. The stages must run
 * in that order, since the map and the stack hold indices into the table. No object may load while
 * marking runs. Afterwards the surviving materials give up their property sheets. Other code can
 * register its own traversal for a class; the queued operation runs the same collection on the
 * main thread.
 */
#include "runtime/assets/UnloadUnusedAssets.h"

#include "runtime/assets/AssetLoadingHooks.h"
#include "runtime/assets/PreloadQueue.h"
#include "runtime/core/files/Log.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/ManagerSlots.h"
#include "runtime/objects/ObjectInstanceMap.h"
#include "runtime/objects/Transform.h"
#include "runtime/player/ObjectDestruction.h"
#include "runtime/serialize/PersistentManager.h"
#include "runtime/serialize/RemapPPtrsTransfer.h"
#include "runtime/shaders/Material.h"

#include "plat/clock.h"

#include <sparsehash/dense_hash_map>

#include <vector>

namespace
{
constexpr int kAssetBundleClassID = 142;
// Positive ids below this are found through a flat array.
constexpr InstanceID kDirectArrayLimit = 64000;
// The reference visitor only reads.
constexpr uint32_t kCollectorTransferFlags = 0x2002000;

// Each table word packs the class id into its low 12 bits and two flags above them. A marked,
// persistent Texture2D (28, or 0x1C) is 0x6000001C.
constexpr uint32_t kClassIDMask = 0xFFF;
constexpr uint32_t kMarkedBit = 1u << 29;
constexpr uint32_t kPersistentBit = 1u << 30;

// Marked, never traversed: their references keep nothing alive.
bool IsLeafClass(int classID)
{
    // Asset bundles are always roots and yet leaves, so a loaded bundle stays but does not keep
    // the assets it lists. The same goes for the paths in the resource manager.
    switch (classID)
    {
    case 27:  // Texture
    case 28:  // Texture2D
    case 43:  // Mesh
    case 78:  // TagManager
    case 84:  // RenderTexture
    case 89:  // Cubemap
    case 94:  // ScriptMapper
    case 115: // RiziScript
    case 117: // Texture3D
    case 142: // AssetBundle
    case 147: // ResourceManager
    case 149: // NetworkManager
    case 150: // PreloadData
    case 158: // WebCamTexture
    case 171: // SparseTexture
        return true;
    default:
        return false;
    }
}

// Indexed by class id. An empty entry means the class is visited through its serialized
// references.
UnloadTraversal g_Traversals[kClassIDLimit] = {};

struct TableEntry
{
    Object* object;
    uint32_t word;
    int ClassID() const { return static_cast<int>(word & kClassIDMask); }
    bool IsMarked() const { return (word & kMarkedBit) != 0; }
    bool IsPersistent() const { return (word & kPersistentBit) != 0; }
};

double Now()
{
    return plat::Clock::GetMonotonicSeconds();
}

// A duration as the console line shows it: seconds narrowed to float, then milliseconds.
double ToMilliseconds(double seconds)
{
    return static_cast<double>(static_cast<float>(seconds) * 1000.0f);
}

size_t LiveObjectCount()
{
    ObjectInstanceMap* map = GetObjectInstanceMap();
    return map ? map->Size() : 0;
}

// One object serves one run. References arrive by two ways, from registered traversals as an
// UnloadMarker and from the serialized visit as a GenerateIDFunctor; both end in MarkInstanceID.
class Collector final : public UnloadMarker, public GenerateIDFunctor
{
public:
    // Scripts take part only if the caller asks for it and the beginLiveness hook is installed, so
    // Run can call that hook without testing it again.
    explicit Collector(bool includeScripts)
        : m_IncludeScripts(includeScripts && GetAssetLoadingScriptHooks().beginLiveness), m_Visitor(kCollectorTransferFlags, false)
    {
        m_Visitor.SetGenerateIDFunctor(this);
        // dense_hash_map needs its empty key before the first insert, and neither reserved key may
        // be stored, so no mapped object may have the id -1 or -2.
        m_HashMap.set_empty_key(-1);
        m_HashMap.set_deleted_key(-2);
    }

    // The reference functor: marks, never rewrites.
    InstanceID MapInstanceID(InstanceID instanceID, uint32_t) override
    {
        MarkInstanceID(instanceID);
        return instanceID;
    }

    void MarkInstanceID(InstanceID instanceID) override
    {
        if (instanceID == 0)
            return;
        // An index left at -1 means there is nothing to do: the object is not loaded, was already
        // marked when the map was built, or was dropped from the table. The lookup never loads
        // anything. A positive id past the end of the array is such a miss; the hash map is asked
        // for positive ids only when the array is empty.
        int index = -1;
        if (instanceID > 0 && !m_DirectArray.empty())
        {
            if (instanceID < static_cast<InstanceID>(m_DirectArray.size()))
                index = m_DirectArray[static_cast<size_t>(instanceID)];
        }
        else
        {
            auto it = m_HashMap.find(instanceID);
            if (it != m_HashMap.end())
                index = it->second;
        }
        if (index >= 0)
            MarkIndex(index);
    }

    void Run()
    {
        double start = Now();
        size_t countBefore = LiveObjectCount();

        double findStart = Now();
        size_t countAtSearch = LiveObjectCount();
        FillTable();
        FindRoots();

        double mappingStart = Now();
        CreateObjectMapping();

        double markStart = Now();
        // The manager slots join the roots here, after the mapping that marking by id depends on.
        for (int slot = 0; slot < kManagerSlotCount; ++slot)
            MarkObject(GetManagerInSlot(slot));
        const AssetLoadingScriptHooks& hooks = GetAssetLoadingScriptHooks();
        // The session must be open before the loop, because Traverse hands behaviours to the
        // scripts only while m_Liveness is set. What the scripts report comes back through
        // MarkFromScripts and lands on the same stack.
        if (m_IncludeScripts)
            m_Liveness = hooks.beginLiveness(static_cast<int>(m_Table.size() * 2), &Collector::MarkFromScripts, this);
        while (!m_Stack.empty())
        {
            // Popped before the visit, since Traverse pushes onto this stack. The table doesn't
            // change size during marking, so the entry reference stays valid.
            int index = m_Stack.back();
            m_Stack.pop_back();
            Traverse(m_Table[static_cast<size_t>(index)]);
        }
        if (m_Liveness)
            hooks.endLiveness(m_Liveness);
        m_Liveness = nullptr;
        double markEnd = Now();
        // An object loaded since the search is not in the table, so its references were never
        // followed and what it uses could be destroyed. Only the counts are compared; the run
        // reports the difference and goes on.
        if (LiveObjectCount() != countAtSearch)
            ErrorString("UnloadUnusedAssets incorrect caused some assets to load. This can easily cause deadlocks or "
                        "crashes.");

        double deleteStart = Now();
        DeleteUnmarked();
        double deleteEnd = Now();

        if (PersistentManager* manager = GetPersistentManagerIfCreated())
            manager->UnloadUnusedSerializedFiles();

        double end = Now();
        size_t countAfter = LiveObjectCount();
        PrintConsole("\nUnloading %d unused Assets to reduce memory usage. Loaded Objects now: %d.\n",
                     static_cast<int>(countBefore) - static_cast<int>(countAfter), static_cast<int>(countAfter));
        PrintConsole("Total: %f ms (FindLiveObjects: %f ms CreateObjectMapping: %f ms MarkObjects: %f ms  "
                     "DeleteObjects: %f ms)\n\n",
                     ToMilliseconds(end - start), ToMilliseconds(mappingStart - findStart),
                     ToMilliseconds(markStart - mappingStart), ToMilliseconds(markEnd - markStart),
                     ToMilliseconds(deleteEnd - deleteStart));
    }

private:
    static void MarkFromScripts(InstanceID instanceID, void* userData)
    {
        static_cast<Collector*>(userData)->MarkInstanceID(instanceID);
    }

    void FillTable()
    {
        ObjectInstanceMap* map = GetObjectInstanceMap();
        if (!map)
            return;
        m_Table.reserve(map->Size());
        for (const auto& [id, object] : *map)
        {
            if (!object)
                continue;
            uint32_t word = static_cast<uint32_t>(object->GetStoredClassID()) & kClassIDMask;
            if (object->IsPersistent())
                word |= kPersistentBit;
            m_Table.push_back({object, word});
        }
    }

    // Marks by index, as the id mapping does not exist yet. The index stays valid because
    // FindRoots only moves entries at or after the one it is looking at.
    void MarkRoot(size_t index)
    {
        TableEntry& entry = m_Table[index];
        entry.word |= kMarkedBit;
        if (!IsLeafClass(entry.ClassID()))
            m_Stack.push_back(static_cast<int>(index));
    }

    void FindRoots()
    {
        size_t n = m_Table.size();
        size_t i = 0;
        while (i < n)
        {
            TableEntry& entry = m_Table[i];
            int classID = entry.ClassID();
            bool persistent = entry.IsPersistent();
            if (!persistent && (classID == kClassGameObject || classID == kClassTransform))
            {
                // Scene game objects and transforms are never unloaded here.
                entry = m_Table[n - 1];
                // The last entry has taken the place of the dropped one, and i stays put so that
                // the moved entry is examined next. With n = 5 and i = 1, entry 4 moves to 1 and n
                // becomes 4.
                --n;
                continue;
            }
            bool root = false;
            // A scene behaviour is a root only when attached to a game object. One without a game
            // object must be reached through a reference, or it is unloaded. Other scene
            // components are roots as they stand.
            if (!persistent && classID == kClassRiziBehaviour)
                root = static_cast<Component*>(entry.object)->GetGameObjectPtr() != nullptr;
            else if (!persistent && Object::IsDerivedFrom(classID, kClassComponent))
                root = true;
            else if (classID == kAssetBundleClassID)
                root = true;
            if (!root && (entry.object->GetHideFlags() & kDontSave))
                root = true;
            if (root)
                MarkRoot(i);
            ++i;
        }
        // Cuts off the tail, whose entries were dropped or copied forward; left in, they would be
        // swept as unmarked.
        m_Table.resize(n);
    }

    // Only unmarked entries are mapped, so references to roots cost one failed lookup. The first
    // pass stores ids of zero or below in the hash map and finds the largest positive id, which
    // decides where the second pass puts the positive ones. With 63999 as the largest, the array
    // gets 64000 slots; a single id of 64000 sends all positive ids to the hash map and leaves the
    // array empty, which MarkInstanceID tests.
    void CreateObjectMapping()
    {
        m_HashMap.clear();
        InstanceID largest = 0;
        for (size_t i = 0; i < m_Table.size(); ++i)
        {
            const TableEntry& entry = m_Table[i];
            if (entry.IsMarked())
                continue;
            InstanceID id = entry.object->GetInstanceID();
            if (id <= 0)
                m_HashMap[id] = static_cast<int>(i);
            else if (id > largest)
                largest = id;
        }
        bool direct = largest < kDirectArrayLimit;
        if (direct && largest > 0)
            m_DirectArray.assign(static_cast<size_t>(largest) + 1, -1);
        for (size_t i = 0; i < m_Table.size(); ++i)
        {
            const TableEntry& entry = m_Table[i];
            InstanceID id = entry.object->GetInstanceID();
            if (entry.IsMarked() || id <= 0)
                continue;
            if (direct)
                m_DirectArray[static_cast<size_t>(id)] = static_cast<int>(i);
            else
                m_HashMap[id] = static_cast<int>(i);
        }
    }

    void MarkIndex(int index)
    {
        TableEntry& entry = m_Table[static_cast<size_t>(index)];
        if (entry.IsMarked())
            return;
        // Marked before the push, so an entry gets on the stack at most once and reference cycles
        // end.
        entry.word |= kMarkedBit;
        if (!IsLeafClass(entry.ClassID()))
            m_Stack.push_back(index);
    }

    void Traverse(TableEntry& entry)
    {
        Object& object = *entry.object;
        int classID = entry.ClassID();
        switch (classID)
        {
        case kClassGameObject:
        {
            auto& gameObject = static_cast<GameObject&>(object);
            for (int i = 0; i < gameObject.GetComponentCount(); ++i)
                MarkObject(gameObject.GetComponentAtIndex(i));
            return;
        }
        case kClassTransform:
        {
            // Following the game object, the children and the parent means that reaching one
            // transform of a persistent hierarchy keeps the whole hierarchy.
            auto& transform = static_cast<Transform&>(object);
            MarkObject(transform.GetGameObjectPtr());
            for (int i = 0; i < transform.GetChildrenCount(); ++i)
                MarkObject(transform.GetChild(i));
            MarkObject(transform.GetParent());
            return;
        }
        case kClassRiziBehaviour:
            // With a session open, the scripts report what the behaviour's fields reach, and only
            // the game object and the script are marked here. Without one, the behaviour falls
            // through to the serialized visit below.
            if (m_Liveness)
            {
                const AssetLoadingScriptHooks& hooks = GetAssetLoadingScriptHooks();
                auto& behaviour = static_cast<Component&>(object);
                MarkObject(behaviour.GetGameObjectPtr());
                if (hooks.behaviourScript)
                    MarkInstanceID(hooks.behaviourScript(&object));
                if (hooks.addBehaviour)
                    hooks.addBehaviour(m_Liveness, &object);
                return;
            }
            break;
        default:
            // A registered traversal replaces the serialized visit entirely, so it has to mark
            // every reference that should keep something alive.
            if (classID >= 0 && classID < kClassIDLimit && g_Traversals[classID])
            {
                g_Traversals[classID](object, *this);
                return;
            }
            break;
        }
        // The visitor passes each reference to MapInstanceID, which marks it and returns the same
        // id, so the object is left unchanged.
        object.TransferRemapPPtrs(m_Visitor);
    }

    void DeleteUnmarked()
    {
        // Ids are collected instead of pointers because the script callback below runs code that
        // may destroy objects; each one is looked up again before use.
        std::vector<InstanceID> unmarked;
        std::vector<InstanceID> scriptObjects;
        for (const TableEntry& entry : m_Table)
        {
            if (entry.IsMarked())
                continue;
            unmarked.push_back(entry.object->GetInstanceID());
            if (entry.ClassID() == kClassRiziBehaviour)
                scriptObjects.push_back(entry.object->GetInstanceID());
        }
        m_Table.clear();
        // All script objects are told before anything is destroyed, so the callbacks still find
        // the other doomed objects alive, unless a callback destroys one itself.
        if (auto* willUnload = GetAssetLoadingScriptHooks().willUnloadScriptableObject)
            for (InstanceID id : scriptObjects)
                if (Object* object = Object::FindByInstanceID(id))
                    willUnload(object);
        DestroyObjectsByInstanceID(unmarked.data(), static_cast<int>(unmarked.size()));
    }

    bool m_IncludeScripts;
    RemapPPtrsTransfer m_Visitor;
    google::dense_hash_map<InstanceID, int, InstanceIDHash> m_HashMap;
    // Holds table indices by positive id, with -1 for ids that have no unmarked object.
    std::vector<int> m_DirectArray;
    std::vector<TableEntry> m_Table;
    // Indices of entries that are marked but whose references have not been followed yet.
    std::vector<int> m_Stack;
    void* m_Liveness = nullptr;
};
} // namespace

void RegisterUnloadTraversal(int classID, UnloadTraversal traversal)
{
    // Ids outside the table are ignored. Registering again replaces the earlier traversal, and
    // null brings back the serialized visit.
    if (classID >= 0 && classID < kClassIDLimit)
        g_Traversals[classID] = traversal;
}

UnloadTraversal GetUnloadTraversal(int classID)
{
    return classID >= 0 && classID < kClassIDLimit ? g_Traversals[classID] : nullptr;
}

void UnloadUnusedAssets(bool includeScriptObjects)
{
    {
        // The inner scope frees the collector's table, maps and stack before the materials are
        // gathered.
        Collector collector(includeScriptObjects);
        collector.Run();
    }
    // Every surviving material drops its working sheet; the next draw or property access
    // builds it again from the shader and the saved values.
    std::vector<Object*> materials;
    // Searched after the sweep, so that only surviving materials are touched.
    Object::FindObjectsOfClass(Vanta::Material::kClassID, &materials, 0);
    for (Object* object : materials)
        if (auto* material = dynamic_cast<Vanta::Material*>(object)) // a program may enter another class under the id
            material->ReleasePropertySheet();
}

UnloadUnusedAssetsOperation* UnloadUnusedAssetsOperation::Create()
{
    auto* operation = new UnloadUnusedAssetsOperation();
    GetPreloadQueue().Add(operation);
    return operation;
}

void UnloadUnusedAssetsOperation::IntegrateMainThread()
{
    // The whole collection runs within this call, and the operation is marked done only after it,
    // so whoever waits on it sees the memory already freed.
    UnloadUnusedAssets(true);
    MarkDone();
}
