/*
 * Turns an animation curve's description into a place in a live object, then reads and writes
 * values through that place. The registry sends each curve to a custom binding, a script field, a
 * native field or the game object's active flag. Field curves are matched by the CRC-32 of their
 * dotted path against a sorted cache, built from a type tree on first use and kept per class or
 * script class. The result is a BoundCurve, and the free functions at the end choose by its
 * bindKind before falling back on its custom binding. Registry and caches are shared and changed
 * without locks.
 */
#include "runtime/objects/AnimationBindings.h"

#include "runtime/core/files/InitCleanup.h"
#include "runtime/core/webstream/Checksums.h"
#include "runtime/core/memory/MemoryManager.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/Transform.h"
#include "runtime/serialize/ObjectCopy.h"
#include "runtime/serialize/TypeTree.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace
{
constexpr int kAnimatorClassID = 95;

// Type 0 means "no custom type" in a GenericBinding, so slot 0 stays empty: 1 to 31 pass, 0 and 32
// do not.
bool ValidType(int customType)
{
    return customType > 0 && customType < AnimationBindingRegistry::kMaxCustomTypes;
}
} // namespace

void AnimationBindingRegistry::RegisterBinding(int classID, int customType, IAnimationBinding* binding)
{
    if (!ValidType(customType))
        return;
    // The slot is overwritten before the duplicate check below, so the newest binding wins even
    // when its pair is already listed. The pointer is borrowed; the registry does not delete
    // bindings.
    m_Entries[customType] = Entry{classID, binding};
    const std::pair<int, int> pair(classID, customType);
    for (const auto& known : m_Registrations)
        if (known == pair)
            return;
    m_Registrations.push_back(pair);
}

void AnimationBindingRegistry::UnregisterBinding(int customType, const IAnimationBinding* binding)
{
    // Comparing the pointer protects a successor: if B has replaced A under a type, a later
    // clean-up of A leaves B registered.
    if (!ValidType(customType) || m_Entries[customType].binding != binding)
        return;
    m_Entries[customType] = Entry{};
    std::erase_if(m_Registrations, [customType](const std::pair<int, int>& pair) { return pair.second == customType; });
}

IAnimationBinding* AnimationBindingRegistry::GetBinding(int customType) const
{
    return ValidType(customType) ? m_Entries[customType].binding : nullptr;
}

int AnimationBindingRegistry::GetClassID(int customType) const
{
    return ValidType(customType) && m_Entries[customType].binding ? m_Entries[customType].classID : 0;
}

IAnimationBinding* AnimationBindingRegistry::FindBindingFor(const std::string& attribute, bool isPPtrCurve,
                                                            GenericBinding& binding) const
{
    // Slots are tried in ascending order, so when two bindings accept the same text the lower
    // custom type wins, whichever was registered first.
    for (int type = 1; type < kMaxCustomTypes; ++type)
    {
        IAnimationBinding* candidate = m_Entries[type].binding;
        if (!candidate || !candidate->GenerateBinding(attribute, isPPtrCurve, binding))
            continue;
        // Written after GenerateBinding has succeeded, so the registry's own type, class id and
        // curve kind replace whatever the candidate left in these fields.
        binding.customType = static_cast<uint8_t>(type);
        binding.classID = static_cast<uint16_t>(m_Entries[type].classID);
        binding.isPPtrCurve = isPPtrCurve ? 1 : 0;
        return candidate;
    }
    return nullptr;
}

int AnimationBindingRegistry::BindGenericBinding(const GenericBinding& binding, Transform& transform,
                                                 BoundCurve& bound) const
{
    GameObject* gameObject = transform.GetGameObjectPtr();
    if (!gameObject)
        return kUnboundCurve;
    // The custom type is tested before the class id, so a curve with a custom type on a script or
    // an Animator still goes to its custom binding.
    if (binding.customType != 0)
        return BindCustom(binding, *gameObject, bound);
    if (binding.classID == kClassRiziBehaviour)
        return BindScriptProperty(binding, *gameObject, bound);
    // Nothing is bound here, so callers must go by the returned value; IsBound() on the curve says
    // nothing about this case.
    if (binding.classID == kAnimatorClassID)
        return kBindFloatValue;
    if (binding.classID != kClassGameObject)
        return BindNativeProperty(binding, *gameObject, bound);
    if (binding.attribute == m_IsActiveHash && binding.path != 0 && !binding.isPPtrCurve)
    {
        // Filling a fresh curve and assigning it whole clears leftovers of an earlier binding,
        // such as a stale targetPtr.
        BoundCurve filled;
        filled.bindKind = kBindGameObjectActive;
        filled.targetObject = gameObject;
        bound = filled;
        return kBindBoolValue;
    }
    return kUnboundCurve;
}

