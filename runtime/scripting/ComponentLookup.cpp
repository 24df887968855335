#include "runtime/scripting/ComponentLookup.h"

#include "runtime/objects/GameObject.h"
#include "runtime/objects/Transform.h"
#include "runtime/scripting/RiziBehaviour.h"
#include "runtime/scripting/RiziManager.h"
#include "runtime/scripting/RiziScript.h"
#include "runtime/scripting/ScriptingApi.h"
#include "runtime/scripting/ScriptingExceptions.h"
#include "runtime/scripting/ScriptingWrappers.h"

#include <cstring>
#include <vector>

namespace
{
// Classes that match only themselves, not their subclasses.
constexpr int kClassCamera = 20;
constexpr int kClassAnimation = 111;

// What is searched: an engine class id, or (classID < 0) a script class, with what the
// script class allows read once a search: whether a component's class is told by its
// chain of ancestors.
struct SearchType
{
    int classID = -1;
    ScriptingClass* scriptClass = nullptr;
    bool byAncestors = false;
};

SearchType ScriptClassSearch(ScriptingClass* klass)
{
    SearchType type;
    type.scriptClass = klass;
    type.byAncestors = klass && !klass->isInterface && klass->linked && klass->depth != 0;
    return type;
}

SearchType ClassifySearchType(ScriptingClass* klass)
{
    int exact = ScriptingClassToExactClassIDOfCurrentManager(klass);
    if (exact < 0)
        return ScriptClassSearch(klass);
    SearchType type;
    type.classID = exact;
    return type;
}

// Whether a script component's class is the searched class or derives from it: the
// class itself and a base in the linked class's chain of ancestors are answered here;
// interfaces, arrays, roots and classes not linked yet take the runtime's full test.
inline bool ScriptClassMatches(ScriptingClass* klass, const SearchType& type)
{
    if (klass == type.scriptClass)
        return true;
    if (!type.scriptClass)
        return false;
    if (!type.byAncestors || !klass->linked || klass->isArray)
        return ScriptingClassIsSubclassOf(klass, type.scriptClass);
    return klass->HasAncestor(type.scriptClass);
}

// The entry's script behaviour when its class is the searched script class's.
inline RiziBehaviour* MatchingBehaviour(GameObject::ComponentPair& entry, const SearchType& type)
{
    if (entry.classID != kClassRiziBehaviour)
        return nullptr;
    auto* behaviour = static_cast<RiziBehaviour*>(entry.component.Get());
    ScriptingClass* klass = behaviour ? behaviour->GetScriptClass() : nullptr;
    return klass && ScriptClassMatches(klass, type) ? behaviour : nullptr;
}

inline bool Matches(GameObject::ComponentPair& entry, const SearchType& type)
{
    const int classID = entry.classID;
    if (type.classID >= 0)
    {
        if (classID == type.classID)
            return true;
        // Cameras and animations match only their exact class.
        if (type.classID == kClassCamera || type.classID == kClassAnimation)
            return false;
        return Object::IsDerivedFrom(classID, type.classID);
    }
    return MatchingBehaviour(entry, type) != nullptr;
}

// Appends the matches of one game object.
void CollectOn(GameObject& gameObject, const SearchType& type, bool includeInactive, std::vector<Component*>& out)
{
    if (!includeInactive && !gameObject.IsActiveInHierarchy())
        return;
    GameObject::Container& components = gameObject.GetComponentContainer();
    for (uint32_t i = 0; i < components.Size(); ++i)
        if (Matches(components[i], type))
            if (Component* component = components[i].component.Get())
                out.push_back(component);
}

void CollectDown(GameObject& gameObject, const SearchType& type, bool includeInactive, std::vector<Component*>& out)
{
    CollectOn(gameObject, type, includeInactive, out);
    Transform* transform = gameObject.GetTransformComponent();
    if (!transform)
        return;
    for (int i = 0; i < transform->GetChildrenCount(); ++i)
        if (Transform* child = transform->GetChild(i))
            if (GameObject* childObject = child->GetGameObjectPtr())
                CollectDown(*childObject, type, includeInactive, out);
}

// The component search behind the lookup families (this object, its children or its
// parents); returns the element class of the result array.
ScriptingClass* GetComponentsImplementation(GameObject& gameObject, ScriptingObject* systemType,
                                            const ComponentSearchOptions& options, std::vector<Component*>& out)
{
    ScriptingClass* klass = ScriptingClassFromSystemType(systemType);
    RiziManager* manager = GetRiziManagerPtr();
    ScriptingClass* componentClass = manager ? manager->GetClassForClassID(kClassComponent) : nullptr;
    if (!klass)
        return options.isGenericTypeArray ? nullptr : componentClass;
    out.reserve(10);
    SearchType type = ClassifySearchType(klass);
    if (!options.recursive)
        CollectOn(gameObject, type, options.includeInactive, out);
    else if (!options.reverse)
        CollectDown(gameObject, type, options.includeInactive, out);
    else
    {
        CollectOn(gameObject, type, options.includeInactive, out);
        Transform* transform = gameObject.GetTransformComponent();
        for (Transform* parent = transform ? transform->GetParent() : nullptr; parent; parent = parent->GetParent())
            if (GameObject* parentObject = parent->GetGameObjectPtr())
                CollectOn(*parentObject, type, options.includeInactive, out);
    }
    return options.isGenericTypeArray ? klass : componentClass;
}

const ScriptingField* ListField(ScriptingClass* klass, const char* name)
{
    for (ScriptingClass* current = klass; current; current = ScriptingClassGetParent(current))
        if (const ScriptingField* field = ScriptingClassGetField(current, name))
            return field;
    return nullptr;
}

template <class T>
T* FieldAddress(ScriptingObject* object, const ScriptingField* field)
{
    return reinterpret_cast<T*>(reinterpret_cast<char*>(object) + ScriptingFieldGetOffset(field));
}
}

