/*
 * Turns the curves of animation clips into direct write targets on live objects. Each curve is
 * first reduced to a key of path, class, attribute and script, and a lookup gives equal keys from
 * several clips one shared index. BindCurves then resolves the keys below a root transform and
 * fills an array parallel to those indices, so clip curves and bound targets meet by index alone.
 * ApplyFloatToBoundCurve later writes float values through these records. Script behaviours are
 * reached through installed hooks, and type trees for other classes are cached by class ID.
 */
#include "runtime/animation/legacy/AnimationBinder.h"
#include "runtime/animation/AnimationClip.h"
#include "runtime/core/files/InitCleanup.h"
#include "runtime/gfx/programs/ShaderPropertyName.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/Transform.h"
#include "runtime/render/Renderer.h"
#include "runtime/serialize/ObjectCopy.h"
#include "runtime/serialize/TypeTree.h"
#include "runtime/shaders/Material.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <unordered_set>

namespace
{
constexpr int kClassGameObjectID = 1;
constexpr int kClassTransformID = 4;
constexpr int kClassMaterialID = 21;
constexpr int kClassRendererID = 25;
constexpr int kClassScriptBehaviourID = 114;
constexpr int kClassSkinnedMeshRendererID = 137;
// Flag on a UInt8 type tree node that lets BindGeneric bind the byte as a bool; a UInt8 without it
// is refused.
constexpr uint32_t kMetaTreatIntegerAsBoolean = 0x100;

// Empty until SetAnimationScriptHooks runs; until then FindTarget yields null for script curves
// and they stay unbound.
AnimationScriptHooks g_ScriptHooks;

BindingTypeTreeCache*& TypeTreeCache()
{
    static BindingTypeTreeCache* s_Cache = nullptr;
    return s_Cache;
}

void CreateTypeTreeCache()
{
    // Does nothing when the cache exists, because TypeTreeFor also calls this on demand.
    if (!TypeTreeCache())
        TypeTreeCache() = new BindingTypeTreeCache();
}

void DestroyTypeTreeCache()
{
    delete TypeTreeCache();
    // Resetting to null lets a later create build a new cache and makes a second destroy harmless.
    TypeTreeCache() = nullptr;
}

void* s_TypeTreeCacheRegistration = RegisterInitCleanupPair(&s_TypeTreeCacheRegistration, &CreateTypeTreeCache,
                                                            &DestroyTypeTreeCache, 0);

// Shift-and-fold string hash whose result stays below 2^28. "ab" gives 0x61, then 0x610 + 0x62 =
// 0x672.
uint32_t ElfHash(const std::string& text)
{
    uint32_t h = 0;
    for (char c : text)
    {
        // Characters are sign-extended, so bytes from 0x80 up are added as negative values;
        // widening them as unsigned would change the hash of non-ASCII names.
        h = (h << 4) + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(c)));
        // The top four bits are folded into bits 4 to 7 and then cleared, which leaves room for
        // the next shift.
        const uint32_t g = h & 0xF0000000u;
        h ^= g >> 24;
        h ^= g;
    }
    return h;
}