// Shares the first two branches of BindGenericBinding but has no others: an Animator curve without
// a custom type gives kUnboundCurve here, where the general method answers kBindFloatValue.
int AnimationBindingRegistry::BindCustomOrScriptBinding(const GenericBinding& binding, Transform& transform,
                                                        BoundCurve& bound) const
{
    GameObject* gameObject = transform.GetGameObjectPtr();
    if (!gameObject)
        return kUnboundCurve;
    if (binding.customType != 0)
        return BindCustom(binding, *gameObject, bound);
    if (binding.classID == kClassRiziBehaviour)
        return BindScriptProperty(binding, *gameObject, bound);
    return kUnboundCurve;
}

int AnimationBindingRegistry::BindCustom(const GenericBinding& binding, GameObject& gameObject,
                                         BoundCurve& bound) const
{
    IAnimationBinding* custom = GetBinding(binding.customType);
    if (!custom)
        return kUnboundCurve;
    Object* target = nullptr;
    if (binding.classID == kClassRiziBehaviour)
        target = m_FindScriptComponent ? m_FindScriptComponent(gameObject, binding.script.GetInstanceID()) : nullptr;
    else
        target = gameObject.FindComponentDerivedFrom(binding.classID);
    if (!target)
        return kUnboundCurve;
    // The custom binding works on a local curve that already carries its type, binding and target.
    // The caller's curve is assigned only on success, which keeps it untouched when BindValue
    // refuses.
    BoundCurve filled;
    filled.customType = binding.customType;
    filled.binding = custom;
    filled.targetObject = target;
    const int result = custom->BindValue(*target, binding, filled);
    if (result != kUnboundCurve)
        bound = filled;
    return result;
}

