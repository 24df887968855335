/*
 * Runs a camera's post-processing callbacks over pooled render textures and supplies the quad
 * blits they draw with. Prepare takes two chain textures, Run hands each filter a source and a
 * destination, and the final pass gives both textures back, so a new Prepare must come before the
 * next render. While a callback runs, a static pass state, shared by all chains, tells the blit
 * code which pass it is in; a blit into the pass target can then reuse the source's depth surface.
 * BlitCopy goes through BlitMaterial, and both it and BlitMultiTap set their target with
 * SetRenderTargetForBlit.
 */
#include "runtime/render/ImageFilters.h"

#include "runtime/assets/BuiltinResources.h"
#include "runtime/core/files/Log.h"
#include "runtime/gfx/caps/GraphicsCaps.h"
#include "runtime/gfx/device/GfxDevice.h"
#include "runtime/gfx/device/GfxDrawing.h"
#include "runtime/gfx/programs/ShaderPropertyName.h"
#include "runtime/gfx/rendertexture/RenderTexture.h"
#include "runtime/gfx/rendertexture/TempRenderTexturePool.h"
#include "runtime/gfx/surface/RenderSurfaceGLES.h"
#include "runtime/gfx/texture/Texture.h"
#include "runtime/objects/Component.h"
#include "runtime/objects/GameObject.h"
#include "runtime/render/DrawingHelpers.h"
#include "runtime/shaders/Material.h"
#include "runtime/shaders/ScriptMapper.h"
#include "runtime/shaders/Shader.h"

#include <algorithm>

namespace
{
constexpr int kHideAndDontSave = 13;

// Read by GetImageFilterTargetSurfaces and written by Run, which saves the old value and puts it
// back, so a render started from inside a filter does not disturb the outer pass.
ImageFilterPassState s_PassState;
bool s_PrepareMessageLogged = false;
// The blits' source texture property, set up at static initialisation: its id is made
// at the first blit, and again only after the name registry was cleaned up (an id from
// before a clean-up names nothing afterwards).
const CachedPropertyName s_MainTexName("_MainTex");

bool RenderTexturesUsable()
{
    // Both are needed: the temporaries take the camera's size, which need not be a power of two.
    const GraphicsCaps& caps = GetGraphicsCaps();
    return caps.hasRenderToTexture && caps.npotRenderTextureSupport != 0;
}

bool IsLinear()
{
    return GetActiveColorSpace() == 1;
}

bool IsBackBuffer(RenderSurfaceHandle surface)
{
    return surface && surface->backBuffer;
}

// Position of the component on its game object, the sort key of both filter lists. Anything that
// is no component, or has no game object, gets -1 and so sorts ahead of every placed component.
int ComponentIndex(Object* component)
{
    auto* asComponent = dynamic_cast<Component*>(component);
    GameObject* gameObject = asComponent ? asComponent->GetGameObjectPtr() : nullptr;
    if (!gameObject)
        return -1;
    for (int i = 0; i < gameObject->GetComponentCount(); ++i)
        if (gameObject->GetComponentAtIndex(i) == asComponent)
            return i;
    return -1;
}

// Tolerates a null texture and a pool that does not exist. The caller's pointer is left as it was,
// so callers clear or overwrite their own fields.
void ReleaseToPool(RenderTexture* texture)
{
    if (!texture)
        return;
    if (TempRenderTexturePool* pool = GetTempRenderTexturePool())
        pool->Release(texture);
}

// The surfaces a blit into the texture draws into (null: the back buffer). A running
// filter writing its pass target of the source's size shares the source's depth.
void GetImageFilterTargetSurfaces(RenderTexture* texture, RenderSurfaceHandle& color, RenderSurfaceHandle& depth)
{
    if (!texture)
    {
        GfxDevice& device = CurrentGfxDevice();
        color = device.GetBackBufferColorSurface();
        depth = device.GetBackBufferDepthSurface();
        return;
    }
    // The surfaces are read just below, so the texture has to be created first.
    if (!texture->IsCreated())
        texture->Create();
    color = texture->GetColorSurface();
    depth = texture->GetDepthSurface();
    RenderTexture* source = s_PassState.passSource;
    // Both sizes must match because colour and depth are bound together. The flag limits the
    // sharing to the time a callback runs: the same blit outside a pass gets the texture's own
    // depth.
    if (s_PassState.running && texture == s_PassState.passTarget && source &&
        source->GetWidth() == texture->GetWidth() && source->GetHeight() == texture->GetHeight())
    {
        if (!source->IsCreated())
            source->Create();
        depth = source->GetDepthSurface();
    }
}

} // namespace

