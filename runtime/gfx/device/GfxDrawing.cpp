/*
 * Turns requests to draw meshes, clear targets, apply pass state and draw simple shapes into calls
 * on the current GfxDevice. Mesh and quad drawing change matrices or wireframe mode for the
 * duration of the draw and put them back afterwards. The pass functions choose between two routes:
 * a recording device gets the unresolved property references, another one gets values read from
 * the property reader at once. What this layer needs from the rest of the engine, the camera's
 * view and the clear material, comes through optional hooks that are tested for null before use.
 */
#include "runtime/gfx/device/GfxDrawing.h"

#include "runtime/core/files/Log.h"
#include "runtime/core/math/Matrix.h"
#include "runtime/gfx/caps/GraphicsCaps.h"
#include "runtime/gfx/device/GfxDevice.h"
#include "runtime/gfx/matrix/MatrixStack.h"
#include "runtime/gfx/programs/GpuProgramParams.h"
#include "runtime/gfx/programs/ShaderChannels.h"

#include <cstring>

// One table for the whole process, created on first use and returned by reference so that other
// code can fill in its functions.
GfxDrawingHooks& GetGfxDrawingHooks()
{
    static GfxDrawingHooks hooks;
    return hooks;
}

// ---------------------------------------------------------------------------
// Meshes

void DrawMeshSubMesh(const VertexChannelMap& channels, GfxMeshView& mesh, int subMeshIndex)
{
    VBO* vbo = mesh.GetVBOForChannels(channels.GetSourceMask());
    const int count = mesh.GetSubMeshCount();
    // This test has to come before the clamping: with no submesh, count - 1 would be -1 and the
    // second clamp would turn it into 0, an index that does not exist.
    if (!vbo || count <= 0)
        return;
    // An index outside the range is moved to the nearest valid one. With three submeshes, 7 draws
    // submesh 2 and -4 draws submesh 0.
    if (subMeshIndex >= count)
        subMeshIndex = count - 1;
    if (subMeshIndex < 0)
        subMeshIndex = 0;
    const SubMeshRecord& sub = mesh.GetSubMesh(subMeshIndex);
    vbo->DrawVBO(channels, sub.firstIndexByte, sub.indexCount, sub.topology, sub.firstVertex, sub.vertexCount);
}

void DrawMeshImmediate(const VertexChannelMap& channels, GfxMeshView& mesh, const float matrix[16],
                       int subMeshIndex, int worldFlags)
{
    GfxDevice& device = CurrentGfxDevice();
    // Copied by value because the getters return pointers, and the setters below may overwrite
    // what they point to.
    float savedView[16], savedWorld[16];
    std::memcpy(savedView, device.GetViewMatrix(), sizeof(savedView));
    std::memcpy(savedWorld, device.GetWorldMatrix(), sizeof(savedWorld));

    const GfxDrawingHooks& hooks = GetGfxDrawingHooks();
    float cameraView[16];
    // The array is filled only when the hook returns true. Otherwise the view already set on the
    // device stays in use.
    if (hooks.currentCameraWorldToCamera && hooks.currentCameraWorldToCamera(cameraView))
        device.SetViewMatrix(cameraView);
    device.SetWorldMatrixAndType(matrix, worldFlags);

    // Only -1 means the whole mesh. Other negative values go to DrawMeshSubMesh and are clamped to
    // the first submesh there.
    if (subMeshIndex == -1)
    {
        for (int i = 0; i < mesh.GetSubMeshCount(); ++i)
            DrawMeshSubMesh(channels, mesh, i);
    }
    else
        DrawMeshSubMesh(channels, mesh, subMeshIndex);

    device.SetViewMatrix(savedView);
    device.SetWorldMatrix(savedWorld);
}

void DrawMeshNow(const VertexChannelMap& channels, GfxMeshView& mesh, const float matrix[16], int subMeshIndex)
{
    // World flag 1 is normalization mode 1 without the backface bit.
    DrawMeshImmediate(channels, mesh, matrix, subMeshIndex, 1);
}

void DrawMeshWithPositionRotation(const VertexChannelMap& channels, GfxMeshView& mesh, const float position[3],
                                  const float rotation[4], int subMeshIndex)
{
    Matrix4x4f world;
    world.SetTR(Vector3f(position[0], position[1], position[2]),
                Quaternionf(rotation[0], rotation[1], rotation[2], rotation[3]));
    // Rotation and translation do not change the length of normals, so the flags ask for no
    // normalization.
    DrawMeshImmediate(channels, mesh, world.m_Data, subMeshIndex, 0);
}

