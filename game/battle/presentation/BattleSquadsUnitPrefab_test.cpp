// The game bundle's generated unit prefabs: each unit and monster of the seed's
// master data has one, wired for the animation player and the view, with a clip per
// animation name; two of them in a blank scene, one idle and one dying, drawn into a
// PNG show two unit colours on the camera's background.
#include "api/Camera.h"
#include "api/Material.h"
#include "api/ParticleSystem.h"
#include "api/Renderer.h"
#include "api/Textures.h"
#include "api/Transform.h"
#include "api/bindings/ApiBindings.h"
#include "game/battle/data/MorvaUtility.h"
#include "game/battle/presentation/AnimationPlayer.h"
#include "game/battle/presentation/EffectBuilder.h"
#include "game/base/CompositeTasks.h"
#include "game/battle/presentation/BattleUnitView.h"
#include "game/battle/presentation/BundlePrefabTestSupport.h"
#include "game/battle/presentation/EffectCollections.h"
#include "game/battle/presentation/Projectiles.h"
#include "game/sprites/SpriteTestSupport.h"
#include "game/sprites/sk2dSprite.h"
#include "game/sprites/sk2dSpriteAnimator.h"
#include "objrt/class.h"
#include "runtime/serialize/PersistentManager.h"
#include "tests/support/PngDecode.h"
#include "tests/support/TempDir.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include "tests/support/Regex.h"
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using namespace game;
using objrt::Ref;
using VantaEngine::Color;
using VantaEngine::Vector3;
namespace VE = VantaEngine;

const char* const kClips[] = {"attack", "idle", "hit", "jump", "run", "death", "vanish", "special", "attack2"};

class UnitPrefabTest : public bundle_test::BundlePrefabFixture
{
protected:
    void SetUp() override
    {
        BundlePrefabFixture::SetUp();
        ::ReseedScriptRandomForTests(20261231);
        AddShader("sk2d/BlendVertexColor", bundle_test::FileText(VANTA_SPRITE_SHADERS "/BlendVertexColor.shader"));
        AddShader("Custom/CharacterAdditive", bundle_test::FileText(VANTA_GAME_SHADERS "/CharacterAdditive.shader"));
        AddShader("Unlit/GreyScale", bundle_test::FileText(VANTA_GAME_SHADERS "/GreyScale.shader"));
        // The unit prefabs' roots.
        ReadRoots("units/.+");
    }
    Ref<VE::GameObject> Spawn(const std::string& name, Vector3 at)
    {
        Ref<VE::GameObject> prefab = Prefab(name);
        if (!prefab)
            return nullptr;
        Ref<VE::GameObject> unit = VE::Object::Instantiate(prefab).As<VE::GameObject>();
        unit->get_transform()->set_position(at);
        return unit;
    }
    static Ref<AnimationPlayer> Player(const Ref<VE::GameObject>& unit) { return unit->GetComponent<AnimationPlayer>(); }
    static Ref<sk2dSpriteAnimator> Animator(const Ref<VE::GameObject>& unit)
    {
        return Player(unit)->m_animatorObject->GetComponent<sk2dSpriteAnimator>();
    }
};