Vanta::Material* BlitCopyMaterial()
{
    // Made on first use and kept; made again only when its shader went (the built-in
    // resources unloaded): a material kept past its shader draws with the error shader,
    // so the copy would paint that shader's colour instead of the source.
    static InstanceID materialID = 0, shaderID = 0;
    // Looked up by id instead of through a kept pointer, so a material destroyed elsewhere comes
    // back as null here and a new one is made.
    auto* material = dynamic_cast<Vanta::Material*>(Object::FindByInstanceID(materialID));
    if (material && Object::FindByInstanceID(shaderID))
        return material;
    // The material outlived its shader: it is destroyed before its id is forgotten, otherwise
    // nothing would refer to it any more.
    if (material)
        DestroyObjectNow(material);
    materialID = 0;
    Shader* shader = nullptr;
    if (ScriptMapper* mapper = GetScriptMapper())
        shader = mapper->FindShader("Hidden/BlitCopy");
    if (!shader)
        shader = dynamic_cast<Shader*>(
            GetBuiltinResourceStore().GetResource(Shader::kClassID, "Internal-BlitCopy.shader"));
    if (!shader)
        return nullptr;
    material = Vanta::Material::CreateWithShader(shader, ::kHideAndDontSave);
    materialID = material ? material->GetInstanceID() : 0;
    shaderID = shader->GetInstanceID();
    return material;
}

namespace
{
// Begins a frame when the device is outside one; ends it when the scope ends.
class FrameScope
{
public:
    // Whether a frame was open is noted once, at construction. A blit inside a running frame
    // therefore neither begins nor ends it, and only the scope that opened a frame closes it.
    explicit FrameScope(GfxDevice& device) : m_Device(device), m_Began(!device.IsInsideFrame())
    {
        if (m_Began)
        {
            device.BeginFrame();
            (void)device.IsValidState();
        }
    }
    ~FrameScope()
    {
        if (m_Began)
            m_Device.EndFrame();
    }

private:
    GfxDevice& m_Device;
    bool m_Began;
};

// Asks about the target active right now, so blits call it before they switch to their
// destination.
bool ActiveTextureIsMultisampled()
{
    RenderTexture* active = RenderTexture::GetActive();
    return active && active->GetAntiAliasing() > 1;
}
} // namespace

const ImageFilterPassState& GetImageFilterPassState()
{
    return s_PassState;
}

// Returns what Prepare took when no final pass ran afterwards; after one, both fields are null and
// nothing happens.
ImageFilterChain::~ImageFilterChain()
{
    ReleaseToPool(m_FirstTexture);
    ReleaseToPool(m_SecondTexture);
}

void ImageFilterChain::AddImageFilter(const ImageFilter& filter)
{
    // Insertion from the back keeps the list sorted: the walk stops behind the first entry whose
    // position is not greater. With positions 3 and 1 added in that order the list is 1, 3; adding
    // 2 passes 3, stops behind 1 and gives 1, 2, 3.
    std::vector<ImageFilter>& list = filter.afterOpaque ? m_AfterOpaque : m_Final;
    const int index = ComponentIndex(filter.component);
    auto it = list.end();
    while (it != list.begin())
    {
        if (ComponentIndex((it - 1)->component) <= index)
            break;
        --it;
    }
    list.insert(it, filter);
}

void ImageFilterChain::RemoveImageFilter(Object* component, ImageFilterCallback callback)
{
    // The component is only compared as a pointer, never dereferenced, so an entry can be removed
    // after its component was destroyed.
    for (std::vector<ImageFilter>* list : {&m_AfterOpaque, &m_Final})
        list->erase(std::remove_if(list->begin(), list->end(),
                                   [&](const ImageFilter& f) { return f.component == component && f.callback == callback; }),
                    list->end());
}

