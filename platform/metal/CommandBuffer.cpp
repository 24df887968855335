// Command buffers of the recording Metal stand-in: encoding, running the commands at
// commit, the trace, presenting drawables and the completion thread.
#include "platform/metal/Metal.h"

#include "plat/compositor.h"
#include "plat/files.h"
#include "plat/host.h"
#include "plat/view.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

namespace mtl
{
// Records Metal-style commands as a list and runs them on the CPU when the buffer is committed.
// Encoders append a trace line plus the operands to the list owned by their command buffer; commit
// ends an open encoder, executes the list on the calling thread, writes the trace and then queues
// the buffer for a completion thread. Draws rasterise nothing: texture bytes change through load
// and store actions, copies and mipmap generation. The completion thread calls the handlers first
// and only then marks the buffer completed, which is what waiters look for. The trace file and its
// path are shared by the command buffers and guarded by one mutex.
struct AttachmentRecord
{
    Ref<Texture> texture;
    uint32_t level = 0, slice = 0;
    uint32_t load = LoadActionDontCare, store = StoreActionDontCare;
    Ref<Texture> resolve;
    uint32_t resolveLevel = 0, resolveSlice = 0;
    ClearColor color;
    double depth = 1.0;
    uint32_t stencil = 0;
    enum Kind
    {
        kColor,
        kDepth,
        kStencil
    } kind = kColor;
    int index = 0;
};

// A tagged record: kind decides which of the operand fields below mean something, and the rest
// keep their defaults. The Ref members hold references, so resources named by a command live at
// least until the command buffer deletes its list.
struct Command
{
    enum Kind
    {
        kBeginRenderPass,
        kEndRenderPass,
        // Execute does nothing for these but copy the line to the trace; what a draw needs from
        // the state is stored in the draw command itself.
        kRenderState, // encoder state: traced only
        kDraw,
        kCopyTexture,
        kCopyBuffer,
        kGenerateMipmaps,
        kEndBlit,
        kPresent,
    } kind;
    Command(Kind k, std::string text, std::vector<AttachmentRecord> records = {})
        : kind(k), line(std::move(text)), attachments(std::move(records))
    {
    }
    std::string line; // the trace line (draws: completed with the values as run)
    std::vector<AttachmentRecord> attachments;
    // Draws: the buffers at index 0 of each stage.
    Ref<Buffer> vertexBuffer0, fragmentBuffer0;
    // Byte offsets into the two buffers above, as they were when the draw was encoded.
    size_t vertexOffset0 = 0, fragmentOffset0 = 0;
    // Blits.
    Ref<Texture> source, destination;
    uint32_t sourceSlice = 0, sourceLevel = 0, destinationSlice = 0, destinationLevel = 0;
    Origin sourceOrigin, destinationOrigin;
    Size size;
    Ref<Buffer> sourceBuffer, destinationBuffer;
    size_t sourceOffset = 0, destinationOffset = 0, byteCount = 0;
    Ref<Drawable> drawable;
};

namespace
{
// Guards g_Trace and g_TracePath, since commits and SetTraceFile may come from different threads.
std::mutex g_TraceMutex;
std::FILE* g_Trace = nullptr;
std::string g_TracePath;
// Counts commits, not created buffers. It supplies the number in the trace's "cb" lines, so the
// first commit after a reset is "cb 1".
std::atomic<uint64_t> g_CommandBufferCount{0};

const char* LoadName(uint32_t action)
{
    switch (action)
    {
    case LoadActionLoad: return "Load";
    case LoadActionClear: return "Clear";
    default: return "DontCare";
    }
}

const char* StoreName(uint32_t action)
{
    switch (action)
    {
    case StoreActionStore: return "Store";
    case StoreActionMultisampleResolve: return "MultisampleResolve";
    default: return "DontCare";
    }
}

const char* PrimitiveName(uint32_t type)
{
    switch (type)
    {
    case PrimitiveTypePoint: return "Point";
    case PrimitiveTypeLine: return "Line";
    case PrimitiveTypeLineStrip: return "LineStrip";
    case PrimitiveTypeTriangle: return "Triangle";
    case PrimitiveTypeTriangleStrip: return "TriangleStrip";
    default: return "Unknown";
    }
}

std::string Number(double value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%g", value);
    return text;
}

// The first 16 floats of the buffer at the offset, as many as it holds, "%g" with commas.
std::string Floats(const Ref<Buffer>& buffer, size_t offset)
{
    // This test must come before the subtraction below, which is unsigned and would wrap to a huge
    // count for an offset past the end.
    if (!buffer || offset >= buffer->length())
        return "none";
    // Counts whole floats only: a 40-byte buffer read from offset 8 has 32 bytes left and gives 8
    // values, while a tail of one to three bytes is ignored.
    const size_t count = std::min<size_t>(16, (buffer->length() - offset) / sizeof(float));
    std::string text;
    for (size_t i = 0; i < count; ++i)
    {
        float value;
        // Copied rather than read through a float pointer, because the offset need not be a
        // multiple of four.
        std::memcpy(&value, static_cast<const uint8_t*>(buffer->contents()) + offset + i * sizeof(float),
                    sizeof(value));
        if (i)
            text += ',';
        text += Number(value);
    }
    // With fewer than four bytes left after the offset no float was read, and the result is
    // "none", as for a missing buffer.
    return text.empty() ? "none" : text;
}

// Converts by moving the exponent from bias 127 to bias 15 and cutting the mantissa from 23 to 10
// bits, truncating rather than rounding. For 1.5 the exponent becomes 15 and the mantissa 0x400000
// becomes 0x200, which gives 0x3E00.
uint16_t FloatToHalfBits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    const uint32_t sign = (bits >> 16) & 0x8000u;
    const int32_t exponent = static_cast<int32_t>((bits >> 23) & 0xFF) - 127 + 15;
    uint32_t mantissa = bits & 0x7FFFFFu;
    // An exponent of all ones means infinity or NaN. A NaN gets a fixed mantissa bit, since
    // shifting its own mantissa down could leave zero and turn it into infinity.
    if (((bits >> 23) & 0xFF) == 0xFF)
        return static_cast<uint16_t>(sign | 0x7C00u | (mantissa ? 0x200u : 0u));
    // Too large for a half: 65536 is 2 to the 16th, has exponent 31 here and becomes infinity with
    // its sign kept.
    if (exponent >= 31)
        return static_cast<uint16_t>(sign | 0x7C00u);
    // Below the smallest normal half the result is subnormal: the implicit leading one is made
    // explicit and shifted down. For 2 to the minus 15 the exponent is 0, and 0x800000 >> 14 gives
    // 0x200.
    if (exponent <= 0)
    {
        // Values this small vanish to a signed zero. The cutoff also keeps the shift count below
        // 32: a float zero has exponent -112 here and would otherwise shift by 126, which is
        // undefined.
        if (exponent < -10)
            return static_cast<uint16_t>(sign);
        mantissa |= 0x800000u;
        return static_cast<uint16_t>(sign | (mantissa >> (14 - exponent)));
    }
    return static_cast<uint16_t>(sign | (static_cast<uint32_t>(exponent) << 10) | (mantissa >> 13));
}

// Values outside 0 to 1 are clamped first, then rounded to the nearest step with halves going up:
// 0.5 gives 127.5 and so 128.
uint8_t Unorm8(double value)
{
    const double clamped = std::clamp(value, 0.0, 1.0);
    return static_cast<uint8_t>(std::lround(clamped * 255.0));
}

// The same conversion for a channel of the given number of bits: with 5 bits the largest value is
// 31, so 0.5 gives 15.5 and rounds to 16. The result never exceeds the field, so callers can
// combine channels with shifts and ORs without masking.
uint32_t UnormBits(double value, int bits)
{
    const double clamped = std::clamp(value, 0.0, 1.0);
    return static_cast<uint32_t>(std::lround(clamped * double((1u << bits) - 1)));
}

// One pixel of the clear value in the attachment's format (zeros for formats a clear
// does not know).
std::vector<uint8_t> ClearPixel(const AttachmentRecord& a, uint32_t format)
{
    const PixelFormatInfo info = GetPixelFormatInfo(format);
    // At least one byte even when the format reports no block size, so FillPixels always gets a
    // pixel it can step by.
    std::vector<uint8_t> pixel(size_t(std::max(info.bytesPerBlock, 1)), 0);
    const ClearColor& c = a.color;
    auto put16 = [&pixel](size_t at, uint16_t v) { std::memcpy(pixel.data() + at, &v, 2); };
    auto put32 = [&pixel](size_t at, uint32_t v) { std::memcpy(pixel.data() + at, &v, 4); };
    auto putF = [&pixel](size_t at, float v) { std::memcpy(pixel.data() + at, &v, 4); };
    // The texture's format, not the attachment's kind, chooses the value: depth and stencil
    // formats take their own clear fields and the others take the colour. Cases that assign pixel
    // replace the whole vector, so their byte count must equal the format's pixel size.
    switch (format)
    {
    case PixelFormatBGRA8Unorm:
    case PixelFormatBGRA8Unorm_sRGB:
        pixel = {Unorm8(c.blue), Unorm8(c.green), Unorm8(c.red), Unorm8(c.alpha)};
        break;
    case PixelFormatRGBA8Unorm:
    case PixelFormatRGBA8Unorm_sRGB:
        pixel = {Unorm8(c.red), Unorm8(c.green), Unorm8(c.blue), Unorm8(c.alpha)};
        break;
    case PixelFormatR8Unorm:
    case PixelFormatR8Unorm_sRGB: pixel = {Unorm8(c.red)}; break;
    case PixelFormatA8Unorm: pixel = {Unorm8(c.alpha)}; break;
    case PixelFormatB5G6R5Unorm:
        // Blue sits in the lowest bits and red in the highest: opaque red gives 31 << 11, which is
        // 0xF800.
        put16(0, static_cast<uint16_t>(UnormBits(c.blue, 5) | UnormBits(c.green, 6) << 5 | UnormBits(c.red, 5) << 11));
        break;
    case PixelFormatABGR4Unorm:
        // Alpha has the lowest four bits here, so opaque red gives 0xF00F.
        put16(0, static_cast<uint16_t>(UnormBits(c.alpha, 4) | UnormBits(c.blue, 4) << 4 | UnormBits(c.green, 4) << 8 |
                                       UnormBits(c.red, 4) << 12));
        break;
    case PixelFormatA1BGR5Unorm:
        // The single alpha bit is the lowest one, so opaque red gives 0xF801.
        put16(0, static_cast<uint16_t>(UnormBits(c.alpha, 1) | UnormBits(c.blue, 5) << 1 | UnormBits(c.green, 5) << 6 |
                                       UnormBits(c.red, 5) << 11));
        break;
    case PixelFormatRGB10A2Unorm:
        // Red is lowest and alpha takes the top two bits, so opaque red gives 0xC00003FF.
        put32(0, UnormBits(c.red, 10) | UnormBits(c.green, 10) << 10 | UnormBits(c.blue, 10) << 20 |
                     UnormBits(c.alpha, 2) << 30);
        break;
    case PixelFormatR16Float: put16(0, FloatToHalfBits(float(c.red))); break;
    case PixelFormatRG16Float:
        put16(0, FloatToHalfBits(float(c.red)));
        put16(2, FloatToHalfBits(float(c.green)));
        break;
    case PixelFormatRGBA16Float:
        put16(0, FloatToHalfBits(float(c.red)));
        put16(2, FloatToHalfBits(float(c.green)));
        put16(4, FloatToHalfBits(float(c.blue)));
        put16(6, FloatToHalfBits(float(c.alpha)));
        break;
    case PixelFormatR32Float: putF(0, float(c.red)); break;
    case PixelFormatRG32Float:
        putF(0, float(c.red));
        putF(4, float(c.green));
        break;
    case PixelFormatRGBA32Float:
        putF(0, float(c.red));
        putF(4, float(c.green));
        putF(8, float(c.blue));
        putF(12, float(c.alpha));
        break;
    // The colour is converted to an integer as it stands, without the 0 to 1 scaling of the unorm
    // formats: a red of 7.0 stores 7.
    case PixelFormatR32Uint: put32(0, uint32_t(c.red)); break;
    case PixelFormatDepth32Float: putF(0, float(a.depth)); break;
    case PixelFormatStencil8: pixel = {static_cast<uint8_t>(a.stencil)}; break;
    default: break;
    }
    return pixel;
}

// Repeats the pixel over the whole level. A remainder shorter than one pixel is left alone: 10
// bytes with a 4-byte pixel fill the first 8.
void FillPixels(std::vector<uint8_t>& bytes, const std::vector<uint8_t>& pixel)
{
    // An empty pixel would never advance the loop below, which would then run forever.
    if (pixel.empty())
        return;
    for (size_t at = 0; at + pixel.size() <= bytes.size(); at += pixel.size())
        std::memcpy(bytes.data() + at, pixel.data(), pixel.size());
}

// Overwrites contents that Metal leaves undefined with one fixed byte value, so code relying on
// them gets a repeatable pattern instead of plausible old pixels. A level or slice the texture
// does not have is ignored.
void Poison(const AttachmentRecord& a)
{
    if (a.texture && a.level < a.texture->mipmapLevelCount() && a.slice < a.texture->sliceCount())
    {
        std::vector<uint8_t>& bytes = a.texture->storage(a.level, a.slice);
        std::fill(bytes.begin(), bytes.end(), kPoisonByte);
    }
}

void ApplyLoad(const AttachmentRecord& a)
{
    if (!a.texture || a.level >= a.texture->mipmapLevelCount() || a.slice >= a.texture->sliceCount())
        return;
    // LoadActionLoad matches neither branch and so keeps the bytes from earlier work, which is
    // exactly what it asks for.
    if (a.load == LoadActionClear)
        FillPixels(a.texture->storage(a.level, a.slice), ClearPixel(a, a.texture->pixelFormat()));
    else if (a.load == LoadActionDontCare)
        Poison(a);
}

// Averages the samples of every pixel into the resolve texture (byte-wise for 8-bit
// channels; other formats take sample 0).
void Resolve(const AttachmentRecord& a)
{
    Texture* src = a.texture.get();
    Texture* dst = a.resolve.get();
    // The formats must match because the source's pixel size is used below to step through both
    // textures. A mismatch or a missing resolve texture makes the resolve do nothing.
    if (!src || !dst || src->pixelFormat() != dst->pixelFormat() || a.level >= src->mipmapLevelCount() ||
        a.resolveLevel >= dst->mipmapLevelCount() || a.resolveSlice >= dst->sliceCount())
        return;
    // Only the area the two levels share is written, so a larger resolve level keeps its remaining
    // pixels.
    const uint32_t w = std::min(src->levelWidth(a.level), dst->levelWidth(a.resolveLevel));
    const uint32_t h = std::min(src->levelHeight(a.level), dst->levelHeight(a.resolveLevel));
    const size_t bpp = size_t(GetPixelFormatInfo(src->pixelFormat()).bytesPerBlock);
    const uint32_t samples = src->sampleCount();
    const std::vector<uint8_t>& in = src->storage(a.level, a.slice);
    std::vector<uint8_t>& out = dst->storage(a.resolveLevel, a.resolveSlice);
    const uint32_t f = src->pixelFormat();
    const bool bytewise = f == PixelFormatBGRA8Unorm || f == PixelFormatBGRA8Unorm_sRGB || f == PixelFormatRGBA8Unorm ||
                          f == PixelFormatRGBA8Unorm_sRGB || f == PixelFormatR8Unorm || f == PixelFormatA8Unorm;
    // The samples of one pixel lie next to each other, so a source row is the plain row length
    // times the sample count. With 4 samples of 4 bytes, pixel 3 of a row starts at byte 48.
    const size_t srcRow = src->levelRowBytes(a.level) * samples;
    const size_t dstRow = dst->levelRowBytes(a.resolveLevel);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x)
        {
            const uint8_t* pixel = in.data() + y * srcRow + size_t(x) * samples * bpp;
            uint8_t* target = out.data() + y * dstRow + x * bpp;
            for (size_t b = 0; b < bpp; ++b)
            {
                // Averaging single bytes of a packed or floating-point channel would give a
                // meaningless number, so one sample is copied whole.
                if (!bytewise)
                {
                    target[b] = pixel[b];
                    continue;
                }
                uint32_t sum = 0;
                for (uint32_t s = 0; s < samples; ++s)
                    sum += pixel[s * bpp + b];
                // Adding half the sample count rounds to the nearest value: samples 255, 255, 0
                // and 0 sum to 510, and 512 / 4 gives 128.
                target[b] = static_cast<uint8_t>((sum + samples / 2) / samples);
            }
        }
}

