/*
 * Adds components to game objects under the engine's rules, creates game objects, and answers
 * queries about components and hierarchies. A checked add has two stages: CollectComponentsToAdd
 * walks the requested class and its requirements recursively without changing the game object, and
 * AddCheckedRequest then produces and attaches the collected entries, requirements first.
 * Everything about script classes goes through one installed table of hooks, which may be absent
 * or have null entries. Failed adds return null, in most cases with a text in the optional error
 * string.
 */
#include "runtime/player/GameObjectUtility.h"

#include "runtime/core/files/Log.h"
#include "runtime/objects/GameObject.h"
#include "runtime/player/Behaviour.h"
#include "runtime/player/ComponentRequirements.h"
#include "runtime/objects/Transform.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <new>
#include <set>
#include <type_traits>
#include <strings.h>

namespace
{
// The flag below tells an absent table from an installed one whose entries are all null.
ComponentScriptHooks g_ScriptHooks{};
bool g_HasScriptHooks = false;

// A non-null result says only that a table is installed; its entries can still be null.
const ComponentScriptHooks* Hooks()
{
    return g_HasScriptHooks ? &g_ScriptHooks : nullptr;
}

bool IsScriptComponentClass(int classID)
{
    return Object::IsDerivedFrom(classID, kClassRiziBehaviour);
}

const char* ClassName(int classID)
{
    return Object::ClassIDToName(classID).c_str();
}

// A null error means the caller wants no text. The text itself has been built by then, so this
// saves no formatting.
void SetError(std::string* error, const std::string& text)
{
    if (error)
        *error = text;
}

// ---------------------------------------------------------------------------
// An add request.

struct PendingComponent
{
    // For script components this is the general script class id, and scriptClass tells one script
    // from another. Built-in components leave scriptClass null.
    int classID;
    ScriptingClassPtr scriptClass;
    // The script object the checks found for scriptClass, when they looked it up.
    Object* script = nullptr;
    // True with a null script means that the lookup was made and found nothing, which differs from
    // a lookup not yet made.
    bool scriptFound = false;
};
// PendingList builds entries in raw bytes and never runs their destructors, which is correct only
// for such a type.
static_assert(std::is_trivially_copyable_v<PendingComponent> && std::is_trivially_destructible_v<PendingComponent>);
// The components one request brings (itself and what it requires): a few, so they are
// kept on the stack until there are more than kInline. The inline entries are written
// as they come (a request mostly brings one).
class PendingList
{
public:
    static constexpr size_t kInline = 8;
    // Entries 1 to 8 go into the inline bytes. The ninth first copies those eight to m_Heap and is
    // then appended, and from there on only m_Heap is read. Growth can move the entries, so
    // pointers and iterators into the list do not survive a push_back.
    void push_back(const PendingComponent& entry)
    {
        if (m_Size < kInline)
            ::new (static_cast<void*>(InlineEntries() + m_Size)) PendingComponent(entry);
        else
        {
            if (m_Size == kInline)
                m_Heap.assign(InlineEntries(), InlineEntries() + kInline);
            m_Heap.push_back(entry);
        }
        ++m_Size;
    }
    size_t size() const { return m_Size; }
    bool empty() const { return m_Size == 0; }
    // Has to agree with push_back: at exactly eight entries the heap vector is still empty and the
    // inline bytes are the valid storage.
    const PendingComponent* begin() const { return m_Size > kInline ? m_Heap.data() : InlineEntries(); }
    const PendingComponent* end() const { return begin() + m_Size; }
    const PendingComponent& operator[](size_t i) const { return begin()[i]; }

private:
    // The storage is declared as bytes and the entries are created in it by placement new;
    // std::launder gives a pointer that may be used to reach them.
    PendingComponent* InlineEntries() { return std::launder(reinterpret_cast<PendingComponent*>(m_Inline)); }
    const PendingComponent* InlineEntries() const
    {
        return std::launder(reinterpret_cast<const PendingComponent*>(m_Inline));
    }
    alignas(PendingComponent) unsigned char m_Inline[kInline * sizeof(PendingComponent)];
    std::vector<PendingComponent> m_Heap;
    size_t m_Size = 0;
};

// Gives a required abstract class a more useful text than the general refusal in
// CollectComponentsToAdd: it lists the derived classes the user could add first. A class id
// without a record passes here.
bool CheckRequiredComponentIsConcrete(GameObject& gameObject, int classID, std::string* error)
{
    const Object::ClassRecord* record = Object::ClassIDToRecord(classID);
    if (!record || !record->isAbstract)
        return true;
    if (error)
    {
        std::vector<int> derived;
        Object::CollectDerivedClassIDs(classID, derived, true);
        // Sorting by class id gives the names in the message a fixed order, joined as 'A' or 'B'.
        std::sort(derived.begin(), derived.end());
        std::string names;
        for (int id : derived)
        {
            // The class itself is left out, since it is the abstract one that cannot be added.
            if (id == classID)
                continue;
            if (!names.empty())
                names += " or ";
            names += "'" + Object::ClassIDToName(id) + "'";
        }
        *error = FormatString("Adding component failed. Add required component of type %s to the game object '%s' first.",
                              names.c_str(), gameObject.GetName());
    }
    return false;
}

// Declared early because ScriptChecks and this function call each other: a class required by a
// script goes through the same checks as the class first asked for.
bool CollectComponentsToAdd(GameObject& gameObject, int classID, ScriptingClassPtr scriptClass, PendingList& addOrder,
                            PendingList& pending, std::string* error, Object* const* givenScript = nullptr);

// The first component derived from one of the classes (most classes conflict with none).
Component* FindComponentOfClasses(GameObject& gameObject, const std::vector<int>& classes)
{
    if (classes.empty())
        return nullptr;
    // Component order decides which conflict is reported, not the order of the class list.
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
        for (int other : classes)
            if (Object::IsDerivedFrom(gameObject.GetComponentClassIDAtIndex(i), other))
                return gameObject.GetComponentAtIndex(i);
    return nullptr;
}

// The class a pending entry stands for, as a script class.
ScriptingClassPtr PendingEntryClass(const ComponentScriptHooks& hooks, const PendingComponent& entry)
{
    // A built-in entry is translated through the hook so that it can satisfy a script's
    // requirement. If this yields null, the entry satisfies none.
    if (entry.scriptClass)
        return entry.scriptClass;
    return hooks.getClassForClassID ? hooks.getClassForClassID(entry.classID) : nullptr;
}

// `script` is set to the class's script object as the checks found it (`givenScript`
// when the caller has looked it up), or null.
bool ScriptChecks(GameObject& gameObject, ScriptingClassPtr scriptClass, PendingList& addOrder, PendingList& pending,
                  std::string* error, Object* const* givenScript, Object*& script)
{
    // Set before the early return, so that the caller has a defined value on each path.
    script = nullptr;
    const ComponentScriptHooks* hooks = Hooks();
    if (!hooks || !scriptClass)
        return true;

    // The script's state.
    if (givenScript)
        script = *givenScript;
    else if (hooks->findScriptForClass)
        script = hooks->findScriptForClass(scriptClass);
    // A class without a script object passes this step; only a script found with a non-zero type
    // is refused. givenScript is a pointer to a pointer, so a caller can also say that it looked
    // and found null, which prevents a second lookup.
    if (script && hooks->getScriptType)
    {
        int type = hooks->getScriptType(script);
        if (type != 0)
        {
            if (error)
            {
                std::string name = hooks->getScriptName ? hooks->getScriptName(script) : std::string();
                // The order of the tests picks the text: a file name mismatch (-3) comes before
                // the editor script test, and that before the other codes. Any code not listed
                // falls to the last text.
                const char* format;
                if (type == -3)
                    format = "Can't add script behaviour %s. The scripts file name does not match the name of the "
                             "class defined in the script!";
                else if (hooks->isEditorScript && hooks->isEditorScript(script))
                    format = "Can't add script behaviour %s because it is an editor script. To attach a script it "
                             "needs to be outside the 'Editor' folder.";
                else if (type == -5)
                    format = "Can't add script behaviour %s. The script can't be an interface!";
                else if (type == -4)
                    format = "Can't add script behaviour %s. The script class can't be abstract!";
                else if (type == -1)
                    format = "Script %s has not finished compilation yet. Please wait until compilation of the "
                             "script has finished and try again.";
                else if (type == -6)
                    format = "Can't add script behaviour %s. Generic RiziBehaviours are not supported!";
                else
                    format = "Can't add script behaviour %s. The script needs to derive from RiziBehaviour!";
                *error = FormatString(format, name.c_str());
            }
            return false;
        }
    }

    // The class's kept attribute answers, if any, are read in place.
    const ScriptComponentRules* kept = hooks->getKeptComponentRules ? hooks->getKeptComponentRules(scriptClass) : nullptr;

    // A class that allows one instance only.
    ScriptingClassPtr disallowing = kept                               ? kept->disallowing
                                    : hooks->findDisallowingParentClass ? hooks->findDisallowingParentClass(scriptClass)
                                                                        : nullptr;
    // When kept rules exist, their null means that no class forbids a second instance, and the
    // lookup hook is not asked. The forbidding class may be a parent: if A and B both derive from
    // such a class D, an attached B blocks adding A.
    if (disallowing && hooks->getComponentScriptClass && hooks->isSubclassOf)
    {
        for (int i = 0; i < gameObject.GetComponentCount(); ++i)
        {
            if (!IsScriptComponentClass(gameObject.GetComponentClassIDAtIndex(i)))
                continue;
            Component* component = gameObject.GetComponentAtIndex(i);
            ScriptingClassPtr existing = component ? hooks->getComponentScriptClass(component) : nullptr;
            if (!existing || !hooks->isSubclassOf(existing, disallowing))
                continue;
            if (error)
            {
                std::string requested = script && hooks->getScriptClassName ? hooks->getScriptClassName(script)
                                                                              : hooks->getClassName(scriptClass);
                std::string existingName = hooks->getClassName(existing);
                // When the existing component is of a class derived from the forbidding one, the
                // longer text also names the class that sets the limit.
                if (existing == disallowing)
                    *error = FormatString("Can't add '%s' to %s because a '%s' is already added to the game object!",
                                          requested.c_str(), gameObject.GetName(), existingName.c_str());
                else
                    *error = FormatString("Can't add '%s' to %s because a '%s' is already added to the game "
                                          "object!\nA GameObject can only contain one '%s' component",
                                          requested.c_str(), gameObject.GetName(), existingName.c_str(),
                                          hooks->getClassName(disallowing).c_str());
            }
            return false;
        }
    }

    // Declared requirements.
    std::vector<ScriptingClassPtr> asked;
    // asked is declared outside this block because the reference below may be bound to it for the
    // whole loop.
    if (!kept)
    {
        if (!hooks->getRequiredComponentTypes)
            return true;
        asked = hooks->getRequiredComponentTypes(scriptClass);
    }
    // Bound to the kept list in place or to the local answer. The recursion in the loop runs while
    // this reference is held, so kept rules must not move or disappear meanwhile.
    const std::vector<ScriptingClassPtr>& requiredTypes = kept ? kept->required : asked;
    for (ScriptingClassPtr required : requiredTypes)
    {
        if (!required)
            continue;
        // The request's own entries are searched before the attached components. They already
        // include the class being checked, so a script that requires itself, or two that require
        // each other, do not recurse without end.
        bool satisfied = false;
        for (const PendingComponent& entry : pending)
        {
            ScriptingClassPtr entryClass = PendingEntryClass(*hooks, entry);
            if (entryClass && hooks->isSubclassOf(entryClass, required))
            {
                satisfied = true;
                break;
            }
        }
        for (int i = 0; !satisfied && i < gameObject.GetComponentCount(); ++i)
            satisfied = IsComponentOfScriptClass(gameObject.GetComponentAtIndex(i), required);
        if (satisfied)
            continue;

        int requiredClassID = -1;
        ScriptingClassPtr requiredScriptClass = nullptr;
        std::string ns = hooks->getClassNamespace ? hooks->getClassNamespace(required) : std::string();
        int engineID = -1;
        // The namespace is compared without regard to case. Only a type in it is looked up as an
        // engine class by name; otherwise engineID stays -1 and the script path is taken.
        if (strcasecmp(ns.c_str(), "VantaEngine") == 0)
            engineID = Object::NameToClassID(hooks->getClassName(required));
        // An engine class that is not a component is also sent to the script lookup below.
        if (engineID >= 0 && Object::IsDerivedFrom(engineID, kClassComponent))
            requiredClassID = engineID;
        else
        {
            Object* requiredScript = hooks->findScriptForClass ? hooks->findScriptForClass(required) : nullptr;
            // A required type that is neither an engine component nor backed by a script is passed
            // over, and the add goes on without it.
            if (!requiredScript)
                continue;
            // Script components share this class id; the script class passed along with it says
            // which one is meant.
            requiredClassID = kClassRiziBehaviour;
            requiredScriptClass = required;
        }
        if (!CheckRequiredComponentIsConcrete(gameObject, requiredClassID, error))
            return false;
        // No script is handed on, so the nested call looks up the one belonging to the required
        // class.
        if (!CollectComponentsToAdd(gameObject, requiredClassID, requiredScriptClass, addOrder, pending, error))
            return false;
    }
    return true;
}

// Checks one class and then all it requires, without touching the game object. On success addOrder
// holds the new entries in the order to attach them; on failure both lists may be partly filled
// and must not be used.
bool CollectComponentsToAdd(GameObject& gameObject, int classID, ScriptingClassPtr scriptClass, PendingList& addOrder,
                            PendingList& pending, std::string* error, Object* const* givenScript)
{
    if (!Object::IsDerivedFrom(classID, kClassComponent))
    {
        SetError(error, FormatString("Can't add component because '%s' is not derived from Component.", ClassName(classID)));
        return false;
    }

    const std::vector<int>& conflicting = LookupConflictingComponentClasses(classID);
    if (Component* existing = FindComponentOfClasses(gameObject, conflicting))
    {
        SetError(error, FormatString("Can't add component '%s' to %s because it conflicts with the existing '%s' "
                                     "derived component!",
                                     ClassName(classID), gameObject.GetName(), existing->GetClassName().c_str()));
        return false;
    }

    // Entries of this request are not attached yet, so the test against the game object cannot see
    // them and they are compared here. The text names the class from the conflict table, not the
    // entry's own class.
    if (!pending.empty() && !conflicting.empty())
    {
        for (const PendingComponent& entry : pending)
            for (int other : conflicting)
                if (Object::IsDerivedFrom(entry.classID, other))
                {
                    SetError(error, FormatString("Can't add component '%s' to %s because it conflicts with the '%s' "
                                                 "derived component!",
                                                 ClassName(classID), gameObject.GetName(), ClassName(other)));
                    return false;
                }
    }

    // Counts attached components of derived classes too, so one of those also blocks the add.
    // Classes only pending are not counted here; the loops over requirements skip a class that is
    // already pending.
    if (!ComponentClassAllowsMultiple(classID) && gameObject.CountComponentsDerivedFrom(classID) > 0)
    {
        SetError(error, FormatString("Can't add component '%s' to %s because such a component is already added to the "
                                     "game object!",
                                     ClassName(classID), gameObject.GetName()));
        return false;
    }

    // Both conditions are needed: a persistent object without the flag can be changed, and so can
    // a flagged one that is not persistent.
    if (gameObject.IsPersistent() && (gameObject.GetHideFlags() & kNotEditable))
    {
        SetError(error, FormatString("Can't add component '%s' to %s because the game object is a generated prefab "
                                     "and can only be modified through an AssetPostprocessor.",
                                     ClassName(classID), gameObject.GetName()));
        return false;
    }

    const Object::ClassRecord* record = Object::ClassIDToRecord(classID);
    if (record && record->isAbstract)
    {
        SetError(error, FormatString("Cannot add component of type '%s' because it is abstract. Add component of type "
                                     "that is derived from '%s' instead.",
                                     ClassName(classID), ClassName(classID)));
        return false;
    }

    // Entered before the requirements are walked. If A requires B and B requires A, the walk for B
    // finds A here and stops; entered later, the two would recurse without end.
    pending.push_back(PendingComponent{classID, scriptClass});

    // A copy: the recursion below may grow the table's sets of other classes only, but
    // the reference must not be held across calls that insert map entries. A few
    // classes (the usual case) are copied on the stack.
    const std::vector<int>& table = LookupRequiredComponentClasses(classID);
    constexpr size_t kFewRequired = 8;
    int few[kFewRequired];
    std::vector<int> many;
    // Points at whichever copy is used. Both are locals of this call, so nested calls cannot
    // disturb the ids still to be read.
    const int* required = few;
    const size_t requiredCount = table.size();
    if (requiredCount <= kFewRequired)
        std::copy(table.begin(), table.end(), few);
    else
    {
        many = table;
        required = many.data();
    }
    for (size_t r = 0; r < requiredCount; ++r)
    {
        const int requiredID = required[r];
        // Tested anew for each requirement, because the recursion for an earlier one may have made
        // a class pending that also covers this one.
        bool satisfied = gameObject.CountComponentsDerivedFrom(requiredID) > 0;
        for (size_t i = 0; !satisfied && i < pending.size(); ++i)
            satisfied = Object::IsDerivedFrom(pending[i].classID, requiredID);
        if (satisfied)
            continue;
        if (!CheckRequiredComponentIsConcrete(gameObject, requiredID, error))
            return false;
        if (!CollectComponentsToAdd(gameObject, requiredID, nullptr, addOrder, pending, error))
            return false;
    }

    PendingComponent entry{classID, scriptClass};
    // Only the script class itself is checked this way, not classes derived from it. This runs
    // after the class became pending and after its table requirements, so both count when the
    // script's declared requirements are tested.
    if (classID == kClassRiziBehaviour)
    {
        if (!ScriptChecks(gameObject, scriptClass, addOrder, pending, error, givenScript, entry.script))
            return false;
        // Set even if no script was found, so that AddCheckedRequest does not repeat the lookup
        // for the first entry.
        entry.scriptFound = true;
    }

    // Appended after the requirements, the reverse of pending. For A requiring B, pending reads A,
    // B and addOrder reads B, A, so B is attached when A is.
    addOrder.push_back(entry);
    return true;
}

void ActivateAndAddComponents(GameObject* gameObject, bool activate, const std::vector<const char*>& componentNames)
{
    // Activation comes before the components, so with activate set each of them is attached to a
    // game object that is already active.
    gameObject->PostLoad(4);
    if (activate)
        gameObject->Activate();
    AddComponentsByName(*gameObject, componentNames);
}

GameObject* NewGameObject(const char* name, int hideFlags, bool setHideFlags)
{
    void* memory = AllocateForObject(sizeof(GameObject), kMemBaseObject, 16, __FILE__, __LINE__);
    auto* gameObject = ::new (memory) GameObject(kMemBaseObject, kCreateObjectDefault);
    Object::AssignNewInstanceID(gameObject);
    // The separate flag distinguishes setting the flags to 0 from leaving them as the constructor
    // made them.
    if (setHideFlags)
        gameObject->SetHideFlags(hideFlags);
    gameObject->Reset();
    gameObject->SetName(name);
    return gameObject;
}

// Calls visit on the game object, then on its descendants, depth first.
template <class Visit>
void VisitHierarchy(GameObject& gameObject, const Visit& visit)
{
    visit(gameObject);
    Transform* transform = gameObject.GetTransformComponent();
    // Children are reached through the transform, so a game object without one is visited alone.
    if (!transform)
        return;
    // The child count is read again at each step, so a visit that removes children does not lead
    // to an index past the end. A child transform without a game object is skipped along with all
    // below it.
    for (int i = 0; i < transform->GetChildrenCount(); ++i)
        if (Transform* child = transform->GetChild(i))
            if (GameObject* childObject = child->GetGameObjectPtr())
                VisitHierarchy(*childObject, visit);
}

// Appends the components of each game object of the hierarchy (active or not as asked)
// that the predicate accepts by class id.
template <class AcceptClass>
void CollectInHierarchy(GameObject& gameObject, bool includeInactive, const AcceptClass& accept,
                        DynamicArray<Component*>& out)
{
    // The return for an inactive object leaves only this visit; the walk still goes on to its
    // children, which are tested in turn.
    VisitHierarchy(gameObject, [&](GameObject& current) {
        if (!includeInactive && !current.IsActiveInHierarchy())
            return;
        for (int i = 0; i < current.GetComponentCount(); ++i)
            if (accept(current.GetComponentClassIDAtIndex(i)))
                if (Component* component = current.GetComponentAtIndex(i))
                    out.PushBack(component);
    });
}

// Appends the components of the game object derived from the class (active or not as asked), then its children's.
void CollectInChildren(GameObject& gameObject, bool includeInactive, int classID, DynamicArray<Component*>& out)
{
    CollectInHierarchy(
        gameObject, includeInactive, [classID](int id) { return Object::IsDerivedFrom(id, classID); }, out);
}
}

