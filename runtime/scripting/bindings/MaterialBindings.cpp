// Internal calls of VantaEngine.Shader, VantaEngine.Material and VantaEngine.ComputeBuffer:
// finding shaders and property ids, reading and setting material values, activating a
// pass for immediate drawing, creating materials, and the native buffers behind
// compute-buffer script objects (their `m_Ptr`, the first field). Value types travel by
// address in the engine's math layouts.
#include "objrt/object.h"
#include "objrt/reflection.h"
#include "runtime/core/files/Log.h"
#include "runtime/core/math/Color.h"
#include "runtime/core/math/Matrix.h"
#include "runtime/core/math/Vector.h"
#include "runtime/gfx/texture/Texture.h"
#include "runtime/objects/Object.h"
#include "runtime/render/DrawingHelpers.h"
#include "runtime/scripting/ScriptingApi.h"
#include "runtime/scripting/ScriptingExceptions.h"
#include "runtime/scripting/ScriptingRuntime.h"
#include "runtime/scripting/ScriptingWrappers.h"
#include "runtime/scripting/bindings/Bindings.h"
#include "runtime/scripting/bindings/ScriptPass.h"
#include "runtime/serialize/PPtr.h"
#include "runtime/shaders/ComputeShader.h"
#include "runtime/shaders/Material.h"
#include "runtime/shaders/ScriptMapper.h"
#include "runtime/shaders/Shader.h"

#include <algorithm>
#include <string>

// The script buffer's m_Ptr, found by name once per class: the script class also
// carries the disposable interface, so the field does not follow the header.
ComputeBuffer*& ScriptComputeBufferSlot(ScriptingObject* buffer)
{
    // The cache holds one class, the last one seen. Buffers of that class reuse the offset, and a
    // different class replaces the entry. Calls for classes A, B, A therefore search three times
    // but still get the right offset each time.
    static const objrt::ClassInfo* cachedClass = nullptr;
    static int32_t cachedOffset = 0;
    const objrt::ClassInfo* klass = buffer->klass();
    if (klass != cachedClass)
    {
        // The search starts from the object's own class, so the field may be found at different
        // offsets in different classes.
        const objrt::FieldInfo* field = objrt::reflection::FindFieldInHierarchy(klass, "m_Ptr");
        if (!field)
            objrt::detail::ThrowNullReference();
        // Both values are written only after the field was found. A class without the field throws
        // first and leaves the earlier class and offset still matching each other.
        cachedOffset = field->offset;
        cachedClass = klass;
    }
    // The offset counts from the start of the object itself, so no header size is added. The
    // result is a reference to the field: InitBuffer stores through it, and the other calls read
    // through it.
    return *reinterpret_cast<ComputeBuffer**>(reinterpret_cast<char*>(buffer) + cachedOffset);
}