// Runs when a pass ends. StoreActionStore needs no work because the bytes are already in the
// texture, and a resolve leaves the multisampled source as it was.
void ApplyStore(const AttachmentRecord& a)
{
    if (a.store == StoreActionMultisampleResolve)
        Resolve(a);
    else if (a.store == StoreActionDontCare)
        Poison(a);
}

// Copies through a temporary block of memory: the source region is read completely before anything
// is written, so source and destination may overlap in one texture.
void CopyTexture(const Command& c)
{
    Texture* src = c.source.get();
    Texture* dst = c.destination.get();
    if (!src || !dst || src->pixelFormat() != dst->pixelFormat() || src->sampleCount() != 1 || dst->sampleCount() != 1)
        return;
    const Region from{c.sourceOrigin, c.size};
    const Region to{c.destinationOrigin, c.size};
    const PixelFormatInfo info = GetPixelFormatInfo(src->pixelFormat());
    // Sizes are rounded up to whole blocks: 10 texels in 4-wide blocks of 8 bytes need 3 blocks,
    // or 24 bytes a row. For formats with 1 x 1 blocks this is simply width times pixel size.
    const size_t row = (c.size.width + info.blockWidth - 1) / info.blockWidth * size_t(info.bytesPerBlock);
    const size_t rows = (c.size.height + info.blockHeight - 1) / info.blockHeight * c.size.depth;
    // An empty size, or a format without a known block size, ends here and copies nothing.
    if (row == 0 || rows == 0)
        return;
    std::vector<uint8_t> bytes(row * rows);
    // The destination is written only if the read succeeded; otherwise the zero-filled temporary
    // would replace its contents.
    if (src->getBytes(bytes.data(), row, 0, from, c.sourceLevel, c.sourceSlice))
        dst->replaceRegion(to, c.destinationLevel, c.destinationSlice, bytes.data(), row, 0);
}

