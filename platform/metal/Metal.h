#pragma once
// The recording Metal stand-in: the Metal objects and messages the engine's Metal device
// and the shell's Metal surface use, over CPU memory. Buffers and textures hold real
// bytes; a committed command buffer runs its commands in order on the committing thread:
// load-action clears fill their attachments, DontCare loads and stores poison them,
// multisample resolves average, blits copy and build mipmaps, draws are only recorded
// (no shading language runs here), and a presented drawable goes to the compositor.
// Completed handlers then run on the stand-in's completion thread, in commit order.
//
// Objects are reference counted (Retain/Release, Autorelease into the calling thread's
// pool, drained by DrainAutoreleasePool); Ref<T> holds a strong reference. Classes are
// reached by name through a framework bundle (Bundle::classNamed), and the system
// device through the C symbol MTLCreateSystemDefaultDevice, which every program linking
// this library exports.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace plat
{
class Screen;
}

namespace mtl
{
// ---- Objects and references ----

class Object
{
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    virtual const char* className() const = 0;
    Object* retain()
    {
        m_Refs.fetch_add(1, std::memory_order_relaxed);
        return this;
    }
    void release()
    {
        if (m_Refs.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete this;
    }
    // Hands one reference to the calling thread's autorelease pool.
    Object* autorelease();
    int retainCount() const { return m_Refs.load(std::memory_order_relaxed); }

private:
    std::atomic<int> m_Refs{1};
};

// Releases what was autoreleased on the calling thread so far.
void DrainAutoreleasePool();
// A pool pushed on the calling thread: PopAutoreleasePool with the mark pushing gave
// releases what was autoreleased since, and leaves what came before for the outer pool.
size_t PushAutoreleasePool();
void PopAutoreleasePool(size_t mark);
// Pushes on construction and pops on destruction.
class AutoreleasePoolScope
{
public:
    AutoreleasePoolScope() : m_Mark(PushAutoreleasePool()) {}
    ~AutoreleasePoolScope() { PopAutoreleasePool(m_Mark); }
    AutoreleasePoolScope(const AutoreleasePoolScope&) = delete;
    AutoreleasePoolScope& operator=(const AutoreleasePoolScope&) = delete;

private:
    size_t m_Mark;
};
// Objects alive now (every class); for tests that look for leaks.
int LiveObjectCount();

// A strong reference. Ref<T>::Adopt takes over a +1 reference (a new... or alloc'd object);
// the constructor from a pointer retains.
template <class T>
class Ref
{
public:
    Ref() = default;
    Ref(T* object) : m_Object(object)
    {
        if (m_Object)
            m_Object->retain();
    }
    Ref(const Ref& other) : Ref(other.m_Object) {}
    Ref(Ref&& other) noexcept : m_Object(other.m_Object) { other.m_Object = nullptr; }
    ~Ref()
    {
        if (m_Object)
            m_Object->release();
    }
    Ref& operator=(const Ref& other)
    {
        Ref copy(other);
        std::swap(m_Object, copy.m_Object);
        return *this;
    }
    Ref& operator=(Ref&& other) noexcept
    {
        std::swap(m_Object, other.m_Object);
        return *this;
    }
    static Ref Adopt(T* object)
    {
        Ref ref;
        ref.m_Object = object;
        return ref;
    }
    T* get() const { return m_Object; }
    T* operator->() const { return m_Object; }
    explicit operator bool() const { return m_Object != nullptr; }
    bool operator==(const Ref& other) const { return m_Object == other.m_Object; }
    void reset() { *this = Ref(); }

private:
    T* m_Object = nullptr;
};

// ---- Classes by name ----

class Class
{
public:
    Class(const char* name, Object* (*make)()) : m_Name(name), m_Make(make) {}
    const char* name() const { return m_Name; }
    // alloc + init: a new object with one reference.
    Object* makeNew() const { return m_Make(); }

private:
    const char* m_Name;
    Object* (*m_Make)();
};

// A new object of the class when it is a T (one reference), else null.
template <class T>
T* New(const Class* cls)
{
    if (!cls)
        return nullptr;
    Object* object = cls->makeNew();
    if (T* typed = dynamic_cast<T*>(object))
        return typed;
    if (object)
        object->release();
    return nullptr;
}

// A framework bundle. Paths are taken inside the system root (the device's sysroot
// folder); a bundle exists when its folder does.
class Bundle final : public Object
{
public:
    const char* className() const override { return "NSBundle"; }
    // Null (nil) when the folder is missing; autoreleased otherwise.
    static Bundle* bundleWithPath(const std::string& path);
    bool load();
    void unload();
    bool isLoaded() const { return m_Loaded; }
    const std::string& bundlePath() const { return m_Path; }
    // The bundle's class of that name; null when the bundle does not have it or is not
    // loaded (the Metal framework), or for an unknown name.
    const Class* classNamed(const std::string& name) const;

private:
    explicit Bundle(std::string path) : m_Path(std::move(path)) {}
    std::string m_Path;
    bool m_Loaded = false;
};

// The folder bundle paths are taken in (the host makes the framework folders there).
void SetSystemRoot(const std::string& root);
std::string GetSystemRoot();
inline constexpr const char kMetalFrameworkPath[] = "/System/Library/Frameworks/Metal.framework";
inline constexpr const char kQuartzCoreFrameworkPath[] = "/System/Library/Frameworks/QuartzCore.framework";

// ---- Enumerations (the Metal numbers) ----

enum PixelFormat : uint32_t
{
    PixelFormatInvalid = 0,
    PixelFormatA8Unorm = 1,
    PixelFormatR8Unorm = 10,
    PixelFormatR8Unorm_sRGB = 11,
    PixelFormatR16Unorm = 20,
    PixelFormatR16Float = 25,
    PixelFormatB5G6R5Unorm = 40,
    PixelFormatA1BGR5Unorm = 41,
    PixelFormatABGR4Unorm = 42,
    PixelFormatR32Uint = 53,
    PixelFormatR32Float = 55,
    PixelFormatRG16Float = 65,
    PixelFormatRGBA8Unorm = 70,
    PixelFormatRGBA8Unorm_sRGB = 71,
    PixelFormatBGRA8Unorm = 80,
    PixelFormatBGRA8Unorm_sRGB = 81,
    PixelFormatRGB10A2Unorm = 90,
    PixelFormatRG11B10Float = 92,
    PixelFormatRG32Uint = 103,
    PixelFormatRG32Float = 105,
    PixelFormatRGBA16Float = 115,
    PixelFormatRGBA32Uint = 123,
    PixelFormatRGBA32Float = 125,
    PixelFormatPVRTC_RGB_2BPP = 160,
    PixelFormatPVRTC_RGB_2BPP_sRGB = 161,
    PixelFormatPVRTC_RGB_4BPP = 162,
    PixelFormatPVRTC_RGB_4BPP_sRGB = 163,
    PixelFormatPVRTC_RGBA_2BPP = 164,
    PixelFormatPVRTC_RGBA_2BPP_sRGB = 165,
    PixelFormatPVRTC_RGBA_4BPP = 166,
    PixelFormatPVRTC_RGBA_4BPP_sRGB = 167,
    PixelFormatEAC_R11Unorm = 170,
    PixelFormatEAC_R11Snorm = 172,
    PixelFormatEAC_RG11Unorm = 174,
    PixelFormatEAC_RG11Snorm = 176,
    PixelFormatEAC_RGBA8 = 178,
    PixelFormatEAC_RGBA8_sRGB = 179,
    PixelFormatETC2_RGB8 = 180,
    PixelFormatETC2_RGB8_sRGB = 181,
    PixelFormatETC2_RGB8A1 = 182,
    PixelFormatETC2_RGB8A1_sRGB = 183,
    PixelFormatDepth32Float = 252,
    PixelFormatStencil8 = 253,
};

// Storage of one pixel format: blocks of blockWidth x blockHeight pixels of
// bytesPerBlock bytes (1 x 1 for uncompressed formats); zero bytes for a format the
// stand-in cannot store (no texture is made of it).
struct PixelFormatInfo
{
    int blockWidth = 1, blockHeight = 1, bytesPerBlock = 0;
    bool compressed = false;
};
PixelFormatInfo GetPixelFormatInfo(uint32_t format);

enum TextureType : uint32_t
{
    TextureType1D = 0,
    TextureType1DArray = 1,
    TextureType2D = 2,
    TextureType2DArray = 3,
    TextureType2DMultisample = 4,
    TextureTypeCube = 5,
    TextureType3D = 7,
};

enum LoadAction : uint32_t
{
    LoadActionDontCare = 0,
    LoadActionLoad = 1,
    LoadActionClear = 2,
};

enum StoreAction : uint32_t
{
    StoreActionDontCare = 0,
    StoreActionStore = 1,
    StoreActionMultisampleResolve = 2,
};

enum PrimitiveType : uint32_t
{
    PrimitiveTypePoint = 0,
    PrimitiveTypeLine = 1,
    PrimitiveTypeLineStrip = 2,
    PrimitiveTypeTriangle = 3,
    PrimitiveTypeTriangleStrip = 4,
};

enum IndexType : uint32_t
{
    IndexTypeUInt16 = 0,
    IndexTypeUInt32 = 1,
};

// The byte a DontCare load or store leaves in every byte of its attachment.
inline constexpr uint8_t kPoisonByte = 0xCD;

struct Origin
{
    uint32_t x = 0, y = 0, z = 0;
};
struct Size
{
    uint32_t width = 0, height = 0, depth = 1;
};
struct Region
{
    Origin origin;
    Size size;
};
inline Region MakeRegion(uint32_t x, uint32_t y, uint32_t width, uint32_t height)
{
    return {{x, y, 0}, {width, height, 1}};
}
struct Viewport
{
    double originX = 0, originY = 0, width = 0, height = 0, znear = 0, zfar = 1;
};
struct ScissorRect
{
    uint32_t x = 0, y = 0, width = 0, height = 0;
};
struct ClearColor
{
    double red = 0, green = 0, blue = 0, alpha = 0;
};

// ---- Resources ----

class Device;

class Buffer final : public Object
{
public:
    const char* className() const override { return "MTLBuffer"; }
    void* contents() { return m_Bytes.data(); }
    const void* contents() const { return m_Bytes.data(); }
    size_t length() const { return m_Length; }
    void setLabel(const std::string& label) { m_Label = label; }
    const std::string& label() const { return m_Label; }

private:
    friend class Device;
    explicit Buffer(size_t length) : m_Bytes(length == 0 ? 1 : length), m_Length(length) {}
    std::vector<uint8_t> m_Bytes;
    size_t m_Length;
    std::string m_Label;
};

class TextureDescriptor final : public Object
{
public:
    const char* className() const override { return "MTLTextureDescriptor"; }
    static TextureDescriptor* texture2DDescriptorWithPixelFormat(uint32_t format, uint32_t width, uint32_t height,
                                                                 bool mipmapped);
    uint32_t textureType = TextureType2D;
    uint32_t pixelFormat = PixelFormatRGBA8Unorm;
    uint32_t width = 1, height = 1, depth = 1;
    uint32_t mipmapLevelCount = 1;
    uint32_t arrayLength = 1;
    uint32_t sampleCount = 1;
};

class Texture final : public Object
{
public:
    const char* className() const override { return "MTLTexture"; }
    uint32_t textureType() const { return m_Type; }
    uint32_t pixelFormat() const { return m_Format; }
    uint32_t width() const { return m_Width; }
    uint32_t height() const { return m_Height; }
    uint32_t depth() const { return m_Depth; }
    uint32_t mipmapLevelCount() const { return m_Levels; }
    uint32_t arrayLength() const { return m_ArrayLength; }
    uint32_t sampleCount() const { return m_Samples; }
    // Slices: 6 for a cube, else the array length.
    uint32_t sliceCount() const { return m_Slices; }
    bool framebufferOnly() const { return m_FramebufferOnly; }
    void setLabel(const std::string& label) { m_Label = label; }
    const std::string& label() const { return m_Label; }