struct Rgb
{
    int r = 0, g = 0, b = 0;
    bool operator<(const Rgb& o) const { return std::tie(r, g, b) < std::tie(o.r, o.g, o.b); }
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};
int Channel(float v)
{
    return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// A picture of what the camera sees: the background, then every sprite's screen
// rectangle (its frame's quad) filled with its current frame's texels from the
// atlas, tinted by the sprite's colour, in sorting order.
class Frame
{
public:
    Frame(const Ref<VE::Camera>& camera, Color bg, int width, int height)
        : m_width(width), m_height(height), m_camera(camera)
    {
        m_pixels.assign(static_cast<size_t>(width) * height, Rgb{Channel(bg.r), Channel(bg.g), Channel(bg.b)});
    }
    void Draw(const Ref<sk2dSprite>& sprite)
    {
        Ref<VE::Renderer> renderer = sprite->get_gameObject()->GetComponent<VE::Renderer>();
        Ref<sk2dSpriteDefinition> def = sprite->GetCurrentSpriteDef();
        auto texture = renderer->get_sharedMaterial()->get_mainTexture().As<VE::Texture2D>();
        if (!sprite->get_gameObject()->get_activeInHierarchy() || !def || !texture)
            return;
        float u0 = 1, v0 = 1, u1 = 0, v1 = 0;
        for (int32_t i = 0; i < def->uvs->Length(); ++i)
        {
            u0 = std::min(u0, (*def->uvs)[i].x);
            v0 = std::min(v0, (*def->uvs)[i].y);
            u1 = std::max(u1, (*def->uvs)[i].x);
            v1 = std::max(v1, (*def->uvs)[i].y);
        }
        const Color tint = sprite->get_color();
        // The frame's quad (its lower-left and upper-right corners) in the world: the
        // renderer's bounds are the figure's, which may be smaller.
        Ref<VE::Transform> at = sprite->get_transform();
        const Vector3 lo = Viewport(at->TransformPoint((*def->positions)[0]));
        const Vector3 hi = Viewport(at->TransformPoint((*def->positions)[3]));
        const float fx0 = std::min(lo.x, hi.x) * m_width, fx1 = std::max(lo.x, hi.x) * m_width;
        const float fy0 = std::min(lo.y, hi.y) * m_height, fy1 = std::max(lo.y, hi.y) * m_height;
        // A sprite facing left shows its frame mirrored.
        const bool mirrored = sprite->get_transform()->get_lossyScale().x < 0;
        for (int y = std::max(0, static_cast<int>(fy0)); y < std::min(m_height, static_cast<int>(std::ceil(fy1))); ++y)
            for (int x = std::max(0, static_cast<int>(fx0)); x < std::min(m_width, static_cast<int>(std::ceil(fx1))); ++x)
            {
                float s = (x + 0.5f - fx0) / (fx1 - fx0), t = (y + 0.5f - fy0) / (fy1 - fy0);
                if (s < 0 || s > 1 || t < 0 || t > 1)
                    continue;
                if (mirrored)
                    s = 1 - s;
                const Color texel = texture->GetPixelBilinear(u0 + s * (u1 - u0), v0 + t * (v1 - v0));
                if (texel.a * tint.a < 0.5f)
                    continue;
                m_pixels[static_cast<size_t>(m_height - 1 - y) * m_width + x] =
                    Rgb{Channel(texel.r * tint.r), Channel(texel.g * tint.g), Channel(texel.b * tint.b)};
            }
    }
    // The orthographic camera's view of a point: (0, 0) lower left, (1, 1) upper right
    // of a picture of this size.
    Vector3 Viewport(Vector3 world) const
    {
        const Vector3 eye = m_camera->get_transform()->get_position();
        const float height = 2.0f * m_camera->get_orthographicSize();
        const float width = height * m_width / m_height;
        return Vector3((world.x - eye.x) / width + 0.5f, (world.y - eye.y) / height + 0.5f, world.z - eye.z);
    }
    // A pixel of the picture, its row counted from the top.
    const Rgb& Pixel(int x, int row) const { return m_pixels[static_cast<size_t>(row) * m_width + x]; }
    // Written through the engine's PNG encoder.
    void Write(const std::string& path) const
    {
        Ref<VE::Texture2D> image = objrt::New<VE::Texture2D>(m_width, m_height);
        auto colors = objrt::Array<Color>::New(m_width * m_height);
        for (int y = 0; y < m_height; ++y)
            for (int x = 0; x < m_width; ++x)
            {
                const Rgb& p = m_pixels[static_cast<size_t>(m_height - 1 - y) * m_width + x];
                (*colors)[y * m_width + x] = Color(p.r / 255.0f, p.g / 255.0f, p.b / 255.0f, 1.0f);
            }
        image->SetPixels(colors);
        image->Apply();
        Ref<objrt::Array<uint8_t>> png = image->EncodeToPNG();
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(&(*png)[0]), png->Length());
    }

private:
    int m_width, m_height;
    Ref<VE::Camera> m_camera;
    std::vector<Rgb> m_pixels;
};
} // namespace

