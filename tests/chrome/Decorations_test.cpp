// The chrome's small pieces on the toolkit's fixture (its screen and shaders): the
// blur material, the background layer's cross-fade, the running border and the
// particle effect test screen.
#include "game/ui/BackgroundLayerHandler.h"
#include "game/ui/BlurShader.h"
#include "game/ui/ParticleEffectTestHandler.h"
#include "game/ui/RunningBoarder.h"
#include "game/widgets/WidgetTestSupport.h"
#include "tests/chrome/ChromeTestSupport.h"

#include "api/ParticleSystem.h"
#include "api/Renderer.h"
#include "api/Transform.h"
#include "game/base/D.h"
#include "game/base/Task.h"
#include "game/ui/Extensions.h"
#include "game/widgets/UITexture.h"
#include "game/widgets/UITweener.h"
#include "runtime/player/TimeManager.h"
#include "tests/support/LogCapture.h"

#include <cmath>
#include <fstream>
#include <sstream>

namespace chrome_test
{
namespace
{
using namespace widgets_test;
using VE::Vector3;

// Repeats the clock settings and the Step of ChromeFixture, because this class derives from
// WidgetFixture instead and so does not inherit them.
class DecorationsTest : public WidgetFixture
{
protected:
    void SetUp() override
    {
        WidgetFixture::SetUp();
        D::S().s_enabled = true; // the game's log lines reach the engine log
        // The cap on a frame's delta time is raised before the first frame, so that the 0.25 s
        // steps below reach tweens and coroutines at full length.
        m_Player->time->SetMaximumDeltaTime(1.0f);
        Frames(3, 15); // the player's first frames run on the default step
    }
    // A frame is counted in whole refreshes: 0.05 s gives 3 and 0.25 s gives 15. Rounding matters
    // because 0.05f * 60 need not be exactly 3, and a plain cast could drop a refresh.
    void Step(float seconds) { Frames(1, static_cast<uint64_t>(std::lround(seconds * 60.0f))); }
    // Reads a shader source byte for byte. A file that can't be opened yields an empty string
    // rather than an error here, so a wrong path shows up only when the shader is used.
    static std::string GameShader(const char* file)
    {
        std::ifstream in(std::string(VANTA_GAME_SHADERS) + "/" + file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

TEST_F(DecorationsTest, TheBlurMaterialTakesOurShaderAndTheScaledAmount)
{
    // The shader has to be registered before ApplyBlur runs, since the material is expected to end
    // up with the one of this name.
    AddShader("Futile/Blur", GameShader("Blur.shader"));
    Ref<game::BlurShader> blur = Make("Blur")->AddComponent<game::BlurShader>();
    Ref<VE::Material> material = MakeMaterial("Popup");
    blur->ApplyBlur(material);
    ASSERT_TRUE(material->get_shader());
    EXPECT_EQ(objrt::ToUtf8(material->get_shader()->get_name()), "Futile/Blur");
    // The amount reaches the shader scaled by 0.0001: 30 becomes 0.003 below, so the 0.0015 seen
    // here without an argument corresponds to 15.
    EXPECT_NEAR(material->GetFloat(S("_BlurAmount")), 0.0015f, 1e-7f);
    blur->ApplyBlur(material, 30.0f);
    EXPECT_NEAR(material->GetFloat(S("_BlurAmount")), 0.003f, 1e-7f);
    EXPECT_EQ(blur->get_blurAmount(), 30.0f) << "kept for later calls";
    // Called without an amount again, it now gives 0.003 and not the first 0.0015, because the 30
    // was stored on the component.
    blur->ApplyBlur(material);
    EXPECT_NEAR(material->GetFloat(S("_BlurAmount")), 0.003f, 1e-7f);

    vanta::test::LogCapture log;
    // The 50 must be neither applied nor stored: the material check comes before the amount is
    // kept, so the component still holds 30.
    blur->ApplyBlur(nullptr, 50.0f);
    EXPECT_EQ(FirstLines(log, "[BlurShader] - no material available!"), 1);
    EXPECT_EQ(blur->get_blurAmount(), 30.0f) << "a missing material changes nothing";
}

// The front image carries the new texture and fades in over the back image, which holds the
// previously committed one. Committing happens in OnResetTween, so a change in the middle of a
// fade leaves the back alone.
TEST_F(DecorationsTest, TheBackgroundCrossFadesFromTheShownTextureAndIgnoresBadNames)
{
    Ref<VE::GameObject> layer = Make("Background");
    Ref<VE::GameObject> front = Make("Front", layer);
    Ref<game::UITexture> frontImage = front->AddComponent<game::UITexture>();
    Ref<game::TweenAlpha> fade = front->AddComponent<game::TweenAlpha>();
    fade->from = 0.0f;
    fade->to = 1.0f;
    fade->duration = 0.5f;
    // The tween starts switched off so that finding it enabled later proves the handler started
    // it.
    fade->set_enabled(false);
    Ref<VE::GameObject> back = Make("Back", layer);
    Ref<game::UITexture> backImage = back->AddComponent<game::UITexture>();
    Ref<game::BackgroundLayerHandler> handler = layer->AddComponent<game::BackgroundLayerHandler>();
    handler->m_bgSprite = front;
    handler->m_subBgSprite = back;
    objrt::RootedVector<Ref<VE::Texture2D>> textures;
    // The four textures are separate objects, compared by pointer below. Both lists get them in
    // the same order, so an index means the same texture in either list.
    for (int i = 0; i < 4; ++i)
    {
        textures.push_back(objrt::New<VE::Texture2D>(16 * (i + 1), 8));
        handler->m_textureList->Add(textures.back());
        handler->m_dungeonSelectTextureList->Add(textures.back());
    }
    // Returns the bare pointer for an identity check, and null for an image that has no material
    // yet.
    auto shown = [](const Ref<game::UITexture>& image) -> VE::Texture* {
        Ref<VE::Material> m = image->get_material();
        return m ? m->get_mainTexture().Get() : nullptr;
    };
    // The handler takes its index from the name of a game object in the first argument: an object
    // named "2" selects textures[2].
    auto named = [](const char* name) {
        auto args = objrt::Array<Ref<System::Object>>::New(1);
        (*args)[0] = objrt::New<VE::GameObject>(S(name));
        return args;
    };

    handler->SetMainBgTexture(named("2"));
    EXPECT_EQ(shown(frontImage), textures[2].Get());
    EXPECT_EQ(shown(backImage), textures[2].Get()) << "the first background shows on both";
    EXPECT_TRUE(fade->get_enabled());
    Step(0.25f);
    EXPECT_GT(fade->get_tweenFactor(), 0.0f);
    // This arrives while the fade to index 2 is still under way, at 0.25 s of its 0.5 s. The front
    // switches at once and the factor goes back to 0.
    handler->SetMainBgTexture(named("0"));
    EXPECT_EQ(shown(frontImage), textures[0].Get());
    EXPECT_EQ(shown(backImage), textures[2].Get()) << "the back keeps the last committed one";
    EXPECT_EQ(fade->get_tweenFactor(), 0.0f) << "the fade restarts";
    // Called by hand in place of the tween's finish: it switches the tween off and records index 0
    // as the committed one.
    handler->OnResetTween();
    EXPECT_FALSE(fade->get_enabled());
    EXPECT_EQ(handler->m_prevIdx, 0);

    // Names that are no index, indexes outside the list and other objects change nothing.
    auto notObject = objrt::Array<Ref<System::Object>>::New(1);
    (*notObject)[0] = S("1");
    // The cases are, in order: no number, past the four entries, negative, trailing text after a
    // number, a string in place of a game object, and an empty array. The string reads "1", a
    // valid index, so it is its type that must rule it out.
    for (const auto& bad : {named("x"), named("9"), named("-1"), named("1;2"), notObject,
                            objrt::Array<Ref<System::Object>>::New(0)})
    {
        handler->SetMainBgTexture(bad);
        EXPECT_EQ(shown(frontImage), textures[0].Get());
        EXPECT_EQ(handler->m_selectedIdx, 0);
    }
    // A null argument array has no assertion of its own; the call passes by returning.
    handler->SetMainBgTexture(nullptr);

    handler->SetBgtoBlack();
    handler->SetDungeonBgTexture(nullptr);
    // Index 0 was committed before these two calls, yet the back ends on textures[1], so it does
    // not simply keep the earlier background.
    EXPECT_EQ(shown(frontImage), textures[2].Get()) << "element 2 of the dungeon list";
    EXPECT_EQ(shown(backImage), textures[1].Get());
}

// Checks the geometry first, then runs one edge and one corner by hand, and last lets the
// component walk by itself across the wrap from point 7 to 0.
TEST_F(DecorationsTest, TheBorderWalksItsEightPointsCornerByEdgeAtOneSpeed)
{
    Ref<VE::GameObject> light = Make("Light");
    // The object stays inactive while the sizes are set, because Awake runs on activation and
    // computes the points from them.
    light->SetActive(false);
    light->AddComponent<VE::TrailRenderer>();
    Ref<game::RunningBoarder> border = light->AddComponent<game::RunningBoarder>();
    border->m_width = 100;
    border->m_height = 60;
    border->m_curveDiameter = 20;
    border->m_speed = 100;
    // With the component disabled, activation still runs Awake and builds the lists but starts no
    // walk, which would move the light while the coroutines below are stepped by hand.
    border->set_enabled(false);
    light->SetActive(true);
    // Half the size is 50 by 30 and the corner radius is 10, so the first point is (-50, 30 - 10).
    // The points run clockwise: 0 to 1 is a corner, 1 to 2 an edge, and so on alternately.
    const Vector3 points[] = {{-50, 20, 0}, {-40, 30, 0}, {40, 30, 0},   {50, 20, 0},
                              {50, -20, 0}, {40, -30, 0}, {-40, -30, 0}, {-50, -20, 0}};
    // The arc centres lie one radius inside both sides: -50 + 10 = -40 and 30 - 10 = 20 for the
    // upper left corner.
    const Vector3 centres[] = {{-40, 20, 0}, {40, 20, 0}, {40, -20, 0}, {-40, -20, 0}};
    ASSERT_EQ(border->m_vertexList->get_Count(), 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(border->m_vertexList->get_Item(i), points[i]) << i;
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(border->m_centerList->get_Item(i), centres[i]) << i;
    EXPECT_EQ(light->get_transform()->get_localPosition(), points[0]);

    // The top edge, 80 long, takes 0.8 s: 16 frames of 0.05 s.
    Ref<System::Collections::IEnumerator> edge = border->lineRunningFlow(points[1], points[2]);
    int steps = 0;
    Step(0.05f);
    while (edge->MoveNext())
    {
        // A frame covers 100 × 0.05 = 5 units. The first step yields at the start, x = -40, and
        // the sixteenth at x = 35; the next call reaches the end and returns false.
        EXPECT_NEAR(light->get_transform()->get_localPosition().x, -40.0f + 5.0f * static_cast<float>(steps), 1e-3f);
        ++steps;
        Step(0.05f);
    }
    EXPECT_EQ(steps, 16);
    // A quarter circle of radius 10 takes 90 / (100 × 360 / (20π)) ≈ 0.157 s: 4 frames.
    Ref<System::Collections::IEnumerator> corner = border->curveRunningFlow(points[0], points[1], centres[0]);
    steps = 0;
    while (corner->MoveNext())
    {
        const Vector3 p = light->get_transform()->get_localPosition();
        // The distance to the centre is checked instead of a position, since a straight cut
        // between the two points would pass nearer than 10.
        EXPECT_NEAR((p - centres[0]).get_magnitude(), 10.0f, 1e-3f) << "on the arc";
        ++steps;
        Step(0.05f);
    }
    // The turn is about 28.6 degrees a frame. Three frames make 85.9, short of the 90 needed, so a
    // fourth is required.
    EXPECT_EQ(steps, 4);
    EXPECT_EQ(border->m_currentIndex, 2) << "each piece advances the index";

    // Enabled, the walk starts at the current point; from 7 it wraps to 0.
    border->m_currentIndex = 7;
    border->set_enabled(true);
    EXPECT_TRUE(light->GetComponent<VE::TrailRenderer>()->get_enabled());
    // Twenty frames bound the wait. The loop leaves as soon as the index changes, before the
    // following corner can advance it to 1.
    for (int i = 0; i < 20 && border->m_currentIndex == 7; ++i)
        Step(0.05f);
    EXPECT_EQ(border->m_currentIndex, 0);
    border->set_enabled(false);
    EXPECT_FALSE(light->GetComponent<VE::TrailRenderer>()->get_enabled());
}

TEST_F(DecorationsTest, TheBorderRestartsTheInterruptedPieceFromItsStart)
{
    Ref<VE::GameObject> light = Make("Light");
    light->SetActive(false);
    light->AddComponent<VE::TrailRenderer>();
    Ref<game::RunningBoarder> border = light->AddComponent<game::RunningBoarder>();
    border->m_width = 100;
    border->m_height = 60;
    border->m_curveDiameter = 20;
    border->m_speed = 100;
    // Set before activation, so the walk that starts with the object begins at point 1, the left
    // end of the top edge.
    border->m_currentIndex = 1;
    light->SetActive(true);
    // Six frames cover at most 30 of the edge's 80 units, so the light is still under way and the
    // index has not advanced.
    for (int i = 0; i < 6; ++i)
        Step(0.05f);
    EXPECT_GT(light->get_transform()->get_localPosition().x, -40.0f) << "along the top edge";
    EXPECT_EQ(border->m_currentIndex, 1);
    // Stopped with its object and started again, the light runs the top edge from its left end.
    light->SetActive(false);
    light->SetActive(true);
    Step(0.05f);
    // The tolerance allows one frame of travel, 5 units. Had the walk resumed where it stopped, x
    // would be at least 10 units further right.
    EXPECT_NEAR(light->get_transform()->get_localPosition().x, -40.0f, 5.0f + 1e-3f);
    EXPECT_NEAR(light->get_transform()->get_localPosition().y, 30.0f, 1e-3f);

    // Without its trail the light does not run.
    Ref<VE::GameObject> bare = Make("Bare");
    bare->SetActive(false);
    Ref<game::RunningBoarder> still = bare->AddComponent<game::RunningBoarder>();
    still->m_width = 100;
    still->m_height = 60;
    still->m_curveDiameter = 20;
    still->m_speed = 100;
    bare->SetActive(true);
    for (int i = 0; i < 5; ++i)
        Step(0.05f);
    // The first point is still computed and taken on activation; five frames later the light has
    // not left it.
    EXPECT_EQ(bare->get_transform()->get_localPosition(), Vector3(-50, 20, 0));
}

TEST_F(DecorationsTest, TheParticleTestPausesAndResumesTheTweensFirst)
{
    Ref<VE::GameObject> effect = Make("Effect");
    Ref<VE::ParticleSystem> particles = Make("Particles", effect)->AddComponent<VE::ParticleSystem>();
    Ref<game::TweenAlpha> a = Make("A", effect)->AddComponent<game::TweenAlpha>();
    // The tween's object is switched off, so a search limited to active children would miss it.
    Ref<VE::GameObject> hidden = Make("B", effect);
    Ref<game::TweenAlpha> b = hidden->AddComponent<game::TweenAlpha>();
    hidden->SetActive(false);
    for (const auto& t : {a, b})
        t->duration = 0.25f;
    Ref<game::ParticleEffectTestHandler> handler = Make("Tester")->AddComponent<game::ParticleEffectTestHandler>();
    handler->m_particle = effect;

    // Three frames of 0.25 s outlast the 0.25 s tween, so it has finished and onPlay must both
    // reset and enable it.
    for (int i = 0; i < 3; ++i)
        Step(0.25f);
    EXPECT_FALSE(a->get_enabled()) << "a finished tween switches itself off";
    handler->onPlay();
    EXPECT_TRUE(particles->get_isPlaying());
    EXPECT_TRUE(a->get_enabled());
    EXPECT_EQ(a->get_tweenFactor(), 0.0f) << "reset to its start";
    handler->onPause();
    EXPECT_TRUE(a->m_isPaused);
    EXPECT_TRUE(b->m_isPaused) << "inactive ones too";
    EXPECT_TRUE(particles->get_isPaused());
    handler->onUnPause();
    EXPECT_FALSE(a->m_isPaused);
    EXPECT_FALSE(b->m_isPaused);
    EXPECT_TRUE(particles->get_isPlaying());

    // The capture starts after the onPause above, so the lines counted below come from mainFlow.
    vanta::test::LogCapture log;
    VantaExtensions::CoroutineExtensions::StartTask(handler, handler->mainFlow());
    Step(0.25f);
    // The flow waits before it pauses: nothing is logged after the first 0.25 s, and the pause
    // comes with the second step.
    EXPECT_EQ(FirstLines(log, "======pause==="), 0);
    Step(0.25f);
    EXPECT_EQ(FirstLines(log, "======pause==="), 1);
    // One line for each of the two tweens, the inactive one included.
    EXPECT_EQ(FirstLines(log, "=====has tweener-===="), 2);
    EXPECT_TRUE(particles->get_isPaused());
    EXPECT_TRUE(a->m_isPaused);

    // Without an effect the buttons do nothing.
    handler->m_particle = nullptr;
    // These three calls have no assertions; they pass by returning with m_particle null.
    handler->onPlay();
    handler->onPause();
    handler->onUnPause();
}
}
}
