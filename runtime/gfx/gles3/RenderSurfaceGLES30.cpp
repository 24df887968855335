/*
 * Wraps the GL storage that can be drawn to (2D textures, cube maps, renderbuffers) as surfaces
 * that attach themselves to the bound framebuffer, and caches framebuffer objects by the set of
 * surfaces they join. A caller builds a key from surfaces, the cache finds or makes the
 * framebuffer, and each surface is asked to attach itself through its virtual methods. Keys hold
 * raw surface pointers, so a surface must leave the cache before it is deleted. The free functions
 * at the end connect a shell's own GL objects to the same cache, holding them in a pending list
 * while no device exists.
 */
#include "runtime/gfx/gles3/RenderSurfaceGLES30.h"

#include "runtime/core/files/Log.h"
#include "runtime/gfx/device/GfxDevice.h"
#include "runtime/gfx/gles/GlesFunctions.h"
#include "runtime/gfx/gles/TextureUploadGLES20.h"
#include "runtime/gfx/gles3/GfxDeviceGLES30.h"
#include "runtime/gfx/texture/TextureSettings.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
// The id map stores the GL name itself in a pointer-sized slot, so the value is cast back to an
// integer and is not an address to follow.
GLuint NameOfTexture(int texture)
{
    return static_cast<GLuint>(reinterpret_cast<uintptr_t>(TextureIdMapFind(static_cast<TextureID>(texture))));
}

bool IsDepthStencilFormat(GLenum format)
{
    return format == GL_DEPTH24_STENCIL8 || format == GL_DEPTH32F_STENCIL8;
}

// The six cube face targets have consecutive values, so the face is added as an offset.
// Out-of-range faces are clamped: -1, which keys use for "no face", gives the positive X face, and
// 7 gives face 5, negative Z.
GLenum CubeFaceTarget(int face)
{
    return GL_TEXTURE_CUBE_MAP_POSITIVE_X + static_cast<GLenum>(std::clamp(face, 0, 5));
}

// Looks up (or makes and enters) the GL texture of the id and binds it on unit 0 through
// the device, so that the device's record of the unit stays right.
void BindSurfaceTexture(int textureID, TextureDimension dimension)
{
    if (GfxDeviceGLES30* device = GetGLES30Device())
    {
        device->BindTextureForEditing(static_cast<TextureID>(textureID), dimension);
        return;
    }
    // Without a GLES 3.0 device the texture object is ensured first, then bound through whichever
    // device the render thread has. If there is none either, nothing is bound here.
    EnsureGLTexture(static_cast<TextureID>(textureID));
    if (GfxDevice* other = RenderThreadGfxDevicePtr())
        other->SetTexture(kShaderFragment, 0, 0, static_cast<TextureID>(textureID), dimension, INFINITY);
}

// Framebuffers the shell registered before the device existed; the device's cache
// takes them when it is made.
struct PendingFramebuffer
{
    // Raw pointers, not owned. DestroyBackBufferSurfaceGLES30 drops the entries of a surface
    // before deleting it, so none outlives its surfaces.
    RenderSurfaceBase* color;
    RenderSurfaceBase* depth;
    uint32_t name;
};
std::vector<PendingFramebuffer>& PendingFramebuffers()
{
    // Allocated on the heap and never freed, so the list stays usable even while other static
    // objects are being destroyed at exit.
    static std::vector<PendingFramebuffer>& pending = *new std::vector<PendingFramebuffer>();
    return pending;
}

FramebufferCacheGLES30* DeviceCache()
{
    GfxDeviceGLES30* device = GetGLES30Device();
    return device ? &device->GetFramebufferCache() : nullptr;
}

// Registering and selecting the back buffer both build their key here, which is why a framebuffer
// registered for a pair of surfaces is found again later. colorCount stays 1 even for a null
// colour, so that pair has one stable key. Both surfaces must really be RenderSurfaceGLES30
// objects, as the casts are unchecked.
FramebufferKeyGLES30 BackBufferKey(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    FramebufferKeyGLES30 key;
    key.colorCount = 1;
    key.colors[0] = static_cast<RenderSurfaceGLES30*>(color);
    key.depth = static_cast<RenderSurfaceGLES30*>(depth);
    key.cubeFace = -1;
    return key;
}
} // namespace

// ---------------------------------------------------------------------------
// Surfaces

