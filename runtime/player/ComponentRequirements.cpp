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

// A class's three answers once asked, indexed by class id: every add request asks them
// for each class it brings, and one slot is read rather than three tables searched. The
// lists are the tables' own (they stay where they are until the tables are emptied or
// freed, which empties the index too). Ids from kIndexedClasses up are searched each time.
struct ClassRules
{
    const std::vector<int>* required = nullptr; // null: not asked yet
    const std::vector<int>* conflicting = nullptr;
    bool multiple = false;
};
constexpr int kIndexedClasses = 4096;
// Left alive at exit: a lookup while statics are destroyed still finds it.
std::vector<ClassRules>* g_RulesByClass = nullptr;

// The class's indexed answers when asked before (the tables built and not emptied since), else null.
inline const ClassRules* KnownRules(int classID)
{
    if (!g_RulesByClass || static_cast<unsigned>(classID) >= g_RulesByClass->size())
        return nullptr;
    const ClassRules& rules = (*g_RulesByClass)[static_cast<size_t>(classID)];
    return rules.required ? &rules : nullptr;
}

void ForgetIndexedRules()
{
    if (g_RulesByClass)
        std::vector<ClassRules>().swap(*g_RulesByClass);
}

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

// The indexed answers of the class, entered now (the tables built), or null for an id
// outside the index.
const ClassRules* IndexedRules(int classID)
{
    if (classID < 0 || classID >= kIndexedClasses)
        return nullptr;
    if (!g_RulesByClass)
        g_RulesByClass = new std::vector<ClassRules>();
    std::vector<ClassRules>& index = *g_RulesByClass;
    if (static_cast<size_t>(classID) >= index.size())
        index.resize(static_cast<size_t>(classID) + 1);
    ClassRules& rules = index[static_cast<size_t>(classID)];
    if (!rules.required)
    {
        rules.required = &LookupOrInsert(*g_RequiredComponents, classID);
        rules.conflicting = &LookupOrInsert(*g_ConflictingComponents, classID);
        rules.multiple = g_MultipleComponents->count(classID) != 0;
    }
    return &rules;
}

// The class's answers: indexed, or entered in the index now, or null outside it.
inline const ClassRules* RulesOf(int classID)
{
    if (const ClassRules* known = KnownRules(classID))
        return known;
    BuildComponentRequirementTables();
    return IndexedRules(classID);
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
    ForgetIndexedRules();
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
    ForgetIndexedRules();
    g_RequiredComponents->clear();
    g_ConflictingComponents->clear();
    g_MultipleComponents->clear();
    FillTables(*g_RequiredComponents, *g_ConflictingComponents, *g_MultipleComponents);
}

const std::vector<int>& LookupRequiredComponentClasses(int classID)
{
    if (const ClassRules* rules = RulesOf(classID))
        return *rules->required;
    return LookupOrInsert(*g_RequiredComponents, classID);
}

const std::vector<int>& LookupConflictingComponentClasses(int classID)
{
    if (const ClassRules* rules = RulesOf(classID))
        return *rules->conflicting;
    return LookupOrInsert(*g_ConflictingComponents, classID);
}

bool ComponentClassAllowsMultiple(int classID)
{
    if (const ClassRules* rules = RulesOf(classID))
        return rules->multiple;
    return g_MultipleComponents->count(classID) != 0;
}