namespace
{
// Resolves the receiver of the Material calls. A null or destroyed script object raises, so the
// callers use the reference without a test. Internal_CreateWithMaterial also uses it on the source
// material.
Vanta::Material& Self(ScriptingObject* self)
{
    return *ScriptingObjectToEngineObjectOrRaise<Vanta::Material>(self);
}

// Turns an id from a script back into a name by index. Such ids come from Shader_PropertyToID, and
// no range check is made here.
FastPropertyName PropertyID(int32_t id)
{
    return FastPropertyName::FromIndex(id);
}

// Builds the property name for the calls that take a string instead of an id. Unlike the id route,
// this converts the text and looks the name up on each call.
FastPropertyName PropertyOfName(ScriptingString* name)
{
    // A null name does not raise. It becomes index -1, which is also what Shader_PropertyToID
    // returns to the script for null.
    if (!name)
        return FastPropertyName::FromIndex(-1);
    // The converted text is held in a local because c_str() points into it and must stay valid
    // while the name is constructed.
    const std::string text = ScriptingStringToUTF8(name);
    return FastPropertyName(text.c_str());
}

// The current script pass: the shader of the material whose pass scripts activated
// last, and that pass's channel assignments.
ScriptPass s_ScriptPass;

// The script object becomes the new material's wrapper, unless it has one already.
void BindNewMaterial(ScriptingObject* self, Vanta::Material* material)
{
    // A failed creation, or a missing script object, leaves both sides unbound without raising.
    if (!material || !self)
        return;
    // Held over the test and the three writes below, so that other code taking this lock does not
    // meet a half-made link.
    ObjectRegistryLock lock;
    // An existing wrapper wins. In that case the script object passed in is left as it was.
    if (material->GetManagedWrapper())
        return;
    // The link runs both ways: the script object gets the native pointer and the instance id, and
    // the material gets the script object back. Self depends on the first half, GetManagedWrapper
    // on the second.
    ScriptingObjectSetCachedPtr(ToEngineScriptingObject(self), material);
    ScriptingObjectSetInstanceID(self, material->GetInstanceID());
    material->SetManagedWrapper(ToEngineScriptingObject(self));
}

// ---- Shader ----

ScriptingObject* Shader_Find(ScriptingString* name)
{
    // A missing mapper and an unknown shader look the same to the script: both return null. A null
    // name is searched for as an empty string instead of raising.
    ScriptMapper* mapper = GetScriptMapper();
    Shader* shader = mapper ? mapper->FindShader(name ? ScriptingStringToUTF8(name) : std::string()) : nullptr;
    return shader ? GetScriptingWrapper(shader) : nullptr;
}

bool Shader_get_isSupported(ScriptingObject* self)
{
    return ScriptingObjectToEngineObjectOrRaise<Shader>(self)->IsSupported();
}

// A static setting: there is no receiver to resolve, and the value is passed on as given.
void Shader_set_globalMaximumLOD(int32_t lod)
{
    SetGlobalMaximumLOD(lod);
}

int32_t Shader_PropertyToID(ScriptingString* name)
{
    // Gives the script the bare index, which PropertyID later turns back into a name. A script
    // that keeps it avoids the string conversion on later calls.
    return PropertyOfName(name).index;
}

// ---- Material ----

ScriptingObject* Material_get_shader(ScriptingObject* self)
{
    // A material without a shader returns null to the script, since there is no object to wrap.
    Shader* shader = Self(self).GetShader();
    return shader ? GetScriptingWrapper(shader) : nullptr;
}

void Material_set_shader(ScriptingObject* self, ScriptingObject* shader)
{
    // Only the material is resolved with the raising helper; the shader argument uses the plain
    // conversion.
    Self(self).SetShader(ScriptingObjectToEngineObject<Shader>(shader));
}

void Material_SetColor(ScriptingObject* self, int32_t id, ColorRGBAf* color)
{
    Self(self).SetColor(PropertyID(id), *color);
}

void Material_GetColor(ScriptingObject* self, int32_t id, ColorRGBAf* out)
{
    *out = Self(self).GetColor(PropertyID(id));
}

void Material_SetTexture(ScriptingObject* self, int32_t id, ScriptingObject* texture)
{
    // The material is resolved before the texture is looked at, so a bad receiver raises whatever
    // the texture argument is.
    Vanta::Material& material = Self(self);
    // The type is checked twice: the conversion is asked for the Texture class id, and the
    // dynamic_cast then turns anything that is not a Texture into null. SetTexture thus receives a
    // real Texture or null. A null argument skips the conversion.
    Object* object = texture ? ScriptingObjectToEngineObject(texture, Texture::kClassID) : nullptr;
    material.SetTexture(PropertyID(id), dynamic_cast<Texture*>(object));
}

ScriptingObject* Material_GetTexture(ScriptingObject* self, int32_t id)
{
    // An unset texture is returned as null and is not wrapped.
    Texture* texture = Self(self).GetTexture(PropertyID(id));
    return texture ? GetScriptingWrapper(texture) : nullptr;
}

void Material_SetTextureOffset(ScriptingObject* self, ScriptingString* name, Vector2f* offset)
{
    Vanta::Material& material = Self(self);
    // This call takes a name, so a null name arrives as index -1.
    material.SetTextureOffset(PropertyOfName(name), *offset);
}

void Material_GetTextureOffset(ScriptingObject* self, ScriptingString* name, Vector2f* result)
{
    // The material is resolved first, so its error comes before the check of the result address.
    Vanta::Material& material = Self(self);
    *ScriptingNotNull(result) = material.GetTextureOffset(PropertyOfName(name));
}

void Material_SetTextureScale(ScriptingObject* self, ScriptingString* name, Vector2f* scale)
{
    Vanta::Material& material = Self(self);
    material.SetTextureScale(PropertyOfName(name), *scale);
}

void Material_SetMatrix(ScriptingObject* self, int32_t id, Matrix4x4f* matrix)
{
    // The setter takes a plain pointer to the matrix elements, not the Matrix4x4f itself.
    Self(self).SetMatrix(PropertyID(id), matrix->GetPtr());
}

void Material_SetFloat(ScriptingObject* self, int32_t id, float value)
{
    Self(self).SetFloat(PropertyID(id), value);
}

float Material_GetFloat(ScriptingObject* self, int32_t id)
{
    return Self(self).GetFloat(PropertyID(id));
}

// Needs a non-null object, because the class is read from it. NativeBuffer tests for null first,
// and InitBuffer goes through ScriptingNotNull.
ComputeBuffer*& NativeBufferSlot(ScriptingObject* buffer)
{
    return ScriptComputeBufferSlot(buffer);
}

// A null script object and an object whose field is still null both give null, so callers need one
// test for the two cases.
ComputeBuffer* NativeBuffer(ScriptingObject* buffer)
{
    return buffer ? NativeBufferSlot(buffer) : nullptr;
}

void Material_SetBuffer(ScriptingObject* self, ScriptingString* name, ScriptingObject* buffer)
{
    Vanta::Material& material = Self(self);
    ComputeBuffer* native = NativeBuffer(buffer);
    // The material is handed the buffer's id, not its pointer. A null buffer, or one with no
    // native buffer behind it, is passed as id 0 and does not raise.
    material.SetBuffer(PropertyOfName(name), native ? static_cast<int32_t>(native->GetID()) : 0);
}

bool Material_HasProperty(ScriptingObject* self, int32_t id)
{
    return Self(self).HasProperty(PropertyID(id));
}

int32_t Material_get_passCount(ScriptingObject* self)
{
    return Self(self).GetPassCount();
}

// Activates a pass and records it in s_ScriptPass for later immediate drawing. The refusals before
// the record leave the previously recorded pass untouched. True means that SetPass returned a
// channel map.
bool Material_SetPass(ScriptingObject* self, int32_t pass)
{
    Vanta::Material& material = Self(self);
    const int passCount = material.GetPassCount();
    // The upper bound is tested first and logs an error. With two passes, pass 1 goes on, while
    // pass 2 is reported and refused.
    if (pass >= passCount)
    {
        ErrorString(FormatString("Trying to access pass %d, but material '%s' subshader (0) has only %d valid passes.",
                                 pass, material.GetName(), passCount)
                        .c_str());
        return false;
    }
    // A negative pass is refused without a message. Its test stands first so that the quality
    // check is not called with a negative index.
    if (pass < 0 || !ShaderPassAllowedByQuality(pass, material))
        return false;
    // Recorded before the pass is activated. If SetPass then returns null, the record holds this
    // shader with default channels, not the channels of the former pass.
    s_ScriptPass.shader = PPtr<Shader>(material.GetShader());
    const VertexChannelMap* channels = material.SetPass(pass);
    // The map is copied, so the record does not depend on how long the returned pointer stays
    // valid.
    s_ScriptPass.channels = channels ? *channels : VertexChannelMap();
    return channels != nullptr;
}

int32_t Material_get_renderQueue(ScriptingObject* self)
{
    return Self(self).GetRenderQueue();
}

// The script object is still being constructed and has no native material, so it is bound here
// instead of being resolved through Self.
void Material_Internal_CreateWithShader(ScriptingObject* self, ScriptingObject* shader)
{
    // A null or destroyed shader raises NullReferenceException: no material is made.
    Shader* native = ScriptingObjectToEngineObjectOrRaise<Shader>(shader);
    BindNewMaterial(self, Vanta::Material::CreateWithShader(native, 0));
}

void Material_Internal_CreateWithMaterial(ScriptingObject* self, ScriptingObject* source)
{
    // Self is applied to the source, not to the new object. A null or destroyed source raises
    // before anything is created.
    Vanta::Material& native = Self(source);
    BindNewMaterial(self, Vanta::Material::CreateWithMaterial(native, 0));
}

// ---- ComputeBuffer ----

void ComputeBuffer_InitBuffer(ScriptingObject* buffer, int32_t count, int32_t stride, int32_t type)
{
    // The field is found before the allocation, so a failure to find it raises while there is
    // nothing to free. The buffer stored here is owned through that field until DestroyBuffer
    // deletes it.
    ComputeBuffer*& slot = NativeBufferSlot(ScriptingNotNull(buffer));
    slot = new ComputeBuffer(count, stride, static_cast<uint32_t>(type));
}

// Does nothing for a null object or an empty field. The field keeps its old value after the
// delete, so the script side has to clear it before the object is used again.
void ComputeBuffer_DestroyBuffer(ScriptingObject* buffer)
{
    if (ComputeBuffer* native = NativeBuffer(buffer))
        delete native; // m_Ptr is cleared by the script side
}

void ComputeBuffer_InternalSetData(ScriptingObject* self, ScriptingArray* data, int32_t elementSize)
{
    // A null object and an object without a native buffer both end in the same null reference
    // error.
    ComputeBuffer* native = NativeBuffer(self);
    if (!native)
        ScriptingRaiseNullReference("GetRef");
    // Null or empty data returns quietly, but only after the buffer was checked, so a missing
    // buffer still raises.
    const int length = data ? ScriptingArrayGetLength(data) : 0;
    if (!data || length == 0)
        return;
    // Widened before multiplying, because the product can exceed 32 bits. For 200,000,000 elements
    // of 16 bytes it is 3,200,000,000, which is then capped at 2,147,483,647 to fit the int
    // parameter.
    const int64_t bytes = int64_t(elementSize) * length;
    native->SetData(ScriptingArrayElementAddress(data, 0, elementSize),
                    static_cast<int>(std::min<int64_t>(bytes, INT32_MAX)));
}

void ComputeBuffer_CopyCount(ScriptingObject* source, ScriptingObject* destination, int32_t offset)
{
    // Missing buffers are passed on as null; this call raises nothing for them itself.
    ComputeBuffer::CopyCount(NativeBuffer(source), NativeBuffer(destination), offset);
}
} // namespace

