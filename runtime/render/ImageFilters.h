#pragma once
// Image filters: script components on a camera's game object that post-process the
// camera's picture (each draws a source texture into a destination, null = the screen).
// The chain of one camera renders the camera into pooled temporaries and ping-pongs
// between them so that the last filter writes the camera's real target. Filters marked
// to run after the opaque queues run before the transparent ones; the others at the end
// of the camera render. Also the blits the filters draw with: a copy, a full-screen quad
// with any material and pass, and the multi-tap quad.
#include "runtime/core/math/Vector.h"

#include <vector>

class GfxDevice;
class Object;
class RenderTexture;
class Texture;
namespace Vanta
{
class Material;
}

// Calls the component's filter with the source and the destination.
using ImageFilterCallback = void (*)(Object* component, RenderTexture* source, RenderTexture* destination);

struct ImageFilter
{
    Object* component = nullptr;
    ImageFilterCallback callback = nullptr;
    bool transformsToLDR = false;
    bool afterOpaque = false;
};

class ImageFilterChain
{
public:
    ImageFilterChain() = default;
    ImageFilterChain(const ImageFilterChain&) = delete;
    ImageFilterChain& operator=(const ImageFilterChain&) = delete;
    ~ImageFilterChain();

    // Into the after-opaque or the final list, in the order of the components on their
    // game object (an equal position goes after the existing entry).
    void AddImageFilter(const ImageFilter& filter);
    // Every entry of the component with the callback, from both lists.
    void RemoveImageFilter(Object* component, ImageFilterCallback callback);

    // At camera set-up: takes the camera's texture (with depth) and the second one.
    void Prepare(bool forceIntoTexture, bool hdr, int antiAliasing);
    // One pass: the after-opaque filters, or the final ones ending in `target`.
    void Run(RenderTexture* target, bool forceIntoTexture, bool afterOpaque, bool grabbedFromScreen, bool hdr);

    RenderTexture* GetFirstTexture() const { return m_FirstTexture; }
    RenderTexture* GetSecondTexture() const { return m_SecondTexture; }
    RenderTexture* GetLastTarget() const { return m_LastTarget; }
    // What the camera draws into: the first texture, or the second one after the
    // after-opaque pass when that pass wrote there (stage 0: the camera's texture after
    // the after-opaque pass; stage 1: the one the final pass reads).
    RenderTexture* GetCameraTexture(bool forceIntoTexture, int stage) const;
    bool HasAfterOpaqueFilters() const { return !m_AfterOpaque.empty(); }
    bool HasFinalFilters() const { return !m_Final.empty(); }
    bool IsEmpty() const { return m_AfterOpaque.empty() && m_Final.empty(); }
    const std::vector<ImageFilter>& GetAfterOpaqueFilters() const { return m_AfterOpaque; }
    const std::vector<ImageFilter>& GetFinalFilters() const { return m_Final; }

    // The chain's temporary texture that held `texture` is released (the field cleared).
    void ReleaseTemporary(RenderTexture*& texture);
    // A new LDR temporary in place of `texture` (released; the chain's field follows).
    RenderTexture* ReplaceWithLDRTemporary(RenderTexture* texture, bool linear);

private:
    std::vector<ImageFilter> m_AfterOpaque;
    std::vector<ImageFilter> m_Final;
    RenderTexture* m_FirstTexture = nullptr;
    RenderTexture* m_SecondTexture = nullptr;
    RenderTexture* m_LastTarget = nullptr;
};

// Whether a filter is running, the texture its pass started from and the one it must
// end in; saved and restored around each pass so that passes may nest.
struct ImageFilterPassState
{
    bool running = false;
    RenderTexture* passSource = nullptr;
    RenderTexture* passTarget = nullptr;
};
const ImageFilterPassState& GetImageFilterPassState();

// A pooled temporary of the current camera's size (-1) or half of it.
RenderTexture* GetImageFilterTemporary(bool depth, bool hdr, bool linear, int antiAliasing, bool halfWidth,
                                       bool halfHeight);

// The material of the built-in "Hidden/BlitCopy" shader (made once); null without it.
Vanta::Material* BlitCopyMaterial();
// Copies the source over the whole destination (null = the screen) with the built-in
// "Hidden/BlitCopy" shader.
void BlitCopy(Texture* source, RenderTexture* destination);
// A full-screen quad with the material's pass (-1: every pass) reading the source as
// "_MainTex"; with setTarget the destination becomes the active target first.
void BlitMaterial(Texture* source, RenderTexture* destination, Vanta::Material* material, int pass, bool setTarget);
// A full-screen quad per pass with one texture coordinate per tap, offset in texels.
void BlitMultiTap(Texture* source, RenderTexture* destination, Vanta::Material* material, int count,
                  const Vector2f* offsets);
// Makes the destination (null = the screen) the active target for a blit.
void SetRenderTargetForBlit(RenderTexture* destination, int flags);
// The unit quad at z 0.1 with texture coordinates up to (uScale, vScale), v reversed
// when flipped.
void DrawBlitQuad(GfxDevice& device, bool flipped, float uScale, float vScale);