    // Copies the region's rows into the level and slice. bytesPerRow 0 (compressed
    // formats) takes the level's own row size; bytesPerImage steps 3D depth. False, and
    // nothing written, for a region outside the texture, a missing level or slice, a row
    // size smaller than the region's, or a region not on block edges.
    bool replaceRegion(const Region& region, uint32_t level, uint32_t slice, const void* bytes, size_t bytesPerRow,
                       size_t bytesPerImage);
    bool replaceRegion(const Region& region, uint32_t level, const void* bytes, size_t bytesPerRow)
    {
        return replaceRegion(region, level, 0, bytes, bytesPerRow, 0);
    }
    // Copies the region out, under the same checks.
    bool getBytes(void* out, size_t bytesPerRow, size_t bytesPerImage, const Region& region, uint32_t level,
                  uint32_t slice) const;
    bool getBytes(void* out, size_t bytesPerRow, const Region& region, uint32_t level) const
    {
        return getBytes(out, bytesPerRow, 0, region, level, 0);
    }

    // Storage access for the command execution and tests: the bytes of one level of one
    // slice (3D: all its depth), rows top first; its row size; the level's size.
    std::vector<uint8_t>& storage(uint32_t level, uint32_t slice);
    size_t levelRowBytes(uint32_t level) const;
    uint32_t levelWidth(uint32_t level) const;
    uint32_t levelHeight(uint32_t level) const;
    uint32_t levelDepth(uint32_t level) const;

private:
    friend class Device;
    friend class MetalLayer;
    explicit Texture(const TextureDescriptor& d);
    bool CheckRegion(const Region& region, uint32_t level, uint32_t slice, size_t bytesPerRow) const;

