/*
 * Holds the newest main-screen frame and writes it out as PNG screenshots and lines of frame
 * hashes. A frame comes as pixels, as a reader that is called only when something asks, or as a
 * mere count with no pixels; ReadKeptFrame turns a waiting reader into pixels before an output
 * uses them. While overlays are set, m_Frame holds the bare frame and m_Main the blended one;
 * otherwise m_Main is the frame itself. EndOfPass writes what is due after a pass and Finish what
 * is left. Failed outputs add to m_Errors, which decides the answer of Finish.
 */
#include "plat/compositor.h"
#include "plat/files.h"

#include "plat/view.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat
{
namespace
{
// Owned by the caller of EncodePng, so the message outlives the long jump.
struct PngWriteState
{
    std::string error;
};

// libpng does not allow an error handler to return, so this one stores the message and jumps to
// the setjmp in EncodePng.
void PngError(png_structp png, png_const_charp message)
{
    static_cast<PngWriteState*>(png_get_error_ptr(png))->error = message;
    png_longjmp(png, 1);
}

// Does nothing, so that libpng does not print its warnings to stderr.
void PngWarning(png_structp, png_const_charp) {}

// libpng reports errors by long jump: nothing with a destructor lives in this frame.
bool EncodePng(std::FILE* file, const Image& image, PngWriteState& state)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &state, &PngError, &PngWarning);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    // setjmp gives 0 on the first pass; an error in a later png call lands here again with another
    // value, and the structures are freed. With no info structure the setjmp is not reached.
    if (!info || setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const size_t stride = static_cast<size_t>(image.width) * 4u;
    for (int y = 0; y < image.height; ++y)
        png_write_row(png, image.rgba.data() + stride * static_cast<size_t>(y));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}
} // namespace

bool WritePng(const std::string& path, const Image& image, std::string& error)
{
    // png_write_row takes a bare pointer with no length, so the size must match exactly: a 2 × 3
    // image needs 24 bytes.
    if (image.width < 1 || image.height < 1 ||
        image.rgba.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4u)
    {
        error = "no image to write to " + path;
        return false;
    }
    // The file is written whole under a temporary name and renamed over the target: a
    // target that is not a regular file (a device, a FIFO, a folder, a link) would be
    // replaced, not written, so it is refused.
    struct stat existing;
    // lstat looks at the link itself, where stat would follow it and see a regular file. A path
    // that does not exist passes.
    if (::lstat(path.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode))
    {
        error = "cannot write " + path + ": it exists and is not a regular file";
        return false;
    }
    std::error_code fsError;
    std::filesystem::path target(path);
    // The error is not looked at here: if the folder could not be made, mkstemp fails below and
    // gives the reason.
    if (target.has_parent_path())
        std::filesystem::create_directories(target.parent_path(), fsError);
    // The temporary file lies in the target's folder, so the rename stays within one file system.
    // mkstemp fills in the X's in place.
    std::string temporary = path + ".tmp-XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    // mkstemp creates the file for its owner only, hence the fchmod. Once fdopen succeeds the
    // stream owns the descriptor and fclose closes it.
    std::FILE* file = fd >= 0 && ::fchmod(fd, 0644) == 0 ? ::fdopen(fd, "wb") : nullptr;
    if (!file)
    {
        // errno is read before close and unlink, which may change it.
        error = "cannot write " + path + ": " + std::strerror(errno);
        if (fd >= 0)
        {
            ::close(fd);
            ::unlink(temporary.c_str());
        }
        return false;
    }
    PngWriteState state;
    bool encoded = EncodePng(file, image, state);
    // The last buffered bytes are written here, so a full disk may show only in this result.
    bool closed = std::fclose(file) == 0;
    // The rename comes last and only after both steps succeeded, so a failure leaves an existing
    // target as it was.
    if (!encoded || !closed || std::rename(temporary.c_str(), path.c_str()) != 0)
    {
        std::remove(temporary.c_str());
        error = "cannot write " + path + (state.error.empty() ? "" : ": " + state.error);
        return false;
    }
    return true;
}