namespace
{
// The continued (uncomplemented) CRC-32 register of a dotted field path.
uint32_t ContinuePath(uint32_t parent, bool topLevel, const TypeTree::String& name)
{
    // The parent's unfinished register is continued, so a nested field costs only its own name.
    // For "m_Color" and its child "r" the bytes fed in are "m_Color", "." and "r", the same as
    // hashing "m_Color.r" in one go. A top-level name gets no leading dot.
    uint32_t crc = parent;
    if (!topLevel)
        crc = Crc32Update(crc, ".", 1);
    return Crc32Update(crc, name.data(), name.size());
}

// Answers 0 for a node that is neither float nor boolean; CollectEntries then tries it as a script
// reference or just descends into its children.
int32_t FieldKind(const TypeTree& node)
{
    if (node.m_Type == "float")
        return kBindFloatField;
    if (node.m_Type == "bool")
        return kBindBoolField;
    // A plain UInt8 is a number and does not bind; only the meta flag makes it a boolean.
    if (node.m_Type == "UInt8" && (node.m_MetaFlag & kMetaIntegerAsBoolean))
        return kBindBoolField;
    return 0;
}

// A null script selects a native build, with offsets from the object's start; otherwise offsets
// count from the script instance. Both pointers are borrowed for the duration of one build.
struct CacheBuild
{
    const ScriptInstanceFacts* script = nullptr;
    const ScriptPropertyHooks* hooks = nullptr;
    std::vector<PropertyBindingEntry> entries;
};

void CollectEntries(const TypeTree& node, uint32_t parentCrc, bool topLevel, CacheBuild& build)
{
    // The root's own name is not hashed, so paths start with its children's names.
    for (const TypeTree& child : node.m_Children)
    {
        const uint32_t crc = ContinuePath(parentCrc, topLevel, child.m_Name);
        const uint32_t hash = Crc32End(crc);
        // The flag excludes this node only. The recursion below runs regardless, so children of an
        // excluded node can still get entries.
        if (!(child.m_MetaFlag & kMetaNotAnimatable))
        {
            const int32_t kind = FieldKind(child);
            if (!build.script)
            {
                // An offset of -1 marks a node without a place in the object, which cannot be
                // addressed later.
                if (kind != 0 && child.m_ByteOffset != -1)
                    build.entries.push_back({hash, child.m_ByteOffset, kind, -1});
            }
            else if (kind != 0)
            {
                // Only fields inside the script instance bind.
                const uintptr_t offset = reinterpret_cast<uintptr_t>(child.m_DirectPtr) -
                                         reinterpret_cast<uintptr_t>(build.script->instance);
                // The subtraction is unsigned, so one comparison covers both ends. With the
                // instance at 0x1000 and size 0x40, a field at 0x1010 gives 0x10 and passes, while
                // one at 0x0FF0 wraps to a huge value and fails.
                if (child.m_DirectPtr && offset < build.script->size)
                    build.entries.push_back({hash, static_cast<int32_t>(offset), kind, -1});
            }
            else if (topLevel && build.hooks && build.hooks->referenceField)
            {
                int32_t offset = 0;
                // The hook looks the field up by bare name in the script class, so it is asked at
                // top level only; a nested field could share its name with a top-level one. The
                // class id it returns is stored and later becomes the answer of the bind.
                const int classID =
                    build.hooks->referenceField(build.script->scriptClass, std::string(child.m_Name).c_str(), offset);
                if (classID > 0 && classID != kClassRiziBehaviour && offset >= 0 &&
                    static_cast<size_t>(offset) < build.script->size)
                    build.entries.push_back({hash, offset, kBindScriptReference, classID});
            }
        }
        // Passes on the unfinished register, not the finished hash, since only the former can be
        // continued.
        CollectEntries(child, crc, false, build);
    }
}

// Offsets are measured on the one object given here and then reused for other objects of the same
// class, so entries hold offsets rather than addresses.
PropertyBindingCache* BuildPropertyBindingCache(int classID, const ScriptInstanceFacts* script,
                                                const ScriptPropertyHooks* hooks, Object& object)
{
    TypeTree tree;
    GenerateTypeTree(object, tree, 0);
    CacheBuild build;
    build.script = script;
    build.hooks = hooks;
    CollectEntries(tree, Crc32Begin(), true, build);
    // LookupPropertyBinding does a binary search and depends on this order.
    std::sort(build.entries.begin(), build.entries.end(),
              [](const PropertyBindingEntry& a, const PropertyBindingEntry& b) {
                  return a.attributeHash < b.attributeHash;
              });
    // Header and entries share one allocation, so a single free releases both. With 8-byte
    // pointers the header takes 24 bytes and an entry 16, so three entries need 72 bytes.
    const size_t bytes = sizeof(PropertyBindingCache) + build.entries.size() * sizeof(PropertyBindingEntry);
    void* memory = AllocateForObject(bytes, kMemAnimation, 16);
    auto* cache = new (memory) PropertyBindingCache();
    cache->scriptClass = script ? script->scriptClass : nullptr;
    cache->classID = classID;
    cache->entryCount = static_cast<uint32_t>(build.entries.size());
    // The entries begin right behind the header, whose size is a multiple of its pointer alignment
    // and so suits the entries' 4-byte members.
    cache->entries = reinterpret_cast<PropertyBindingEntry*>(cache + 1);
    for (size_t i = 0; i < build.entries.size(); ++i)
        new (cache->entries + i) PropertyBindingEntry(build.entries[i]);
    return cache;
}

void FreeCache(PropertyBindingCache* cache)
{
    // Class cache slots can be null. Neither struct has a destructor to run, so releasing the
    // block is enough.
    if (cache)
        FreeWithLabel(cache, kMemAnimation);
}

// The entry of the attribute: the field's address in the target, and the value class
// the curve reads (a float or bool field for a float curve, a reference for a reference
// curve); anything else does not bind.
int LookupPropertyBinding(const PropertyBindingCache& cache, const GenericBinding& binding, Object& target,
                          char* base, BoundCurve& bound)
{
    const PropertyBindingEntry* begin = cache.entries;
    const PropertyBindingEntry* end = begin + cache.entryCount;
    const PropertyBindingEntry* found =
        std::lower_bound(begin, end, binding.attribute,
                         [](const PropertyBindingEntry& entry, uint32_t hash) { return entry.attributeHash < hash; });
    // lower_bound gives the first hash not below the wanted one, so equality must still be
    // checked.
    if (found == end || found->attributeHash != binding.attribute)
        return kUnboundCurve;
    // Curve and field must agree: a float curve on a reference field, or a reference curve on a
    // float field, stays unbound.
    int result = kUnboundCurve;
    if (!binding.isPPtrCurve && found->bindKind == kBindBoolField)
        result = kBindBoolValue;
    else if (!binding.isPPtrCurve && found->bindKind == kBindFloatField)
        result = kBindFloatValue;
    else if (binding.isPPtrCurve && found->bindKind == kBindScriptReference)
        result = found->referencedClassID;
    if (result == kUnboundCurve)
        return kUnboundCurve;
    BoundCurve filled;
    // For a script, base is the script instance while target is its component, so the value's
    // address and the object to notify differ. Base 0x2000 with offset 0x18 gives 0x2018.
    filled.targetPtr = base + found->offset;
    filled.bindKind = found->bindKind;
    filled.targetObject = &target;
    bound = filled;
    return result;
}
} // namespace

