// Internal calls of VantaEngine.GL (immediate-mode primitives, the device matrices and
// their stacks, clears), of VantaEngine.Graphics beyond the blits (drawing a mesh now
// with the script pass, render and random-write targets, indirect draws) and of
// VantaEngine.QualitySettings.
#include "runtime/assets/QualitySettings.h"
#include "runtime/core/files/Log.h"
#include "runtime/core/math/Color.h"
#include "runtime/core/math/Matrix.h"
#include "runtime/gfx/device/GfxDevice.h"
#include "runtime/gfx/device/GfxDrawing.h"
#include "runtime/gfx/matrix/MatrixStack.h"
#include "runtime/gfx/rendertexture/RenderTexture.h"
#include "runtime/gfx/texture/Texture.h"
#include "runtime/objects/Object.h"
#include "runtime/render/Camera.h"
#include "runtime/render/Mesh.h"
#include "runtime/scripting/RiziManager.h"
#include "runtime/scripting/ScriptingApi.h"
#include "runtime/scripting/ScriptingExceptions.h"
#include "runtime/scripting/ScriptingRuntime.h"
#include "runtime/scripting/ScriptingWrappers.h"
#include "runtime/scripting/bindings/Bindings.h"
#include "runtime/scripting/bindings/ScriptPass.h"
#include "runtime/shaders/ComputeShader.h"
#include "runtime/shaders/Shader.h"

#include "objrt/object.h"

#include <string>
#include <vector>

