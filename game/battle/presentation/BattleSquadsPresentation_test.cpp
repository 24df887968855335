// The unit animation player, unit view, bull's-eye and billboard, the effect and
// sound collections and the effect pools, on units built in a blank scene.
#include "api/Animator.h"
#include "api/Camera.h"
#include "api/Material.h"
#include "api/Renderer.h"
#include "api/Transform.h"
#include "api/bindings/ApiBindings.h"
#include "game/base/CompositeTasks.h"
#include "game/base/D.h"
#include "game/base/Service.h"
#include "game/battle/data/BattleService.h"
#include "game/battle/data/BattleUnitData.h"
#include "game/battle/data/BattleUnitsTestSupport.h"
#include "game/battle/data/skills/OverTimeGroup.h"
#include "game/battle/hud/BattleMenuHandler.h"
#include "game/battle/hud/BuffIcons.h"
#include "game/battle/hud/HpBarHandler.h"
#include "game/battle/presentation/AlwaysFacingCamera.h"
#include "game/battle/presentation/AnimationPlayer.h"
#include "game/battle/presentation/BattlePools.h"
#include "game/battle/presentation/BattleUnitView.h"
#include "game/battle/presentation/EffectCollections.h"
#include "game/battle/presentation/LoopResourcePool.h"
#include "game/content/BattleAssetServices.h"
#include "game/sprites/SpriteTestSupport.h"
#include "game/tests/MasterDataTestSupport.h"
#include "game/tween/HashTween.h"
#include "game/sprites/sk2dSprite.h"
#include "game/sprites/sk2dSpriteAnimator.h"
#include "game/ui/Extensions.h"
#include "objrt/icalls.h"
#include "runtime/audio/AudioClip.h"
#include "runtime/player/TimeManager.h"
#include "runtime/scripting/ScriptingWrappers.h"
#include "tests/support/LogCapture.h"

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using namespace game;
using objrt::Ref;
using System::String;
using VantaEngine::Color;
using VantaEngine::Vector3;
namespace VE = VantaEngine;

// The shader the atlas material is made with. Unit then switches the renderer's material to
// sk2d/BlendVertexColor, which is the one the tests expect back once an effect is cleared.
constexpr const char* kShader = "Unlit/Transparent Colored";
// The full signature is the key the engine call is resolved and added under, so it has to match to
// the letter.
constexpr const char* kAnimatorSpeed = "VantaEngine.Animator::set_speed(System.Single)";

// The engine animator's speed, where this program has no animator of its own.
float& RecordedSpeed()
{
    // Starts at -1, so a recorded 0 from a pause can be told from no call at all.
    static float s_speed = -1.0f;
    return s_speed;
}
// Takes the object first and then the argument, as an instance call does; the object is ignored,
// so one speed is kept for whichever animator was set last.
void RecordSpeed(System::Object*, float speed)
{
    RecordedSpeed() = speed;
}

bool Near(Vector3 a, Vector3 b)
{
    return std::fabs(a.x - b.x) < 1e-3f && std::fabs(a.y - b.y) < 1e-3f && std::fabs(a.z - b.z) < 1e-3f;
}

