#pragma once
// VantaEngine.Shader, VantaEngine.Material and VantaEngine.ComputeBuffer: shaders found by
// name and property ids, material values by name or id, passes for immediate drawing,
// materials made for a shader or from a material, and compute buffers owning a native
// buffer through their first field `m_Ptr`.
#include "api/CommonClasses.h"
#include "api/values/Color.h"
#include "api/values/Matrix4x4.h"
#include "api/values/Vector.h"
#include "objrt/array.h"
#include "objrt/string.h"

namespace VantaEngine
{
class ComputeBuffer;

class Shader : public Object
{
    OBJRT_CLASS(Shader, Object)

public:
    // The shader registered under the name; null when none.
    static objrt::Ref<Shader> Find(objrt::Ref<System::String> name);
    bool get_isSupported();
    static void set_globalMaximumLOD(int32_t lod);
    // The property id of a name; -1 for null.
    static int32_t PropertyToID(objrt::Ref<System::String> name);
};

class Material : public Object
{
    OBJRT_CLASS(Material, Object)

public:
    void ctor(objrt::Ref<Shader> shader);
    void ctor(objrt::Ref<Material> source);

    objrt::Ref<Shader> get_shader();
    void set_shader(objrt::Ref<Shader> value);
    Color get_color() { return GetColor(ColorName()); }
    void set_color(Color value) { SetColor(ColorName(), value); }
    objrt::Ref<Texture> get_mainTexture() { return GetTexture(MainTexName()); }
    void set_mainTexture(objrt::Ref<Texture> value) { SetTexture(MainTexName(), value); }
    Vector2 get_mainTextureOffset() { return GetTextureOffset(MainTexName()); }
    void set_mainTextureOffset(Vector2 value) { SetTextureOffset(MainTexName(), value); }
    void set_mainTextureScale(Vector2 value) { SetTextureScale(MainTexName(), value); }

    Color GetColor(objrt::Ref<System::String> name) { return GetColor(Shader::PropertyToID(name)); }
    Color GetColor(int32_t id);
    void SetColor(objrt::Ref<System::String> name, Color color) { SetColor(Shader::PropertyToID(name), color); }
    void SetColor(int32_t id, Color color);
    // Vectors are stored as colours.
    void SetVector(objrt::Ref<System::String> name, Vector4 v) { SetColor(name, Color{v.x, v.y, v.z, v.w}); }
    Vector4 GetVector(objrt::Ref<System::String> name);
    void SetTexture(objrt::Ref<System::String> name, objrt::Ref<Texture> texture)
    {
        SetTexture(Shader::PropertyToID(name), texture);
    }
    void SetTexture(int32_t id, objrt::Ref<Texture> texture);
    objrt::Ref<Texture> GetTexture(objrt::Ref<System::String> name) { return GetTexture(Shader::PropertyToID(name)); }
    objrt::Ref<Texture> GetTexture(int32_t id);
    void SetTextureOffset(objrt::Ref<System::String> name, Vector2 offset);
    Vector2 GetTextureOffset(objrt::Ref<System::String> name);
    void SetTextureScale(objrt::Ref<System::String> name, Vector2 scale);
    void SetMatrix(objrt::Ref<System::String> name, Matrix4x4 matrix) { SetMatrix(Shader::PropertyToID(name), matrix); }
    void SetMatrix(int32_t id, Matrix4x4 matrix);
    void SetFloat(objrt::Ref<System::String> name, float value) { SetFloat(Shader::PropertyToID(name), value); }
    void SetFloat(int32_t id, float value);
    float GetFloat(objrt::Ref<System::String> name) { return GetFloat(Shader::PropertyToID(name)); }
    float GetFloat(int32_t id);
    // Integers are stored as floats.
    void SetInt(objrt::Ref<System::String> name, int32_t value) { SetFloat(name, static_cast<float>(value)); }
    void SetBuffer(objrt::Ref<System::String> name, objrt::Ref<ComputeBuffer> buffer);
    bool HasProperty(objrt::Ref<System::String> name) { return HasProperty(Shader::PropertyToID(name)); }
    bool HasProperty(int32_t id);
    int32_t get_passCount();
    // Activates a pass for immediate drawing; false (with a logged error) for a pass
    // the shader does not have.
    bool SetPass(int32_t pass);
    int32_t get_renderQueue();

private:
    static objrt::Ref<System::String> ColorName();
    static objrt::Ref<System::String> MainTexName();
    static void Internal_CreateWithShader(objrt::Ref<Material> mono, objrt::Ref<Shader> shader);
    static void Internal_CreateWithMaterial(objrt::Ref<Material> mono, objrt::Ref<Material> source);
};

// ComputeBufferType bits.
enum class ComputeBufferType : int32_t
{
    Default = 0,
    Raw = 1,
    Append = 2,
    Counter = 4,
    DrawIndirect = 256,
};

class ComputeBuffer : public System::Object, public System::IDisposable
{
    OBJRT_CLASS(ComputeBuffer, System::Object)

public:
    void* m_Ptr;

    void ctor(int32_t count, int32_t stride) { ctor(count, stride, ComputeBufferType::Default); }
    void ctor(int32_t count, int32_t stride, ComputeBufferType type);
    // Releases the native buffer; later calls do nothing. The runtime has no way to
    // take an object off the finaliser queue, so a disposed buffer is still finalised,
    // which then releases nothing.
    void Dispose() override { Dispose(true); }
    void Release() { Dispose(); }
    void Finalize() override;
    // The elements' bytes: at most count x stride, in whole elements. A null array raises
    // NullReferenceException.
    void SetData(objrt::Ref<objrt::ArrayObject> data);
    static void CopyCount(objrt::Ref<ComputeBuffer> src, objrt::Ref<ComputeBuffer> dst, int32_t dstOffset);

    // Registered as private to scripts.
    static void InitBuffer(objrt::Ref<ComputeBuffer> buffer, int32_t count, int32_t stride, ComputeBufferType type);
    static void DestroyBuffer(objrt::Ref<ComputeBuffer> buffer);
    // The flag changes nothing: the native buffer is released either way.
    void Dispose(bool disposing);
    void InternalSetData(objrt::Ref<objrt::ArrayObject> data, int32_t elementSize);
};
}