void SetComponentScriptHooks(const ComponentScriptHooks* hooks)
{
    // Installing null also empties the table, so no old function pointers stay behind. The table
    // is copied, so later changes to the caller's struct have no effect.
    g_HasScriptHooks = hooks != nullptr;
    g_ScriptHooks = hooks ? *hooks : ComponentScriptHooks{};
}

const ComponentScriptHooks* GetComponentScriptHooks()
{
    return Hooks();
}

Component* FindConflictingComponent(GameObject& gameObject, int classID)
{
    return FindComponentOfClasses(gameObject, LookupConflictingComponentClasses(classID));
}

namespace
{
// The requested class is always the last entry of addOrder, so the result is its component, not
// that of a requirement. A requirement that cannot be produced does not stop the loop, so a
// non-null result can come with a non-empty error.
Component* AddCheckedRequest(GameObject& gameObject, int classID, ScriptingClassPtr scriptClass,
                             Object* const* givenScript, std::string* error)
{
    PendingList addOrder;
    PendingList pending;
    if (!CollectComponentsToAdd(gameObject, classID, scriptClass, addOrder, pending, error, givenScript))
        return nullptr;
    Component* last = nullptr;
    for (size_t i = 0; i < addOrder.size(); ++i)
    {
        const PendingComponent& entry = addOrder[i];
        std::string local;
        // The first component is produced right after the checks, so the script they
        // found is the one a lookup would find now; a later one comes after other
        // components' callbacks, and looks its script up again.
        if (i == 0 && entry.scriptFound)
            last = ProduceAndAttachComponent(gameObject, entry.classID, entry.scriptClass, entry.script, &local);
        else
            last = AddComponentUnchecked(gameObject, entry.classID, entry.scriptClass, &local);
        // Appended, so that the texts of several entries add up. Nothing here clears error, and
        // text the caller left in it stays in front.
        if (!local.empty() && error)
            *error += local;
    }
    return last;
}
}