namespace
{
// A mesh as the drawing routines see it.
class ScriptMeshView : public GfxMeshView
{
public:
    // Keeps a reference and no copy, so the mesh must outlive the view. DrawMeshNow2 ensures this
    // by making the view on the stack for a single draw.
    explicit ScriptMeshView(Mesh& mesh) : m_Mesh(mesh) {}
    int GetSubMeshCount() const override { return m_Mesh.GetSubMeshCount(); }
    const SubMeshRecord& GetSubMesh(int index) const override
    {
        const SubMesh& sub = m_Mesh.GetSubMesh(index);
        // The mesh's own record is translated into the one record held by the view, so the
        // returned reference shows the latest submesh asked for. A caller that needs two at once
        // has to copy the first. The topology is cast without a table, so both enums must use the
        // same numbers.
        m_Record = SubMeshRecord{sub.firstByte, sub.indexCount, static_cast<GfxPrimitiveType>(sub.topology),
                                 sub.firstVertex, sub.vertexCount};
        return m_Record;
    }
    VBO* GetVBOForChannels(uint32_t sourceMask) override { return m_Mesh.GetSharedVBO(sourceMask); }

private:
    Mesh& m_Mesh;
    // Mutable because the const getter above fills it on each call; this also means that one view
    // must not be shared between threads.
    mutable SubMeshRecord m_Record;
};

// Can be null when there is no device. The callers test it and then skip their device work, so
// script code can run without graphics.
GfxDevice* Device()
{
    return CurrentGfxDevicePtr();
}

// Null for a null script object; otherwise the native buffer kept in the script object's slot.
// Callers must expect null in both cases.
ComputeBuffer* NativeBuffer(ScriptingObject* buffer)
{
    return buffer ? ScriptComputeBufferSlot(buffer) : nullptr;
}

// ---- QualitySettings ----

ScriptingArray* QualitySettings_get_names()
{
    // Stays empty without quality settings, and script code then gets an array of length 0 instead
    // of null.
    std::vector<std::string> names;
    if (QualitySettings* settings = GetQualitySettings())
        names = settings->GetLevelNames();
    RiziManager* manager = GetRiziManagerPtr();
    ScriptingClass* stringClass = manager ? manager->GetCommonClasses().systemString : nullptr;
    ScriptingArray* array = ScriptingArrayNew(stringClass, sizeof(ScriptingObject*), static_cast<int>(names.size()));
    // The strings are made from pointer and length, so the text is not cut at an embedded zero
    // byte.
    for (size_t i = 0; i < names.size(); ++i)
        ScriptingArraySetPtrElement(array, static_cast<int>(i),
                                    ScriptingStringNewWithLength(names[i].data(), names[i].size()));
    return array;
}

int32_t QualitySettings_GetQualityLevel()
{
    QualitySettings* settings = GetQualitySettings();
    return settings ? settings->GetQualityLevel() : 0;
}

int32_t QualitySettings_get_activeColorSpace()
{
    return GetActiveColorSpace();
}

// ---- Graphics ----

void Graphics_DrawMeshNow2(ScriptingObject* mesh, Matrix4x4f* matrix, int32_t subMeshIndex)
{
    ScriptPass& pass = GetScriptPass();
    // A mesh is drawn with the pass that script code set beforehand. Without one the call logs an
    // error and returns; this is tested before the mesh is resolved, so a bad mesh does not raise
    // in that case.
    if (!pass.shader.Get())
    {
        ErrorString("DrawMesh requires material.SetPass before!");
        return;
    }
    Mesh* native = ScriptingObjectToEngineObjectOrRaise<Mesh>(mesh);
    ScriptMeshView view(*native);
    // The channels come from the stored pass, which ties the vertex data fetched from the mesh to
    // what that pass reads.
    DrawMeshNow(pass.channels, view, ScriptingNotNull(matrix)->GetPtr(), subMeshIndex);
}

void Graphics_DrawProceduralIndirect(int32_t topology, ScriptingObject* buffer, int32_t offset)
{
    ComputeBuffer* native = NativeBuffer(buffer);
    // A null buffer becomes id 0 and does not raise. The topology is cast directly, so here script
    // code passes the engine's numbers, unlike the modes of GL_Begin.
    DrawProceduralIndirect(static_cast<GfxPrimitiveType>(topology), native ? native->GetID() : 0, offset);
}

void Graphics_Internal_SetRT(ScriptingObject* texture, int32_t mipLevel, int32_t face)
{
    // Null, or an object that is not a render texture, makes the active target null. The mip level
    // and face are passed on in either case.
    RenderTexture::SetActive(texture ? ScriptingObjectToEngineObject<RenderTexture>(texture) : nullptr, mipLevel, face,
                             0);
}

void Graphics_ClearRandomWriteTargets()
{
    if (GfxDevice* device = Device())
        device->ClearRandomWriteTargets();
}

void Graphics_Internal_SetRandomWriteTargetBuffer(int32_t index, ScriptingObject* buffer)
{
    ComputeBuffer* native = NativeBuffer(buffer);
    // A random-write target needs a real buffer, so this raises where the indirect draw uses id 0.
    // It comes before the device test and therefore also holds without a device.
    if (!native)
        ScriptingRaiseNullReference("GetRef");
    if (GfxDevice* device = Device())
        device->SetRandomWriteTargetBuffer(index, native->GetID());
}

// ---- GL ----

void GL_Begin(int32_t mode)
{
    GfxPrimitiveType primitive;
    // Translates the script modes by a table: 5 becomes a triangle strip, and 2 raises. The
    // default case must not return normally, since the primitive would then be used without a
    // value.
    switch (mode)
    {
    case 1: primitive = kPrimitiveLines; break;
    case 4: primitive = kPrimitiveTriangles; break;
    case 5: primitive = kPrimitiveTriangleStrip; break;
    case 7: primitive = kPrimitiveQuads; break;
    default: ScriptingRaiseVantaException("Invalid mode for GL.Begin");
    }
    // The mode has been checked by now, so a wrong one is reported even where there is no device
    // to draw with.
    if (GfxDevice* device = Device())
        device->ImmediateBegin(primitive);
}

void GL_End()
{
    if (GfxDevice* device = Device())
        device->ImmediateEnd();
}

void GL_Vertex3(float x, float y, float z)
{
    if (GfxDevice* device = Device())
        device->ImmediateVertex(x, y, z);
}

void GL_TexCoord2(float x, float y)
{
    // Sets the coordinate on all units at once with a third component of 0; the next call sets one
    // chosen unit.
    if (GfxDevice* device = Device())
        device->ImmediateTexCoordAll(x, y, 0.0f);
}

void GL_MultiTexCoord2(int32_t unit, float x, float y)
{
    if (GfxDevice* device = Device())
        device->ImmediateTexCoord(unit, x, y, 0.0f);
}

void GL_LoadOrtho()
{
    LoadUnitOrthoMatrix(-1.0f, 100.0f);
}

void GL_LoadProjectionMatrix(Matrix4x4f* matrix)
{
    if (GfxDevice* device = Device())
        device->SetProjectionMatrix(ScriptingNotNull(matrix)->GetPtr());
}

void GL_LoadIdentity()
{
    // Replaces the view matrix alone and leaves the projection as it was.
    if (GfxDevice* device = Device())
        device->SetViewMatrix(Matrix4x4f::Identity().GetPtr());
}

void GL_PushMatrix()
{
    // Saves the device matrices for a later GL_PopMatrix; script code has to keep the two calls
    // paired.
    if (GfxDevice* device = Device())
        PushDeviceMatrices(*device);
}

void GL_PopMatrix()
{
    if (GfxDevice* device = Device())
        PopDeviceMatrices(*device);
}

Matrix4x4f GL_GetGPUProjectionMatrix(Matrix4x4f* projection, bool renderIntoTexture)
{
    // Works on a copy, so the matrix that script code passed in keeps its values.
    Matrix4x4f result = *ScriptingNotNull(projection);
    GfxDevice* device = Device();
    const bool invert = device && device->GetInvertProjectionMatrix();
    // The device's own conventions: a device without OpenGL's gets the depth range
    // mapped to its own.
    const bool openGLConventions = !device || device->UsesOpenGLTextureCoords();
    // The last flag asks for the texture adjustment only when the device does not invert the
    // projection itself, as doing both would cancel out. Rendering into a texture gives true on a
    // device that does not invert and false on one that does; without a device the argument
    // decides alone.
    MakeDeviceProjectionMatrix(result.GetPtr(), openGLConventions, renderIntoTexture && !invert);
    return result;
}

void GL_Internal_Clear(bool clearDepth, bool clearColor, ColorRGBAf* color, float depth)
{
    uint32_t flags = 0;
    if (clearColor)
        flags |= kClearColor;
    // The stencil goes with the depth: clearing only the depth gives the depth and stencil flags
    // and leaves the colour alone.
    if (clearDepth)
        flags |= kClearDepth | kClearStencil;
    // The colour must be given even when it is not to be cleared, since it is read in every case.
    const ColorRGBAf& value = *ScriptingNotNull(color);
    const float rgba[4] = {value.r, value.g, value.b, value.a};
    ClearRenderTarget(flags, rgba, depth, 0);
}

void GL_ClearWithSkybox(bool clearDepth, ScriptingObject* camera)
{
    // A null camera, or an object that is not a camera, makes the call do nothing; no exception is
    // raised.
    if (Camera* native = camera ? ScriptingObjectToEngineObject<Camera>(camera) : nullptr)
        native->ClearWithSkybox(clearDepth);
}
} // namespace

