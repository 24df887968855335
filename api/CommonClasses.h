#pragma once
// The script classes the engine looks up once at start-up (the script registry's
// common classes): the math value types, the wrapper bases and the classes the
// registry requires by name but the script API gives no members of their own
// (CharacterInfo, CacheIndex), which stand here with the least they need to be found
// (their name, place in the hierarchy and the methods the engine looks up).
#include "api/Behaviours.h"
#include "api/Textures.h"
#include "api/VantaObject.h"
#include "api/services/SystemInfo.h"
#include "api/values/Color.h"
#include "api/values/Geometry.h"
#include "api/values/Matrix4x4.h"
#include "api/values/Quaternion.h"
#include "api/values/Vector.h"
#include "objrt/core_types.h"
#include "objrt/interfaces.h"

namespace VantaEngine
{
struct Resolution
{
    int32_t m_Width, m_Height, m_RefreshRate;

    int32_t get_width() const { return m_Width; }
    void set_width(int32_t value) { m_Width = value; }
    int32_t get_height() const { return m_Height; }
    void set_height(int32_t value) { m_Height = value; }
    int32_t get_refreshRate() const { return m_RefreshRate; }
    void set_refreshRate(int32_t value) { m_RefreshRate = value; }
};
struct Keyframe
{
    float m_Time, m_Value, m_InTangent, m_OutTangent;

    // The script constructors: both tangents 0, or the four fields in order.
    void ctor(float time, float value)
    {
        m_Time = time;
        m_Value = value;
        m_InTangent = 0.0f;
        m_OutTangent = 0.0f;
    }
    void ctor(float time, float value, float inTangent, float outTangent)
    {
        m_Time = time;
        m_Value = value;
        m_InTangent = inTangent;
        m_OutTangent = outTangent;
    }
    float get_time() { return m_Time; }
};
struct GradientColorKey
{
    Color color;
    float time;

    void ctor(Color col, float keyTime)
    {
        color = col;
        time = keyTime;
    }
};
struct GradientAlphaKey
{
    float alpha, time;

    void ctor(float keyAlpha, float keyTime)
    {
        alpha = keyAlpha;
        time = keyTime;
    }
};

namespace SocialPlatforms::GameCenter
{
// The Game Center records the native back end fills, field by field in this order.
// A string is null when the platform has no text for it.
class GcUserProfileData : public System::Object
{
    OBJRT_CLASS(GcUserProfileData, System::Object)

public:
    objrt::Ref<System::String> userName;
    objrt::Ref<System::String> userID;
    int32_t isFriend;
    objrt::Ref<System::Object> image; // a Texture2D, or null
};
class GcAchievementDescriptionData : public System::Object
{
    OBJRT_CLASS(GcAchievementDescriptionData, System::Object)

public:
    objrt::Ref<System::String> m_Identifier;
    objrt::Ref<System::String> m_Title;
    objrt::Ref<System::Object> m_Image; // a Texture2D, or null
    objrt::Ref<System::String> m_AchievedDescription;
    objrt::Ref<System::String> m_UnachievedDescription;
    int32_t m_Hidden;
    int32_t m_Points;
};
class GcAchievementData : public System::Object
{
    OBJRT_CLASS(GcAchievementData, System::Object)

public:
    objrt::Ref<System::String> m_Identifier;
    double m_PercentCompleted;
    int32_t m_Completed;
    int32_t m_Hidden;
    int32_t m_LastReportedDate;
};
class GcScoreData : public System::Object
{
    OBJRT_CLASS(GcScoreData, System::Object)

public:
    objrt::Ref<System::String> m_Category;
    int32_t m_ValueLow;
    int32_t m_ValueHigh;
    int32_t m_Date;
    objrt::Ref<System::String> m_FormattedValue;
    objrt::Ref<System::String> m_PlayerID;
    int32_t m_Rank;
};
} // namespace SocialPlatforms::GameCenter

// Wrapper bases (Component, Behaviour and RiziBehaviour are in api/Behaviours.h).
class ScriptableObject : public Object
{
    OBJRT_CLASS(ScriptableObject, Object)

public:
    // A new scriptable object of the script class, its creation callbacks run; null
    // when the type is no script class.
    static objrt::Ref<ScriptableObject> CreateInstance(objrt::Ref<System::Type> type);
    // A new scriptable object of the script class of that name; null, with an error
    // logged, when there is none.
    static objrt::Ref<ScriptableObject> CreateInstance(objrt::Ref<System::String> className);
    // The constructor: an object made with `new` gets its engine object, with a warning
    // to use CreateInstance; one the engine made already has it.
    void ctor()
    {
        Object::ctor();
        Internal_CreateScriptableObject();
    }
    void Internal_CreateScriptableObject();
    // The internal call behind CreateInstance (type).
    static objrt::Ref<ScriptableObject> CreateInstanceFromType(objrt::Ref<System::Type> type);
    // Defined in api/Resources.h.
    template <class T> static objrt::Ref<T> CreateInstance();
};

class ISerializationCallbackReceiver : public objrt::Interface
{
    OBJRT_INTERFACE(ISerializationCallbackReceiver)

public:
    virtual void OnBeforeSerialize() = 0;
    virtual void OnAfterDeserialize() = 0;
};

// A keyframed float curve: the engine curve behind `m_Ptr`, made from a copy of the
// keys by the constructor (both wrap modes clamp) and freed by the finaliser; no member
// changes the keys afterwards. (RectOffset: api/GUIStyle.h; Gradient: api/Gradient.h.)
class AnimationCurve : public System::Object
{
    OBJRT_CLASS(AnimationCurve, System::Object)

public:
    void* m_Ptr; // the engine curve, owned

