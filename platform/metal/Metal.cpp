// The recording Metal objects: reference counting and autorelease pools, bundles and
// classes by name, the device, buffers, textures with CPU storage, states and libraries.
#include "platform/metal/Metal.h"

#include "plat/profile.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>

namespace mtl
{
namespace
{
// Implements the CPU-side Metal objects up to the point where commands are encoded. Objects start
// with one reference and count themselves in one process-wide counter; autoreleased ones wait in a
// per-thread list until a drain or pop releases them. Descriptors are plain editable objects, and
// the device checks them before it builds textures or states. Texture uploads and reads share one
// region check and one block-based layout, so they agree on offsets. The layer goes through the
// same device path to make the texture behind each drawable. The system root and the pending
// compile error are process-wide, each behind its own mutex.
std::atomic<int> g_LiveObjects{0};
// Holds raw pointers, each standing for one reference still to be released. Being thread-local it
// needs no lock, but objects must be drained on the thread that autoreleased them.
thread_local std::vector<Object*> t_AutoreleasePool;

std::mutex g_RootMutex;
std::string g_SystemRoot;

std::mutex g_CompileErrorMutex;
std::string g_CompileError;

// Gives every class the same plain function signature, so the registry can keep a pointer to it.
// The object comes back with its initial single reference, owned by the caller.
template <class T>
Object* MakeObject()
{
    return new T();
}

struct ClassEntry
{
    Class cls;
    bool quartzCore; // in QuartzCore.framework, else in Metal.framework
};

// Built once on first use; C++ makes that initialisation thread-safe. The map is const afterwards,
// so pointers to its Class entries stay valid and lookups need no lock.
const std::map<std::string, ClassEntry>& ClassRegistry()
{
    static const std::map<std::string, ClassEntry> registry = [] {
        std::map<std::string, ClassEntry> r;
        // Class keeps the name pointer without copying the text, so names passed here must be
        // string literals or otherwise live as long as the registry.
        auto add = [&r](const char* name, Object* (*make)(), bool quartz) {
            r.emplace(name, ClassEntry{Class(name, make), quartz});
        };
        add("MTLDepthStencilDescriptor", &MakeObject<DepthStencilDescriptor>, false);
        add("MTLStencilDescriptor", &MakeObject<StencilDescriptor>, false);
        add("MTLRenderPipelineDescriptor", &MakeObject<RenderPipelineDescriptor>, false);
        add("MTLRenderPipelineColorAttachmentDescriptor", &MakeObject<RenderPipelineColorAttachmentDescriptor>,
            false);
        add("MTLRenderPassDescriptor", &MakeObject<RenderPassDescriptor>, false);
        add("MTLRenderPassAttachmentDescriptor", &MakeObject<RenderPassAttachmentDescriptor>, false);
        add("MTLRenderPassColorAttachmentDescriptor", &MakeObject<RenderPassColorAttachmentDescriptor>, false);
        add("MTLRenderPassDepthAttachmentDescriptor", &MakeObject<RenderPassDepthAttachmentDescriptor>, false);
        add("MTLRenderPassStencilAttachmentDescriptor", &MakeObject<RenderPassStencilAttachmentDescriptor>, false);
        add("MTLSamplerDescriptor", &MakeObject<SamplerDescriptor>, false);
        add("MTLVertexDescriptor", &MakeObject<VertexDescriptor>, false);
        add("MTLVertexAttributeDescriptor", &MakeObject<VertexAttributeDescriptor>, false);
        add("MTLVertexBufferLayoutDescriptor", &MakeObject<VertexBufferLayoutDescriptor>, false);
        add("MTLTextureDescriptor", &MakeObject<TextureDescriptor>, false);
        add("CAMetalLayer", &MakeObject<MetalLayer>, true);
        return r;
    }();
    return registry;
}

// A region may end on a block boundary or exactly at the level's edge, where the last block is
// only partly used. With 4-pixel blocks and a level 10 wide, ends at 8 and 10 pass and 9 does not.
bool OnBlockEdges(uint32_t value, uint32_t block, uint32_t levelSize)
{
    return value % block == 0 || value == levelSize;
}
} // namespace

// ---- Objects ----

Object::Object()
{
    // Relaxed order is enough because the counter is only a tally; no other data is published
    // through it.
    g_LiveObjects.fetch_add(1, std::memory_order_relaxed);
}

Object::~Object()
{
    g_LiveObjects.fetch_sub(1, std::memory_order_relaxed);
}

// Does not retain: the caller's own reference moves into the pool. The returned pointer stays
// usable until the pool is drained or popped, unless the caller retains it. Autoreleasing one
// object twice therefore takes two references.
Object* Object::autorelease()
{
    t_AutoreleasePool.push_back(this);
    return this;
}

void DrainAutoreleasePool()
{
    // Releasing may autorelease more objects: drain until the pool stays empty.
    while (!t_AutoreleasePool.empty())
    {
        std::vector<Object*> pending;
        // The list is emptied before anything is released, because a destructor may call
        // autorelease and grow the vector, which would invalidate a loop running over it. Such
        // late objects are picked up by the next round of the outer loop.
        pending.swap(t_AutoreleasePool);
        for (Object* object : pending)
            object->release();
    }
}

// The mark is just the current list length, so nested pools share one vector and must be popped
// innermost first.
size_t PushAutoreleasePool()
{
    return t_AutoreleasePool.size();
}

void PopAutoreleasePool(size_t mark)
{
    // A drain inside the pool may have taken the outer objects too.
    mark = std::min(mark, t_AutoreleasePool.size());
    // Releasing may autorelease more objects into this pool: release until it stays at the mark.
    while (t_AutoreleasePool.size() > mark)
    {
        // With a mark of 2 and 5 entries, entries 2 to 4 are copied out and released in the order
        // they were added, while entries 0 and 1 stay for the outer pool.
        std::vector<Object*> pending(t_AutoreleasePool.begin() + static_cast<std::ptrdiff_t>(mark),
                                     t_AutoreleasePool.end());
        // Must come before the releases: objects autoreleased by a destructor then land at the
        // mark or above, where the loop finds them again.
        t_AutoreleasePool.resize(mark);
        for (Object* object : pending)
            object->release();
    }
}

int LiveObjectCount()
{
    return g_LiveObjects.load(std::memory_order_relaxed);
}

// ---- Bundles ----

void SetSystemRoot(const std::string& root)
{
    std::lock_guard<std::mutex> lock(g_RootMutex);
    g_SystemRoot = root;
}

std::string GetSystemRoot()
{
    // Returns a copy made under the lock, so a later SetSystemRoot cannot change the string a
    // caller is using.
    std::lock_guard<std::mutex> lock(g_RootMutex);
    return g_SystemRoot;
}

Bundle* Bundle::bundleWithPath(const std::string& path)
{
    // The path is appended to the root without a separator, so it has to begin with a slash. Two
    // dots anywhere in the text are refused, which keeps a path from climbing out of the root by
    // parent steps.
    if (path.empty() || path[0] != '/' || path.find("..") != std::string::npos)
        return nullptr;
    // The error_code overload reports a failed lookup as false instead of throwing, so an
    // unreadable folder is treated like a missing one.
    std::error_code error;
    if (!std::filesystem::is_directory(GetSystemRoot() + path, error))
        return nullptr;
    return static_cast<Bundle*>((new Bundle(path))->autorelease());
}

// Only sets the flag that classNamed reads for Metal classes; nothing is loaded from the folder,
// and it cannot fail.
bool Bundle::load()
{
    m_Loaded = true;
    return true;
}

// Affects later lookups only. Class pointers already handed out stay valid, since they point into
// the static registry and not into the bundle.
void Bundle::unload()
{
    m_Loaded = false;
}

const Class* Bundle::classNamed(const std::string& name) const
{
    const auto& registry = ClassRegistry();
    auto found = registry.find(name);
    if (found == registry.end())
        return nullptr;
    // The path must equal the framework constant exactly; a trailing slash, for example, matches
    // neither framework and every lookup then gives null.
    const bool quartz = m_Path == kQuartzCoreFrameworkPath;
    const bool metal = m_Path == kMetalFrameworkPath;
    // The two frameworks differ: CAMetalLayer is found in the QuartzCore bundle whether or not it
    // was loaded, while MTL classes need the Metal bundle with load() called first.
    if (found->second.quartzCore ? !quartz : !(metal && m_Loaded))
        return nullptr;
    return &found->second.cls;
}

// ---- Pixel formats ----

PixelFormatInfo GetPixelFormatInfo(uint32_t format)
{
    auto plain = [](int bytes) { return PixelFormatInfo{1, 1, bytes, false}; };
    auto block = [](int w, int h, int bytes) { return PixelFormatInfo{w, h, bytes, true}; };
    switch (format)
    {
    case PixelFormatA8Unorm:
    case PixelFormatR8Unorm:
    case PixelFormatR8Unorm_sRGB:
    case PixelFormatStencil8: return plain(1);
    case PixelFormatR16Unorm:
    case PixelFormatR16Float:
    case PixelFormatB5G6R5Unorm:
    case PixelFormatA1BGR5Unorm:
    case PixelFormatABGR4Unorm: return plain(2);
    case PixelFormatR32Uint:
    case PixelFormatR32Float:
    case PixelFormatRG16Float:
    case PixelFormatRGBA8Unorm:
    case PixelFormatRGBA8Unorm_sRGB:
    case PixelFormatBGRA8Unorm:
    case PixelFormatBGRA8Unorm_sRGB:
    case PixelFormatRGB10A2Unorm:
    case PixelFormatRG11B10Float:
    case PixelFormatDepth32Float: return plain(4);
    case PixelFormatRG32Uint:
    case PixelFormatRG32Float:
    case PixelFormatRGBA16Float: return plain(8);
    case PixelFormatRGBA32Uint:
    case PixelFormatRGBA32Float: return plain(16);
    case PixelFormatPVRTC_RGB_2BPP:
    case PixelFormatPVRTC_RGB_2BPP_sRGB:
    case PixelFormatPVRTC_RGBA_2BPP:
    // 8 bytes for 8 x 4 pixels is 64 bits over 32 pixels, the 2 bits per pixel in the format
    // names.
    case PixelFormatPVRTC_RGBA_2BPP_sRGB: return block(8, 4, 8);
    case PixelFormatPVRTC_RGB_4BPP:
    case PixelFormatPVRTC_RGB_4BPP_sRGB:
    case PixelFormatPVRTC_RGBA_4BPP:
    case PixelFormatPVRTC_RGBA_4BPP_sRGB:
    case PixelFormatEAC_R11Unorm:
    case PixelFormatEAC_R11Snorm:
    case PixelFormatETC2_RGB8:
    case PixelFormatETC2_RGB8_sRGB:
    case PixelFormatETC2_RGB8A1:
    // 8 bytes for 16 pixels is 4 bits per pixel; the 16-byte group below has twice that.
    case PixelFormatETC2_RGB8A1_sRGB: return block(4, 4, 8);
    case PixelFormatEAC_RG11Unorm:
    case PixelFormatEAC_RG11Snorm:
    case PixelFormatEAC_RGBA8:
    case PixelFormatEAC_RGBA8_sRGB: return block(4, 4, 16);
    // Unknown formats keep the 1 x 1 block defaults, so divisions by the block size remain valid,
    // and callers detect them by bytesPerBlock being 0.
    default: return {};
    }
}

// ---- Textures ----

TextureDescriptor* TextureDescriptor::texture2DDescriptorWithPixelFormat(uint32_t format, uint32_t width,
                                                                         uint32_t height, bool mipmapped)
{
    auto* d = new TextureDescriptor();
    d->pixelFormat = format;
    d->width = width;
    d->height = height;
    if (mipmapped)
    {
        // Counts halvings of the longer side down to 1: 256 x 64 gives 9 levels (256, 128, 64, 32,
        // 16, 8, 4, 2, 1). A size of 0 or 1 gives one level.
        uint32_t levels = 1;
        for (uint32_t size = std::max(width, height); size > 1; size >>= 1)
            ++levels;
        d->mipmapLevelCount = levels;
    }
    return static_cast<TextureDescriptor*>(d->autorelease());
}

Texture::Texture(const TextureDescriptor& d)
    : m_Type(d.textureType), m_Format(d.pixelFormat), m_Width(d.width), m_Height(d.height),
      m_Depth(d.textureType == TextureType3D ? d.depth : 1), m_Levels(d.mipmapLevelCount),
      m_ArrayLength(d.arrayLength), m_Samples(d.textureType == TextureType2DMultisample ? d.sampleCount : 1),
      m_Slices(d.textureType == TextureTypeCube ? 6 * d.arrayLength : d.arrayLength)
{
    // Sized once here and laid out level by level: with 6 slices, level 2 slice 1 is entry 13. The
    // constructor does no checking and relies on newTextureWithDescriptor having refused bad sizes
    // and formats.
    m_Storage.resize(static_cast<size_t>(m_Levels) * m_Slices);
    for (uint32_t level = 0; level < m_Levels; ++level)
    {
        const PixelFormatInfo info = GetPixelFormatInfo(m_Format);
        // Rounds up so a partly filled block row still gets storage. A 10 x 10 level of a 4 x 4,
        // 8-byte format has 3 rows of 24 bytes, 72 in all.
        const size_t rows = (levelHeight(level) + info.blockHeight - 1) / info.blockHeight;
        // Depth shrinks with the level only for 3D textures, since other types have a depth of 1.
        // Multisample textures get room for every sample.
        const size_t bytes = levelRowBytes(level) * rows * levelDepth(level) * m_Samples;
        for (uint32_t slice = 0; slice < m_Slices; ++slice)
            m_Storage[level * m_Slices + slice].assign(bytes, 0);
    }
}

uint32_t Texture::levelWidth(uint32_t level) const
{
    // Halves once per level but never drops below 1: a width of 10 gives 10, 5, 2, 1, and level 4
    // would shift to 0 without the clamp.
    return std::max(1u, m_Width >> level);
}

uint32_t Texture::levelHeight(uint32_t level) const
{
    return std::max(1u, m_Height >> level);
}

uint32_t Texture::levelDepth(uint32_t level) const
{
    return std::max(1u, m_Depth >> level);
}

// Rows are packed without padding, so this is also the distance between block rows in storage. For
// compressed formats one row covers blockHeight pixel rows.
size_t Texture::levelRowBytes(uint32_t level) const
{
    const PixelFormatInfo info = GetPixelFormatInfo(m_Format);
    const size_t blocks = (levelWidth(level) + info.blockWidth - 1) / info.blockWidth;
    return blocks * static_cast<size_t>(info.bytesPerBlock);
}

std::vector<uint8_t>& Texture::storage(uint32_t level, uint32_t slice)
{
    // The at() call bounds only the combined index, so callers must keep the slice below
    // sliceCount() themselves; a larger slice at a low level would name an entry of the next
    // level.
    return m_Storage.at(static_cast<size_t>(level) * m_Slices + slice);
}

// The shared gate for replaceRegion and getBytes, run before either touches memory. Both index and
// copy without further checks on the texture side, so a rule dropped here opens out-of-range
// access there.
bool Texture::CheckRegion(const Region& r, uint32_t level, uint32_t slice, size_t bytesPerRow) const
{
    // Multisample storage holds several samples per pixel, which the row arithmetic of the copies
    // does not model, so such textures are refused outright.
    if (level >= m_Levels || slice >= m_Slices || m_Samples != 1)
        return false;
    const uint64_t w = levelWidth(level), h = levelHeight(level), d = levelDepth(level);
    if (r.size.width == 0 || r.size.height == 0 || r.size.depth == 0)
        return false;
    // Summed in 64 bits because origin plus size could wrap in 32 bits and look small enough. Once
    // this passes, the 32-bit sums in the block check below cannot overflow.
    if (uint64_t(r.origin.x) + r.size.width > w || uint64_t(r.origin.y) + r.size.height > h ||
        uint64_t(r.origin.z) + r.size.depth > d)
        return false;
    const PixelFormatInfo info = GetPixelFormatInfo(m_Format);
    if (info.bytesPerBlock == 0)
        return false;
    if (r.origin.x % info.blockWidth || r.origin.y % info.blockHeight ||
        !OnBlockEdges(r.origin.x + r.size.width, info.blockWidth, uint32_t(w)) ||
        !OnBlockEdges(r.origin.y + r.size.height, info.blockHeight, uint32_t(h)))
        return false;
    // Whole blocks are counted, rounded up: a region 2 pixels wide at the edge of a level still
    // needs one full 8-byte block with a 4-pixel-wide format.
    const size_t regionRow = (r.size.width + info.blockWidth - 1) / info.blockWidth * size_t(info.bytesPerBlock);
    return bytesPerRow == 0 || bytesPerRow >= regionRow;
}

bool Texture::replaceRegion(const Region& r, uint32_t level, uint32_t slice, const void* bytes, size_t bytesPerRow,
                            size_t bytesPerImage)
{
    if (!bytes || !CheckRegion(r, level, slice, bytesPerRow))
        return false;
    const PixelFormatInfo info = GetPixelFormatInfo(m_Format);
    const size_t regionRow = (r.size.width + info.blockWidth - 1) / info.blockWidth * size_t(info.bytesPerBlock);
    // Zero means the caller's rows are tightly packed at the region's own width, for any format. A
    // larger step skips padding between the caller's rows.
    const size_t rowStep = bytesPerRow ? bytesPerRow : regionRow;
    const size_t rows = (r.size.height + info.blockHeight - 1) / info.blockHeight;
    // Rows here are block rows, so a packed image is the row step times the block rows, not times
    // the pixel height. The value matters only when the region has a depth above 1.
    const size_t imageStep = bytesPerImage ? bytesPerImage : rowStep * rows;
    const size_t levelRow = levelRowBytes(level);
    const size_t levelRows = (levelHeight(level) + info.blockHeight - 1) / info.blockHeight;
    std::vector<uint8_t>& dst = storage(level, slice);
    const uint8_t* src = static_cast<const uint8_t*>(bytes);
    // Origins are converted from pixels to blocks, then to bytes. In a 16 x 16 level of 4 x 4,
    // 8-byte blocks, origin (4, 8) gives x0 = 8 and y0 = 2, so with 32-byte rows the copy starts
    // at byte 72.
    const size_t x0 = r.origin.x / info.blockWidth * size_t(info.bytesPerBlock);
    const size_t y0 = r.origin.y / info.blockHeight;
    // Copies row by row because the two sides step differently: storage by the level's full row
    // and slice size, the caller's memory by rowStep and imageStep.
    for (uint32_t z = 0; z < r.size.depth; ++z)
        for (size_t row = 0; row < rows; ++row)
            std::memcpy(dst.data() + (size_t(r.origin.z + z) * levelRows + y0 + row) * levelRow + x0,
                        src + z * imageStep + row * rowStep, regionRow);
    return true;
}

// The mirror of replaceRegion: the offsets are the same with source and destination swapped, so a
// change to the layout must be made in both. Padding between the caller's rows is left untouched.
bool Texture::getBytes(void* out, size_t bytesPerRow, size_t bytesPerImage, const Region& r, uint32_t level,
                       uint32_t slice) const
{
    if (!out || !CheckRegion(r, level, slice, bytesPerRow))
        return false;
    const PixelFormatInfo info = GetPixelFormatInfo(m_Format);
    const size_t regionRow = (r.size.width + info.blockWidth - 1) / info.blockWidth * size_t(info.bytesPerBlock);
    const size_t rowStep = bytesPerRow ? bytesPerRow : regionRow;
    const size_t rows = (r.size.height + info.blockHeight - 1) / info.blockHeight;
    const size_t imageStep = bytesPerImage ? bytesPerImage : rowStep * rows;
    const size_t levelRow = levelRowBytes(level);
    const size_t levelRows = (levelHeight(level) + info.blockHeight - 1) / info.blockHeight;
    // Indexes directly because storage() is not const; CheckRegion has already bounded the level
    // and slice.
    const std::vector<uint8_t>& src = m_Storage[static_cast<size_t>(level) * m_Slices + slice];
    uint8_t* dst = static_cast<uint8_t*>(out);
    const size_t x0 = r.origin.x / info.blockWidth * size_t(info.bytesPerBlock);
    const size_t y0 = r.origin.y / info.blockHeight;
    for (uint32_t z = 0; z < r.size.depth; ++z)
        for (size_t row = 0; row < rows; ++row)
            std::memcpy(dst + z * imageStep + row * rowStep,
                        src.data() + (size_t(r.origin.z + z) * levelRows + y0 + row) * levelRow + x0, regionRow);
    return true;
}

// ---- States and descriptors ----

SamplerState::SamplerState(const SamplerDescriptor& d)
    : minFilter(d.minFilter), magFilter(d.magFilter), mipFilter(d.mipFilter), maxAnisotropy(d.maxAnisotropy),
      sAddressMode(d.sAddressMode), tAddressMode(d.tAddressMode), rAddressMode(d.rAddressMode), label(d.label)
{
}

namespace
{
// Makes a separate object so that editing the descriptor after the state is built does not change
// the state. A face without a descriptor stays null instead of receiving defaults.
Ref<StencilDescriptor> CopyStencil(const StencilDescriptor* d)
{
    if (!d)
        return {};
    // Adopt takes over the reference that new provides; the retaining constructor would leave the
    // count one too high and leak the copy.
    auto copy = Ref<StencilDescriptor>::Adopt(new StencilDescriptor());
    copy->stencilCompareFunction = d->stencilCompareFunction;
    copy->stencilFailureOperation = d->stencilFailureOperation;
    copy->depthFailureOperation = d->depthFailureOperation;
    copy->depthStencilPassOperation = d->depthStencilPassOperation;
    copy->readMask = d->readMask;
    copy->writeMask = d->writeMask;
    return copy;
}
} // namespace

DepthStencilState::DepthStencilState(const DepthStencilDescriptor& d)
    : depthCompareFunction(d.depthCompareFunction), depthWriteEnabled(d.depthWriteEnabled),
      frontFaceStencil(CopyStencil(d.frontFaceStencil.get())), backFaceStencil(CopyStencil(d.backFaceStencil.get())),
      label(d.label)
{
}

// Keeps function names instead of the functions, with an empty name for a missing fragment
// function. The vertex descriptor is shared by reference, unlike the colour settings, so edits
// made to it later are visible through the state.
RenderPipelineState::RenderPipelineState(const RenderPipelineDescriptor& d)
    : depthAttachmentPixelFormat(d.depthAttachmentPixelFormat), stencilAttachmentPixelFormat(d.stencilAttachmentPixelFormat),
      sampleCount(d.sampleCount), label(d.label),
      m_Vertex(d.vertexFunction ? d.vertexFunction->name() : std::string()),
      m_Fragment(d.fragmentFunction ? d.fragmentFunction->name() : std::string()), m_VertexDescriptor(d.vertexDescriptor)
{
    for (int i = 0; i < RenderPipelineDescriptor::kMaxColorAttachments; ++i)
    {
        const RenderPipelineColorAttachmentDescriptor* c = d.colorAttachment(i);
        if (!c)
            continue;
        // Positional initialisation: the values must stay in the order in which ColorAttachment
        // declares its fields. Several neighbours have the same type, so a swapped pair would
        // still compile.
        m_Colors[i] = {c->pixelFormat,           c->blendingEnabled,         c->sourceRGBBlendFactor,
                       c->destinationRGBBlendFactor, c->rgbBlendOperation,   c->sourceAlphaBlendFactor,
                       c->destinationAlphaBlendFactor, c->alphaBlendOperation, c->writeMask};
    }
}

const RenderPipelineState::ColorAttachment& RenderPipelineState::colorAttachment(int index) const
{
    // Returns a reference, so there is no null to give back; out-of-range indices, negative ones
    // included, fall back to slot 0.
    return m_Colors[index >= 0 && index < RenderPipelineDescriptor::kMaxColorAttachments ? index : 0];
}

// Fills every slot up front, so attribute() and layout() never give null for an index in range.
// Pipeline creation depends on that when it walks the attributes.
VertexDescriptor::VertexDescriptor()
{
    for (int i = 0; i < kMaxAttributes; ++i)
        m_Attributes.push_back(Ref<VertexAttributeDescriptor>::Adopt(new VertexAttributeDescriptor()));
    for (int i = 0; i < kMaxLayouts; ++i)
        m_Layouts.push_back(Ref<VertexBufferLayoutDescriptor>::Adopt(new VertexBufferLayoutDescriptor()));
}

VertexAttributeDescriptor* VertexDescriptor::attribute(int index) const
{
    return index >= 0 && index < kMaxAttributes ? m_Attributes[size_t(index)].get() : nullptr;
}

VertexBufferLayoutDescriptor* VertexDescriptor::layout(int index) const
{
    return index >= 0 && index < kMaxLayouts ? m_Layouts[size_t(index)].get() : nullptr;
}

// Creates all slots at once, so callers edit an attachment in place through colorAttachment()
// without first assigning one.
RenderPipelineDescriptor::RenderPipelineDescriptor()
{
    for (int i = 0; i < kMaxColorAttachments; ++i)
        m_Colors.push_back(
            Ref<RenderPipelineColorAttachmentDescriptor>::Adopt(new RenderPipelineColorAttachmentDescriptor()));
}

RenderPipelineColorAttachmentDescriptor* RenderPipelineDescriptor::colorAttachment(int index) const
{
    return index >= 0 && index < kMaxColorAttachments ? m_Colors[size_t(index)].get() : nullptr;
}

RenderPassDescriptor* RenderPassDescriptor::renderPassDescriptor()
{
    return static_cast<RenderPassDescriptor*>((new RenderPassDescriptor())->autorelease());
}

// Depth and stencil attachments exist from the start but have no texture, so an attachment counts
// as unused by its null texture, not by a null descriptor.
RenderPassDescriptor::RenderPassDescriptor()
    : depthAttachment(Ref<RenderPassDepthAttachmentDescriptor>::Adopt(new RenderPassDepthAttachmentDescriptor())),
      stencilAttachment(
          Ref<RenderPassStencilAttachmentDescriptor>::Adopt(new RenderPassStencilAttachmentDescriptor()))
{
    for (int i = 0; i < kMaxColorAttachments; ++i)
        m_Colors.push_back(
            Ref<RenderPassColorAttachmentDescriptor>::Adopt(new RenderPassColorAttachmentDescriptor()));
}

RenderPassColorAttachmentDescriptor* RenderPassDescriptor::colorAttachment(int index) const
{
    return index >= 0 && index < kMaxColorAttachments ? m_Colors[size_t(index)].get() : nullptr;
}

void RenderPassDescriptor::setColorAttachment(int index, RenderPassColorAttachmentDescriptor* attachment)
{
    if (index < 0 || index >= kMaxColorAttachments)
        return;
    // Starts from a fresh object with default settings, so passing null resets the slot. The slot
    // is replaced, not edited: a pointer obtained earlier from colorAttachment() no longer refers
    // to it and may dangle unless retained.
    auto copy = Ref<RenderPassColorAttachmentDescriptor>::Adopt(new RenderPassColorAttachmentDescriptor());
    if (attachment)
    {
        copy->texture = attachment->texture;
        copy->level = attachment->level;
        copy->slice = attachment->slice;
        copy->depthPlane = attachment->depthPlane;
        copy->loadAction = attachment->loadAction;
        copy->storeAction = attachment->storeAction;
        copy->resolveTexture = attachment->resolveTexture;
        copy->resolveLevel = attachment->resolveLevel;
        copy->resolveSlice = attachment->resolveSlice;
        copy->clearColor = attachment->clearColor;
    }
    // Assigned only after all settings are read, so passing the attachment already in this slot
    // works even though the old object may be destroyed here.
    m_Colors[size_t(index)] = copy;
}

Function* Library::newFunctionWithName(const std::string& name) const
{
    if (name.empty())
        return nullptr;
    // Moves on by one character after each miss, so an early hit inside a longer word does not
    // hide a real one later. The scan does not tell a definition from a call: any whole-word match
    // before a parenthesis counts.
    for (size_t at = m_Source.find(name); at != std::string::npos; at = m_Source.find(name, at + 1))
    {
        // A whole word followed (after blanks) by an opening parenthesis.
        const bool startsWord = at == 0 || !(std::isalnum(static_cast<unsigned char>(m_Source[at - 1])) ||
                                             m_Source[at - 1] == '_');
        // The end of the word needs no test of its own: for "draw" in "drawAll(" the next
        // character is A, neither blank nor a parenthesis, so it is rejected below.
        size_t end = at + name.size();
        while (end < m_Source.size() && (m_Source[end] == ' ' || m_Source[end] == '\t' || m_Source[end] == '\n'))
            ++end;
        if (startsWord && end < m_Source.size() && m_Source[end] == '(')
            return new Function(name);
    }
    return nullptr;
}

// ---- Device ----

CommandQueue* Device::newCommandQueue()
{
    // The queue retains the device, so the device stays alive while any of its queues does, even
    // after the caller releases it.
    return new CommandQueue(this);
}

Buffer* Device::newBufferWithLength(size_t length, uint32_t)
{
    // The bytes start at zero. A length of 0 still allocates one byte, so contents() has real
    // storage while length() reports 0.
    return new Buffer(length);
}

Buffer* Device::newBufferWithBytes(const void* bytes, size_t length, uint32_t)
{
    auto* buffer = new Buffer(length);
    // A null source leaves the buffer zero-filled. The test also keeps memcpy from being handed a
    // null pointer, which is not allowed even for zero bytes.
    if (bytes && length)
        std::memcpy(buffer->contents(), bytes, length);
    return buffer;
}

Texture* Device::newTextureWithDescriptor(const TextureDescriptor* d)
{
    if (!d || d->width == 0 || d->height == 0 || d->depth == 0 || d->arrayLength == 0 || d->mipmapLevelCount == 0)
        return nullptr;
    if (GetPixelFormatInfo(d->pixelFormat).bytesPerBlock == 0)
        return nullptr;
    // These limits come before the constructor because it allocates CPU memory for every level,
    // slice and sample at once. sampleCount must be 1 to 8 for every type, although only
    // multisample textures use it.
    if (d->width > 16384 || d->height > 16384 || d->depth > 2048 || d->arrayLength > 2048 || d->sampleCount > 8 ||
        d->sampleCount == 0)
        return nullptr;
    // Depth counts towards the chain only for 3D textures: 64 x 64 x 256 allows 9 levels as 3D but
    // 7 otherwise. With sides up to 16384 the chain is at most 15, which also keeps the level
    // shifts well below 32 bits.
    uint32_t chain = 1;
    for (uint32_t size = std::max({d->width, d->height, d->textureType == TextureType3D ? d->depth : 1u}); size > 1;
         size >>= 1)
        ++chain;
    if (d->mipmapLevelCount > chain)
        return nullptr;
    if (d->textureType == TextureType2DMultisample && d->mipmapLevelCount != 1)
        return nullptr;
    if (d->textureType == TextureTypeCube && d->width != d->height)
        return nullptr;
    return new Texture(*d);
}

SamplerState* Device::newSamplerStateWithDescriptor(const SamplerDescriptor* d)
{
    if (!d)
        return nullptr;
    // Counted after the null check, so a call without a descriptor does not show in the tally.
    m_SamplerStates.fetch_add(1, std::memory_order_relaxed);
    return new SamplerState(*d);
}

DepthStencilState* Device::newDepthStencilStateWithDescriptor(const DepthStencilDescriptor* d)
{
    if (!d)
        return nullptr;
    m_DepthStencilStates.fetch_add(1, std::memory_order_relaxed);
    return new DepthStencilState(*d);
}

RenderPipelineState* Device::newRenderPipelineStateWithDescriptor(const RenderPipelineDescriptor* d,
                                                                  std::string* error)
{
    // Only the vertex function is required; a pipeline without a fragment function is accepted.
    // The error text is written only on failure and only when the caller passed a string, so
    // success leaves its old contents in place.
    if (!d || !d->vertexFunction)
    {
        if (error)
            *error = "the pipeline has no vertex function";
        return nullptr;
    }
    // The place of this line decides what is counted: a pipeline refused below for a vertex format
    // is included, one without a vertex function is not.
    m_PipelineStates.fetch_add(1, std::memory_order_relaxed);
    // An attribute that reads a buffer needs a format.
    if (d->vertexDescriptor)
        for (int i = 0; i < VertexDescriptor::kMaxAttributes; ++i)
        {
            const VertexAttributeDescriptor* a = d->vertexDescriptor->attribute(i);
            // Untouched attributes have buffer index 0 and format 0 and must pass, so a missing
            // format is reported only for a non-zero buffer index. Attribute 3 with buffer 1 and
            // format 0 fails and is named in the error.
            if (a->bufferIndex != 0 && a->format == 0)
            {
                if (error)
                    *error = "vertex attribute " + std::to_string(i) + " has an invalid vertex format";
                return nullptr;
            }
        }
    return new RenderPipelineState(*d);
}

Library* Device::newLibraryWithSource(const std::string& source, std::string* error)
{
    {
        // Testing, copying and clearing happen under one lock, so a pending error fails exactly
        // one call even when several threads create libraries. It is used up even if the caller
        // passed no error string.
        std::lock_guard<std::mutex> lock(g_CompileErrorMutex);
        if (!g_CompileError.empty())
        {
            if (error)
                *error = g_CompileError;
            g_CompileError.clear();
            return nullptr;
        }
    }
    // The text is not parsed here; a bad or missing function first shows when newFunctionWithName
    // finds no match.
    return new Library(source);
}

void SetLibraryCompileErrorForTests(const std::string& error)
{
    // A second call before any library is made replaces the pending text instead of queuing
    // another failure.
    std::lock_guard<std::mutex> lock(g_CompileErrorMutex);
    g_CompileError = error;
}

extern "C" Device* MTLCreateSystemDefaultDevice()
{
    if (!plat::CurrentProfile().metal)
        return nullptr;
    // Each call makes a separate device with its own state counters at zero, so counts taken from
    // one device do not include states made through another.
    return new Device();
}

// ---- Layer ----

Drawable* MetalLayer::nextDrawable()
{
    if (!m_Device || m_DrawableWidth == 0 || m_DrawableHeight == 0)
        return nullptr;
    // Lives on the stack although it is reference counted, which works because the device only
    // reads it during the call. It must not be autoreleased or held in a Ref that outlives this
    // function, as the last release would delete it.
    TextureDescriptor d;
    d.pixelFormat = m_PixelFormat;
    d.width = m_DrawableWidth;
    d.height = m_DrawableHeight;
    auto texture = Ref<Texture>::Adopt(m_Device->newTextureWithDescriptor(&d));
    // Reached when the device refuses the layer's settings, for example a pixel format with no
    // storage or a side above 16384.
    if (!texture)
        return nullptr;
    // Set here because the descriptor has no such field; the layer is a friend of Texture for this
    // purpose.
    texture->m_FramebufferOnly = m_FramebufferOnly;
    // The drawable shares ownership of the texture but keeps only a plain pointer to the layer, so
    // it does not keep the layer alive. Every call makes a new texture; none are reused.
    return static_cast<Drawable*>((new Drawable(this, texture))->autorelease());
}
} // namespace mtl