// A range that does not fit is refused whole, not shortened. Comparing with length minus offset
// avoids an addition that could wrap: in a 100-byte buffer, 20 bytes from offset 90 fail because
// only 10 remain.
void CopyBuffer(const Command& c)
{
    Buffer* src = c.sourceBuffer.get();
    Buffer* dst = c.destinationBuffer.get();
    if (!src || !dst || c.sourceOffset > src->length() || c.byteCount > src->length() - c.sourceOffset ||
        c.destinationOffset > dst->length() || c.byteCount > dst->length() - c.destinationOffset)
        return;
    // memmove, since source and destination may be overlapping ranges of the same buffer.
    std::memmove(static_cast<uint8_t*>(dst->contents()) + c.destinationOffset,
                 static_cast<const uint8_t*>(src->contents()) + c.sourceOffset, c.byteCount);
}

// Each level from the one above: 2 x 2 box averages for 8-bit channels, the top-left
// texel for other uncompressed formats; compressed textures are left alone.
void GenerateMipmaps(Texture& texture)
{
    const PixelFormatInfo info = GetPixelFormatInfo(texture.pixelFormat());
    if (info.compressed || info.bytesPerBlock == 0 || texture.sampleCount() != 1)
        return;
    const uint32_t f = texture.pixelFormat();
    const bool bytewise = f == PixelFormatBGRA8Unorm || f == PixelFormatBGRA8Unorm_sRGB || f == PixelFormatRGBA8Unorm ||
                          f == PixelFormatRGBA8Unorm_sRGB || f == PixelFormatR8Unorm || f == PixelFormatA8Unorm;
    const size_t bpp = size_t(info.bytesPerBlock);
    // Levels must be built in rising order, because each reads the one built just before it. Level
    // 0 is only read.
    for (uint32_t level = 1; level < texture.mipmapLevelCount(); ++level)
        for (uint32_t slice = 0; slice < texture.sliceCount(); ++slice)
        {
            const std::vector<uint8_t>& up = texture.storage(level - 1, slice);
            std::vector<uint8_t>& down = texture.storage(level, slice);
            const uint32_t uw = texture.levelWidth(level - 1), uh = texture.levelHeight(level - 1);
            const uint32_t w = texture.levelWidth(level), h = texture.levelHeight(level);
            const uint32_t ud = texture.levelDepth(level - 1), d = texture.levelDepth(level);
            for (uint32_t z = 0; z < d; ++z)
                for (uint32_t y = 0; y < h; ++y)
                    for (uint32_t x = 0; x < w; ++x)
                    {
                        // Texels are addressed as tightly packed rows and depth slices, with no
                        // padding between them.
                        uint8_t* out = down.data() + ((size_t(z) * h + y) * w + x) * bpp;
                        // Depth is not averaged: each slice of a 3D level takes every second slice
                        // of the level above, clamped to its last one.
                        const uint32_t uz = std::min(z * 2, ud - 1);
                        // Coordinates are clamped to the edge, which a level one texel wide or
                        // high needs: for x = 0 the right neighbour would be column 1, and column
                        // 0 is used twice instead.
                        auto texel = [&](uint32_t sx, uint32_t sy) {
                            return up.data() +
                                   ((size_t(uz) * uh + std::min(sy, uh - 1)) * uw + std::min(sx, uw - 1)) * bpp;
                        };
                        if (!bytewise)
                        {
                            std::memcpy(out, texel(x * 2, y * 2), bpp);
                            continue;
                        }
                        for (size_t b = 0; b < bpp; ++b)
                        {
                            const uint32_t sum = texel(x * 2, y * 2)[b] + texel(x * 2 + 1, y * 2)[b] +
                                                 texel(x * 2, y * 2 + 1)[b] + texel(x * 2 + 1, y * 2 + 1)[b];
                            // The added 2 rounds to nearest: 10, 11, 11 and 11 sum to 43, and 45 /
                            // 4 gives 11 where plain division would give 10.
                            out[b] = static_cast<uint8_t>((sum + 2) / 4);
                        }
                    }
        }
}