bool StartsWith(const std::string& text, const char* prefix)
{
    // A text shorter than the prefix compares unequal, so no length check is needed.
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

// The material attribute grammar: an optional "[N]." material index, a property name
// and an optional component suffix.
bool BindMaterialAttribute(const std::string& attribute, LegacyBoundCurve& out)
{
    // "[2]._Color.g" gives material index 2, property "_Color" and component 1; "_Glossiness"
    // alone gives index 0 and a plain float. The output is written only once the whole attribute
    // has parsed.
    std::string rest = attribute;
    int32_t materialIndex = 0;
    if (!rest.empty() && rest[0] == '[')
    {
        const size_t dot = rest.find('.');
        if (dot == std::string::npos)
            return false;
        // A signed decimal integer, stopping at the first character that is not a digit;
        // clamped so that a huge number never wraps into a valid index.
        size_t i = 1;
        bool negative = false;
        if (i < rest.size() && (rest[i] == '-' || rest[i] == '+'))
            negative = rest[i++] == '-';
        int64_t value = 0;
        for (; i < rest.size() && rest[i] >= '0' && rest[i] <= '9'; ++i)
            value = std::min<int64_t>(value * 10 + (rest[i] - '0'), int64_t(1) << 31);
        // The magnitude may reach 2^31 so that INT32_MIN can be expressed; a positive 2^31 is
        // brought down to INT32_MAX below.
        value = negative ? -value : value;
        materialIndex = static_cast<int32_t>(std::max<int64_t>(std::min<int64_t>(value, INT32_MAX), INT32_MIN));
        rest = rest.substr(dot + 1);
    }
    // Only the first dot splits name from suffix, so "_MainTex.offset.x" keeps "offset.x" whole as
    // its suffix.
    const size_t dot = rest.find('.');
    uint32_t kind = kBoundMaterialFloat;
    int component = 0;
    std::string name = rest;
    if (dot != std::string::npos)
    {
        name = rest.substr(0, dot);
        const std::string suffix = rest.substr(dot + 1);
        const char first = suffix.empty() ? '\0' : suffix[0];
        const char last = suffix.empty() ? '\0' : suffix.back();
        switch (first)
        {
        case 'r':
            // "r" must stand alone, while the cases below look only at the first letter of the
            // suffix.
            if (suffix.size() != 1)
                return false;
            kind = kBoundMaterialVectorComponent;
            component = 0;
            break;
        case 'x': kind = kBoundMaterialVectorComponent; component = 0; break;
        case 'g': case 'y': kind = kBoundMaterialVectorComponent; component = 1; break;
        case 'b': case 'z': kind = kBoundMaterialVectorComponent; component = 2; break;
        case 'a': case 'w': kind = kBoundMaterialVectorComponent; component = 3; break;
        // Scale takes elements 0 and 1, offset 2 and 3, chosen by the last letter: "scale.y" is 1
        // and "offset.x" is 2.
        case 'o': kind = kBoundMaterialTextureScaleOffset; component = last == 'x' ? 2 : 3; break;
        case 's': kind = kBoundMaterialTextureScaleOffset; component = last == 'x' ? 0 : 1; break;
        default:
            return false;
        }
    }
    FastPropertyName property;
    property.SetFromName(name.c_str());
    out.bindKind = kind;
    out.propertyID = property.index;
    out.component = component;
    out.materialIndex = materialIndex;
    // No address is kept, since the material is fetched from the renderer each time a value is
    // applied.
    out.target = nullptr;
    return true;
}

// Returns a tree owned either by the cache or, for script behaviours, by the caller's pointer,
// which must then outlive any use of the nodes. Scripts get a new tree per call because their
// fields depend on the script and not on the class ID.
const TypeTree* TypeTreeFor(int classID, Object& target, std::unique_ptr<TypeTree>& owned)
{
    if (classID == kClassScriptBehaviourID)
    {
        owned = std::make_unique<TypeTree>();
        GenerateTypeTree(target, *owned, 0);
        return owned.get();
    }
    CreateTypeTreeCache();
    // Keyed by the target's own class, not the curve's: the component found may be of a derived
    // class with a different layout.
    std::unique_ptr<TypeTree>& cached = (*TypeTreeCache())[target.GetClassID()];
    if (!cached)
    {
        cached = std::make_unique<TypeTree>();
        GenerateTypeTree(target, *cached, 0);
    }
    return cached.get();
}

// Finds the attribute in the target's type tree and binds the address of its value. On failure the
// output record is left untouched.
bool BindGeneric(int classID, Object& target, const std::string& attribute, LegacyBoundCurve& out)
{
    const char* instanceStart = nullptr;
    size_t instanceSize = 0;
    if (classID == kClassScriptBehaviourID &&
        (!g_ScriptHooks.scriptInstanceRange || !g_ScriptHooks.scriptInstanceRange(target, &instanceStart, &instanceSize)))
        return false;
    std::unique_ptr<TypeTree> owned;
    const TypeTree* tree = TypeTreeFor(classID, target, owned);
    const TypeTree* node = tree ? FindTypeTreeNodeByPath(*tree, attribute) : nullptr;
    // A match on the root is the whole object and not a property, so it is refused.
    if (!node || node == tree)
        return false;
    void* address = nullptr;
    const char* direct = static_cast<const char*>(node->m_DirectPtr);
    // The unsigned difference tests both ends of the script instance at once: with a size of 64, a
    // pointer 8 bytes in gives 8 and passes, while one 8 bytes before the start wraps to a huge
    // number and fails.
    if (classID == kClassScriptBehaviourID && direct &&
        static_cast<size_t>(direct - instanceStart) < instanceSize)
    {
        address = node->m_DirectPtr;
    }
    else
    {
        // Outside the script instance the value is located by its offset from the native object,
        // so a node without a valid offset cannot be bound. Cached trees always take this path, as
        // they may have been generated from another object of the class.
        if (node->m_ByteOffset < 0)
            return false;
        address = reinterpret_cast<char*>(&target) + node->m_ByteOffset;
    }
    uint32_t kind = kBoundNone;
    if (node->m_Type == "float")
        kind = kBoundFloat;
    else if (node->m_Type == "bool" || (node->m_Type == "UInt8" && (node->m_MetaFlag & kMetaTreatIntegerAsBoolean)))
        kind = kBoundBool;
    else if (node->m_Type == "PPtr<Material>")
        kind = kBoundMaterialReference;
    else if (node->m_Type == "PPtr<Sprite>")
        kind = kBoundSpriteReference;
    else
        return false;
    out.bindKind = kind;
    out.target = address;
    return true;
}

void ClearAnimatedMarks(Transform& t, std::unordered_set<Transform*>& marks)
{
    marks.clear();
    (void)t;
}

void CollectAnimatedTransforms(Transform& t, const std::unordered_set<Transform*>& marks,
                               std::vector<Transform*>& list)
{
    // Descent stops at the first marked transform, so only the topmost ones are listed: with
    // "Hips" and "Hips/Spine" both animated, the list holds just "Hips".
    if (marks.count(&t))
    {
        list.push_back(&t);
        return;
    }
    for (int i = 0; i < t.GetChildrenCount(); ++i)
        if (Transform* child = t.GetChild(i))
            CollectAnimatedTransforms(*child, marks, list);
}

Object* FindTarget(GameObject& gameObject, const CurveKey& key)
{
    switch (key.classID)
    {
    case kClassGameObjectID:
        return &gameObject;
    case kClassMaterialID:
        // Material curves target the renderer that holds the materials; ApplyFloatToBoundCurve
        // relies on this when it casts the target object.
        return gameObject.FindComponentDerivedFrom(kClassRendererID);
    case kClassScriptBehaviourID:
        if (!key.script || !g_ScriptHooks.findScriptBehaviour)
            return nullptr;
        return g_ScriptHooks.findScriptBehaviour(gameObject, key.script);
    default:
        return gameObject.FindComponentDerivedFrom(key.classID);
    }
}

struct KeyVisit
{
    CurveKeyLookup* lookup;
};
}