// The names with INTERNAL_CALL_ belong to functions that receive their matrix or colour by
// pointer. Both the name and the parameter form must change together with the script declaration.
void RegisterGLBindings()
{
    RegisterInternalCall("VantaEngine.QualitySettings::get_names", &QualitySettings_get_names);
    RegisterInternalCall("VantaEngine.QualitySettings::GetQualityLevel", &QualitySettings_GetQualityLevel);
    RegisterInternalCall("VantaEngine.QualitySettings::get_activeColorSpace", &QualitySettings_get_activeColorSpace);
    RegisterInternalCall("VantaEngine.Graphics::INTERNAL_CALL_Internal_DrawMeshNow2", &Graphics_DrawMeshNow2);
    RegisterInternalCall("VantaEngine.Graphics::DrawProceduralIndirect", &Graphics_DrawProceduralIndirect);
    RegisterInternalCall("VantaEngine.Graphics::Internal_SetRT", &Graphics_Internal_SetRT);
    RegisterInternalCall("VantaEngine.Graphics::ClearRandomWriteTargets", &Graphics_ClearRandomWriteTargets);
    RegisterInternalCall("VantaEngine.Graphics::Internal_SetRandomWriteTargetBuffer",
                         &Graphics_Internal_SetRandomWriteTargetBuffer);
    RegisterInternalCall("VantaEngine.GL::Begin", &GL_Begin);
    RegisterInternalCall("VantaEngine.GL::End", &GL_End);
    RegisterInternalCall("VantaEngine.GL::Vertex3", &GL_Vertex3);
    RegisterInternalCall("VantaEngine.GL::TexCoord2", &GL_TexCoord2);
    RegisterInternalCall("VantaEngine.GL::MultiTexCoord2", &GL_MultiTexCoord2);
    RegisterInternalCall("VantaEngine.GL::LoadOrtho", &GL_LoadOrtho);
    RegisterInternalCall("VantaEngine.GL::INTERNAL_CALL_LoadProjectionMatrix", &GL_LoadProjectionMatrix);
    RegisterInternalCall("VantaEngine.GL::LoadIdentity", &GL_LoadIdentity);
    RegisterInternalCall("VantaEngine.GL::PushMatrix", &GL_PushMatrix);
    RegisterInternalCall("VantaEngine.GL::PopMatrix", &GL_PopMatrix);
    RegisterInternalCall("VantaEngine.GL::INTERNAL_CALL_GetGPUProjectionMatrix", &GL_GetGPUProjectionMatrix);
    RegisterInternalCall("VantaEngine.GL::INTERNAL_CALL_Internal_Clear", &GL_Internal_Clear);
    RegisterInternalCall("VantaEngine.GL::ClearWithSkybox", &GL_ClearWithSkybox);
}
