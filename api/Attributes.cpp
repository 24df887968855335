/*
 * Implements equality of tracked references by native pointer, a local time that advances with the
 * host clock, the iPhone queries and the few attribute methods that need code, then registers
 * these types with the runtime. The clock fixes an offset on its first read and adds the host's
 * ticks to it from then on. The registrations form the larger part: their names, enum numbers and
 * access levels are what scripts and reflection see.
 */
#include "api/Attributes.h"

#include "objrt/icalls.h"
#include "plat/clock.h"

namespace VantaEngine
{
using objrt::Ref;
using System::String;

// Compares m_Ptr rather than the objects themselves, with a null reference counting as pointer 0.
// A wrapper whose m_Ptr is 0 therefore equals null, and two separate wrappers of pointer 0x40
// equal each other.
bool TrackedReference::op_Equality(Ref<TrackedReference> x, Ref<TrackedReference> y)
{
    // This test has to come first: the two after it each dereference the other operand.
    if (!x && !y)
        return true;
    if (!y)
        return x->m_Ptr == 0;
    if (!x)
        return y->m_Ptr == 0;
    return x->m_Ptr == y->m_Ptr;
}

bool TrackedReference::Equals(Ref<System::Object> other)
{
    // The cast may give null, which op_Equality takes as pointer 0, so no check is needed here.
    return op_Equality(other.As<TrackedReference>(), Ref<TrackedReference>(this));
}

namespace
{
// Clock time since the host clock's mode was chosen, in 100-nanosecond ticks.
int64_t HostClockTicks()
{
    // Virtual time comes from the whole refresh count, so rounding does not add up from call to
    // call. At 60 refreshes a second, 90 refreshes would give 90 * 10,000,000 / 60 = 15,000,000
    // ticks, or 1.5 seconds. Multiplying before dividing keeps the fraction of a second, and the
    // cast to 64 bits gives the product room.
    if (plat::Clock::GetMode() == plat::Clock::Mode::Virtual)
        return static_cast<int64_t>(plat::Clock::GetRefreshCount()) * System::TimeSpan::TicksPerSecond /
               plat::Clock::kRefreshesPerSecond;
    return static_cast<int64_t>(plat::Clock::GetMonotonicSeconds() * static_cast<double>(System::TimeSpan::TicksPerSecond));
}
} // namespace

System::DateTime SystemClock::get_now()
{
    // Set once, on the first read: wall time less host ticks. With the wall at 1,000 and the host
    // at 200 the anchor is 800, and when the host reaches 350 the result is 1,150. Later changes
    // to the system's wall clock do not show. The clock mode should be settled before this runs,
    // as the offset fits only the mode it was taken in.
    static const int64_t anchor = System::DateTime::get_Now().get_Ticks() - HostClockTicks();
    return System::DateTime::FromTicks(anchor + HostClockTicks(), System::DateTimeKind::Local);
}

iPhoneGeneration iPhone::get_generation()
{
    static auto call = OBJRT_ICALL(int32_t(), "VantaEngine.iPhone::get_generation()");
    // The cast is unchecked, so a number without an enumerator passes through as it is.
    return static_cast<iPhoneGeneration>(call());
}

void iPhone::SetNoBackupFlag(Ref<String> path)
{
    static auto call = OBJRT_ICALL(void(String*), "VantaEngine.iPhone::SetNoBackupFlag(System.String)");
    call(path.Get());
}

Ref<String> iPhone::get_advertisingIdentifier()
{
    static auto call = OBJRT_ICALL(String*(), "VantaEngine.iPhone::get_advertisingIdentifier()");
    return call();
}

bool iPhone::get_advertisingTrackingEnabled()
{
    static auto call = OBJRT_ICALL(bool(), "VantaEngine.iPhone::get_advertisingTrackingEnabled()");
    return call();
}
} // namespace VantaEngine

