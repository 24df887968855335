/*
 * Turns a panel's vertex buffers into a mesh and keeps the renderer's materials in step with the
 * clipping and depth settings. Set checks the buffers, finds or adds the filter and renderer, and
 * uploads into one of two meshes used alternately. The clipping and depth setters only raise
 * mReset; OnWillRenderObject then rebuilds the materials through UpdateMaterials before the draw.
 * Clip range and softness need no flag, because they are written to the clipped material on every
 * render.
 */
#include "game/widgets/UIDrawCall.h"

#include "api/GameObject.h"
#include "api/services/Debug.h"
#include "game/widgets/WidgetTools.h"
#include "objrt/fmt.h"

#include <string>

namespace game
{
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;

namespace
{
// The search restarts from the beginning after each erase, so a match formed by joining the two
// sides is removed too. The text to remove must not be empty, or the loop would never end.
std::string RemoveAll(std::string text, const std::string& what)
{
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what))
        text.erase(at, what.size());
    return text;
}

std::string NameOf(const Ref<VE::Object>& o)
{
    return o ? objrt::ToUtf8(o->get_name()) : std::string();
}
}

void UIDrawCall::ctor()
{
    VE::RiziBehaviour::ctor();
    mClipping = Clipping::None;
    mClipRange = Vector4(0, 0, 0, 0);
    mClipSoft = Vector2(0, 0);
    mDepthPass = false;
    // Makes the first OnWillRenderObject build the materials even if no setter was called.
    mReset = true;
    // GetMesh flips this before choosing, so the first Set fills mMesh1.
    mEven = true;
}

void UIDrawCall::set_depthPass(bool value)
{
    if (static_cast<bool>(mDepthPass) != value)
    {
        mDepthPass = value;
        mReset = true;
    }
}

Ref<VE::Transform> UIDrawCall::get_cachedTransform()
{
    if (!mTrans)
        mTrans = get_transform();
    return mTrans;
}

// Reads the slot filled last, since mEven stays put between calls of GetMesh. Four vertices make
// two triangles, hence half the vertex count: 40 vertices give 20. Before the first fill the
// result is 0.
int32_t UIDrawCall::get_triangles()
{
    Ref<Mesh> mesh = mEven ? mMesh0 : mMesh1;
    return mesh ? mesh->get_vertexCount() / 2 : 0;
}

void UIDrawCall::set_clipping(Clipping value)
{
    if (mClipping != value)
    {
        mClipping = value;
        mReset = true;
    }
}

void UIDrawCall::Set(BetterList<Vector3>* verts, BetterList<Vector3>* norms, BetterList<Vector4>* tans,
                     BetterList<Vector2>* uvs, BetterList<Color32>* cols)
{
    const int32_t count = verts->size();
    // Normals and tangents, when given, must match too: the mesh takes each
    // stream whole.
    const bool streamsMatch = count == uvs->size() && count == cols->size() &&
                              (norms == nullptr || norms->size() == count) && (tans == nullptr || tans->size() == count);
    // An empty buffer is refused like a mismatched one. The mesh on show is cleared first, so a
    // rejected update leaves nothing drawn rather than the old contents.
    if (count <= 0 || !streamsMatch || count % 4 != 0)
    {
        if (mFilter)
            if (Ref<Mesh> mesh = mFilter->get_sharedMesh())
                mesh->Clear();
        VE::Debug::LogError(String::NewUtf8("UIWidgets must fill the buffer with 4 vertices per quad. Found " +
                                            std::to_string(count)));
        return;
    }
    if (!mFilter)
    {
        mFilter = get_gameObject()->GetComponent<VE::MeshFilter>();
        if (!mFilter)
            mFilter = get_gameObject()->AddComponent<VE::MeshFilter>();
    }
    // The clipped material holds its own texture reference, so a texture changed on the shared
    // material reaches it only through UpdateMaterials. A renderer added here gets its materials
    // at once.
    if (!mRen)
    {
        mRen = get_gameObject()->GetComponent<VE::MeshRenderer>();
        if (!mRen)
        {
            mRen = get_gameObject()->AddComponent<VE::MeshRenderer>();
            UpdateMaterials();
        }
        else if (mClippedMat && mSharedMat && mClippedMat->get_mainTexture().Raw() != mSharedMat->get_mainTexture().Raw())
            UpdateMaterials();
    }
    else if (mClippedMat && mSharedMat && mClippedMat->get_mainTexture().Raw() != mSharedMat->get_mainTexture().Raw())
        UpdateMaterials();
    // Since the count is a multiple of 4, the largest batch accepted is 64996 vertices, or 16249
    // quads.
    if (count >= kMaxVertices)
    {
        if (Ref<Mesh> mesh = mFilter->get_sharedMesh())
            mesh->Clear();
        VE::Debug::LogError(String::NewUtf8("Too many vertices on one panel: " + std::to_string(count)));
        return;
    }
    const int32_t indexCount = (count / 2) * 3;
    // The indices depend on nothing but the vertex count, so an array of the right length is
    // already correct. 8 vertices need 12 indices: 0 1 2, 2 3 0, then 4 5 6, 6 7 4.
    bool rebuildIndices = !mIndices || mIndices->Length() != indexCount;
    if (rebuildIndices)
    {
        mIndices = objrt::Array<int32_t>::New(indexCount);
        int32_t* idx = mIndices->Data();
        int32_t at = 0;
        for (int32_t v = 0; v < count; v += 4)
        {
            idx[at++] = v;
            idx[at++] = v + 1;
            idx[at++] = v + 2;
            idx[at++] = v + 2;
            idx[at++] = v + 3;
            idx[at++] = v;
        }
    }
    Ref<Mesh> mesh = GetMesh(rebuildIndices, count);
    mesh->set_vertices(verts->ToArray());
    if (norms != nullptr)
        mesh->set_normals(norms->ToArray());
    if (tans != nullptr)
        mesh->set_tangents(tans->ToArray());
    mesh->set_uv(uvs->ToArray());
    mesh->set_colors32(cols->ToArray());
    // Indices go in after the vertices they refer to. GetMesh may have turned the flag on, in
    // which case mIndices is kept and only sent again.
    if (rebuildIndices)
        mesh->set_triangles(mIndices);
    mesh->RecalculateBounds();
    mFilter->set_mesh(mesh);
}

