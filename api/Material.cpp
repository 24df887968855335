/*
 * Binds the script-facing shader, material and compute buffer classes to engine functions and
 * registers their members for scripts. A call by name mostly turns the name into an id through
 * Shader::PropertyToID and then uses the id overload here; texture offsets, texture scales and
 * buffers send the name itself. Structs cross by address and objects as raw pointers. A compute
 * buffer also has a lifetime: its constructor has the engine create the native buffer, and Dispose
 * or the finaliser has it destroyed.
 */
#include "api/Material.h"

#include "objrt/exceptions.h"
#include "objrt/icalls.h"
#include "runtime/core/math/Color.h"
#include "runtime/core/math/Matrix.h"
#include "runtime/core/math/Vector.h"

#include <cstring>

namespace VantaEngine
{
using objrt::Ref;
using System::String;

namespace
{
// The engine's functions take values in the engine's math types, which have the same
// bytes as the script-side values.
static_assert(sizeof(Color) == sizeof(ColorRGBAf) && sizeof(Vector2) == sizeof(Vector2f) &&
              sizeof(Matrix4x4) == sizeof(Matrix4x4f));
// Engine comes first so that callers spell out only that type and Value is deduced from the
// argument. The result is the same address, not a copy, so what the engine writes through it lands
// in the caller's variable.
template <class Engine, class Value>
Engine* AsEngine(Value* value)
{
    return reinterpret_cast<Engine*>(value);
}
} // namespace

// ---- Shader ----

Ref<Shader> Shader::Find(Ref<String> name)
{
    // The static local is initialised the first time control reaches it, so later calls reuse the
    // same function pointer. The C++ type in the macro must agree with the signature text, because
    // arguments are passed according to that type.
    static auto call = OBJRT_ICALL(System::Object*(String*), "VantaEngine.Shader::Find(System.String)");
    return Ref<Shader>::FromRaw(call(name.Get()));
}

bool Shader::get_isSupported()
{
    static auto call = OBJRT_ICALL(bool(System::Object*), "VantaEngine.Shader::get_isSupported()");
    return call(this);
}

void Shader::set_globalMaximumLOD(int32_t lod)
{
    // The method is static, so the function type has no leading object pointer; the limit is not
    // tied to one shader instance.
    static auto call = OBJRT_ICALL(void(int32_t), "VantaEngine.Shader::set_globalMaximumLOD(System.Int32)");
    call(lod);
}

// The inline name overloads in Material come through here on every call. Code that sets the same
// property often can keep the id and use the int32_t overloads, which skip this step. A null name
// gives -1, and those overloads pass it on as the id without checking it.
int32_t Shader::PropertyToID(Ref<String> name)
{
    static auto call = OBJRT_ICALL(int32_t(String*), "VantaEngine.Shader::PropertyToID(System.String)");
    return call(name.Get());
}

// ---- Material ----

void Material::ctor(Ref<Shader> shader)
{
    // The base constructor runs before the object is handed to the engine, so the engine call
    // receives an object whose base part is already constructed.
    Object::ctor();
    Internal_CreateWithShader(Ref<Material>(this), shader);
}

void Material::ctor(Ref<Material> source)
{
    Object::ctor();
    Internal_CreateWithMaterial(Ref<Material>(this), source);
}

void Material::Internal_CreateWithShader(Ref<Material> mono, Ref<Shader> shader)
{
    // Adjacent literals join into one signature, with no space after the comma between the two
    // parameter types. A stray space at the split would change the text that names the function.
    static auto call = OBJRT_ICALL(void(System::Object*, System::Object*),
                                   "VantaEngine.Material::Internal_CreateWithShader(VantaEngine.Material,"
                                   "VantaEngine.Shader)");
    call(mono.Raw(), shader.Raw());
}

void Material::Internal_CreateWithMaterial(Ref<Material> mono, Ref<Material> source)
{
    static auto call = OBJRT_ICALL(void(System::Object*, System::Object*),
                                   "VantaEngine.Material::Internal_CreateWithMaterial(VantaEngine.Material,"
                                   "VantaEngine.Material)");
    call(mono.Raw(), source.Raw());
}

// Interned: the colour and texture accessors allocate nothing per call.
Ref<String> Material::ColorName()
{
    return OBJRT_STR("_Color");
}

Ref<String> Material::MainTexName()
{
    return OBJRT_STR("_MainTex");
}

Ref<Shader> Material::get_shader()
{
    static auto call = OBJRT_ICALL(System::Object*(System::Object*), "VantaEngine.Material::get_shader()");
    return Ref<Shader>::FromRaw(call(this));
}

void Material::set_shader(Ref<Shader> value)
{
    static auto call = OBJRT_ICALL(void(System::Object*, System::Object*),
                                   "VantaEngine.Material::set_shader(VantaEngine.Shader)");
    call(this, value.Raw());
}

Color Material::GetColor(int32_t id)
{
    static auto call = OBJRT_ICALL(void(System::Object*, int32_t, ColorRGBAf*),
                                   "VantaEngine.Material::GetColor(System.Int32,VantaEngine.Color&)");
    // Zeroed first, so if the engine function leaves the output alone the caller gets (0, 0, 0, 0)
    // and not indeterminate values.
    Color result{};
    call(this, id, AsEngine<ColorRGBAf>(&result));
    return result;
}

void Material::SetColor(int32_t id, Color color)
{
    // Here the signature text lists the material as its first parameter, while GetColor's text
    // above starts at the id. The C++ function type begins with the object pointer in both cases,
    // so the text alone does not show the argument list.
    static auto call = OBJRT_ICALL(void(System::Object*, int32_t, ColorRGBAf*),
                                   "VantaEngine.Material::INTERNAL_CALL_SetColor(VantaEngine.Material,System.Int32,"
                                   "VantaEngine.Color&)");
    // The address is that of this method's own by-value parameter, so it is valid only until the
    // call returns.
    call(this, id, AsEngine<ColorRGBAf>(&color));
}

Vector4 Material::GetVector(Ref<String> name)
{
    // Undoes SetVector's mapping: x, y, z, w travel as r, g, b, a. SetVector with (1, 2, 3, 4)
    // sends the colour r=1, g=2, b=3, a=4, and this copies the channels back in the same order.
    // The name overload of GetColor resolves the id on the way.
    const Color c = GetColor(name);
    return Vector4{c.r, c.g, c.b, c.a};
}

void Material::SetTexture(int32_t id, Ref<Texture> texture)
{
    static auto call = OBJRT_ICALL(void(System::Object*, int32_t, System::Object*),
                                   "VantaEngine.Material::SetTexture(System.Int32,VantaEngine.Texture)");
    call(this, id, texture.Raw());
}

Ref<Texture> Material::GetTexture(int32_t id)
{
    static auto call =
        OBJRT_ICALL(System::Object*(System::Object*, int32_t), "VantaEngine.Material::GetTexture(System.Int32)");
    return Ref<Texture>::FromRaw(call(this, id));
}

void Material::SetTextureOffset(Ref<String> name, Vector2 offset)
{
    // The engine function takes the property name itself, so there is no id overload and no
    // PropertyToID step; the offset getter and the scale setter work the same way.
    static auto call = OBJRT_ICALL(void(System::Object*, String*, Vector2f*),
                                   "VantaEngine.Material::INTERNAL_CALL_SetTextureOffset(VantaEngine.Material,"
                                   "System.String,VantaEngine.Vector2&)");
    call(this, name.Get(), AsEngine<Vector2f>(&offset));
}

Vector2 Material::GetTextureOffset(Ref<String> name)
{
    static auto call = OBJRT_ICALL(void(System::Object*, String*, Vector2f*),
                                   "VantaEngine.Material::INTERNAL_CALL_GetTextureOffset(VantaEngine.Material,"
                                   "System.String,VantaEngine.Vector2&)");
    // Starts at zero offset, which is what the caller receives if the engine writes nothing.
    Vector2 offset(0.0f, 0.0f);
    call(this, name.Get(), AsEngine<Vector2f>(&offset));
    return offset;
}

void Material::SetTextureScale(Ref<String> name, Vector2 scale)
{
    static auto call = OBJRT_ICALL(void(System::Object*, String*, Vector2f*),
                                   "VantaEngine.Material::INTERNAL_CALL_SetTextureScale(VantaEngine.Material,"
                                   "System.String,VantaEngine.Vector2&)");
    call(this, name.Get(), AsEngine<Vector2f>(&scale));
}

void Material::SetMatrix(int32_t id, Matrix4x4 matrix)
{
    static auto call = OBJRT_ICALL(void(System::Object*, int32_t, Matrix4x4f*),
                                   "VantaEngine.Material::INTERNAL_CALL_SetMatrix(VantaEngine.Material,System.Int32,"
                                   "VantaEngine.Matrix4x4&)");
    // Passes the address of the local copy, so the caller's matrix cannot be changed by the call.
    call(this, id, AsEngine<Matrix4x4f>(&matrix));
}

void Material::SetFloat(int32_t id, float value)
{
    static auto call = OBJRT_ICALL(void(System::Object*, int32_t, float),
                                   "VantaEngine.Material::SetFloat(System.Int32,System.Single)");
    call(this, id, value);
}

float Material::GetFloat(int32_t id)
{
    static auto call =
        OBJRT_ICALL(float(System::Object*, int32_t), "VantaEngine.Material::GetFloat(System.Int32)");
    return call(this, id);
}

void Material::SetBuffer(Ref<String> name, Ref<ComputeBuffer> buffer)
{
    static auto call = OBJRT_ICALL(void(System::Object*, String*, System::Object*),
                                   "VantaEngine.Material::SetBuffer(System.String,VantaEngine.ComputeBuffer)");
    call(this, name.Get(), buffer.Raw());
}

bool Material::HasProperty(int32_t id)
{
    static auto call =
        OBJRT_ICALL(bool(System::Object*, int32_t), "VantaEngine.Material::HasProperty(System.Int32)");
    return call(this, id);
}

int32_t Material::get_passCount()
{
    static auto call = OBJRT_ICALL(int32_t(System::Object*), "VantaEngine.Material::get_passCount()");
    return call(this);
}

bool Material::SetPass(int32_t pass)
{
    static auto call = OBJRT_ICALL(bool(System::Object*, int32_t), "VantaEngine.Material::SetPass(System.Int32)");
    return call(this, pass);
}

int32_t Material::get_renderQueue()
{
    static auto call = OBJRT_ICALL(int32_t(System::Object*), "VantaEngine.Material::get_renderQueue()");
    return call(this);
}

// ---- ComputeBuffer ----

void ComputeBuffer::ctor(int32_t count, int32_t stride, ComputeBufferType type)
{
    System::Object::ctor();
    // Both public constructors end up here, the two-argument one with ComputeBufferType::Default.
    // Count and stride are forwarded as given, without a range check on this side.
    InitBuffer(Ref<ComputeBuffer>(this), count, stride, type);
}

void ComputeBuffer::InitBuffer(Ref<ComputeBuffer> buffer, int32_t count, int32_t stride, ComputeBufferType type)
{
    static auto call = OBJRT_ICALL(void(System::Object*, int32_t, int32_t, int32_t),
                                   "VantaEngine.ComputeBuffer::InitBuffer(VantaEngine.ComputeBuffer,System.Int32,"
                                   "System.Int32,VantaEngine.ComputeBufferType)");
    // The enum's underlying type is int32_t, so the cast keeps the number: DrawIndirect arrives as
    // 256.
    call(buffer.Raw(), count, stride, static_cast<int32_t>(type));
}

void ComputeBuffer::DestroyBuffer(Ref<ComputeBuffer> buffer)
{
    static auto call = OBJRT_ICALL(void(System::Object*),
                                   "VantaEngine.ComputeBuffer::DestroyBuffer(VantaEngine.ComputeBuffer)");
    call(buffer.Raw());
}

// Shared end of Dispose(), Release() and Finalize(). There is no test of m_Ptr here, so a second
// Dispose, or finalisation after a Dispose, calls DestroyBuffer again with the field already null,
// and the engine function has to accept that.
void ComputeBuffer::Dispose(bool)
{
    DestroyBuffer(Ref<ComputeBuffer>(this));
    // Cleared only after the engine call, which is given this object and not the pointer, so the
    // field must still hold its value at that point. If the call throws, this line is skipped and
    // the field stays as it was.
    m_Ptr = nullptr;
}

void ComputeBuffer::Finalize()
{
    // Acts as a try/finally: the base finaliser runs exactly once on either path. On an exception
    // it runs inside the handler and the exception then continues; otherwise it runs after the
    // block.
    try
    {
        Dispose(false);
    }
    catch (...)
    {
        System::Object::Finalize();
        throw;
    }
    System::Object::Finalize();
}

void ComputeBuffer::SetData(Ref<objrt::ArrayObject> data)
{
    // The check has to come before the next statement, which dereferences the array to ask for its
    // element size.
    if (!data)
        objrt::ThrowNullReference();
    // The size comes from the array itself and not from the buffer's stride. An array with 4-byte
    // elements passes 4 even if the buffer was created with a stride of 16.
    InternalSetData(data, data->ElementSize());
}

void ComputeBuffer::InternalSetData(Ref<objrt::ArrayObject> data, int32_t elementSize)
{
    static auto call = OBJRT_ICALL(void(System::Object*, objrt::ArrayObject*, int32_t),
                                   "VantaEngine.ComputeBuffer::InternalSetData(System.Array,System.Int32)");
    call(this, data.Get(), elementSize);
}

void ComputeBuffer::CopyCount(Ref<ComputeBuffer> src, Ref<ComputeBuffer> dst, int32_t dstOffset)
{
    static auto call = OBJRT_ICALL(void(System::Object*, System::Object*, int32_t),
                                   "VantaEngine.ComputeBuffer::CopyCount(VantaEngine.ComputeBuffer,"
                                   "VantaEngine.ComputeBuffer,System.Int32)");
    call(src.Raw(), dst.Raw(), dstOffset);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(VantaEngine::Shader, "VantaEngine", "Shader")
{
    using T = VantaEngine::Shader;
    c.Sealed();
    c.Method("Find", &T::Find, Public);
    // A null setter registers the property without a write accessor; passCount and renderQueue
    // below do the same.
    c.Property("isSupported", &T::get_isSupported, nullptr, Public);
    // The reverse case: the getter is null, so scripts get only the write accessor, as with
    // mainTextureScale below.
    c.Property("globalMaximumLOD", nullptr, &T::set_globalMaximumLOD, Public);
    c.Method("PropertyToID", &T::PropertyToID, Public);
}

OBJRT_REGISTER(VantaEngine::Material, "VantaEngine", "Material")
{
    using T = VantaEngine::Material;
    using objrt::Ref;
    using System::String;
    // &T::ctor names an overload set, so the explicit function type selects which constructor is
    // registered. Each overload needs its own line.
    c.Ctor<void(Ref<VantaEngine::Shader>)>(&T::ctor);
    c.Ctor<void(Ref<VantaEngine::Material>)>(&T::ctor);
    c.Property("shader", &T::get_shader, &T::set_shader, Public);
    c.Property("color", &T::get_color, &T::set_color, Public);
    c.Property("mainTexture", &T::get_mainTexture, &T::set_mainTexture, Public);
    c.Property("mainTextureOffset", &T::get_mainTextureOffset, &T::set_mainTextureOffset, Public);
    c.Property("mainTextureScale", nullptr, &T::set_mainTextureScale, Public);
    // Overloaded members are registered once per signature under one script name, and the template
    // argument picks the C++ function. Members with a single overload, such as SetVector, need no
    // template argument.
    c.Method<VantaEngine::Color(Ref<String>)>("GetColor", &T::GetColor, Public);
    c.Method<VantaEngine::Color(int32_t)>("GetColor", &T::GetColor, Public);
    c.Method<void(Ref<String>, VantaEngine::Color)>("SetColor", &T::SetColor, Public);
    c.Method<void(int32_t, VantaEngine::Color)>("SetColor", &T::SetColor, Public);
    c.Method("SetVector", &T::SetVector, Public);
    c.Method("GetVector", &T::GetVector, Public);
    c.Method<void(Ref<String>, Ref<VantaEngine::Texture>)>("SetTexture", &T::SetTexture, Public);
    c.Method<void(int32_t, Ref<VantaEngine::Texture>)>("SetTexture", &T::SetTexture, Public);
    c.Method<Ref<VantaEngine::Texture>(Ref<String>)>("GetTexture", &T::GetTexture, Public);
    c.Method<Ref<VantaEngine::Texture>(int32_t)>("GetTexture", &T::GetTexture, Public);
    c.Method("SetTextureOffset", &T::SetTextureOffset, Public);
    c.Method("GetTextureOffset", &T::GetTextureOffset, Public);
    c.Method("SetTextureScale", &T::SetTextureScale, Public);
    c.Method<void(Ref<String>, VantaEngine::Matrix4x4)>("SetMatrix", &T::SetMatrix, Public);
    c.Method<void(int32_t, VantaEngine::Matrix4x4)>("SetMatrix", &T::SetMatrix, Public);
    c.Method<void(Ref<String>, float)>("SetFloat", &T::SetFloat, Public);
    c.Method<void(int32_t, float)>("SetFloat", &T::SetFloat, Public);
    c.Method<float(Ref<String>)>("GetFloat", &T::GetFloat, Public);
    c.Method<float(int32_t)>("GetFloat", &T::GetFloat, Public);
    c.Method("SetInt", &T::SetInt, Public);
    c.Method("SetBuffer", &T::SetBuffer, Public);
    c.Method<bool(Ref<String>)>("HasProperty", &T::HasProperty, Public);
    c.Method<bool(int32_t)>("HasProperty", &T::HasProperty, Public);
    c.Property("passCount", &T::get_passCount, nullptr, Public);
    c.Method("SetPass", &T::SetPass, Public);
    c.Property("renderQueue", &T::get_renderQueue, nullptr, Public);
}

OBJRT_REGISTER(VantaEngine::ComputeBufferType, "VantaEngine", "ComputeBufferType")
{
    // These pairs repeat the values of the C++ enum by hand, so a change to one must be made in
    // the other. The values are separate bits and can be combined: Append and Counter together
    // give 6.
    c.Enum({{"Default", 0}, {"Raw", 1}, {"Append", 2}, {"Counter", 4}, {"DrawIndirect", 256}});
}

OBJRT_REGISTER(VantaEngine::ComputeBuffer, "VantaEngine", "ComputeBuffer")
{
    using T = VantaEngine::ComputeBuffer;
    c.Field("m_Ptr", &T::m_Ptr, Assembly);
    c.Ctor<void(int32_t, int32_t)>(&T::ctor);
    c.Ctor<void(int32_t, int32_t, VantaEngine::ComputeBufferType)>(&T::ctor);
    c.Implements<System::IDisposable>();
    // The two Dispose overloads differ in access: scripts see the parameterless one, which fulfils
    // IDisposable, while the bool one is private.
    c.Method<void()>("Dispose", &T::Dispose, Public | Virtual);
    c.Method<void(bool)>("Dispose", &T::Dispose, Private);
    c.Method("Release", &T::Release, Public);
    c.Method("SetData", &T::SetData, Public);
    c.Method("InternalSetData", &T::InternalSetData, Private);
    c.Method("InitBuffer", &T::InitBuffer, Private | Static);
    c.Method("DestroyBuffer", &T::DestroyBuffer, Private | Static);
    c.Method("CopyCount", &T::CopyCount, Public);
    c.Method("Finalize", &T::Finalize, Family | Virtual);
    c.Finalizer();
}