RenderSurfaceGLES30::RenderSurfaceGLES30(int32_t kind, GLenum format, int surfaceWidth, int surfaceHeight,
                                         int sampleCount)
    : surfaceKind(kind), internalFormat(format)
{
    // These fields belong to the base class, so they are set in the body and not in the
    // initialiser list. Surfaces start as non-colour; whoever creates a colour surface sets the
    // flag afterwards.
    colorSurface = false;
    width = surfaceWidth;
    height = surfaceHeight;
    samples = sampleCount;
}

// ---- 2D texture ----

RenderTexture2DGLES30::RenderTexture2DGLES30(int texture, GLenum format, int surfaceWidth, int surfaceHeight,
                                             bool noStorage)
    : RenderSurfaceGLES30(kSurfaceKindTexture2D, format, surfaceWidth, surfaceHeight, 1)
{
    textureID = texture;
    // With noStorage the id already stands for a texture whose storage was made elsewhere. Calling
    // TexImage2D on it would replace that storage, so the constructor only records the size and
    // format.
    if (noStorage)
    {
        ownsStorage = false;
        return;
    }
    BindSurfaceTexture(textureID, kTexDim2D);
    GLenum transferFormat = 0, type = 0;
    // TexImage2D needs a format and type that match the internal format even though no pixels are
    // passed. The null data pointer reserves storage with undefined contents, so the surface must
    // be cleared or fully drawn before it is read.
    GetTransferFormatGLES30(internalFormat, transferFormat, type);
    GL().TexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internalFormat), width, height, 0, transferFormat, type,
                    nullptr);
}

RenderTexture2DGLES30::~RenderTexture2DGLES30()
{
    if (!OwnsGLObjects())
        return;
    // Deletion goes through the device because the surface holds a texture id and not a GL name.
    // When the render thread has no device, the texture is left alone.
    if (GfxDevice* device = RenderThreadGfxDevicePtr())
        device->DeleteTexture(static_cast<TextureID>(textureID));
}

// The GL name is looked up at attach time, so a change in the id map affects later attachments but
// not framebuffers already built. The unnamed parameter is the cube face, which a 2D texture does
// not have.
void RenderTexture2DGLES30::AttachColor(int index, int) const
{
    GL().FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + static_cast<GLenum>(index), GL_TEXTURE_2D,
                              NameOfTexture(textureID), 0);
}

void RenderTexture2DGLES30::AttachDepthStencil(int) const
{
    GL().FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, NameOfTexture(textureID), 0);
    // A packed format carries both parts in one image, so the same texture is attached a second
    // time for stencil. Without this, stencil tests on the framebuffer would have no buffer to
    // work on.
    if (IsDepthStencilFormat(internalFormat))
        GL().FramebufferTexture2D(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_TEXTURE_2D, NameOfTexture(textureID), 0);
}

// ---- cube-map texture ----

RenderTextureCubeGLES30::RenderTextureCubeGLES30(int texture, GLenum format, int surfaceWidth, int surfaceHeight)
    : RenderSurfaceGLES30(kSurfaceKindTextureCube, format, surfaceWidth, surfaceHeight, 1)
{
    textureID = texture;
    BindSurfaceTexture(textureID, kTexDimCube);
    GLenum transferFormat = 0, type = 0;
    GetTransferFormatGLES30(internalFormat, transferFormat, type);
    // A cube map is complete only when all six faces have the same size and format, so all are
    // allocated here, even if just one will be drawn to.
    for (int face = 0; face < 6; ++face)
        GL().TexImage2D(CubeFaceTarget(face), 0, static_cast<GLint>(internalFormat), width, height, 0,
                        transferFormat, type, nullptr);
}

RenderTextureCubeGLES30::~RenderTextureCubeGLES30()
{
    if (!OwnsGLObjects())
        return;
    if (GfxDevice* device = RenderThreadGfxDevicePtr())
        device->DeleteTexture(static_cast<TextureID>(textureID));
}

void RenderTextureCubeGLES30::AttachColor(int index, int cubeFace) const
{
    GL().FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + static_cast<GLenum>(index),
                              CubeFaceTarget(cubeFace), NameOfTexture(textureID), 0);
}

// Depth and stencil must come from the same face, so the target is worked out once and used for
// both attachments.
void RenderTextureCubeGLES30::AttachDepthStencil(int cubeFace) const
{
    const GLenum target = CubeFaceTarget(cubeFace);
    GL().FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, target, NameOfTexture(textureID), 0);
    if (IsDepthStencilFormat(internalFormat))
        GL().FramebufferTexture2D(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, target, NameOfTexture(textureID), 0);
}

