// The class registry: one record per class id, the name map, the derived-class
// matrix and the per-class start-up and shut-down callbacks.
#include "runtime/core/files/Log.h"
#include "runtime/core/memory/DynamicArray.h"
#include "runtime/objects/ClassRegistryInternal.h"
#include "runtime/objects/Object.h"

#include <cstring>
#include <new>

namespace object_detail
{
// One bit per pair of class and ancestor, filled only by BuildClassRegistry: a class registered
// after that has no bits here until the next build.
uint32_t g_DerivedClassMatrix[kDerivedClassMatrixWords];
constinit std::atomic<uint32_t> g_ClassAnswerGeneration{1};
ClassRecordMap* g_ClassRecords = nullptr;
ClassNameMap* g_ClassNames = nullptr;
// The records of ids below the limit by id (objects are made by id all the time);
// map nodes never move, so the pointers stay valid while the map lives.
const Object::ClassRecord* g_RecordsByID[kClassIDLimit];

// Can be called before each use, since a map that exists is kept with its contents.
void CreateClassMaps()
{
    if (!g_ClassRecords)
        g_ClassRecords = new ClassRecordMap();
    if (!g_ClassNames)
        g_ClassNames = new ClassNameMap();
}

void DestroyClassMaps()
{
    // The name map's keys point into the name strings of the class records, so it goes first and
    // never holds dangling keys.
    delete g_ClassNames;
    g_ClassNames = nullptr;
    delete g_ClassRecords;
    g_ClassRecords = nullptr;
    // ClassIDToRecord reads this array without looking at the map, so a pointer left here would
    // hand out a freed record.
    std::memset(g_RecordsByID, 0, sizeof(g_RecordsByID));
    std::memset(g_DerivedClassMatrix, 0, sizeof(g_DerivedClassMatrix));
    Object::ChangeClassAnswers();
}
}

using namespace object_detail;

namespace
{
// The callback table: its header under BaseObject, its entries under Permanent.
DynamicArray<ClassCallbacks>* g_ClassCallbacks = nullptr;

const std::string& EmptyClassName()
{
    // Allocated once and never deleted, so the returned reference stays valid even while other
    // statics are being destroyed at exit.
    static const std::string* s_Empty = new std::string();
    return *s_Empty;
}

constexpr int kAlreadyRegisteredLine = 1255;
}

void Object::RegisterClassRecord(int classID, int baseClassID, const char* name, int size, FactoryFunction factory,
                                 bool isAbstract)
{
    CreateClassMaps();
    // The return comes before the name map is touched, so the name of a refused duplicate cannot
    // be looked up either.
    if (g_ClassRecords->count(classID))
        return; // the first registration stays

    // The base is looked up only now. If it has no record yet, the pointer stays null and the
    // ancestor chain ends at this class, which is why RegisterClassRecordOf calls
    // EnsureClassRegistered for the base first.
    const ClassRecord* base = nullptr;
    auto baseIt = g_ClassRecords->find(baseClassID);
    if (baseIt != g_ClassRecords->end())
        base = &baseIt->second;

    // The record is filled inside its map node before its name becomes a key. Characters taken
    // from a temporary record could move or die with it.
    ClassRecord& record = (*g_ClassRecords)[classID];
    record = ClassRecord{base, factory, classID, name ? name : "", size, isAbstract, false};
    // The unsigned comparison covers both ends of the range: -1 becomes 4294967295 and fails it.
    if (static_cast<unsigned>(classID) < static_cast<unsigned>(kClassIDLimit))
        g_RecordsByID[classID] = &record;
    // The name map's keys are the record's own characters; map nodes never move.
    (*g_ClassNames)[record.name.c_str()] = classID;
    Object::ChangeClassAnswers();
}

void Object::RegisterClass()
{
    RegisterClassRecord(kClassObject, -1, "Object", static_cast<int>(sizeof(Object)), nullptr, true);
}

void Object::MarkClassAsPlaceholder(int classID)
{
    if (!g_ClassRecords)
        return;
    auto it = g_ClassRecords->find(classID);
    if (it != g_ClassRecords->end())
        it->second.isPlaceholder = true;
}

const Object::ClassRecord* Object::ClassIDToRecord(int classID)
{
    if (static_cast<unsigned>(classID) < static_cast<unsigned>(kClassIDLimit))
        return g_RecordsByID[classID];
    if (!g_ClassRecords)
        return nullptr;
    auto it = g_ClassRecords->find(classID);
    return it == g_ClassRecords->end() ? nullptr : &it->second;
}

const std::string& Object::ClassIDToName(int classID)
{
    const ClassRecord* record = ClassIDToRecord(classID);
    return record ? record->name : EmptyClassName();
}

int Object::CStringToClassID(const char* name)
{
    if (!g_ClassNames || !name)
        return -1;
    auto it = g_ClassNames->find(name);
    return it == g_ClassNames->end() ? -1 : it->second;
}

int Object::NameToClassID(const std::string& name)
{
    return CStringToClassID(name.c_str());
}

// Zero has two meanings: the base is Object, or there is no base to report because the class is
// Object itself or is unknown.
int Object::GetBaseClassID(int classID)
{
    const ClassRecord* record = ClassIDToRecord(classID);
    return record && record->base ? record->base->classID : 0;
}

int Object::GetHighestRegisteredClassID()
{
    if (!g_ClassRecords || g_ClassRecords->empty())
        return -1;
    // The map is ordered by id, so its last key is the highest.
    return g_ClassRecords->rbegin()->first;
}

