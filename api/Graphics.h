#pragma once
// VantaEngine.Graphics: copying a texture into a render texture (or the screen) with a
// material, the way image filters draw their source into their destination; drawing a
// mesh at once with the pass scripts set; render and random-write targets.
#include "api/Material.h"
#include "api/Mesh.h"
#include "api/values/Matrix4x4.h"
#include "api/RenderTexture.h"
#include "api/Textures.h"
#include "api/values/Vector.h"
#include "objrt/array.h"

namespace VantaEngine
{
// What the vertices of a procedural or indexed draw make (the engine's numbering; 1, a
// triangle strip, is the engine's own).
enum class MeshTopology : int32_t
{
    Triangles = 0,
    Quads = 2,
    Lines = 3,
    LineStrip = 4,
    Points = 5,
};

class Graphics : public System::Object
{
    OBJRT_CLASS(Graphics, System::Object)

public:
    // A copy of the source over the whole destination (null: the screen).
    static void Blit(objrt::Ref<Texture> source, objrt::Ref<RenderTexture> dest);
    // The same through every pass of the material, or through one pass.
    static void Blit(objrt::Ref<Texture> source, objrt::Ref<RenderTexture> dest, objrt::Ref<Material> mat);
    static void Blit(objrt::Ref<Texture> source, objrt::Ref<RenderTexture> dest, objrt::Ref<Material> mat, int32_t pass);
    // Every pass of the material with one texture coordinate per offset (in texels).
    static void BlitMultiTap(objrt::Ref<Texture> source, objrt::Ref<RenderTexture> dest, objrt::Ref<Material> mat,
                             objrt::Ref<objrt::Array<Vector2>> offsets);

    // All sub-meshes of the mesh, drawn now with the pass Material.SetPass set.
    static void DrawMeshNow(objrt::Ref<Mesh> mesh, Matrix4x4 matrix) { Internal_DrawMeshNow2(mesh, matrix, -1); }
    static void DrawMeshNow(objrt::Ref<Mesh> mesh, Matrix4x4 matrix, int32_t materialIndex)
    {
        Internal_DrawMeshNow2(mesh, matrix, materialIndex);
    }
    static void Internal_DrawMeshNow2(objrt::Ref<Mesh> mesh, Matrix4x4 matrix, int32_t materialIndex);
    // Draws with the vertex and instance counts the buffer holds at the offset (a device
    // with compute shaders and indirect draws only).
    static void DrawProceduralIndirect(MeshTopology topology, objrt::Ref<ComputeBuffer> bufferWithArgs,
                                       int32_t argsOffset);
    static void SetRenderTarget(objrt::Ref<RenderTexture> rt) { Internal_SetRT(rt, 0, -1); }
    static void Internal_SetRT(objrt::Ref<RenderTexture> rt, int32_t mipLevel, int32_t face);
    static void SetRandomWriteTarget(int32_t index, objrt::Ref<ComputeBuffer> buffer)
    {
        Internal_SetRandomWriteTargetBuffer(index, buffer);
    }
    static void Internal_SetRandomWriteTargetBuffer(int32_t index, objrt::Ref<ComputeBuffer> buffer);
    static void ClearRandomWriteTargets();

    // The internal calls behind the blits.
    static void Internal_BlitMaterial(objrt::Ref<Texture> source, objrt::Ref<RenderTexture> dest,
                                      objrt::Ref<Material> mat, int32_t pass, bool setRT);
    static void Internal_BlitMultiTap(objrt::Ref<Texture> source, objrt::Ref<RenderTexture> dest,
                                      objrt::Ref<Material> mat, objrt::Ref<objrt::Array<Vector2>> offsets);
};
} // namespace VantaEngine