namespace VantaEngine::Internal
{
bool DefaultValueAttribute::Equals(objrt::Ref<System::Object> other)
{
    objrt::Ref<DefaultValueAttribute> attribute = other.As<DefaultValueAttribute>();
    if (!attribute)
        return false;
    // A null value cannot be asked to compare itself, so it matches only another null value.
    if (!DefaultValue)
        return !attribute->get_Value();
    return DefaultValue->Equals(attribute->get_Value());
}

int32_t DefaultValueAttribute::GetHashCode()
{
    // The hash is the value's own, in step with Equals, which compares values; a null value has
    // none to give, so the base's is used.
    return DefaultValue ? DefaultValue->GetHashCode() : System::Attribute::GetHashCode();
}
} // namespace VantaEngine::Internal

namespace VantaEngineInternal
{
// Turns the rule into its enumerator's name and stores that text in _rule. The names repeat those
// registered for TypeInferenceRules below, so a new rule needs a case here as well as an entry
// there.
void TypeInferenceRuleAttribute::ctor(TypeInferenceRules rule)
{
    System::Attribute::ctor();
    const char* name = "";
    switch (rule)
    {
    case TypeInferenceRules::TypeReferencedByFirstArgument: name = "TypeReferencedByFirstArgument"; break;
    case TypeInferenceRules::TypeReferencedBySecondArgument: name = "TypeReferencedBySecondArgument"; break;
    case TypeInferenceRules::ArrayOfTypeReferencedByFirstArgument:
        name = "ArrayOfTypeReferencedByFirstArgument";
        break;
    case TypeInferenceRules::TypeOfFirstArgument: name = "TypeOfFirstArgument"; break;
    }
    _rule = System::String::NewUtf8(name);
}
} // namespace VantaEngineInternal

using namespace objrt::attrs;