// ---- renderbuffer ----

RenderBufferGLES30::RenderBufferGLES30(GLenum format, int surfaceWidth, int surfaceHeight, int sampleCount,
                                       GLuint existingName)
    : RenderSurfaceGLES30(kSurfaceKindRenderBuffer, format, surfaceWidth, surfaceHeight, sampleCount)
{
    // A non-zero name is adopted: its storage is left as it is, and size, format and sample count
    // are taken on trust from the caller. Zero means that a new renderbuffer is made.
    if (existingName != 0)
    {
        renderbufferName = existingName;
        ownsStorage = false;
        return;
    }
    GL().GenRenderbuffers(1, &renderbufferName);
    // Remembers which context the name was generated in. The destructor compares this with the
    // current generation before it deletes the name.
    glContextGeneration = GetGlesSharedState().contextGeneration;
    GL().BindRenderbuffer(GL_RENDERBUFFER, renderbufferName);
    // Sample counts of 0 and 1 both mean plain storage; 2 or more asks for multisampled storage. A
    // count of 4, for example, takes the second branch.
    if (samples < 2)
        GL().RenderbufferStorage(GL_RENDERBUFFER, internalFormat, width, height);
    else
        GL().RenderbufferStorageMultisample(GL_RENDERBUFFER, samples, internalFormat, width, height);
}

RenderBufferGLES30::~RenderBufferGLES30()
{
    // One made before a context loss is not deleted: the name may be taken by now.
    if (OwnsGLObjects() && renderbufferName != 0 &&
        glContextGeneration == GetGlesSharedState().contextGeneration)
        GL().DeleteRenderbuffers(1, &renderbufferName);
}

void RenderBufferGLES30::AttachColor(int index, int) const
{
    GL().FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + static_cast<GLenum>(index), GL_RENDERBUFFER,
                                 renderbufferName);
}

void RenderBufferGLES30::AttachDepthStencil(int) const
{
    GL().FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, renderbufferName);
    if (IsDepthStencilFormat(internalFormat))
        GL().FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, renderbufferName);
}

// ---- six renderbuffers of a cube ----

RenderBufferCubeGLES30::RenderBufferCubeGLES30(GLenum format, int surfaceWidth, int surfaceHeight, int sampleCount)
    : RenderSurfaceGLES30(kSurfaceKindRenderBufferCube, format, surfaceWidth, surfaceHeight, sampleCount)
{
    // Renderbuffers have no cube form, so each face is a separate one-image surface. The sample
    // count is passed on, and the 0 makes each face generate its own name.
    for (RenderBufferGLES30*& face : faces)
        face = new RenderBufferGLES30(format, surfaceWidth, surfaceHeight, sampleCount, 0);
}

RenderBufferCubeGLES30::~RenderBufferCubeGLES30()
{
    for (RenderBufferGLES30*& face : faces)
    {
        // Each face decides in its own destructor whether its GL name may be deleted, so this
        // class makes no GL calls itself.
        delete face;
        face = nullptr;
    }
}

void RenderBufferCubeGLES30::AttachColor(int index, int cubeFace) const
{
    // The face is chosen here by index, with -1 clamped to face 0. The chosen renderbuffer ignores
    // its own face argument, so -1 is passed on.
    if (const RenderBufferGLES30* face = faces[std::clamp(cubeFace, 0, 5)])
        face->AttachColor(index, -1);
}

void RenderBufferCubeGLES30::AttachDepthStencil(int cubeFace) const
{
    if (const RenderBufferGLES30* face = faces[std::clamp(cubeFace, 0, 5)])
        face->AttachDepthStencil(-1);
}

// ---- dummy ----

DummyRenderSurfaceGLES30::DummyRenderSurfaceGLES30(int surfaceWidth, int surfaceHeight)
    : RenderSurfaceGLES30(kSurfaceKindDummy, 0, surfaceWidth, surfaceHeight, 1)
{
}

// ---------------------------------------------------------------------------
// Format maps