RenderTexture* GetImageFilterTemporary(bool depth, bool hdr, bool linear, int antiAliasing, bool halfWidth,
                                       bool halfHeight)
{
    TempRenderTexturePool* pool = GetTempRenderTexturePool();
    if (!pool)
        return nullptr;
    GfxDevice& device = CurrentGfxDevice();
    const int format = hdr ? device.GetDefaultHDRRenderTextureFormat() : device.GetDefaultRenderTextureFormat();
    // sRGB conversion is asked for only in linear colour space with the default format; an HDR
    // temporary is taken as linear in either colour space.
    RenderTexture* texture = pool->GetTemporary(halfWidth ? -2 : -1, halfHeight ? -2 : -1,
                                                depth ? kDepthFormat24 : kDepthFormatNone, format, 0,
                                                linear && !hdr ? kRTReadWriteSRGB : kRTReadWriteLinear, antiAliasing);
    if (texture)
        texture->CorrectVerticalTexelSize(true);
    return texture;
}

void ImageFilterChain::ReleaseTemporary(RenderTexture*& texture)
{
    // The pointer is only compared after this, to find the field that held it. Clearing that field
    // keeps the chain from releasing the same texture again at the end of the final pass.
    ReleaseToPool(texture);
    if (texture && texture == m_FirstTexture)
        m_FirstTexture = nullptr;
    if (texture && texture == m_SecondTexture)
        m_SecondTexture = nullptr;
    texture = nullptr;
}

RenderTexture* ImageFilterChain::ReplaceWithLDRTemporary(RenderTexture* texture, bool linear)
{
    // Run calls this with a null spare when the first filter is the one that switches to LDR; it
    // then takes a fresh LDR temporary itself.
    if (!texture)
        return nullptr;
    // Taken before the old texture is released, so the pool cannot hand the same one straight
    // back.
    RenderTexture* replacement = GetImageFilterTemporary(false, false, linear, 1, false, false);
    ReleaseToPool(texture);
    if (texture == m_FirstTexture)
        m_FirstTexture = replacement;
    if (texture == m_SecondTexture)
        m_SecondTexture = replacement;
    return replacement;
}

// Must run while the camera is current, since the temporaries are sized by it. Textures left from
// an earlier Prepare are released before new ones are taken. Only the first gets a depth buffer,
// because the camera renders its geometry there.
void ImageFilterChain::Prepare(bool forceIntoTexture, bool hdr, int antiAliasing)
{
    if (IsEmpty() && !forceIntoTexture)
        return;
    if (!RenderTexturesUsable())
    {
        // Logged once per process; otherwise an unsupported device would repeat it for every
        // camera render.
        if (!s_PrepareMessageLogged)
        {
            s_PrepareMessageLogged = true;
            ErrorString("can't use image filters (npot-RT are not supported or RT are disabled completely)");
        }
        return;
    }
    const bool linear = IsLinear();
    ReleaseToPool(m_FirstTexture);
    ReleaseToPool(m_SecondTexture);
    m_FirstTexture = GetImageFilterTemporary(true, hdr, linear, antiAliasing, false, false);
    // The second texture receives the after-opaque result, so it needs no HDR format once one of
    // those filters has brought the picture down to LDR.
    bool secondHDR = hdr;
    for (const ImageFilter& filter : m_AfterOpaque)
        if (filter.transformsToLDR)
            secondHDR = false;
    m_SecondTexture = GetImageFilterTemporary(false, secondHDR, linear, antiAliasing, false, false);
}

RenderTexture* ImageFilterChain::GetCameraTexture(bool forceIntoTexture, int stage) const
{
    // When forced, both stages give the second texture as soon as there are after-opaque filters.
    // Unforced, it takes final filters as well, and then only stage 0 gives it. Without
    // after-opaque filters the answer is the first texture.
    if (!m_AfterOpaque.empty() && (!m_Final.empty() || forceIntoTexture) && (forceIntoTexture || stage == 0))
        return m_SecondTexture;
    return m_FirstTexture;
}