void DrawProceduralIndirect(GfxPrimitiveType topology, ComputeBufferID argsBuffer, int argsOffset)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    // Both abilities are needed: the arguments lie in a compute buffer, and the device must be
    // able to draw from it.
    if (!caps.hasComputeShaders || !caps.hasIndirectDraw)
    {
        LogEngineMessage("Can't do indirect Graphics.DrawProcedural", 0, "", 0, kLogError);
        return;
    }
    // Id 0 stands for no buffer; the ids a device hands out start at 1 or above.
    if (argsBuffer == 0)
    {
        LogEngineMessage("Graphics.DrawProcedural with invalid buffer", 0, "", 0, kLogError);
        return;
    }
    GfxDevice& device = CurrentGfxDevice();
    device.DrawNullGeometryIndirect(topology, argsBuffer, argsOffset);
    GfxFrameCounters& counters = device.GetFrameStats().counters;
    // The real counts are in the argument buffer and not known here, so the draw enters each
    // statistic as 1.
    counters.drawCalls += 1;
    counters.triangles += 1;
    counters.trianglesAlt += 1;
    counters.vertices += 1;
}

// ---------------------------------------------------------------------------
// Clearing

void ClearRenderTarget(uint32_t clearFlags, const float color[4], float depth, int stencil)
{
    GfxDevice& device = CurrentGfxDevice();
    int viewport[4];
    device.GetViewport(viewport);
    const int width = device.GetCurrentTargetWidth();
    const int height = device.GetCurrentTargetHeight();
    // Exact equality is required: on a target of 800 by 600, a viewport of (0, 0, 800, 599) counts
    // as partial.
    const bool wholeTarget = viewport[0] == 0 && viewport[1] == 0 && viewport[2] == width && viewport[3] == height;
    // Where a device clear ignores the viewport, it would also wipe the area outside a partial
    // one. Drawing a quad keeps the clear inside the viewport.
    if (!GetGraphicsCaps().clearHonoursViewport && !wholeTarget)
    {
        ClearWithQuad(clearFlags, color);
        return;
    }
    device.Clear(clearFlags, color, depth, stencil);
}

void ClearWithQuad(uint32_t clearFlags, const float color[4])
{
    const GfxDrawingHooks& hooks = GetGfxDrawingHooks();
    // The material must have one pass for each combination of the three low flag bits, 0 to 7.
    // With another count the index below could pick a missing pass, so nothing is drawn.
    if (!hooks.clearMaterialPassCount || !hooks.applyClearMaterialPass || hooks.clearMaterialPassCount() != 8)
        return;
    GfxDevice& device = CurrentGfxDevice();
    // The mask keeps the pass index within 0 to 7; flags 5 select pass 5.
    hooks.applyClearMaterialPass(static_cast<int>(clearFlags & 7));

    // In wireframe mode only the edges of the quad would be drawn, so it is switched off and later
    // set back to its former value.
    const bool wireframe = device.GetWireframe();
    device.SetWireframe(false);
    // Has to come before the ortho setup, which overwrites the projection and view. The pop below
    // must stay paired with it.
    PushDeviceMatrices(device);
    LoadUnitOrthoMatrix(-1.0f, 100.0f, false, device);

    device.ImmediateBegin(kPrimitiveQuads);
    // The colour applies to the vertices that follow it, so it is sent first.
    device.ImmediateColor(color[0], color[1], color[2], color[3]);
    // The corners span the unit square that the projection maps to the viewport, and z -100 lies
    // on the far plane set above.
    device.ImmediateVertex(0.0f, 0.0f, -100.0f);
    device.ImmediateVertex(0.0f, 1.0f, -100.0f);
    device.ImmediateVertex(1.0f, 1.0f, -100.0f);
    device.ImmediateVertex(1.0f, 0.0f, -100.0f);
    device.ImmediateEnd();

    PopDeviceMatrices(device);
    device.SetWireframe(wireframe);
}

