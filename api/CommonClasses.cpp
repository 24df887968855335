#include "api/CommonClasses.h"

#include "api/Textures.h"
#include "api/services/Application.h"

#include "objrt/exceptions.h"
#include "objrt/icalls.h"
#include "objrt/reflection.h"
#include "objrt/type.h"

#include <vector>

// Stand-ins: a class with the name and base the engine looks up, for each required
// class the script API gives no members of its own.
#define VANTA_STAND_IN_CLASS(Name, BaseClass)                                                                       \
    namespace VantaEngine                                                                                           \
    {                                                                                                               \
    class Name : public BaseClass                                                                                   \
    {                                                                                                               \
        OBJRT_CLASS(Name, BaseClass)                                                                                \
    };                                                                                                              \
    }                                                                                                               \
    OBJRT_REGISTER(VantaEngine::Name, "VantaEngine", #Name) {}

// The stand-ins' bases: YieldInstruction (api/YieldInstructions.h), Texture (api/Textures.h).

VANTA_STAND_IN_CLASS(CharacterInfo, System::Object)
VANTA_STAND_IN_CLASS(CacheIndex, System::Object)

namespace gc_records = VantaEngine::SocialPlatforms::GameCenter;
OBJRT_REGISTER(gc_records::GcUserProfileData, "VantaEngine.SocialPlatforms.GameCenter", "GcUserProfileData")
{
    using T = gc_records::GcUserProfileData;
    c.Field("userName", &T::userName);
    c.Field("userID", &T::userID);
    c.Field("isFriend", &T::isFriend);
    c.Field("image", &T::image);
}
OBJRT_REGISTER(gc_records::GcAchievementDescriptionData, "VantaEngine.SocialPlatforms.GameCenter",
               "GcAchievementDescriptionData")
{
    using T = gc_records::GcAchievementDescriptionData;
    c.Field("m_Identifier", &T::m_Identifier);
    c.Field("m_Title", &T::m_Title);
    c.Field("m_Image", &T::m_Image);
    c.Field("m_AchievedDescription", &T::m_AchievedDescription);
    c.Field("m_UnachievedDescription", &T::m_UnachievedDescription);
    c.Field("m_Hidden", &T::m_Hidden);
    c.Field("m_Points", &T::m_Points);
}
OBJRT_REGISTER(gc_records::GcAchievementData, "VantaEngine.SocialPlatforms.GameCenter", "GcAchievementData")
{
    using T = gc_records::GcAchievementData;
    c.Field("m_Identifier", &T::m_Identifier);
    c.Field("m_PercentCompleted", &T::m_PercentCompleted);
    c.Field("m_Completed", &T::m_Completed);
    c.Field("m_Hidden", &T::m_Hidden);
    c.Field("m_LastReportedDate", &T::m_LastReportedDate);
}
OBJRT_REGISTER(gc_records::GcScoreData, "VantaEngine.SocialPlatforms.GameCenter", "GcScoreData")
{
    using T = gc_records::GcScoreData;
    c.Field("m_Category", &T::m_Category);
    c.Field("m_ValueLow", &T::m_ValueLow);
    c.Field("m_ValueHigh", &T::m_ValueHigh);
    c.Field("m_Date", &T::m_Date);
    c.Field("m_FormattedValue", &T::m_FormattedValue);
    c.Field("m_PlayerID", &T::m_PlayerID);
    c.Field("m_Rank", &T::m_Rank);
}

// Classes whose static methods the engine looks up by name and calls: the component
// attributes of script classes, and calls by name for coroutines and messages.
namespace VantaEngine
{
// Reads the component attributes of script classes for the engine's component rules.
// Each walk goes from the given class up to, not including, VantaEngine.RiziBehaviour
// and asks each class only for the attributes it declares itself.
class AttributeHelperEngine : public System::Object
{
    OBJRT_CLASS(AttributeHelperEngine, System::Object)

public:
    static objrt::Ref<System::Type> GetParentTypeDisallowingMultipleInclusion(objrt::Ref<System::Type> type);
    static objrt::Ref<objrt::Array<objrt::Ref<System::Type>>> GetRequiredComponents(objrt::Ref<System::Type> type);
    static bool CheckIsEditorScript(objrt::Ref<System::Type> type);
};
// Calls a script method by name with one argument through reflection, the runtime's
// binder choosing the overload and converting the argument.
class SetupCoroutine : public System::Object
{
    OBJRT_CLASS(SetupCoroutine, System::Object)

public:
    void ctor() { System::Object::ctor(); }
    static objrt::Ref<System::Object> InvokeMember(objrt::Ref<System::Object> behaviour, objrt::Ref<System::String> name,
                                                   objrt::Ref<System::Object> variable);
    static objrt::Ref<System::Object> InvokeStatic(objrt::Ref<System::Type> klass, objrt::Ref<System::String> name,
                                                   objrt::Ref<System::Object> variable);
};

namespace
{
// The classes from the type up to, not including, RiziBehaviour; nearest first.
std::vector<objrt::ClassInfo*> ScriptClassChain(const objrt::Ref<System::Type>& type)
{
    std::vector<objrt::ClassInfo*> chain;
    objrt::ClassInfo* behaviour = objrt::ClassOf<RiziBehaviour>();
    for (objrt::ClassInfo* k = type ? type->Class() : nullptr; k && k != behaviour; k = k->parent)
        chain.push_back(k);
    return chain;
}

template <class Attribute>
objrt::Ref<objrt::Array<objrt::Ref<System::Object>>> DeclaredAttributes(objrt::ClassInfo* klass)
{
    return objrt::reflection::GetClassAttributes(klass, objrt::ClassOf<Attribute>(), false);
}

namespace binding = objrt::reflection::binding;
// Any access, as a coroutine call from script code looks a method up.
constexpr int kInvokeInstance = binding::InvokeMethod | binding::NonPublic | binding::Public | binding::Instance;
constexpr int kInvokeStatic = binding::InvokeMethod | binding::NonPublic | binding::Public | binding::Static;

// A new argument array holding the argument, or none for null.
objrt::Ref<objrt::Array<objrt::Ref<System::Object>>> OneArgument(const objrt::Ref<System::Object>& argument)
{
    if (!argument)
        return nullptr;
    auto arguments = objrt::Array<objrt::Ref<System::Object>>::New(1);
    (*arguments)[0] = argument;
    return arguments;
}
}

objrt::Ref<System::Type> AttributeHelperEngine::GetParentTypeDisallowingMultipleInclusion(objrt::Ref<System::Type> type)
{
    std::vector<objrt::ClassInfo*> chain = ScriptClassChain(type);
    // The class nearest to RiziBehaviour first.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        if (DeclaredAttributes<DisallowMultipleComponent>(*it)->Length() > 0)
            return objrt::Ref<System::Type>((*it)->SystemType());
    return nullptr;
}

objrt::Ref<objrt::Array<objrt::Ref<System::Type>>> AttributeHelperEngine::GetRequiredComponents(
    objrt::Ref<System::Type> type)
{
    using TypeArray = objrt::Array<objrt::Ref<System::Type>>;
    if (!type)
        return nullptr;
    objrt::ClassInfo* behaviour = objrt::ClassOf<RiziBehaviour>();
    std::vector<objrt::Ref<System::Type>> found;
    bool started = false;
    for (objrt::ClassInfo* k : ScriptClassChain(type))
    {
        auto attributes = DeclaredAttributes<RequireComponent>(k);
        if (!started && attributes->Length() == 1 && k->parent == behaviour)
        {
            // A script deriving directly from RiziBehaviour with one attribute: its three slots as they are.
            auto require = (*attributes)[0].Cast<RequireComponent>();
            auto result = TypeArray::New(3);
            (*result)[0] = require->m_Type0;
            (*result)[1] = require->m_Type1;
            (*result)[2] = require->m_Type2;
            return result;
        }
        started = started || attributes->Length() > 0;
        for (int32_t i = 0; i < attributes->Length(); ++i)
        {
            auto require = (*attributes)[i].Cast<RequireComponent>();
            for (const objrt::Ref<System::Type>& required : {require->m_Type0, require->m_Type1, require->m_Type2})
                if (required)
                    found.push_back(required);
        }
    }
    if (!started)
        return nullptr;
    auto result = TypeArray::New(static_cast<int32_t>(found.size()));
    for (size_t i = 0; i < found.size(); ++i)
        (*result)[static_cast<int32_t>(i)] = found[i];
    return result;
}

bool AttributeHelperEngine::CheckIsEditorScript(objrt::Ref<System::Type> type)
{
    for (objrt::ClassInfo* k : ScriptClassChain(type))
        if (DeclaredAttributes<ExecuteInEditMode>(k)->Length() > 0)
            return true;
    return false;
}

objrt::Ref<System::Object> SetupCoroutine::InvokeMember(objrt::Ref<System::Object> behaviour,
                                                        objrt::Ref<System::String> name,
                                                        objrt::Ref<System::Object> variable)
{
    if (!behaviour)
        objrt::ThrowNullReference();
    auto arguments = OneArgument(variable);
    return objrt::Ref<System::Object>::FromRaw(objrt::reflection::InvokeMember(
        behaviour.Raw()->klass(), objrt::ToUtf8(name).c_str(), kInvokeInstance, behaviour.Raw(),
        reinterpret_cast<objrt::ArrayObject*>(arguments.Raw())));
}

objrt::Ref<System::Object> SetupCoroutine::InvokeStatic(objrt::Ref<System::Type> klass,
                                                        objrt::Ref<System::String> name,
                                                        objrt::Ref<System::Object> variable)
{
    if (!klass)
        objrt::ThrowNullReference();
    auto arguments = OneArgument(variable);
    return objrt::Ref<System::Object>::FromRaw(objrt::reflection::InvokeMember(
        klass->Class(), objrt::ToUtf8(name).c_str(), kInvokeStatic, nullptr,
        reinterpret_cast<objrt::ArrayObject*>(arguments.Raw())));
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(VantaEngine::AttributeHelperEngine, "VantaEngine", "AttributeHelperEngine")
{
    using T = VantaEngine::AttributeHelperEngine;
    c.Method("GetParentTypeDisallowingMultipleInclusion", &T::GetParentTypeDisallowingMultipleInclusion, Private);
    c.Method("GetRequiredComponents", &T::GetRequiredComponents, Private);
    c.Method("CheckIsEditorScript", &T::CheckIsEditorScript, Private);
}
OBJRT_REGISTER(VantaEngine::SetupCoroutine, "VantaEngine", "SetupCoroutine")
{
    c.Ctor(&VantaEngine::SetupCoroutine::ctor);
    c.Method("InvokeMember", &VantaEngine::SetupCoroutine::InvokeMember, Public);
    c.Method("InvokeStatic", &VantaEngine::SetupCoroutine::InvokeStatic, Public);
}

#define VANTA_VALUE_FIELDS_2(T, a, b)                                                                               \
    c.Field(#a, &T::a);                                                                                             \
    c.Field(#b, &T::b)

OBJRT_REGISTER(VantaEngine::Resolution, "VantaEngine", "Resolution")
{
    using T = VantaEngine::Resolution;
    VANTA_VALUE_FIELDS_2(T, m_Width, m_Height);
    c.Field("m_RefreshRate", &T::m_RefreshRate);
    c.Property("width", &T::get_width, &T::set_width, Public);
    c.Property("height", &T::get_height, &T::set_height, Public);
    c.Property("refreshRate", &T::get_refreshRate, &T::set_refreshRate, Public);
}
OBJRT_REGISTER(VantaEngine::Keyframe, "VantaEngine", "Keyframe")
{
    using T = VantaEngine::Keyframe;
    VANTA_VALUE_FIELDS_2(T, m_Time, m_Value);
    VANTA_VALUE_FIELDS_2(T, m_InTangent, m_OutTangent);
    c.Ctor(static_cast<void (T::*)(float, float)>(&T::ctor));
    c.Ctor(static_cast<void (T::*)(float, float, float, float)>(&T::ctor));
    c.Property("time", &T::get_time, nullptr, Public);
}
OBJRT_REGISTER(VantaEngine::GradientColorKey, "VantaEngine", "GradientColorKey")
{
    using T = VantaEngine::GradientColorKey;
    VANTA_VALUE_FIELDS_2(T, color, time);
    c.Ctor(&T::ctor);
}
OBJRT_REGISTER(VantaEngine::GradientAlphaKey, "VantaEngine", "GradientAlphaKey")
{
    using T = VantaEngine::GradientAlphaKey;
    VANTA_VALUE_FIELDS_2(T, alpha, time);
    c.Ctor(&T::ctor);
}

OBJRT_REGISTER(VantaEngine::ScriptableObject, "VantaEngine", "ScriptableObject")
{
    using T = VantaEngine::ScriptableObject;
    c.Method<objrt::Ref<T>(objrt::Ref<System::Type>)>("CreateInstance", &T::CreateInstance, Public);
    c.Method<objrt::Ref<T>(objrt::Ref<System::String>)>("CreateInstance", &T::CreateInstance, Public);
    c.Ctor(&T::ctor);
    c.Method("Internal_CreateScriptableObject", &T::Internal_CreateScriptableObject, Private);
    c.Method("CreateInstanceFromType", &T::CreateInstanceFromType, Private);
}
OBJRT_REGISTER(VantaEngine::ISerializationCallbackReceiver, "VantaEngine", "ISerializationCallbackReceiver")
{
    using T = VantaEngine::ISerializationCallbackReceiver;
    c.Method("OnBeforeSerialize", &T::OnBeforeSerialize, Public | Virtual | Abstract);
    c.Method("OnAfterDeserialize", &T::OnAfterDeserialize, Public | Virtual | Abstract);
}
OBJRT_REGISTER(VantaEngine::SerializeField, "VantaEngine", "SerializeField") {}
OBJRT_REGISTER(VantaEngine::SerializePrivateVariables, "VantaEngine", "SerializePrivateVariables") {}
OBJRT_REGISTER(VantaEngine::NotConvertedAttribute, "VantaEngine", "NotConvertedAttribute") {}
OBJRT_REGISTER(VantaEngine::NotRenamedAttribute, "VantaEngine", "NotRenamedAttribute") {}
OBJRT_REGISTER(VantaEngine::HideInInspector, "VantaEngine", "HideInInspector") {}
OBJRT_REGISTER(VantaEngine::WrapperlessIcall, "VantaEngine", "WrapperlessIcall") {}
OBJRT_REGISTER(VantaEngine::CanConvertToFlashAttribute, "VantaEngine", "CanConvertToFlashAttribute") {}
OBJRT_REGISTER(VantaEngine::WritableAttribute, "VantaEngine", "WritableAttribute") {}
OBJRT_REGISTER(VantaEngine::AssemblyIsEditorAssembly, "VantaEngine", "AssemblyIsEditorAssembly") {}