// ---- Completion thread ----

class Completions
{
public:
    // A single instance, created on first use. Its destructor runs at normal program exit and
    // finishes the queue there.
    static Completions& Get()
    {
        static Completions completions;
        return completions;
    }

    void Push(Ref<CommandBuffer> buffer, std::vector<CommandBuffer::Handler> handlers)
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        // The thread starts with the first committed buffer. The test is made under the lock, so
        // two committing threads cannot both start one.
        if (!m_Thread.joinable())
            m_Thread = std::thread([this] { Run(); });
        m_Queue.push_back({std::move(buffer), std::move(handlers)});
        // Counts buffers queued or being worked on, so an empty queue alone does not mean idle.
        ++m_Pending;
        m_Wake.notify_all();
    }

    // While held, committed buffers stay queued and their handlers do not start; a buffer already
    // taken off the queue still finishes. Clearing the hold wakes the thread to go on.
    void Hold(bool hold)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Held = hold;
        m_Wake.notify_all();
    }

    void WaitAll()
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        // A hold counts as done, because the queue would not drain and the caller might be the one
        // who has to lift it.
        m_Idle.wait(lock, [this] { return m_Pending == 0 || m_Held; });
    }

    // Unlike WaitAll this does not return on a hold, so a held buffer blocks the caller until
    // another thread lifts it. It must not be called from a completed handler for that handler's
    // own buffer: the status changes only after the handlers return. The caller keeps the buffer
    // alive during the wait.
    void WaitFor(const CommandBuffer* buffer)
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        m_Idle.wait(lock, [this, buffer] { return buffer->status() == CommandBufferStatusCompleted || m_Stop; });
    }

    // Lifts the hold as well as asking for the stop, so that buffers still queued are completed
    // rather than dropped.
    ~Completions()
    {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Stop = true;
            m_Held = false;
            m_Wake.notify_all();
        }
        // Joined outside the locked block above, since the thread needs the mutex to finish. No
        // thread exists if nothing was ever committed.
        if (m_Thread.joinable())
            m_Thread.join();
    }

private:
    struct Entry
    {
        Ref<CommandBuffer> buffer;
        std::vector<CommandBuffer::Handler> handlers;
    };

    void Run()
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        for (;;)
        {
            m_Wake.wait(lock, [this] { return m_Stop || (!m_Held && !m_Queue.empty()); });
            // Stopping alone is not enough to leave: the queue must also be empty, so handlers
            // waiting at shutdown still run.
            if (m_Queue.empty() && m_Stop)
                return;
            if (m_Held && !m_Stop)
                continue;
            Entry entry = std::move(m_Queue.front());
            m_Queue.pop_front();
            // Handlers run without the lock, so they may commit further buffers; Push takes this
            // same non-recursive mutex and would otherwise deadlock.
            lock.unlock();
            for (auto& handler : entry.handlers)
                handler(entry.buffer.get());
            // Destroys the closures before the status changes, so whoever sees the buffer
            // completed also knows that what its handlers captured has been let go.
            entry.handlers.clear();
            lock.lock();
            // Set under the mutex because WaitFor tests the status under it: a change between its
            // test and its sleep would go unnoticed.
            SetCompleted(entry.buffer.get());
            // The buffer may be the last reference: release it outside the lock.
            lock.unlock();
            entry.buffer.reset();
            lock.lock();
            // Lowered only after the reference is dropped, so a WaitAll that returns with nothing
            // pending finds the queue's references gone too.
            --m_Pending;
            // Serves both kinds of waiter: WaitAll looks at the count and WaitFor at the status
            // set above, hence notify_all.
            m_Idle.notify_all();
        }
    }

    static void SetCompleted(CommandBuffer* buffer);

    std::mutex m_Mutex;
    // m_Wake tells the thread there is work, a lifted hold or a stop; m_Idle tells waiters that a
    // buffer is finished.
    std::condition_variable m_Wake, m_Idle;
    std::deque<Entry> m_Queue;
    int m_Pending = 0;
    bool m_Held = false;
    bool m_Stop = false;
    std::thread m_Thread;
};
} // namespace