Component* AddComponentWithRequirements(GameObject& gameObject, int classID, ScriptingClassPtr scriptClass,
                                        std::string* error)
{
    return AddCheckedRequest(gameObject, classID, scriptClass, nullptr, error);
}

Component* AddScriptComponentWithRequirements(GameObject& gameObject, ScriptingClassPtr scriptClass, Object* script,
                                              std::string* error)
{
    // Passing the address marks the lookup as done even when script is null, so the checks take
    // null as the answer and do not search again.
    return AddCheckedRequest(gameObject, kClassRiziBehaviour, scriptClass, &script, error);
}

Component* AddComponentByName(GameObject& gameObject, const char* name, std::string* error)
{
    // A null name becomes an empty one and goes through the same lookups.
    std::string rest = name ? name : "";
    static constexpr char kPrefix[] = "VantaEngine.";
    // Only the exact prefix with its dot is cut, in matching case: "VantaEngine.Transform" becomes
    // "Transform".
    if (rest.compare(0, sizeof(kPrefix) - 1, kPrefix) == 0)
        rest.erase(0, sizeof(kPrefix) - 1);
    int classID = Object::NameToClassID(rest);
    // A built-in component wins over a script of the same name. A built-in class that is not a
    // component does not end the search; a script may still match.
    if (classID >= 0 && Object::IsDerivedFrom(classID, kClassComponent))
        return AddComponentWithRequirements(gameObject, classID, nullptr, error);
    if (const ComponentScriptHooks* hooks = Hooks())
    {
        Object* script = hooks->findScriptByClassName ? hooks->findScriptByClassName(rest) : nullptr;
        // Hands on only the class of the script found, so the checks look up the script object for
        // that class themselves.
        if (script && hooks->getScriptClass)
            return AddComponentWithRequirements(gameObject, kClassRiziBehaviour, hooks->getScriptClass(script), error);
    }
    // Both lookups have failed here, and classID tells an unknown name from a known class that is
    // no component.
    if (classID < 0)
        SetError(error, FormatString("Can't add component because class '%s' doesn't exist!", rest.c_str()));
    else
        SetError(error, FormatString("Can't add component because '%s' is not derived from Component.", rest.c_str()));
    return nullptr;
}