GLenum GetColorSurfaceFormatGLES30(int renderTextureFormat)
{
    static const GLenum kFormats[20] = {
        GL_RGBA8,   0,        GL_RGBA16F, 0,       GL_RGB565, GL_RGBA4,   GL_RGB5_A1, GL_RGBA8, GL_RGB10_A2, GL_R11F_G11F_B10F,
        GL_RGBA8,   GL_RGBA32F, GL_RG32F, GL_RG16F, GL_R32F,   GL_R16F,    GL_R8,      GL_RGBA32I, GL_RG32I,   GL_R32I,
    };
    // The cast to unsigned turns negative values into very large ones, so a single comparison
    // rejects both ends. Thus -1 and 20 give GL_RGBA8, while 1 and 3 are inside the table and give
    // 0, meaning no format; callers must tell the two cases apart.
    const auto index = static_cast<unsigned>(renderTextureFormat);
    return index < 20 ? kFormats[index] : GL_RGBA8;
}

// Returns 0 for values without a format. The same depthFormat number gives a different result in
// GetShadowMapFormatGLES30: 1 is a packed depth and stencil format here and a 16-bit depth-only
// format there.
GLenum GetDepthSurfaceFormatGLES30(int depthFormat)
{
    switch (depthFormat)
    {
        case 0: return GL_STENCIL_INDEX8;
        case 1:
        case 2: return GL_DEPTH24_STENCIL8;
        default: return 0;
    }
}

GLenum GetShadowMapFormatGLES30(int depthFormat)
{
    switch (depthFormat)
    {
        case 1: return GL_DEPTH_COMPONENT16;
        case 2: return GL_DEPTH_COMPONENT24;
        default: return 0;
    }
}

// Finds the client format and type that GL accepts together with a sized internal format, by a
// linear search. GL_RGB565, for instance, gives GL_RGB with GL_UNSIGNED_SHORT_5_6_5. Both outputs
// are written on every path and are 0 when the format is not listed, so a new texture format must
// be added to the table before surfaces can be allocated with it.
void GetTransferFormatGLES30(GLenum internalFormat, GLenum& format, GLenum& type)
{
    struct Entry
    {
        GLenum internalFormat, format, type;
    };
    static const Entry kTable[] = {
        {GL_R8, GL_RED, GL_UNSIGNED_BYTE},
        {GL_R8_SNORM, GL_RED, GL_BYTE},
        {GL_R16F, GL_RED, GL_HALF_FLOAT},
        {GL_R32F, GL_RED, GL_FLOAT},
        {GL_R8UI, GL_RED_INTEGER, GL_UNSIGNED_BYTE},
        {GL_R8I, GL_RED_INTEGER, GL_BYTE},
        {GL_R16UI, GL_RED_INTEGER, GL_UNSIGNED_SHORT},
        {GL_R16I, GL_RED_INTEGER, GL_SHORT},
        {GL_R32UI, GL_RED_INTEGER, GL_UNSIGNED_INT},
        {GL_R32I, GL_RED_INTEGER, GL_INT},
        {GL_RG8, GL_RG, GL_UNSIGNED_BYTE},
        {GL_RG8_SNORM, GL_RG, GL_BYTE},
        {GL_RG16F, GL_RG, GL_HALF_FLOAT},
        {GL_RG32F, GL_RG, GL_FLOAT},
        {GL_RG8UI, GL_RG_INTEGER, GL_UNSIGNED_BYTE},
        {GL_RG8I, GL_RG_INTEGER, GL_BYTE},
        {GL_RG16UI, GL_RG_INTEGER, GL_UNSIGNED_SHORT},
        {GL_RG16I, GL_RG_INTEGER, GL_SHORT},
        {GL_RG32UI, GL_RG_INTEGER, GL_UNSIGNED_INT},
        {GL_RG32I, GL_RG_INTEGER, GL_INT},
        {GL_RGB8, GL_RGB, GL_UNSIGNED_BYTE},
        {GL_SRGB8, GL_RGB, GL_UNSIGNED_BYTE},
        {GL_RGB8_SNORM, GL_RGB, GL_BYTE},
        {GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5},
        {GL_R11F_G11F_B10F, GL_RGB, GL_UNSIGNED_INT_10F_11F_11F_REV},
        {GL_RGB9_E5, GL_RGB, GL_UNSIGNED_INT_5_9_9_9_REV},
        {GL_RGB16F, GL_RGB, GL_HALF_FLOAT},
        {GL_RGB32F, GL_RGB, GL_FLOAT},
        {GL_RGB8UI, GL_RGB_INTEGER, GL_UNSIGNED_BYTE},
        {GL_RGB8I, GL_RGB_INTEGER, GL_BYTE},
        {GL_RGB16UI, GL_RGB_INTEGER, GL_UNSIGNED_SHORT},
        {GL_RGB16I, GL_RGB_INTEGER, GL_SHORT},
        {GL_RGB32UI, GL_RGB_INTEGER, GL_UNSIGNED_INT},
        {GL_RGB32I, GL_RGB_INTEGER, GL_INT},
        {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE},
        {GL_SRGB8_ALPHA8, GL_RGBA, GL_UNSIGNED_BYTE},
        {GL_RGBA8_SNORM, GL_RGBA, GL_BYTE},
        {GL_RGBA4, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4},
        {GL_RGB5_A1, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1},
        {GL_RGB10_A2, GL_RGBA, GL_UNSIGNED_INT_2_10_10_10_REV},
        {GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT},
        {GL_RGBA32F, GL_RGBA, GL_FLOAT},
        {GL_RGBA8UI, GL_RGBA_INTEGER, GL_UNSIGNED_BYTE},
        {GL_RGBA8I, GL_RGBA_INTEGER, GL_BYTE},
        {GL_RGB10_A2UI, GL_RGBA_INTEGER, GL_UNSIGNED_INT_2_10_10_10_REV},
        {GL_RGBA16UI, GL_RGBA_INTEGER, GL_UNSIGNED_SHORT},
        {GL_RGBA16I, GL_RGBA_INTEGER, GL_SHORT},
        {GL_RGBA32UI, GL_RGBA_INTEGER, GL_UNSIGNED_INT},
        {GL_RGBA32I, GL_RGBA_INTEGER, GL_INT},
        {GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT},
        {GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT},
        {GL_DEPTH_COMPONENT32F, GL_DEPTH_COMPONENT, GL_FLOAT},
        {GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8},
        {GL_DEPTH32F_STENCIL8, GL_DEPTH_STENCIL, GL_FLOAT_32_UNSIGNED_INT_24_8_REV},
    };
    for (const Entry& entry : kTable)
        if (entry.internalFormat == internalFormat)
        {
            format = entry.format;
            type = entry.type;
            return;
        }
    format = 0;
    type = 0;
}