// The status is set by the completion thread under its lock (the waiters read it).
struct CommandBufferAccess
{
    static void Complete(CommandBuffer* buffer) { buffer->m_Status.store(CommandBufferStatusCompleted); }
};

// Defined down here because it needs the complete CommandBufferAccess, which is declared after the
// class.
void Completions::SetCompleted(CommandBuffer* buffer)
{
    CommandBufferAccess::Complete(buffer);
}

// ---- Encoders ----

void CommandEncoder::Add(Command command)
{
    // Commands arriving after endEncoding or after the commit are dropped silently, so the list no
    // longer grows once it has been run.
    if (m_Ended || !m_Buffer || m_Buffer->m_Committed)
        return;
    m_Buffer->m_Commands->push_back(std::move(command));
}

// Calling it again does nothing, so a pass gets one end command and its attachments are stored
// once.
void CommandEncoder::endEncoding()
{
    if (m_Ended)
        return;
    // The kind matters when the list runs: ending a render pass applies the store actions, while
    // ending a blit is only traced. The trace line is the same for both.
    Command end{dynamic_cast<BlitCommandEncoder*>(this) ? Command::kEndBlit : Command::kEndRenderPass, "endEncoding",
                {}};
    // Must come before m_Ended is set, or Add would drop the end command itself.
    Add(std::move(end));
    m_Ended = true;
    // Frees the buffer's single encoder slot; until then requests for another encoder return null.
    if (m_Buffer && m_Buffer->m_OpenEncoder == this)
        m_Buffer->m_OpenEncoder = nullptr;
}

namespace
{
Command StateCommand(std::string line)
{
    Command c{Command::kRenderState, std::move(line), {}};
    return c;
}
} // namespace

void RenderCommandEncoder::setViewport(const Viewport& v)
{
    Add(StateCommand("setViewport x=" + Number(v.originX) + " y=" + Number(v.originY) + " width=" + Number(v.width) +
                     " height=" + Number(v.height) + " znear=" + Number(v.znear) + " zfar=" + Number(v.zfar)));
}

void RenderCommandEncoder::setScissorRect(const ScissorRect& r)
{
    Add(StateCommand("setScissorRect x=" + std::to_string(r.x) + " y=" + std::to_string(r.y) +
                     " width=" + std::to_string(r.width) + " height=" + std::to_string(r.height)));
}

void RenderCommandEncoder::setRenderPipelineState(RenderPipelineState* state)
{
    // Remembered so that later draws can name its two functions. A null state is accepted, and the
    // lines then say "none".
    m_Pipeline = state;
    Add(StateCommand(std::string("setRenderPipelineState vertex=") +
                     (state ? state->vertexFunctionName() : std::string("none")) +
                     " fragment=" + (state ? state->fragmentFunctionName() : std::string("none")) +
                     (state && !state->label.empty() ? " label=" + state->label : std::string())));
}

// A null state is traced as compare=0 write=0.
void RenderCommandEncoder::setDepthStencilState(DepthStencilState* state)
{
    Add(StateCommand("setDepthStencilState compare=" + std::to_string(state ? state->depthCompareFunction : 0) +
                     " write=" + std::to_string(state && state->depthWriteEnabled ? 1 : 0)));
}

void RenderCommandEncoder::setStencilReferenceValue(uint32_t value)
{
    Add(StateCommand("setStencilReferenceValue value=" + std::to_string(value)));
}

void RenderCommandEncoder::setCullMode(uint32_t mode)
{
    Add(StateCommand("setCullMode mode=" + std::to_string(mode)));
}

void RenderCommandEncoder::setFrontFacingWinding(uint32_t winding)
{
    Add(StateCommand("setFrontFacingWinding winding=" + std::to_string(winding)));
}

void RenderCommandEncoder::setDepthBias(float bias, float slopeScale, float clamp)
{
    Add(StateCommand("setDepthBias bias=" + Number(bias) + " slope=" + Number(slopeScale) + " clamp=" + Number(clamp)));
}

void RenderCommandEncoder::setTriangleFillMode(uint32_t mode)
{
    Add(StateCommand("setTriangleFillMode mode=" + std::to_string(mode)));
}

void RenderCommandEncoder::setVertexBuffer(Buffer* buffer, size_t offset, uint32_t index)
{
    // Only index 0 is remembered, because a draw's trace shows the floats of that slot alone.
    // Other indices appear just in their own line.
    if (index == 0)
    {
        m_VertexBuffer0 = buffer;
        m_VertexOffset0 = offset;
    }
    Add(StateCommand("setVertexBuffer index=" + std::to_string(index) + " offset=" + std::to_string(offset) +
                     " length=" + std::to_string(buffer ? buffer->length() : 0)));
}

void RenderCommandEncoder::setFragmentBuffer(Buffer* buffer, size_t offset, uint32_t index)
{
    // As for vertex buffers: slot 0 is kept for the draws that follow, and setting it to null
    // makes them print "none" for fs0.
    if (index == 0)
    {
        m_FragmentBuffer0 = buffer;
        m_FragmentOffset0 = offset;
    }
    Add(StateCommand("setFragmentBuffer index=" + std::to_string(index) + " offset=" + std::to_string(offset) +
                     " length=" + std::to_string(buffer ? buffer->length() : 0)));
}

void RenderCommandEncoder::setVertexTexture(Texture* texture, uint32_t index)
{
    Add(StateCommand("setVertexTexture index=" + std::to_string(index) +
                     " size=" + (texture ? std::to_string(texture->width()) + "x" + std::to_string(texture->height())
                                         : std::string("none"))));
}