    uint32_t m_Type, m_Format, m_Width, m_Height, m_Depth, m_Levels, m_ArrayLength, m_Samples, m_Slices;
    bool m_FramebufferOnly = false;
    std::string m_Label;
    std::vector<std::vector<uint8_t>> m_Storage; // level-major: level * slices + slice
};

// ---- Descriptors and states ----

class SamplerDescriptor final : public Object
{
public:
    const char* className() const override { return "MTLSamplerDescriptor"; }
    uint32_t minFilter = 0, magFilter = 0, mipFilter = 0;
    uint32_t maxAnisotropy = 1;
    uint32_t sAddressMode = 0, tAddressMode = 0, rAddressMode = 0;
    float lodMinClamp = 0.0f, lodMaxClamp = 3.402823466e38f;
    std::string label;
};

class SamplerState final : public Object
{
public:
    const char* className() const override { return "MTLSamplerState"; }
    uint32_t minFilter, magFilter, mipFilter, maxAnisotropy, sAddressMode, tAddressMode, rAddressMode;
    std::string label;

private:
    friend class Device;
    explicit SamplerState(const SamplerDescriptor& d);
};

class StencilDescriptor final : public Object
{
public:
    const char* className() const override { return "MTLStencilDescriptor"; }
    uint32_t stencilCompareFunction = 7; // always
    uint32_t stencilFailureOperation = 0, depthFailureOperation = 0, depthStencilPassOperation = 0;
    uint32_t readMask = 0xFF, writeMask = 0xFF;
};

class DepthStencilDescriptor final : public Object
{
public:
    const char* className() const override { return "MTLDepthStencilDescriptor"; }
    uint32_t depthCompareFunction = 7; // always
    bool depthWriteEnabled = false;
    Ref<StencilDescriptor> frontFaceStencil, backFaceStencil;
    std::string label;
};

class DepthStencilState final : public Object
{
public:
    const char* className() const override { return "MTLDepthStencilState"; }
    uint32_t depthCompareFunction;
    bool depthWriteEnabled;
    // Copies of the face descriptors (null when the descriptor had none).
    Ref<StencilDescriptor> frontFaceStencil, backFaceStencil;
    std::string label;

private:
    friend class Device;
    explicit DepthStencilState(const DepthStencilDescriptor& d);
};

class VertexAttributeDescriptor final : public Object
{
public:
    const char* className() const override { return "MTLVertexAttributeDescriptor"; }
    uint32_t format = 0, offset = 0, bufferIndex = 0;
};

class VertexBufferLayoutDescriptor final : public Object
{
public:
    const char* className() const override { return "MTLVertexBufferLayoutDescriptor"; }
    uint32_t stride = 0, stepFunction = 1, stepRate = 1;
};

class VertexDescriptor final : public Object
{
public:
    const char* className() const override { return "MTLVertexDescriptor"; }
    static constexpr int kMaxAttributes = 31, kMaxLayouts = 31;
    VertexDescriptor();
    // Null for an index out of range.
    VertexAttributeDescriptor* attribute(int index) const;
    VertexBufferLayoutDescriptor* layout(int index) const;

private:
    std::vector<Ref<VertexAttributeDescriptor>> m_Attributes;
    std::vector<Ref<VertexBufferLayoutDescriptor>> m_Layouts;
};

class Library;

class Function final : public Object
{
public:
    const char* className() const override { return "MTLFunction"; }
    const std::string& name() const { return m_Name; }

private:
    friend class Library;
    explicit Function(std::string name) : m_Name(std::move(name)) {}
    std::string m_Name;
};

// A library keeps its source text; functions are found by a text scan for the name
// followed by "(".
class Library final : public Object
{
public:
    const char* className() const override { return "MTLLibrary"; }
    const std::string& source() const { return m_Source; }
    // A new function (one reference), or null when the text has no such function.
    Function* newFunctionWithName(const std::string& name) const;

private:
    friend class Device;
    explicit Library(std::string source) : m_Source(std::move(source)) {}
    std::string m_Source;
};

class RenderPipelineColorAttachmentDescriptor final : public Object
{
public:
    const char* className() const override { return "MTLRenderPipelineColorAttachmentDescriptor"; }
    uint32_t pixelFormat = 0;
    bool blendingEnabled = false;
    uint32_t sourceRGBBlendFactor = 1, destinationRGBBlendFactor = 0, rgbBlendOperation = 0;
    uint32_t sourceAlphaBlendFactor = 1, destinationAlphaBlendFactor = 0, alphaBlendOperation = 0;
    uint32_t writeMask = 0xF;
};

class RenderPipelineDescriptor final : public Object
{
public:
    const char* className() const override { return "MTLRenderPipelineDescriptor"; }
    static constexpr int kMaxColorAttachments = 4;
    RenderPipelineDescriptor();
    RenderPipelineColorAttachmentDescriptor* colorAttachment(int index) const;
    Ref<Function> vertexFunction, fragmentFunction;
    Ref<VertexDescriptor> vertexDescriptor;
    uint32_t depthAttachmentPixelFormat = 0, stencilAttachmentPixelFormat = 0;
    uint32_t sampleCount = 1;
    std::string label;

private:
    std::vector<Ref<RenderPipelineColorAttachmentDescriptor>> m_Colors;
};

class RenderPipelineState final : public Object
{
public:
    const char* className() const override { return "MTLRenderPipelineState"; }
    const std::string& vertexFunctionName() const { return m_Vertex; }
    const std::string& fragmentFunctionName() const { return m_Fragment; }
    // What the descriptor held when the state was made (attachment 0 for an index out
    // of range).
    struct ColorAttachment
    {
        uint32_t pixelFormat = 0;
        bool blendingEnabled = false;
        uint32_t sourceRGBBlendFactor = 1, destinationRGBBlendFactor = 0, rgbBlendOperation = 0;
        uint32_t sourceAlphaBlendFactor = 1, destinationAlphaBlendFactor = 0, alphaBlendOperation = 0;
        uint32_t writeMask = 0xF;
    };
    const ColorAttachment& colorAttachment(int index) const;
    const VertexDescriptor* vertexDescriptor() const { return m_VertexDescriptor.get(); }
    uint32_t depthAttachmentPixelFormat = 0, stencilAttachmentPixelFormat = 0, sampleCount = 1;
    std::string label;

private:
    friend class Device;
    explicit RenderPipelineState(const RenderPipelineDescriptor& d);
    std::string m_Vertex, m_Fragment;
    ColorAttachment m_Colors[RenderPipelineDescriptor::kMaxColorAttachments];
    Ref<VertexDescriptor> m_VertexDescriptor;
};

// ---- Render passes ----

class RenderPassAttachmentDescriptor : public Object
{
public:
    const char* className() const override { return "MTLRenderPassAttachmentDescriptor"; }
    Ref<Texture> texture;
    uint32_t level = 0, slice = 0, depthPlane = 0;
    uint32_t loadAction = LoadActionDontCare;
    uint32_t storeAction = StoreActionDontCare;
    Ref<Texture> resolveTexture;
    uint32_t resolveLevel = 0, resolveSlice = 0;
};

class RenderPassColorAttachmentDescriptor final : public RenderPassAttachmentDescriptor
{
public:
    const char* className() const override { return "MTLRenderPassColorAttachmentDescriptor"; }
    ClearColor clearColor{0, 0, 0, 1};
};

class RenderPassDepthAttachmentDescriptor final : public RenderPassAttachmentDescriptor
{
public:
    const char* className() const override { return "MTLRenderPassDepthAttachmentDescriptor"; }
    double clearDepth = 1.0;
};

class RenderPassStencilAttachmentDescriptor final : public RenderPassAttachmentDescriptor
{
public:
    const char* className() const override { return "MTLRenderPassStencilAttachmentDescriptor"; }
    uint32_t clearStencil = 0;
};

class RenderPassDescriptor final : public Object
{
public:
    const char* className() const override { return "MTLRenderPassDescriptor"; }
    static constexpr int kMaxColorAttachments = 4;
    static RenderPassDescriptor* renderPassDescriptor(); // autoreleased
    RenderPassDescriptor();
    RenderPassColorAttachmentDescriptor* colorAttachment(int index) const;
    // Replaces colour attachment `index` (a copy of the attachment's settings).
    void setColorAttachment(int index, RenderPassColorAttachmentDescriptor* attachment);
    Ref<RenderPassDepthAttachmentDescriptor> depthAttachment;
    Ref<RenderPassStencilAttachmentDescriptor> stencilAttachment;

private:
    std::vector<Ref<RenderPassColorAttachmentDescriptor>> m_Colors;
};

// ---- Commands ----

class CommandBuffer;
class MetalLayer;

class Drawable final : public Object
{
public:
    const char* className() const override { return "CAMetalDrawable"; }
    Texture* texture() const { return m_Texture.get(); }
    MetalLayer* layer() const { return m_Layer; }

private:
    friend class MetalLayer;
    Drawable(MetalLayer* layer, Ref<Texture> texture) : m_Texture(std::move(texture)), m_Layer(layer) {}
    Ref<Texture> m_Texture;
    MetalLayer* m_Layer; // the layer outlives its drawables' presents (the shell keeps it)
};

// One encoded command as the command buffer keeps it until it runs.
struct Command;

class CommandEncoder : public Object
{
public:
    void endEncoding();
    bool isEnded() const { return m_Ended; }
    void setLabel(const std::string& label) { m_Label = label; }

protected:
    explicit CommandEncoder(CommandBuffer* buffer) : m_Buffer(buffer) {}
    void Add(Command command);
    CommandBuffer* m_Buffer;
    bool m_Ended = false;
    std::string m_Label;
};

class RenderCommandEncoder final : public CommandEncoder
{
public:
    const char* className() const override { return "MTLRenderCommandEncoder"; }
    void setViewport(const Viewport& viewport);
    void setScissorRect(const ScissorRect& rect);
    void setRenderPipelineState(RenderPipelineState* state);
    void setDepthStencilState(DepthStencilState* state);
    void setStencilReferenceValue(uint32_t value);
    void setCullMode(uint32_t mode);
    void setFrontFacingWinding(uint32_t winding);
    void setDepthBias(float bias, float slopeScale, float clamp);
    void setTriangleFillMode(uint32_t mode);
    void setVertexBuffer(Buffer* buffer, size_t offset, uint32_t index);
    void setFragmentBuffer(Buffer* buffer, size_t offset, uint32_t index);
    void setVertexTexture(Texture* texture, uint32_t index);
    void setFragmentTexture(Texture* texture, uint32_t index);
    void setVertexSamplerState(SamplerState* sampler, uint32_t index);
    void setFragmentSamplerState(SamplerState* sampler, uint32_t index);
    void drawPrimitives(uint32_t type, size_t vertexStart, size_t vertexCount);
    void drawIndexedPrimitives(uint32_t type, size_t indexCount, uint32_t indexType, Buffer* indexBuffer,
                               size_t indexBufferOffset);

private:
    friend class CommandBuffer;
    explicit RenderCommandEncoder(CommandBuffer* buffer) : CommandEncoder(buffer) {}
    // The buffers bound at index 0 of each stage, read when a draw runs.
    Ref<Buffer> m_VertexBuffer0, m_FragmentBuffer0;
    size_t m_VertexOffset0 = 0, m_FragmentOffset0 = 0;
    Ref<RenderPipelineState> m_Pipeline;
};

class BlitCommandEncoder final : public CommandEncoder
{
public:
    const char* className() const override { return "MTLBlitCommandEncoder"; }
    void copyFromTexture(Texture* source, uint32_t sourceSlice, uint32_t sourceLevel, Origin sourceOrigin,
                         Size sourceSize, Texture* destination, uint32_t destinationSlice, uint32_t destinationLevel,
                         Origin destinationOrigin);
    void copyFromBuffer(Buffer* source, size_t sourceOffset, Buffer* destination, size_t destinationOffset,
                        size_t size);
    void generateMipmapsForTexture(Texture* texture);

private:
    friend class CommandBuffer;
    explicit BlitCommandEncoder(CommandBuffer* buffer) : CommandEncoder(buffer) {}
};

class CommandQueue;

enum CommandBufferStatus : uint32_t
{
    CommandBufferStatusNotEnqueued = 0,
    CommandBufferStatusCommitted = 2,
    CommandBufferStatusCompleted = 4,
    CommandBufferStatusError = 5,
};

class CommandBuffer final : public Object
{
public:
    using Handler = std::function<void(CommandBuffer*)>;
    const char* className() const override { return "MTLCommandBuffer"; }
    ~CommandBuffer() override;
    // Autoreleased encoders; null while another encoder of this buffer is open or after
    // the commit.
    RenderCommandEncoder* renderCommandEncoderWithDescriptor(const RenderPassDescriptor* descriptor);
    BlitCommandEncoder* blitCommandEncoder();
    void presentDrawable(Drawable* drawable);
    void addCompletedHandler(Handler handler);
    // Runs the commands, then queues the completed handlers; a second commit is ignored.
    void commit();
    // Blocks until the completed handlers have run.
    void waitUntilCompleted();
    uint32_t status() const { return m_Status.load(); }
    // The commands encoded so far, one trace line each (see SetTraceFile).
    std::vector<std::string> commandLines() const;
    // Draws recorded when the buffer ran.
    int executedDrawCount() const { return m_Draws; }

private:
    friend class CommandQueue;
    friend class CommandEncoder;
    friend class RenderCommandEncoder;
    friend class BlitCommandEncoder;
    friend struct CommandBufferAccess;
    explicit CommandBuffer(CommandQueue* queue);
    void Execute();
    CommandQueue* m_Queue;
    std::vector<Command>* m_Commands;
    std::vector<Handler> m_Handlers;
    Object* m_OpenEncoder = nullptr;
    std::atomic<uint32_t> m_Status{CommandBufferStatusNotEnqueued};
    bool m_Committed = false;
    int m_Draws = 0;
};

class CommandQueue final : public Object
{
public:
    const char* className() const override { return "MTLCommandQueue"; }
    // Autoreleased.
    CommandBuffer* commandBuffer();
    Device* device() const { return m_Device.get(); }

private:
    friend class Device;
    explicit CommandQueue(Device* device) : m_Device(device) {}
    Ref<Device> m_Device;
};

class Device final : public Object
{
public:
    const char* className() const override { return "MTLDevice"; }
    std::string name() const { return "Recording Metal Device"; }
    // new... results carry one reference for the caller.
    CommandQueue* newCommandQueue();
    Buffer* newBufferWithLength(size_t length, uint32_t options);
    Buffer* newBufferWithBytes(const void* bytes, size_t length, uint32_t options);
    // Null for a format the stand-in cannot store, a zero size or a level count above the
    // size's chain.
    Texture* newTextureWithDescriptor(const TextureDescriptor* descriptor);
    SamplerState* newSamplerStateWithDescriptor(const SamplerDescriptor* descriptor);
    DepthStencilState* newDepthStencilStateWithDescriptor(const DepthStencilDescriptor* descriptor);
    // Null with the error text when a function is missing.
    RenderPipelineState* newRenderPipelineStateWithDescriptor(const RenderPipelineDescriptor* descriptor,
                                                              std::string* error);
    // Null with the error text when the text does not compile (see
    // SetLibraryCompileErrorForTests).
    Library* newLibraryWithSource(const std::string& source, std::string* error);
    bool supportsFeatureSet(uint32_t set) const { return set == 0; }
    // How many states this device was asked to make, failed ones included (tests count
    // creations with them).
    int samplerStateCount() const { return m_SamplerStates; }
    int depthStencilStateCount() const { return m_DepthStencilStates; }
    int renderPipelineStateCount() const { return m_PipelineStates; }

private:
    std::atomic<int> m_SamplerStates{0}, m_DepthStencilStates{0}, m_PipelineStates{0};
};

// The process's device (one reference for the caller), or null when the device profile
// has no Metal.
extern "C" Device* MTLCreateSystemDefaultDevice();

// The CAMetalLayer of a view: its drawables are BGRA textures of the drawable size.
class MetalLayer final : public Object
{
public:
    const char* className() const override { return "CAMetalLayer"; }
    void setDevice(Device* device) { m_Device = device; }
    Device* device() const { return m_Device.get(); }
    void setPixelFormat(uint32_t format) { m_PixelFormat = format; }
    uint32_t pixelFormat() const { return m_PixelFormat; }
    void setFramebufferOnly(bool only) { m_FramebufferOnly = only; }
    bool framebufferOnly() const { return m_FramebufferOnly; }
    void setPresentsWithTransaction(bool on) { m_PresentsWithTransaction = on; }
    bool presentsWithTransaction() const { return m_PresentsWithTransaction; }
    void setDrawsAsynchronously(bool on) { m_DrawsAsynchronously = on; }
    bool drawsAsynchronously() const { return m_DrawsAsynchronously; }
    void setBackgroundColor(const ClearColor& color) { m_Background = color; }
    const ClearColor& backgroundColor() const { return m_Background; }
    void setDrawableSize(uint32_t width, uint32_t height)
    {
        m_DrawableWidth = width;
        m_DrawableHeight = height;
    }
    uint32_t drawableWidth() const { return m_DrawableWidth; }
    uint32_t drawableHeight() const { return m_DrawableHeight; }
    // The screen its presents go to (the compositor keeps only the main screen's).
    void setScreen(const plat::Screen* screen) { m_Screen = screen; }
    const plat::Screen* screen() const { return m_Screen; }
    // An autoreleased drawable, or null without a device or a drawable size.
    Drawable* nextDrawable();
    // Presents run by command buffers so far.
    uint64_t presentedCount() const { return m_Presented; }

private:
    friend class CommandBuffer;
    void Present(Texture& texture);
    Ref<Device> m_Device;
    uint32_t m_PixelFormat = PixelFormatBGRA8Unorm;
    bool m_FramebufferOnly = true;
    bool m_PresentsWithTransaction = false;
    bool m_DrawsAsynchronously = false;
    ClearColor m_Background{0, 0, 0, 0};
    uint32_t m_DrawableWidth = 0, m_DrawableHeight = 0;
    const plat::Screen* m_Screen = nullptr;
    uint64_t m_Presented = 0;
};

// ---- Process-wide settings ----

// --metal-trace: every command buffer run writes "cb <n>" and one line per command to
// the file (empty path: no trace). False when the file cannot be opened.
bool SetTraceFile(const std::string& path);
// The completion thread holds the completed handlers while held (tests); releasing runs
// the held ones in order.
void HoldCompletions(bool hold);
// Blocks until every committed command buffer's handlers have run (not while held).
void WaitForCompletions();
// The next newLibraryWithSource fails with this text (tests); empty: none.
void SetLibraryCompileErrorForTests(const std::string& error);
// Back to the start state: no trace, no hold, completions drained, the command-buffer
// count at 0 (tests).
void ResetForTests();
} // namespace mtl