uint32_t ComputeCurveKeyHash(const std::string& path, const std::string& attribute)
{
    // Class and script are not part of the hash, so keys differing only in those share a value and
    // must be told apart by full comparison.
    const uint32_t hash = ElfHash(path) ^ ElfHash(attribute) ^ 4u;
    // Zero must not be returned, because curve records use it to mean that no hash has been
    // computed yet.
    return hash < 2 ? 2 : hash;
}

// Indices are positions in the key list and never move, as keys are only appended. Two clips
// animating the same property get the same index.
int CurveKeyLookup::InsertOrGetIndex(const CurveKey& key)
{
    const int found = Find(key);
    if (found >= 0)
        return found;
    const int index = static_cast<int>(m_Keys.size());
    m_Keys.push_back(key);
    m_Keys.back().index = index;
    m_ByHash.emplace(key.hash, index);
    return index;
}

int CurveKeyLookup::Find(const CurveKey& key) const
{
    // Several keys may share a hash, so each candidate is compared in full.
    auto range = m_ByHash.equal_range(key.hash);
    for (auto it = range.first; it != range.second; ++it)
        if (m_Keys[static_cast<size_t>(it->second)] == key)
            return it->second;
    return -1;
}

// Calls the visitor for each curve in the order rotation, position, scale, float. The curve
// pointer is untyped: quaternion, vector or float according to the list it came from. One key
// object is reused for all calls, so a visitor must copy what it wants to keep.
void VisitClipCurveKeys(AnimationClip& clip, void (*visit)(void* user, const CurveKey& key, void* curve), void* user)
{
    static const std::string kRotation = "m_LocalRotation";
    static const std::string kPosition = "m_LocalPosition";
    static const std::string kScale = "m_LocalScale";
    CurveKey key;
    auto transformKey = [&](auto& record, const std::string& attribute) {
        // The hash is stored in the clip's record on first use. Code that changes a record's path
        // or attribute must set it back to zero, or the old hash stays in use.
        if (record.hash == 0)
            record.hash = ComputeCurveKeyHash(record.path, attribute);
        key.path = record.path;
        key.classID = kClassTransformID;
        key.attribute = attribute;
        key.script = nullptr;
        key.hash = record.hash;
        visit(user, key, &record.curve);
    };
    for (QuaternionCurve& record : clip.m_RotationCurves)
        transformKey(record, kRotation);
    for (Vector3Curve& record : clip.m_PositionCurves)
        transformKey(record, kPosition);
    for (Vector3Curve& record : clip.m_ScaleCurves)
        transformKey(record, kScale);
    for (FloatCurve& record : clip.m_FloatCurves)
    {
        if (record.hash == 0)
            record.hash = ComputeCurveKeyHash(record.path, record.attribute);
        key.path = record.path;
        key.classID = record.classID;
        key.attribute = record.attribute;
        // The script is resolved as any reference is: the live object, or loaded when needed.
        key.script = ResolveObjectPPtr(record.script.reference.GetInstanceID());
        key.hash = record.hash;
        visit(user, key, &record.curve);
    }
}