namespace
{
// One scratch vector per thread for the components a search finds (lists measure the
// widgets under each of their rows at every refill, the layout system fills lists many
// times a frame); a nested search, should a wrapper's creation lead to one, takes a
// vector of its own.
struct ComponentScratch
{
    static inline thread_local std::vector<Component*> t_Shared;
    static inline thread_local bool t_InUse = false;
    std::vector<Component*> own;
    const bool shared = !t_InUse;
    std::vector<Component*>& found = shared ? t_Shared : own;
    ComponentScratch()
    {
        found.clear();
        if (shared)
            t_InUse = true;
    }
    ~ComponentScratch()
    {
        if (shared)
            t_InUse = false;
    }
    ComponentScratch(const ComponentScratch&) = delete;
    ComponentScratch& operator=(const ComponentScratch&) = delete;
};
}

ScriptingArray* ScriptingGetComponentsArray(GameObject& gameObject, ScriptingObject* systemType,
                                            const ComponentSearchOptions& options)
{
    ComponentScratch scratch;
    std::vector<Component*>& found = scratch.found;
    ScriptingClass* elementClass = GetComponentsImplementation(gameObject, systemType, options, found);
    if (!elementClass)
        return nullptr;
    ScriptingArray* array = ScriptingArrayNew(elementClass, sizeof(void*), static_cast<int>(found.size()));
    for (size_t i = 0; i < found.size(); ++i)
        ScriptingArraySetPtrElement(array, static_cast<int>(i), GetScriptingWrapper(found[i]));
    return array;
}

void ScriptingGetComponentsIntoList(GameObject& gameObject, ScriptingObject* searchType,
                                    ScriptingObject* listElementType, const ComponentSearchOptions& options,
                                    ScriptingObject* list)
{
    if (!list)
        ScriptingRaiseArgumentException("The results list cannot be null");
    ComponentSearchOptions listOptions = options;
    listOptions.isGenericTypeArray = true;
    ComponentScratch scratch;
    std::vector<Component*>& found = scratch.found;
    GetComponentsImplementation(gameObject, searchType, listOptions, found);

    // The list's three fields by name, looked up once per list class in a row (the
    // layout system fills lists of the same class many times a frame; classes stay).
    struct ListFields
    {
        ScriptingClass* klass = nullptr;
        const ScriptingField* items = nullptr;
        const ScriptingField* size = nullptr;
        const ScriptingField* version = nullptr;
    };
    thread_local ListFields t_Last;
    ScriptingClass* listClass = ScriptingObjectGetClass(list);
    if (t_Last.klass != listClass)
        t_Last = {listClass, ListField(listClass, "_items"), ListField(listClass, "_size"),
                  ListField(listClass, "_version")};
    const ScriptingField* itemsField = t_Last.items;
    const ScriptingField* sizeField = t_Last.size;
    const ScriptingField* versionField = t_Last.version;
    if (!itemsField || !sizeField || !versionField)
        ScriptingRaiseArgumentException("The results list cannot be null");
    ScriptingArray** items = FieldAddress<ScriptingArray*>(list, itemsField);
    int count = static_cast<int>(found.size());
    if (ScriptingArrayGetLength(*items) < count)
    {
        ScriptingClass* elementClass = ScriptingClassFromSystemType(listElementType);
        if (!elementClass)
            elementClass = ScriptingClassFromSystemType(searchType);
        *items = ScriptingArrayNew(elementClass, sizeof(void*), count);
    }
    for (int i = 0; i < count; ++i)
        ScriptingArraySetPtrElement(*items, i, GetScriptingWrapper(found[static_cast<size_t>(i)]));
    for (int i = count; i < ScriptingArrayGetLength(*items); ++i)
        ScriptingArraySetPtrElement(*items, i, nullptr);
    *FieldAddress<int32_t>(list, sizeField) = count;
    *FieldAddress<int32_t>(list, versionField) += 1;
}