Compositor& Compositor::Get()
{
    // Never destroyed, so it can still be used while other static objects are torn down at exit.
    static Compositor& compositor = *new Compositor();
    return compositor;
}

void Compositor::Present(const Screen* screen, int width, int height, const uint8_t* rgbaBottomUp)
{
    if (screen != &Screen::Main() || width < 1 || height < 1)
        return;
    // This frame is newer than a kept one.
    m_KeptOwner = nullptr;
    m_KeptReader = nullptr;
    m_MainUndrawn = false;
    TakeFrame(width, height, rgbaBottomUp);
    ++m_Presented;
    // The CRC only for the hash file; the "hash" command computes it when it asks.
    if (m_HashFile)
        m_PassHashes.push_back({m_Tick, m_InTick, MainFrameHash()});
}

// Postponing the read pays only when a script may or may not ask. Any output already set will read
// frames anyway, so they are then taken at once.
bool Compositor::KeepsFrames() const
{
    return m_ScriptCaptures && !m_HashFile && m_Requested.empty() && m_Every == 0 && m_At.empty();
}

// Replaces an older reader without calling it: of two frames kept in a row only the second can
// ever be read. Until then m_Main still shows an earlier frame.
void Compositor::PresentKept(const Screen* screen, const void* owner, KeptFrameReader read)
{
    if (screen != &Screen::Main())
        return;
    m_KeptOwner = owner;
    m_KeptReader = std::move(read);
    ++m_Presented;
    m_MainHashKnown = false;
    m_MainUndrawn = false;
}

// Tells whether the coming frame has to be drawn because an output may read it.
bool Compositor::BeginMainFrame(bool engineCapture)
{
    if (!m_DrawsOnlyRead)
        return true;
    bool draws = m_HashFile || !m_Requested.empty() || engineCapture;
    // The next tick counts too: at tick 10 a screenshot set for 11 makes the frame drawn, one set
    // for 12 does not.
    for (const auto& [at, path] : m_At)
        draws = draws || at <= m_Tick + 1;
    // With every 5, ticks 14 and 15 are drawn for this reason and tick 13 is not.
    if (m_Every > 0)
        draws = draws || m_Tick % m_Every == 0 || (m_Tick + 1) % m_Every == 0;
    // The query may be unset, and it is asked only when nothing else needs the frame.
    draws = draws || (m_CaptureNear && m_CaptureNear());
    return m_FrameDrawn = draws;
}

// m_Main still holds an older picture, so the flag is what keeps outputs from showing it as this
// frame. A waiting reader belongs to an older frame and is dropped.
void Compositor::PresentUndrawn(const Screen* screen)
{
    if (screen != &Screen::Main())
        return;
    m_KeptOwner = nullptr;
    m_KeptReader = nullptr;
    ++m_Presented;
    m_MainUndrawn = true;
}

// Counts as one error until Reset, however often the engine reads.
void Compositor::ReportUndrawnRead()
{
    if (m_UndrawnReadReported)
        return;
    m_UndrawnReadReported = true;
    Fail("the engine read the main screen of tick " + std::to_string(m_Tick) +
         ", which was not drawn (--draw written): run with --draw every");
}

bool Compositor::CheckMainFrameDrawn(const std::string& what)
{
    if (!m_MainUndrawn)
        return true;
    Fail(what + ": the frame presented last (tick " + std::to_string(m_Tick) +
         ") was not drawn (--draw written): run with --draw every");
    return false;
}

// Lets the owner of a kept frame have it read while that is still possible; a frame kept by
// another owner stays waiting.
void Compositor::TakeKeptFrame(const void* owner)
{
    if (m_KeptReader && m_KeptOwner == owner)
        ReadKeptFrame();
}