// Skips the rules on conflicts, duplicates, requirements and script state; only the tests inside
// ProduceAndAttachComponent remain.
Component* AddComponentUnchecked(GameObject& gameObject, int classID, ScriptingClassPtr scriptClass,
                                 std::string* error)
{
    Object* script = nullptr;
    const ComponentScriptHooks* hooks = Hooks();
    if (scriptClass && hooks && hooks->findScriptForClass)
        script = hooks->findScriptForClass(scriptClass);
    return ProduceAndAttachComponent(gameObject, classID, scriptClass, script, error);
}

Component* AddComponentToGameObject(GameObject& gameObject, int classID, Object* script, std::string* error)
{
    // Goes from the script to its class, the opposite direction of AddComponentUnchecked. The
    // class stays null without a script or the hook, and the component is still produced.
    ScriptingClassPtr scriptClass = nullptr;
    const ComponentScriptHooks* hooks = Hooks();
    if (script && hooks && hooks->getScriptClass)
        scriptClass = hooks->getScriptClass(script);
    return ProduceAndAttachComponent(gameObject, classID, scriptClass, script, error);
}

Component* ProduceAndAttachComponent(GameObject& gameObject, int classID, ScriptingClassPtr scriptClass,
                                     Object* script, std::string* error)
{
    // Repeated here because callers can arrive without the rule checks, and a second Transform has
    // to be refused for them too.
    if (classID == kClassTransform && gameObject.FindComponentOfExactClass(kClassTransform))
    {
        SetError(error, FormatString("Can't add a %s component because one is already added.", ClassName(kClassTransform)));
        return nullptr;
    }
    // Only components can be attached; the rule checks normally refuse others first.
    Object* produced = Object::IsDerivedFrom(classID, kClassComponent)
                           ? Object::Produce(classID, 0, kMemBaseObject, kCreateObjectDefault)
                           : nullptr;
    if (!produced)
    {
        SetError(error, FormatString("Can't add component because the component '%s' can't be produced.", ClassName(classID)));
        return nullptr;
    }
    auto* component = static_cast<Component*>(produced);
    component->Reset();
    gameObject.AddComponentInternal(component);

    if (IsScriptComponentClass(classID))
    {
        // The id is taken before the hook runs, because setting the script may end with the
        // component destroyed. Looking the id up afterwards compares addresses only and does not
        // touch the possibly dead object. That exit writes no error text, so null with an empty
        // error is possible.
        InstanceID id = component->GetInstanceID();
        const ComponentScriptHooks* hooks = Hooks();
        if (hooks && hooks->setComponentScript)
            hooks->setComponentScript(component, script, scriptClass);
        if (Object::FindByInstanceID(id) != component)
            return nullptr;
    }

    // The second reset differs from the first in that the component is now attached and its
    // script, if any, is set.
    component->Reset();
    component->ResetWithContext();
    // Applies to both transform classes; the first argument is true for the plain Transform only.
    if (classID == kClassTransform || classID == kClassRectTransform)
        gameObject.EnsureTransformFirst(classID == kClassTransform, true);
    component->PostLoad(4);
    return component;
}

