// A heroic rush on the battle's camera rig: from the moment its cut-in starts until the
// field comes back, the static camera is off, the 3D camera clears to black and draws the
// cut-in layer the rushing unit stands on, and the unit's centre lies inside that camera's
// view at every frame, while it runs in, strikes and walks back. The battle scenes' rigs
// are built so: the 3D camera draws the cut-in layer alone, the static camera the field.
#include "tests/battle/quest/QuestBattleTestSupport.h"

#include "api/Camera.h"
#include "game/battle/data/MorvaUtility.h"
#include "game/battle/data/PlayerUnitData.h"
#include "game/battle/presentation/BattleUnitView.h"
#include "game/battle/presentation/CameraHandler.h"
#include "game/battle/tasks/PVECombatFlowStateTask.h"
#include "game/battle/tasks/TriggeredSkillTask.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

namespace quest_battle_test
{
namespace
{
constexpr int32_t kCutInLayer = 25;

class RushCameraTest : public QuestFixture
{
protected:
    // The camera rig of the battle scenes: a container with the static camera and the 3D
    // camera under it, the static one drawing the field, the 3D one the cut-in layer.
    void BuildCameras(const Ref<GameObject>& manager)
    {
        Ref<game::CameraHandler> handler = manager->GetComponent<game::CameraHandler>();
        Ref<GameObject> container = Make("CameraContainer");
        auto camera = [&](const char* name, int32_t mask, float depth) {
            Ref<GameObject> object = Make(name);
            object->get_transform()->set_parent(container->get_transform());
            Ref<VE::Camera> c = object->AddComponent<VE::Camera>();
            c->set_fieldOfView(45);
            c->set_cullingMask(mask);
            c->set_depth(depth);
            return object;
        };
        handler->m_staticCamera = camera("StaticCamera", ~(1 << kCutInLayer), 0);
        handler->m_dynamicCamera = camera("Camera3D", 1 << kCutInLayer, 1);
        handler->m_cameraContainer = container;
    }
};

TEST_F(RushCameraTest, TheRushCameraHoldsTheRushingUnitAtEveryFrame)
{
    WriteFixturePlayer();
    SetUpQuest(9);
    LoadQuestAssets();
    Ref<GameObject> manager = BuildManager(false);
    BuildCameras(manager);
    ASSERT_LT(FramesUntil(
                  [&] {
                      return Control()->get_currentStateTask().Is<game::PVECombatFlowStateTask>() &&
                             Units()->get_opponentUnitsList()->get_Count() > 0;
                  },
                  600),
              600);
    Ref<GameObject> unit = Units()->getUnitFromFormationIndex(UNIT_SIDE::PLAYER, 0);
    ASSERT_TRUE(unit);
    Ref<game::PlayerUnitData> data = unit->GetComponent<game::PlayerUnitData>();
    ASSERT_TRUE(data->get_triggeredSkill());
    data->setMP(data->get_maxMP());
    Control()->onTryHeroicRush(data->get_formationIndex());
    Ref<game::PVEControl::Rushes> rushes = Control()->get_formedTriggerSkillTaskList();
    ASSERT_TRUE(rushes && rushes->get_Count() > 0);
    Ref<game::TriggeredSkillTask> rush = rushes->get_Item(rushes->get_Count() - 1);

    Ref<game::CameraHandler> cameras = manager->GetComponent<game::CameraHandler>();
    Ref<VE::Camera> camera3D = cameras->get_camera3D();
    Ref<VE::Camera> still = cameras->get_staticCamera();
    Ref<game::BattleUnitView> view = unit->GetComponent<game::BattleUnitView>();
    int cutInFrames = 0, outside = 0;
    bool started = false;
    for (int frame = 0; frame < 2400 && !(started && !rush->get_Running()); ++frame)
    {
        Frames(1);
        started = started || rush->get_Running();
        if (still->get_enabled())
            continue;
        // The cut-in: the unit on the cut-in layer, drawn by the 3D camera against black.
        ++cutInFrames;
        SCOPED_TRACE("cut-in frame " + std::to_string(cutInFrames));
        EXPECT_EQ(unit->get_layer(), kCutInLayer);
        EXPECT_NE(camera3D->get_cullingMask() & (1 << unit->get_layer()), 0);
        EXPECT_EQ(camera3D->get_clearFlags(), VE::CameraClearFlags::SolidColor);
        const float height = view ? view->getSize().y : 0.0f;
        const Vector3 centre = game::MorvaUtility::calculatePosIn2D(unit, Vector3(0, height * 0.5f, 0));
        // In the camera's own space, inside its frustum on the player's 568 x 320 view.
        const Vector3 at = camera3D->get_transform()->InverseTransformPoint(centre);
        const float half = std::tan(camera3D->get_fieldOfView() * 3.14159265f / 360.0f) * at.z;
        const bool inside = at.z > 0 && std::fabs(at.y) <= half && std::fabs(at.x) <= half * 568.0f / 320.0f;
        outside += inside ? 0 : 1;
        EXPECT_TRUE(inside) << "the unit's centre at " << at.x << ", " << at.y << ", " << at.z;
        if (outside > 3)
            break;
    }
    EXPECT_GT(cutInFrames, 10) << "the rush played its cut-in";
    EXPECT_FALSE(rush->get_Running());
    EXPECT_TRUE(still->get_enabled()) << "the field comes back";
}

// The battle scenes' own rigs: the camera the rushes move draws the cut-in layer and
// nothing else, the static camera the field without it.
TEST(RushCameraRig, EveryBattleSceneDrawsTheCutInLayerWithTheRushCameraAlone)
{
    for (const char* scene : {"BattleScene", "BossFightTutorialScene", "PVPScene"})
    {
        SCOPED_TRACE(scene);
        std::ifstream in(std::string(VANTA_SOURCE_DIR) + "/content/game/" + scene + ".txt");
        std::string line, name;
        std::map<std::string, uint64_t> bits;
        while (std::getline(in, line))
        {
            if (line.rfind("  string m_Name \"", 0) == 0)
                name = line.substr(17, line.size() - 18);
            else if (line.rfind("  uint32 m_Bits ", 0) == 0 && (name == "Camera3D" || name == "StaticCamera"))
                bits[name] = std::stoull(line.substr(16));
        }
        ASSERT_EQ(bits.count("Camera3D"), 1u);
        ASSERT_EQ(bits.count("StaticCamera"), 1u);
        EXPECT_EQ(bits["Camera3D"], 1ull << kCutInLayer);
        EXPECT_EQ(bits["StaticCamera"] & (1ull << kCutInLayer), 0u);
        EXPECT_NE(bits["StaticCamera"] & (1ull << 28), 0u) << "the static camera draws the field";
    }
}
}
}