// Source and destination swap roles from filter to filter, so a pass needs at most one extra
// temporary at a time besides its start texture, however long the list is. Textures must come from
// a preceding Prepare, and both passes of a render have to be given the same force and grab
// arguments, since each works out from them where the other one reads or writes.
void ImageFilterChain::Run(RenderTexture* target, bool forceIntoTexture, bool afterOpaque, bool grabbedFromScreen,
                           bool hdr)
{
    if (!RenderTexturesUsable())
        return;
    const bool linear = IsLinear();
    // Stands as the last target when this pass draws nothing; replaced below once a filter or the
    // copy has run.
    m_LastTarget = RenderTexture::GetActive();

    RenderTexture* source;
    RenderTexture* passTarget;
    if (afterOpaque)
    {
        source = m_FirstTexture;
        // With final filters to come the result stays in a texture for them to read. When the
        // picture was grabbed from the screen it goes to the target, unless the chain is forced
        // into a texture.
        passTarget = (!m_Final.empty() && !grabbedFromScreen) || forceIntoTexture ? m_SecondTexture : target;
    }
    else
    {
        // Given after-opaque filters, this is the condition of the branch above in another form:
        // (final and not grabbed) or forced. The final pass thus reads the second texture exactly
        // when the after-opaque pass wrote it.
        source = !m_AfterOpaque.empty() && (!m_Final.empty() || forceIntoTexture) &&
                         (!grabbedFromScreen || forceIntoTexture)
                     ? m_SecondTexture
                     : m_FirstTexture;
        passTarget = target;
    }

    const ImageFilterPassState saved = s_PassState;
    s_PassState = ImageFilterPassState{false, source, passTarget};

    // A filter may add or remove filters: the pass runs over a copy.
    const std::vector<ImageFilter> filters = afterOpaque ? m_AfterOpaque : m_Final;
    const size_t count = filters.size();
    RenderTexture* spare = nullptr;
    RenderTexture* lastSource = nullptr;
    bool stillHDR = hdr;
    GfxDevice& device = CurrentGfxDevice();
    for (size_t i = 0; i < count; ++i)
    {
        const ImageFilter& filter = filters[i];
        RenderTexture* destination;
        // The last filter writes the pass target directly, so a pass with one filter takes no
        // temporary at all.
        if (i + 1 == count)
            destination = passTarget;
        else
        {
            // The unused texture is still HDR here, so it is swapped for an LDR one before this
            // filter writes to it. If it was one of the chain's two textures, the chain's field
            // follows to the replacement.
            if (filter.transformsToLDR && stillHDR)
            {
                spare = ReplaceWithLDRTemporary(spare, linear);
                stillHDR = false;
            }
            if (!spare)
                spare = GetImageFilterTemporary(false, stillHDR, linear, 1, false, false);
            destination = spare;
        }

        // Set before the surfaces are looked up, because depth sharing with the pass target
        // depends on it.
        s_PassState.running = true;
        RenderSurfaceHandle color = nullptr, depth = nullptr;
        GetImageFilterTargetSurfaces(destination, color, depth);
        // The filter is expected to overwrite its whole destination, so old colour need not be
        // loaded. The back buffer is spared: it may hold what other cameras drew outside this
        // one's rectangle.
        if (color && !IsBackBuffer(color))
            device.DiscardContents(color);
        if (depth)
        {
            // A depth surface shared with the source still holds the depth drawn there, so it must
            // be kept; a private one has nothing worth loading.
            const bool shared = source && depth == source->GetDepthSurface();
            if (shared || IsBackBuffer(depth))
                device.MarkRestoreExpectedOnSurface(depth);
            else
                device.DiscardContents(depth);
        }
        // The list is a copy, so it can still name a component that an earlier filter of this pass
        // destroyed.
        if (filter.callback && IsObjectAlive(filter.component))
            filter.callback(filter.component, source, destination);
        s_PassState.running = false;

        // Past the switch to LDR the HDR source is of no use as a later destination, so it goes
        // back at once. For filters A, B (to LDR), C: A writes X, B reads X and writes L, X is
        // released, and C reads L.
        if (filter.transformsToLDR && hdr && source && !stillHDR)
        {
            ReleaseTemporary(source);
            if (i + 1 == count)
                lastSource = nullptr;
            else
                spare = nullptr;
        }
        else if (i + 1 == count)
            lastSource = source; // the spare of the earlier filters stays to be returned
        else
            spare = source;
        if (spare)
            spare->CorrectVerticalTexelSize(true);
        source = destination;
    }

    // A forced camera has drawn into a texture even without final filters, so its picture still
    // has to reach the target. An after-opaque pass without filters copies nothing.
    bool copied = false;
    if (!afterOpaque && count == 0 && forceIntoTexture)
    {
        BlitCopy(source, target);
        copied = true;
    }
    if (count > 0 || copied)
        m_LastTarget = passTarget;

    // The spare and the last filter's source return unless the chain keeps them.
    auto isChainTexture = [&](RenderTexture* t) { return t == m_FirstTexture || t == m_SecondTexture; };
    // The chain's own textures are released further down or kept for the final pass, and the pass
    // target is not this pass's to release. With three final filters the spare here is the extra
    // temporary; with two, the extra one is the last source.
    if (spare && !isChainTexture(spare) && spare != passTarget)
        ReleaseToPool(spare);
    // Comparing with the spare prevents one texture from being released twice.
    if (lastSource && lastSource != spare && !isChainTexture(lastSource) && lastSource != passTarget)
        ReleaseToPool(lastSource);

    if (!afterOpaque)
    {
        if (m_SecondTexture && m_SecondTexture == m_LastTarget)
            m_LastTarget = nullptr;
        ReleaseToPool(m_FirstTexture);
        ReleaseToPool(m_SecondTexture);
        m_FirstTexture = m_SecondTexture = nullptr;
    }
    // Setting a blit's target also sets sRGB writing to suit it, so it is switched off again for
    // whatever draws next.
    device.SetSRGBWrite(false);
    s_PassState = saved;
}

