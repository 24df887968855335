#pragma once
// Custom animation bindings: how animation curves reach properties that are not plain
// serialized fields (material properties through a renderer's property block,
// blend-shape weights, a sprite renderer's sprite). Each subsystem registers one
// binding per custom type with the registry at class set-up; the animation system
// looks the binding up by the curve's custom type. Main thread only.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class Object;
class IAnimationBinding;

// What a clip's curve names: its attribute and the kind of target.
struct GenericBinding
{
    uint32_t path = 0;       // hash of the target's transform path
    uint32_t attribute = 0;  // what the binding made of the attribute text
    int32_t script = 0;      // the script's instance id, for script targets
    int32_t classID = 0;
    uint8_t customType = 0;
    bool isPPtrCurve = false;
};

// A curve bound to its target.
struct BoundCurve
{
    uint32_t boundValue = 0;
    uint8_t customType = 0;
    IAnimationBinding* binding = nullptr;
    Object* targetObject = nullptr;
};

// What BindValue answers besides a class id (a reference curve of that class).
inline constexpr int kBindFloatValue = 100002;
inline constexpr int kUnboundCurve = -1;

class IAnimationBinding
{
public:
    virtual ~IAnimationBinding() = default;
    virtual float GetFloatValue(const BoundCurve& bound) const = 0;
    virtual void SetFloatValue(const BoundCurve& bound, float value) const = 0;
    virtual void SetPPtrValue(const BoundCurve& bound, int32_t instanceID) const = 0;
    virtual int32_t GetPPtrValue(const BoundCurve& bound) const = 0;
    // True when the attribute text is this binding's; the binding's attribute is set.
    virtual bool GenerateBinding(const std::string& attribute, bool isPPtrCurve, GenericBinding& binding) const = 0;
    // The kind of curve the target needs (kBindFloatValue, a class id, kUnboundCurve).
    virtual int BindValue(Object& target, const GenericBinding& binding, BoundCurve& bound) const = 0;
    virtual std::string SerializedPathToCurveAttribute(Object& target, const char* path) const = 0;
    virtual std::string CurveAttributeToSerializedPath(const BoundCurve& bound) const = 0;
};

class AnimationBindingRegistry
{
public:
    static constexpr int kMaxCustomTypes = 32;

    // One binding per custom type; a second registration of a type replaces the first.
    // The pair (class id, custom type) joins the list of registrations once.
    void RegisterBinding(int classID, int customType, IAnimationBinding* binding);
    // Forgets the type and its pairs when this binding holds it (class clean-up).
    void UnregisterBinding(int customType, const IAnimationBinding* binding);
    // The registered pairs (class id, custom type), in the order registered.
    const std::vector<std::pair<int, int>>& GetRegistrations() const { return m_Registrations; }
    IAnimationBinding* GetBinding(int customType) const;
    // The class id of the targets of a custom type; 0 when none is registered.
    int GetClassID(int customType) const;
    // The first registered binding that takes the attribute text; its custom type and
    // class id are written into the binding. Null when none does.
    IAnimationBinding* FindBindingFor(const std::string& attribute, bool isPPtrCurve, GenericBinding& binding) const;

private:
    struct Entry
    {
        int classID = 0;
        IAnimationBinding* binding = nullptr;
    };
    Entry m_Entries[kMaxCustomTypes];
    std::vector<std::pair<int, int>> m_Registrations;
};

AnimationBindingRegistry& GetAnimationBindingRegistry();