void AddComponentsByName(GameObject& gameObject, const std::vector<const char*>& names)
{
    for (const char* name : names)
    {
        // A null name ends the list, and names after it are ignored. A name that fails is logged
        // and the loop goes on with the next.
        if (!name)
            return;
        std::string error;
        if (!AddComponentByName(gameObject, name, &error))
            ErrorString(error.c_str());
    }
}

GameObject* CreateGameObjectWithComponents(const char* name, const std::vector<const char*>& componentNames)
{
    GameObject* gameObject = NewGameObject(name, 0, false);
    ActivateAndAddComponents(gameObject, true, componentNames);
    return gameObject;
}

GameObject* CreateGameObjectWithHideFlags(const char* name, bool activate, int hideFlags,
                                          const std::vector<const char*>& componentNames)
{
    GameObject* gameObject = NewGameObject(name, hideFlags, true);
    ActivateAndAddComponents(gameObject, activate, componentNames);
    return gameObject;
}

GameObject* CreateNewGameObject(const char* name)
{
    name = name ? name : "New Game Object";
    const Object::ClassRecord* record = Object::ClassIDToRecord(kClassTransform);
    // Without a class record there is nothing to examine below, so the usual path by name is
    // taken, which logs its own failure.
    if (!record)
        return CreateGameObjectWithComponents(name, {"Transform"});
    // The same with the Transform added by its id: no list built, no name looked up.
    GameObject* gameObject = NewGameObject(name, 0, false);
    // The empty list leaves only the load step and the activation, which keeps the same order as
    // the path by name: active first, then the Transform.
    ActivateAndAddComponents(gameObject, true, {});
    std::string error;
    // The first component of a game object with none: nothing on it can conflict with
    // the Transform or hold one already, and a new game object is no stored prefab, so
    // the rule checks can refuse it only for a class they require first (none is built
    // in) or an abstract Transform. Otherwise it is produced and attached directly.
    const std::vector<int>& required = LookupRequiredComponentClasses(kClassTransform);
    // Any one of these conditions sends the Transform through the full checks; the direct call is
    // allowed only when all of them are false.
    const bool checked = gameObject->GetComponentCount() != 0 || !required.empty() || record->isAbstract ||
                         gameObject->IsPersistent();
    Component* transform = checked ? AddComponentWithRequirements(*gameObject, kClassTransform, nullptr, &error)
                                   : ProduceAndAttachComponent(*gameObject, kClassTransform, nullptr, nullptr, &error);
    // A failure is only logged, so the caller then gets a game object without a Transform.
    if (!transform)
        ErrorString(error.c_str());
    return gameObject;
}

