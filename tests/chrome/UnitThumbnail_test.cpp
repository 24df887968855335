// The unit thumbnail on the shell's screen: it follows the only finger, holds still
// while a second one touches, logs and stays empty without a unit, and flies its icon
// before reporting the unit and its squad flag.
#include "game/screens/units/UnitThumbnailPopupHandler.h"
#include "tests/chrome/ChromeShellSupport.h"

#include "api/Camera.h"
#include "game/base/D.h"
#include "game/data/player/WaveData.h"
#include "game/tests/MasterDataTestSupport.h"
#include "game/ui/Extensions.h"
#include "objrt/box.h"
#include "tests/support/LogCapture.h"

namespace chrome_test
{
namespace
{
using game::UnitThumbnailPopupHandler;
using VE::Vector3;

int g_Completed = 0;
bool g_InSquad = false;
uint32_t g_UnitId = 0;

class UnitThumbnailTest : public ChromeShellTest
{
protected:
    void SetUp() override
    {
        ChromeShellTest::SetUp();
        m_Manager = objrt::Handle<game::GameMetaManager>(game_test::InstallMasterData({}));
    }
    void TearDown() override
    {
        m_Manager.Reset();
        ChromeShellTest::TearDown();
    }
    Ref<UnitThumbnailPopupHandler> Thumbnail()
    {
        Ref<VE::GameObject> root = Make("Root");
        Ref<VE::GameObject> popup = Make("UnitThumbnailPopup", root);
        popup->SetActive(false);
        Ref<UnitThumbnailPopupHandler> thumb = popup->AddComponent<UnitThumbnailPopupHandler>();
        thumb->uiCamera = m_Camera->GetComponent<VE::Camera>();
        thumb->m_unitIconObj = Make("Icon", popup);
        popup->SetActive(true);
        return thumb;
    }
    Vector3 Where(const Ref<UnitThumbnailPopupHandler>& thumb) { return thumb->get_transform()->get_localPosition(); }

    objrt::Handle<game::GameMetaManager> m_Manager;
};

TEST_F(UnitThumbnailTest, ItFollowsTheOnlyFingerAndHoldsStillUnderTwo)
{
    Ref<UnitThumbnailPopupHandler> thumb = Thumbnail();
    Touch().Down(0, At(100, 50));
    Step(1.0f / 60.0f);
    const Vector3 first = Where(thumb);
    EXPECT_EQ(first.z, -30.0f);
    Touch().Move(0, At(-60, -120));
    Step(1.0f / 60.0f);
    const Vector3 second = Where(thumb);
    EXPECT_NE(second, first) << "it follows the finger";
    // Left and down with the finger (by how much depends on the screen the scripts see).
    EXPECT_LT(second.x, first.x);
    EXPECT_LT(second.y, first.y);

    Touch().Down(1, At(200, 200));
    Touch().Move(0, At(0, 0));
    Step(1.0f / 60.0f);
    EXPECT_EQ(Where(thumb), second) << "a second finger freezes it";
    Touch().Up(1, At(200, 200));
    Steps(2, 1.0f / 60.0f); // the lifted finger counts in the frame it ends
    EXPECT_NE(Where(thumb), second) << "one finger again";
    Touch().Up(0, At(0, 0));
    Step(1.0f / 60.0f);
}

TEST_F(UnitThumbnailTest, WithoutAUnitItLogsAndAfterTheFlightItReportsTheUnit)
{
    D::S().s_enabled = true; // the game's log lines reach the engine log
    Ref<UnitThumbnailPopupHandler> thumb = Thumbnail();
    {
        vanta::test::LogCapture log;
        thumb->InitUnitData(nullptr, false);
        EXPECT_EQ(widgets_test::FirstLines(log, "[UnitDetailsLayerHandler] - No unit data available!"), 1);
    }
    g_Completed = 0;
    objrt::AddHandler(UnitThumbnailPopupHandler::S().OnUnitMoveAnimationCompleteEvent,
                      objrt::NewDelegate<UlviAction>([](Ref<objrt::Array<Ref<System::Object>>> args) {
                          ++g_Completed;
                          g_UnitId = (*args)[0].Cast<game::Unit>()->unit_id;
                          g_InSquad = objrt::Unbox<bool>((*args)[1]);
                      }));
    thumb->m_selectedUnit = objrt::New<game::Unit>(77u);
    thumb->m_isUnitInSquad = true;
    thumb->MovePopup(Vector3(-100, 0, 0), Vector3(100, 50, 0));
    EXPECT_EQ(thumb->m_unitIconObj->get_transform()->get_position().x, -100.0f) << "starts at the first point";
    Step(0.1f);
    EXPECT_EQ(g_Completed, 0);
    Steps(3, 0.05f);
    EXPECT_EQ(g_Completed, 1);
    EXPECT_EQ(g_UnitId, 77u);
    EXPECT_TRUE(g_InSquad);
    ExpectNear(thumb->m_unitIconObj->get_transform()->get_position(), Vector3(100, 50, 0), 1e-3f);
}
}
}