void ScriptingRaiseNullComponentType()
{
    ScriptingRaiseArgumentException("Type cannot be null.");
}

namespace
{
// The wrapper of the first component of the engine class (or of a class derived from
// it, except for the exact-only classes), inactive or not, from the entry at `from`; no
// list is made.
[[gnu::noinline]] ScriptingObject* FirstEngineWrapperFrom(GameObject& gameObject, int classID, uint32_t from)
{
    const bool exactOnly = classID == kClassCamera || classID == kClassAnimation;
    GameObject::Container& components = gameObject.GetComponentContainer();
    for (uint32_t i = from; i < components.Size(); ++i)
    {
        const int componentClassID = components[i].classID;
        if (componentClassID == classID || (!exactOnly && Object::IsDerivedFrom(componentClassID, classID)))
            if (Component* component = components[i].component.Get())
                return GetScriptingWrapper(component);
    }
    return nullptr;
}
} // namespace

// This pass calls nothing but the wrapper look-up (no registers to keep across calls),
// and hands over to the full search at the first match whose reference is not resolved yet.
ScriptingObject* ScriptingFirstComponentOfEngineClass(GameObject& gameObject, int classID)
{
    const bool exactOnly = classID == kClassCamera || classID == kClassAnimation;
    GameObject::Container& components = gameObject.GetComponentContainer();
    for (uint32_t i = 0; i < components.Size(); ++i)
    {
        const int componentClassID = components[i].classID;
        if (componentClassID == classID || (!exactOnly && Object::IsDerivedFrom(componentClassID, classID)))
        {
            if (!components[i].component.IsResolved())
                return FirstEngineWrapperFrom(gameObject, classID, i);
            if (Component* component = components[i].component.GetResolvedOrNull())
                return GetScriptingWrapper(component);
        }
    }
    return nullptr;
}

ScriptingObject* ScriptingFirstComponentOfScriptClass(GameObject& gameObject, ScriptingClass* klass)
{
    const SearchType type = ScriptClassSearch(klass);
    GameObject::Container& components = gameObject.GetComponentContainer();
    for (uint32_t i = 0; i < components.Size(); ++i)
        if (RiziBehaviour* behaviour = MatchingBehaviour(components[i], type))
            return GetScriptingWrapper(behaviour);
    return nullptr;
}

ScriptingObject* ScriptingGetComponentOfClass(GameObject& gameObject, ScriptingClass* klass)
{
    if (!klass)
        return nullptr;
    const int classID = ScriptingClassToExactClassIDOfCurrentManager(klass);
    return classID >= 0 ? ScriptingFirstComponentOfEngineClass(gameObject, classID)
                        : ScriptingFirstComponentOfScriptClass(gameObject, klass);
}

ScriptingObject* ScriptingGetComponentByName(GameObject& gameObject, const std::string& name)
{
    int classID = Object::CStringToClassID(name.c_str());
    if (classID >= 0 && Object::IsDerivedFrom(classID, kClassComponent))
        return GetScriptingWrapper(gameObject.FindComponentDerivedFrom(classID));

    ScriptingClass* searchClass = nullptr;
    if (RiziScript* script = FindRiziScriptByClassName(name))
        searchClass = script->GetClass();
    if (!searchClass)
    {
        if (name.empty())
            return nullptr;
        for (int i = 0; i < gameObject.GetComponentCount(); ++i)
        {
            if (!Object::IsDerivedFrom(gameObject.GetComponentClassIDAtIndex(i), kClassRiziBehaviour))
                continue;
            auto* behaviour = static_cast<RiziBehaviour*>(gameObject.GetComponentAtIndex(i));
            if (behaviour && behaviour->GetScriptFullClassName() == name)
                searchClass = behaviour->GetScriptClass();
        }
    }
    if (!searchClass)
        return nullptr;
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        if (!Object::IsDerivedFrom(gameObject.GetComponentClassIDAtIndex(i), kClassRiziBehaviour))
            continue;
        auto* behaviour = static_cast<RiziBehaviour*>(gameObject.GetComponentAtIndex(i));
        ScriptingObject* instance = behaviour ? behaviour->GetInstance() : nullptr;
        if (instance && ScriptingClassIsSubclassOf(ScriptingObjectGetClass(instance), searchClass))
            return instance;
    }
    return nullptr;
}
