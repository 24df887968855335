/*
 * Drives screenshot requests through a recording graphics device and checks what was read back,
 * what was rendered again and what PNG reached the disk. The fixture puts recorders in place of
 * the device's read-back, the GUI repaint service and the canvas overlay hook; the hook runs
 * inside each extra tile render, so the global record shows cameras, mip bias and anisotropic
 * limits in the middle of a capture. A test requests, captures and then joins the store thread
 * before it opens a file, because the write runs beside the main thread. The engine state replaced
 * in SetUp is put back in TearDown.
 */
#include "runtime/render/Screenshot.h"

#include "runtime/gfx/caps/GraphicsCaps.h"
#include "runtime/gfx/device/GfxDeviceTestSupport.h"
#include "runtime/gfx/image/PixelImage.h"
#include "runtime/gfx/texture/TextureSettings.h"
#include "runtime/player/PlayerLoop.h"
#include "runtime/render/RenderTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/PngDecode.h"
#include "tests/support/TempDir.h"

#include <cstring>
#include <filesystem>

namespace
{
using render_test::Culled;

// What each rendered tile saw: the cameras' projections, the texture's mip bias, the
// anisotropic limits; and how often the GUI repaint ran.
struct TileView
{
    Matrix4x4f perspective, orthographic;
    float mipBias;
    int minAniso, maxAniso;
};
struct Observed
{
    std::vector<TileView> tiles;
    int repaints = 0;
    // Instance IDs rather than pointers: one test destroys a watched object between tiles, and a
    // lookup by ID can then find nothing where a pointer would dangle. An ID left at 0 belongs to
    // an object the test does not watch.
    InstanceID perspective = 0, orthographic = 0, texture = 0;
    // Run once, in the first tile's overlay pass.
    void (*firstTile)() = nullptr;
};
// File-wide because RecordTile is installed as a plain function and has no way to reach the
// fixture. SetUp and TearDown both replace it with a fresh value, so no test sees another's tiles.
Observed g_Seen;

// A dynamic_cast of null gives null, so a destroyed object and an object that is no camera both
// end in the identity matrix.
Matrix4x4f ProjectionOf(InstanceID id)
{
    if (auto* camera = dynamic_cast<Camera*>(Object::FindByInstanceID(id)))
        return camera->GetProjectionMatrix();
    return Matrix4x4f::Identity();
}

// The first-tile callback runs before anything is recorded, so the record of tile 0 already shows
// the world after the callback's change.
void RecordTile()
{
    // The list is empty only until the first record is pushed below, which is what makes the
    // callback run once.
    if (g_Seen.tiles.empty() && g_Seen.firstTile)
        g_Seen.firstTile();
    TileView view{ProjectionOf(g_Seen.perspective), ProjectionOf(g_Seen.orthographic), 0.0f, 0, 0};
    // With no texture to find, the bias keeps the 0 set above.
    if (auto* texture = dynamic_cast<Texture*>(Object::FindByInstanceID(g_Seen.texture)))
        view.mipBias = texture->GetMipMapBias();
    GetAnisoLimits(view.minAniso, view.maxAniso);
    g_Seen.tiles.push_back(view);
}

class ScreenshotTest : public render_test::CameraFixture
{
protected:
    void SetUp() override
    {
        CameraFixture::SetUp();
        SetCameraWindowRect(Rectf(0, 0, kWidth, kHeight));
        m_SavedServices = GetPlayerLoopServices();
        m_SavedHooks = GetPlayerLoopHooks();
        GetAnisoLimits(m_SavedMinAniso, m_SavedMaxAniso);
        m_SavedCaps = GetGraphicsCaps();
        // Lets the render textures made by the tests carry mip levels; the super-size test asserts
        // that before it relies on a sharpened bias.
        GetGraphicsCaps().hasMipMappedRenderTextures = true;
        GetPlayerLoopServices().guiRepaint = [] { ++g_Seen.repaints; };
        GetPlayerLoopHooks()[kHookCanvasRenderOverlay] = &RecordTile;
        g_Seen = Observed{};
        // Read-back k (from 0) fills pixel (row r, column c) with (k << 16) | (r << 8) | c.
        m_Device.readback = [this](PixelImageRef& image, int x, int y, int w, int h, int dx, int dy)
        {
            m_Rects.push_back({x, y, w, h, dx, dy});
            for (int r = 0; r < image.height; ++r)
                for (int c = 0; c < image.width; ++c)
                {
                    // Each pixel names its own origin: read-back 2, row 1, column 3 gives
                    // 0x00020103, stored as the bytes 3, 1, 2, 0 on a little-endian machine. The
                    // super-size test uses this to tell which tile a pixel of the file came from.
                    const uint32_t value = (static_cast<uint32_t>(m_Readbacks) << 16) | (r << 8) | c;
                    std::memcpy(image.GetRow(r) + c * 4, &value, 4);
                }
            ++m_Readbacks;
            // The image is filled and the call recorded even when the result is false, so a test
            // makes a read-back fail by clearing this flag alone.
            return m_ReadbackWorks;
        };
        SetCurrentGfxDevice(&m_Device);
    }
    void TearDown() override
    {
        // Comes first because it joins the store thread: no write may still be running when the
        // fixture's temporary directory is destroyed, and no request may reach the next test.
        ResetScreenshotState();
        SetCurrentGfxDevice(nullptr);
        GetPlayerLoopServices() = m_SavedServices;
        GetPlayerLoopHooks() = m_SavedHooks;
        SetAnisoLimits(m_SavedMinAniso, m_SavedMaxAniso);
        GetGraphicsCaps() = m_SavedCaps;
        g_Seen = Observed{};
        CameraFixture::TearDown();
    }