TEST_F(UnitPrefabTest, EverySeededUnitAndMonsterHasAPrefabWiredForThePlayerAndTheView)
{
    for (const char* name : {"units/p211", "units/p212", "units/p301", "units/p302"})
    {
        SCOPED_TRACE(name);
        Ref<VE::GameObject> unit = Spawn(name, Vector3(0, 0, 0));
        ASSERT_TRUE(unit);
        Ref<AnimationPlayer> player = Player(unit);
        Ref<BattleUnitView> view = unit->GetComponent<BattleUnitView>();
        ASSERT_TRUE(player && view);
        EXPECT_TRUE(unit->GetComponent<UnitEffectCollection>());
        EXPECT_TRUE(unit->GetComponent<UnitSoundCollection>());
        // References point into the instance, not the stored prefab.
        ASSERT_TRUE(player->m_2dParts && player->m_animatorObject && player->m_shadow);
        EXPECT_EQ(objrt::ToUtf8(player->m_2dParts->get_name()), "2dParts");
        EXPECT_EQ(player->m_animatorObject->get_transform()->get_parent()->get_parent().Raw(), unit->get_transform().Raw());
        EXPECT_EQ(objrt::ToUtf8(player->m_shadow->get_name()), "Shadow");
        ASSERT_TRUE(view->get_hpBar() && view->get_crossHair() && view->get_trailEffect());
        // The bar's anchor until the unit handler hangs the bar there, under the sprite.
        EXPECT_EQ(objrt::ToUtf8(view->get_hpBar()->get_name()), "hpbar");
        EXPECT_EQ(view->get_hpBar()->get_transform()->get_parent().Raw(),
                  player->m_animatorObject->get_transform().Raw());
        EXPECT_EQ(objrt::ToUtf8(view->get_crossHair()->get_name()), "CrossHair");
        EXPECT_FALSE(view->get_crossHair()->get_activeSelf());
        EXPECT_EQ(objrt::ToUtf8(view->get_trailEffect()->get_name()), "FXw_SmokeRunTrailControl");
        EXPECT_EQ(player->m_hpBarTransform.Raw(), view->get_hpBar()->get_transform().Raw());
        EXPECT_TRUE(player->m_projectileTransfrom);
        // One frame per clip: every name is there, each a still.
        for (const char* clip : kClips)
            EXPECT_TRUE(Animator(unit)->GetClipByName(System::String::NewUtf8(clip))) << clip;
        // The unit stands 1.5 high on its feet: a generated frame that high, or, with the
        // art set's frames 1.8 high (72 pixels at 40 a unit), the figure drawn in the frame
        // (its visible pixels), which fills part of it.
        const bool pictures = Animator(unit)->GetClipByName(System::String::NewUtf8("attack"))->frames->Length() > 1;
        if (pictures)
        {
            EXPECT_GT(view->getSize().y, 0.4f);
            EXPECT_LT(view->getSize().y, 1.8f - 1e-3f);
        }
        else
            EXPECT_NEAR(view->getSize().y, 1.5f, 1e-3f);
    }
    EXPECT_EQ(m_Roots.size(), 13u) << "the seed's units and monsters with a model (four of them summonable, one an "
                                      "evolved form, one the spearman of the recruit and the frail squire)";
}

// The view keeps no size of its own: it measures its unit's animation player, and its
// prefab settings are read in the order the class declares them.
class UnitViewSizeTest : public UnitPrefabTest
{
};