// Deduces a format from the channel sizes of the framebuffer bound at the time of the call, so the
// caller must bind the right one first. Only exact matches count: 5, 6, 5, 0 gives GL_RGB565,
// while 10, 10, 10, 2 gives 0.
GLenum GetBoundFramebufferColorFormatGLES30()
{
    GLint r = 0, g = 0, b = 0, a = 0;
    GL().GetIntegerv(GL_RED_BITS, &r);
    GL().GetIntegerv(GL_GREEN_BITS, &g);
    GL().GetIntegerv(GL_BLUE_BITS, &b);
    GL().GetIntegerv(GL_ALPHA_BITS, &a);
    if (r == 4 && g == 4 && b == 4 && a == 4)
        return GL_RGBA4;
    if (r == 5 && g == 5 && b == 5 && a == 1)
        return GL_RGB5_A1;
    if (r == 5 && g == 6 && b == 5 && a == 0)
        return GL_RGB565;
    if (r == 8 && g == 8 && b == 8 && a == 0)
        return GL_RGB8;
    if (r == 8 && g == 8 && b == 8 && a == 8)
        return GL_RGBA8;
    return 0;
}

// ---------------------------------------------------------------------------
// Framebuffers

bool FramebufferKeyGLES30::operator<(const FramebufferKeyGLES30& other) const
{
    // The count is compared first, so once the loop below is reached both keys have the same
    // number of valid colour slots. Slots at or past the count never affect the order.
    if (colorCount != other.colorCount)
        return colorCount < other.colorCount;
    // std::less gives a total order over unrelated pointers, which the plain < operator does not
    // promise and a map key needs.
    if (depth != other.depth)
        return std::less<const void*>()(depth, other.depth);
    if (cubeFace != other.cubeFace)
        return cubeFace < other.cubeFace;
    for (int i = 0; i < colorCount && i < 4; ++i)
        if (colors[i] != other.colors[i])
            return std::less<const void*>()(colors[i], other.colors[i]);
    return false;
}

bool FramebufferGLES30::UsesSurface(const RenderSurfaceBase* surface) const
{
    // Unused slots in a key are null. Without this test a null argument would match them, and
    // RemoveSurface would throw away unrelated framebuffers.
    if (!surface)
        return false;
    if (key.depth == surface)
        return true;
    for (int i = 0; i < key.colorCount && i < 4; ++i)
        if (key.colors[i] == surface)
            return true;
    return false;
}

