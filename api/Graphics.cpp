/*
 * Carries the script drawing calls across to the engine, each through an internal call looked up
 * by its full signature string and kept in a function-level static. The blits with a material, the
 * mesh draws and the target setters funnel into Internal_ methods, which turn the references into
 * raw object pointers, null included, and pass them on. The compile-time checks and registrations
 * at the end hold the script topology numbers to the engine's and publish the methods to scripts,
 * the Internal_ ones as private.
 */
#include "api/Graphics.h"

#include "objrt/icalls.h"
#include "runtime/core/math/Matrix.h"
#include "runtime/gfx/device/GfxDeviceTypes.h"
#include "runtime/render/Mesh.h"

using objrt::ArrayObject;
using objrt::Ref;

namespace VantaEngine
{
void Graphics::Blit(Ref<Texture> source, Ref<RenderTexture> dest)
{
    // Initialised on the first call and reused after that. The parameter list in the string picks
    // this overload among those named Blit, and the C++ signature beside it must describe the same
    // parameters, so change the two together.
    static auto call = OBJRT_ICALL(void(System::Object*, System::Object*),
                                   "VantaEngine.Graphics::Blit(VantaEngine.Texture,VantaEngine.RenderTexture)");
    call(source.Raw(), dest.Raw());
}

void Graphics::Blit(Ref<Texture> source, Ref<RenderTexture> dest, Ref<Material> mat)
{
    // A pass of -1 stands for every pass of the material. A script that gives -1 to the overload
    // with a pass ends up making exactly this call.
    Internal_BlitMaterial(source, dest, mat, -1, true);
}

void Graphics::Blit(Ref<Texture> source, Ref<RenderTexture> dest, Ref<Material> mat, int32_t pass)
{
    Internal_BlitMaterial(source, dest, mat, pass, true);
}

void Graphics::Internal_BlitMaterial(Ref<Texture> source, Ref<RenderTexture> dest, Ref<Material> mat, int32_t pass,
                                     bool setRT)
{
    static auto call = OBJRT_ICALL(void(System::Object*, System::Object*, System::Object*, int32_t, bool),
                                   "VantaEngine.Graphics::Internal_BlitMaterial(VantaEngine.Texture,"
                                   "VantaEngine.RenderTexture,VantaEngine.Material,System.Int32,System.Boolean)");
    call(source.Raw(), dest.Raw(), mat.Raw(), pass, setRT);
}

void Graphics::BlitMultiTap(Ref<Texture> source, Ref<RenderTexture> dest, Ref<Material> mat,
                            Ref<objrt::Array<Vector2>> offsets)
{
    Internal_BlitMultiTap(source, dest, mat, offsets);
}

void Graphics::Internal_BlitMultiTap(Ref<Texture> source, Ref<RenderTexture> dest, Ref<Material> mat,
                                     Ref<objrt::Array<Vector2>> offsets)
{
    static auto call = OBJRT_ICALL(void(System::Object*, System::Object*, System::Object*, ArrayObject*),
                                   "VantaEngine.Graphics::Internal_BlitMultiTap(VantaEngine.Texture,"
                                   "VantaEngine.RenderTexture,VantaEngine.Material,VantaEngine.Vector2[])");
    // A null array can't be asked for its object, so it travels as a null pointer.
    call(source.Raw(), dest.Raw(), mat.Raw(), offsets ? offsets->Object() : nullptr);
}
// Both DrawMeshNow overloads end here, the shorter one with a materialIndex of -1 for all
// sub-meshes. The matrix is a by-value parameter, so the address passed on is that of this
// method's own copy and holds only until the method returns.
void Graphics::Internal_DrawMeshNow2(Ref<Mesh> mesh, Matrix4x4 matrix, int32_t materialIndex)
{
    // The name looked up differs from the method's: it has an INTERNAL_CALL_ prefix and takes
    // Matrix4x4&, because the matrix goes by address.
    static auto call = OBJRT_ICALL(void(System::Object*, Matrix4x4f*, int32_t),
                                   "VantaEngine.Graphics::INTERNAL_CALL_Internal_DrawMeshNow2(VantaEngine.Mesh,"
                                   "VantaEngine.Matrix4x4&,System.Int32)");
    // The cast relies on Matrix4x4 and Matrix4x4f having the same layout.
    call(mesh.Raw(), reinterpret_cast<Matrix4x4f*>(&matrix), materialIndex);
}

void Graphics::DrawProceduralIndirect(MeshTopology topology, Ref<ComputeBuffer> bufferWithArgs, int32_t argsOffset)
{
    static auto call = OBJRT_ICALL(void(int32_t, System::Object*, int32_t),
                                   "VantaEngine.Graphics::DrawProceduralIndirect(VantaEngine.MeshTopology,"
                                   "VantaEngine.ComputeBuffer,System.Int32)");
    // The topology crosses as a plain number, LineStrip as 4 for example, so the enum has to keep
    // the engine's numbering; the static_asserts below hold it to that.
    call(static_cast<int32_t>(topology), bufferWithArgs.Raw(), argsOffset);
}

// SetRenderTarget reaches this with mipLevel 0 and face -1. The method is registered as private,
// so the public script API offers no choice of mip level or face.
void Graphics::Internal_SetRT(Ref<RenderTexture> rt, int32_t mipLevel, int32_t face)
{
    static auto call = OBJRT_ICALL(void(System::Object*, int32_t, int32_t),
                                   "VantaEngine.Graphics::Internal_SetRT(VantaEngine.RenderTexture,System.Int32,"
                                   "System.Int32)");
    call(rt.Raw(), mipLevel, face);
}

void Graphics::Internal_SetRandomWriteTargetBuffer(int32_t index, Ref<ComputeBuffer> buffer)
{
    static auto call = OBJRT_ICALL(void(int32_t, System::Object*),
                                   "VantaEngine.Graphics::Internal_SetRandomWriteTargetBuffer(System.Int32,"
                                   "VantaEngine.ComputeBuffer)");
    call(index, buffer.Raw());
}

void Graphics::ClearRandomWriteTargets()
{
    static auto call = OBJRT_ICALL(void(), "VantaEngine.Graphics::ClearRandomWriteTargets()");
    call();
}
} // namespace VantaEngine

