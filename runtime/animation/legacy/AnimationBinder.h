#pragma once
// The bound curves of legacy animation: every distinct curve of a component's clips
// linked once to the address (or the object) it writes, so that sampling never
// resolves paths or attributes. Curve identities are numbered with a hash lookup
// during one rebuild. Attribute texts and paths come from clip files and are untrusted:
// what does not resolve stays unbound, and nothing is written outside the target.
#include "runtime/objects/Object.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class AnimationClip;
class GameObject;
class Transform;
class TypeTree;
class IAnimationBinding;

enum LegacyBoundCurveKind : uint32_t
{
    kBoundNone = 0,
    kBoundLocalPosition = 1,
    kBoundLocalRotation = 2,
    kBoundLocalScale = 3,
    kBoundFloat = 5,
    kBoundBool = 6,
    kBoundBlendShape = 7,
    kBoundGameObjectActive = 8,
    kBoundMaterialReference = 9,
    kBoundSpriteReference = 10,
    kBoundMaterialFloat = 11,
    kBoundMaterialVectorComponent = 12,
    kBoundMaterialTextureScaleOffset = 13,
};

// A legacy curve's resolved target. Blend-shape weights go through the registry's
// binding (`custom`); material kinds keep the material index, the property and the
// component beside the kind.
struct LegacyBoundCurve
{
    InstanceID targetInstanceID = 0;
    void* target = nullptr;
    uint32_t bindKind = kBoundNone;
    uint32_t stateMask = 0;
    Object* targetObject = nullptr;
    int32_t materialIndex = 0;
    int32_t propertyID = -1;
    int32_t component = 0;
    // A target bound through the registry's binding (its bound value and custom type).
    IAnimationBinding* customBinding = nullptr;
    uint32_t customValue = 0;
    uint8_t customType = 0;

    uint32_t Kind() const { return bindKind & 0xF; }
};

// The identity of a curve: path, class, attribute and script.
struct CurveKey
{
    std::string path;
    int32_t classID = 0;
    std::string attribute;
    Object* script = nullptr;
    uint32_t hash = 0;
    int32_t index = 0;

    bool operator==(const CurveKey& other) const
    {
        return hash == other.hash && classID == other.classID && path == other.path &&
               attribute == other.attribute && script == other.script;
    }
};

// ELF hash of path and attribute, never 0 or 1.
uint32_t ComputeCurveKeyHash(const std::string& path, const std::string& attribute);

// The curve identities of one rebuild, numbered in order of first appearance.
class CurveKeyLookup
{
public:
    CurveKeyLookup() { m_Keys.reserve(1024); }
    int InsertOrGetIndex(const CurveKey& key);
    // The index of an equal key, or -1.
    int Find(const CurveKey& key) const;
    const std::vector<CurveKey>& Keys() const { return m_Keys; }

private:
    struct Hash
    {
        size_t operator()(const CurveKey* key) const { return key->hash; }
    };
    struct Equal
    {
        bool operator()(const CurveKey* a, const CurveKey* b) const { return *a == *b; }
    };
    std::vector<CurveKey> m_Keys;
    std::unordered_multimap<uint32_t, int> m_ByHash;
};

// The keys of a clip's curves: rotation, position, scale, then float curves; `visit`
// gets the key and the curve record's address. Hashes are computed once and cached
// in the curve records.
void VisitClipCurveKeys(AnimationClip& clip, void (*visit)(void* user, const CurveKey& key, void* curve), void* user);
void RegisterClipCurveKeys(CurveKeyLookup& lookup, AnimationClip& clip);

// Binds every key of the lookup below the root; fills the records (indexed by key),
// the top-most animated transforms and the animated-channel mask.
void BindCurves(const CurveKeyLookup& lookup, Transform& root, std::vector<LegacyBoundCurve>& bound,
                std::vector<Transform*>& affected, uint32_t& channelMask);
// Resolves one attribute of one object; true when bound.
bool BindProperty(int classID, Object& target, const std::string& attribute, LegacyBoundCurve& out);
// Writes one blended value; true when it was applied.
bool ApplyFloatToBoundCurve(const LegacyBoundCurve& bound, float value);

// Blend-shape weights through the binding registered for them (kept apart: the
// registry's records share names with the clip's).
bool BindThroughRegistry(Object& target, const std::string& attribute, LegacyBoundCurve& out);
void ApplyThroughRegistry(const LegacyBoundCurve& bound, float value);

// What the binder needs of script behaviours, installed by the scripting layer: the
// first script behaviour of a game object running the script (or a class derived from
// it), and the address range of a behaviour's script instance (false when none).
struct AnimationScriptHooks
{
    Object* (*findScriptBehaviour)(GameObject& gameObject, Object* script) = nullptr;
    bool (*scriptInstanceRange)(Object& behaviour, const char** start, size_t* size) = nullptr;
};
void SetAnimationScriptHooks(const AnimationScriptHooks* hooks);

// The layout trees of native classes bound through the generic path, one per class id
// (script behaviours are never cached): made at start-up, destroyed at clean-up.
using BindingTypeTreeCache = std::map<int, std::unique_ptr<TypeTree>>;
// The cache; null before start-up and after clean-up. Main thread.
BindingTypeTreeCache* GetBindingTypeTreeCache();
void ClearBindingTypeTreeCache();