// Skips empty slots, so a key with colours {null, A} gives 1. The result is -1 when there is no
// colour at all, as in a depth-only framebuffer.
int FramebufferGLES30::FindFirstColorAttachment() const
{
    for (int i = 0; i < key.colorCount && i < 4; ++i)
        if (key.colors[i])
            return i;
    return -1;
}

const char* FramebufferStatusNameGLES30(GLenum status)
{
    static const char* const kNames[] = {"COMPLETE",      "INCOMPLETE_ATTACHMENT", "INCOMPLETE_MISSING_ATTACHMENT",
                                         "unknown error", "INCOMPLETE_DIMENSIONS", "unknown error",
                                         "unknown error", "unknown error",         "UNSUPPORTED"};
    // Status codes are turned into offsets from GL_FRAMEBUFFER_COMPLETE:
    // GL_FRAMEBUFFER_UNSUPPORTED lies 8 above it and picks the last name. Codes outside the nine
    // slots, such as the incomplete multisample status, give "unknown error".
    const GLenum index = status - GL_FRAMEBUFFER_COMPLETE;
    return status >= GL_FRAMEBUFFER_COMPLETE && index < 9 ? kNames[index] : "unknown error";
}

// Returns the one record for a key, making it on first use. An existingName other than -1 is
// adopted as it stands, with no attachments made; the 64-bit type keeps every 32-bit name distinct
// from -1. On a hit existingName is not looked at, so a framebuffer must be registered before the
// first plain lookup of its key.
FramebufferGLES30* FramebufferCacheGLES30::GetFramebuffer(const FramebufferKeyGLES30& key, int64_t existingName)
{
    auto found = m_Framebuffers.find(key);
    if (found != m_Framebuffers.end())
        return found->second.get();
    auto record = std::make_unique<FramebufferGLES30>();
    record->key = key;
    if (existingName != -1)
    {
        record->name = static_cast<GLuint>(existingName);
    }
    else
    {
        // Building the framebuffer requires binding it, so the current binding is saved here and
        // put back at the end. Callers may therefore look up a framebuffer in the middle of
        // drawing without losing their target.
        GLint previous = 0;
        GL().GetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
        GL().GenFramebuffers(1, &record->name);
        // Set only for names generated here. RemoveSurface and Clear test it, so adopted names are
        // never deleted by the cache.
        record->owned = true;
        GL().BindFramebuffer(GL_FRAMEBUFFER, record->name);
        // The slot index is also the attachment index, so a null slot leaves a gap and does not
        // shift later colours down.
        for (int i = 0; i < key.colorCount && i < 4; ++i)
            if (key.colors[i])
                key.colors[i]->AttachColor(i, key.cubeFace);
        if (key.depth)
            key.depth->AttachDepthStencil(key.cubeFace);
        const GLenum status = GL().CheckFramebufferStatus(GL_FRAMEBUFFER);
        // An incomplete framebuffer is reported but still cached, so the message appears when it
        // is built and not on each later lookup.
        if (status != GL_FRAMEBUFFER_COMPLETE)
            ErrorString(FormatString("Framebuffer is not complete: %s", FramebufferStatusNameGLES30(status)).c_str());
        GL().BindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    }
    // The pointer is taken before the record is moved into the map, as the unique_ptr is empty
    // afterwards. The record lives on the heap, so the pointer stays valid until its entry is
    // erased.
    FramebufferGLES30* result = record.get();
    m_Framebuffers.emplace(key, std::move(record));
    return result;
}

// Requests with the same format and size share one renderbuffer, so its contents cannot be relied
// on after another user has drawn to it. The cache owns the result, and callers must not delete
// it.
RenderBufferGLES30* FramebufferCacheGLES30::GetRenderBuffer(GLenum internalFormat, int width, int height)
{
    // The index operator inserts a null pointer for a new key, and the reference lets the next
    // lines fill that same entry without a second lookup.
    RenderBufferGLES30*& entry = m_RenderBuffers[std::make_tuple(internalFormat, width, height)];
    if (!entry)
        entry = new RenderBufferGLES30(internalFormat, width, height, 1, 0);
    return entry;
}

