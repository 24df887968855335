#include "runtime/player/ComponentRequirements.h"

#include "runtime/core/files/InitCleanup.h"
#include "runtime/core/memory/MemoryManager.h"
#include "runtime/objects/Object.h"

#include <algorithm>
#include <map>
#include <new>
#include <set>

namespace
{
using RequiredComponentsTable = std::map<int, std::vector<int>>;
using ConflictingComponentsTable = std::map<int, std::vector<int>>;
using MultipleComponentsSet = std::set<int>;

constexpr MemoryLabel kTableLabel = kMemBaseObject;

RequiredComponentsTable* g_RequiredComponents = nullptr;
ConflictingComponentsTable* g_ConflictingComponents = nullptr;
MultipleComponentsSet* g_MultipleComponents = nullptr;
// Set when the filling starts; cleared only when the tables are freed, so tables
// created again (an engine started again in the same process) are filled again.
bool g_TablesBuilt = false;

void* const g_Registration =
    RegisterInitCleanupPair(nullptr, &CreateComponentRequirementTables, &DestroyComponentRequirementTables, 0);

template <class T>
T* NewTable()
{
    void* memory = AllocateWithLabel(sizeof(T), 16, kTableLabel, 0, __FILE__, __LINE__);
    return ::new (memory) T();
}

template <class T>
void DeleteTable(T*& table)
{
    if (!table)
        return;
    table->~T();
    FreeWithLabel(table, kTableLabel);
    table = nullptr;
}

void InsertSorted(std::vector<int>& list, int value)
{
    auto it = std::lower_bound(list.begin(), list.end(), value);
    if (it == list.end() || *it != value)
        list.insert(it, value);
}

// A rule on a class reaches the class and every registered class derived from it,
// abstract ones included. A name the registry does not hold adds nothing.
void AddRule(std::map<int, std::vector<int>>& table, const char* className, const char* otherName)
{
    int classID = Object::CStringToClassID(className);
    int otherID = Object::CStringToClassID(otherName);
    if (classID < 0 || otherID < 0)
        return;
    std::vector<int> ids;
    Object::CollectDerivedClassIDs(classID, ids, false);
    if (std::find(ids.begin(), ids.end(), classID) == ids.end())
        ids.push_back(classID);
    for (int id : ids)
        InsertSorted(table[id], otherID);
}

void FillTables(RequiredComponentsTable& required, ConflictingComponentsTable& conflicting,
                MultipleComponentsSet& multiple)
{
    static const char* const kRequiresTransform[] = {
        "Renderer", "MeshFilter", "ParticleAnimator", "EllipsoidParticleEmitter", "WorldParticleCollider",
        "ParticleSystem", "ParticleSystemRenderer", "Camera", "Light", "SpriteRenderer", "Rigidbody",
        "Rigidbody2D", "Collider2D", "Joint2D", "GUIElement", "AudioSource", "AudioListener", "AudioReverbZone",
        "TextMesh", "Collider", "Halo", "Cloth"};
    for (const char* name : kRequiresTransform)
        AddRule(required, name, "Transform");
    AddRule(required, "Joint2D", "Rigidbody2D");
    static const char* const kAudioFilters[] = {"AudioLowPassFilter", "AudioEchoFilter",     "AudioDistortionFilter",
                                                "AudioReverbFilter",  "AudioHighPassFilter", "AudioChorusFilter"};
    for (const char* name : kAudioFilters)
        AddRule(required, name, "AudioBehaviour");
    AddRule(required, "TextMesh", "MeshRenderer");
    AddRule(required, "Joint", "Rigidbody");
    AddRule(required, "ConstantForce", "Rigidbody");
    AddRule(required, "FlareLayer", "Camera");
    AddRule(required, "GUILayer", "Camera");
    AddRule(required, "Canvas", "RectTransform");
    AddRule(required, "ClothRenderer", "InteractiveCloth");
    AddRule(required, "SkinnedCloth", "SkinnedMeshRenderer");

    // Conflicts are entered in both directions.
    auto conflict = [&conflicting](const char* a, const char* b) {
        AddRule(conflicting, a, b);
        AddRule(conflicting, b, a);
    };
    conflict("MeshFilter", "SpriteRenderer");
    conflict("MeshRenderer", "SpriteRenderer");
    static const char* const k3D[] = {"Rigidbody", "Collider", "Joint", "ConstantForce"};
    static const char* const k2D[] = {"Rigidbody2D", "Collider2D", "Joint2D"};
    for (const char* a : k3D)
        for (const char* b : k2D)
            conflict(a, b);

    // Exactly these classes; classes derived from them are not included.
    static const char* const kAllowMultiple[] = {
        "SpringJoint2D", "DistanceJoint2D", "HingeJoint2D",     "SliderJoint2D", "WheelJoint2D",   "HingeJoint",
        "FixedJoint",    "CharacterJoint",  "ConfigurableJoint", "SpringJoint",   "AudioSource",    "OffMeshLink",
        "Skybox",        "RiziBehaviour",   "NetworkView",       "BoxCollider",   "SphereCollider", "CapsuleCollider",
        "MeshCollider",  "CircleCollider2D", "BoxCollider2D",    "EdgeCollider2D", "PolygonCollider2D"};
    for (const char* name : kAllowMultiple)
    {
        int classID = Object::CStringToClassID(name);
        if (classID >= 0)
            multiple.insert(classID);
    }
}

// The list of the class, entered empty when the class has none.
const std::vector<int>& LookupOrInsert(std::map<int, std::vector<int>>& table, int classID)
{
    auto it = table.lower_bound(classID);
    if (it == table.end() || it->first != classID)
        it = table.emplace_hint(it, classID, std::vector<int>());
    return it->second;
}
}

void CreateComponentRequirementTables()
{
    g_RequiredComponents = NewTable<RequiredComponentsTable>();
    g_ConflictingComponents = NewTable<ConflictingComponentsTable>();
    g_MultipleComponents = NewTable<MultipleComponentsSet>();
}

void DestroyComponentRequirementTables()
{
    DeleteTable(g_RequiredComponents);
    DeleteTable(g_ConflictingComponents);
    DeleteTable(g_MultipleComponents);
    g_TablesBuilt = false;
}

void BuildComponentRequirementTables()
{
    // A lookup ahead of the start-up table (or after its clean-up) gets tables of its own.
    if (!g_RequiredComponents || !g_ConflictingComponents || !g_MultipleComponents)
    {
        DestroyComponentRequirementTables();
        CreateComponentRequirementTables();
    }
    if (g_TablesBuilt)
        return;
    g_TablesBuilt = true;
    g_RequiredComponents->clear();
    g_ConflictingComponents->clear();
    g_MultipleComponents->clear();
    FillTables(*g_RequiredComponents, *g_ConflictingComponents, *g_MultipleComponents);
}

const std::vector<int>& LookupRequiredComponentClasses(int classID)
{
    BuildComponentRequirementTables();
    return LookupOrInsert(*g_RequiredComponents, classID);
}

const std::vector<int>& LookupConflictingComponentClasses(int classID)
{
    BuildComponentRequirementTables();
    return LookupOrInsert(*g_ConflictingComponents, classID);
}

bool ComponentClassAllowsMultiple(int classID)
{
    BuildComponentRequirementTables();
    return g_MultipleComponents->count(classID) != 0;
}