using namespace objrt::attrs;

// Scripts pass their topology to the engine's draws by number.
static_assert(static_cast<int32_t>(VantaEngine::MeshTopology::Triangles) == kMeshTriangles &&
              static_cast<int32_t>(VantaEngine::MeshTopology::Quads) == kMeshQuads &&
              static_cast<int32_t>(VantaEngine::MeshTopology::Lines) == kMeshLines &&
              static_cast<int32_t>(VantaEngine::MeshTopology::LineStrip) == kMeshLineStrip &&
              static_cast<int32_t>(VantaEngine::MeshTopology::Points) == kMeshPoints);
// Points and Quads also have to agree with a second set of engine constants.
static_assert(static_cast<int32_t>(VantaEngine::MeshTopology::Points) == kPrimitivePoints &&
              static_cast<int32_t>(VantaEngine::MeshTopology::Quads) == kPrimitiveQuads);

OBJRT_REGISTER(VantaEngine::MeshTopology, "VantaEngine", "MeshTopology")
{
    // The names and numbers are written out by hand and must follow the enum in the header; 1 is
    // skipped, as the enum has no member for it.
    c.Enum({{"Triangles", 0}, {"Quads", 2}, {"Lines", 3}, {"LineStrip", 4}, {"Points", 5}});
}

OBJRT_REGISTER(VantaEngine::Graphics, "VantaEngine", "Graphics")
{
    using T = VantaEngine::Graphics;
    using VantaEngine::Material;
    using VantaEngine::RenderTexture;
    using VantaEngine::Texture;
    using VantaEngine::Vector2;
    c.Sealed();
    // Blit is overloaded, so &T::Blit alone would be ambiguous. The explicit signature picks the
    // overload that each of these lines registers under the shared name; DrawMeshNow below needs
    // the same.
    c.Method<void(Ref<Texture>, Ref<RenderTexture>)>("Blit", &T::Blit, Public);
    c.Method<void(Ref<Texture>, Ref<RenderTexture>, Ref<Material>)>("Blit", &T::Blit, Public);
    c.Method<void(Ref<Texture>, Ref<RenderTexture>, Ref<Material>, int32_t)>("Blit", &T::Blit, Public);
    c.Method<void(Ref<Texture>, Ref<RenderTexture>, Ref<Material>, Ref<objrt::Array<Vector2>>)>(
        "BlitMultiTap", &T::BlitMultiTap, Public);
    using VantaEngine::ComputeBuffer;
    using VantaEngine::Matrix4x4;
    using VantaEngine::Mesh;
    c.Method<void(Ref<Mesh>, Matrix4x4)>("DrawMeshNow", &T::DrawMeshNow, Public);
    c.Method<void(Ref<Mesh>, Matrix4x4, int32_t)>("DrawMeshNow", &T::DrawMeshNow, Public);
    c.Method("Internal_DrawMeshNow2", &T::Internal_DrawMeshNow2, Private);
    c.Method("DrawProceduralIndirect", &T::DrawProceduralIndirect, Public);
    c.Method("SetRenderTarget", &T::SetRenderTarget, Public);
    c.Method("Internal_SetRT", &T::Internal_SetRT, Private);
    c.Method("SetRandomWriteTarget", &T::SetRandomWriteTarget, Public);
    c.Method("Internal_SetRandomWriteTargetBuffer", &T::Internal_SetRandomWriteTargetBuffer, Private);
    c.Method("ClearRandomWriteTargets", &T::ClearRandomWriteTargets, Public);
    c.Method<void(Ref<Texture>, Ref<RenderTexture>, Ref<Material>, int32_t, bool)>(
        "Internal_BlitMaterial", &T::Internal_BlitMaterial, Private);
    c.Method<void(Ref<Texture>, Ref<RenderTexture>, Ref<Material>, Ref<objrt::Array<Vector2>>)>(
        "Internal_BlitMultiTap", &T::Internal_BlitMultiTap, Private);
}