TEST_F(UnitViewSizeTest, TheViewMeasuresItsAnimationPlayerAndReadsItsSettingsInOrder)
{
    std::vector<std::string> fields;
    for (const objrt::FieldInfo* field : objrt::ClassOf<BattleUnitView>()->fields)
        if (!field->IsStatic())
            fields.push_back(field->name);
    EXPECT_EQ(fields, (std::vector<std::string>{"m_skillEffectIcons", "m_loopingSkillEffectDic", "m_hpBar", "m_2dPart",
                                                "m_trail", "m_crossHair", "m_startScale", "m_endScale",
                                                "m_scaleDuration"}));

    Ref<VE::GameObject> unit = Spawn("units/p211", Vector3(0, 0, 0));
    ASSERT_TRUE(unit);
    Ref<BattleUnitView> view = unit->GetComponent<BattleUnitView>();
    Ref<AnimationPlayer> player = Player(unit);
    ASSERT_TRUE(view && player && player->m_animatorObject);
    EXPECT_EQ(view->m_startScale, Vector3(2, 2, 1));
    EXPECT_EQ(view->m_endScale, Vector3(1, 1, 1));
    EXPECT_FLOAT_EQ(view->m_scaleDuration, 0.3f);

    // The sprite's size, whichever way the sprite faces.
    const Vector3 measured = player->getSize();
    EXPECT_GT(measured.y, 0.0f);
    EXPECT_EQ(view->getSize(), Vector3(std::fabs(measured.x), std::fabs(measured.y), std::fabs(measured.z)));
    view->turnUnit();
    EXPECT_EQ(view->getSize(), Vector3(std::fabs(measured.x), std::fabs(measured.y), std::fabs(measured.z)));

    // Without a sprite object, or without an animation player, there is nothing to measure.
    player->m_animatorObject = nullptr;
    EXPECT_EQ(view->getSize(), Vector3(0, 0, 0));
    Ref<VE::GameObject> bare = objrt::New<VE::GameObject>(System::String::NewUtf8("Bare"));
    EXPECT_EQ(bare->AddComponent<BattleUnitView>()->getSize(), Vector3(0, 0, 0));
    VE::Object::Destroy(bare);
}

TEST_F(UnitPrefabTest, TheCollectionsListTheUnitsOwnClipsAndEffectsAndItsLoopingEffectsAreNamed)
{
    for (const char* name : {"units/p211", "units/p301"})
    {
        SCOPED_TRACE(name);
        const std::string id = std::string(name).substr(6);
        Ref<VE::GameObject> unit = Spawn(name, Vector3(0, 0, 0));
        ASSERT_TRUE(unit);
        Ref<UnitSoundCollection> sounds = unit->GetComponent<UnitSoundCollection>();
        auto clipName = [](const Ref<VE::AudioClip>& clip) { return clip ? objrt::ToUtf8(clip->get_name()) : std::string(); };
        EXPECT_EQ(clipName(sounds->get_attackClip()), id + "_attack");
        EXPECT_EQ(clipName(sounds->get_attack2Clip()), id + "_attack2");
        EXPECT_EQ(clipName(sounds->get_heroicAttackClip()), id + "_heroicAttack");
        EXPECT_EQ(clipName(sounds->get_hitClip()), id + "_hit");
        EXPECT_EQ(clipName(sounds->get_impactClip()), id + "_impact");
        EXPECT_EQ(clipName(sounds->get_heroicClip()), id + "_heroic");
        EXPECT_EQ(clipName(sounds->get_comboClip()), id + "_combo");
        EXPECT_EQ(clipName(sounds->get_heroicEffectClip1()), id + "_heroicEffect1");
        // The voice lines in turn.
        EXPECT_EQ(clipName(sounds->get_charactorVOClip()), id + "_voice1");
        EXPECT_EQ(clipName(sounds->get_charactorVOClip()), id + "_voice2");
        EXPECT_EQ(clipName(sounds->get_charactorVOClip()), id + "_voice1");
        // The effects are assets beside the unit, not parts of it.
        Ref<UnitEffectCollection> effects = unit->GetComponent<UnitEffectCollection>();
        for (auto [effect, suffix] : {std::pair{effects->get_normalImpactFXPrefab(), "ImpactFX"},
                                      std::pair{effects->get_heroicImpactFXPrefab(), "HeroicImpactFX"},
                                      std::pair{effects->get_heroicBgFXPrefab(), "HeroicBgFX"}})
        {
            ASSERT_TRUE(effect) << suffix;
            EXPECT_EQ(objrt::ToUtf8(effect->get_name()), id + suffix);
            EXPECT_FALSE(effect->get_transform()->get_parent());
        }
        // The looping effects under their names on the instance: the aura hidden, the death
        // and vanish effects particle systems standing idle until the unit falls or vanishes.
        Ref<AnimationPlayer> player = Player(unit);
        for (auto [effect, effectName] : {std::pair{player->get_auraEffect(), "AuraEffect"},
                                          std::pair{player->get_deathEffect(), "DeathEffect"},
                                          std::pair{player->get_vanishEffect(), "VanishEffect"}})
        {
            ASSERT_TRUE(effect) << effectName;
            EXPECT_EQ(objrt::ToUtf8(effect->get_name()), effectName);
            EXPECT_EQ(effect->get_transform()->get_parent().Raw(), unit->get_transform().Raw());
            Ref<VE::ParticleSystem> particles = effect->GetComponent<VE::ParticleSystem>();
            EXPECT_EQ(effect->get_activeSelf(), static_cast<bool>(particles)) << effectName;
            if (particles)
            {
                EXPECT_FALSE(particles->get_isPlaying()) << effectName;
            }
        }
        EXPECT_FALSE(player->get_auraEffect()->GetComponent<VE::ParticleSystem>());
    }
}