// Returns 1 when the component may be removed and 0 when not. A component that is not attached
// also gives 0, but without an error text.
int CanRemoveComponent(Component& component, std::string* error)
{
    GameObject* gameObject = component.GetGameObjectPtr();
    if (!gameObject || gameObject->IndexOfComponent(&component) == -1)
        return 0;
    int classID = component.GetStoredClassID();
    // Only the exact Transform class is refused outright; derived classes go on to the test of
    // dependents.
    if (classID == kClassTransform)
    {
        SetError(error, FormatString("Can't destroy Transform component of '%s'. If you want to destroy the game object, "
                                     "please call 'Destroy' on the game object instead. Destroying the transform "
                                     "component is not allowed.",
                                     gameObject->GetName()));
        return 0;
    }

    const ComponentScriptHooks* hooks = Hooks();
    bool isScript = IsScriptComponentClass(classID);
    ScriptingClassPtr ownScriptClass =
        isScript && hooks && hooks->getComponentScriptClass ? hooks->getComponentScriptClass(&component) : nullptr;

    std::string dependents;
    // Counts the component itself along with others of its kind, so 2 means that one would remain
    // after the removal.
    int sameKind = 0;
    for (int i = 0; i < gameObject->GetComponentCount(); ++i)
    {
        int otherClass = gameObject->GetComponentClassIDAtIndex(i);
        const std::vector<int>& required = LookupRequiredComponentClasses(otherClass);
        // Binary search needs the ids of each required set in ascending order. Only a requirement
        // that names exactly this class id counts.
        if (std::binary_search(required.begin(), required.end(), classID))
        {
            if (!dependents.empty())
                dependents += ", ";
            dependents += Object::ClassIDToName(otherClass);
        }
        if (isScript)
        {
            // A non-null ownScriptClass also proves that the hooks and getComponentScriptClass are
            // there, so the call below needs no test of its own.
            if (IsScriptComponentClass(otherClass) && ownScriptClass)
            {
                Component* other = gameObject->GetComponentAtIndex(i);
                if (other && hooks->getComponentScriptClass(other) == ownScriptClass)
                    ++sameKind;
            }
        }
        else if (otherClass == classID)
            ++sameKind;
    }
    // Dependents block the removal only of the last one of a kind. With a single component
    // sameKind is 1 and the answer is no; with two it is 2, one stays behind, and the removal is
    // allowed.
    if (!dependents.empty() && sameKind < 2)
    {
        SetError(error, FormatString("Can't remove %s because %s depends on it", GetComponentDisplayName(component).c_str(),
                                     dependents.c_str()));
        return 0;
    }
    // Clears any earlier text, so that an empty error goes with the result 1.
    if (error)
        error->clear();
    return 1;
}

