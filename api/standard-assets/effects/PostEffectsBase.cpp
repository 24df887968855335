/*
 * Decides whether a camera effect can run, builds its material, and draws simple geometry for
 * effects that need more than a plain blit. CheckSupport resets and recomputes the support flags,
 * after which the material check may call NotSupported, which clears isSupported and disables the
 * component; derived effects rely on that order in CheckResources. Border and quad drawing share
 * one immediate-mode helper and leave the destination as the active render texture. The grid
 * classes share templated cache code, each with its own static mesh array and cell total.
 */
#include "api/standard-assets/effects/PostEffectsBase.h"

#include "api/Camera.h"
#include "api/GL.h"
#include "api/Graphics.h"
#include "api/services/Debug.h"
#include "api/services/SystemInfo.h"
#include "api/values/Vector.h"

#include <cmath>
#include <string>

namespace standard_assets
{
using namespace VantaEngine;
using objrt::Ref;
using System::String;

namespace
{
// Null is accepted, so a log message can be built for a missing object without a check at the
// call.
std::string Text(Ref<System::Object> object)
{
    return object ? objrt::ToUtf8(object->ToString()) : std::string("Null");
}


// One GL quad: the texture coordinates (0, 1), (1, 1), (1, 0), (0, 0) on the four corners.
void Quad(float x0, float y0, float x1, float y1, float x2, float y2, float x3, float y3, float z)
{
    // The texture coordinate has to be set before its vertex, because Vertex3 takes the coordinate
    // current at that moment. Calls belong between GL::Begin and GL::End.
    GL::TexCoord2(0, 1);
    GL::Vertex3(x0, y0, z);
    GL::TexCoord2(1, 1);
    GL::Vertex3(x1, y1, z);
    GL::TexCoord2(1, 0);
    GL::Vertex3(x2, y2, z);
    GL::TexCoord2(0, 0);
    GL::Vertex3(x3, y3, z);
}

// Both arguments must be alive; the two DrawBorder methods check this before any drawing state
// changes. The destination stays active on return, while the matrix is restored.
void PaintBorder(Ref<RenderTexture> dest, Ref<Material> material)
{
    RenderTexture::set_active(dest);
    GL::PushMatrix();
    GL::LoadOrtho();
    // The whole border is drawn once per material pass, and SetPass must come before Begin.
    const int32_t passes = material->get_passCount();
    for (int32_t i = 0; i < passes; ++i)
    {
        material->SetPass(i);
        // LoadOrtho maps the target to 0 ... 1, so one pixel is the reciprocal of the size: a 200
        // x 100 texture gives w = 0.005 and h = 0.01. The four strips are left, right, low y and
        // high y; they overlap in the corner pixels.
        const float w = 1.0f / static_cast<float>(dest->get_width());
        const float h = 1.0f / static_cast<float>(dest->get_height());
        GL::Begin(GL::QUADS);
        Quad(0, 0, w, 0, w, 1, 0, 1, 0.1f);
        Quad(1 - w, 0, 1, 0, 1, 1, 1 - w, 1, 0.1f);
        Quad(0, 0, 1, 0, 1, h, 0, h, 0.1f);
        Quad(0, 1 - h, 1, 1 - h, 1, 1, 0, 1, 0.1f);
        GL::End();
    }
    GL::PopMatrix();
}

// The grid cell of quad or triangle q as (x, y) in 0 ... 1.
Vector2 Cell(int32_t q, int32_t totalWidth, int32_t totalHeight)
{
    // Cells are numbered row by row. With a 5 x 4 grid, q = 7 is column 2, row 1, giving (0.4,
    // 0.25). Both totals must be non-zero, and q below their product keeps each result under 1.
    const int32_t column = q % totalWidth;
    const int32_t row = q / totalWidth;
    return Vector2(static_cast<float>(column) / static_cast<float>(totalWidth),
                   static_cast<float>(row) / static_cast<float>(totalHeight));
}

// Builds one grid mesh with `corners` vertices (4: quads, 3: triangles) per element.
Ref<Mesh> GridMesh(int32_t count, int32_t offset, int32_t totalWidth, int32_t totalHeight, int corners)
{
    Ref<Mesh> mesh = objrt::New<Mesh>();
    mesh->set_hideFlags(HideFlags::DontSave);
    // A negative count gives an empty mesh rather than a negative array length.
    count = count < 0 ? 0 : count;
    const int32_t indicesPer = corners == 4 ? 6 : 3;
    auto vertices = objrt::Array<Vector3>::New(count * corners);
    auto uv = objrt::Array<Vector2>::New(count * corners);
    auto uv2 = objrt::Array<Vector2>::New(count * corners);
    auto triangles = objrt::Array<int32_t>::New(count * indicesPer);
    // Triangles use just the first three corners.
    static const Vector2 kCorner[4] = {Vector2(0, 0), Vector2(1, 0), Vector2(0, 1), Vector2(1, 1)};
    for (int32_t i = 0; i < count; ++i)
    {
        // The offset makes the index global, so that several meshes together cover one grid
        // without repeating cells.
        const Vector2 cell = Cell(offset + i, totalWidth, totalHeight);
        // Maps the cell from 0 ... 1 to -1 ... 1: (0.4, 0.25) becomes (-0.2, -0.5). All corners of
        // an element get this same point, so it has no area until a shader moves its vertices
        // apart; uv tells the corners apart and uv2 carries the cell.
        const Vector3 point(2 * cell.x - 1, 2 * cell.y - 1, 1);
        for (int c = 0; c < corners; ++c)
        {
            (*vertices)[i * corners + c] = point;
            (*uv)[i * corners + c] = kCorner[c];
            (*uv2)[i * corners + c] = cell;
        }
        const int32_t v = i * corners;
        if (corners == 4)
        {
            // Two triangles sharing the edge from v + 1 to v + 2. For the second quad, v is 4 and
            // the indices are 4, 5, 6, 5, 6, 7.
            const int32_t quad[6] = {v, v + 1, v + 2, v + 1, v + 2, v + 3};
            for (int k = 0; k < 6; ++k)
                (*triangles)[i * 6 + k] = quad[k];
        }
        else
            for (int k = 0; k < 3; ++k)
                (*triangles)[i * 3 + k] = v + k;
    }
    // Vertices go in first, since the triangle indices and both coordinate sets refer to them.
    mesh->set_vertices(vertices);
    mesh->set_triangles(triangles);
    mesh->set_uv(uv);
    mesh->set_uv2(uv2);
    return mesh;
}

// One destroyed mesh makes the whole set count as missing. An empty array counts as present, so a
// grid of zero cells is not rebuilt on each request.
template <class Cache>
bool CacheHasMeshes(Cache& cache)
{
    if (!cache.meshes)
        return false;
    for (int32_t i = 0; i < cache.meshes->Length(); ++i)
        if (!Alive((*cache.meshes)[i]))
            return false;
    return true;
}

// Works on the array in place, so anyone still holding an array from GetMeshes finds null entries
// afterwards. The cell total is left alone; the null array alone is enough to force a rebuild.
template <class Cache>
void CacheCleanup(Cache& cache)
{
    if (!cache.meshes)
        return;
    for (int32_t i = 0; i < cache.meshes->Length(); ++i)
    {
        if (Alive((*cache.meshes)[i]))
            Object::DestroyImmediate((*cache.meshes)[i]);
        (*cache.meshes)[i] = nullptr;
    }
    cache.meshes = nullptr;
}

// The cached set for totalWidth x totalHeight cells; a rebuild destroys the set it
// replaces, so that changing sizes every frame does not pile up meshes.
template <class Cache>
Ref<objrt::Array<Ref<Mesh>>> CacheGetMeshes(Cache& cache, int32_t& current, int32_t perMesh, int32_t totalWidth,
                                            int32_t totalHeight, int corners)
{
    // The product is taken in 64 bits because 65536 x 65536 would not fit in 32. The limit is
    // inclusive: 4096 x 4096 is exactly 1 << 24 and still gets meshes.
    const int64_t wanted = static_cast<int64_t>(totalWidth) * totalHeight;
    // A grid beyond what one frame could draw (or a negative size) gives no meshes.
    const int32_t total = (totalWidth <= 0 || totalHeight <= 0 || wanted > (int64_t{1} << 24))
                              ? 0
                              : static_cast<int32_t>(wanted);
    if (CacheHasMeshes(cache) && current == total)
        return cache.meshes;
    CacheCleanup(cache);
    current = total;
    // Rounded up so that a partly filled last mesh has a slot. For quads at 1920 x 1080, 2073600
    // cells over 10833 per mesh need 192 meshes. A total of 0 gives an empty array, not null.
    const int32_t count = static_cast<int32_t>(std::ceil(static_cast<double>(total) / perMesh));
    cache.meshes = objrt::Array<Ref<Mesh>>::New(count);
    for (int32_t i = 0; i < total; i += perMesh)
    {
        // The last mesh takes what remains; in the 1920 x 1080 case that is 4497 quads after 191
        // full meshes.
        const int32_t left = total - i;
        const int32_t n = left < perMesh ? left : perMesh;
        (*cache.meshes)[i / perMesh] = GridMesh(n, i, totalWidth, totalHeight, corners);
    }
    return cache.meshes;
}
} // namespace

void PostEffectsBase::ctor()
{
    RiziBehaviour::ctor();
    supportHDRTextures = true;
    supportDX11 = false;
    isSupported = true;
}

// Returns a usable material or null, and disables the component in both failing cases. A missing
// shader leaves isSupported as it was, whereas an unsupported one clears it through NotSupported,
// so callers have to test the material as well as the flag.
Ref<Material> PostEffectsBase::CheckShaderAndCreateMaterial(Ref<Shader> s, Ref<Material> m2Create)
{
    if (!Alive(s))
    {
        Debug::Log(String::NewUtf8("Missing shader in " + Text(this)));
        set_enabled(false);
        return nullptr;
    }
    // The old material is reused only while it is alive and belongs to this very shader, so
    // assigning another shader leads to a new material.
    if (s->get_isSupported() && Alive(m2Create) && Object::op_Equality(m2Create->get_shader(), s))
        return m2Create;
    if (!s->get_isSupported())
    {
        NotSupported();
        Debug::Log(String::NewUtf8("The shader " + Text(s) + " on effect " + Text(this) +
                                   " is not supported on this platform!"));
        return nullptr;
    }
    Ref<Material> made = objrt::New<Material>(s);
    made->set_hideFlags(HideFlags::DontSave);
    return Alive(made) ? made : nullptr;
}

// Makes the same choice as CheckShaderAndCreateMaterial but leaves the component enabled and
// isSupported untouched. An unsupported shader gives null without a log entry.
Ref<Material> PostEffectsBase::CreateMaterial(Ref<Shader> s, Ref<Material> m2Create)
{
    if (!Alive(s))
    {
        Debug::Log(String::NewUtf8("Missing shader in " + Text(this)));
        return nullptr;
    }
    if (Alive(m2Create) && Object::op_Equality(m2Create->get_shader(), s) && s->get_isSupported())
        return m2Create;
    if (!s->get_isSupported())
        return nullptr;
    Ref<Material> made = objrt::New<Material>(s);
    made->set_hideFlags(HideFlags::DontSave);
    return Alive(made) ? made : nullptr;
}

// Clears the verdict of an earlier NotSupported, so that enabling the effect again gives it a new
// check.
void PostEffectsBase::OnEnable()
{
    isSupported = true;
}

bool PostEffectsBase::CheckSupport()
{
    return CheckSupport(false);
}

// Fallback for effects without an override: it checks nothing and returns the flag as it stands.
bool PostEffectsBase::CheckResources()
{
    Debug::LogWarning(String::NewUtf8("CheckResources () for " + Text(this) + " should be overwritten."));
    return isSupported;
}

// The call is virtual, so it runs the derived check early for its side effects; the result is not
// used.
void PostEffectsBase::Start()
{
    CheckResources();
}

// Starts from true, so the verdict does not carry over from an earlier call. A shader failure
// recorded before this call would be lost, which is why effects check their shaders after it. Both
// capability flags are refreshed even when the check fails.
bool PostEffectsBase::CheckSupport(bool needDepth)
{
    isSupported = true;
    supportHDRTextures = SystemInfo::SupportsRenderTextureFormat(static_cast<int32_t>(RenderTextureFormat::ARGBHalf));
    supportDX11 = SystemInfo::get_graphicsShaderLevel() >= 50 && SystemInfo::get_supportsComputeShaders();
    if (!SystemInfo::get_supportsImageEffects() || !SystemInfo::get_supportsRenderTextures())
    {
        NotSupported();
        return false;
    }
    if (needDepth && !SystemInfo::SupportsRenderTextureFormat(static_cast<int32_t>(RenderTextureFormat::Depth)))
    {
        NotSupported();
        return false;
    }
    if (needDepth)
    {
        Ref<Camera> camera = get_camera();
        if (!Alive(camera))
            objrt::ThrowNullReference();
        // The depth flag is added to the present mode, so modes that others requested on the same
        // camera survive.
        camera->set_depthTextureMode(camera->get_depthTextureMode() | DepthTextureMode::Depth);
    }
    return true;
}

bool PostEffectsBase::CheckSupport(bool needDepth, bool needHdr)
{
    if (!CheckSupport(needDepth))
        return false;
    // supportHDRTextures is current here because the call above has just refreshed it.
    if (needHdr && !supportHDRTextures)
    {
        NotSupported();
        return false;
    }
    return true;
}

// Reports what the last CheckSupport found, and false before the first one.
bool PostEffectsBase::Dx11Support()
{
    return supportDX11;
}

// Only logs; the switching off itself happens in NotSupported.
void PostEffectsBase::ReportAutoDisable()
{
    Debug::LogWarning(String::NewUtf8("The image effect " + Text(this) +
                                      " has been disabled as it's not supported on the current platform."));
}

// The answer is false for every shader. An unsupported one also disables the effect, and null
// throws.
bool PostEffectsBase::CheckShader(Ref<Shader> s)
{
    if (!s)
        objrt::ThrowNullReference();
    Debug::Log(String::NewUtf8("The shader " + Text(s) + " on effect " + Text(this) +
                               " is not part of the current image effects suite; please use the newest image "
                               "effects package."));
    if (!s->get_isSupported())
        NotSupported();
    return false;
}

// A later CheckSupport may set isSupported to true again, but it does not enable the component.
void PostEffectsBase::NotSupported()
{
    set_enabled(false);
    isSupported = false;
}

void PostEffectsBase::DrawBorder(Ref<RenderTexture> dest, Ref<Material> material)
{
    if (!Alive(material) || !Alive(dest))
        objrt::ThrowNullReference();
    PaintBorder(dest, material);
}

void PostEffectsBase::PassThrough(Ref<RenderTexture> source, Ref<RenderTexture> destination)
{
    Graphics::Blit(source, destination);
}

void PostEffectsHelper::OnRenderImage(Ref<RenderTexture>, Ref<RenderTexture>)
{
    Debug::Log(String::NewUtf8("OnRenderImage in Helper called ..."));
}

// Note the argument order: both x values come before both y values. Coordinates are in 0 ... 1, so
// (0, 1, 0, 1) covers the whole target. The source stays bound to the material and the destination
// stays active after the call.
void PostEffectsHelper::DrawLowLevelQuad(float x1, float x2, float y1, float y2, Ref<RenderTexture> source,
                                         Ref<RenderTexture> dest, Ref<Material> material)
{
    if (!Alive(material))
        objrt::ThrowNullReference();
    RenderTexture::set_active(dest);
    material->SetTexture(String::NewUtf8("_MainTex"), source);
    GL::PushMatrix();
    GL::LoadOrtho();
    const int32_t passes = material->get_passCount();
    for (int32_t i = 0; i < passes; ++i)
    {
        material->SetPass(i);
        GL::Begin(GL::QUADS);
        Quad(x1, y1, x2, y1, x2, y2, x1, y2, 0.1f);
        GL::End();
    }
    GL::PopMatrix();
}

// Draws a quad that exactly fills the camera's view at the given distance. With the identity
// matrix loaded, vertices are in camera space, where the view looks along negative z; hence -dist.
void PostEffectsHelper::DrawLowLevelPlaneAlignedWithCamera(float dist, Ref<RenderTexture> source,
                                                           Ref<RenderTexture> dest, Ref<Material> material,
                                                           Ref<Camera> cameraForProjectionMatrix)
{
    if (!Alive(material) || !Alive(cameraForProjectionMatrix))
        objrt::ThrowNullReference();
    RenderTexture::set_active(dest);
    material->SetTexture(String::NewUtf8("_MainTex"), source);
    GL::PushMatrix();
    GL::LoadIdentity();
    GL::LoadProjectionMatrix(cameraForProjectionMatrix->get_projectionMatrix());
    // Half the vertical angle, in radians. The half height is dist times its tangent, written as
    // dist / cot: 60 degrees at distance 10 gives y of about 5.77, and an aspect of 16:9 gives x
    // of about 10.26.
    const float a = cameraForProjectionMatrix->get_fieldOfView() * 0.5f * 0.017453292f;
    const float cot = std::cos(a) / std::sin(a);
    const float asp = cameraForProjectionMatrix->get_aspect();
    const float x = asp * dist / cot, y = dist / cot;
    const int32_t passes = material->get_passCount();
    for (int32_t i = 0; i < passes; ++i)
    {
        material->SetPass(i);
        GL::Begin(GL::QUADS);
        Quad(-x, -y, x, -y, x, y, -x, y, -dist);
        GL::End();
    }
    GL::PopMatrix();
}

// The same border as PostEffectsBase::DrawBorder, for callers that have no effect instance.
void PostEffectsHelper::DrawBorder(Ref<RenderTexture> dest, Ref<Material> material)
{
    if (!Alive(material) || !Alive(dest))
        objrt::ThrowNullReference();
    PaintBorder(dest, material);
}

bool Quads::HasMeshes()
{
    return CacheHasMeshes(S());
}

void Quads::Cleanup()
{
    CacheCleanup(S());
}

// The returned array belongs to the cache: a later rebuild or Cleanup destroys its meshes, so
// fetch it again rather than keep it. A full mesh has 43332 vertices and 64998 indices.
Ref<objrt::Array<Ref<Mesh>>> Quads::GetMeshes(int32_t totalWidth, int32_t totalHeight)
{
    return CacheGetMeshes(S(), S().currentQuads, kPerMesh, totalWidth, totalHeight, 4);
}

// Here triCount and triOffset count quads. The mesh is new and does not enter the cache, so the
// caller has to destroy it.
Ref<Mesh> Quads::GetMesh(int32_t triCount, int32_t triOffset, int32_t totalWidth, int32_t totalHeight)
{
    return GridMesh(triCount, triOffset, totalWidth, totalHeight, 4);
}

bool Triangles::HasMeshes()
{
    return CacheHasMeshes(S());
}

void Triangles::Cleanup()
{
    CacheCleanup(S());
}

// Three vertices per cell allow twice as many cells per mesh as Quads: 21666 cells make 64998
// vertices, and 1920 x 1080 needs 96 meshes.
Ref<objrt::Array<Ref<Mesh>>> Triangles::GetMeshes(int32_t totalWidth, int32_t totalHeight)
{
    return CacheGetMeshes(S(), S().currentTris, kPerMesh, totalWidth, totalHeight, 3);
}

Ref<Mesh> Triangles::GetMesh(int32_t triCount, int32_t triOffset, int32_t totalWidth, int32_t totalHeight)
{
    return GridMesh(triCount, triOffset, totalWidth, totalHeight, 3);
}
} // namespace standard_assets