// Returns the live record, not a copy, so the caller sees later SetPass calls and resets through
// the same reference.
ScriptPass& GetScriptPass()
{
    return s_ScriptPass;
}

// Replaces shader and channels together, so that neither is left over from an earlier pass.
void ResetScriptPass()
{
    s_ScriptPass = ScriptPass();
}

// The parameter types must agree with the script declarations. Colour, texture, matrix, float and
// HasProperty take integer ids, while texture offset, texture scale and SetBuffer take the name as
// a string.
void RegisterMaterialBindings()
{
    RegisterInternalCall("VantaEngine.Shader::Find", &Shader_Find);
    RegisterInternalCall("VantaEngine.Shader::get_isSupported", &Shader_get_isSupported);
    RegisterInternalCall("VantaEngine.Shader::set_globalMaximumLOD", &Shader_set_globalMaximumLOD);
    RegisterInternalCall("VantaEngine.Shader::PropertyToID", &Shader_PropertyToID);
    RegisterInternalCall("VantaEngine.Material::get_shader", &Material_get_shader);
    RegisterInternalCall("VantaEngine.Material::set_shader", &Material_set_shader);
    RegisterInternalCall("VantaEngine.Material::INTERNAL_CALL_SetColor", &Material_SetColor);
    RegisterInternalCall("VantaEngine.Material::GetColor", &Material_GetColor);
    RegisterInternalCall("VantaEngine.Material::SetTexture", &Material_SetTexture);
    RegisterInternalCall("VantaEngine.Material::GetTexture", &Material_GetTexture);
    RegisterInternalCall("VantaEngine.Material::INTERNAL_CALL_SetTextureOffset", &Material_SetTextureOffset);
    RegisterInternalCall("VantaEngine.Material::INTERNAL_CALL_GetTextureOffset", &Material_GetTextureOffset);
    RegisterInternalCall("VantaEngine.Material::INTERNAL_CALL_SetTextureScale", &Material_SetTextureScale);
    RegisterInternalCall("VantaEngine.Material::INTERNAL_CALL_SetMatrix", &Material_SetMatrix);
    RegisterInternalCall("VantaEngine.Material::SetFloat", &Material_SetFloat);
    RegisterInternalCall("VantaEngine.Material::GetFloat", &Material_GetFloat);
    RegisterInternalCall("VantaEngine.Material::SetBuffer", &Material_SetBuffer);
    RegisterInternalCall("VantaEngine.Material::HasProperty", &Material_HasProperty);
    RegisterInternalCall("VantaEngine.Material::get_passCount", &Material_get_passCount);
    RegisterInternalCall("VantaEngine.Material::SetPass", &Material_SetPass);
    RegisterInternalCall("VantaEngine.Material::get_renderQueue", &Material_get_renderQueue);
    RegisterInternalCall("VantaEngine.Material::Internal_CreateWithShader", &Material_Internal_CreateWithShader);
    RegisterInternalCall("VantaEngine.Material::Internal_CreateWithMaterial", &Material_Internal_CreateWithMaterial);
    RegisterInternalCall("VantaEngine.ComputeBuffer::InitBuffer", &ComputeBuffer_InitBuffer);
    RegisterInternalCall("VantaEngine.ComputeBuffer::DestroyBuffer", &ComputeBuffer_DestroyBuffer);
    RegisterInternalCall("VantaEngine.ComputeBuffer::InternalSetData", &ComputeBuffer_InternalSetData);
    RegisterInternalCall("VantaEngine.ComputeBuffer::CopyCount", &ComputeBuffer_CopyCount);
}