// A unit's ranged attacks and skills fire its projectile, an arrow beside the unit whose
// picture, a sprite of the unit's atlas, faces the camera whichever way the arrow flies
// (the arrow turns its forward axis along its flight): its bounds lie flat in x and y.
TEST_F(UnitPrefabTest, AUnitsProjectileIsAnArrowWhosePictureFacesTheCameraAlongItsFlight)
{
    for (const char* name : {"units/p314", "units/p301"})
    {
        SCOPED_TRACE(name);
        const std::string id = std::string(name).substr(6);
        Ref<VE::GameObject> unit = Spawn(name, Vector3(0, 0, 0));
        ASSERT_TRUE(unit);
        Ref<UnitEffectCollection> effects = unit->GetComponent<UnitEffectCollection>();
        Ref<VE::GameObject> prefab = effects->get_normalProjectilePrefab();
        ASSERT_TRUE(prefab);
        EXPECT_EQ(prefab.Raw(), effects->get_heroicProjectilePrefab().Raw());
        EXPECT_EQ(objrt::ToUtf8(prefab->get_name()), id + "Projectile");
        EXPECT_FALSE(prefab->get_transform()->get_parent());
        Ref<VE::GameObject> shot = VE::Object::Instantiate(prefab).As<VE::GameObject>();
        Ref<Arrow> arrow = shot->GetComponent<Arrow>();
        ASSERT_TRUE(arrow && arrow->m_sprite);
        EXPECT_NEAR(arrow->m_fadeDuration, 0.1f, 1e-6f);
        // The picture is drawn from the unit's own atlas.
        Ref<VE::Renderer> sprite = Player(unit)->m_animatorObject->GetComponent<VE::Renderer>();
        EXPECT_EQ(arrow->m_sprite->get_sharedMaterial()->get_mainTexture().Raw(),
                  sprite->get_sharedMaterial()->get_mainTexture().Raw());
        const bool pictures = Animator(unit)->GetClipByName(System::String::NewUtf8("attack"))->frames->Length() > 1;
        for (const Vector3 flight : {Vector3(1, 0, 0), Vector3(-1, 0, 0), Vector3(1, 0.5f, 0)})
        {
            shot->get_transform()->set_position(Vector3(3, 1, 0));
            shot->get_transform()->set_rotation(VE::Quaternion::LookRotation(flight));
            const VE::Bounds bounds = arrow->m_sprite->get_bounds();
            SCOPED_TRACE(testing::Message() << "flying " << flight.x << " " << flight.y);
            EXPECT_NEAR(bounds.get_center().x, 3.0f, 1e-3f);
            EXPECT_NEAR(bounds.get_center().y, 1.0f, 1e-3f);
            // A sprite's bounds are 0.2 deep; one standing edge-on would be as deep as it is wide.
            EXPECT_LE(bounds.get_extents().z, 0.1f + 1e-3f) << "the picture faces the camera";
            // A 72-pixel missile cell at 40 pixels a unit, or a bar of 48 x 8 at 48; flying
            // upwards it turns within the view, wider than it is.
            const float half = pictures ? 0.9f : 0.5f;
            if (flight.y == 0)
            {
                EXPECT_NEAR(bounds.get_extents().x, half, 1e-3f);
                EXPECT_NEAR(bounds.get_extents().y, pictures ? 0.9f : 0.0833f, 1e-3f);
            }
            else
                EXPECT_GT(bounds.get_extents().x, half);
        }
    }
}