// A format of 0 leaves out that attachment; a colorFormat of 0 with a real depthFormat makes a
// depth-only framebuffer. Repeated calls with the same arguments give the same renderbuffers,
// hence the same key and the same framebuffer.
FramebufferGLES30* FramebufferCacheGLES30::GetRenderBufferFramebuffer(GLenum colorFormat, GLenum depthFormat,
                                                                    int width, int height)
{
    FramebufferKeyGLES30 key;
    if (colorFormat != 0)
    {
        key.colorCount = 1;
        key.colors[0] = GetRenderBuffer(colorFormat, width, height);
    }
    if (depthFormat != 0)
        key.depth = GetRenderBuffer(depthFormat, width, height);
    return GetFramebuffer(key, -1);
}

// Must run before the surface is deleted. Otherwise a later surface allocated at the same address
// would match the stale key and be given a framebuffer with the old attachments. Pointers to the
// erased records become invalid.
void FramebufferCacheGLES30::RemoveSurface(const RenderSurfaceBase* surface)
{
    for (auto it = m_Framebuffers.begin(); it != m_Framebuffers.end();)
    {
        if (it->second->UsesSurface(surface))
        {
            if (it->second->owned && it->second->name != 0)
                GL().DeleteFramebuffers(1, &it->second->name);
            // erase returns the next valid iterator, which is why the loop advances only in the
            // other branch.
            it = m_Framebuffers.erase(it);
        }
        else
            ++it;
    }
}

void FramebufferCacheGLES30::Clear()
{
    for (auto& entry : m_Framebuffers)
        if (entry.second->owned && entry.second->name != 0)
            GL().DeleteFramebuffers(1, &entry.second->name);
    m_Framebuffers.clear();
    // Renderbuffers go after the framebuffers, because the keys removed above may point at them.
    for (auto& entry : m_RenderBuffers)
        delete entry.second;
    m_RenderBuffers.clear();
}

// Drops the records without deleting GL objects, for use when the names no longer belong to the
// current context. Zeroing each name first makes the checks in Clear and in the renderbuffer
// destructor skip their GL calls, which could otherwise hit new objects that reuse those numbers.
void FramebufferCacheGLES30::ForgetAll()
{
    for (auto& entry : m_Framebuffers)
        entry.second->name = 0;
    for (auto& entry : m_RenderBuffers)
        entry.second->renderbufferName = 0;
    Clear();
}

// ---------------------------------------------------------------------------
// The shell's entry points

namespace
{
RenderSurfaceBase* CreateBackBufferSurface(RenderSurfaceBase* previous, uint32_t texture, uint32_t renderbuffer,
                                          int width, int height, GLenum format, int samples, bool backBuffer,
                                          bool color)
{
    // Reusing the previous surface's id keeps that id valid for its holders across a resize, for
    // example. The previous surface itself is neither changed nor deleted here.
    const int textureID = previous ? previous->textureID : static_cast<int>(CreateTextureID());
    // The id must point at the shell's texture before the surface is attached anywhere, because
    // attaching looks up the name through the map.
    if (textureID != 0 && texture != 0)
        TextureIdMapSet(static_cast<TextureID>(textureID), reinterpret_cast<void*>(static_cast<uintptr_t>(texture)));
    // A texture wins when both names are given. If both are 0, the renderbuffer constructor
    // allocates new storage with the given size and sample count.
    RenderSurfaceGLES30* surface = nullptr;
    if (texture != 0)
        surface = new RenderTexture2DGLES30(textureID, format, width, height, true);
    else
        surface = new RenderBufferGLES30(format, width, height, samples, renderbuffer);
    surface->textureID = textureID;
    surface->backBuffer = backBuffer;
    surface->colorSurface = color;
    return surface;
}
} // namespace

RenderSurfaceBase* CreateBackBufferColorSurfaceGLES30(RenderSurfaceBase* previous, uint32_t texture,
                                                      uint32_t renderbuffer, int width, int height, bool color32,
                                                      int samples, bool backBuffer)
{
    return CreateBackBufferSurface(previous, texture, renderbuffer, width, height, color32 ? GL_RGBA8 : GL_RGB565,
                                   samples, backBuffer, true);
}

// Depth always uses the packed 24-bit depth and 8-bit stencil format, so the unnamed flag has no
// effect.
RenderSurfaceBase* CreateBackBufferDepthSurfaceGLES30(RenderSurfaceBase* previous, uint32_t texture,
                                                      uint32_t renderbuffer, int width, int height, bool,
                                                      int samples, bool backBuffer)
{
    return CreateBackBufferSurface(previous, texture, renderbuffer, width, height, GL_DEPTH24_STENCIL8, samples,
                                   backBuffer, false);
}

