// Every internal call the script API's stubs declare, with the signature the stub
// declares: the function the engine or the shell registers under the name must have
// exactly that type, so that a stub never calls a function through the wrong type. A
// name with nothing registered yet is left to the stub's missing-call exception.
#include "Classes/Plugins/PluginNatives.h"
#include "Classes/UI/KeyboardBindings.h"
#include "Classes/Vanta/GameCenterBindings.h"
#include "Classes/Vanta/ShellBindings.h"
#include "Classes/Vanta/SystemInfoBindings.h"
#include "api/AssetBundle.h"
#include "api/Attributes.h"
#include "api/Behaviours.h"
#include "api/Camera.h"
#include "api/CommonClasses.h"
#include "api/GUI.h"
#include "api/GameObject.h"
#include "api/Material.h"
#include "api/RenderTexture.h"
#include "api/Resources.h"
#include "api/Screen.h"
#include "api/Sprites.h"
#include "api/StackTraceUtility.h"
#include "api/Textures.h"
#include "api/Transform.h"
#include "api/TypedComponentLookup.h"
#include "api/VantaAction.h"
#include "api/VantaObject.h"
#include "api/YieldInstructions.h"
#include "api/bindings/ApiBindings.h"
#include "api/services/Application.h"
#include "api/services/Debug.h"
#include "api/services/Input.h"
#include "api/services/PlayerPrefs.h"
#include "api/services/Random.h"
#include "api/services/SystemInfo.h"
#include "api/services/Time.h"
#include "api/services/TouchScreenKeyboard.h"
#include "api/services/WWW.h"
#include "api/social/GameCenter.h"
#include "api/values/Color.h"
#include "api/values/Geometry.h"
#include "api/values/Mathf.h"
#include "api/values/Matrix4x4.h"
#include "api/values/Quaternion.h"
#include "api/values/ValueText.h"
#include "api/values/Vector.h"
#include "objrt/icalls.h"
#include "runtime/core/math/Bounds.h"
#include "runtime/core/math/Color.h"
#include "runtime/core/math/Intersection.h"
#include "runtime/core/math/Matrix.h"
#include "runtime/core/math/Quaternion.h"
#include "runtime/core/math/Vector.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/player/ObjectDestruction.h"
#include "runtime/player/PlayerTestSupport.h"
#include "runtime/render/lighting/Light.h"
#include "runtime/scripting/RiziManager.h"
#include "runtime/scripting/ScriptingRuntime.h"
#include "runtime/scripting/ScriptingWrappers.h"
#include "runtime/scripting/bindings/FontBindings.h"
#include "runtime/scripting/bindings/GUIBindings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace VantaEngine
{
namespace
{
using System::String;

// One row of the table that the first test walks. It ties the name under which a stub looks up its
// function to the C++ function type through which the stub calls it. The lookup goes by name
// alone, so the compiler cannot compare the two sides; this pair is what makes the comparison
// possible at run time.
struct StubSignature
{
    // The managed name in full: namespace and class, two colons, the method, and the parameter
    // types in brackets without spaces. It is the lookup key, so it has to match the registered
    // name to the letter. The object of an instance method does not appear in it:
    // Behaviour::get_enabled() has empty brackets, though its C++ type takes a System::Object*.
    // The pointer is not owned; the rows give it string literals, which last as long as the
    // program.
    const char* name;
    // The number objrt::icalls::SigId gives for the function type. It can be compared directly
    // with the number Resolve reports for a registered function. Zero is not expected from a
    // registration: the test takes it to mean that no type was recorded.
    uint32_t signature;
};

// Sig is a plain function type such as void(System::Object*, bool), and each row has to spell it
// out because it cannot be deduced from the name. Nothing here compares Sig with the parameter
// list inside the name. A row with a mistaken type still compiles, and shows up only when a
// function is registered under that name. When a stub's declaration changes, its row has to change
// with it.
template <class Sig>
StubSignature Stub(const char* name)
{
    // The id is made from the whole type, the return type as well as the parameters. For a getter
    // such as float(System::Object*), where the object is the only argument, the return type is
    // the part that tells it from an int32_t getter.
    return {name, objrt::icalls::SigId<Sig>()};
}

// Builds the table anew at each call and returns it by value. The order of the rows does not
// matter, since each is looked up on its own. The function stands inside namespace VantaEngine, so
// an unqualified type is searched for there first and at global scope afterwards. That is why one
// camera row writes ::Ray, to name the global type, while the Bounds row writes plain Ray. Keep
// the spelling of a type when copying a row, as a similar name may be another type.
std::vector<StubSignature> StubSignatures()
{
    // How managed types appear in the rows: System.String is String*, System.Int32 and the enums
    // are int32_t, System.Boolean is bool, System.Char is char16_t, System.IntPtr is void*, arrays
    // are objrt::ArrayObject*, and engine objects are System::Object*. A struct passed by
    // reference, marked with &, is a pointer. Instance methods take their object first. The name
    // does not always tell the whole type: Input::get_mousePosition() fills a Vector3f*, and
    // TouchScreenKeyboard::set_active() takes an object and a bool. Names split over two literals
    // are joined by the compiler without a space, so the comma must end the first piece.
    return {
        Stub<bool(String*)>("VantaEngine.Application::CanStreamedLevelBeLoaded(System.String)"),
        Stub<int32_t()>("VantaEngine.Application::GetUserAuthorizationRequestMode_Internal()"),
        Stub<System::Object*(String*, int32_t, bool, bool)>("VantaEngine.Application::LoadLevelAsync(System.String,System.Int32,System.Boolean,System.Boolean)"),
        Stub<void(String*)>("VantaEngine.Application::OpenURL(System.String)"),
        Stub<void()>("VantaEngine.Application::Quit()"),
        Stub<void(bool, bool)>("VantaEngine.Application::ReplyToUserAuthorizationRequest(System.Boolean,System.Boolean)"),
        Stub<void(bool, bool)>("VantaEngine.Application::SetLogCallbackDefined(System.Boolean,System.Boolean)"),
        Stub<String*()>("VantaEngine.Application::get_dataPath()"),
        Stub<int32_t()>("VantaEngine.Application::get_internetReachability()"),
        Stub<bool()>("VantaEngine.Application::get_isEditor()"),
        Stub<bool()>("VantaEngine.Application::get_isPlaying()"),
        Stub<bool()>("VantaEngine.Application::get_isWebPlayer()"),
        Stub<String*()>("VantaEngine.Application::get_persistentDataPath()"),
        Stub<String*()>("VantaEngine.Application::get_streamingAssetsPath()"),
        Stub<int32_t()>("VantaEngine.Application::get_systemLanguage()"),
        Stub<String*()>("VantaEngine.Application::get_temporaryCachePath()"),
        Stub<String*()>("VantaEngine.Application::get_vantaVersion()"),
        Stub<void(int32_t)>("VantaEngine.Application::set_targetFrameRate(System.Int32)"),
        Stub<void(System::Object*)>("VantaEngine.AsyncOperation::InternalDestroy()"),
        Stub<bool(System::Object*)>("VantaEngine.Behaviour::get_enabled()"),
        Stub<bool(System::Object*)>("VantaEngine.Behaviour::get_isActiveAndEnabled()"),
        Stub<void(System::Object*, bool)>("VantaEngine.Behaviour::set_enabled(System.Boolean)"),
        Stub<bool(Bounds*, Vector3*)>("VantaEngine.Bounds::INTERNAL_CALL_Internal_Contains(VantaEngine.Bounds&," "VantaEngine.Vector3&)"),
        Stub<bool(Ray*, Bounds*, float*)>("VantaEngine.Bounds::INTERNAL_CALL_Internal_IntersectRay(VantaEngine.Ray&," "VantaEngine.Bounds&,System.Single&)"),
        Stub<float(Bounds*, Vector3*)>("VantaEngine.Bounds::INTERNAL_CALL_Internal_SqrDistance(VantaEngine.Bounds&," "VantaEngine.Vector3&)"),
        Stub<void(System::Object*, String*, System::Object*, int32_t)>("VantaEngine.Component::BroadcastMessage(System.String,System.Object,VantaEngine.SendMessageOptions)"),
        Stub<System::Object*(System::Object*, System::Object*)>("VantaEngine.Component::GetComponent(System.Type)"),
        Stub<objrt::ArrayObject*(System::Object*, System::Object*)>("VantaEngine.Component::GetComponents(System.Type)"),
        Stub<void(System::Object*, System::Object*, System::Object*, bool, bool, System::Object*)>("VantaEngine.Component::GetComponentsForListInternal(System.Type,System.Type,System.Boolean,System.Boolean," "System.Object)"),
        Stub<objrt::ArrayObject*(System::Object*, System::Object*)>("VantaEngine.Component::GetComponentsWithCorrectReturnType(System.Type)"),
        Stub<System::Object*(System::Object*)>("VantaEngine.Component::InternalGetGameObject()"),
        Stub<System::Object*(System::Object*)>("VantaEngine.Component::InternalGetTransform()"),
        Stub<void(System::Object*, String*, System::Object*, int32_t)>("VantaEngine.Component::SendMessage(System.String,System.Object,VantaEngine.SendMessageOptions)"),
        Stub<void(System::Object*, String*, System::Object*, int32_t)>("VantaEngine.Component::SendMessageUpwards(System.String,System.Object,VantaEngine.SendMessageOptions)"),
        Stub<System::Object*(System::Object*)>("VantaEngine.Component::get_camera()"),
        Stub<System::Object*(System::Object*)>("VantaEngine.Component::get_light()"),
        Stub<void(System::Object*)>("VantaEngine.Coroutine::ReleaseCoroutine()"),
        Stub<void()>("VantaEngine.Debug::Break()"),
        Stub<void(void*, void*, void*, float, bool)>("VantaEngine.Debug::INTERNAL_CALL_DrawLine(VantaEngine.Vector3&,VantaEngine.Vector3&,VantaEngine.Color&," "System.Single,System.Boolean)"),
        Stub<void(int32_t, String*, System::Object*)>("VantaEngine.Debug::Internal_Log(System.Int32,System.String,VantaEngine.Object)"),
        Stub<void(int32_t, String*, System::Object*)>("VantaEngine.Debug::Internal_LogQuiet(System.Int32,System.String,VantaEngine.Object)"),
        Stub<void(System::Object*, System::Object*)>("VantaEngine.Debug::Internal_LogException(System.Exception,VantaEngine.Object)"),
        Stub<bool()>("VantaEngine.Debug::get_isDebugBuild()"),
        Stub<System::Object*(System::Object*, String*)>("VantaEngine.GameObject::AddComponent(System.String)"),
        Stub<void(System::Object*, String*, System::Object*, int32_t)>("VantaEngine.GameObject::BroadcastMessage(System.String,System.Object,VantaEngine.SendMessageOptions)"),
        Stub<System::Object*(String*)>("VantaEngine.GameObject::Find(System.String)"),
        Stub<System::Object*(System::Object*, System::Object*)>("VantaEngine.GameObject::GetComponent(System.Type)"),
        Stub<System::Object*(System::Object*, String*)>("VantaEngine.GameObject::GetComponentByName(System.String)"),
        Stub<void(System::Object*, System::Object*, System::Object*, bool, bool, bool, System::Object*)>("VantaEngine.GameObject::GetComponentsForListInternal(System.Type,System.Type,System.Boolean,System.Boolean," "System.Boolean,System.Object)"),
        Stub<objrt::ArrayObject*(System::Object*, System::Object*, bool, bool, bool, bool)>("VantaEngine.GameObject::GetComponentsInternal(System.Type,System.Boolean,System.Boolean,System.Boolean," "System.Boolean)"),
        Stub<System::Object*(System::Object*, System::Object*)>("VantaEngine.GameObject::Internal_AddComponentWithType(System.Type)"),
        Stub<void(System::Object*, String*)>("VantaEngine.GameObject::Internal_CreateGameObject(VantaEngine.GameObject,System.String)"),
        Stub<void(System::Object*, String*, System::Object*, int32_t)>("VantaEngine.GameObject::SendMessage(System.String,System.Object,VantaEngine.SendMessageOptions)"),
        Stub<void(System::Object*, bool)>("VantaEngine.GameObject::SetActive(System.Boolean)"),
        Stub<bool(System::Object*)>("VantaEngine.GameObject::get_activeInHierarchy()"),
        Stub<bool(System::Object*)>("VantaEngine.GameObject::get_activeSelf()"),
        Stub<int32_t(System::Object*)>("VantaEngine.GameObject::get_layer()"),
        Stub<System::Object*(System::Object*)>("VantaEngine.GameObject::get_camera()"),
        Stub<System::Object*(System::Object*)>("VantaEngine.GameObject::get_light()"),
        Stub<System::Object*(System::Object*)>("VantaEngine.GameObject::get_transform()"),
        Stub<void(System::Object*, bool)>("VantaEngine.GameObject::set_isStatic(System.Boolean)"),
        Stub<void(System::Object*, int32_t)>("VantaEngine.GameObject::set_layer(System.Int32)"),
        Stub<void(int32_t, Vector3f*)>("VantaEngine.Gyroscope::gravity_Internal(System.Int32)"),
        Stub<void(int32_t, bool)>("VantaEngine.Gyroscope::setEnabled_Internal(System.Int32,System.Boolean)"),
        Stub<float(String*)>("VantaEngine.Input::GetAxis(System.String)"),
        Stub<float(String*)>("VantaEngine.Input::GetAxisRaw(System.String)"),
        Stub<bool(String*)>("VantaEngine.Input::GetButtonDown(System.String)"),
        Stub<bool(int32_t)>("VantaEngine.Input::GetKeyDownInt(System.Int32)"),
        Stub<bool(int32_t)>("VantaEngine.Input::GetKeyInt(System.Int32)"),
        Stub<bool(int32_t)>("VantaEngine.Input::GetKeyUpInt(System.Int32)"),
        Stub<bool(int32_t)>("VantaEngine.Input::GetMouseButton(System.Int32)"),
        Stub<bool(int32_t)>("VantaEngine.Input::GetMouseButtonDown(System.Int32)"),
        Stub<bool(int32_t)>("VantaEngine.Input::GetMouseButtonUp(System.Int32)"),
        Stub<void(int32_t, Touch*)>("VantaEngine.Input::GetTouch(System.Int32)"),
        Stub<void(const Vector2f*)>("VantaEngine.Input::INTERNAL_set_compositionCursorPos(VantaEngine.Vector2&)"),
        Stub<void(Vector3f*)>("VantaEngine.Input::get_acceleration()"),
        Stub<String*()>("VantaEngine.Input::get_compositionString()"),
        Stub<String*()>("VantaEngine.Input::get_inputString()"),
        Stub<void(Vector3f*)>("VantaEngine.Input::get_mousePosition()"),
        Stub<void(Vector2f*)>("VantaEngine.Input::get_mouseScrollDelta()"),
        Stub<bool()>("VantaEngine.Input::get_multiTouchEnabled()"),
        Stub<int32_t()>("VantaEngine.Input::get_touchCount()"),
        Stub<int32_t()>("VantaEngine.Input::mainGyroIndex_Internal()"),
        Stub<void(int32_t)>("VantaEngine.Input::set_imeCompositionMode(VantaEngine.IMECompositionMode)"),
        Stub<String*(int32_t)>("VantaEngine.LayerMask::LayerToName(System.Int32)"),
        Stub<int32_t(String*)>("VantaEngine.LayerMask::NameToLayer(System.String)"),
        Stub<float(float, float)>("VantaEngine.Mathf::PerlinNoise(System.Single,System.Single)"),
        Stub<void(Matrix4x4*, Matrix4x4*)>("VantaEngine.Matrix4x4::INTERNAL_CALL_Inverse(VantaEngine.Matrix4x4&)"),
        Stub<bool(Matrix4x4*, Matrix4x4*)>("VantaEngine.Matrix4x4::INTERNAL_CALL_Invert(VantaEngine.Matrix4x4&," "VantaEngine.Matrix4x4&)"),
        Stub<void(Matrix4x4*, Vector3*, Quaternion*, Vector3*)>("VantaEngine.Matrix4x4::INTERNAL_CALL_TRS(VantaEngine.Vector3&," "VantaEngine.Quaternion&,VantaEngine.Vector3&)"),
        Stub<void(Matrix4x4*, Matrix4x4*)>("VantaEngine.Matrix4x4::INTERNAL_CALL_Transpose(VantaEngine.Matrix4x4&)"),
        Stub<void(Matrix4x4*, float, float, float, float, float, float)>("VantaEngine.Matrix4x4::Ortho(System.Single,System.Single,System.Single," "System.Single,System.Single,System.Single)"),
        Stub<void(Matrix4x4*, float, float, float, float)>("VantaEngine.Matrix4x4::Perspective(System.Single,System.Single," "System.Single,System.Single)"),
        Stub<bool(const Matrix4x4*)>("VantaEngine.Matrix4x4::get_isIdentity()"),
        Stub<bool(System::Object*, System::Object*)>("VantaEngine.Object::CompareBaseObjectsInternal(VantaEngine.Object,VantaEngine.Object)"),
        Stub<void(System::Object*, float)>("VantaEngine.Object::Destroy(VantaEngine.Object,System.Single)"),
        Stub<void(System::Object*, bool)>("VantaEngine.Object::DestroyImmediate(VantaEngine.Object,System.Boolean)"),
        Stub<void(System::Object*, float)>("VantaEngine.Object::DestroyObject(VantaEngine.Object,System.Single)"),
        Stub<void(System::Object*)>("VantaEngine.Object::DontDestroyOnLoad(VantaEngine.Object)"),
        Stub<System::Object*(System::Object*)>("VantaEngine.Object::FindObjectsOfType(System.Type)"),
        Stub<System::Object*(System::Object*, Vector3f*, Quaternionf*)>("VantaEngine.Object::INTERNAL_CALL_Internal_InstantiateSingle(VantaEngine.Object,VantaEngine.Vector3&," "VantaEngine.Quaternion&)"),
        Stub<System::Object*(System::Object*)>("VantaEngine.Object::Internal_CloneSingle(VantaEngine.Object)"),
        Stub<String*(System::Object*)>("VantaEngine.Object::ToString()"),
        Stub<String*(System::Object*)>("VantaEngine.Object::get_name()"),
        Stub<void(System::Object*, int32_t)>("VantaEngine.Object::set_hideFlags(VantaEngine.HideFlags)"),
        Stub<void(System::Object*, String*)>("VantaEngine.Object::set_name(System.String)"),
        Stub<void(String*)>("VantaEngine.PlayerPrefs::DeleteKey(System.String)"),
        Stub<float(String*, float)>("VantaEngine.PlayerPrefs::GetFloat(System.String,System.Single)"),
        Stub<int32_t(String*, int32_t)>("VantaEngine.PlayerPrefs::GetInt(System.String,System.Int32)"),
        Stub<String * (String*, String*)>("VantaEngine.PlayerPrefs::GetString(System.String,System.String)"),
        Stub<bool(String*)>("VantaEngine.PlayerPrefs::HasKey(System.String)"),
        Stub<void()>("VantaEngine.PlayerPrefs::Save()"),
        Stub<bool(String*, float)>("VantaEngine.PlayerPrefs::TrySetFloat(System.String,System.Single)"),
        Stub<bool(String*, int32_t)>("VantaEngine.PlayerPrefs::TrySetInt(System.String,System.Int32)"),
        Stub<bool(String*, String*)>("VantaEngine.PlayerPrefs::TrySetSetString(System.String,System.String)"),
        Stub<uint32_t()>("VantaEngine.Profiler::get_usedHeapSize()"),
        Stub<void(Quaternion*, float, Vector3*)>("VantaEngine.Quaternion::INTERNAL_CALL_AngleAxis(System.Single," "VantaEngine.Vector3&)"),
        Stub<void(Quaternion*, Vector3*)>("VantaEngine.Quaternion::INTERNAL_CALL_Internal_FromEulerRad(" "VantaEngine.Vector3&)"),
        Stub<void(Vector3*, Quaternion*)>("VantaEngine.Quaternion::INTERNAL_CALL_Internal_ToEulerRad(" "VantaEngine.Quaternion&)"),
        Stub<void(Quaternion*, Quaternion*)>("VantaEngine.Quaternion::INTERNAL_CALL_Inverse(VantaEngine.Quaternion&)"),
        Stub<void(Quaternion*, Vector3*, Vector3*)>("VantaEngine.Quaternion::INTERNAL_CALL_LookRotation(VantaEngine.Vector3&," "VantaEngine.Vector3&)"),
        Stub<void(Quaternion*, Quaternion*, Quaternion*, float)>("VantaEngine.Quaternion::INTERNAL_CALL_Slerp(VantaEngine.Quaternion&," "VantaEngine.Quaternion&,System.Single)"),
        Stub<int32_t(int32_t, int32_t)>("VantaEngine.Random::RandomRangeInt(System.Int32,System.Int32)"),
        Stub<float(float, float)>("VantaEngine.Random::Range(System.Single,System.Single)"),
        Stub<float()>("VantaEngine.Random::get_value()"),
        Stub<System::Object*(System::String*, System::Object*)>("VantaEngine.Resources::Load(System.String,System.Type)"),
        Stub<System::Object*(System::String*, System::Object*)>("VantaEngine.Resources::LoadAssetAtPath(System.String,System.Type)"),
        Stub<objrt::ArrayObject*(System::String*, System::Object*)>("VantaEngine.Resources::LoadAll(System.String,System.Type)"),
        Stub<System::Object*(System::Object*, System::String*)>("VantaEngine.Resources::GetBuiltinResource(System.Type,System.String)"),
        Stub<System::Object*()>("VantaEngine.Resources::UnloadUnusedAssets()"),
        Stub<objrt::ArrayObject*(System::Object*)>("VantaEngine.Resources::FindObjectsOfTypeAll(System.Type)"),
        Stub<System::Object*(System::String*)>("VantaEngine.ScriptableObject::CreateInstance(System.String)"),
        Stub<void(System::Object*)>(
            "VantaEngine.ScriptableObject::Internal_CreateScriptableObject(VantaEngine.ScriptableObject)"),
        Stub<void(System::Object*)>("VantaEngine.Resources::UnloadAsset(VantaEngine.Object)"),
        Stub<System::Object*(System::Object*)>("VantaEngine.Font::get_material()"),
        Stub<bool(System::Object*, char16_t)>("VantaEngine.Font::HasCharacter(System.Char)"),
        Stub<bool(System::Object*)>("VantaEngine.Font::get_dynamic()"),
        Stub<int32_t(System::Object*)>("VantaEngine.Font::get_fontSize()"),
        Stub<String*(System::Object*)>("VantaEngine.TextAsset::get_text()"),
        Stub<objrt::ArrayObject*(System::Object*)>("VantaEngine.TextAsset::get_bytes()"),
        Stub<System::Object*(String*)>("VantaEngine.Shader::Find(System.String)"),
        Stub<bool(System::Object*)>("VantaEngine.Shader::get_isSupported()"),
        Stub<void(int32_t)>("VantaEngine.Shader::set_globalMaximumLOD(System.Int32)"),
        Stub<int32_t(String*)>("VantaEngine.Shader::PropertyToID(System.String)"),
        Stub<void(System::Object*, System::Object*)>("VantaEngine.Material::Internal_CreateWithShader(VantaEngine.Material," "VantaEngine.Shader)"),
        Stub<void(System::Object*, System::Object*)>("VantaEngine.Material::Internal_CreateWithMaterial(VantaEngine.Material," "VantaEngine.Material)"),
        Stub<System::Object*(System::Object*)>("VantaEngine.Material::get_shader()"),
        Stub<void(System::Object*, System::Object*)>("VantaEngine.Material::set_shader(VantaEngine.Shader)"),
        Stub<void(System::Object*, int32_t, ColorRGBAf*)>("VantaEngine.Material::GetColor(System.Int32,VantaEngine.Color&)"),
        Stub<void(System::Object*, int32_t, ColorRGBAf*)>("VantaEngine.Material::INTERNAL_CALL_SetColor(VantaEngine.Material,System.Int32," "VantaEngine.Color&)"),
        Stub<void(System::Object*, int32_t, System::Object*)>("VantaEngine.Material::SetTexture(System.Int32,VantaEngine.Texture)"),
        Stub<System::Object*(System::Object*, int32_t)>("VantaEngine.Material::GetTexture(System.Int32)"),
        Stub<void(System::Object*, String*, Vector2f*)>("VantaEngine.Material::INTERNAL_CALL_SetTextureOffset(VantaEngine.Material," "System.String,VantaEngine.Vector2&)"),
        Stub<void(System::Object*, String*, Vector2f*)>("VantaEngine.Material::INTERNAL_CALL_GetTextureOffset(VantaEngine.Material," "System.String,VantaEngine.Vector2&)"),
        Stub<void(System::Object*, String*, Vector2f*)>("VantaEngine.Material::INTERNAL_CALL_SetTextureScale(VantaEngine.Material," "System.String,VantaEngine.Vector2&)"),
        Stub<void(System::Object*, int32_t, Matrix4x4f*)>("VantaEngine.Material::INTERNAL_CALL_SetMatrix(VantaEngine.Material,System.Int32," "VantaEngine.Matrix4x4&)"),
        Stub<void(System::Object*, int32_t, float)>("VantaEngine.Material::SetFloat(System.Int32,System.Single)"),
        Stub<float(System::Object*, int32_t)>("VantaEngine.Material::GetFloat(System.Int32)"),
        Stub<void(System::Object*, String*, System::Object*)>("VantaEngine.Material::SetBuffer(System.String,VantaEngine.ComputeBuffer)"),
        Stub<bool(System::Object*, int32_t)>("VantaEngine.Material::HasProperty(System.Int32)"),
        Stub<int32_t(System::Object*)>("VantaEngine.Material::get_passCount()"),
        Stub<bool(System::Object*, int32_t)>("VantaEngine.Material::SetPass(System.Int32)"),
        Stub<int32_t(System::Object*)>("VantaEngine.Material::get_renderQueue()"),
        Stub<void(System::Object*, int32_t, int32_t, int32_t)>("VantaEngine.ComputeBuffer::InitBuffer(VantaEngine.ComputeBuffer,System.Int32," "System.Int32,VantaEngine.ComputeBufferType)"),
        Stub<void(System::Object*)>("VantaEngine.ComputeBuffer::DestroyBuffer(VantaEngine.ComputeBuffer)"),
        Stub<void(System::Object*, objrt::ArrayObject*, int32_t)>("VantaEngine.ComputeBuffer::InternalSetData(System.Array,System.Int32)"),
        Stub<void(System::Object*, System::Object*, int32_t)>("VantaEngine.ComputeBuffer::CopyCount(VantaEngine.ComputeBuffer," "VantaEngine.ComputeBuffer,System.Int32)"),
        Stub<void(System::Object*)>("VantaEngine.RenderTexture::Internal_CreateRenderTexture(VantaEngine.RenderTexture)"),
        Stub<void(System::Object*, bool)>("VantaEngine.RenderTexture::Internal_SetSRGBReadWrite(VantaEngine.RenderTexture," "System.Boolean)"),
        Stub<int32_t(System::Object*)>("VantaEngine.RenderTexture::Internal_GetWidth(VantaEngine.RenderTexture)"),
        Stub<void(System::Object*, int32_t)>("VantaEngine.RenderTexture::Internal_SetWidth(VantaEngine.RenderTexture,System.Int32)"),
        Stub<int32_t(System::Object*)>("VantaEngine.RenderTexture::Internal_GetHeight(VantaEngine.RenderTexture)"),
        Stub<void(System::Object*, int32_t)>("VantaEngine.RenderTexture::Internal_SetHeight(VantaEngine.RenderTexture,System.Int32)"),
        Stub<void(System::Object*, int32_t)>("VantaEngine.RenderTexture::set_depth(System.Int32)"),
        Stub<int32_t(System::Object*)>("VantaEngine.RenderTexture::get_format()"),
        Stub<void(System::Object*, int32_t)>("VantaEngine.RenderTexture::set_format(VantaEngine.RenderTextureFormat)"),
        Stub<void(System::Object*)>("VantaEngine.RenderTexture::INTERNAL_CALL_DiscardContents(VantaEngine.RenderTexture)"),
        Stub<void(System::Object*)>("VantaEngine.RenderTexture::INTERNAL_CALL_MarkRestoreExpected(VantaEngine.RenderTexture)"),
        Stub<void(System::Object*)>("VantaEngine.RenderTexture::set_active(VantaEngine.RenderTexture)"),
        Stub<System::Object*(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t)>("VantaEngine.RenderTexture::GetTemporary(System.Int32,System.Int32,System.Int32," "VantaEngine.RenderTextureFormat,VantaEngine.RenderTextureReadWrite,System.Int32)"),
        Stub<void(System::Object*)>("VantaEngine.RenderTexture::ReleaseTemporary(VantaEngine.RenderTexture)"),
        Stub<String*(System::Object*)>("VantaEngine.GUIStyle::get_name()"),
        Stub<void(System::Object*, String*)>("VantaEngine.GUIStyle::set_name(System.String)"),
        Stub<void(System::Object*)>("VantaEngine.GUIStyle::Init()"),
        Stub<void(System::Object*)>("VantaEngine.GUIStyle::Cleanup()"),
        // The immediate-mode GUI core.
        Stub<void(System::Object*)>("VantaEngine.Event::Init()"),
        Stub<void(System::Object*)>("VantaEngine.Event::Cleanup()"),
        Stub<int32_t(System::Object*)>("VantaEngine.Event::get_rawType()"),
        Stub<int32_t(System::Object*)>("VantaEngine.Event::get_type()"),
        Stub<int32_t(System::Object*, int32_t)>("VantaEngine.Event::GetTypeForControl(System.Int32)"),
        Stub<void(System::Object*, Vector2f*)>("VantaEngine.Event::Internal_GetMousePosition(VantaEngine.Vector2&)"),
        Stub<void(System::Object*, Vector2f*)>("VantaEngine.Event::Internal_GetMouseDelta(VantaEngine.Vector2&)"),
        Stub<int32_t(System::Object*)>("VantaEngine.Event::get_modifiers()"),
        Stub<char16_t(System::Object*)>("VantaEngine.Event::get_character()"),
        Stub<String*(System::Object*)>("VantaEngine.Event::get_commandName()"),
        Stub<int32_t(System::Object*)>("VantaEngine.Event::get_keyCode()"),
        Stub<void(System::Object*)>("VantaEngine.Event::Use()"),
        Stub<bool(System::Object*)>("VantaEngine.Event::PopEvent(VantaEngine.Event)"),
        Stub<void(void*)>("VantaEngine.Event::Internal_SetNativeEvent(System.IntPtr)"),
        Stub<int32_t(int32_t, int32_t)>("VantaEngine.GUIUtility::GetControlID(System.Int32,VantaEngine.FocusType)"),
        Stub<int32_t(int32_t, int32_t, Rectf*)>("VantaEngine.GUIUtility::INTERNAL_CALL_Internal_GetNextControlID2(System.Int32," "VantaEngine.FocusType,VantaEngine.Rect&)"),
        Stub<int32_t()>("VantaEngine.GUIUtility::Internal_GetHotControl()"),
        Stub<void(int32_t)>("VantaEngine.GUIUtility::Internal_SetHotControl(System.Int32)"),
        Stub<int32_t()>("VantaEngine.GUIUtility::get_keyboardControl()"),
        Stub<void(int32_t)>("VantaEngine.GUIUtility::set_keyboardControl(System.Int32)"),
        Stub<bool()>("VantaEngine.GUIUtility::get_mouseUsed()"),
        Stub<void(bool)>("VantaEngine.GUIUtility::set_mouseUsed(System.Boolean)"),
        Stub<int32_t()>("VantaEngine.GUIUtility::Internal_GetGUIDepth()"),
        Stub<void()>("VantaEngine.GUIUtility::Internal_ExitGUI()"),
        Stub<void(Rectf*, Vector2f*, Vector2f*, bool)>("VantaEngine.GUIClip::INTERNAL_CALL_Push(VantaEngine.Rect&,VantaEngine.Vector2&," "VantaEngine.Vector2&,System.Boolean)"),
        Stub<void()>("VantaEngine.GUIClip::Pop()"),
        Stub<bool()>("VantaEngine.GUI::get_enabled()"),
        Stub<void(bool)>("VantaEngine.GUI::set_enabled(System.Boolean)"),
        Stub<void(bool)>("VantaEngine.GUI::set_changed(System.Boolean)"),
        Stub<void(ColorRGBAf*)>("VantaEngine.GUI::INTERNAL_set_backgroundColor(VantaEngine.Color&)"),
        Stub<void(ColorRGBAf*)>("VantaEngine.GUI::INTERNAL_set_contentColor(VantaEngine.Color&)"),
        Stub<bool()>("VantaEngine.GUI::get_usePageScrollbars()"),
        // The script GUI's controls, styles, looks, offsets and skins.
        Stub<void(String*)>("VantaEngine.GUI::Internal_SetTooltip(System.String)"),
        Stub<void()>("VantaEngine.GUI::InternalRepaintEditorWindow()"),
        Stub<void(Rectf*, System::Object*, void*)>("VantaEngine.GUI::INTERNAL_CALL_DoLabel(VantaEngine.Rect&,VantaEngine.GUIContent," "System.IntPtr)"),
        Stub<bool(Rectf*, System::Object*, void*)>("VantaEngine.GUI::INTERNAL_CALL_DoButton(VantaEngine.Rect&,VantaEngine.GUIContent," "System.IntPtr)"),
        Stub<bool(Rectf*, int32_t, bool, System::Object*, void*)>("VantaEngine.GUI::INTERNAL_CALL_DoToggle(VantaEngine.Rect&,System.Int32," "System.Boolean,VantaEngine.GUIContent,System.IntPtr)"),
        Stub<String*()>("VantaEngine.GUIUtility::get_systemCopyBuffer()"),
        Stub<void(String*)>("VantaEngine.GUIUtility::set_systemCopyBuffer(System.String)"),
        Stub<System::Object*(int32_t)>("VantaEngine.GUIUtility::Internal_GetDefaultSkin(System.Int32)"),
        Stub<int32_t()>("VantaEngine.Application::get_platform()"),
        Stub<void*(System::Object*, int32_t)>("VantaEngine.GUIStyle::GetStyleStatePtr(System.Int32)"),
        Stub<void*(System::Object*, int32_t)>("VantaEngine.GUIStyle::GetRectOffsetPtr(System.Int32)"),
        Stub<void(System::Object*, int32_t, void*)>("VantaEngine.GUIStyle::AssignRectOffset(System.Int32,System.IntPtr)"),
        Stub<int32_t(System::Object*)>("VantaEngine.GUIStyle::get_imagePosition()"),
        Stub<void(System::Object*, int32_t)>("VantaEngine.GUIStyle::set_alignment(VantaEngine.TextAnchor)"),
        Stub<bool(System::Object*)>("VantaEngine.GUIStyle::get_wordWrap()"),
        Stub<void(System::Object*, bool)>("VantaEngine.GUIStyle::set_wordWrap(System.Boolean)"),
        Stub<void(System::Object*, Vector2f*)>("VantaEngine.GUIStyle::INTERNAL_set_contentOffset(VantaEngine.Vector2&)"),
        Stub<float(System::Object*)>("VantaEngine.GUIStyle::get_fixedWidth()"),
        Stub<float(System::Object*)>("VantaEngine.GUIStyle::get_fixedHeight()"),
        Stub<bool(System::Object*)>("VantaEngine.GUIStyle::get_stretchWidth()"),
        Stub<void(System::Object*, bool)>("VantaEngine.GUIStyle::set_stretchWidth(System.Boolean)"),
        Stub<bool(System::Object*)>("VantaEngine.GUIStyle::get_stretchHeight()"),
        Stub<void(System::Object*, bool)>("VantaEngine.GUIStyle::set_stretchHeight(System.Boolean)"),
        Stub<void(System::Object*, int32_t)>("VantaEngine.GUIStyle::set_fontSize(System.Int32)"),
        Stub<void(System::Object*, int32_t)>("VantaEngine.GUIStyle::set_fontStyle(VantaEngine.FontStyle)"),
        Stub<float(void*)>("VantaEngine.GUIStyle::Internal_GetLineHeight(System.IntPtr)"),
        Stub<void(System::Object*, GUIStyleDrawArguments*)>("VantaEngine.GUIStyle::Internal_Draw(VantaEngine.GUIContent," "VantaEngine.Internal_DrawArguments&)"),
        Stub<void(void*, Rectf*, System::Object*, int32_t, bool)>("VantaEngine.GUIStyle::INTERNAL_CALL_Internal_Draw2(System.IntPtr," "VantaEngine.Rect&,VantaEngine.GUIContent,System.Int32,System.Boolean)"),
        Stub<void(void*, System::Object*, Vector2f*)>("VantaEngine.GUIStyle::Internal_CalcSize(System.IntPtr,VantaEngine.GUIContent," "VantaEngine.Vector2&)"),
        Stub<float(void*, System::Object*, float)>("VantaEngine.GUIStyle::Internal_CalcHeight(System.IntPtr,VantaEngine.GUIContent," "System.Single)"),
        Stub<void(void*, System::Object*, float*, float*)>("VantaEngine.GUIStyle::Internal_CalcMinMaxWidth(System.IntPtr," "VantaEngine.GUIContent,System.Single&,System.Single&)"),
        Stub<void(void*, Rectf*, System::Object*, int32_t, Vector2f*)>("VantaEngine.GUIStyle::INTERNAL_CALL_Internal_GetCursorPixelPosition(" "System.IntPtr,VantaEngine.Rect&,VantaEngine.GUIContent,System.Int32," "VantaEngine.Vector2&)"),
        Stub<System::Object*(System::Object*)>("VantaEngine.GUIStyle::GetFontInternal()"),
        Stub<void(System::Object*)>("VantaEngine.GUIStyle::SetDefaultFont(VantaEngine.Font)"),
        Stub<void(System::Object*)>("VantaEngine.GUIStyleState::Init()"),
        Stub<void(System::Object*)>("VantaEngine.GUIStyleState::Cleanup()"),
        Stub<void(System::Object*, System::Object*)>("VantaEngine.GUIStyleState::SetBackgroundInternal(VantaEngine.Texture2D)"),
        Stub<System::Object*(System::Object*)>("VantaEngine.GUIStyleState::GetBackgroundInternal()"),
        Stub<void(System::Object*, ColorRGBAf*)>("VantaEngine.GUIStyleState::INTERNAL_set_textColor(VantaEngine.Color&)"),
        Stub<void(System::Object*)>("VantaEngine.RectOffset::Init()"),
        Stub<void(System::Object*)>("VantaEngine.RectOffset::Cleanup()"),
        Stub<int32_t(System::Object*)>("VantaEngine.RectOffset::get_left()"),
        Stub<void(System::Object*, int32_t)>("VantaEngine.RectOffset::set_left(System.Int32)"),
        Stub<int32_t(System::Object*)>("VantaEngine.RectOffset::get_right()"),
        Stub<void(System::Object*, int32_t)>("VantaEngine.RectOffset::set_right(System.Int32)"),
        Stub<int32_t(System::Object*)>("VantaEngine.RectOffset::get_top()"),
        Stub<void(System::Object*, int32_t)>("VantaEngine.RectOffset::set_top(System.Int32)"),
        Stub<int32_t(System::Object*)>("VantaEngine.RectOffset::get_bottom()"),
        Stub<void(System::Object*, int32_t)>("VantaEngine.RectOffset::set_bottom(System.Int32)"),
        Stub<int32_t(System::Object*)>("VantaEngine.RectOffset::get_horizontal()"),
        Stub<int32_t(System::Object*)>("VantaEngine.RectOffset::get_vertical()"),
        Stub<void(System::Object*, Rectf*, Rectf*)>("VantaEngine.RectOffset::INTERNAL_CALL_Add(VantaEngine.RectOffset," "VantaEngine.Rect&,VantaEngine.Rect&)"),
        Stub<void(System::Object*, Rectf*, Rectf*)>("VantaEngine.RectOffset::INTERNAL_CALL_Remove(VantaEngine.RectOffset," "VantaEngine.Rect&,VantaEngine.Rect&)"),
        Stub<void(System::Object*)>("VantaEngine.RiziBehaviour::.ctor()"),
        Stub<void(System::Object*, String*)>("VantaEngine.RiziBehaviour::CancelInvoke(System.String)"),
        Stub<void(System::Object*, String*, float)>("VantaEngine.RiziBehaviour::Invoke(System.String,System.Single)"),
        Stub<void(System::Object*, String*, float, float)>("VantaEngine.RiziBehaviour::InvokeRepeating(System.String,System.Single,System.Single)"),
        Stub<System::Object*(System::Object*, String*, System::Object*)>("VantaEngine.RiziBehaviour::StartCoroutine(System.String,System.Object)"),
        Stub<System::Object*(System::Object*, System::Object*)>("VantaEngine.RiziBehaviour::StartCoroutine_Auto(System.Collections.IEnumerator)"),
        Stub<void(System::Object*, System::Object*)>("VantaEngine.RiziBehaviour::StartCoroutineNoHandle(System.Collections.IEnumerator)"),
        Stub<void(System::Object*)>("VantaEngine.RiziBehaviour::StopAllCoroutines()"),
        Stub<void(System::Object*, String*)>("VantaEngine.RiziBehaviour::StopCoroutine(System.String)"),
        Stub<void(System::Object*, System::Object*)>("VantaEngine.RiziBehaviour::StopCoroutineViaEnumerator_Auto(System.Collections.IEnumerator)"),
        Stub<void(System::Object*, System::Object*)>("VantaEngine.RiziBehaviour::StopCoroutine_Auto(VantaEngine.Coroutine)"),
        Stub<System::Object*(System::Object*)>("VantaEngine.ScriptableObject::CreateInstanceFromType(System.Type)"),
        Stub<bool(int32_t)>("VantaEngine.SystemInfo::SupportsRenderTextureFormat(System.Int32)"),
        Stub<int32_t()>("VantaEngine.SystemInfo::get_deviceType()"),
        Stub<float()>("VantaEngine.Time::get_deltaTime()"),
        Stub<float()>("VantaEngine.Time::get_fixedDeltaTime()"),
        Stub<int32_t()>("VantaEngine.Time::get_frameCount()"),
        Stub<float()>("VantaEngine.Time::get_maximumDeltaTime()"),
        Stub<float()>("VantaEngine.Time::get_realtimeSinceStartup()"),
        Stub<float()>("VantaEngine.Time::get_time()"),
        Stub<float()>("VantaEngine.Time::get_timeScale()"),
        Stub<float()>("VantaEngine.Time::get_unscaledDeltaTime()"),
        Stub<float()>("VantaEngine.Time::get_unscaledTime()"),
        Stub<void(float)>("VantaEngine.Time::set_timeScale(System.Single)"),
        Stub<void(System::Object*)>("VantaEngine.TouchScreenKeyboard::Destroy()"),
        Stub<void(System::Object*, TouchScreenKeyboard_InternalConstructorHelperArguments*, String*, String*)>("VantaEngine.TouchScreenKeyboard::TouchScreenKeyboard_InternalConstructorHelper()"),
        Stub<bool(System::Object*)>("VantaEngine.TouchScreenKeyboard::get_active()"),
        Stub<bool(System::Object*)>("VantaEngine.TouchScreenKeyboard::get_done()"),
        Stub<String*(System::Object*)>("VantaEngine.TouchScreenKeyboard::get_text()"),
        Stub<bool(System::Object*)>("VantaEngine.TouchScreenKeyboard::get_wasCanceled()"),
        Stub<void(System::Object*, bool)>("VantaEngine.TouchScreenKeyboard::set_active()"),
        Stub<void(bool)>("VantaEngine.TouchScreenKeyboard::set_hideInput()"),
        Stub<void(System::Object*, String*)>("VantaEngine.TouchScreenKeyboard::set_text()"),
        Stub<void(System::Object*)>("VantaEngine.Transform::DetachChildren()"),
        Stub<System::Object*(System::Object*, String*)>("VantaEngine.Transform::Find(System.String)"),
        Stub<System::Object*(System::Object*, int32_t)>("VantaEngine.Transform::GetChild(System.Int32)"),
        Stub<void(System::Object*, Vector3f*, Vector3f*)>("VantaEngine.Transform::INTERNAL_CALL_LookAt(VantaEngine.Transform," "VantaEngine.Vector3&,VantaEngine.Vector3&)"),
        Stub<void(System::Object*, Vector3f*, float)>("VantaEngine.Transform::INTERNAL_CALL_RotateAroundInternal(VantaEngine.Transform," "VantaEngine.Vector3&,System.Single)"),
        Stub<void(System::Object*, Matrix4x4f*)>("VantaEngine.Transform::INTERNAL_get_localToWorldMatrix(VantaEngine.Matrix4x4&)"),
        Stub<void(System::Object*, Vector3f*)>("VantaEngine.Transform::INTERNAL_get_lossyScale(VantaEngine.Vector3&)"),
        Stub<void(System::Object*, Matrix4x4f*)>("VantaEngine.Transform::INTERNAL_get_worldToLocalMatrix(VantaEngine.Matrix4x4&)"),
        Stub<void(System::Object*)>("VantaEngine.Transform::SetAsFirstSibling()"),
        Stub<void(System::Object*, System::Object*, bool)>("VantaEngine.Transform::SetParent(VantaEngine.Transform,System.Boolean)"),
        Stub<int32_t(System::Object*)>("VantaEngine.Transform::get_childCount()"),
        Stub<bool(System::Object*)>("VantaEngine.Transform::get_hasChanged()"),
        Stub<System::Object*(System::Object*)>("VantaEngine.Transform::get_parentInternal()"),
        Stub<System::Object*(System::Object*)>("VantaEngine.Transform::get_root()"),
        Stub<void(System::Object*, bool)>("VantaEngine.Transform::set_hasChanged(System.Boolean)"),
        Stub<void(System::Object*, System::Object*)>("VantaEngine.Transform::set_parentInternal(VantaEngine.Transform)"),
        Stub<void(Vector3*, Vector3*, Vector3*, float)>("VantaEngine.Vector3::INTERNAL_CALL_Slerp(VantaEngine.Vector3&,VantaEngine.Vector3&," "System.Single)"),
        Stub<void(System::Object*, String*, int32_t, uint32_t)>("VantaEngine.WWW::.ctor(System.String,System.Int32,System.UInt32)"),
        Stub<void(System::Object*, bool)>("VantaEngine.WWW::DestroyWWW(System.Boolean)"),
        Stub<void(System::Object*, String*, objrt::ArrayObject*, objrt::ArrayObject*)>("VantaEngine.WWW::InitWWW(System.String,System.Byte[],System.String[])"),
        Stub<objrt::ArrayObject*(System::Object*)>("VantaEngine.WWW::get_bytes()"),
        Stub<String*(System::Object*)>("VantaEngine.WWW::get_error()"),
        Stub<bool(System::Object*)>("VantaEngine.WWW::get_isDone()"),
        Stub<float(System::Object*)>("VantaEngine.WWW::get_progress()"),
        Stub<String*(System::Object*)>("VantaEngine.WWW::get_responseHeadersString()"),
        Stub<String*(System::Object*)>("VantaEngine.WWW::get_url()"),
        Stub<void(String*)>("VantaEngine.iPhone::SetNoBackupFlag(System.String)"),
        Stub<String*()>("VantaEngine.iPhone::get_advertisingIdentifier()"),
        Stub<bool()>("VantaEngine.iPhone::get_advertisingTrackingEnabled()"),
        Stub<int32_t()>("VantaEngine.iPhone::get_generation()"),
        Stub<void(System::Object*, Vector3f*)>("VantaEngine.Transform::INTERNAL_get_position(VantaEngine.Vector3&)"),
        Stub<void(System::Object*, Vector3f*)>("VantaEngine.Transform::INTERNAL_set_position(VantaEngine.Vector3&)"),
        Stub<void(System::Object*, Vector3f*)>("VantaEngine.Transform::INTERNAL_get_localPosition(VantaEngine.Vector3&)"),
        Stub<void(System::Object*, Vector3f*)>("VantaEngine.Transform::INTERNAL_set_localPosition(VantaEngine.Vector3&)"),
        Stub<void(System::Object*, Quaternionf*)>("VantaEngine.Transform::INTERNAL_get_rotation(VantaEngine.Quaternion&)"),
        Stub<void(System::Object*, Quaternionf*)>("VantaEngine.Transform::INTERNAL_set_rotation(VantaEngine.Quaternion&)"),
        Stub<void(System::Object*, Quaternionf*)>("VantaEngine.Transform::INTERNAL_get_localRotation(VantaEngine.Quaternion&)"),
        Stub<void(System::Object*, Quaternionf*)>("VantaEngine.Transform::INTERNAL_set_localRotation(VantaEngine.Quaternion&)"),
        Stub<void(System::Object*, Vector3f*)>("VantaEngine.Transform::INTERNAL_get_localEulerAngles(VantaEngine.Vector3&)"),
        Stub<void(System::Object*, Vector3f*)>("VantaEngine.Transform::INTERNAL_set_localEulerAngles(VantaEngine.Vector3&)"),
        Stub<void(System::Object*, Vector3f*)>("VantaEngine.Transform::INTERNAL_get_localScale(VantaEngine.Vector3&)"),
        Stub<void(System::Object*, Vector3f*)>("VantaEngine.Transform::INTERNAL_set_localScale(VantaEngine.Vector3&)"),
        Stub<Vector3f(System::Object*, Vector3f*)>("VantaEngine.Transform::INTERNAL_CALL_TransformDirection(VantaEngine.Transform,VantaEngine.Vector3&)"),
        Stub<Vector3f(System::Object*, Vector3f*)>("VantaEngine.Transform::INTERNAL_CALL_InverseTransformDirection(VantaEngine.Transform,VantaEngine.Vector3&)"),
        Stub<Vector3f(System::Object*, Vector3f*)>("VantaEngine.Transform::INTERNAL_CALL_TransformPoint(VantaEngine.Transform,VantaEngine.Vector3&)"),
        Stub<Vector3f(System::Object*, Vector3f*)>("VantaEngine.Transform::INTERNAL_CALL_InverseTransformPoint(VantaEngine.Transform,VantaEngine.Vector3&)"),
        Stub<String*()>("VantaEngine.SystemInfo::get_operatingSystem()"),
        Stub<int32_t()>("VantaEngine.SystemInfo::get_systemMemorySize()"),
        Stub<int32_t()>("VantaEngine.SystemInfo::get_graphicsShaderLevel()"),
        Stub<bool()>("VantaEngine.SystemInfo::get_supportsRenderTextures()"),
        Stub<bool()>("VantaEngine.SystemInfo::get_supportsImageEffects()"),
        Stub<bool()>("VantaEngine.SystemInfo::get_supports3DTextures()"),
        Stub<bool()>("VantaEngine.SystemInfo::get_supportsComputeShaders()"),
        Stub<String*()>("VantaEngine.SystemInfo::get_deviceUniqueIdentifier()"),
        Stub<String*()>("VantaEngine.SystemInfo::get_deviceName()"),
        Stub<String*()>("VantaEngine.SystemInfo::get_deviceModel()"),
        Stub<System::Object*(System::Object*)>("VantaEngine.AssetBundle::get_mainAsset()"),
        Stub<bool(System::Object*, String*)>("VantaEngine.AssetBundle::Contains(System.String)"),
        Stub<System::Object*(System::Object*, String*, System::Object*)>("VantaEngine.AssetBundle::Load(System.String,System.Type)"),
        Stub<System::Object*(System::Object*, String*, System::Object*)>("VantaEngine.AssetBundle::LoadAsync(System.String,System.Type)"),
        Stub<void(System::Object*, bool)>("VantaEngine.AssetBundle::Unload(System.Boolean)"),
        Stub<System::Object*(System::Object*)>("VantaEngine.AssetBundleCreateRequest::get_assetBundle()"),
        Stub<void(System::Object*)>("VantaEngine.AssetBundleCreateRequest::DisableCompatibilityChecks()"),
        Stub<System::Object*(System::Object*)>("VantaEngine.WWW::get_assetBundle()"),
        Stub<System::Object*(System::Object*, bool)>("VantaEngine.WWW::GetTexture(System.Boolean)"),
        Stub<void(System::Object*, System::Object*)>("VantaEngine.WWW::LoadImageIntoTexture(VantaEngine.Texture2D)"),
        Stub<System::Object*()>("VantaEngine.Texture2D::get_whiteTexture()"),
        Stub<bool(System::Object*, objrt::ArrayObject*)>("VantaEngine.Texture2D::LoadImage(System.Byte[])"),
        Stub<objrt::ArrayObject*(System::Object*)>("VantaEngine.Texture2D::EncodeToPNG()"),
        Stub<int32_t(System::Object*)>("VantaEngine.Texture::Internal_GetWidth(VantaEngine.Texture)"),
        Stub<int32_t(System::Object*)>("VantaEngine.Texture::Internal_GetHeight(VantaEngine.Texture)"),
        Stub<int32_t(System::Object*)>("VantaEngine.Texture::get_filterMode()"),
        Stub<void(System::Object*, int32_t)>("VantaEngine.Texture::set_filterMode(VantaEngine.FilterMode)"),
        Stub<int32_t(System::Object*)>("VantaEngine.Texture::get_anisoLevel()"),
        Stub<void(System::Object*, int32_t)>("VantaEngine.Texture::set_anisoLevel(System.Int32)"),
        Stub<int32_t(System::Object*)>("VantaEngine.Texture::get_wrapMode()"),
        Stub<void(System::Object*, int32_t)>("VantaEngine.Texture::set_wrapMode(VantaEngine.TextureWrapMode)"),
        Stub<float(System::Object*)>("VantaEngine.Texture::get_mipMapBias()"),
        Stub<void(System::Object*, Vector2f*)>("VantaEngine.Texture::Internal_GetTexelSize(VantaEngine.Texture,VantaEngine.Vector2&)"),
        Stub<void(System::Object*, int32_t, int32_t, int32_t, bool, bool, void*)>("VantaEngine.Texture2D::Internal_Create(VantaEngine.Texture2D,System.Int32,System.Int32,VantaEngine.TextureFormat,System.Boolean,System.Boolean,System.IntPtr)"),
        Stub<void(System::Object*, int32_t, int32_t, ColorRGBAf*)>("VantaEngine.Texture2D::INTERNAL_CALL_SetPixel(VantaEngine.Texture2D,System.Int32,System.Int32,VantaEngine.Color&)"),
        Stub<ColorRGBAf(System::Object*, float, float)>("VantaEngine.Texture2D::GetPixelBilinear(System.Single,System.Single)"),
        Stub<void(System::Object*, int32_t, int32_t, int32_t, int32_t, objrt::ArrayObject*, int32_t)>("VantaEngine.Texture2D::SetPixels(System.Int32,System.Int32,System.Int32,System.Int32,VantaEngine.Color[],System.Int32)"),
        Stub<objrt::ArrayObject*(System::Object*, int32_t, int32_t, int32_t, int32_t, int32_t)>("VantaEngine.Texture2D::GetPixels(System.Int32,System.Int32,System.Int32,System.Int32,System.Int32)"),
        Stub<void(System::Object*, bool, bool)>("VantaEngine.Texture2D::Apply(System.Boolean,System.Boolean)"),
        Stub<void(System::Object*, Rectf*, int32_t, int32_t, bool)>("VantaEngine.Texture2D::INTERNAL_CALL_ReadPixels(VantaEngine.Texture2D,VantaEngine.Rect&,System.Int32,System.Int32,System.Boolean)"),
        Stub<void(System::Object*, int32_t, int32_t, int32_t, int32_t, bool)>("VantaEngine.Texture3D::Internal_Create(VantaEngine.Texture3D,System.Int32,System.Int32,System.Int32,VantaEngine.TextureFormat,System.Boolean)"),
        Stub<void(System::Object*, objrt::ArrayObject*, int32_t)>("VantaEngine.Texture3D::SetPixels(VantaEngine.Color[],System.Int32)"),
        Stub<void(System::Object*, bool)>("VantaEngine.Texture3D::Apply(System.Boolean)"),
        Stub<Rectf(System::Object*)>("VantaEngine.Sprite::get_rect()"),
        Stub<float(System::Object*)>("VantaEngine.Sprite::get_pixelsPerUnit()"),
        Stub<System::Object*(System::Object*)>("VantaEngine.Sprite::get_texture()"),
        Stub<Rectf(System::Object*)>("VantaEngine.Sprite::get_textureRect()"),
        Stub<Vector4f(System::Object*)>("VantaEngine.Sprite::get_border()"),
        Stub<Vector4f(System::Object*)>("VantaEngine.Sprites.DataUtility::GetInnerUV(VantaEngine.Sprite)"),
        Stub<Vector4f(System::Object*)>("VantaEngine.Sprites.DataUtility::GetOuterUV(VantaEngine.Sprite)"),
        Stub<Vector4f(System::Object*)>("VantaEngine.Sprites.DataUtility::GetPadding(VantaEngine.Sprite)"),
        Stub<void(System::Object*, Vector2f*)>("VantaEngine.Sprites.DataUtility::Internal_GetMinSize(VantaEngine.Sprite,VantaEngine.Vector2&)"),
        Stub<void(int32_t, int32_t, bool, int32_t)>("VantaEngine.Screen::SetResolution(System.Int32,System.Int32,System.Boolean,System.Int32)"),
        Stub<int32_t()>("VantaEngine.Screen::get_width()"),
        Stub<int32_t()>("VantaEngine.Screen::get_height()"),
        Stub<float()>("VantaEngine.Screen::get_dpi()"),
        Stub<bool()>("VantaEngine.Screen::get_fullScreen()"),
        Stub<void(bool)>("VantaEngine.Screen::set_fullScreen(System.Boolean)"),
        Stub<void(bool)>("VantaEngine.Screen::set_autorotateToPortrait(System.Boolean)"),
        Stub<void(bool)>("VantaEngine.Screen::set_autorotateToPortraitUpsideDown(System.Boolean)"),
        Stub<void(bool)>("VantaEngine.Screen::set_autorotateToLandscapeLeft(System.Boolean)"),
        Stub<void(bool)>("VantaEngine.Screen::set_autorotateToLandscapeRight(System.Boolean)"),
        Stub<int32_t()>("VantaEngine.Screen::get_orientation()"),
        Stub<void(int32_t)>("VantaEngine.Screen::set_orientation(VantaEngine.ScreenOrientation)"),
        Stub<void(int32_t)>("VantaEngine.Screen::set_sleepTimeout(System.Int32)"),
        Stub<void(System::Object*, int32_t)>("VantaEngine.Camera::set_transparencySortMode(VantaEngine.TransparencySortMode)"),
        Stub<int32_t(System::Object*)>("VantaEngine.Camera::get_clearFlags()"),
        Stub<void(System::Object*, System::Object*, String*)>("VantaEngine.Camera::RenderWithShader(VantaEngine.Shader,System.String)"),
        Stub<void(System::Object*, int32_t)>("VantaEngine.Camera::set_clearFlags(VantaEngine.CameraClearFlags)"),
        Stub<void(System::Object*, ColorRGBAf*)>("VantaEngine.Camera::INTERNAL_set_backgroundColor(VantaEngine.Color&)"),
        Stub<void(System::Object*, Rectf*)>("VantaEngine.Camera::INTERNAL_get_rect(VantaEngine.Rect&)"),
        Stub<void(System::Object*, Rectf*)>("VantaEngine.Camera::INTERNAL_set_rect(VantaEngine.Rect&)"),
        Stub<void(System::Object*, Rectf*)>("VantaEngine.Camera::INTERNAL_get_pixelRect(VantaEngine.Rect&)"),
        Stub<System::Object*(System::Object*)>("VantaEngine.Camera::get_targetTexture()"),
        Stub<void(System::Object*, System::Object*)>("VantaEngine.Camera::set_targetTexture(VantaEngine.RenderTexture)"),
        Stub<void(System::Object*, Matrix4x4f*)>("VantaEngine.Camera::INTERNAL_get_worldToCameraMatrix(VantaEngine.Matrix4x4&)"),
        Stub<void(System::Object*, Matrix4x4f*)>("VantaEngine.Camera::INTERNAL_get_projectionMatrix(VantaEngine.Matrix4x4&)"),
        Stub<void(System::Object*, Matrix4x4f*)>("VantaEngine.Camera::INTERNAL_set_projectionMatrix(VantaEngine.Matrix4x4&)"),
        Stub<void(System::Object*)>("VantaEngine.Camera::INTERNAL_CALL_ResetProjectionMatrix(VantaEngine.Camera)"),
        Stub<System::Object*()>("VantaEngine.Camera::get_main()"),
        Stub<int32_t()>("VantaEngine.Camera::get_allCamerasCount()"),
        Stub<int32_t(objrt::ArrayObject*)>("VantaEngine.Camera::GetAllCameras(VantaEngine.Camera[])"),
        Stub<void(System::Object*, System::Object*)>("VantaEngine.Camera::CopyFrom(VantaEngine.Camera)"),
        Stub<float(System::Object*)>("VantaEngine.Camera::get_fieldOfView()"),
        Stub<float(System::Object*)>("VantaEngine.Camera::get_nearClipPlane()"),
        Stub<float(System::Object*)>("VantaEngine.Camera::get_farClipPlane()"),
        Stub<bool(System::Object*)>("VantaEngine.Camera::get_hdr()"),
        Stub<float(System::Object*)>("VantaEngine.Camera::get_orthographicSize()"),
        Stub<bool(System::Object*)>("VantaEngine.Camera::get_orthographic()"),
        Stub<float(System::Object*)>("VantaEngine.Camera::get_depth()"),
        Stub<float(System::Object*)>("VantaEngine.Camera::get_aspect()"),
        Stub<int32_t(System::Object*)>("VantaEngine.Camera::get_cullingMask()"),
        Stub<int32_t(System::Object*)>("VantaEngine.Camera::get_eventMask()"),
        Stub<float(System::Object*)>("VantaEngine.Camera::get_pixelWidth()"),
        Stub<float(System::Object*)>("VantaEngine.Camera::get_pixelHeight()"),
        Stub<int32_t(System::Object*)>("VantaEngine.Camera::get_depthTextureMode()"),
        Stub<void(System::Object*, float)>("VantaEngine.Camera::set_fieldOfView(System.Single)"),
        Stub<void(System::Object*, float)>("VantaEngine.Camera::set_orthographicSize(System.Single)"),
        Stub<void(System::Object*, bool)>("VantaEngine.Camera::set_orthographic(System.Boolean)"),
        Stub<void(System::Object*, float)>("VantaEngine.Camera::set_depth(System.Single)"),
        Stub<void(System::Object*, int32_t)>("VantaEngine.Camera::set_cullingMask(System.Int32)"),
        Stub<void(System::Object*, int32_t)>("VantaEngine.Camera::set_eventMask(System.Int32)"),
        Stub<void(System::Object*, int32_t)>("VantaEngine.Camera::set_depthTextureMode(VantaEngine.DepthTextureMode)"),
        Stub<::Ray(System::Object*, Vector3f*)>("VantaEngine.Camera::INTERNAL_CALL_ScreenPointToRay(VantaEngine.Camera,VantaEngine.Vector3&)"),
        Stub<Vector3f(System::Object*, Vector3f*)>("VantaEngine.Camera::INTERNAL_CALL_WorldToScreenPoint(VantaEngine.Camera,VantaEngine.Vector3&)"),
        Stub<Vector3f(System::Object*, Vector3f*)>("VantaEngine.Camera::INTERNAL_CALL_WorldToViewportPoint(VantaEngine.Camera,VantaEngine.Vector3&)"),
        Stub<Vector3f(System::Object*, Vector3f*)>("VantaEngine.Camera::INTERNAL_CALL_ViewportToWorldPoint(VantaEngine.Camera,VantaEngine.Vector3&)"),
        Stub<void(System::Object*, ColorRGBAf*)>("VantaEngine.Light::INTERNAL_get_color(VantaEngine.Color&)"),
        Stub<void(System::Object*, ColorRGBAf*)>("VantaEngine.Light::INTERNAL_set_color(VantaEngine.Color&)"),
        Stub<float(System::Object*)>("VantaEngine.Light::get_intensity()"),
        Stub<void(System::Object*, float)>("VantaEngine.Light::set_intensity(System.Single)"),
        Stub<Vector3f(System::Object*, Vector3f*)>("VantaEngine.Camera::INTERNAL_CALL_ScreenToWorldPoint(VantaEngine.Camera,VantaEngine.Vector3&)"),
        Stub<Vector3f(System::Object*, Vector3f*)>("VantaEngine.Camera::INTERNAL_CALL_ScreenToViewportPoint(VantaEngine.Camera,VantaEngine.Vector3&)"),
        Stub<void()>("VantaEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_Authenticate()"),
        Stub<bool()>("VantaEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_Authenticated()"),
        Stub<String*()>("VantaEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_UserName()"),
        Stub<String*()>("VantaEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_UserID()"),
        Stub<bool()>("VantaEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_Underage()"),
        Stub<System::Object*()>("VantaEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_UserImage()"),
        Stub<void()>("VantaEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_LoadFriends()"),
        Stub<void()>("VantaEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_LoadAchievementDescriptions()"),
        Stub<void()>("VantaEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_LoadAchievements()"),
        Stub<void(String*, double)>("VantaEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_ReportProgress(System.String,System.Double)"),
        Stub<void(int64_t, String*)>("VantaEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_ReportScore(System.Int64,System.String)"),
        Stub<void(String*)>("VantaEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_LoadScores(System.String)"),
        Stub<void()>("VantaEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_ShowAchievementsUI()"),
        Stub<void()>("VantaEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_ShowLeaderboardUI()"),
        Stub<void(objrt::ArrayObject*)>("VantaEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_LoadUsers(System.String[])"),
        Stub<void()>("VantaEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_ResetAllAchievements()"),
        Stub<void(bool)>("VantaEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_ShowDefaultAchievementBanner(System.Boolean)"),
        Stub<void(String*, int32_t)>("VantaEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_ShowSpecificLeaderboardUI(System.String,System.Int32)"),
        Stub<void(System::Object*, String*, int32_t, int32_t, int32_t, int32_t)>("VantaEngine.SocialPlatforms.GameCenter.GcLeaderboard::Internal_LoadScores(System.String,System.Int32,System.Int32,System.Int32,System.Int32)"),
        Stub<void(System::Object*, String*, int32_t, objrt::ArrayObject*)>("VantaEngine.SocialPlatforms.GameCenter.GcLeaderboard::Internal_LoadScoresWithUsers(System.String,System.Int32,System.String[])"),
        Stub<bool(System::Object*)>("VantaEngine.SocialPlatforms.GameCenter.GcLeaderboard::Loading()"),
        Stub<void(System::Object*)>("VantaEngine.SocialPlatforms.GameCenter.GcLeaderboard::Dispose()"),
        // Meshes, renderers, GUI elements, GL, Graphics and quality settings.
        Stub<void(System::Object*)>("VantaEngine.Mesh::Internal_Create(VantaEngine.Mesh)"),
        Stub<void(System::Object*, bool)>("VantaEngine.Mesh::Clear(System.Boolean)"),
        Stub<objrt::ArrayObject*(System::Object*)>("VantaEngine.Mesh::get_vertices()"),
        Stub<void(System::Object*, objrt::ArrayObject*)>("VantaEngine.Mesh::set_vertices(VantaEngine.Vector3[])"),
        Stub<objrt::ArrayObject*(System::Object*)>("VantaEngine.Mesh::get_normals()"),
        Stub<void(System::Object*, objrt::ArrayObject*)>("VantaEngine.Mesh::set_normals(VantaEngine.Vector3[])"),
        Stub<objrt::ArrayObject*(System::Object*)>("VantaEngine.Mesh::get_tangents()"),
        Stub<void(System::Object*, objrt::ArrayObject*)>("VantaEngine.Mesh::set_tangents(VantaEngine.Vector4[])"),
        Stub<objrt::ArrayObject*(System::Object*)>("VantaEngine.Mesh::get_uv()"),
        Stub<void(System::Object*, objrt::ArrayObject*)>("VantaEngine.Mesh::set_uv(VantaEngine.Vector2[])"),
        Stub<objrt::ArrayObject*(System::Object*)>("VantaEngine.Mesh::get_uv2()"),
        Stub<void(System::Object*, objrt::ArrayObject*)>("VantaEngine.Mesh::set_uv2(VantaEngine.Vector2[])"),
        Stub<objrt::ArrayObject*(System::Object*)>("VantaEngine.Mesh::get_colors()"),
        Stub<void(System::Object*, objrt::ArrayObject*)>("VantaEngine.Mesh::set_colors(VantaEngine.Color[])"),
        Stub<void(System::Object*, objrt::ArrayObject*)>("VantaEngine.Mesh::set_colors32(VantaEngine.Color32[])"),
        Stub<void(System::Object*, objrt::ArrayObject*)>("VantaEngine.Mesh::set_triangles(System.Int32[])"),
        Stub<void(System::Object*, AABB*)>("VantaEngine.Mesh::INTERNAL_get_bounds(VantaEngine.Bounds&)"),
        Stub<void(System::Object*, AABB*)>("VantaEngine.Mesh::INTERNAL_set_bounds(VantaEngine.Bounds&)"),
        Stub<void(System::Object*)>("VantaEngine.Mesh::RecalculateBounds()"),
        Stub<void(System::Object*)>("VantaEngine.Mesh::RecalculateNormals()"),
        Stub<objrt::ArrayObject*(System::Object*, int32_t)>("VantaEngine.Mesh::GetTriangles(System.Int32)"),
        Stub<void(System::Object*, objrt::ArrayObject*, int32_t)>("VantaEngine.Mesh::SetTriangles(System.Int32[],System.Int32)"),
        Stub<int32_t(System::Object*)>("VantaEngine.Mesh::get_vertexCount()"),
        Stub<int32_t(System::Object*)>("VantaEngine.Mesh::get_subMeshCount()"),
        Stub<void(System::Object*, int32_t)>("VantaEngine.Mesh::set_subMeshCount(System.Int32)"),
        Stub<System::Object*(System::Object*)>("VantaEngine.MeshFilter::get_mesh()"),
        Stub<void(System::Object*, System::Object*)>("VantaEngine.MeshFilter::set_mesh(VantaEngine.Mesh)"),
        Stub<System::Object*(System::Object*)>("VantaEngine.MeshFilter::get_sharedMesh()"),
        Stub<void(System::Object*, System::Object*)>("VantaEngine.MeshFilter::set_sharedMesh(VantaEngine.Mesh)"),
        Stub<bool(System::Object*)>("VantaEngine.Renderer::get_enabled()"),
        Stub<void(System::Object*, bool)>("VantaEngine.Renderer::set_enabled(System.Boolean)"),
        Stub<System::Object*(System::Object*)>("VantaEngine.Renderer::get_material()"),
        Stub<void(System::Object*, System::Object*)>("VantaEngine.Renderer::set_material(VantaEngine.Material)"),
        Stub<System::Object*(System::Object*)>("VantaEngine.Renderer::get_sharedMaterial()"),
        Stub<objrt::ArrayObject*(System::Object*)>("VantaEngine.Renderer::get_sharedMaterials()"),
        Stub<void(System::Object*, objrt::ArrayObject*)>("VantaEngine.Renderer::set_sharedMaterials(VantaEngine.Material[])"),
        Stub<objrt::ArrayObject*(System::Object*)>("VantaEngine.Renderer::get_materials()"),
        Stub<void(System::Object*, objrt::ArrayObject*)>("VantaEngine.Renderer::set_materials(VantaEngine.Material[])"),
        Stub<AABB(System::Object*)>("VantaEngine.Renderer::get_bounds()"),
        Stub<void(System::Object*, String*)>("VantaEngine.Renderer::set_sortingLayerName(System.String)"),
        Stub<int32_t(System::Object*)>("VantaEngine.Renderer::get_sortingLayerID()"),
        Stub<int32_t(System::Object*)>("VantaEngine.Renderer::get_sortingOrder()"),
        Stub<void(System::Object*, int32_t)>("VantaEngine.Renderer::set_sortingOrder(System.Int32)"),
        Stub<void(System::Object*, ColorRGBAf*)>("VantaEngine.SpriteRenderer::INTERNAL_get_color(VantaEngine.Color&)"),
        Stub<void(System::Object*, ColorRGBAf*)>("VantaEngine.SpriteRenderer::INTERNAL_set_color(VantaEngine.Color&)"),
        Stub<bool(System::Object*, Vector3f*, System::Object*)>("VantaEngine.GUIElement::INTERNAL_CALL_HitTest(VantaEngine.GUIElement,VantaEngine.Vector3&,VantaEngine.Camera)"),
        Stub<Rectf(System::Object*, System::Object*)>("VantaEngine.GUIElement::GetScreenRect(VantaEngine.Camera)"),
        Stub<void(System::Object*, ColorRGBAf*)>("VantaEngine.GUITexture::INTERNAL_get_color(VantaEngine.Color&)"),
        Stub<void(System::Object*, ColorRGBAf*)>("VantaEngine.GUITexture::INTERNAL_set_color(VantaEngine.Color&)"),
        Stub<System::Object*(System::Object*)>("VantaEngine.GUITexture::get_texture()"),
        Stub<void(System::Object*, System::Object*)>("VantaEngine.GUITexture::set_texture(VantaEngine.Texture)"),
        Stub<void(System::Object*, Rectf*)>("VantaEngine.GUITexture::INTERNAL_get_pixelInset(VantaEngine.Rect&)"),
        Stub<void(System::Object*, Rectf*)>("VantaEngine.GUITexture::INTERNAL_set_pixelInset(VantaEngine.Rect&)"),
        Stub<void(System::Object*, String*)>("VantaEngine.GUIText::set_text(System.String)"),
        Stub<System::Object*(System::Object*)>("VantaEngine.GUIText::get_material()"),
        Stub<void(System::Object*, ColorRGBAf*)>("VantaEngine.GUIText::INTERNAL_set_color(VantaEngine.Color&)"),
        Stub<System::Object*(System::Object*, Vector3f*)>("VantaEngine.GUILayer::INTERNAL_CALL_HitTest(VantaEngine.GUILayer,VantaEngine.Vector3&)"),
        Stub<void(System::Object*, Matrix4x4f*, int32_t)>("VantaEngine.Graphics::INTERNAL_CALL_Internal_DrawMeshNow2(VantaEngine.Mesh,VantaEngine.Matrix4x4&,System.Int32)"),
        Stub<void(int32_t, System::Object*, int32_t)>("VantaEngine.Graphics::DrawProceduralIndirect(VantaEngine.MeshTopology,VantaEngine.ComputeBuffer,System.Int32)"),
        Stub<void(System::Object*, int32_t, int32_t)>("VantaEngine.Graphics::Internal_SetRT(VantaEngine.RenderTexture,System.Int32,System.Int32)"),
        Stub<void(int32_t, System::Object*)>("VantaEngine.Graphics::Internal_SetRandomWriteTargetBuffer(System.Int32,VantaEngine.ComputeBuffer)"),
        Stub<void()>("VantaEngine.Graphics::ClearRandomWriteTargets()"),
        Stub<void(System::Object*, System::Object*)>("VantaEngine.Graphics::Blit(VantaEngine.Texture,VantaEngine.RenderTexture)"),
        Stub<void(System::Object*, System::Object*, System::Object*, int32_t, bool)>("VantaEngine.Graphics::Internal_BlitMaterial(VantaEngine.Texture,VantaEngine.RenderTexture,VantaEngine.Material,System.Int32,System.Boolean)"),
        Stub<void(System::Object*, System::Object*, System::Object*, objrt::ArrayObject*)>("VantaEngine.Graphics::Internal_BlitMultiTap(VantaEngine.Texture,VantaEngine.RenderTexture,VantaEngine.Material,VantaEngine.Vector2[])"),
        Stub<void(int32_t)>("VantaEngine.GL::Begin(System.Int32)"),
        Stub<void()>("VantaEngine.GL::End()"),
        Stub<void(float, float, float)>("VantaEngine.GL::Vertex3(System.Single,System.Single,System.Single)"),
        Stub<void(float, float)>("VantaEngine.GL::TexCoord2(System.Single,System.Single)"),
        Stub<void(int32_t, float, float)>("VantaEngine.GL::MultiTexCoord2(System.Int32,System.Single,System.Single)"),
        Stub<void()>("VantaEngine.GL::LoadOrtho()"),
        Stub<void()>("VantaEngine.GL::LoadIdentity()"),
        Stub<void(Matrix4x4f*)>("VantaEngine.GL::INTERNAL_CALL_LoadProjectionMatrix(VantaEngine.Matrix4x4&)"),
        Stub<void()>("VantaEngine.GL::PushMatrix()"),
        Stub<void()>("VantaEngine.GL::PopMatrix()"),
        Stub<Matrix4x4f(Matrix4x4f*, bool)>("VantaEngine.GL::INTERNAL_CALL_GetGPUProjectionMatrix(VantaEngine.Matrix4x4&,System.Boolean)"),
        Stub<void(bool, bool, ColorRGBAf*, float)>("VantaEngine.GL::INTERNAL_CALL_Internal_Clear(System.Boolean,System.Boolean,VantaEngine.Color&,System.Single)"),
        Stub<void(bool, System::Object*)>("VantaEngine.GL::ClearWithSkybox(System.Boolean,VantaEngine.Camera)"),
        Stub<objrt::ArrayObject*()>("VantaEngine.QualitySettings::get_names()"),
        Stub<int32_t()>("VantaEngine.QualitySettings::GetQualityLevel()"),
        Stub<int32_t()>("VantaEngine.QualitySettings::get_activeColorSpace()"),
        Stub<void(System::Object*, bool)>("VantaEngine.ParticleEmitter::set_emit(System.Boolean)"),
        Stub<void(System::Object*)>("VantaEngine.ParticleEmitter::INTERNAL_CALL_ClearParticles(VantaEngine.ParticleEmitter)"),
        // The text generator.
        Stub<void(System::Object*)>("VantaEngine.TextGenerator::Init()"),
        Stub<void(System::Object*)>("VantaEngine.TextGenerator::Dispose_cpp()"),
        Stub<bool(System::Object*, String*, System::Object*, ColorRGBAf*, int32_t, float, float, int32_t, bool, bool,
                  int32_t, int32_t, int32_t, int32_t, bool, int32_t, float, float, float, float, bool)>(
            "VantaEngine.TextGenerator::INTERNAL_CALL_Populate_Internal_cpp(VantaEngine.TextGenerator,System.String,"
            "VantaEngine.Font,VantaEngine.Color&,System.Int32,System.Single,System.Single,VantaEngine.FontStyle,"
            "System.Boolean,System.Boolean,System.Int32,System.Int32,System.Int32,System.Int32,System.Boolean,"
            "VantaEngine.TextAnchor,System.Single,System.Single,System.Single,System.Single,System.Boolean)"),
        Stub<Rectf(System::Object*)>("VantaEngine.TextGenerator::get_rectExtents()"),
        Stub<int32_t(System::Object*)>("VantaEngine.TextGenerator::get_vertexCount()"),
        Stub<int32_t(System::Object*)>("VantaEngine.TextGenerator::get_characterCount()"),
        Stub<int32_t(System::Object*)>("VantaEngine.TextGenerator::get_lineCount()"),
        Stub<int32_t(System::Object*)>("VantaEngine.TextGenerator::get_fontSizeUsedForBestFit()"),
        Stub<void(System::Object*, System::Object*)>("VantaEngine.TextGenerator::GetVerticesInternal(System.Object)"),
        Stub<void(System::Object*, System::Object*)>("VantaEngine.TextGenerator::GetCharactersInternal(System.Object)"),
        Stub<void(System::Object*, System::Object*)>("VantaEngine.TextGenerator::GetLinesInternal(System.Object)"),
        Stub<objrt::ArrayObject*(System::Object*)>("VantaEngine.TextGenerator::GetVerticesArray()"),
        Stub<objrt::ArrayObject*(System::Object*)>("VantaEngine.TextGenerator::GetCharactersArray()"),
        Stub<objrt::ArrayObject*(System::Object*)>("VantaEngine.TextGenerator::GetLinesArray()"),
        // The game's platform plugins.
        Stub<String*()>("UtilityBinding::_getUUID()"),
        Stub<String*()>("UtilityBinding::_getBundleVersion()"),
        Stub<String*(String*, String*)>("UtilityBinding::_getPlayerSecret(System.String,System.String)"),
        Stub<void(String*, String*, String*)>("UtilityBinding::_storePlayerSecret(System.String,System.String,System.String)"),
        Stub<void(String*, String*)>("UtilityBinding::_deletePlayerSecret(System.String,System.String)"),
    };
}
}

// Registers the functions, then looks up each row's name and compares the id found there with the
// id of the stub's type. No function is called, so the test needs no scene, no scripts and no
// device. All mismatches are reported in one run, each with its name, because the loop uses EXPECT
// and goes on after a failure.
TEST(InternalCallSignatureTest, EveryStubAgreesWithTheRegisteredFunction)
{
    // The shell's calls, as the shell installs them at start-up.
    RegisterShellDisplayAndTouchBindings();
    // These calls have to come before the loop. A name that is not registered when it is looked up
    // is skipped, not reported, so leaving out one of these lines, or moving it below the loop,
    // would drop its functions from the comparison without any message about them. A new group of
    // bindings that is installed by a function of its own needs its call here as well. The test
    // has no step that takes the registrations back.
    RegisterSystemInfoBindings();
    RegisterKeyboardBindings();
    RegisterGameCenterBindings();
    RegisterPluginNatives();
    // Areas the engine installs at start-up.
    RegisterFontBindings();
    // Counts the names that were found. Without it the test would pass when nothing is registered,
    // as every row would be skipped and no comparison would run.
    int resolved = 0;
    // The loop walks the vector returned by the call directly; a range-based for keeps that
    // temporary alive until the loop ends. The names would outlive it in any case, being literals.
    for (const StubSignature& stub : StubSignatures())
    {
        // Starts from zero for each row, so an id from the row before cannot be taken for this
        // one's. If a lookup succeeds without writing an id, the zero stays and the first check
        // below reports it.
        uint32_t registered = 0;
        // Resolve gives two answers: whether there is a function under the name, and, through the
        // pointer, the id of the type it was registered with. Only the first decides about
        // skipping. The function itself is not kept, since its address says nothing about its
        // type.
        if (!objrt::icalls::Resolve(stub.name, &registered))
            continue;
        // Counted before the two checks, so the number tells how many names were found, not how
        // many agreed. A wrong signature therefore fails with its own message and does not lower
        // the count as well.
        ++resolved;
        // A function registered without a type cannot be compared. The separate check gives that
        // case a message of its own; the comparison below would otherwise report it as a different
        // signature and send the reader looking for a wrong parameter.
        EXPECT_NE(registered, 0u) << stub.name << " is registered without its type";
        // An example: if Light::set_intensity(System.Single) were registered as
        // void(System::Object*, int32_t), its id would not be that of the row's
        // void(System::Object*, float). The stub would pass a float where the function expects an
        // integer, and the compiler could not notice, because the two meet only through the name.
        // When this fails, compare three places: the stub's declaration, its row in the table and
        // the registered function.
        EXPECT_EQ(registered, stub.signature) << stub.name << " is registered with another signature";
    }
    // A floor, not the exact number: 91 or more names have to be found. It lies well below the
    // size of the table, because a name without a function is allowed. It fails when a whole group
    // of registrations is gone, which the loop alone would pass over. Adding rows or functions
    // does not require a change here.
    EXPECT_GT(resolved, 90);
}

// The light's colour and intensity through the calls a script's Light reaches by name.
TEST(LightInternalCallTest, ColourAndIntensityReachTheLight)
{
    // Declared first, so it is destroyed last: C++ destroys locals in reverse order, and the
    // objects made by hand below are already gone by then, destroyed explicitly at the end of the
    // test.
    player_test::PlayerFixture player;
    // Produce returns the base class, so the pointer is cast down. The cast is unchecked and holds
    // because the class id asked for is RiziManager's own. The test made this object itself and
    // also destroys it itself, in its last statement.
    auto* scripts = static_cast<RiziManager*>(
        ::Object::Produce(RiziManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    // The names are set before PostLoad, so that PostLoad runs with the list already filled. In
    // the other order it would run on a manager that has no assembly name yet. One name is enough
    // here, because the test uses the engine's own Light class and no game script.
    scripts->SetAssemblyNames({"VantaEngine.dll"});
    // The script side is brought up before the light exists, and so before a wrapper is asked for
    // further down. Keep this order when adding objects to the test.
    scripts->PostLoad(0);
    ::GameObject* gameObject = objects_test::NewGameObjectWithTransform("light");
    // The engine's own light, written ::Light because this code stands inside namespace
    // VantaEngine, where the plain name would be searched for first. The test keeps this pointer
    // next to the script wrapper, so that it can set values through the one and look at the result
    // through the other.
    auto* light = static_cast<::Light*>(::Object::Produce(::Light::kClassID, 0, kMemBaseObject, 0));
    // Gives the light its default values before it joins the GameObject. An object made by hand
    // with Produce has not had values loaded into it, so this step must not be left out or moved
    // behind the attachment.
    light->Reset();
    // From here on the light belongs to its GameObject. That is why there is no separate call to
    // destroy it at the end; destroying it by hand as well would destroy it twice.
    gameObject->AddComponentInternal(light);
    // The object a script would hold for this light. Each of the calls below takes it as the first
    // argument, just as an instance method's stub passes its own object, and the function behind
    // the name has to find its way from it back to the engine's light.
    System::Object* wrapper = GetScriptingWrapper(light);
    // ASSERT, because all the steps after it pass the wrapper on. Going on with null would say
    // nothing about colour or intensity.
    ASSERT_NE(wrapper, nullptr);

    // Binds a name to a typed call, the way a stub does. Name and type are those of the row in the
    // table above, so the first test guards the type used here. If the signature of one of these
    // four calls changes, this test has to be changed together with the table.
    objrt::icalls::ICall<void(System::Object*, float)> setIntensity("VantaEngine.Light::set_intensity(System.Single)");
    // The brackets in the name are empty, yet the call takes one argument: the object whose
    // property is read. The value comes back as the return value, unlike the colour, which is
    // written through a pointer.
    objrt::icalls::ICall<float(System::Object*)> getIntensity("VantaEngine.Light::get_intensity()");
    // The colour goes by address, as the & in the name says, and so the C++ type has ColorRGBAf*
    // where the intensity has a plain float. The caller keeps the colour; here it is a local
    // variable that outlives the call.
    objrt::icalls::ICall<void(System::Object*, ColorRGBAf*)> setColor(
        "VantaEngine.Light::INTERNAL_set_color(VantaEngine.Color&)");
    // Has the same type as the setter, void(System::Object*, ColorRGBAf*), and differs from it
    // only in the name and in the direction in which the colour travels. As the types are equal,
    // comparing signatures could not tell the two apart if they were registered under each other's
    // names. The round trip below would notice it.
    objrt::icalls::ICall<void(System::Object*, ColorRGBAf*)> getColor(
        "VantaEngine.Light::INTERNAL_get_color(VantaEngine.Color&)");
    // Each case gives the value set and the value read back. -1 comes back as 0 and 10 as 8, so
    // the light keeps its intensity between 0 and 8, and 2.5 lies inside that range and is
    // unchanged. The case of 2.5 has to stay last: the final colour at the end of the test is
    // worked out from the intensity this loop leaves behind.
    const struct
    {
        float set, read;
    } cases[] = {{-1.0f, 0.0f}, {10.0f, 8.0f}, {2.5f, 2.5f}};
    for (const auto& c : cases)
    {
        // Goes through the named call and not through a method of the light, so the lookup by
        // name, the way from the wrapper to the light and the limiting of the value are tested
        // together.
        setIntensity(wrapper, c.set);
        // An exact comparison is right here: 0, 8 and 2.5 can all be held exactly in a float. The
        // message prints the value that was set, which tells the cases apart.
        EXPECT_EQ(getIntensity(wrapper), c.read) << c.set;
    }
    // The four channels all differ, so a mix-up of two of them would show in the comparison. They
    // are also sums of powers of two, which a float holds exactly, so neither the round trip nor
    // the multiplication by 2.5 below brings in any rounding.
    ColorRGBAf color(0.25f, 0.5f, 0.75f, 1.0f);
    // The intensity is still 2.5 from the last case, and the final colour has to follow without a
    // frame or an update in between: 0.25 × 2.5 = 0.625, 0.5 × 2.5 = 1.25, 0.75 × 2.5 = 1.875, and
    // alpha, which is multiplied too, 1 × 2.5 = 2.5. The results may go above 1; they are not cut
    // off there.
    setColor(wrapper, &color);
    // Starts with zeros in all four channels, none of which occurs in the colour that was set. If
    // the getter wrote nothing, or left out a channel, the comparison would fail.
    ColorRGBAf read(0, 0, 0, 0);
    getColor(wrapper, &read);
    // The plain colour comes back as it was set, without the intensity multiplied in. That product
    // is seen only in the final colour, which is read from the light itself.
    EXPECT_EQ(read, color);
    // The final colour follows at once: colour × intensity.
    EXPECT_EQ(light->GetFinalColor(), ColorRGBAf(0.625f, 1.25f, 1.875f, 2.5f));

    // The GameObject goes first and takes the attached light with it, while the script manager is
    // still there; the light has a script wrapper by now. Neither light nor wrapper may be used
    // after this line.
    DestroyObjectImmediate(gameObject);
    // The manager was made by hand and has to be destroyed by hand, after the scene object that
    // was set up later than it. This undoes the set-up in reverse order, and the player created at
    // the top follows when the test returns.
    DestroyObjectNow(scripts);
}
}