TEST_F(UnitPrefabTest, AMonsterDiesByItsEpicDeathAndAUnitByTheBossDeath)
{
    Ref<VE::GameObject> monster = Spawn("units/p301", Vector3(0, 0, 0));
    ASSERT_TRUE(monster);
    Ref<EpicDeathBuilder> builder = monster->GetComponent<EpicDeathBuilder>();
    ASSERT_TRUE(builder);
    ASSERT_TRUE(builder->m_parallelEffectFactories);
    ASSERT_EQ(builder->m_parallelEffectFactories->get_Count(), 4);
    auto step = [&](int i) { return builder->m_parallelEffectFactories->get_Item(i)->m_factoryList; };
    ASSERT_EQ(step(0)->get_Count(), 2);
    ASSERT_EQ(step(1)->get_Count(), 3);
    Ref<CameraZoomInFactory> zoom = step(0)->get_Item(0).As<CameraZoomInFactory>();
    ASSERT_TRUE(zoom);
    EXPECT_EQ(zoom->get_zoomDistance(), 4.0f);
    EXPECT_EQ(zoom->m_easeType, HashTween::EaseType::linear);
    EXPECT_TRUE(step(0)->get_Item(1).Is<CameraShakeFactory>());
    Ref<ParticleEffectFactory> burst = step(1)->get_Item(0).As<ParticleEffectFactory>();
    ASSERT_TRUE(burst && burst->m_effect);
    EXPECT_EQ(objrt::ToUtf8(burst->m_effect->get_name()), "p301HeroicBgFX");
    Ref<SoundEffectFactory> sound = step(1)->get_Item(1).As<SoundEffectFactory>();
    ASSERT_TRUE(sound && sound->m_clip);
    EXPECT_EQ(objrt::ToUtf8(sound->m_clip->get_name()), "p301_epicDeath");
    EXPECT_FALSE(sound->get_waitUntilFinish());
    Ref<UnitFadeFactory> fade = step(1)->get_Item(2).As<UnitFadeFactory>();
    ASSERT_TRUE(fade);
    EXPECT_NEAR(fade->get_delay(), 0.2f, 1e-6f);
    EXPECT_NEAR(fade->m_duration, 0.6f, 1e-6f);
    EXPECT_TRUE(step(2)->get_Item(0).Is<StopCameraShakeFactory>());
    Ref<CameraZoomBackFactory> back = step(3)->get_Item(0).As<CameraZoomBackFactory>();
    ASSERT_TRUE(back);
    // The references point at the instance's own components.
    EXPECT_EQ(back->m_zoomInFactory.Raw(), zoom.Raw());
    EXPECT_EQ(zoom->get_gameObject().Raw(), monster.Raw());
    EXPECT_TRUE(Player(monster)->generateEpicDeathTask().Is<UlviBase::SeriesTasks>());

    Ref<VE::GameObject> unit = Spawn("units/p211", Vector3(0, 0, 0));
    EXPECT_FALSE(unit->GetComponent<EpicDeathBuilder>());
    EXPECT_TRUE(Player(unit)->generateEpicDeathTask().Is<UlviBase::ParallelTasks>());
}