void Compositor::ReadKeptFrame() const
{
    if (!m_KeptReader)
        return;
    // The compositor is one process-wide object, never a const one: a read of the
    // composed frame may fill it.
    Compositor& self = const_cast<Compositor&>(*this);
    // The members are cleared before the call, so a reader runs once and a nested call returns at
    // once. A moved-from std::function has no specified content, hence the explicit nullptr.
    KeptFrameReader read = std::move(self.m_KeptReader);
    self.m_KeptReader = nullptr;
    self.m_KeptOwner = nullptr;
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;
    if (read(width, height, pixels) && width > 0 && height > 0 &&
        pixels.size() == static_cast<size_t>(width) * static_cast<size_t>(height) * 4u)
        self.TakeFrame(width, height, pixels.data());
    else
    {
        // The last frame is lost: no older one stands in for it (a screenshot reports
        // that there is no frame).
        self.m_Main = Image();
        self.m_Frame = Image();
        self.m_MainHashKnown = false;
    }
}

void Compositor::TakeFrame(int width, int height, const uint8_t* rgbaBottomUp)
{
    const size_t stride = static_cast<size_t>(width) * 4u;
    m_Main.width = width;
    m_Main.height = height;
    m_Main.rgba.resize(stride * static_cast<size_t>(height));
    // Turns the rows over: for height 3, row 0 is copied from source row 2. The caller must have
    // checked that both sizes are at least 1.
    for (int y = 0; y < height; ++y)
        std::memcpy(m_Main.rgba.data() + stride * static_cast<size_t>(y),
                    rgbaBottomUp + stride * static_cast<size_t>(height - 1 - y), stride);
    // Compose draws over m_Main, so the bare frame is copied aside, but only when there are
    // overlays.
    if (!m_Overlays.empty())
    {
        m_Frame = m_Main;
        Compose();
    }
    m_MainHashKnown = false;
}

void Compositor::SetOverlay(const std::string& name, Image image)
{
    if (image.width < 1 || image.height < 1 ||
        image.rgba.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4u)
    {
        RemoveOverlay(name);
        return;
    }
    // Read before the list changes: with no overlay yet the frame lands in m_Main, from where the
    // next step moves it to m_Frame.
    ReadKeptFrame();
    if (m_Overlays.empty())
        m_Frame = std::move(m_Main);
    // A known name keeps its place in the drawing order; a new one is drawn on top.
    auto it = std::find_if(m_Overlays.begin(), m_Overlays.end(), [&](const auto& o) { return o.first == name; });
    if (it != m_Overlays.end())
        it->second = std::move(image);
    else
        m_Overlays.emplace_back(name, std::move(image));
    Compose();
}

void Compositor::RemoveOverlay(const std::string& name)
{
    auto it = std::find_if(m_Overlays.begin(), m_Overlays.end(), [&](const auto& o) { return o.first == name; });
    if (it == m_Overlays.end())
        return;
    // Must come before the erase: while an overlay is listed, the frame also goes to m_Frame,
    // which is moved back below. Read later, it would be overwritten by the older m_Frame.
    ReadKeptFrame();
    m_Overlays.erase(it);
    if (m_Overlays.empty())
    {
        m_Main = std::move(m_Frame);
        m_Frame = Image();
        m_MainHashKnown = false;
    }
    else
        Compose();
}

bool Compositor::HasOverlay(const std::string& name) const
{
    return std::any_of(m_Overlays.begin(), m_Overlays.end(), [&](const auto& o) { return o.first == name; });
}

