// The hit reaction's tint on a unit drawn by a real sprite: red while a critical
// hit shows, cleared by a later normal hit, red again for a later critical one.
#include "Classes/Plugins/PluginNatives.h"
#include "Classes/Vanta/SystemInfoBindings.h"
#include "game/base/GameLoader.h"
#include "game/base/Service.h"
#include "game/battle/control/BattleUnitControl.h"
#include "game/battle/data/BattleService.h"
#include "game/battle/data/BattleUnitsTestSupport.h"
#include "game/battle/presentation/AnimationPlayer.h"
#include "game/battle/tasks/UnitHittedTask.h"
#include "game/data/meta/GameMetaManager.h"
#include "game/sprites/SpriteTestSupport.h"
#include "game/sprites/sk2dSprite.h"

#include <gtest/gtest.h>

namespace battle_tint_test
{
// The hit clip lasts 1 s; every call is counted.
class OneSecondClips : public game::AnimationPlayer
{
    OBJRT_CLASS(OneSecondClips, game::AnimationPlayer)

public:
    int32_t m_hits;
    int32_t m_clears;

    void ctor() { game::AnimationPlayer::ctor(); }
    // The returned length in seconds is what a caller has to time the clip by; the flag is
    // ignored.
    float play(game::UnitAnimName name, bool) override
    {
        // The comparison adds one for the hit clip and zero for any other.
        m_hits += name == game::UnitAnimName::HIT;
        return name == game::UnitAnimName::HIT ? 1.0f : 0.5f;
    }
    void clearEffect() override
    {
        ++m_clears;
        // White is the untinted colour, so the test can read a clear directly from the sprite.
        setColor(VantaEngine::Color::get_white());
    }
};
}

namespace
{
using objrt::Ref;
using VantaEngine::Color;
namespace VE = VantaEngine;

class BattleActionsHitTintTest : public sprites_test::SpriteFixture
{
protected:
    void SetUp() override
    {
        // The base fixture comes first because the next line already uses its player.
        SpriteFixture::SetUp();
        // Caps a frame's time step at one second, so long frames are not shortened to a smaller
        // step.
        m_Player->time->SetMaximumDeltaTime(1.0f);
        // The loader's request defaults read the bundle's version and the device's
        // identifier through the shell's internal calls, each resolved once per process:
        // registered before the first read, as the program's other suites do.
        RegisterPluginNatives();
        RegisterSystemInfoBindings();
        Ref<UlviBase::GameLoader> loader = objrt::New<UlviBase::GameLoader>();
        loader->m_metaDataManager = objrt::New<game::GameMetaManager>();
        UlviBase::GameLoader::set_Instance(loader);
        // The handle holds the loader for the length of the test; the local reference ends with
        // this method.
        m_loader = objrt::Handle<UlviBase::GameLoader>(loader);
    }
    void TearDown() override
    {
        // Undoes the set-up in reverse: the global instance is cleared before the handle lets go,
        // and the base fixture goes last.
        UlviBase::GameLoader::set_Instance(nullptr);
        m_loader.Reset();
        SpriteFixture::TearDown();
    }
    objrt::Handle<UlviBase::GameLoader> m_loader;
};

TEST_F(BattleActionsHitTintTest, ANormalHitClearsTheRedOfACriticalOne)
{
    Ref<game::BattleUnitData> data = battle_units_test::MakeUnit({}, "Target");
    Ref<VE::GameObject> unit = data->get_gameObject();
    Ref<game::BattleUnitControl> control = unit->AddComponent<game::BattleUnitControl>();
    Ref<battle_tint_test::OneSecondClips> clips = unit->AddComponent<battle_tint_test::OneSecondClips>();
    Ref<VE::GameObject> body = Make("body", unit);
    Ref<game::sk2dSpriteCollectionData> collection = Collection({Quad("body", 1.0f, 3.0f)});
    // The sprite's material is looked up in the collection, so the array needs a slot for the
    // single quad.
    collection->materials = objrt::Array<Ref<VantaEngine::Material>>::New(1);
    (*collection->materials)[0] = NewMaterial("UnitAtlas");
    Ref<game::sk2dSprite> sprite = body->AddComponent<game::sk2dSprite>();
    sprite->SetSprite(collection, 0);
    // Points the player at the child that carries the sprite, which is where the tint is checked.
    clips->set_animatorObject(body);
    m_Player->Frame(15);

    auto frame = [&] { m_Player->Frame(15); };
    // The second argument marks a critical hit: true turns the sprite red, false leaves it white.
    control->doHittedAnimation(false, true);
    // Kept so that later hits can be shown to reuse this same task object.
    Ref<game::UnitHittedTask> reaction = control->m_unitHitTask;
    frame();
    EXPECT_TRUE(sprite->get_color() == Color::get_red());
    control->doHittedAnimation(false, false);
    frame();
    EXPECT_TRUE(objrt::ReferenceEquals(control->m_unitHitTask, reaction)) << "one reaction per unit";
    EXPECT_TRUE(sprite->get_color() == Color::get_white());
    control->doHittedAnimation(false, true);
    frame();
    EXPECT_TRUE(sprite->get_color() == Color::get_red());
    // Of the three hits only the normal one clears. The count is read while the reaction still
    // runs, because its end turns the sprite white again.
    EXPECT_EQ(clips->m_clears, 1) << "a critical after a normal hit clears first";
    // Critical or not, each hit plays the hit clip once.
    EXPECT_EQ(clips->m_hits, 3);
    // The bound of 40 frames turns a reaction that never ends into a failed check instead of a
    // hang.
    for (int i = 0; i < 40 && reaction->get_Running(); ++i)
        frame();
    EXPECT_FALSE(reaction->get_Running());
    EXPECT_TRUE(sprite->get_color() == Color::get_white()) << "cleared when the reaction ends";
}
}

// Registers the test's player class and its constructor with the object runtime, for use as a
// component above.
OBJRT_REGISTER(battle_tint_test::OneSecondClips, "GameTests", "OneSecondClips")
{
    c.Ctor(&battle_tint_test::OneSecondClips::ctor);
}