// Scene and helpers for the tests below. A test makes units with Unit, acts on their components,
// lets time pass with Step or RunToEnd, and reads back sprite colour, shader, scale or log. Time
// moves only when a test steps it, so the durations and frame counts expected here are exact sums
// of 0.25 s.
class PresentationTest : public sprites_test::SpriteFixture
{
protected:
    void SetUp() override
    {
        SpriteFixture::SetUp();
        // Held by a Handle because the fixture is on the C++ heap, which the collector does not
        // scan.
        m_manager = objrt::Handle<GameMetaManager>(game_test::InstallMasterData({}, nullptr));
        ::ReseedScriptRandomForTests(20261231);
        // A bundle's script registry names the tween component's class; here it is made.
        if (FindRiziScriptByClassName("HashTween") == nullptr)
            CreateRiziScriptForClass(HashTween::StaticClass());
        // Leaves room for the 0.25 s frames of Step, which a shorter maximum would cut down and so
        // upset the counts of frames.
        m_Player->time->SetMaximumDeltaTime(1.0f);
        // The bundle's own sprite shaders.
        AddShader("sk2d/BlendVertexColor", Source(VANTA_SPRITE_SHADERS "/BlendVertexColor.shader"));
        AddShader("Custom/CharacterAdditive", Source(VANTA_GAME_SHADERS "/CharacterAdditive.shader"));
        AddShader("Unlit/GreyScale", Source(VANTA_GAME_SHADERS "/GreyScale.shader"));
        m_log = std::make_unique<vanta::test::LogCapture>();
        D::S().s_enabled = true;
        // Adds the recorder if the engine call does not resolve. Once added it does resolve, so
        // from the second test on it is the flag that tells the recorder from a real animator.
        if (!objrt::icalls::Resolve(kAnimatorSpeed) || m_speedStandIn)
        {
            m_speedStandIn = true;
            objrt::icalls::Add(kAnimatorSpeed, &RecordSpeed);
        }
        // Cleared for each test, as the recorded speed is a static that outlives the fixture.
        RecordedSpeed() = -1.0f;
    }
    // Static, because the added call outlives a single test. Tests check the recorded speed only
    // when this is set.
    static inline bool m_speedStandIn = false;
    void TearDown() override
    {
        // The log, the metadata handle and the audio clips go before the base fixture takes down
        // what they rest on.
        m_log.reset();
        m_manager.Reset();
        // Kept by id rather than pointer: a clip that is already gone is not found and is passed
        // over, not destroyed twice.
        for (InstanceID id : m_clips)
            if (Object* clip = Object::FindByInstanceID(id))
                DestroyObjectNow(clip);
        m_clips.clear();
        SpriteFixture::TearDown();
    }
    // One frame of 0.25 s.
    void Step() { Frames(1, 15); }
    static std::string Source(const char* path)
    {
        // A path that cannot be opened gives an empty text and no error here.
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    int Logged(const std::string& text) const { return sprites_test::CountContaining(*m_log, text); }

    // A clip of `frames` frames at 8 frames a second.
    Ref<sk2dSpriteAnimationClip> Clip(const char* name, int32_t frames, const Ref<sk2dSpriteCollectionData>& c)
    {
        // A clip's length is frames / fps, so six frames last 6 / 8 = 0.75 s and four last 0.5 s;
        // the durations expected in the tests come from this. The frames share sprite 0, so they
        // differ by index alone.
        Ref<sk2dSpriteAnimationClip> clip = objrt::New<sk2dSpriteAnimationClip>();
        clip->name = String::NewUtf8(name);
        clip->fps = 8.0f;
        clip->frames = sk2dSpriteAnimationClip::Frames::New(frames);
        for (int32_t i = 0; i < frames; ++i)
        {
            Ref<sk2dSpriteAnimationFrame> frame = objrt::New<sk2dSpriteAnimationFrame>();
            frame->spriteCollection = c;
            frame->spriteId = 0;
            (*clip->frames)[i] = frame;
        }
        return clip;
    }
    // A battle unit 3 high of the side: its battle state, view, animation player
    // and sounds on the root, its sprite with the clips (six idle frames, a
    // one-frame run, no second attack) under its 2D parts.
    Ref<VE::GameObject> Unit(const char* name, UNIT_SIDE side, bool withAnimator = false)
    {
        Ref<BattleUnitData> data = battle_units_test::MakeUnit(battle_units_test::Stats{}, name);
        data->set_unitSide(side);
        Ref<VE::GameObject> unit = data->get_gameObject();
        Ref<VE::GameObject> parts = Make("2dParts", unit);
        Ref<VE::GameObject> spriteObject = Make("sprite", parts);
        // One wide and three high: the size the view reports, and the source of the cross-hair's
        // and head effect's heights.
        Ref<sk2dSpriteCollectionData> collection = Collection({Quad("body", 1.0f, 3.0f)});
        collection->materials = objrt::Array<Ref<VE::Material>>::New(1);
        (*collection->materials)[0] = MakeMaterial("UnitAtlas", 4, 4, kShader);
        Ref<sk2dSprite> sprite = spriteObject->AddComponent<sk2dSprite>();
        sprite->SetSprite(collection, 0);
        spriteObject->GetComponent<VE::Renderer>()->get_material()->set_shader(
            VE::Shader::Find(String::NewUtf8("sk2d/BlendVertexColor")));
        Ref<sk2dSpriteAnimation> library = spriteObject->AddComponent<sk2dSpriteAnimation>();
        // Holds exactly the eight clips listed below; adding one to the list means raising this
        // size too.
        library->clips = objrt::Array<Ref<sk2dSpriteAnimationClip>>::New(8);
        int32_t i = 0;
        for (auto [clipName, frames] : std::initializer_list<std::pair<const char*, int32_t>>{
                 {"attack", 4}, {"idle", 6}, {"hit", 2}, {"jump", 3}, {"run", 1}, {"death", 4}, {"special", 4},
                 {"vanish", 2}})
            (*library->clips)[i++] = Clip(clipName, frames, collection);
        Ref<sk2dSpriteAnimator> animator = spriteObject->AddComponent<sk2dSpriteAnimator>();
        animator->set_Library(library);
        // Added before the AnimationPlayer's Awake, which is where the player can pick it up.
        if (withAnimator)
            spriteObject->AddComponent<VE::Animator>();
        unit->AddComponent<BattleUnitView>();
        unit->AddComponent<UnitSoundCollection>();
        Ref<AnimationPlayer> player = unit->AddComponent<AnimationPlayer>();
        // The fields are filled after the component is added, and Awake is then called by hand so
        // that it runs with them set.
        player->m_2dParts = parts;
        player->m_animatorObject = spriteObject;
        player->m_shadow = Make("shadow", unit);
        player->m_auraEffect = Make("aura", unit);
        player->Awake();
        return unit;
    }
    static Ref<AnimationPlayer> Player(const Ref<VE::GameObject>& unit) { return unit->GetComponent<AnimationPlayer>(); }
    static Ref<VE::GameObject> SpriteOf(const Ref<VE::GameObject>& unit) { return Player(unit)->m_animatorObject; }
    static Ref<sk2dSprite> Sprite(const Ref<VE::GameObject>& unit) { return SpriteOf(unit)->GetComponent<sk2dSprite>(); }
    static Ref<sk2dSpriteAnimator> Animator(const Ref<VE::GameObject>& unit)
    {
        return SpriteOf(unit)->GetComponent<sk2dSpriteAnimator>();
    }
    // Reads the renderer's material, not the collection's, as that is the one Unit gives the
    // sprite shader.
    static std::string ShaderName(const Ref<VE::GameObject>& unit)
    {
        return objrt::ToUtf8(SpriteOf(unit)->GetComponent<VE::Renderer>()->get_material()->get_shader()->get_name());
    }
    static void Poison(const Ref<VE::GameObject>& unit)
    {
        // Goes straight into the group's list instead of through addStatus, so the test itself
        // triggers whatever the unit should show.
        unit->GetComponent<BattleUnitData>()->getStatusOverTimeGroup<PoisonGroup>()->m_dataList->Add(
            objrt::New<OverTimeEffectData>(nullptr, 5.0f, 2, false, false));
    }
    static void Stun(const Ref<VE::GameObject>& unit)
    {
        unit->GetComponent<BattleUnitData>()->getStatusOverTimeGroup<StunGroup>()->m_dataList->Add(
            objrt::New<OverTimeEffectData>(nullptr, 0.0f, 2, false, false));
    }
    // Runs the coroutine as a task on the host until it ends; the frames it took.
    int RunToEnd(const Ref<VE::RiziBehaviour>& host, objrt::Coro coroutine, int limit = 40)
    {
        // A coroutine that never ends stops at the limit, 40 steps or 10 s; a result equal to the
        // limit may therefore mean it was still running.
        Ref<UlviBase::Task> task = VantaExtensions::CoroutineExtensions::StartTask(host, std::move(coroutine));
        int frames = 0;
        while (task->get_Running() && frames < limit)
        {
            Step();
            ++frames;
        }
        return frames;
    }
    Ref<VE::AudioClip> NewClip()
    {
        // Makes the native clip and hands out its script wrapper. The id is noted so that TearDown
        // can destroy the native object.
        auto* clip =
            static_cast<::AudioClip*>(Object::Produce(::AudioClip::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_clips.push_back(clip->GetInstanceID());
        return Ref<VE::AudioClip>(static_cast<VE::AudioClip*>(GetScriptingWrapper(clip)));
    }

    std::unique_ptr<vanta::test::LogCapture> m_log;
    std::vector<InstanceID> m_clips;
    objrt::Handle<GameMetaManager> m_manager;
};

TEST_F(PresentationTest, ClipsStartAtTheirFramesTintAndKeepTheFacing)
{
    // Two units are needed to show that the idle starts are drawn per unit; later steps use A for
    // colour and B for facing and durations.
    Ref<VE::GameObject> a = Unit("A", UNIT_SIDE::PLAYER);
    Ref<VE::GameObject> b = Unit("B", UNIT_SIDE::PLAYER);
    // Idle starts at a random frame of its own on each unit; the attack at 0.
    std::vector<int32_t> starts;
    // Pushes A's and B's start in turn, so each pair of entries belongs to one round.
    for (int round = 0; round < 4; ++round)
        for (const Ref<VE::GameObject>& unit : {a, b})
        {
            EXPECT_FLOAT_EQ(Player(unit)->play(UnitAnimName::IDLE, false), 0.75f);
            starts.push_back(Animator(unit)->get_CurrentFrame());
        }
    bool apart = false;
    // One differing round is enough. With six equally likely frames, four equal rounds would come
    // up once in 6^4 = 1296 runs, and the fixed seed makes the outcome repeatable.
    for (size_t i = 0; i + 1 < starts.size(); i += 2)
        apart = apart || starts[i] != starts[i + 1];
    EXPECT_TRUE(apart);
    // Four frames at 8 a second, 4 / 8 = 0.5 s.
    EXPECT_FLOAT_EQ(Player(a)->play(UnitAnimName::ATTACK, true), 0.5f);
    EXPECT_EQ(Animator(a)->get_CurrentFrame(), 0);

    // A hit keeps an unpoisoned unit's colour, turns a poisoned one green;
    // anything else whitens an unpoisoned one.
    Sprite(a)->set_color(Color(1.0f, 0.2f, 0.2f, 1.0f));
    Player(a)->play(UnitAnimName::HIT, false);
    EXPECT_EQ(Sprite(a)->get_color(), Color(1.0f, 0.2f, 0.2f, 1.0f));
    Player(a)->play(UnitAnimName::JUMP, false);
    EXPECT_EQ(Sprite(a)->get_color(), Color::get_white());
    Poison(a);
    Player(a)->play(UnitAnimName::HIT, false);
    EXPECT_EQ(Sprite(a)->get_color(), Color::get_green());

    // A unit facing left keeps facing left, its stretch removed.
    SpriteOf(b)->get_transform()->set_localScale(Vector3(-1.5f, 2.0f, 1.0f));
    // The parent is stretched too: play has to bring both scales back to a size of 1 while keeping
    // the sprite's negative x, so -1.5 becomes -1 and 2 becomes 1.
    Player(b)->m_2dParts->get_transform()->set_localScale(Vector3(2.0f, 2.0f, 1.0f));
    Player(b)->play(UnitAnimName::RUN, false);
    EXPECT_TRUE(Near(SpriteOf(b)->get_transform()->get_localScale(), Vector3(-1.0f, 1.0f, 1.0f)));
    EXPECT_TRUE(Near(Player(b)->m_2dParts->get_transform()->get_localScale(), Vector3(1.0f, 1.0f, 1.0f)));
    EXPECT_FLOAT_EQ(Player(b)->animationDirection(), -1.0f);
    EXPECT_TRUE(Player(b)->isRunning());

    // The vanish lasts 0.75 s whatever its clip, a still 0; a missing clip 0.
    EXPECT_FLOAT_EQ(Player(b)->play(UnitAnimName::VANISH, false), 0.75f);
    // By its frame count the one-frame run would last 1 / 8 = 0.125 s, but a still is reported as
    // 0. Likewise the two-frame vanish would be 0.25 s and not the fixed 0.75 s.
    EXPECT_FLOAT_EQ(Player(b)->play(UnitAnimName::RUN, false), 0.0f);
    // Reads the length of the attack without playing it.
    EXPECT_FLOAT_EQ(Player(b)->getAttackAnimationDuration(), 0.5f);
    // Unit's library has no second attack, so this takes the path of a missing clip.
    EXPECT_FLOAT_EQ(Player(b)->play(UnitAnimName::ATTACK2, false), 0.0f);
    // The death hides the shadow and the aura.
    Player(b)->play(UnitAnimName::DEATH, false);
    EXPECT_FALSE(Player(b)->m_shadow->get_activeSelf());
    EXPECT_FALSE(Player(b)->m_auraEffect->get_activeSelf());
}

TEST_F(PresentationTest, PausingAStillFreezesTheAnimatorAndAStunnedUnitStaysPaused)
{
    // The only unit here built with an engine animator, which pausing a still needs.
    Ref<VE::GameObject> unit = Unit("unit", UNIT_SIDE::PLAYER, true);
    Ref<VE::Animator> engine = SpriteOf(unit)->GetComponent<VE::Animator>();
    ASSERT_EQ(Player(unit)->m_vantaAnimator.Raw(), engine.Raw());
    // A one-frame clip: the engine animator stops, the sprite animator runs on.
    Player(unit)->play(UnitAnimName::RUN, false);
    Player(unit)->pause();
    EXPECT_FALSE(Animator(unit)->get_Paused());
    // With a real engine animator the call is not recorded and there is nothing to compare.
    if (m_speedStandIn)
    {
        EXPECT_EQ(RecordedSpeed(), 0.0f);
    }
    // A clip of frames: the sprite animator pauses, and a stunned unit is not
    // resumed, though clearing its look does.
    Player(unit)->play(UnitAnimName::ATTACK, false);
    Player(unit)->pause();
    EXPECT_TRUE(Animator(unit)->get_Paused());
    // The stun is added after the pause, so the unit is already frozen when unPause has to refuse.
    Stun(unit);
    Player(unit)->unPause();
    EXPECT_TRUE(Animator(unit)->get_Paused());
    Player(unit)->stunned();
    EXPECT_EQ(ShaderName(unit), "Unlit/GreyScale");
    // The stun is still in its group here: clearEffect restores the shader and resumes the
    // animator without asking for it, unlike unPause.
    Player(unit)->clearEffect();
    EXPECT_EQ(ShaderName(unit), "sk2d/BlendVertexColor");
    EXPECT_FALSE(Animator(unit)->get_Paused());
}

TEST_F(PresentationTest, OneSelectionPulseAndFadesEndingExactly)
{
    Ref<VE::GameObject> unit = Unit("unit", UNIT_SIDE::PLAYER);
    Ref<AnimationPlayer> player = Player(unit);
    player->selected();
    Ref<UlviBase::Task> pulse = player->m_selectedTask;
    ASSERT_TRUE(pulse);
    EXPECT_EQ(ShaderName(unit), "Custom/CharacterAdditive");
    // A second selection during the pulse must keep the running task; another one would leave two
    // pulses driving the same material.
    player->selected();
    EXPECT_EQ(player->m_selectedTask.Raw(), pulse.Raw());
    Step();
    // unSelected returns a task of its own that takes some frames. By its end the pulse must have
    // stopped and the normal shader be back, and the next selection starts a new pulse.
    Ref<UlviBase::Task> off = player->unSelected();
    for (int i = 0; i < 3 && off->get_Running(); ++i)
        Step();
    EXPECT_FALSE(pulse->get_Running());
    EXPECT_EQ(ShaderName(unit), "sk2d/BlendVertexColor");
    player->selected();
    EXPECT_NE(player->m_selectedTask.Raw(), pulse.Raw());

    // A fade out from alpha 1 over 0.3 s takes two frames of 0.25 s and ends at 0
    // exactly; the fade in ends at 1.
    Sprite(unit)->set_color(Color(0.3f, 0.6f, 0.9f, 1.0f));
    // Mind the names: fadeInFlow takes the unit's alpha to 0 and fadeOutFlow brings it back to 1.
    const int frames = RunToEnd(player, player->fadeInFlow(0.3f, false, false));
    // One frame would be 0.25 s and too short; two give 0.5 s. This is a lower bound, so a fade
    // that ends too early fails.
    EXPECT_GE(frames * 0.25f, 0.3f);
    EXPECT_EQ(Sprite(unit)->get_color(), Color(0.3f, 0.6f, 0.9f, 0.0f));
    // Alpha is compared as a bare float, so a value merely close to 0 does not pass.
    EXPECT_EQ(Sprite(unit)->get_color().a, 0.0f);
    // 0.7 s is not a multiple of 0.25, so the last step overshoots and alpha must still stop at 1.
    RunToEnd(player, player->fadeOutFlow(0.7f));
    EXPECT_EQ(Sprite(unit)->get_color().a, 1.0f);
}

TEST_F(PresentationTest, TheEpicDeathWithoutABuilderIsTheBossDeathAndTheSecondAttackMayBeMissing)
{
    Ref<VE::GameObject> unit = Unit("boss", UNIT_SIDE::OPPONENT);
    Ref<AnimationPlayer> player = Player(unit);
    // Only builds the task; it does not run until Start is called below.
    Ref<UlviBase::Task> death = player->generateEpicDeathTask();
    ASSERT_TRUE(death.Is<UlviBase::ParallelTasks>());
    death->Start();
    for (int i = 0; i < 10 && death->get_Running(); ++i)
        Step();
    // The unit has no such sound, so the boss death logs the miss. That single message shows which
    // death was chosen.
    EXPECT_EQ(Logged("can't find sound DEATH_BOSS01"), 1);
    EXPECT_FALSE(player->m_auraEffect->get_activeSelf());
    EXPECT_EQ(Sprite(unit)->get_color().a, 0.0f);

    // The flow has to end by itself although there is no clip to wait for, and warns once.
    RunToEnd(player, player->playAttackAnimation2Flow(true));
    EXPECT_EQ(Logged("[WARNING]AnimationPlayer->playAttackAnimation2Flow: can't find the attack2 clip."), 1);
}

TEST_F(PresentationTest, TheViewSendsTheAvatarMaskTurnsAndShowsTheCrossHair)
{
    Ref<VE::GameObject> hudObject = Make("hud");
    Ref<BattleMenuHandler> hud = hudObject->AddComponent<BattleMenuHandler>();
    // Set before the view sends anything, as the service is where the menu is registered.
    UlviBase::Service::Get<BattleService>()->set_battleUI(hud);
    Ref<VE::GameObject> unit = Unit("unit", UNIT_SIDE::PLAYER);
    Ref<BattleUnitData> data = unit->GetComponent<BattleUnitData>();
    // A raise and a cut of attack together: neither cancels the other's icon, so both bits are
    // expected below, 0x2 for kind 1 and 0x80 for kind 7.
    data->ATK->addStatus(objrt::New<OverTimeEffectData>(nullptr, 10.0f, 2, false, false));
    data->ATK->addStatus(objrt::New<OverTimeEffectData>(nullptr, -10.0f, 2, false, false));
    Ref<BattleUnitView> view = unit->GetComponent<BattleUnitView>();
    view->updateIconsAvatarStatus();
    Step();
    EXPECT_EQ(hud->m_lastAvatarMask, 0x2 | 0x80);
    EXPECT_EQ(hud->m_lastAvatarUnit.Raw(), unit.Raw());
    // An opponent sends nothing.
    hud->m_lastAvatarMask = -1;
    Ref<VE::GameObject> opponent = Unit("opponent", UNIT_SIDE::OPPONENT);
    opponent->GetComponent<BattleUnitData>()->DEF->addStatus(
        objrt::New<OverTimeEffectData>(nullptr, 10.0f, 2, false, false));
    opponent->GetComponent<BattleUnitView>()->updateIconsAvatarStatus();
    Step();
    // Still the -1 set above, a value no set of icon bits from these kinds gives, so nothing was
    // sent for the opponent.
    EXPECT_EQ(hud->m_lastAvatarMask, -1);

    // The HP bar shows exactly one icon, or one more: a bar of eight icons (kinds 1 to 8),
    // held inactive (an inactive bar plays nothing, so what waits stays).
    Ref<VE::GameObject> bar = Make("HpBar", unit);
    Ref<HpBarHandler> handler = bar->AddComponent<HpBarHandler>();
    handler->m_buffIconList = objrt::New<HpBarHandler::Objects>();
    for (int32_t kind = 1; kind <= 8; ++kind)
    {
        Ref<VE::GameObject> icon = Make("Icon", bar);
        icon->AddComponent<game::BuffIconHandler>()->m_iconType = static_cast<game::Icon_Type>(kind);
        icon->SetActive(false);
        handler->m_buffIconList->Add(icon);
    }
    bar->SetActive(false);
    view->set_hpBar(bar);
    // A mask has bit n for icon kind n; this shows kinds 1 and 7, so there is something for the
    // next call to replace.
    handler->updateBuffIcons((1 << 1) | (1 << 7));
    view->updateIcons(Icon_Type::DEF_UP);
    // updateIcons replaces what was shown: bits 1 and 7 are gone and only bit 2 is left.
    EXPECT_EQ(handler->getCurrentMask(), 1 << 2);
    // Puts the two icons back, as showIconFlow must add to them: 2 + 128 + 4 = 134.
    handler->updateBuffIcons((1 << 1) | (1 << 7));
    RunToEnd(view, view->showIconFlow(2));
    EXPECT_EQ(handler->getCurrentMask(), (1 << 1) | (1 << 7) | (1 << 2));
    EXPECT_EQ(handler->m_lastIconEffect, 2);

    // Facing.
    struct Case
    {
        float x;
        int32_t direction;
        float expected;
    };
    // Both directions from both starting signs. The direction sets the sign of x and the size of
    // 1.5 stays, so turning twice the same way changes nothing.
    for (const Case& c : {Case{1.5f, -1, -1.5f}, Case{-1.5f, -1, -1.5f}, Case{1.5f, 1, 1.5f}, Case{-1.5f, 1, 1.5f}})
    {
        SpriteOf(unit)->get_transform()->set_localScale(Vector3(c.x, 1.0f, 1.0f));
        view->turnToDirection(c.direction);
        EXPECT_FLOAT_EQ(SpriteOf(unit)->get_transform()->get_localScale().x, c.expected) << c.x << c.direction;
    }
    SpriteOf(unit)->get_transform()->set_localScale(Vector3(-1.0f, 1.0f, 1.0f));
    // A player's original facing is a positive x, an opponent's a negative one, as the next checks
    // show.
    view->turnToOriginDirection();
    EXPECT_FLOAT_EQ(SpriteOf(unit)->get_transform()->get_localScale().x, 1.0f);
    Ref<BattleUnitView> opponentView = opponent->GetComponent<BattleUnitView>();
    // Already at its original facing, so turnToOriginDirection must leave it and not flip it.
    SpriteOf(opponent)->get_transform()->set_localScale(Vector3(-1.0f, 1.0f, 1.0f));
    opponentView->turnToOriginDirection();
    EXPECT_FLOAT_EQ(SpriteOf(opponent)->get_transform()->get_localScale().x, -1.0f);
    opponentView->turnToOppositeDirection();
    EXPECT_FLOAT_EQ(SpriteOf(opponent)->get_transform()->get_localScale().x, 1.0f);

    // The cross-hair of a unit 3 high: at half its height, shrinking in 0.3 s.
    EXPECT_TRUE(Near(view->getSize(), Vector3(1.0f, 3.0f, 0.0f)));
    Ref<VE::GameObject> crossHair = Make("CrossHair", Player(unit)->m_2dParts);
    crossHair->SetActive(false);
    view->set_crossHair(crossHair);
    view->enableCrossHair(true);
    EXPECT_TRUE(crossHair->get_activeSelf());
    // Half of the height 3 is 1.5; the small z sets it off from the sprite's plane.
    EXPECT_TRUE(Near(crossHair->get_transform()->get_localPosition(), Vector3(0.0f, 1.5f, 0.05f)));
    EXPECT_TRUE(Near(crossHair->get_transform()->get_localScale(), Vector3(2.0f, 2.0f, 1.0f)));
    // Three steps are 0.75 s, well past the 0.3 s of the shrink, so the final scale is read and
    // not one on the way.
    for (int i = 0; i < 3; ++i)
        Step();
    const Vector3 shrunk = crossHair->get_transform()->get_localScale();
    EXPECT_TRUE(Near(shrunk, Vector3(1.0f, 1.0f, 1.0f))) << shrunk.x << " " << shrunk.y << " " << shrunk.z;
    view->enableCrossHair(false);
    EXPECT_FALSE(crossHair->get_activeSelf());
}

TEST_F(PresentationTest, TheBullsEyeMovesAndClearsItsSelectionAndTheBillboardTurns)
{
    Ref<VE::GameObject> a = Unit("A", UNIT_SIDE::OPPONENT);
    Ref<VE::GameObject> b = Unit("B", UNIT_SIDE::OPPONENT);
    // Each unit gets its own hidden cross-hair, so it can be seen which of them the bull's-eye
    // switches.
    for (const Ref<VE::GameObject>& unit : {a, b})
    {
        Ref<VE::GameObject> crossHair = Make("CrossHair", Player(unit)->m_2dParts);
        crossHair->SetActive(false);
        unit->GetComponent<BattleUnitView>()->set_crossHair(crossHair);
    }
    auto shown = [](const Ref<VE::GameObject>& unit) {
        return unit->GetComponent<BattleUnitView>()->get_crossHair()->get_activeSelf();
    };
    Ref<BullsEyeView> bullsEye = Make("BullsEye")->AddComponent<BullsEyeView>();
    bullsEye->enableBullsEye(a);
    EXPECT_TRUE(shown(a));
    // Moving to B has to hide A's cross-hair as well, with no disable call in between.
    bullsEye->enableBullsEye(b);
    EXPECT_FALSE(shown(a));
    EXPECT_TRUE(shown(b));
    EXPECT_EQ(bullsEye->get_target().Raw(), b.Raw());
    // A is no longer the target, so disabling it must not take the bull's-eye from B.
    bullsEye->disableBullsEye(a);
    EXPECT_EQ(bullsEye->get_target().Raw(), b.Raw());
    // Enabling the current target a second time works as a switch: the cross-hair goes and the
    // target is cleared.
    bullsEye->enableBullsEye(b);
    EXPECT_FALSE(shown(b));
    EXPECT_FALSE(bullsEye->get_target());

    // A billboard facing a camera that leaves the angles (10, 30, 0) turns them
    // into (350, -150, 0).
    Ref<VE::GameObject> cameraObject = Make("camera");
    Ref<VE::Camera> camera = cameraObject->AddComponent<VE::Camera>();
    // Looking back at this camera negates its pitch, -10 to 10, and turns its heading by half a
    // circle, 210 - 180 = 30.
    cameraObject->get_transform()->set_eulerAngles(Vector3(-10.0f, 210.0f, 0.0f));
    Ref<VE::GameObject> board = Make("board");
    Ref<alwaysFacingCamera> facing = board->AddComponent<alwaysFacingCamera>();
    facing->setCamera(camera, false);
    facing->Update();
    const Vector3 plain = board->get_transform()->get_eulerAngles();
    EXPECT_NEAR(plain.x, 10.0f, 1e-2f);
    EXPECT_NEAR(plain.y, 30.0f, 1e-2f);
    // With true the result is turned again: 360 - 10 = 350 for x, and 30 - 180 = -150, the same
    // angle as 210, for y.
    facing->setCamera(camera, true);
    facing->Update();
    const Vector3 turned = board->get_transform()->get_eulerAngles();
    // Euler angles read back in [0, 360).
    EXPECT_NEAR(turned.x, 350.0f, 1e-2f);
    // Adding 360 before the remainder accepts the angle whether it reads as -150 or as 210.
    EXPECT_NEAR(std::fmod(turned.y + 360.0f, 360.0f), 210.0f, 1e-2f);
    EXPECT_NEAR(turned.z, 0.0f, 1e-2f);
    // getCamera answers the camera's game object, not the Camera component that setCamera was
    // given.
    EXPECT_EQ(facing->getCamera().Raw(), cameraObject.Raw());
}

TEST_F(PresentationTest, CollectionsPickTheirClips)
{
    Ref<VE::GameObject> unit = Make("unit");
    Ref<UnitSoundCollection> sounds = unit->AddComponent<UnitSoundCollection>();
    Ref<VE::AudioClip> first = NewClip(), second = NewClip(), third = NewClip();
    sounds->m_attackSoundList = objrt::New<AudioClips>();
    sounds->m_attackSoundList->Add(first);
    EXPECT_EQ(sounds->get_attackClip().Raw(), first.Raw());
    // Its list was never made; a missing list must answer none and not raise.
    EXPECT_FALSE(sounds->get_attack2Clip());
    sounds->m_hitSoundList = objrt::New<AudioClips>();
    // An empty list answers none too, a case apart from the missing one since choosing an entry
    // from it would be out of range.
    EXPECT_FALSE(sounds->get_hitClip());
    sounds->m_hitSoundList->Add(second);
    // With one entry any choice has to be that entry, so repeated calls never run past the end.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(sounds->get_hitClip().Raw(), second.Raw());
    EXPECT_FALSE(sounds->get_impactClip());
    EXPECT_FALSE(sounds->get_charactorVOClip());
    sounds->m_charactorVOList = objrt::New<AudioClips>();
    EXPECT_FALSE(sounds->get_charactorVOClip());
    // Asking an empty list must not move the index, or the first voice added later would be
    // skipped.
    EXPECT_EQ(sounds->m_voSoundIndex, 0);
    for (const Ref<VE::AudioClip>& clip : {first, second, third})
        sounds->m_charactorVOList->Add(clip);
    std::vector<void*> voices;
    // Five calls on three voices show the order and the wrap: after the third comes the first
    // again.
    for (int i = 0; i < 5; ++i)
        voices.push_back(sounds->get_charactorVOClip().Raw());
    EXPECT_EQ(voices, (std::vector<void*>{first.Raw(), second.Raw(), third.Raw(), first.Raw(), second.Raw()}));
    Ref<EffectSoundCollection> effect = unit->AddComponent<EffectSoundCollection>();
    EXPECT_FALSE(effect->get_effectClip());
}

TEST_F(PresentationTest, LoopingEffectsOncePerUnitAndRecycledOneShots)
{
    Ref<VE::GameObject> prefab = Make("FXw_BurnFx");
    Ref<EffectAssetService> effects = UlviBase::Service::Get<EffectAssetService>();
    // The service may already have a pool, and then the prefab is added to it. The effect is later
    // found by this name.
    if (!effects->m_effectPool)
        effects->m_effectPool = objrt::New<EffectAssetService::Pool>();
    effects->m_effectPool->set_Item(String::NewUtf8("FXw_BurnFx"), prefab);
    Ref<VE::GameObject> a = Unit("A", UNIT_SIDE::PLAYER);
    Ref<VE::GameObject> b = Unit("B", UNIT_SIDE::OPPONENT);
    a->get_transform()->set_position(Vector3(2.0f, 0.0f, 1.0f));
    Ref<String> name = String::NewUtf8("FXw_BurnFx");
    for (const Ref<VE::GameObject>& unit : {a, b})
        unit->AddComponent<LoopStatusEffectPool>();
    Ref<LoopStatusEffectPool> poolA = a->GetComponent<LoopStatusEffectPool>();
    poolA->addLoopSkillEffect(a, name, Unit_Relate_Pos_Type::FEET, false);
    // A second add under a running name is ignored, even at another place: the count stays 1 and
    // the effect remains at the feet.
    poolA->addLoopSkillEffect(a, name, Unit_Relate_Pos_Type::HEAD, false);
    b->GetComponent<LoopStatusEffectPool>()->addLoopSkillEffect(b, name, Unit_Relate_Pos_Type::HEAD, false);
    ASSERT_EQ(poolA->get_runningResourcePool()->get_Count(), 1);
    EXPECT_EQ(b->GetComponent<LoopStatusEffectPool>()->get_runningResourcePool()->get_Count(), 1);
    Ref<VE::GameObject> onA = poolA->get_runningResourcePool()->get_Item(name);
    // The unit stands at (2, 0, 1), so the feet effect is 0.03 above it and 0.4 nearer in z: 1 -
    // 0.4 = 0.6.
    EXPECT_TRUE(Near(onA->get_transform()->get_position(), Vector3(2.0f, 0.03f, 0.6f)));
    EXPECT_TRUE(Near(onA->get_transform()->get_localScale(), Vector3(1.0f, 1.0f, 1.0f)));
    Ref<VE::GameObject> onB = b->GetComponent<LoopStatusEffectPool>()->get_runningResourcePool()->get_Item(name);
    // An opponent's effect is mirrored in x, where the player's above has a plain scale of 1.
    EXPECT_TRUE(Near(onB->get_transform()->get_localScale(), Vector3(-1.0f, 1.0f, 1.0f)));
    // This unit is at the origin, so y is its full height of 3 and z the same -0.4 as for the
    // feet.
    EXPECT_TRUE(Near(onB->get_transform()->get_position(), Vector3(0.0f, 3.0f, -0.4f)));
    // A missing prefab adds nothing; removing a name once removes it.
    poolA->addLoopSkillEffect(a, String::NewUtf8("FXw_None"), Unit_Relate_Pos_Type::HEAD, false);
    EXPECT_EQ(poolA->get_runningResourcePool()->get_Count(), 1);
    poolA->removeLoopingSkillEffect("FXw_BurnFx");
    EXPECT_EQ(poolA->get_runningResourcePool()->get_Count(), 0);
    // The name is gone already; removing it again must pass without an error.
    poolA->removeLoopingSkillEffect("FXw_BurnFx");

    // One-shot instances: two new ones, then the one handed back.
    Ref<VE::GameObject> manager = Make("BattleManager");
    Ref<NonLoopResourcePool> pool = manager->AddComponent<NonLoopResourcePool>();
    Ref<VE::GameObject> shot = Make("FXw_Hit");
    Ref<VE::GameObject> one = pool->getResource(shot);
    // The first instance has not been handed back, so a second request has to make a new one.
    Ref<VE::GameObject> two = pool->getResource(shot);
    EXPECT_NE(one.Raw(), two.Raw());
    // Advanced by hand instead of run as a task: the instance is queued before the first yield, so
    // one MoveNext is enough. The name passed is the prefab's, which getResource looks up.
    Ref<System::Collections::IEnumerator>(pool->enqueueIdleResourceFlow(one, shot->get_name()))->MoveNext();
    EXPECT_EQ(pool->getResource(shot).Raw(), one.Raw());
    EXPECT_FALSE(pool->getResource(nullptr));
    // With reuse off, idle instances go and handed-back ones are destroyed.
    Ref<System::Collections::IEnumerator>(pool->enqueueIdleResourceFlow(two, shot->get_name()))->MoveNext();
    // Destroys the second instance, which is idle, while the first is in use and not touched.
    pool->enableCache(false);
    EXPECT_EQ(pool->m_idleResourcePool->get_Count(), 0);
    // Destroy takes effect at the end of a frame, so a frame has to pass before the reference
    // reads as empty.
    Step();
    EXPECT_FALSE(two);

    // Combo charge effects by element.
    Ref<BattlePrefabPool> prefabs = manager->AddComponent<BattlePrefabPool>();
    prefabs->m_comboChargeEffectPrefabList = objrt::New<BattlePrefabPool::Prefabs>();
    Ref<VE::GameObject> earth = Make("earth"), air = Make("air"), fire = Make("fire");
    for (const Ref<VE::GameObject>& p : {earth, air, fire})
        prefabs->m_comboChargeEffectPrefabList->Add(p);
    EXPECT_EQ(prefabs->getComboChargeEffectPrefab(ELEMENT_TYPE::FIRE).Raw(), fire.Raw());
    // Leaves two entries, so FIRE's index 2 is now just past the end and has to be logged rather
    // than read.
    prefabs->m_comboChargeEffectPrefabList->RemoveAt(2);
    EXPECT_FALSE(prefabs->getComboChargeEffectPrefab(ELEMENT_TYPE::FIRE));
    EXPECT_EQ(Logged("[ERROR]BattlePrefabPool->getComboChargeEffectPrefab: can't find the combo charge prefab for FIRE"),
              1);
    // NONE has no entry in a list that starts with EARTH, and answers none instead of raising.
    EXPECT_FALSE(prefabs->getComboChargeEffectPrefab(ELEMENT_TYPE::NONE));
}
}