    // Unequal sides, so that a mix-up of width and height shows in the recorded rectangles and in
    // the size of the decoded file.
    static constexpr int kWidth = 4, kHeight = 2;
    struct Rect
    {
        int x, y, w, h, dx, dy;
        bool operator==(const Rect&) const = default;
    };
    gfx_test::RecordingGfxDevice m_Device;
    std::vector<Rect> m_Rects;
    int m_Readbacks = 0;
    bool m_ReadbackWorks = true;
    vanta::test::TempDir m_Dir;

private:
    PlayerLoopServices m_SavedServices{};
    PlayerLoopHooks m_SavedHooks;
    int m_SavedMinAniso = 1, m_SavedMaxAniso = 16;
    GraphicsCaps m_SavedCaps;
};

TEST_F(ScreenshotTest, FactorsBelowTwoReadTheWindowOnceAndTwoCapturesWriteTwoFiles)
{
    MakeCamera("main");
    const std::pair<int, const char*> cases[] = {{1, "one.png"}, {0, "zero.png"}, {-3, "minus.png"}};
    for (const auto& [factor, name] : cases)
    {
        // The rectangles are cleared for each factor, while the culling, tile and repaint records
        // checked after the loop add up over all three.
        m_Rects.clear();
        EXPECT_FALSE(IsScreenshotPending());
        RequestScreenshot(m_Dir / name, factor);
        EXPECT_TRUE(IsScreenshotPending());
        // No join follows inside the loop: the next capture begins while the previous file may
        // still be being written, and the decoding below proves that none of the three files got
        // lost.
        CaptureScreenshotNow();
        EXPECT_FALSE(IsScreenshotPending()) << factor;
        // The frame as it is: nothing rendered again, the window read once.
        EXPECT_EQ(m_Rects, (std::vector<Rect>{{0, 0, kWidth, kHeight, 0, 0}})) << factor;
    }
    EXPECT_TRUE(Culled().empty());
    EXPECT_TRUE(g_Seen.tiles.empty());
    EXPECT_EQ(g_Seen.repaints, 0);
    JoinScreenshotThread();
    for (const auto& [factor, name] : cases)
    {
        int width = 0, height = 0;
        std::vector<uint8_t> rgba;
        ASSERT_TRUE(vanta::test::DecodePng(m_Dir / name, width, height, rgba)) << name;
        EXPECT_EQ(width, kWidth);
        EXPECT_EQ(height, kHeight);
    }
    // Without a request a capture does nothing.
    m_Rects.clear();
    CaptureScreenshotNow();
    EXPECT_TRUE(m_Rects.empty());
}

TEST_F(ScreenshotTest, TheStoredFileHasTheReadPixelsWithoutAlphaTopRowFirst)
{
    // Takes the place of the fixture's read-back, so this test records no rectangles.
    m_Device.readback = [](PixelImageRef& image, int, int, int, int, int, int)
    {
        // Bottom row red, top row blue, alpha 0: the file must not take the alpha.
        for (int r = 0; r < image.height; ++r)
            for (int c = 0; c < image.width; ++c)
            {
                const uint8_t pixel[4] = {uint8_t(r == 0 ? 255 : 0), uint8_t(c * 10), uint8_t(r == 0 ? 0 : 255), 0};
                std::memcpy(image.GetRow(r) + c * 4, pixel, 4);
            }
        return true;
    };
    RequestScreenshot(m_Dir / "pixels.png", 1);
    CaptureScreenshotNow();
    JoinScreenshotThread();
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(vanta::test::DecodePng(m_Dir / "pixels.png", width, height, rgba));
    ASSERT_EQ(width * height * 4, static_cast<int>(rgba.size()));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const uint8_t* p = &rgba[(y * width + x) * 4];
            // Rows of the read-back run from the bottom, rows of the PNG from the top: with a
            // height of 2, file row 0 is image row 1, the blue one.
            const bool top = y == 0;
            EXPECT_EQ(p[0], top ? 0 : 255);
            EXPECT_EQ(p[1], x * 10);
            EXPECT_EQ(p[2], top ? 255 : 0);
            EXPECT_EQ(p[3], 255);
        }
}