// Only the size is written and no reference is kept, so the trace shows which slot was set but
// does not identify the texture itself.
void RenderCommandEncoder::setFragmentTexture(Texture* texture, uint32_t index)
{
    Add(StateCommand("setFragmentTexture index=" + std::to_string(index) +
                     " size=" + (texture ? std::to_string(texture->width()) + "x" + std::to_string(texture->height())
                                         : std::string("none"))));
}

void RenderCommandEncoder::setVertexSamplerState(SamplerState*, uint32_t index)
{
    Add(StateCommand("setVertexSamplerState index=" + std::to_string(index)));
}

void RenderCommandEncoder::setFragmentSamplerState(SamplerState*, uint32_t index)
{
    Add(StateCommand("setFragmentSamplerState index=" + std::to_string(index)));
}

namespace
{
// Takes the encoder's state as it is at the draw, so a later setVertexBuffer does not alter
// earlier draws. Only references and offsets are taken, not the bytes: values written to a buffer
// after the draw but before the commit are the ones traced.
Command DrawCommand(std::string line, const Ref<RenderPipelineState>& pipeline, const Ref<Buffer>& vb, size_t vo,
                    const Ref<Buffer>& fb, size_t fo)
{
    Command c{Command::kDraw, std::move(line), {}};
    c.line += std::string(" vertexFunction=") + (pipeline ? pipeline->vertexFunctionName() : std::string("none")) +
              " fragmentFunction=" + (pipeline ? pipeline->fragmentFunctionName() : std::string("none"));
    c.vertexBuffer0 = vb;
    c.vertexOffset0 = vo;
    c.fragmentBuffer0 = fb;
    c.fragmentOffset0 = fo;
    return c;
}
} // namespace

void RenderCommandEncoder::drawPrimitives(uint32_t type, size_t vertexStart, size_t vertexCount)
{
    Add(DrawCommand(std::string("drawPrimitives primitive=") + PrimitiveName(type) +
                        " vertexStart=" + std::to_string(vertexStart) + " vertexCount=" + std::to_string(vertexCount),
                    m_Pipeline, m_VertexBuffer0, m_VertexOffset0, m_FragmentBuffer0, m_FragmentOffset0));
}

// The index buffer is used for its length only; its indices are not read and no reference is kept.
// An index type other than UInt32 is printed as UInt16.
void RenderCommandEncoder::drawIndexedPrimitives(uint32_t type, size_t indexCount, uint32_t indexType,
                                                 Buffer* indexBuffer, size_t indexBufferOffset)
{
    Add(DrawCommand(std::string("drawIndexedPrimitives primitive=") + PrimitiveName(type) +
                        " indexCount=" + std::to_string(indexCount) +
                        " indexType=" + (indexType == IndexTypeUInt32 ? "UInt32" : "UInt16") +
                        " indexOffset=" + std::to_string(indexBufferOffset) +
                        " indexLength=" + std::to_string(indexBuffer ? indexBuffer->length() : 0),
                    m_Pipeline, m_VertexBuffer0, m_VertexOffset0, m_FragmentBuffer0, m_FragmentOffset0));
}

// Records the copy without checking it; CopyTexture decides at commit whether it can be done. The
// slices and origins are kept as operands but do not appear in the trace line.
void BlitCommandEncoder::copyFromTexture(Texture* source, uint32_t sourceSlice, uint32_t sourceLevel,
                                         Origin sourceOrigin, Size sourceSize, Texture* destination,
                                         uint32_t destinationSlice, uint32_t destinationLevel,
                                         Origin destinationOrigin)
{
    Command c{Command::kCopyTexture,
              "copyFromTexture size=" + std::to_string(sourceSize.width) + "x" + std::to_string(sourceSize.height) +
                  " sourceLevel=" + std::to_string(sourceLevel) + " destinationLevel=" +
                  std::to_string(destinationLevel),
              {}};
    c.source = source;
    c.destination = destination;
    c.sourceSlice = sourceSlice;
    c.sourceLevel = sourceLevel;
    c.sourceOrigin = sourceOrigin;
    c.size = sourceSize;
    c.destinationSlice = destinationSlice;
    c.destinationLevel = destinationLevel;
    c.destinationOrigin = destinationOrigin;
    Add(std::move(c));
}

// The offsets are left out of the trace line. They are checked against the buffer lengths when the
// copy runs, so a refused copy still shows in the trace.
void BlitCommandEncoder::copyFromBuffer(Buffer* source, size_t sourceOffset, Buffer* destination,
                                        size_t destinationOffset, size_t size)
{
    Command c{Command::kCopyBuffer, "copyFromBuffer size=" + std::to_string(size), {}};
    c.sourceBuffer = source;
    c.sourceOffset = sourceOffset;
    c.destinationBuffer = destination;
    c.destinationOffset = destinationOffset;
    c.byteCount = size;
    Add(std::move(c));
}

void BlitCommandEncoder::generateMipmapsForTexture(Texture* texture)
{
    Command c{Command::kGenerateMipmaps,
              "generateMipmapsForTexture levels=" + std::to_string(texture ? texture->mipmapLevelCount() : 0), {}};
    // The texture goes into the destination slot, as its levels are what gets written. For null
    // the line says levels=0 and Execute skips the work.
    c.destination = texture;
    Add(std::move(c));
}

// ---- Command buffers ----

CommandBuffer::CommandBuffer(CommandQueue* queue) : m_Queue(queue), m_Commands(new std::vector<Command>())
{
    // The buffer holds a reference to its queue, so the caller may release the queue while buffers
    // from it are still waiting to complete. The destructor gives the reference back.
    if (m_Queue)
        m_Queue->retain();
}

CommandBuffer::~CommandBuffer()
{
    // Deleting the list also drops the references its commands hold to textures, buffers and
    // drawables.
    delete m_Commands;
    if (m_Queue)
        m_Queue->release();
}

CommandBuffer* CommandQueue::commandBuffer()
{
    // Autoreleased: a caller that keeps the buffer past the next pool drain must retain it. A
    // committed buffer is also held by the completion queue until its handlers have run.
    return static_cast<CommandBuffer*>((new CommandBuffer(this))->autorelease());
}