void RegisterClipCurveKeys(CurveKeyLookup& lookup, AnimationClip& clip)
{
    KeyVisit visit{&lookup};
    VisitClipCurveKeys(
        clip, [](void* user, const CurveKey& key, void*) { static_cast<KeyVisit*>(user)->lookup->InsertOrGetIndex(key); },
        &visit);
}

// Special cases come first, and whatever they don't claim falls through to the type tree. The
// caller fills in the target object and instance ID, which are not set here.
bool BindProperty(int classID, Object& target, const std::string& attribute, LegacyBoundCurve& out)
{
    switch (classID)
    {
    case kClassGameObjectID:
        if (attribute == "m_IsActive")
        {
            out.bindKind = kBoundGameObjectActive;
            out.target = &target;
            return true;
        }
        break;
    case kClassTransformID:
    {
        auto& transform = static_cast<Transform&>(target);
        if (attribute == "m_LocalPosition")
        {
            out.bindKind = kBoundLocalPosition;
            // The address of the transform's own value: writing through it bypasses the setters,
            // which is why BindCurves also reports the affected transforms and changed channels.
            out.target = const_cast<Vector3f*>(&transform.GetLocalPosition());
            return true;
        }
        if (attribute == "m_LocalRotation")
        {
            out.bindKind = kBoundLocalRotation;
            out.target = const_cast<Quaternionf*>(&transform.GetLocalRotation());
            return true;
        }
        if (attribute == "m_LocalScale")
        {
            out.bindKind = kBoundLocalScale;
            out.target = const_cast<Vector3f*>(&transform.GetLocalScale());
            return true;
        }
        // Single components such as "m_LocalPosition.x" match none of the names above and are
        // bound as floats through the type tree.
        break;
    }
    case kClassSkinnedMeshRendererID:
        if (StartsWith(attribute, "blendShape.") && BindThroughRegistry(target, attribute, out))
            return true;
        break;
    case kClassMaterialID:
        // Returns without trying the type tree, since the target is a renderer and its fields are
        // not those of a material.
        return BindMaterialAttribute(attribute, out);
    default:
        break;
    }
    return BindGeneric(classID, target, attribute, out);
}