TEST_F(ScreenshotTest, FailuresAreLoggedAndClearTheRequest)
{
    vanta::test::LogCapture log;
    m_ReadbackWorks = false;
    RequestScreenshot(m_Dir / "lost.png", 1);
    CaptureScreenshotNow();
    EXPECT_FALSE(IsScreenshotPending());
    JoinScreenshotThread();
    EXPECT_EQ(log.CountMessages("Failed to capture screen shot"), 1);
    EXPECT_FALSE(std::filesystem::exists(m_Dir / "lost.png"));

    // A file that cannot be written: the store thread says so.
    m_ReadbackWorks = true;
    // A plain file in the place of a directory: a path below it cannot be opened for writing,
    // while the capture itself succeeds.
    vanta::test::WriteFile(m_Dir / "file", "x");
    RequestScreenshot(m_Dir / "file/inside.png", 1);
    CaptureScreenshotNow();
    JoinScreenshotThread();
    // The message is logged by the store thread, so it can be counted only after the join.
    EXPECT_EQ(log.CountMessages("Failed to store screen shot"), 1);
}

TEST_F(ScreenshotTest, SuperSizeTwoRendersFourOffsetTilesInterleavedAndRestoresEverything)
{
    Camera* perspective = MakeCamera("perspective", 0);
    Camera* orthographic = MakeCamera("orthographic", 1);
    orthographic->SetOrthographic(true);
    perspective->SetRect(Rectf(0.0f, 0.0f, 0.5f, 1.0f)); // 2 x 2 pixels of the 4 x 2 window
    RenderTexture* sharp = MakeRenderTexture(8, 8);
    sharp->SetMipMap(true);
    ASSERT_TRUE(sharp->HasMipMap());
    sharp->SetMipMapBias(0.25f);
    RenderTexture* flat = MakeRenderTexture(8, 8);
    flat->SetMipMapBias(0.5f);
    // 2 and 8 differ from each other and from the forced 16, so a restore that is missed or swaps
    // the two limits shows at the end.
    SetAnisoLimits(2, 8);
    g_Seen.perspective = perspective->GetInstanceID();
    g_Seen.orthographic = orthographic->GetInstanceID();
    g_Seen.texture = sharp->GetInstanceID();
    const Matrix4x4f perspectiveBase = perspective->GetProjectionMatrix();
    const Matrix4x4f orthographicBase = orthographic->GetProjectionMatrix();
    // A script moves the perspective camera's viewport while the tiles render.
    static Camera* s_Moved;
    // Static because firstTile is a plain function pointer: its lambda cannot capture the local
    // camera.
    s_Moved = perspective;
    g_Seen.firstTile = [] { s_Moved->SetRect(Rectf(0.25f, 0.0f, 0.5f, 0.5f)); };

    RequestScreenshot(m_Dir / "big.png", 2);
    CaptureScreenshotNow();
    EXPECT_FALSE(IsScreenshotPending());

    // Row by row, column by column: offsets (ix / 2 - 0.5) over half the pixel size.
    ASSERT_EQ(g_Seen.tiles.size(), 4u);
    EXPECT_EQ(g_Seen.repaints, 4);
    EXPECT_EQ(Culled().size(), 8u); // both cameras, four times
    // The perspective camera is 2 x 2 pixels (its first viewport), the orthographic 4 x 2.
    const float perspectiveDx[2] = {-0.5f, 0.0f}, perspectiveDy[2] = {-0.5f, 0.0f};
    // For a width of 4 the half size is 2, so ix = 0 gives (0 / 2 - 0.5) / 2 = -0.25 and ix = 1
    // gives 0. A height of 2 has the half size 1 and gives -0.5 and 0, as do both axes of the 2 x
    // 2 perspective camera.
    const float orthographicDx[2] = {-0.25f, 0.0f}, orthographicDy[2] = {-0.5f, 0.0f};
    for (int tile = 0; tile < 4; ++tile)
    {
        const int ix = tile % 2, iy = tile / 2;
        const TileView& seen = g_Seen.tiles[tile];
        // The perspective camera is compared in the first tile only, as its viewport is moved
        // during that tile.
        if (tile == 0)
        {
            EXPECT_FLOAT_EQ(seen.perspective.Get(0, 2), perspectiveBase.Get(0, 2) + perspectiveDx[ix]);
            EXPECT_FLOAT_EQ(seen.perspective.Get(1, 2), perspectiveBase.Get(1, 2) + perspectiveDy[iy]);
        }
        // The orthographic shift is subtracted from the translation column, the perspective one
        // added to the column that view z multiplies. Dividing by a w of -z turns that sign round,
        // so both cameras move the picture the same way.
        EXPECT_FLOAT_EQ(seen.orthographic.Get(0, 3), orthographicBase.Get(0, 3) - orthographicDx[ix]) << tile;
        EXPECT_FLOAT_EQ(seen.orthographic.Get(1, 3), orthographicBase.Get(1, 3) - orthographicDy[iy]) << tile;
        EXPECT_FLOAT_EQ(seen.orthographic.Get(0, 2), orthographicBase.Get(0, 2)) << tile;
        // Sharpened by log2(2) + 1 levels; the limits forced to 16.
        EXPECT_FLOAT_EQ(seen.mipBias, 0.25f - 2.0f) << tile;
        EXPECT_EQ(seen.minAniso, 16);
        EXPECT_EQ(seen.maxAniso, 16);
    }
    EXPECT_EQ(m_Rects, std::vector<Rect>(4, Rect{0, 0, kWidth, kHeight, 0, 0}));

    // Everything back: projections implicit again, the viewport as it was, bias, limits.
    EXPECT_EQ(std::memcmp(perspective->GetProjectionMatrix().m_Data, perspectiveBase.m_Data, sizeof(Matrix4x4f)), 0);
    EXPECT_EQ(std::memcmp(orthographic->GetProjectionMatrix().m_Data, orthographicBase.m_Data, sizeof(Matrix4x4f)), 0);
    // The callback's move to (0.25, 0, 0.5, 0.5) is undone as well: the viewport from before the
    // capture wins.
    EXPECT_EQ(perspective->GetNormalizedViewportRect(), Rectf(0.0f, 0.0f, 0.5f, 1.0f));
    EXPECT_FLOAT_EQ(sharp->GetMipMapBias(), 0.25f);
    EXPECT_FLOAT_EQ(flat->GetMipMapBias(), 0.5f);
    int minAniso = 0, maxAniso = 0;
    GetAnisoLimits(minAniso, maxAniso);
    EXPECT_EQ(minAniso, 2);
    EXPECT_EQ(maxAniso, 8);

    // Tile (ix, iy) pixel (r, c) lands on (r * 2 + iy, c * 2 + ix); rows stay bottom first.
    JoinScreenshotThread();
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(vanta::test::DecodePng(m_Dir / "big.png", width, height, rgba));
    ASSERT_EQ(width, kWidth * 2);
    ASSERT_EQ(height, kHeight * 2);
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column)
        {
            // Row 3, column 5 belongs to tile 1 * 2 + 1 = 3 and there to r = 1, c = 2. The index
            // below turns the rows round, since row 0 counts from the bottom and the file starts
            // at the top.
            const int tile = (row % 2) * 2 + column % 2, r = row / 2, c = column / 2;
            const uint8_t* p = &rgba[((height - 1 - row) * width + column) * 4];
            // Little-endian bytes of (tile << 16) | (r << 8) | c.
            EXPECT_EQ(p[0], c) << row << "," << column;
            EXPECT_EQ(p[1], r) << row << "," << column;
            EXPECT_EQ(p[2], tile) << row << "," << column;
        }
}