// Switches to the other slot, leaving the mesh filled last untouched. rebuildIndices works both
// ways: it comes in true when the index array is new, and goes out true when the chosen mesh lacks
// matching triangles. Going from 40 to 80 vertices, the first Set builds new indices; the second
// finds them right but meets the other mesh still at 40, so that one needs them too.
Ref<VE::Mesh> UIDrawCall::GetMesh(bool& rebuildIndices, int32_t vertexCount)
{
    mEven = !mEven;
    Ref<Mesh>& slot = mEven ? mMesh0 : mMesh1;
    if (!slot)
    {
        slot = objrt::New<Mesh>();
        slot->set_hideFlags(VE::HideFlags::DontSave);
        slot->set_name(String::NewUtf8(std::string(mEven ? "Mesh0 for " : "Mesh1 for ") + NameOf(mSharedMat)));
        rebuildIndices = true;
        return slot;
    }
    if (!rebuildIndices && slot->get_vertexCount() == vertexCount)
        return slot;
    rebuildIndices = true;
    // Old triangles could point past the end of a shorter vertex array, so they go before the new
    // vertices arrive.
    slot->Clear();
    return slot;
}

void UIDrawCall::UpdateMaterials()
{
    if (mClipping != Clipping::None)
    {
        Ref<VE::Shader> shader = nullptr;
        if (mSharedMat)
        {
            Ref<VE::Shader> own = mSharedMat->get_shader();
            // The shared material's shader may itself be a clipping variant. Stripping the suffix
            // first turns "X (SoftClip)" into "X (AlphaClip)" instead of stacking both. HardClip
            // also uses the AlphaClip variant.
            const std::string name = RemoveAll(RemoveAll(NameOf(own), " (AlphaClip)"), " (SoftClip)");
            shader = VE::Shader::Find(String::NewUtf8(
                name + (mClipping == Clipping::SoftClip ? " (SoftClip)" : " (AlphaClip)")));
        }
        // Without a variant the batch falls back to drawing unclipped. Because the mode itself is
        // reset, asking for the same clipping again counts as a change and repeats the lookup.
        if (!shader)
            mClipping = Clipping::None;
        else
        {
            if (!mClippedMat)
            {
                // A private copy is needed because OnWillRenderObject writes this batch's clip
                // rectangle into it; the shared material must stay unchanged.
                mClippedMat = objrt::New<Material>(mSharedMat);
                mClippedMat->set_hideFlags(VE::HideFlags::DontSave);
            }
            mClippedMat->set_shader(shader);
            mClippedMat->set_mainTexture(mSharedMat->get_mainTexture());
        }
    }
    // Also reached when the lookup above has just failed, so a copy from an earlier mode is
    // dropped.
    if (mClipping == Clipping::None && mClippedMat)
    {
        WidgetTools::Destroy(mClippedMat);
        mClippedMat = nullptr;
    }
    if (mDepthPass)
    {
        if (!mDepthMat)
        {
            Ref<VE::Shader> depth = VE::Shader::Find(String::NewUtf8("Unlit/Depth Cutout"));
            if (depth)
            {
                mDepthMat = objrt::New<Material>(depth);
                mDepthMat->set_hideFlags(VE::HideFlags::DontSave);
            }
        }
        if (mDepthMat && mSharedMat)
            mDepthMat->set_mainTexture(mSharedMat->get_mainTexture());
    }
    else if (mDepthMat)
    {
        WidgetTools::Destroy(mDepthMat);
        mDepthMat = nullptr;
    }
    if (!mRen)
        return;
    Ref<Material> mat = mClippedMat ? mClippedMat : mSharedMat;
    if (mDepthMat)
    {
        // The depth material sits first and the visible one second. An unchanged pair is left
        // alone.
        Ref<objrt::Array<Ref<Material>>> list = mRen->get_sharedMaterials();
        if (list && list->Length() == 2 && (*list)[1].Raw() == mat.Raw())
            return;
        Ref<objrt::Array<Ref<Material>>> both = objrt::Array<Ref<Material>>::New(2);
        (*both)[0] = mDepthMat;
        (*both)[1] = mat;
        mRen->set_sharedMaterials(both);
    }
    else if (mRen->get_sharedMaterial().Raw() != mat.Raw())
    {
        Ref<objrt::Array<Ref<Material>>> one = objrt::Array<Ref<Material>>::New(1);
        (*one)[0] = mat;
        mRen->set_sharedMaterials(one);
    }
}