void LoadUnitOrthoMatrix(float nearPlane, float farPlane, bool noOffset, GfxDevice& device)
{
    float x0 = 0.0f, y0 = 0.0f;
    // Shifts the unit square by half a pixel for devices that need it. A viewport 200 wide gives
    // 0.5 / 200 = 0.0025, and a zero size gives no shift instead of a division by zero. Without an
    // active render texture the vertical shift has the opposite sign.
    if (device.UsesHalfTexelOffset() && !noOffset)
    {
        int viewport[4];
        device.GetViewport(viewport);
        x0 = viewport[2] != 0 ? 0.5f / static_cast<float>(viewport[2]) : 0.0f;
        y0 = viewport[3] != 0 ? 0.5f / static_cast<float>(viewport[3]) : 0.0f;
        if (!device.GetActiveRenderTexture())
            y0 = -y0;
    }
    Matrix4x4f projection;
    // Both edges move by the same amount, so the picture is shifted but not scaled.
    projection.SetOrtho(x0, 1.0f + x0, y0, 1.0f + y0, nearPlane, farPlane);
    device.SetProjectionMatrix(projection.m_Data);
    const Matrix4x4f identity = Matrix4x4f::Identity();
    device.SetViewMatrix(identity.m_Data);
}

void LoadUnitOrthoMatrix(float nearPlane, float farPlane)
{
    LoadUnitOrthoMatrix(nearPlane, farPlane, false, CurrentGfxDevice());
}

// ---------------------------------------------------------------------------
// Pass state

namespace
{
// A name of -1 marks a constant. With a name, the property's current value wins, and the stored
// value serves as the fallback when the property is not found.
float Resolve(const FloatPropertyRef& ref, const ShaderPropertyReader& reader)
{
    if (ref.nameID == -1)
        return ref.value;
    int source = 0;
    const float* value = reader.GetFloat(ref.nameID, source);
    return value ? *value : ref.value;
}

// A vector property supplies all four components at once. If there is none, or it is not found,
// each component is resolved separately, so some can be constants and others named properties.
void Resolve(const ColorPropertyRef& ref, const ShaderPropertyReader& reader, float out[4])
{
    if (ref.vectorNameID != -1)
    {
        int source = 0;
        if (const float* value = reader.GetVector(ref.vectorNameID, source))
        {
            std::memcpy(out, value, 16);
            return;
        }
    }
    for (int i = 0; i < 4; ++i)
        out[i] = Resolve(ref.components[i], reader);
}

} // namespace

void ApplyPassBlendState(const DeviceBlendState* state, const FloatPropertyRef& alphaRef,
                         const ShaderPropertyReader& reader, const ShaderLang::PropertySheet* sheet)
{
    GfxDevice& device = CurrentGfxDevice();
    // A recorded call gets the reference and the sheet instead of a number, so the value is not
    // fixed at this point.
    if (device.IsRecording())
        device.RecordSetBlendState(state, alphaRef, sheet);
    else
        device.SetBlendState(state, Resolve(alphaRef, reader));
}

void ApplyPassMaterial(const ColorPropertyRef& ambient, const ColorPropertyRef& diffuse,
                       const ColorPropertyRef& specular, const ColorPropertyRef& emission,
                       const FloatPropertyRef& shininess, const ShaderPropertyReader& reader,
                       const ShaderLang::PropertySheet* sheet)
{
    GfxDevice& device = CurrentGfxDevice();
    if (device.IsRecording())
    {
        device.RecordSetMaterial(ambient, diffuse, specular, emission, shininess, sheet);
        return;
    }
    // Resolved into local arrays first, as the device takes plain floats and knows nothing of
    // property names.
    float a[4], d[4], s[4], e[4];
    Resolve(ambient, reader, a);
    Resolve(diffuse, reader, d);
    Resolve(specular, reader, s);
    Resolve(emission, reader, e);
    device.SetMaterial(a, d, s, e, Resolve(shininess, reader));
}

void ApplyPassColor(const ColorPropertyRef& color, const ShaderPropertyReader& reader,
                    const ShaderLang::PropertySheet* sheet)
{
    GfxDevice& device = CurrentGfxDevice();
    if (device.IsRecording())
    {
        device.RecordSetColor(color, sheet);
        return;
    }
    float c[4];
    Resolve(color, reader, c);
    device.SetColor(c);
}

void ApplyPassFog(const FloatPropertyRef& mode, const FloatPropertyRef& start, const FloatPropertyRef& end,
                  const FloatPropertyRef& density, const ColorPropertyRef& color, const ShaderPropertyReader& reader,
                  const ShaderLang::PropertySheet* sheet)
{
    GfxDevice& device = CurrentGfxDevice();
    if (device.IsRecording())
    {
        device.RecordEnableFog(mode, start, end, density, color, sheet);
        return;
    }
    GfxFogParams fog;
    // The mode arrives as a float like other properties and loses its fraction in the cast: 2.9
    // becomes 2.
    fog.mode = static_cast<int32_t>(Resolve(mode, reader));
    Resolve(color, reader, fog.color);
    fog.start = Resolve(start, reader);
    fog.end = Resolve(end, reader);
    fog.density = Resolve(density, reader);
    device.EnableFog(fog);
}