TEST_F(ScreenshotTest, ACameraOrTextureDestroyedDuringTheTilesIsSkippedFromThenOn)
{
    Camera* kept = MakeCamera("kept", 0);
    Camera* doomed = MakeCamera("doomed", 1);
    RenderTexture* texture = MakeRenderTexture(8, 8);
    texture->SetMipMap(true);
    g_Seen.perspective = kept->GetInstanceID();
    g_Seen.texture = texture->GetInstanceID();
    static InstanceID s_Camera, s_Texture;
    s_Camera = doomed->GetInstanceID();
    s_Texture = texture->GetInstanceID();
    // Both objects disappear during tile 0, so the other eight tiles and the restoring afterwards
    // have to find them missing.
    g_Seen.firstTile = []
    {
        DestroyObjectImmediate(Object::FindByInstanceID(s_Camera));
        DestroyObjectImmediate(Object::FindByInstanceID(s_Texture));
    };
    const Matrix4x4f base = kept->GetProjectionMatrix();
    RequestScreenshot(m_Dir / "three.png", 3);
    CaptureScreenshotNow();
    // Factor 3 still renders its 3 x 3 tiles, and the camera that is left gets its projection back
    // bit for bit.
    ASSERT_EQ(g_Seen.tiles.size(), 9u);
    EXPECT_EQ(std::memcmp(kept->GetProjectionMatrix().m_Data, base.m_Data, sizeof(Matrix4x4f)), 0);
    JoinScreenshotThread();
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(vanta::test::DecodePng(m_Dir / "three.png", width, height, rgba));
    EXPECT_EQ(width, kWidth * 3);
    EXPECT_EQ(height, kHeight * 3);
}
} // namespace