void BindCurves(const CurveKeyLookup& lookup, Transform& root, std::vector<LegacyBoundCurve>& bound,
                std::vector<Transform*>& affected, uint32_t& channelMask)
{
    const std::vector<CurveKey>& keys = lookup.Keys();
    // One slot per key, in key order. Keys that fail to bind keep the default record, so the
    // indices of the others still hold.
    bound.assign(keys.size(), LegacyBoundCurve{});
    affected.clear();
    channelMask = 0;
    // The animated marks: a set of our own (the object word's scratch bit belongs to
    // hierarchy walks that may run while we bind).
    std::unordered_set<Transform*> marks;
    ClearAnimatedMarks(root, marks);
    for (const CurveKey& key : keys)
    {
        LegacyBoundCurve record;
        Transform* transform = key.path.empty() ? &root : root.Find(key.path);
        GameObject* gameObject = transform ? transform->GetGameObjectPtr() : nullptr;
        Object* target = gameObject ? FindTarget(*gameObject, key) : nullptr;
        if (!target || !BindProperty(key.classID, *target, key.attribute, record))
            continue;
        if (key.classID == kClassTransformID)
        {
            // Marked only after binding succeeded, so an unresolved curve adds neither a transform
            // nor a channel.
            marks.insert(transform);
            // A prefix test, so that component curves such as "m_LocalRotation.x" set the channel
            // too.
            if (StartsWith(key.attribute, "m_LocalRotation"))
                channelMask |= kTransformChangedRotation;
            if (StartsWith(key.attribute, "m_LocalPosition"))
                channelMask |= kTransformChangedPosition;
            if (StartsWith(key.attribute, "m_LocalScale"))
                channelMask |= kTransformChangedScale;
        }
        record.targetInstanceID = target->GetInstanceID();
        record.targetObject = target;
        bound[static_cast<size_t>(key.index)] = record;
    }
    CollectAnimatedTransforms(root, marks, affected);
}

// Returns false when nothing was written: an unbound record, a material that cannot be reached, or
// a kind that takes no single float, such as a whole position or an object reference.
bool ApplyFloatToBoundCurve(const LegacyBoundCurve& bound, float value)
{
    switch (bound.Kind())
    {
    case kBoundFloat:
        std::memcpy(bound.target, &value, sizeof value);
        return true;
    // Values within 0.001 of zero count as false: 0.0005 gives 0, while 0.5 and -1 give 1.
    case kBoundBool:
        *static_cast<uint8_t*>(bound.target) = (value > 0.001f || value < -0.001f) ? 1 : 0;
        return true;
    case kBoundBlendShape:
        ApplyThroughRegistry(bound, value);
        return true;
    case kBoundGameObjectActive:
        static_cast<GameObject*>(bound.targetObject)->SetActive((value > 0.001f || value < -0.001f) ? 1 : 0);
        return true;
    case kBoundMaterialFloat:
    case kBoundMaterialVectorComponent:
    case kBoundMaterialTextureScaleOffset:
    {
        auto* renderer = static_cast<Renderer*>(bound.targetObject);
        // Checked on each write, since the attribute may name any index and the renderer's
        // material count can change after binding.
        if (bound.materialIndex < 0 || bound.materialIndex >= renderer->GetMaterialCount())
            return false;
        Vanta::Material* material = renderer->GetOwnedMaterial(bound.materialIndex, true);
        if (!material)
            return false;
        const FastPropertyName name = FastPropertyName::FromIndex(bound.propertyID);
        if (bound.Kind() == kBoundMaterialFloat)
            material->SetFloat(name, value);
        else if (bound.Kind() == kBoundMaterialVectorComponent)
            material->SetColorComponent(name, bound.component, value);
        else
            material->SetTexturePlacementElement(name, bound.component, value);
        return true;
    }
    default:
        return false;
    }
}

void SetAnimationScriptHooks(const AnimationScriptHooks* hooks)
{
    // The hooks are copied, so the caller's struct need not outlive the call. Null removes them,
    // and script curves then no longer bind.
    g_ScriptHooks = hooks ? *hooks : AnimationScriptHooks{};
}

// Null before the cache is first created and after it is destroyed.
BindingTypeTreeCache* GetBindingTypeTreeCache()
{
    return TypeTreeCache();
}

void ClearBindingTypeTreeCache()
{
    // Empties the cache but keeps it, so trees are regenerated at the next bind. Existing bound
    // curves are unaffected, as they hold addresses in their targets and not in the trees.
    if (TypeTreeCache())
        TypeTreeCache()->clear();
}