void SetRenderTargetForBlit(RenderTexture* destination, int flags)
{
    RenderSurfaceHandle color = nullptr, depth = nullptr;
    // Inside a callback this picks the source's depth for the pass target, so a filter that blits
    // there can still test against the depth in its source.
    GetImageFilterTargetSurfaces(destination, color, depth);
    SetActiveRenderTargets(1, &color, depth, destination, 0, -1, static_cast<uint32_t>(flags));
    UpdateSRGBWriteForTarget(destination);
}

void DrawBlitQuad(GfxDevice& device, bool flipped, float uScale, float vScale)
{
    // A copy quad fills the viewport; counted as a blit besides its draw.
    int viewport[4] = {};
    device.GetViewport(viewport);
    // Widened before multiplying so that a large viewport cannot overflow int; a negative extent
    // counts as 0.
    const int64_t pixels = static_cast<int64_t>(std::max(viewport[2], 0)) * std::max(viewport[3], 0);
    device.GetFrameStats().AddBlit(pixels, pixels);
    device.ImmediateBegin(kPrimitiveQuads);
    device.ImmediateColor(1.0f, 1.0f, 1.0f, 1.0f);
    // Flipping swaps the two v values: with vScale 0.5 the bottom edge reads v 0.5 and the top
    // edge v 0, instead of 0 and 0.5.
    const float v0 = flipped ? vScale : 0.0f;
    const float v1 = flipped ? 0.0f : vScale;
    device.ImmediateTexCoordAll(0.0f, v0, 0.0f);
    device.ImmediateVertex(0.0f, 0.0f, 0.1f);
    device.ImmediateTexCoordAll(0.0f, v1, 0.0f);
    device.ImmediateVertex(0.0f, 1.0f, 0.1f);
    device.ImmediateTexCoordAll(uScale, v1, 0.0f);
    device.ImmediateVertex(1.0f, 1.0f, 0.1f);
    device.ImmediateTexCoordAll(uScale, v0, 0.0f);
    device.ImmediateVertex(1.0f, 0.0f, 0.1f);
    device.ImmediateEnd();
}

void BlitCopy(Texture* source, RenderTexture* destination)
{
    if (Vanta::Material* material = BlitCopyMaterial())
        BlitMaterial(source, destination, material, -1, true);
}