// ---------------------------------------------------------------------------
// Built-in shapes

namespace
{
// Corners at distance 1 from the centre: for the first, 0.607 squared plus 0.795 squared is about
// 1.
const float kDodecahedron[20][3] = {
    {0.607f, 0.0f, 0.795f},    {0.188f, 0.577f, 0.795f},   {-0.491f, 0.357f, 0.795f},  {-0.491f, -0.357f, 0.795f},
    {0.188f, -0.577f, 0.795f}, {0.982f, 0.0f, 0.188f},     {0.795f, 0.577f, -0.188f},  {0.304f, 0.934f, 0.188f},
    {-0.304f, 0.934f, -0.188f}, {-0.795f, 0.577f, 0.188f}, {-0.982f, 0.0f, -0.188f},   {-0.795f, -0.577f, 0.188f},
    {-0.304f, -0.934f, -0.188f}, {0.304f, -0.934f, 0.188f}, {0.795f, -0.577f, -0.188f}, {0.491f, 0.357f, -0.795f},
    {-0.188f, 0.577f, -0.795f}, {-0.607f, 0.0f, -0.795f},  {-0.188f, -0.577f, -0.795f}, {0.491f, -0.357f, -0.795f},
};
// Five corner indices per face, listed in order around its edge. The fan in ImmediateShape depends
// on that order.
const int kDodecahedronFaces[12][5] = {
    {0, 1, 2, 3, 4},     {0, 5, 6, 7, 1},      {1, 7, 8, 9, 2},      {2, 9, 10, 11, 3},
    {3, 11, 12, 13, 4},  {4, 13, 14, 5, 0},    {15, 16, 8, 7, 6},    {16, 17, 10, 9, 8},
    {17, 18, 12, 11, 10}, {18, 19, 14, 13, 12}, {19, 15, 6, 5, 14},   {15, 19, 18, 17, 16},
};
const signed char kCube[24][3] = {
    {1, -1, -1},  {-1, -1, -1}, {-1, 1, -1}, {1, 1, -1},  // z-
    {-1, -1, 1},  {1, -1, 1},   {1, 1, 1},   {-1, 1, 1},  // z+
    {-1, 1, -1},  {-1, -1, -1}, {-1, -1, 1}, {-1, 1, 1},  // x-
    {1, -1, -1},  {1, 1, -1},   {1, 1, 1},   {1, -1, 1},  // x+
    {-1, -1, -1}, {1, -1, -1},  {1, -1, 1},  {-1, -1, 1}, // y-
    {1, 1, -1},   {-1, 1, -1},  {-1, 1, 1},  {1, 1, 1},   // y+
};
} // namespace

// Size is the distance from the centre to a face, not the full width: a cube of size 2 is 4 units
// wide. Vertices go out in immediate mode, already scaled and moved to the given centre.
void GfxDevice::ImmediateShape(float x, float y, float z, float size, ImmediateShapeType shape)
{
    switch (shape)
    {
    case kShapeCube:
        ImmediateBegin(kPrimitiveQuads);
        ImmediateNormal(0.0f, 0.0f, 0.0f);
        for (const auto& corner : kCube)
            ImmediateVertex(x + corner[0] * size, y + corner[1] * size, z + corner[2] * size);
        ImmediateEnd();
        break;
    case kShapeDodecahedron:
    {
        // The faces of the table's solid lie about 0.795 from its centre, and 0.795 * 1.258408 is
        // about 1. The scaled faces therefore lie at distance size, as those of the cube do.
        const float scale = size * 1.258408f;
        ImmediateBegin(kPrimitiveTriangles);
        ImmediateNormal(0.0f, 0.0f, 0.0f);
        // Each pentagon becomes a fan of three triangles around its first corner: corners 0 1 2,
        // then 0 2 3, then 0 3 4. Twelve faces give 12 * 3 * 3 = 108 vertices.
        for (const auto& face : kDodecahedronFaces)
            for (int t = 0; t < 3; ++t)
                for (int index : {face[0], face[t + 1], face[t + 2]})
                {
                    const float* d = kDodecahedron[index];
                    ImmediateVertex(x + d[0] * scale, y + d[1] * scale, z + d[2] * scale);
                }
        ImmediateEnd();
        break;
    }
    default:
        // No batch has been opened on this path, so there is none to end.
        LogEngineMessage("Unknown ImmediateShape", 0, "", 0, kLogError);
        break;
    }
}
