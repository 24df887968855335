#pragma once
// The compositor: receives the frames that GL layers present on the main screen (the
// only frames it keeps: other screens' frames are not read back), keeps the last one,
// draws the overlays of the UIKit stand-ins over it on the CPU (the launch splash while
// it is up), and at the end of each host pass writes the due screenshots of the composed
// screen (PNG, RGBA, view orientation, backing-pixel size) and one CRC line per frame
// presented on the main screen, numbered by the display-link tick it was presented at.
// Main thread only.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace plat
{
class Screen;

// An RGBA8 image, rows top first.
struct Image
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

// Writes an RGBA8 image as PNG, whole (a temporary file, then a rename); creates the
// folder. False with a message in error.
bool WritePng(const std::string& path, const Image& image, std::string& error);

class Compositor
{
public:
    static Compositor& Get();

    // A layer presented a frame: rows bottom first (as GL reads them).
    void Present(const Screen* screen, int width, int height, const uint8_t* rgbaBottomUp);
    // Whether the next main-screen frame must be read back: the frame-hash file is
    // on, the script asks for hashes or screenshots, or a screenshot is still to come.
    // Otherwise a layer presents without reading its pixels (PresentWithoutPixels).
    bool NeedsPixels() const;
    void PresentWithoutPixels(const Screen* screen);
    // The script holds "hash" or "screenshot" lines: every frame may be asked for, so
    // every frame is read back or kept (KeepsFrames).
    void SetScriptCaptures(bool captures) { m_ScriptCaptures = captures; }
    // Whether a layer that can keep a copy of its frame may present it with
    // PresentKept instead of reading it back: the frame is wanted only if a script line
    // asks for it later (no frame-hash file, no screenshot due or asked for).
    bool KeepsFrames() const;
    // Reads a kept frame: its size and rows bottom first; false when it cannot.
    using KeptFrameReader = std::function<bool(int& width, int& height, std::vector<uint8_t>& rgbaBottomUp)>;
    // A layer presented a frame that it keeps: the pixels are read through `read` only
    // when the main screen's frame is asked for (a screenshot, a hash, an overlay), at
    // most once; a frame presented later replaces it. `owner` is the keeper.
    void PresentKept(const Screen* screen, const void* owner, KeptFrameReader read);
    // The keeper goes away: its kept frame, if any, is read now.
    void TakeKeptFrame(const void* owner);

    // --draw written: the main screen's frames are drawn only where an output may read
    // them (DrawsMainFrame); off (every frame drawn) by default.
    void SetDrawsOnlyReadFrames(bool on) { m_DrawsOnlyRead = on; }
    bool DrawsOnlyReadFrames() const { return m_DrawsOnlyRead; }
    // A main-screen frame begins: whether it is drawn. Every frame is, unless only read
    // frames are: then one is drawn while the frame-hash file is on, a scripted
    // screenshot waits for the pass's end, a --screenshot-at or --screenshot-every shot
    // falls due at this tick or the next, a script line that reads the last frame may
    // come before the next frame (SetCaptureNearQuery), or the engine waits to capture it
    // (engineCapture). The answer holds for the frames presented until the next call
    // (MainFrameDrawn).
    bool BeginMainFrame(bool engineCapture);
    bool MainFrameDrawn() const { return m_FrameDrawn; }
    // The host's answer to whether a "hash" or "screenshot" line may be delivered before
    // the next frame is presented (asked as each frame begins; none: never).
    void SetCaptureNearQuery(std::function<bool()> query) { m_CaptureNear = std::move(query); }
    // A layer presented a main-screen frame that was not drawn: the frame is counted,
    // and asking for its pixels (a screenshot, a hash) is an error.
    void PresentUndrawn(const Screen* screen);
    // The engine read the back buffer of a frame that was not drawn: an error (the
    // pixels it got are not the frame's).
    void ReportUndrawnRead();
    // False, with the error reported for `what` (an output that reads the last frame),
    // when the last presented main-screen frame was not drawn.
    bool CheckMainFrameDrawn(const std::string& what);

    // Output settings: relative paths are taken from outFolder.
    void SetOutFolder(const std::string& folder) { m_OutFolder = folder; }
    // --frame-hash: one line per frame presented on the main screen: "<tick> <crc32>"
    // for a frame of display-link tick <tick>, "after-<tick> <crc32>" for a frame
    // presented outside a tick (activation, the stop sequence) after <tick> ticks.
    bool SetFrameHashFile(const std::string& path, std::string& error);
    // The host runs display-link tick `tick` (frames presented now belong to it), or,
    // with inTick false, runs outside a tick after `tick` ticks.
    void SetTick(uint64_t tick, bool inTick)
    {
        m_Tick = tick;
        m_InTick = inTick;
    }
    // --screenshot-at TICK:PATH and --screenshot-every N (shot-<tick>.png).
    void AddScreenshotAt(uint64_t tick, const std::string& path);
    void SetScreenshotEvery(uint64_t ticks) { m_Every = ticks; }
    // A screenshot at the end of the current pass (scripted "screenshot").
    void RequestScreenshot(const std::string& path);
    // Where an output path points: a relative one is taken from the out folder.
    std::string ResolveOutputPath(const std::string& path) const { return Resolve(path); }

    // End of a host pass: writes the hash lines of the pass's frames and the due
    // screenshots of the last composed main-screen frame. tick = display-link ticks
    // so far.
    void EndOfPass(uint64_t tick);

    // A picture over the main screen while it is set (one per name, drawn in the order
    // the names were first set), stretched over the whole screen: RGBA rows top first,
    // already turned to the view orientation. Before the first frame it lies over black
    // of the main screen's backing size. An empty image removes the overlay.
    void SetOverlay(const std::string& name, Image image);
    void RemoveOverlay(const std::string& name);
    bool HasOverlay(const std::string& name) const;

    // The main screen as composed: the last frame with the overlays over it.
    const Image& MainFrame() const
    {
        ReadKeptFrame();
        return m_Main;
    }
    uint64_t PresentedFrames() const { return m_Presented; }
    // CRC-32 of the main screen's last frame, over its width and height (32-bit, little
    // endian) and then its pixels (0 before any); computed when first asked.
    uint32_t MainFrameHash() const;
    // Errors so far (unwritable screenshot or hash file); printed when they happen.
    int ErrorCount() const { return m_Errors; }

    // The end of the run (also on an exit from inside a frame): writes the hash lines
    // still pending and the screenshots asked for in this pass, reports each
    // --screenshot-at that never came due, closes the hash file. False when any
    // output of the run was lost. Later calls only answer.
    bool Finish(uint64_t tick);

    // Back to the state at process start (tests); closes the hash file.
    void Reset();

private:
    std::string Resolve(const std::string& path) const;
    void WriteShot(const std::string& path);
    void WriteHashLines();
    void Fail(const std::string& message);
    // m_Main from the last frame (m_Frame while overlays are set) and the overlays.
    void Compose();
    // The frame as the main screen's last (rows bottom first), composed with the overlays.
    void TakeFrame(int width, int height, const uint8_t* rgbaBottomUp);
    // A kept frame becomes the last frame (m_Main), read through its keeper.
    void ReadKeptFrame() const;

    Image m_Main;
    // The last presented frame itself while overlays are set (m_Main holds it otherwise).
    Image m_Frame;
    std::vector<std::pair<std::string, Image>> m_Overlays;
    mutable uint32_t m_MainHash = 0;
    mutable bool m_MainHashKnown = true;
    uint64_t m_Presented = 0;
    struct HashLine
    {
        uint64_t tick;
        bool inTick;
        uint32_t hash;
    };
    std::vector<HashLine> m_PassHashes;
    uint64_t m_Tick = 0;
    bool m_InTick = false;
    std::string m_OutFolder;
    std::FILE* m_HashFile = nullptr;
    std::vector<std::pair<uint64_t, std::string>> m_At;
    uint64_t m_Every = 0;
    uint64_t m_LastEveryTick = 0;
    std::vector<std::string> m_Requested;
    std::string m_HashPath;
    bool m_ScriptCaptures = false;
    // The frame presented last with PresentKept, not read yet.
    const void* m_KeptOwner = nullptr;
    KeptFrameReader m_KeptReader;
    bool m_Finished = false;
    bool m_DrawsOnlyRead = false;
    bool m_FrameDrawn = true;
    std::function<bool()> m_CaptureNear;
    // The last presented main-screen frame was not drawn (m_Main holds an older one).
    bool m_MainUndrawn = false;
    bool m_UndrawnReadReported = false;

    int m_Errors = 0;
};
} // namespace plat