void UIDrawCall::OnWillRenderObject()
{
    if (mReset)
    {
        mReset = false;
        UpdateMaterials();
    }
    if (!mClippedMat)
        return;
    const Vector4 r = mClipRange;
    const Vector2 s = mClipSoft;
    // Applied as scale and offset, these map p to (p - r.x) / r.z. With r.x = 50 and r.z = 300, 50
    // becomes 0 and 350 becomes 1. Both r.z and r.w must be non-zero.
    mClippedMat->set_mainTextureOffset(Vector2(-r.x / r.z, -r.y / r.w));
    mClippedMat->set_mainTextureScale(Vector2(1.0f / r.z, 1.0f / r.w));
    // Zero softness keeps 1000, a nearly hard edge, and avoids dividing by zero. A size of 300
    // with softness 20 gives 15.
    Vector2 sharpness(1000.0f, 1000.0f);
    if (s.x > 0.0f)
        sharpness.x = r.z / s.x;
    if (s.y > 0.0f)
        sharpness.y = r.w / s.y;
    mClippedMat->SetVector(OBJRT_STR("_ClipSharpness"), Vector4(sharpness.x, sharpness.y, 0.0f, 0.0f));
}

// Releases just the objects this batch created; mSharedMat belongs to others and is left alone.
void UIDrawCall::OnDestroy()
{
    WidgetTools::DestroyImmediate(mMesh0);
    WidgetTools::DestroyImmediate(mMesh1);
    WidgetTools::DestroyImmediate(mClippedMat);
    WidgetTools::DestroyImmediate(mDepthMat);
}
}

using namespace objrt::attrs;

// The numbers must match the enumerators in the header.
OBJRT_REGISTER(game::UIDrawCall::Clipping, "", "Clipping")
{
    c.Nested<game::UIDrawCall>();
    c.Enum({{"None", 0}, {"HardClip", 1}, {"AlphaClip", 2}, {"SoftClip", 3}});
}

OBJRT_REGISTER(game::UIDrawCall, "", "UIDrawCall")
{
    using T = game::UIDrawCall;
    c.Field("mTrans", &T::mTrans, Private | NotSerialized);
    c.Field("mSharedMat", &T::mSharedMat, Private | NotSerialized);
    c.Field("mMesh0", &T::mMesh0, Private | NotSerialized);
    c.Field("mMesh1", &T::mMesh1, Private | NotSerialized);
    c.Field("mFilter", &T::mFilter, Private | NotSerialized);
    c.Field("mRen", &T::mRen, Private | NotSerialized);
    c.Field("mClipping", &T::mClipping, Private | NotSerialized);
    c.Field("mClipRange", &T::mClipRange, Private | NotSerialized);
    c.Field("mClipSoft", &T::mClipSoft, Private | NotSerialized);
    c.Field("mClippedMat", &T::mClippedMat, Private | NotSerialized);
    c.Field("mDepthMat", &T::mDepthMat, Private | NotSerialized);
    c.Field("mIndices", &T::mIndices, Private | NotSerialized);
    c.Field("mDepthPass", &T::mDepthPass, Private | NotSerialized);
    c.Field("mReset", &T::mReset, Private | NotSerialized);
    c.Field("mEven", &T::mEven, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Property("depthPass", &T::get_depthPass, &T::set_depthPass, Public);
    c.Property("material", &T::get_material, &T::set_material, Public);
    c.Property("triangles", &T::get_triangles, nullptr, Public);
    c.Property("clipping", &T::get_clipping, &T::set_clipping, Public);
    c.Property("clipRange", &T::get_clipRange, &T::set_clipRange, Public);
    c.Property("clipSoftness", &T::get_clipSoftness, &T::set_clipSoftness, Public);
    c.Method("OnWillRenderObject", &T::OnWillRenderObject, Private);
    c.Method("OnDestroy", &T::OnDestroy, Private);
}