void DestroyBackBufferSurfaceGLES30(RenderSurfaceBase* surface)
{
    if (!surface)
        return;
    // All references to the surface are removed before it is deleted: first from the pending list,
    // then from the device.
    std::vector<PendingFramebuffer>& pending = PendingFramebuffers();
    pending.erase(std::remove_if(pending.begin(), pending.end(),
                                 [surface](const PendingFramebuffer& p) {
                                     return p.color == surface || p.depth == surface;
                                 }),
                  pending.end());
    if (GfxDeviceGLES30* device = GetGLES30Device())
        device->ForgetSurface(surface);
    // The shell's GL objects stay the shell's: the surface adopted them (and is marked
    // as the back buffer's), so its destructor deletes none.
    delete surface;
}

void RegisterBackBufferFramebufferGLES30(RenderSurfaceBase* color, RenderSurfaceBase* depth, uint32_t framebuffer)
{
    if (FramebufferCacheGLES30* cache = DeviceCache())
    {
        cache->GetFramebuffer(BackBufferKey(color, depth), framebuffer);
        return;
    }
    std::vector<PendingFramebuffer>& pending = PendingFramebuffers();
    for (PendingFramebuffer& p : pending)
        if (p.color == color && p.depth == depth)
        {
            p.name = framebuffer;
            return;
        }
    pending.push_back({color, depth, framebuffer});
}

// Must run before SetBackBufferSurfacesGLES30 looks up the same pairs, or the cache would generate
// its own framebuffers in place of the shell's. The list is then emptied, as the cache now holds
// the names.
void TakePendingBackBufferFramebuffersGLES30(FramebufferCacheGLES30& cache)
{
    for (const PendingFramebuffer& p : PendingFramebuffers())
        cache.GetFramebuffer(BackBufferKey(p.color, p.depth), p.name);
    PendingFramebuffers().clear();
}

void SetBackBufferSurfacesGLES30(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    GfxDeviceGLES30* device = GetGLES30Device();
    if (!device)
        return;
    // Passing -1 finds the framebuffer registered for this pair, or builds one from the surfaces
    // if none was registered.
    device->SetBackBufferFramebuffer(device->GetFramebufferCache().GetFramebuffer(BackBufferKey(color, depth), -1));
    if (color)
    {
        // The dummy surfaces stand for the back buffer and follow its size. A null surface leaves
        // the matching dummy at its earlier size.
        DummyColorSurfaceGLES30()->width = color->width;
        DummyColorSurfaceGLES30()->height = color->height;
    }
    if (depth)
    {
        DummyDepthSurfaceGLES30()->width = depth->width;
        DummyDepthSurfaceGLES30()->height = depth->height;
    }
}

void BindBackBufferFramebufferGLES30()
{
    GfxDeviceGLES30* device = GetGLES30Device();
    FramebufferGLES30* back = device ? device->GetBackBufferFramebuffer() : nullptr;
    if (!back)
        return;
    GL().BindFramebuffer(GL_FRAMEBUFFER, back->name);
    const GLenum drawBuffer = GL_COLOR_ATTACHMENT0;
    GL().DrawBuffers(1, &drawBuffer);
    // The bind above went straight to GL, so the device's record is updated by hand. Otherwise the
    // device would go on treating the earlier framebuffer as the current one.
    device->GetMutableState().currentFramebuffer = back;
}

void SetAndBindBackBufferGLES30(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    // The order matters: the bind uses the framebuffer that the first call selects.
    SetBackBufferSurfacesGLES30(color, depth);
    BindBackBufferFramebufferGLES30();
}

// One shared object, made on first use and never freed, so callers may keep the pointer but must
// not delete it. Its size is 0 by 0 until SetBackBufferSurfacesGLES30 is given a colour surface.
DummyRenderSurfaceGLES30* DummyColorSurfaceGLES30()
{
    static DummyRenderSurfaceGLES30* surface = [] {
        auto* s = new DummyRenderSurfaceGLES30(0, 0);
        s->colorSurface = true;
        s->backBuffer = true;
        return s;
    }();
    return surface;
}

DummyRenderSurfaceGLES30* DummyDepthSurfaceGLES30()
{
    static DummyRenderSurfaceGLES30* surface = [] {
        auto* s = new DummyRenderSurfaceGLES30(0, 0);
        // colorSurface is not set here, as the surface constructor already leaves it false, which
        // marks this as the depth side.
        s->backBuffer = true;
        return s;
    }();
    return surface;
}