using namespace objrt::attrs;

// The three flags are not serialized because CheckSupport recomputes them.
OBJRT_REGISTER(standard_assets::PostEffectsBase, "", "PostEffectsBase")
{
    using T = standard_assets::PostEffectsBase;
    using VantaEngine::Material;
    using VantaEngine::Shader;
    c.Field("supportHDRTextures", &T::supportHDRTextures, Family | NotSerialized);
    c.Field("supportDX11", &T::supportDX11, Family | NotSerialized);
    c.Field("isSupported", &T::isSupported, Family | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("CheckShaderAndCreateMaterial", &T::CheckShaderAndCreateMaterial, Public | Virtual);
    c.Method("CreateMaterial", &T::CreateMaterial, Public | Virtual);
    c.Method("OnEnable", &T::OnEnable, Public | Virtual);
    // CheckSupport has three overloads, so each cast picks one by its signature; a bare member
    // pointer would be ambiguous.
    c.Method("CheckSupport", static_cast<bool (T::*)()>(&T::CheckSupport), Public | Virtual);
    c.Method("CheckResources", &T::CheckResources, Public | Virtual);
    c.Method("Start", &T::Start, Public | Virtual);
    c.Method("CheckSupport", static_cast<bool (T::*)(bool)>(&T::CheckSupport), Public | Virtual);
    c.Method("CheckSupport", static_cast<bool (T::*)(bool, bool)>(&T::CheckSupport), Public | Virtual);
    c.Method("Dx11Support", &T::Dx11Support, Public | Virtual);
    c.Method("ReportAutoDisable", &T::ReportAutoDisable, Public | Virtual);
    c.Method("CheckShader", &T::CheckShader, Public | Virtual);
    c.Method("NotSupported", &T::NotSupported, Public | Virtual);
    c.Method("DrawBorder", &T::DrawBorder, Public | Virtual);
}

OBJRT_REGISTER(standard_assets::PostEffectsHelper, "", "PostEffectsHelper")
{
    using T = standard_assets::PostEffectsHelper;
    c.Ctor(&T::ctor);
    c.Method("Start", &T::Start, Private);
    c.Method("OnRenderImage", &T::OnRenderImage, Private);
    c.Method("DrawLowLevelQuad", &T::DrawLowLevelQuad, Private | Static);
    c.Method("DrawLowLevelPlaneAlignedWithCamera", &T::DrawLowLevelPlaneAlignedWithCamera, Private | Static);
    c.Method("DrawBorder", &T::DrawBorder, Public | Static);
}

// The static fields live in the Statics struct, the same storage that S() hands to the cache
// functions.
OBJRT_REGISTER(standard_assets::Quads, "", "Quads")
{
    using T = standard_assets::Quads;
    c.StaticField("meshes", &T::Statics::meshes, Private);
    c.StaticField("currentQuads", &T::Statics::currentQuads, Private);
    c.Ctor(&T::ctor);
    c.Method("HasMeshes", &T::HasMeshes, Private | Static);
    c.Method("Cleanup", &T::Cleanup, Public | Static);
    c.Method("GetMeshes", &T::GetMeshes, Public | Static);
    c.Method("GetMesh", &T::GetMesh, Private | Static);
}

OBJRT_REGISTER(standard_assets::Triangles, "", "Triangles")
{
    using T = standard_assets::Triangles;
    c.StaticField("meshes", &T::Statics::meshes, Private);
    c.StaticField("currentTris", &T::Statics::currentTris, Private);
    c.Ctor(&T::ctor);
    c.Method("HasMeshes", &T::HasMeshes, Private | Static);
    c.Method("Cleanup", &T::Cleanup, Public | Static);
    c.Method("GetMeshes", &T::GetMeshes, Public | Static);
    c.Method("GetMesh", &T::GetMesh, Private | Static);
}