// Starts again from the bare frame each time; blending over the last result would apply
// translucent overlays twice.
void Compositor::Compose()
{
    if (m_Frame.width > 0)
        m_Main = m_Frame;
    else
    {
        // No frame yet: black of the main screen's backing size.
        const Screen& screen = Screen::Main();
        m_Main.width = static_cast<int>(screen.GetBounds().width * screen.GetScale() + 0.5f);
        m_Main.height = static_cast<int>(screen.GetBounds().height * screen.GetScale() + 0.5f);
        if (m_Main.width < 1 || m_Main.height < 1)
        {
            m_Main = Image();
            return;
        }
        m_Main.rgba.assign(static_cast<size_t>(m_Main.width) * static_cast<size_t>(m_Main.height) * 4u, 0);
        for (size_t i = 3; i < m_Main.rgba.size(); i += 4)
            m_Main.rgba[i] = 255;
    }
    const size_t w = static_cast<size_t>(m_Main.width), h = static_cast<size_t>(m_Main.height);
    for (const auto& [name, overlay] : m_Overlays)
    {
        const size_t ow = static_cast<size_t>(overlay.width), oh = static_cast<size_t>(overlay.height);
        for (size_t y = 0; y < h; ++y)
        {
            // Stretches by integer division: an overlay of 2 rows over 3 uses rows 0, 0, 1. As y
            // is below h, the result stays below oh.
            const uint8_t* row = overlay.rgba.data() + (y * oh / h) * ow * 4u;
            uint8_t* out = m_Main.rgba.data() + y * w * 4u;
            for (size_t x = 0; x < w; ++x, out += 4)
            {
                // Nearest pixel, drawn over with its alpha.
                const uint8_t* p = row + (x * ow / w) * 4u;
                const unsigned a = p[3];
                // Adding 127 rounds to the nearest value: green 0 with alpha 128 over 40 gives (0
                // + 40 * 127 + 127) / 255 = 20.
                for (int c = 0; c < 3; ++c)
                    out[c] = static_cast<uint8_t>((p[c] * a + out[c] * (255u - a) + 127u) / 255u);
                out[3] = static_cast<uint8_t>(a + (out[3] * (255u - a) + 127u) / 255u);
            }
        }
    }
    m_MainHashKnown = false;
}

bool Compositor::NeedsPixels() const
{
    if (m_HashFile || m_ScriptCaptures || !m_Requested.empty() || m_Every > 0 || !m_At.empty())
        return true;
    return false;
}

// Only counts the frame. It is marked undrawn when BeginMainFrame last decided against drawing.
void Compositor::PresentWithoutPixels(const Screen* screen)
{
    if (screen == &Screen::Main())
    {
        ++m_Presented;
        m_MainUndrawn = !m_FrameDrawn;
    }
}

// Computed once per picture and then cached; with no frame the result is 0.
uint32_t Compositor::MainFrameHash() const
{
    ReadKeptFrame();
    if (!m_MainHashKnown)
    {
        uLong crc = crc32(0L, Z_NULL, 0);
        if (m_Main.width > 0)
        {
            // The size first: frames of one colour but another shape differ.
            uint8_t size[8];
            for (int i = 0; i < 4; ++i)
            {
                // Shifts fix the byte order, lowest first, so the hash does not depend on the
                // host: width 2 gives 2, 0, 0, 0.
                size[i] = static_cast<uint8_t>(static_cast<uint32_t>(m_Main.width) >> (8 * i));
                size[4 + i] = static_cast<uint8_t>(static_cast<uint32_t>(m_Main.height) >> (8 * i));
            }
            crc = crc32(crc, size, sizeof(size));
        }
        crc = crc32(crc, m_Main.rgba.data(), static_cast<uInt>(m_Main.rgba.size()));
        m_MainHash = static_cast<uint32_t>(crc);
        m_MainHashKnown = true;
    }
    return m_MainHash;
}

bool Compositor::SetFrameHashFile(const std::string& path, std::string& error)
{
    // The old stream is closed first and m_HashFile is overwritten below even when the open fails,
    // so it never keeps a closed stream.
    if (m_HashFile)
        std::fclose(m_HashFile);
    std::string resolved = Resolve(path);
    std::error_code fsError;
    std::filesystem::path target(resolved);
    if (target.has_parent_path())
        std::filesystem::create_directories(target.parent_path(), fsError);
    m_HashPath = resolved;
    // The hash list is written line by line, so a device or a pipe with a reader may take
    // it; the open does not wait for a FIFO's reader (one without is refused).
    std::string failure;
    m_HashFile = OpenStreamForWriting(resolved, WriteMode::Truncate, failure, FileKinds::AlsoStreams);
    if (!m_HashFile)
    {
        error = "cannot write the frame-hash file " + resolved;
        return false;
    }
    return true;
}

void Compositor::AddScreenshotAt(uint64_t tick, const std::string& path)
{
    m_At.emplace_back(tick, path);
}

void Compositor::RequestScreenshot(const std::string& path)
{
    m_Requested.push_back(path);
}