// A damage number starts over the unit it hits at the height of the unit's view: the
// top of the figure drawn, for every unit and monster of the seed, not the top of the
// frame the figure is drawn in (a small creature's number floated most of a frame above
// it). The figure's top is read from the texels of the sprite's current frame (its
// highest row at least half opaque), placed in the world through the frame's quad: it
// and the number's start lie within a tenth of a unit of each other.
TEST_F(UnitPrefabTest, TheDamageNumberStartsAtTheHeadOfTheUnitItHits)
{
    int pictured = 0;
    for (const auto& [name, id] : m_Roots)
    {
        SCOPED_TRACE(name);
        Ref<VE::GameObject> unit = Spawn(name, Vector3(0, 0, 0));
        ASSERT_TRUE(unit);
        Frames(1);
        Player(unit)->play(UnitAnimName::IDLE, false);
        Frames(1, 2);
        if (Animator(unit)->GetClipByName(System::String::NewUtf8("attack"))->frames->Length() <= 1)
        {
            VE::Object::DestroyImmediate(unit);
            continue; // a generated frame fills its cell
        }
        ++pictured;
        Ref<sk2dSprite> sprite = Animator(unit)->get_gameObject()->GetComponent<sk2dSprite>();
        Ref<sk2dSpriteDefinition> def = sprite->GetCurrentSpriteDef();
        auto texture = sprite->get_gameObject()->GetComponent<VE::Renderer>()->get_sharedMaterial()->get_mainTexture()
                           .As<VE::Texture2D>();
        ASSERT_TRUE(def && texture && def->positions->Length() == 4 && def->uvs->Length() == 4);
        // Lower-left, lower-right, upper-left, upper-right corners.
        const Vector3 low = (*def->positions)[0], high = (*def->positions)[3];
        const float u0 = (*def->uvs)[0].x, u1 = (*def->uvs)[3].x, v0 = (*def->uvs)[0].y, v1 = (*def->uvs)[3].y;
        const int rows = static_cast<int>(std::lround((v1 - v0) * texture->get_height()));
        const int columns = static_cast<int>(std::lround((u1 - u0) * texture->get_width()));
        ASSERT_GT(rows, 8);
        int top = -1;
        for (int row = 0; row < rows && top < 0; ++row)
            for (int column = 0; column < columns; ++column)
            {
                const float u = u0 + (u1 - u0) * (column + 0.5f) / columns, v = v1 - (v1 - v0) * (row + 0.5f) / rows;
                if (texture->GetPixelBilinear(u, v).a >= 0.5f)
                {
                    top = row;
                    break;
                }
            }
        ASSERT_GE(top, 0) << "the figure is drawn";
        const float localTop = high.y - (high.y - low.y) * static_cast<float>(top) / static_cast<float>(rows);
        const float figureTop = sprite->get_transform()->TransformPoint(Vector3(0, localTop, 0)).y;
        // The jumping number's offset over its target: up by the height of its view.
        const float height = unit->GetComponent<BattleUnitView>()->getSize().y;
        const Vector3 start = MorvaUtility::calculatePosIn2D(unit, Vector3(0, height, 0));
        EXPECT_NEAR(start.y, figureTop, 0.1f) << "the number starts " << start.y - figureTop << " above the head";
        VE::Object::DestroyImmediate(unit);
    }
    EXPECT_TRUE(pictured > 0 || !VANTA_GAME_ART_SET) << "the art set's units are pictured";
}