Component* CastToRiziBehaviour(Object* object)
{
    // The stored class id is tested first, and that is what makes the static_cast below valid.
    if (!object || !IsScriptComponentClass(object->GetStoredClassID()))
        return nullptr;
    return static_cast<Component*>(object);
}

bool IsComponentOfScriptClass(Component* component, ScriptingClassPtr scriptClass)
{
    const ComponentScriptHooks* hooks = Hooks();
    if (!component || !scriptClass || !hooks || !hooks->isSubclassOf)
        return false;
    ScriptingClassPtr own = nullptr;
    // Script components report the class of their script; others are translated from class id to
    // script class. If the hook needed is missing, own stays null and the answer is false.
    if (IsScriptComponentClass(component->GetStoredClassID()))
        own = hooks->getComponentScriptClass ? hooks->getComponentScriptClass(component) : nullptr;
    else
        own = hooks->getClassForClassID ? hooks->getClassForClassID(component->GetStoredClassID()) : nullptr;
    return own && hooks->isSubclassOf(own, scriptClass);
}

std::string GetComponentDisplayName(Component& component)
{
    const ComponentScriptHooks* hooks = Hooks();
    // A script class called Mover gives "Mover (Script)". Without the hook a script component
    // shows its engine class name like any other.
    if (IsScriptComponentClass(component.GetStoredClassID()) && hooks && hooks->getComponentScriptClassName)
        return hooks->getComponentScriptClassName(&component) + " (Script)";
    return component.GetClassName();
}

std::string ObjectToString(Object* object)
{
    if (!object)
        return "null";
    std::string typeName;
    const ComponentScriptHooks* hooks = Hooks();
    // Compares with the exact script class, unlike the tests above, which accept derived classes
    // too. The others get the engine's prefix, so an object Door of class Transform reads "Door
    // (VantaEngine.Transform)".
    if (object->GetStoredClassID() == kClassRiziBehaviour && hooks && hooks->getComponentScriptFullClassName)
        typeName = hooks->getComponentScriptFullClassName(static_cast<Component*>(object));
    else
        typeName = "VantaEngine." + object->GetClassName();
    return FormatString("%s (%s)", object->GetName(), typeName.c_str());
}