RenderCommandEncoder* CommandBuffer::renderCommandEncoderWithDescriptor(const RenderPassDescriptor* descriptor)
{
    // One encoder at a time: null is returned while another is open, after the commit and without
    // a descriptor, so callers must check the result.
    if (!descriptor || m_Committed || m_OpenEncoder)
        return nullptr;
    Command begin{Command::kBeginRenderPass, "renderCommandEncoderWithDescriptor", {}};
    auto describe = [&begin](const RenderPassAttachmentDescriptor* a, AttachmentRecord::Kind kind, int index,
                             const char* name) {
        // A slot without a texture takes no part: it gets no trace text and no load or store
        // action.
        if (!a || !a->texture)
            return;
        AttachmentRecord r;
        r.kind = kind;
        r.index = index;
        r.texture = a->texture;
        r.level = a->level;
        r.slice = a->slice;
        r.load = a->loadAction;
        r.store = a->storeAction;
        r.resolve = a->resolveTexture;
        r.resolveLevel = a->resolveLevel;
        r.resolveSlice = a->resolveSlice;
        std::string line = std::string(" ") + name + ": size=" + std::to_string(a->texture->width()) + "x" +
                           std::to_string(a->texture->height()) +
                           " format=" + std::to_string(a->texture->pixelFormat()) +
                           " samples=" + std::to_string(a->texture->sampleCount()) +
                           " level=" + std::to_string(a->level) + " slice=" + std::to_string(a->slice) +
                           " load=" + LoadName(a->loadAction) + " store=" + StoreName(a->storeAction);
        // The descriptor's class tells which clear value it has. The value is recorded whatever
        // the load action is, but traced only for a clear, where it has an effect.
        if (auto* color = dynamic_cast<const RenderPassColorAttachmentDescriptor*>(a))
        {
            r.color = color->clearColor;
            if (a->loadAction == LoadActionClear)
                line += " clear=" + Number(r.color.red) + "," + Number(r.color.green) + "," + Number(r.color.blue) +
                        "," + Number(r.color.alpha);
        }
        if (auto* depth = dynamic_cast<const RenderPassDepthAttachmentDescriptor*>(a))
        {
            r.depth = depth->clearDepth;
            if (a->loadAction == LoadActionClear)
                line += " clearDepth=" + Number(r.depth);
        }
        if (auto* stencil = dynamic_cast<const RenderPassStencilAttachmentDescriptor*>(a))
        {
            r.stencil = stencil->clearStencil;
            if (a->loadAction == LoadActionClear)
                line += " clearStencil=" + std::to_string(r.stencil);
        }
        begin.line += line;
        begin.attachments.push_back(std::move(r));
    };
    // The slot number goes into the trace, so a pass using only slot 1 reads "color1" and is not
    // mistaken for slot 0.
    for (int i = 0; i < RenderPassDescriptor::kMaxColorAttachments; ++i)
    {
        const std::string name = "color" + std::to_string(i);
        describe(descriptor->colorAttachment(i), AttachmentRecord::kColor, i, name.c_str());
    }
    describe(descriptor->depthAttachment.get(), AttachmentRecord::kDepth, 0, "depth");
    describe(descriptor->stencilAttachment.get(), AttachmentRecord::kStencil, 0, "stencil");
    auto* encoder = new RenderCommandEncoder(this);
    // Pushed directly, ahead of anything the new encoder can add, so the load actions run before
    // the pass's other commands.
    m_Commands->push_back(std::move(begin));
    m_OpenEncoder = encoder;
    return static_cast<RenderCommandEncoder*>(encoder->autorelease());
}

// Unlike a render pass this adds no begin line; in the trace a blit shows only its commands and
// the closing endEncoding.
BlitCommandEncoder* CommandBuffer::blitCommandEncoder()
{
    if (m_Committed || m_OpenEncoder)
        return nullptr;
    auto* encoder = new BlitCommandEncoder(this);
    m_OpenEncoder = encoder;
    return static_cast<BlitCommandEncoder*>(encoder->autorelease());
}

// Needs no encoder and runs at its place in the list: recorded before a pass's endEncoding, it
// shows the texture before that pass's store actions are applied.
void CommandBuffer::presentDrawable(Drawable* drawable)
{
    if (!drawable || m_Committed)
        return;
    Command c{Command::kPresent,
              "presentDrawable size=" + std::to_string(drawable->texture() ? drawable->texture()->width() : 0) + "x" +
                  std::to_string(drawable->texture() ? drawable->texture()->height() : 0),
              {}};
    c.drawable = drawable;
    m_Commands->push_back(std::move(c));
}

void CommandBuffer::addCompletedHandler(Handler handler)
{
    // After the commit a handler is ignored, since the list has already been handed to the
    // completion thread.
    if (!m_Committed && handler)
        m_Handlers.push_back(std::move(handler));
}

// Before the commit the draw lines lack their vs0 and fs0 values, because Execute appends those.
std::vector<std::string> CommandBuffer::commandLines() const
{
    std::vector<std::string> lines;
    for (const Command& c : *m_Commands)
        lines.push_back(c.line);
    return lines;
}

void CommandBuffer::Execute()
{
    // Collected first and written in one go under the trace lock, so lines of buffers committed on
    // different threads do not mix.
    std::vector<std::string> lines;
    // The attachments of the open pass: its end stores them.
    std::vector<AttachmentRecord> open;
    for (Command& c : *m_Commands)
    {
        switch (c.kind)
        {
        case Command::kBeginRenderPass:
            open = c.attachments;
            for (const AttachmentRecord& a : open)
                ApplyLoad(a);
            break;
        case Command::kEndRenderPass:
            for (const AttachmentRecord& a : open)
                ApplyStore(a);
            // Emptied so that the loop after the switch does not store this pass a second time,
            // which would poison or resolve it again.
            open.clear();
            break;
        case Command::kDraw:
            ++m_Draws;
            // The buffers are read here, at their state on commit, and the text is added to the
            // command itself, so commandLines shows it afterwards too.
            c.line += " vs0=" + Floats(c.vertexBuffer0, c.vertexOffset0) + " fs0=" +
                      Floats(c.fragmentBuffer0, c.fragmentOffset0);
            break;
        case Command::kCopyTexture: CopyTexture(c); break;
        case Command::kCopyBuffer: CopyBuffer(c); break;
        case Command::kGenerateMipmaps:
            if (c.destination)
                GenerateMipmaps(*c.destination.get());
            break;
        case Command::kPresent:
            // A drawable without a texture or layer still leaves its trace line but shows nothing.
            if (c.drawable && c.drawable->texture() && c.drawable->layer())
                c.drawable->layer()->Present(*c.drawable->texture());
            break;
        case Command::kRenderState:
        case Command::kEndBlit: break;
        }
        lines.push_back(c.line);
    }
    // A pass never ended stores at the commit.
    for (const AttachmentRecord& a : open)
        ApplyStore(a);
    // Taken only after the commands have run, so copies and presenting do not hold up other
    // threads' trace writes.
    std::lock_guard<std::mutex> lock(g_TraceMutex);
    if (g_Trace)
    {
        bool written =
            std::fprintf(g_Trace, "cb %llu\n", static_cast<unsigned long long>(g_CommandBufferCount.load())) > 0;
        // The write stands before the && so that each line is still attempted after a failure,
        // while written stays false once one has failed.
        for (const std::string& line : lines)
            written = std::fprintf(g_Trace, "%s\n", line.c_str()) > 0 && written;
        // Output is buffered, so an error such as a full disk may appear only at the flush.
        // Flushing per command buffer also leaves the trace whole up to the last commit if the run
        // crashes later.
        if (std::fflush(g_Trace) != 0 || !written)
        {
            // A trace with lines missing is no trace: it ends here, and so does the run.
            const int error = errno;
            std::fclose(g_Trace);
            // Cleared because the stream is closed: later commits then skip the trace, and
            // SetTraceFile does not close it twice.
            g_Trace = nullptr;
            plat::ReportOutputFailure("cannot write the Metal trace " + g_TracePath + ": " + std::strerror(error));
        }
    }
}

