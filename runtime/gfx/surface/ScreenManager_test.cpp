/*
 * Checks the base screen manager through a subclass that records calls instead of touching a
 * display. The cases cover the default answers, pending requests being applied once, the
 * autorotation bits with the default orientation table, and the lifetime of the blit texture.
 * Since the recorder leaves the stored full-screen state alone, that state stays false throughout,
 * which the request test relies on.
 */
#include "runtime/gfx/surface/ScreenManager.h"

#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/player/PlayerStartup.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// A screen manager that keeps the base answers and records immediate resolution changes.
class RecordingScreenManager : public ScreenManager
{
public:
    struct Change
    {
        int width, height;
        bool fullscreen;
        int refreshRate;
    };
    // The false result has no effect on these tests, because ApplyPendingRequests ignores it and
    // reports that a request was handled.
    bool SetResolutionImmediate(int width, int height, bool fullscreen, int refreshRate) override
    {
        changes.push_back({width, height, fullscreen, refreshRate});
        return false;
    }
    // Records the call only, so GetLockCursor keeps the base answer of false.
    void SetLockCursor(bool lock) override { lockCalls.push_back(lock); }
    std::vector<Change> changes;
    std::vector<bool> lockCalls;
};

TEST(ScreenManagerTest, BaseAnswersAndDefaults)
{
    RecordingScreenManager manager;
    EXPECT_EQ(manager.GetScreenOrientation(), 1);
    EXPECT_FALSE(manager.GetIsFullscreen());
    EXPECT_TRUE(manager.GetShowCursor());
    EXPECT_FALSE(manager.GetLockCursor());
    EXPECT_TRUE(manager.GetPlatformFlagA());
    EXPECT_TRUE(manager.GetPlatformFlagB());
    EXPECT_EQ(manager.GetPlatformValueC(), 0);
    EXPECT_EQ(manager.GetSleepTimeout(), -1);
    EXPECT_TRUE(manager.GetResolutions().empty());
    EXPECT_TRUE(manager.GetAllowCursorLock());
    // 799.6 + 0.5 = 800.1 truncates to 800, and 600.2 + 0.5 = 600.7 truncates to 600.
    manager.SetScreenSize(799.6f, 600.2f);
    EXPECT_EQ(manager.GetWidth(), 800);
    EXPECT_EQ(manager.GetHeight(), 600);
    EXPECT_EQ(manager.GetCurrentResolution().width, 800);
    manager.SetAllowCursorLock(false);
    // Exactly one call is expected, with false: withdrawing the permission releases the cursor.
    EXPECT_EQ(manager.lockCalls, std::vector<bool>{false});
}

TEST(ScreenManagerTest, RequestsApplyOnce)
{
    RecordingScreenManager manager;
    manager.RequestResolution(1024, 768, true, 60);
    EXPECT_TRUE(manager.ApplyPendingRequests());
    ASSERT_EQ(manager.changes.size(), 1u);
    EXPECT_EQ(manager.changes[0].width, 1024);
    EXPECT_TRUE(manager.changes[0].fullscreen);
    EXPECT_EQ(manager.GetPendingWidth(), -1);
    EXPECT_EQ(manager.GetPendingFullscreen(), -1);
    // The first call reset the four pending values to -1, so the second finds nothing to do.
    EXPECT_FALSE(manager.ApplyPendingRequests());

    // A size of 0 is applied; only -1 means no request.
    manager.RequestResolution(0, 5, false, 0);
    EXPECT_TRUE(manager.ApplyPendingRequests());
    EXPECT_EQ(manager.changes.size(), 2u);

    // A full-screen request equal to the current state changes nothing but is answered;
    // the state itself is left to the platform.
    manager.RequestFullscreen(false);
    EXPECT_TRUE(manager.ApplyPendingRequests());
    EXPECT_EQ(manager.changes.size(), 2u);
    // True differs from the recorder's unchanging false state, so this request reaches
    // SetResolutionImmediate as a third change.
    manager.RequestFullscreen(true);
    EXPECT_TRUE(manager.ApplyPendingRequests());
    ASSERT_EQ(manager.changes.size(), 3u);
    EXPECT_TRUE(manager.changes[2].fullscreen);
    EXPECT_FALSE(manager.GetIsFullscreen());
}

TEST(ScreenManagerTest, AutorotationMasksAndDefaultOrientation)
{
    RecordingScreenManager manager;
    manager.SetAutorotationAllowed(ScreenManager::kAutorotateToPortrait, true);
    // Taken with the portrait bit set, so the comparison below shows that clearing bit 4 leaves
    // the other bits alone.
    const int before = manager.GetAutorotationBits();
    manager.SetAutorotationAllowed(4, true);
    EXPECT_TRUE(manager.IsOrientationAllowed(4));
    manager.SetAutorotationAllowed(4, false);
    EXPECT_EQ(manager.GetAutorotationBits(), before);

    // The portrait bit set earlier is cleared by the first false; upside down (2) and landscape
    // right (8) remain, giving 10.
    manager.SetupAutorotationFromPlayerSettings(false, true, true, false);
    EXPECT_EQ(manager.GetAutorotationBits(), 2 | 8);

    const int expected[] = {1, 2, 4, 3};
    for (int i = 0; i < 4; ++i)
    {
        manager.RequestDefaultOrientation(i);
        EXPECT_EQ(manager.GetRequestedOrientationField(), expected[i]);
    }
    // 7 is outside 0..3, so the request is ignored and the field keeps 3 from the last pass of the
    // loop.
    manager.RequestDefaultOrientation(7);
    EXPECT_EQ(manager.GetRequestedOrientationField(), 3);
}

TEST(ScreenManagerTest, LowerResBlitTextureIsOneHiddenTexture)
{
    // The object model has to be running before the manager allocates a texture and assigns it an
    // instance id.
    objects_test::StartObjectModel(&RegisterBuiltinClasses);
    InstanceID id = 0;
    {
        RecordingScreenManager manager;
        LowerResBlitTexture* texture = manager.GetLowerResBlitTexture();
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(manager.GetLowerResBlitTexture(), texture);
        EXPECT_EQ(texture->GetHideFlags(), 13);
        EXPECT_NE(texture->GetTextureID(), 0u);
        EXPECT_EQ(texture->GetMipCount(), 1);
        id = texture->GetInstanceID();
        EXPECT_EQ(Object::FindByInstanceID(id), texture);
    }
    EXPECT_EQ(Object::FindByInstanceID(id), nullptr);
}
} // namespace