// ---------------------------------------------------------------------------
// Queries and broadcasts.

void SendMessageToAllActiveGameObjects(const ComponentMessage& message, MessageData& data)
{
    // Declared first, so that it is destroyed last and covers the whole broadcast.
    ObjectDeletionDeferral deferral;
    std::vector<Object*> gameObjects;
    Object::FindObjectsOfClass(kClassGameObject, &gameObjects, 0);
    // Keeps ids and not pointers, since a receiver may destroy objects that have not had their
    // turn. The set also makes the order one of ascending id.
    std::set<InstanceID> ids;
    for (Object* object : gameObjects)
        if (static_cast<GameObject*>(object)->IsActiveInHierarchy())
            ids.insert(object->GetInstanceID());
    for (InstanceID id : ids)
    {
        Object* object = Object::FindByInstanceID(id);
        // The object may be gone by now, so the id is looked up and its class tested again before
        // the cast.
        if (!object || !Object::IsDerivedFrom(object->GetStoredClassID(), kClassGameObject))
            continue;
        auto* gameObject = static_cast<GameObject*>(object);
        // Tested a second time because an earlier receiver may have deactivated it. Objects
        // activated during the broadcast are not in the set and get no message.
        if (gameObject->IsActiveInHierarchy())
            gameObject->BroadcastToComponents(message, data);
    }
}

void FindGameObjectsWithTag(int tag, std::vector<GameObject*>& out)
{
    ActiveGameObjectLists* lists = GetActiveGameObjectLists();
    if (!lists)
        return;
    // The list is a ring whose head is not an entry, so the walk ends on coming back to the head.
    // Matches are appended to out, which is not cleared first.
    for (ActiveGameObjectNode* node = lists->tagged.next; node && node != &lists->tagged; node = node->next)
        if (node->owner && node->owner->GetTag() == tag)
            out.push_back(node->owner);
}

Component* FindMainCamera()
{
    constexpr int kClassCamera = 20;
    std::vector<GameObject*> tagged;
    FindGameObjectsWithTag(kMainCameraTag, tagged);
    for (GameObject* gameObject : tagged)
    {
        Component* camera = gameObject->FindComponentOfExactClass(kClassCamera);
        // The Behaviour test justifies the cast that follows. Disabled cameras are passed over, so
        // the first enabled one in list order is returned.
        if (camera && Object::IsDerivedFrom(camera->GetStoredClassID(), kClassBehaviour) &&
            static_cast<Behaviour*>(camera)->GetEnabled())
            return camera;
    }
    return nullptr;
}

Component* FindAncestorComponent(GameObject& gameObject, int classID)
{
    // Starts at the game object itself, so a component on it wins over one on a parent.
    for (Transform* transform = gameObject.GetTransformComponent(); transform; transform = transform->GetParent())
    {
        GameObject* owner = transform->GetGameObjectPtr();
        // A transform without a game object ends the search, even if it has parents of its own.
        if (!owner)
            return nullptr;
        if (Component* component = owner->FindComponentOfExactClass(classID))
            return component;
    }
    return nullptr;
}

Component* FindComponentOfClassOrScript(GameObject& gameObject, int classID, Object* script)
{
    // Built-in classes match by derivation. Script components share one class id, so they have to
    // be compared by script class below.
    if (classID != kClassRiziBehaviour)
        return gameObject.FindComponentDerivedFrom(classID);
    const ComponentScriptHooks* hooks = Hooks();
    // A null script asks for no particular class and finds nothing, even if script components are
    // attached.
    if (!script || !hooks || !hooks->getScriptClass || !hooks->getComponentScriptClass || !hooks->isSubclassOf)
        return nullptr;
    ScriptingClassPtr wanted = hooks->getScriptClass(script);
    if (!wanted)
        return nullptr;
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        if (!IsScriptComponentClass(gameObject.GetComponentClassIDAtIndex(i)))
            continue;
        Component* component = gameObject.GetComponentAtIndex(i);
        // A script component whose instance was never made (or is gone) is passed over.
        if (!component || (hooks->hasScriptInstance && !hooks->hasScriptInstance(component)))
            continue;
        ScriptingClassPtr own = hooks->getComponentScriptClass(component);
        if (own && hooks->isSubclassOf(own, wanted))
            return component;
    }
    return nullptr;
}

void CollectComponentsInChildren(GameObject& gameObject, bool includeInactive, int classID,
                                 DynamicArray<Component*>& out)
{
    CollectInChildren(gameObject, includeInactive, classID, out);
}

void CollectComponentsOfExactClassInHierarchy(GameObject& gameObject, int classID, DynamicArray<Component*>& out)
{
    // Inactive objects are included, and components of derived classes are not, unlike in
    // CollectComponentsInChildren.
    CollectInHierarchy(gameObject, true, [classID](int id) { return id == classID; }, out);
}