void BlitMaterial(Texture* source, RenderTexture* destination, Vanta::Material* material, int pass, bool setTarget)
{
    if (!material)
        return;
    GfxDevice& device = CurrentGfxDevice();
    FrameScope frame(device);
    // Has to be read before the target changes. A multisampled active target forces the switch to
    // the destination even when the caller asked for none.
    const bool multisampled = ActiveTextureIsMultisampled();
    if (setTarget || multisampled)
        SetRenderTargetForBlit(destination, multisampled ? 2 : 0);
    float uScale = 1.0f, vScale = 1.0f;
    bool flipped = false;
    if (source)
    {
        const FastPropertyName mainTex = s_MainTexName.Get();
        if (material->HasProperty(mainTex))
            material->SetTexture(mainTex, source);
        flipped = source->GetTexelSizeY() < 0.0f;
        if (source->GetUsageMode() == 6 && source->GetGLWidth() > 0 && source->GetGLHeight() > 0)
        {
            // The data may fill only part of the GL texture: 100 data texels in a width of 128
            // give 0.78125, so the quad stops where the data ends.
            uScale = static_cast<float>(source->GetDataWidth()) / static_cast<float>(source->GetGLWidth());
            vScale = static_cast<float>(source->GetDataHeight()) / static_cast<float>(source->GetGLHeight());
        }
    }
    // Destroyed before the frame scope declared above it, so its clean-up still happens inside the
    // frame.
    DeviceMatrixScope matrices(device);
    LoadUnitOrthoMatrix(-1.0f, 100.0f);
    const int passCount = material->GetPassCount();
    if (pass == -1)
    {
        for (int i = 0; i < passCount; ++i)
        {
            material->SetPass(i);
            DrawBlitQuad(device, flipped, uScale, vScale);
        }
    }
    else if (pass < 0 || pass >= passCount)
        ErrorString("Invalid pass number for Graphics.Blit");
    else
    {
        material->SetPass(pass);
        DrawBlitQuad(device, flipped, uScale, vScale);
    }
}

void BlitMultiTap(Texture* source, RenderTexture* destination, Vanta::Material* material, int count,
                  const Vector2f* offsets)
{
    if (!material)
        return;
    // Without usable offsets the quads are still drawn, just with no tap coordinates.
    if (count < 0 || (count > 0 && !offsets))
        count = 0;
    GfxDevice& device = CurrentGfxDevice();
    FrameScope frame(device);
    SetRenderTargetForBlit(destination, ActiveTextureIsMultisampled() ? 2 : 0);
    bool flipped = false;
    float texelWidth = 0.0f, texelHeight = 0.0f;
    if (source)
    {
        const FastPropertyName mainTex = s_MainTexName.Get();
        if (material->HasProperty(mainTex))
            material->SetTexture(mainTex, source);
        flipped = source->GetTexelSizeY() < 0.0f;
        if (source->GetGLWidth() > 0 && source->GetGLHeight() > 0)
        {
            // Turns offsets in texels into texture coordinates: an offset of 1.5 in a 256 wide
            // texture moves u by about 0.0059. Without a known size the factors stay 0 and all
            // taps read the same point.
            texelWidth = 1.0f / static_cast<float>(source->GetGLWidth());
            texelHeight = 1.0f / static_cast<float>(source->GetGLHeight());
        }
    }
    DeviceMatrixScope matrices(device);
    LoadUnitOrthoMatrix(-1.0f, 100.0f);
    // Looked up by name on each use.
    const FastPropertyName blurOffsets("_BlurOffsets");
    const float b = flipped ? 1.0f : 0.0f, t = flipped ? 0.0f : 1.0f;
    // Each row is x, y, u, v of one corner; v runs from b to t, so a flip only changes that
    // column.
    const float corners[4][4] = {{0, 0, 0, b}, {0, 1, 0, t}, {1, 1, 1, t}, {1, 0, 1, b}};
    const int passCount = material->GetPassCount();
    for (int i = 0; i < passCount; ++i)
    {
        const Vector2f first = count > 0 ? offsets[0] : Vector2f(0.0f, 0.0f);
        // Set before SetPass, so the pass sees it. The first tap's offset goes over in texels,
        // unscaled, with the flip state as 1 or 0 in the fourth component.
        material->SetColor(blurOffsets, ColorRGBAf(first.x, first.y, 0.0f, flipped ? 1.0f : 0.0f));
        material->SetPass(i);
        device.ImmediateBegin(kPrimitiveQuads);
        for (const auto& corner : corners)
        {
            for (int j = 0; j < count; ++j)
            {
                // In a flipped quad v falls towards the top, so the sign is reversed to keep a
                // tap's direction on the screen the same.
                const float oy = flipped ? -offsets[j].y : offsets[j].y;
                device.ImmediateTexCoord(j, corner[2] + offsets[j].x * texelWidth, corner[3] + oy * texelHeight, 0.0f);
            }
            device.ImmediateVertex(corner[0], corner[1], 0.1f);
        }
        device.ImmediateEnd();
    }
}