    void ctor(objrt::Ref<objrt::Array<Keyframe>> keys);
    void ctor() { ctor(nullptr); }
    void Finalize() override;

    // A curve that many holders may keep at once (a default every new component starts
    // with): nothing writes into its keys in place; a field holding it that is read from
    // a stream gets a curve of its own.
    static objrt::Ref<AnimationCurve> NewShared(objrt::Ref<objrt::Array<Keyframe>> keys);

    float Evaluate(float time);
    objrt::Ref<objrt::Array<Keyframe>> get_keys() { return GetKeys(); }
    Keyframe get_Item(int32_t index) { return GetKey_Internal(index); }
    int32_t get_length();

private:
    void Init(objrt::Ref<objrt::Array<Keyframe>> keys);
    void Cleanup();
    objrt::Ref<objrt::Array<Keyframe>> GetKeys();
    Keyframe GetKey_Internal(int32_t index);
};

// Attributes the script-field serializer looks for.
class SerializeField : public System::Attribute
{
    OBJRT_CLASS(SerializeField, System::Attribute)
};
class SerializePrivateVariables : public System::Attribute
{
    OBJRT_CLASS(SerializePrivateVariables, System::Attribute)
};
// Markers of the script library's own fields and classes; the field serialisation
// reads neither.
class NotConvertedAttribute : public System::Attribute
{
    OBJRT_CLASS(NotConvertedAttribute, System::Attribute)
};
class NotRenamedAttribute : public System::Attribute
{
    OBJRT_CLASS(NotRenamedAttribute, System::Attribute)
};
class HideInInspector : public System::Attribute
{
    OBJRT_CLASS(HideInInspector, System::Attribute)
};

// Marker attributes of the script library: no fields, a constructor that only runs the
// base's; nothing reads them.
class WrapperlessIcall : public System::Attribute
{
    OBJRT_CLASS(WrapperlessIcall, System::Attribute)
};
class CanConvertToFlashAttribute : public System::Attribute
{
    OBJRT_CLASS(CanConvertToFlashAttribute, System::Attribute)
};
class WritableAttribute : public System::Attribute
{
    OBJRT_CLASS(WritableAttribute, System::Attribute)
};
class AssemblyIsEditorAssembly : public System::Attribute
{
    OBJRT_CLASS(AssemblyIsEditorAssembly, System::Attribute)
};
}