AnimationBindingRegistry::~AnimationBindingRegistry()
{
    ClearScriptBindingCaches();
    for (PropertyBindingCache* cache : m_ClassCaches)
        FreeCache(cache);
    m_ClassCaches.clear();
}

// Bound curves point into their targets and not into the caches, so they do not depend on these
// blocks; pointers obtained from GetScriptCache do and must be dropped first.
void AnimationBindingRegistry::ClearScriptBindingCaches()
{
    for (PropertyBindingCache* cache : m_ScriptCaches)
        FreeCache(cache);
    m_ScriptCaches.clear();
}

const PropertyBindingCache* AnimationBindingRegistry::GetClassCache(Object& object) const
{
    const int classID = object.GetClassID();
    // The limit matches the 16-bit class id of GenericBinding and bounds the vector's growth.
    if (classID < 0 || classID > 0xFFFF)
        return nullptr;
    // Slots are indexed directly by class id: a first request for class 137 makes 138 slots, the
    // unused ones null.
    if (static_cast<size_t>(classID) >= m_ClassCaches.size())
        m_ClassCaches.resize(static_cast<size_t>(classID) + 1, nullptr);
    // Taken after the resize, which may move the slots.
    PropertyBindingCache*& cache = m_ClassCaches[static_cast<size_t>(classID)];
    if (!cache)
        cache = BuildPropertyBindingCache(classID, nullptr, nullptr, object);
    return cache;
}

const PropertyBindingCache* AnimationBindingRegistry::GetScriptCache(Object& behaviour,
                                                                     const ScriptInstanceFacts& script) const
{
    for (PropertyBindingCache* cache : m_ScriptCaches)
        if (cache->scriptClass == script.scriptClass)
            return cache;
    PropertyBindingCache* cache = BuildPropertyBindingCache(kClassRiziBehaviour, &script, &m_ScriptHooks, behaviour);
    m_ScriptCaches.push_back(cache);
    return cache;
}

int AnimationBindingRegistry::BindNativeProperty(const GenericBinding& binding, GameObject& gameObject,
                                                 BoundCurve& bound) const
{
    Component* target = gameObject.FindComponentDerivedFrom(binding.classID);
    if (!target)
        return kUnboundCurve;
    // The cache belongs to the component's actual class, not the curve's. A curve on class 25 may
    // find a MeshRenderer, and its fields are then looked up under 23.
    const PropertyBindingCache* cache = GetClassCache(*target);
    if (!cache)
        return kUnboundCurve;
    return LookupPropertyBinding(*cache, binding, *target, reinterpret_cast<char*>(target), bound);
}

int AnimationBindingRegistry::BindScriptProperty(const GenericBinding& binding, GameObject& gameObject,
                                                 BoundCurve& bound) const
{
    if (!m_FindScriptComponent || !m_ScriptHooks.describe)
        return kUnboundCurve;
    Component* behaviour = m_FindScriptComponent(gameObject, binding.script.GetInstanceID());
    ScriptInstanceFacts script;
    // The order matters: describe is called only with a component, and its results are read only
    // after it succeeds.
    if (!behaviour || !m_ScriptHooks.describe(*behaviour, script) || !script.instance || !script.scriptClass)
        return kUnboundCurve;
    const PropertyBindingCache* cache = GetScriptCache(*behaviour, script);
    return LookupPropertyBinding(*cache, binding, *behaviour, script.instance, bound);
}

uint32_t AnimationBindingRegistry::ActiveFlagHash()
{
    static const char kName[] = "m_IsActive";
    // The size less one drops the terminating zero, so the 10 characters are hashed just as
    // CollectEntries would hash a top-level field name.
    return Crc32End(Crc32Update(Crc32Begin(), kName, sizeof kName - 1));
}