void Object::BuildClassRegistry()
{
    CreateClassMaps();
    // A registration function may register further classes: read the length again each time.
    for (uint32_t i = 0; g_ClassCallbacks && i < g_ClassCallbacks->Size(); ++i)
    {
        // The pointer is copied out before the call, because the function may register callbacks
        // and make the table grow. A class that EnsureClassRegistered has already entered runs
        // again here, and RegisterClassRecord keeps its first record.
        ClassCallbackFunction registerClass = (*g_ClassCallbacks)[i].registerClass;
        if (registerClass)
            registerClass();
    }

    std::memset(g_DerivedClassMatrix, 0, sizeof(g_DerivedClassMatrix));
    for (const auto& [classID, record] : *g_ClassRecords)
    {
        if (classID < 0 || classID >= kClassIDLimit)
            continue; // not covered by the matrix
        // The walk starts at the class itself, so each class counts as derived from itself.
        // RectTransform sets five bits: 224, 4, 2, 18 and 0.
        for (const ClassRecord* ancestor = &record; ancestor; ancestor = ancestor->base)
        {
            int baseID = ancestor->classID;
            if (baseID < 0 || baseID >= kClassIDLimit)
                continue;
            unsigned bit = static_cast<unsigned>(classID) * kClassIDLimit + static_cast<unsigned>(baseID);
            // The upper part of the bit number picks the word and the low five bits the place in
            // it: bit 70 is bit 6 of word 2.
            g_DerivedClassMatrix[bit >> 5] |= 1u << (bit & 31);
        }
    }
    Object::ChangeClassAnswers();
}

void Object::CollectDerivedClassIDs(int baseClassID, std::vector<int>& out, bool nonAbstractOnly)
{
    if (!g_ClassRecords)
        return;
    for (const auto& [classID, record] : *g_ClassRecords)
    {
        if (!IsDerivedFrom(classID, baseClassID))
            continue;
        if (nonAbstractOnly && record.isAbstract)
            continue;
        out.push_back(classID);
    }
}

void EnsureClassRegistered(int classID)
{
    if (Object::ClassIDToRecord(classID))
        return;
    // Object has no entry in the callback table, so it is registered directly. For other classes
    // the callback may ask for its own base in turn, which climbs the chain until a registered
    // class is reached.
    if (classID == kClassObject)
    {
        Object::RegisterClass();
        return;
    }
    const ClassCallbacks* callbacks = GetClassCallbacks(classID);
    if (callbacks && callbacks->registerClass)
        callbacks->registerClass();
}

void RegisterClassCallbacks(int classID, ClassCallbackFunction registerClass, ClassCallbackFunction init,
                            ClassCallbackFunction graphicsInit, ClassCallbackFunction cleanup)
{
    if (classID < 0)
        return;
    if (!g_ClassCallbacks)
    {
        void* memory = AllocateWithLabel(sizeof(DynamicArray<ClassCallbacks>), alignof(DynamicArray<ClassCallbacks>),
                                         kMemBaseObject, 0, __FILE__, __LINE__);
        g_ClassCallbacks = ::new (memory) DynamicArray<ClassCallbacks>(kMemPermanent);
    }
    // The table is indexed by class id, so a first registration with id 224 makes 225 entries. The
    // gaps hold null callbacks, and callers must test each pointer before the call.
    if (static_cast<uint32_t>(classID) >= g_ClassCallbacks->Size())
        g_ClassCallbacks->Resize(static_cast<uint32_t>(classID) + 1, ClassCallbacks{});

    ClassCallbacks& entry = (*g_ClassCallbacks)[static_cast<uint32_t>(classID)];
    // One callback of the four is enough to make an id taken. The message does not stop the
    // registration: the new entry still replaces the old one as a whole.
    if (entry.registerClass || entry.init || entry.graphicsInit || entry.cleanup)
        LogEngineMessage(FormatString("ClassID: %d is already registered. ClassID's have to be unique", classID).c_str(),
                         0, "", kAlreadyRegisteredLine, kLogError | kLogFatal | kLogReportBug);
    entry = ClassCallbacks{registerClass, init, graphicsInit, cleanup};
}

// The result points into the table, so it should not be kept across a later registration, which
// may resize the table.
const ClassCallbacks* GetClassCallbacks(int classID)
{
    if (!g_ClassCallbacks || classID < 0 || static_cast<uint32_t>(classID) >= g_ClassCallbacks->Size())
        return nullptr;
    return &(*g_ClassCallbacks)[static_cast<uint32_t>(classID)];
}

namespace
{
// The member pointer picks which of the four callbacks runs, in ascending order of class id.
template <ClassCallbackFunction ClassCallbacks::*Member>
void CallEveryClassCallback()
{
    for (uint32_t i = 0; g_ClassCallbacks && i < g_ClassCallbacks->Size(); ++i)
    {
        ClassCallbackFunction function = (*g_ClassCallbacks)[i].*Member;
        if (function)
            function();
    }
}
}

void CallClassInitCallbacks()
{
    CallEveryClassCallback<&ClassCallbacks::init>();
}

void CallClassGraphicsInitCallbacks()
{
    CallEveryClassCallback<&ClassCallbacks::graphicsInit>();
}

void CallClassCleanupCallbacks()
{
    CallEveryClassCallback<&ClassCallbacks::cleanup>();
    // The table goes only after the last cleanup function has run. With the pointer null again, a
    // second call does nothing and a new registration starts an empty table.
    if (g_ClassCallbacks)
    {
        g_ClassCallbacks->~DynamicArray<ClassCallbacks>();
        FreeWithLabel(g_ClassCallbacks, kMemBaseObject);
        g_ClassCallbacks = nullptr;
    }
}