// Relative paths go under the output folder; absolute ones, and all paths when no folder is set,
// stay as given.
std::string Compositor::Resolve(const std::string& path) const
{
    if (path.empty() || path[0] == '/' || m_OutFolder.empty())
        return path;
    return m_OutFolder + "/" + path;
}

void Compositor::Fail(const std::string& message)
{
    ++m_Errors;
    std::fprintf(stderr, "vanta-player: %s\n", message.c_str());
    std::fflush(stderr);
}

void Compositor::WriteShot(const std::string& path)
{
    // Checked first, because m_Main may hold an older picture that would be written without any
    // sign of it.
    if (!CheckMainFrameDrawn("the screenshot " + Resolve(path)))
        return;
    ReadKeptFrame();
    std::string error;
    // Reading the kept frame may just have failed and emptied m_Main, so this covers a lost frame
    // as well as none at all.
    if (m_Main.width == 0)
        error = "no frame was presented before the screenshot " + Resolve(path);
    else if (WritePng(Resolve(path), m_Main, error))
        return;
    Fail(error);
}

void Compositor::WriteHashLines()
{
    if (m_HashFile && !m_PassHashes.empty())
    {
        bool written = true;
        // The print stands before "&& written", so the remaining lines are still tried after a
        // failure. A frame presented in tick 2 starts with "2", one after it with "after-2".
        for (const HashLine& line : m_PassHashes)
            written = std::fprintf(m_HashFile, line.inTick ? "%llu %08x\n" : "after-%llu %08x\n",
                                   static_cast<unsigned long long>(line.tick), line.hash) > 0 &&
                      written;
        // Flushing each pass brings a write error out now. The file is then given up, so a broken
        // one is reported once and not in each pass.
        if (std::fflush(m_HashFile) != 0 || !written)
        {
            Fail("cannot write the frame-hash file " + m_HashPath + ": " + std::strerror(errno));
            std::fclose(m_HashFile);
            m_HashFile = nullptr;
        }
    }
    m_PassHashes.clear();
}

bool Compositor::Finish(uint64_t tick)
{
    // A second call writes nothing and repeats the answer.
    if (m_Finished)
        return m_Errors == 0;
    m_Finished = true;
    WriteHashLines();
    for (const std::string& path : m_Requested)
        WriteShot(path);
    m_Requested.clear();
    // Whatever is still listed can no longer come, so each entry counts as an error.
    for (const auto& [at, path] : m_At)
        Fail("the run ended at tick " + std::to_string(tick) + ", before the screenshot at tick " +
             std::to_string(at) + " (" + Resolve(path) + ")");
    m_At.clear();
    if (m_HashFile)
    {
        if (std::fclose(m_HashFile) != 0)
            Fail("cannot write the frame-hash file " + m_HashPath + ": " + std::strerror(errno));
        m_HashFile = nullptr;
    }
    return m_Errors == 0;
}

void Compositor::EndOfPass(uint64_t tick)
{
    WriteHashLines();

    for (auto it = m_At.begin(); it != m_At.end();)
    {
        // Not an equality test: if ticks are skipped, the screenshot is taken at the first pass at
        // or after its tick.
        if (tick >= it->first)
        {
            WriteShot(it->second);
            it = m_At.erase(it);
        }
        else
            ++it;
    }
    // Several passes can end at the same tick, so the last one shot is remembered. With every 3,
    // tick 6 gives shot-000006.png once.
    if (m_Every > 0 && tick > 0 && tick % m_Every == 0 && tick != m_LastEveryTick)
    {
        m_LastEveryTick = tick;
        char name[64];
        std::snprintf(name, sizeof(name), "shot-%06llu.png", static_cast<unsigned long long>(tick));
        WriteShot(name);
    }
    for (const std::string& path : m_Requested)
        WriteShot(path);
    m_Requested.clear();
}

void Compositor::Reset()
{
    // The assignment below overwrites the pointer, so the stream has to be closed before it.
    if (m_HashFile)
        std::fclose(m_HashFile);
    *this = Compositor();
}
} // namespace plat