// The curve holds raw pointers, so it must not be used after its target is gone.
float GetBoundFloatValue(const BoundCurve& bound)
{
    if (bound.bindKind == kBindGameObjectActive)
        return bound.targetObject && static_cast<GameObject*>(bound.targetObject)->IsSelfActive() ? 1.0f : 0.0f;
    if (bound.bindKind == kBindBoolField && bound.targetPtr)
        return *static_cast<const uint8_t*>(bound.targetPtr) != 0 ? 1.0f : 0.0f;
    if (bound.bindKind == kBindFloatField && bound.targetPtr)
    {
        float value;
        // Copying bytes avoids assuming that the address is aligned for a float.
        std::memcpy(&value, bound.targetPtr, sizeof value);
        return value;
    }
    return bound.binding ? bound.binding->GetFloatValue(bound) : 0.0f;
}

int SetBoundFloatValue(const BoundCurve& bound, float value)
{
    // Values within 0.001 of zero count as false: 0.0005 is false, 0.5 and -1 are true. NaN fails
    // both comparisons and is false.
    const bool truth = value > 0.001f || value < -0.001f;
    if (bound.bindKind == kBindGameObjectActive)
    {
        if (bound.targetObject)
            static_cast<GameObject*>(bound.targetObject)->SetActive(truth ? 1 : 0);
        // SetActive acts on the game object itself, so no stored-field change is reported.
        return 0;
    }
    if (bound.bindKind == kBindBoolField && bound.targetPtr)
    {
        uint8_t& stored = *static_cast<uint8_t*>(bound.targetPtr);
        const uint8_t next = truth ? 1 : 0;
        // Compares with the normalised byte, so writing true over a stored 1 reports nothing.
        const bool changed = stored != next;
        stored = next;
        return changed ? 1 : 0;
    }
    if (bound.bindKind == kBindFloatField && bound.targetPtr)
    {
        float old;
        std::memcpy(&old, bound.targetPtr, sizeof old);
        std::memcpy(bound.targetPtr, &value, sizeof value);
        // Compares bits, not values: going from 0.0 to -0.0 counts as a change, and rewriting the
        // same NaN does not.
        return std::memcmp(&old, &value, sizeof value) != 0 ? 1 : 0;
    }
    if (bound.binding)
        bound.binding->SetFloatValue(bound, value);
    return 0;
}

int32_t GetBoundObjectValue(const BoundCurve& bound)
{
    if (bound.bindKind == kBindScriptReference)
    {
        // The hooks are fetched on each call rather than kept in the curve, so replacing them
        // affects curves already bound. Without a read hook the answer is 0.
        const ScriptPropertyHooks& hooks = GetAnimationBindingRegistry().GetScriptPropertyHooks();
        return bound.targetPtr && hooks.readReference ? hooks.readReference(bound.targetPtr) : 0;
    }
    return bound.binding ? bound.binding->GetPPtrValue(bound) : 0;
}

int SetBoundObjectValue(const BoundCurve& bound, int32_t instanceID)
{
    if (bound.bindKind == kBindScriptReference)
    {
        const ScriptPropertyHooks& hooks = GetAnimationBindingRegistry().GetScriptPropertyHooks();
        // Whether the slot changed is the hook's decision; a null slot or absent hook writes
        // nothing and answers 0.
        return bound.targetPtr && hooks.writeReference && hooks.writeReference(bound.targetPtr, instanceID) ? 1 : 0;
    }
    // Custom bindings store the reference themselves and never report a change.
    if (bound.binding)
        bound.binding->SetPPtrValue(bound, instanceID);
    return 0;
}

namespace
{
AnimationBindingRegistry* g_Registry = nullptr;

void CreateAnimationBindingRegistry()
{
    // Both the start-up table and GetAnimationBindingRegistry call this, so the check keeps an
    // early-made registry and its registrations.
    if (!g_Registry)
        g_Registry = new AnimationBindingRegistry();
}

void DestroyAnimationBindingRegistry()
{
    delete g_Registry;
    // Reset so that a later request makes a new registry instead of returning the deleted one.
    g_Registry = nullptr;
}

// The registry exists from the start-up table's run to its clean-up.
[[maybe_unused]] void* const s_RegistryPair =
    RegisterInitCleanupPair(nullptr, &CreateAnimationBindingRegistry, &DestroyAnimationBindingRegistry, 0);
} // namespace

AnimationBindingRegistry& GetAnimationBindingRegistry()
{
    // Start-up made it; a program that uses bindings before running the start-up table
    // gets one made on first use.
    CreateAnimationBindingRegistry();
    return *g_Registry;
}

void NotifyAnimatedObjectChanged(Object& object)
{
    object.PostLoad(kAnimatedObjectPostLoadMode);
}
