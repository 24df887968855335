#pragma once
// Attributes script authors put on fields and methods (inspector hints, a field's
// former serialized name, documentation and type-inference markers, how a camera script's
// image filter runs) and small helpers:
// the handle base of native objects referenced by pointer, the GUI's clock and stack,
// the iOS device helpers and the assembly-loading helper.
#include "objrt/core_types.h"
#include "objrt/register.h"

#include <System/Collections/NonGeneric.h>
#include <System/DateTime.h>

namespace VantaEngine
{
class PropertyAttribute : public System::Attribute
{
    OBJRT_CLASS(PropertyAttribute, System::Attribute)

public:
    void ctor() { System::Attribute::ctor(); }
};

class TooltipAttribute : public PropertyAttribute
{
    OBJRT_CLASS(TooltipAttribute, PropertyAttribute)

public:
    objrt::Ref<System::String> tooltip;
    void ctor(objrt::Ref<System::String> text)
    {
        PropertyAttribute::ctor();
        tooltip = text;
    }
};

class SpaceAttribute : public PropertyAttribute
{
    OBJRT_CLASS(SpaceAttribute, PropertyAttribute)

public:
    float height;
    void ctor(float value)
    {
        PropertyAttribute::ctor();
        height = value;
    }
};

class RangeAttribute : public PropertyAttribute
{
    OBJRT_CLASS(RangeAttribute, PropertyAttribute)

public:
    float min;
    float max;
    void ctor(float minimum, float maximum)
    {
        PropertyAttribute::ctor();
        min = minimum;
        max = maximum;
    }
};

class TextAreaAttribute : public PropertyAttribute
{
    OBJRT_CLASS(TextAreaAttribute, PropertyAttribute)

public:
    int32_t minLines;
    int32_t maxLines;
    void ctor(int32_t minimum, int32_t maximum)
    {
        PropertyAttribute::ctor();
        minLines = minimum;
        maxLines = maximum;
    }
};

class SelectionBaseAttribute : public System::Attribute
{
    OBJRT_CLASS(SelectionBaseAttribute, System::Attribute)
};

// On a camera script's OnRenderImage: the filter runs after the opaque objects, before
// the transparent ones.
class ImageEffectOpaque : public System::Attribute
{
    OBJRT_CLASS(ImageEffectOpaque, System::Attribute)
};

// On a camera script's OnRenderImage: the filter turns an HDR picture into an LDR one,
// so the filters after it work on LDR textures.
class ImageEffectTransformsToLDR : public System::Attribute
{
    OBJRT_CLASS(ImageEffectTransformsToLDR, System::Attribute)
};

// The handle of a native object the engine refers to by address (m_Ptr 0: none). A
// handle whose native object is gone compares equal to null.
class TrackedReference : public System::Object
{
    OBJRT_CLASS(TrackedReference, System::Object)

public:
    intptr_t m_Ptr;

    static bool op_Equality(objrt::Ref<TrackedReference> x, objrt::Ref<TrackedReference> y);
    static bool op_Inequality(objrt::Ref<TrackedReference> x, objrt::Ref<TrackedReference> y)
    {
        return !op_Equality(x, y);
    }
    bool Equals(objrt::Ref<System::Object> other) override;
    int32_t GetHashCode() override { return static_cast<int32_t>(m_Ptr); }
};

class SystemClock : public System::Object
{
    OBJRT_CLASS(SystemClock, System::Object)

public:
    // The local time on the host clock: the wall time of the first reading, moved on by
    // the host clock since then. Under the virtual clock it advances only by whole
    // refreshes (1/60 s each, in exact ticks), so timed GUI steps repeat in every run.
    static System::DateTime get_now();
};

class Security : public System::Object
{
    OBJRT_CLASS(Security, System::Object)

public:
    // Loading code from bytes is not supported: null for every input.
    static objrt::Ref<System::Object> LoadAndVerifyAssembly(objrt::Ref<objrt::Array<uint8_t>> /*assemblyData*/,
                                                             objrt::Ref<System::String> /*authorizationKey*/)
    {
        return nullptr;
    }
};

enum class iPhoneGeneration : int32_t
{
    Unknown = 0,
    iPhone = 1,
    iPhone3G = 2,
    iPhone3GS = 3,
    iPodTouch1Gen = 4,
    iPodTouch2Gen = 5,
    iPodTouch3Gen = 6,
    iPad1Gen = 7,
    iPhone4 = 8,
    iPodTouch4Gen = 9,
    iPad2Gen = 10,
    iPhone4S = 11,
    iPad3Gen = 12,
    iPhone5 = 13,
    iPodTouch5Gen = 14,
    iPadMini1Gen = 15,
    iPad4Gen = 16,
    iPhone5C = 17,
    iPhone5S = 18,
    iPad5Gen = 19,
    iPadMini2Gen = 20,
    iPhone6 = 21,
    iPhone6Plus = 22,
    iPadMini3Gen = 23,
    iPadAir2 = 24,
    iPhoneUnknown = 10001,
    iPadUnknown = 10002,
    iPodTouchUnknown = 10003,
};

class iPhone : public System::Object
{
    OBJRT_CLASS(iPhone, System::Object)

public:
    static iPhoneGeneration get_generation();
    static void SetNoBackupFlag(objrt::Ref<System::String> path);
    static objrt::Ref<System::String> get_advertisingIdentifier();
    static bool get_advertisingTrackingEnabled();
};
} // namespace VantaEngine

namespace VantaEngine::Internal
{
class DefaultValueAttribute : public System::Attribute
{
    OBJRT_CLASS(DefaultValueAttribute, System::Attribute)

public:
    objrt::Ref<System::Object> DefaultValue;

    void ctor(objrt::Ref<System::String> value)
    {
        System::Attribute::ctor();
        DefaultValue = value;
    }
    objrt::Ref<System::Object> get_Value() { return DefaultValue; }
    bool Equals(objrt::Ref<System::Object> other) override;
    int32_t GetHashCode() override;
};

class ExcludeFromDocsAttribute : public System::Attribute
{
    OBJRT_CLASS(ExcludeFromDocsAttribute, System::Attribute)
};
} // namespace VantaEngine::Internal

namespace VantaEngine::Serialization
{
class FormerlySerializedAsAttribute : public System::Attribute
{
    OBJRT_CLASS(FormerlySerializedAsAttribute, System::Attribute)

public:
    objrt::Ref<System::String> m_oldName;
    void ctor(objrt::Ref<System::String> oldName)
    {
        System::Attribute::ctor();
        m_oldName = oldName;
    }
};
} // namespace VantaEngine::Serialization

namespace VantaEngineInternal
{
enum class TypeInferenceRules : int32_t
{
    TypeReferencedByFirstArgument = 0,
    TypeReferencedBySecondArgument = 1,
    ArrayOfTypeReferencedByFirstArgument = 2,
    TypeOfFirstArgument = 3,
};

class TypeInferenceRuleAttribute : public System::Attribute
{
    OBJRT_CLASS(TypeInferenceRuleAttribute, System::Attribute)

public:
    objrt::Ref<System::String> _rule;

    // The rule's name as the runtime spells the enumerator.
    void ctor(TypeInferenceRules rule);
    void ctor(objrt::Ref<System::String> rule)
    {
        System::Attribute::ctor();
        _rule = rule;
    }
    objrt::Ref<System::String> ToString() override { return _rule; }
};

// The GUI's stacks of scroll-view states and layout groups.
class GenericStack : public System::Collections::Stack
{
    OBJRT_CLASS(GenericStack, System::Collections::Stack)
};
} // namespace VantaEngineInternal