// The commands run before this returns, so their results are in the textures at once; only the
// handlers and the completed status come later from the other thread. A second commit does
// nothing.
void CommandBuffer::commit()
{
    if (m_Committed)
        return;
    if (m_OpenEncoder)
    {
        // An encoder still open at the commit ends here (Metal reports this as misuse).
        static_cast<CommandEncoder*>(m_OpenEncoder)->endEncoding();
    }
    // Set after the open encoder has been ended, because Add refuses commands on a committed
    // buffer and the pass's end would be lost.
    m_Committed = true;
    m_Status.store(CommandBufferStatusCommitted);
    // Raised before Execute, which reads it for the "cb" line.
    g_CommandBufferCount.fetch_add(1);
    Execute();
    std::vector<Handler> handlers;
    // Moves the handlers out of the buffer, so that the queue entry owns them and can destroy them
    // as soon as they have run.
    handlers.swap(m_Handlers);
    // The reference made here keeps the buffer alive while it waits, even if the caller has let go
    // of it.
    Completions::Get().Push(Ref<CommandBuffer>(this), std::move(handlers));
}

void CommandBuffer::waitUntilCompleted()
{
    // A buffer not yet committed would never complete, so the call returns at once instead of
    // blocking.
    if (m_Committed)
        Completions::Get().WaitFor(this);
}

// ---- Presenting ----

void MetalLayer::Present(Texture& texture)
{
    // Counted before the checks, so presents to a layer without a screen count as well.
    ++m_Presented;
    plat::Compositor& compositor = plat::Compositor::Get();
    if (!m_Screen)
        return;
    // The pixel conversion is done only when the compositor wants pixels and the layer is on the
    // main screen; otherwise the compositor is just told of the present.
    if (!compositor.NeedsPixels() || m_Screen != &plat::Screen::Main())
    {
        compositor.PresentWithoutPixels(m_Screen);
        return;
    }
    const uint32_t w = texture.width(), h = texture.height();
    const bool bgra = texture.pixelFormat() == PixelFormatBGRA8Unorm ||
                      texture.pixelFormat() == PixelFormatBGRA8Unorm_sRGB;
    const bool rgba = texture.pixelFormat() == PixelFormatRGBA8Unorm ||
                      texture.pixelFormat() == PixelFormatRGBA8Unorm_sRGB;
    // Starts as zeros, so a texture in a format other than the four handled below is presented as
    // a transparent black image of its size.
    std::vector<uint8_t> rgbaBottomUp(size_t(w) * h * 4, 0);
    if (bgra || rgba)
    {
        const std::vector<uint8_t>& top = texture.storage(0, 0);
        for (uint32_t y = 0; y < h; ++y)
        {
            const uint8_t* in = top.data() + size_t(y) * w * 4;
            // Texture rows run from the top and the compositor's from the bottom: with a height of
            // 480, row 0 is written to row 479.
            uint8_t* out = rgbaBottomUp.data() + size_t(h - 1 - y) * w * 4;
            for (uint32_t x = 0; x < w; ++x)
            {
                // BGRA has red at byte 2 and blue at byte 0, so these two swap; green and alpha
                // keep their places.
                out[x * 4 + 0] = in[x * 4 + (bgra ? 2 : 0)];
                out[x * 4 + 1] = in[x * 4 + 1];
                out[x * 4 + 2] = in[x * 4 + (bgra ? 0 : 2)];
                out[x * 4 + 3] = in[x * 4 + 3];
            }
        }
    }
    compositor.Present(m_Screen, int(w), int(h), rgbaBottomUp.data());
}

// ---- Settings ----

bool SetTraceFile(const std::string& path)
{
    // Held across closing and opening, so a commit on another thread never writes to a stream
    // being closed.
    std::lock_guard<std::mutex> lock(g_TraceMutex);
    if (g_Trace)
        std::fclose(g_Trace);
    g_Trace = nullptr;
    // An empty path turns tracing off and counts as success. False is returned only when a file
    // could not be opened, and tracing is then off too.
    if (path.empty())
        return true;
    // Named by the person: a device or a pipe with a reader may take it; the open never
    // waits for a FIFO's reader.
    g_TracePath = path;
    std::string failure;
    g_Trace = plat::OpenStreamForWriting(path, plat::WriteMode::Truncate, failure, plat::FileKinds::AlsoStreams);
    return g_Trace != nullptr;
}

void HoldCompletions(bool hold)
{
    Completions::Get().Hold(hold);
}

void WaitForCompletions()
{
    Completions::Get().WaitAll();
}

// The order matters: the hold is lifted before the wait, because WaitForCompletions returns at
// once under a hold and would leave buffers queued. The count goes back to zero only after earlier
// buffers are finished.
void ResetForTests()
{
    SetTraceFile("");
    HoldCompletions(false);
    WaitForCompletions();
    g_CommandBufferCount.store(0);
    SetLibraryCompileErrorForTests("");
    // Drained last, letting go of the autoreleased command buffers and encoders once the
    // completion thread no longer works on them.
    DrainAutoreleasePool();
}
} // namespace mtl