TEST_F(UnitPrefabTest, TwoUnitsIdleAndDyingShowTheirOwnColoursOnTheBackground)
{
    Ref<VE::GameObject> cameraObject = Make("Camera");
    Ref<VE::Camera> camera = cameraObject->AddComponent<VE::Camera>();
    camera->set_orthographic(true);
    camera->set_orthographicSize(1.5f);
    const Color background(0.1f, 0.15f, 0.25f, 1.0f);
    camera->set_backgroundColor(background);
    cameraObject->get_transform()->set_position(Vector3(0, 0.75f, -10));

    Ref<VE::GameObject> hero = Spawn("units/p211", Vector3(-1.2f, 0, 0));
    Ref<VE::GameObject> monster = Spawn("units/p301", Vector3(1.2f, 0, 0));
    ASSERT_TRUE(hero && monster);
    Frames(1);
    Player(hero)->play(UnitAnimName::IDLE, false);
    Player(monster)->play(UnitAnimName::DEATH, false);
    Frames(1, 9); // 0.15 s
    EXPECT_EQ(objrt::ToUtf8(Animator(hero)->get_CurrentClip()->name), "idle");
    EXPECT_EQ(objrt::ToUtf8(Animator(monster)->get_CurrentClip()->name), "death");
    EXPECT_FALSE(Player(monster)->m_shadow->get_activeSelf()) << "the death hides the shadow";

    constexpr int kWidth = 320, kHeight = 200;
    Frame frame(camera, background, kWidth, kHeight);
    for (const Ref<VE::GameObject>& unit : {hero, monster})
    {
        auto sprites = unit->GetComponentsInChildren<sk2dSprite>(false);
        objrt::RootedVector<Ref<sk2dSprite>> ordered;
        for (int32_t i = 0; i < sprites->Length(); ++i)
            ordered.push_back((*sprites)[i]);
        std::stable_sort(ordered.begin(), ordered.end(), [](const Ref<sk2dSprite>& a, const Ref<sk2dSprite>& b) {
            return a->get_gameObject()->GetComponent<VE::Renderer>()->get_sortingOrder() <
                   b->get_gameObject()->GetComponent<VE::Renderer>()->get_sortingOrder();
        });
        for (const Ref<sk2dSprite>& sprite : ordered)
            frame.Draw(sprite);
    }
    vanta::test::TempDir temp;
    const std::string path = temp / "two-units.png";
    frame.Write(path);
    if (const char* keep = std::getenv("VANTA_KEEP_UNIT_PNG"))
        frame.Write(keep);

    vanta::test::Picture png;
    ASSERT_TRUE(png.Load(path));
    ASSERT_EQ(png.width, kWidth);
    ASSERT_EQ(png.height, kHeight);
    auto at = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= png.width || y >= png.height)
            return Rgb{-1, -1, -1};
        const uint8_t* p = png.rgba.data() + 4 * (static_cast<size_t>(y) * png.width + x);
        return Rgb{p[0], p[1], p[2]};
    };
    auto screen = [&](const Ref<VE::GameObject>& unit) {
        const Vector3 v = frame.Viewport(unit->get_transform()->get_position() + Vector3(0, 0.3f, 0));
        return std::pair{static_cast<int>(v.x * kWidth), kHeight - 1 - static_cast<int>(v.y * kHeight)};
    };
    const Rgb backdrop = at(0, 0);
    EXPECT_EQ(backdrop, (Rgb{Channel(0.1f), Channel(0.15f), Channel(0.25f)}));
    const auto [hx, hy] = screen(hero);
    const auto [mx, my] = screen(monster);
    EXPECT_TRUE(hx > 0 && hx < kWidth / 2 && mx > kWidth / 2 && mx < kWidth) << hx << " " << mx;
    EXPECT_TRUE(hy > kHeight / 2 && hy < kHeight && my == hy) << hy << " " << my;
    // Between the two units, the background again.
    EXPECT_EQ(at(kWidth / 2, hy), backdrop);
    // With the art set's pictures a unit's frames are a figure of many colours on a clear
    // frame (its clips more than one frame long): each half of the view shows a figure of
    // its own, the commonest colour of each differs, and it covers a good part of the
    // 1 x 1.5 body a generated unit fills.
    if (Animator(hero)->GetClipByName(System::String::NewUtf8("attack"))->frames->Length() > 1)
    {
        const float body = (kHeight / 3.0f) * (kHeight / 3.0f) * 1.5f;
        Rgb common[2];
        for (int half = 0; half < 2; ++half)
        {
            std::map<Rgb, int> counts;
            int figure = 0;
            for (int y = 0; y < kHeight; ++y)
                for (int x = half * kWidth / 2; x < (half + 1) * kWidth / 2; ++x)
                    if (const Rgb c = at(x, y); c != backdrop)
                    {
                        ++figure;
                        ++counts[c];
                    }
            EXPECT_GT(figure, body * 0.1f) << (half == 0 ? "the hero" : "the monster");
            int most = 0;
            for (const auto& [c, n] : counts)
                if (n > most)
                {
                    most = n;
                    common[half] = c;
                }
        }
        EXPECT_FALSE(common[0] == common[1]);
        return;
    }
    const Rgb heroColour = at(hx, hy), monsterColour = at(mx, my);
    EXPECT_FALSE(heroColour == backdrop);
    EXPECT_FALSE(monsterColour == backdrop);
    EXPECT_FALSE(heroColour == monsterColour);
    // Each unit covers a body of about 1 x 1.5 units in its own colour.
    int heroPixels = 0, monsterPixels = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
        {
            heroPixels += at(x, y) == heroColour;
            monsterPixels += at(x, y) == monsterColour;
        }
    const float unitPixels = (kHeight / 3.0f) * (kHeight / 3.0f) * 1.5f;
    EXPECT_GT(heroPixels, unitPixels * 0.5f);
    EXPECT_GT(monsterPixels, unitPixels * 0.5f);
}