OBJRT_REGISTER(VantaEngine::PropertyAttribute, "VantaEngine", "PropertyAttribute")
{
    c.Ctor(&VantaEngine::PropertyAttribute::ctor, Family);
}
OBJRT_REGISTER(VantaEngine::TooltipAttribute, "VantaEngine", "TooltipAttribute")
{
    c.Field("tooltip", &VantaEngine::TooltipAttribute::tooltip);
    c.Ctor(&VantaEngine::TooltipAttribute::ctor);
}
OBJRT_REGISTER(VantaEngine::SpaceAttribute, "VantaEngine", "SpaceAttribute")
{
    c.Field("height", &VantaEngine::SpaceAttribute::height);
    c.Ctor(&VantaEngine::SpaceAttribute::ctor);
}
OBJRT_REGISTER(VantaEngine::RangeAttribute, "VantaEngine", "RangeAttribute")
{
    c.Field("min", &VantaEngine::RangeAttribute::min);
    c.Field("max", &VantaEngine::RangeAttribute::max);
    c.Ctor(&VantaEngine::RangeAttribute::ctor);
}
OBJRT_REGISTER(VantaEngine::TextAreaAttribute, "VantaEngine", "TextAreaAttribute")
{
    c.Field("minLines", &VantaEngine::TextAreaAttribute::minLines);
    c.Field("maxLines", &VantaEngine::TextAreaAttribute::maxLines);
    c.Ctor(&VantaEngine::TextAreaAttribute::ctor);
}
// An empty body still registers the type under its namespace and name; it just lists no members.
OBJRT_REGISTER(VantaEngine::SelectionBaseAttribute, "VantaEngine", "SelectionBaseAttribute") {}
OBJRT_REGISTER(VantaEngine::ImageEffectOpaque, "VantaEngine", "ImageEffectOpaque") {}
OBJRT_REGISTER(VantaEngine::ImageEffectTransformsToLDR, "VantaEngine", "ImageEffectTransformsToLDR") {}
OBJRT_REGISTER(VantaEngine::TrackedReference, "VantaEngine", "TrackedReference")
{
    using T = VantaEngine::TrackedReference;
    c.Field("m_Ptr", &T::m_Ptr, Assembly);
    c.Method("op_Equality", &T::op_Equality, Public);
    c.Method("op_Inequality", &T::op_Inequality, Public);
}
OBJRT_REGISTER(VantaEngine::SystemClock, "VantaEngine", "SystemClock")
{
    c.Property("now", &VantaEngine::SystemClock::get_now, nullptr, Public);
}
OBJRT_REGISTER(VantaEngine::Security, "VantaEngine", "Security")
{
    c.Method("LoadAndVerifyAssembly", &VantaEngine::Security::LoadAndVerifyAssembly, Public);
}
OBJRT_REGISTER(VantaEngine::iPhoneGeneration, "VantaEngine", "iPhoneGeneration")
{
    // get_generation casts the engine's number straight to this enum, so the values must stay as
    // they are. They run from 0 to 24 without a gap, and the unknown models of each family start
    // at 10001.
    c.Enum({{"Unknown", 0},        {"iPhone", 1},         {"iPhone3G", 2},          {"iPhone3GS", 3},
            {"iPodTouch1Gen", 4},  {"iPodTouch2Gen", 5},  {"iPodTouch3Gen", 6},     {"iPad1Gen", 7},
            {"iPhone4", 8},        {"iPodTouch4Gen", 9},  {"iPad2Gen", 10},         {"iPhone4S", 11},
            {"iPad3Gen", 12},      {"iPhone5", 13},       {"iPodTouch5Gen", 14},    {"iPadMini1Gen", 15},
            {"iPad4Gen", 16},      {"iPhone5C", 17},      {"iPhone5S", 18},         {"iPad5Gen", 19},
            {"iPadMini2Gen", 20},  {"iPhone6", 21},       {"iPhone6Plus", 22},      {"iPadMini3Gen", 23},
            {"iPadAir2", 24},      {"iPhoneUnknown", 10001}, {"iPadUnknown", 10002}, {"iPodTouchUnknown", 10003}});
}
OBJRT_REGISTER(VantaEngine::iPhone, "VantaEngine", "iPhone")
{
    using T = VantaEngine::iPhone;
    c.Sealed();
    c.Property("generation", &T::get_generation, nullptr, Public);
    c.Method("SetNoBackupFlag", &T::SetNoBackupFlag, Public);
    c.Property("advertisingIdentifier", &T::get_advertisingIdentifier, nullptr, Public);
    c.Property("advertisingTrackingEnabled", &T::get_advertisingTrackingEnabled, nullptr, Public);
}
OBJRT_REGISTER(VantaEngine::Internal::DefaultValueAttribute, "VantaEngine.Internal", "DefaultValueAttribute")
{
    using T = VantaEngine::Internal::DefaultValueAttribute;
    c.Field("DefaultValue", &T::DefaultValue, Private);
    c.Ctor(&T::ctor);
    c.Property("Value", &T::get_Value, nullptr, Public);
}
OBJRT_REGISTER(VantaEngine::Internal::ExcludeFromDocsAttribute, "VantaEngine.Internal", "ExcludeFromDocsAttribute") {}
OBJRT_REGISTER(VantaEngine::Serialization::FormerlySerializedAsAttribute, "VantaEngine.Serialization",
               "FormerlySerializedAsAttribute")
{
    using T = VantaEngine::Serialization::FormerlySerializedAsAttribute;
    c.Field("m_oldName", &T::m_oldName, Private);
    c.Ctor(&T::ctor);
}
OBJRT_REGISTER(VantaEngineInternal::TypeInferenceRules, "VantaEngineInternal", "TypeInferenceRules")
{
    c.Enum({{"TypeReferencedByFirstArgument", 0},
            {"TypeReferencedBySecondArgument", 1},
            {"ArrayOfTypeReferencedByFirstArgument", 2},
            {"TypeOfFirstArgument", 3}});
}
OBJRT_REGISTER(VantaEngineInternal::TypeInferenceRuleAttribute, "VantaEngineInternal", "TypeInferenceRuleAttribute")
{
    using T = VantaEngineInternal::TypeInferenceRuleAttribute;
    c.Field("_rule", &T::_rule, Private);
    // Both constructors are named ctor, so the signature selects which one each line registers.
    c.Ctor<void(VantaEngineInternal::TypeInferenceRules)>(&T::ctor);
    c.Ctor<void(objrt::Ref<System::String>)>(&T::ctor);
}
OBJRT_REGISTER(VantaEngineInternal::GenericStack, "VantaEngineInternal", "GenericStack") {}
