// The battle's screen on OpenGL ES 2 and 3 over headless EGL: a floating number's label
// seen through the perspective camera, mirrored on x and turned to face the camera as
// the signs are, reads back in the label's colour where it stands; the camera flash
// clears the screen from black to red and back, then leaves the camera clearing depth.
#include "api/GameObject.h"
#include "api/Material.h"
#include "api/Textures.h"
#include "api/Transform.h"
#include "game/battle/presentation/CameraHandler.h"
#include "game/widgets/UIFont.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UIPanel.h"
#include "objrt/gc.h"
#include "objrt/icalls.h"
#include "runtime/gfx/texture/Texture2D.h"
#include "runtime/player/ObjectDestruction.h"
#include "runtime/player/PlayerTestSupport.h"
#include "runtime/render/GlesSceneTestSupport.h"
#include "runtime/scripting/RiziManager.h"
#include "runtime/scripting/ScriptingWrappers.h"
#include "runtime/shaders/ScriptMapper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using namespace gles_scene_test;
using objrt::Ref;
namespace VE = VantaEngine;

// Reads the file byte for byte from the folder named by VANTA_WIDGET_SHADERS. A file that can't be
// opened raises no error here: the result is then an empty string, which goes on to MakeShader.
std::string ShaderFile(const char* file)
{
    std::ifstream in(std::string(VANTA_WIDGET_SHADERS) + "/" + file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The target is square, so one function answers for both width and height. Its address also serves
// as a mark by which SetUp recognises its own earlier registration.
int32_t ScreenSide()
{
    return kSize;
}
void KeepAcrossLoads(System::Object*) {}

class NumbersOnGles : public SceneOnGles
{
protected:
    // The order matters: the device comes first, then clean statics and the player, then the
    // script registry, and last the shaders, which SolidFont later finds by name.
    void SetUp() override
    {
        SceneOnGles::SetUp();
        // A fatal assertion leaves just the function it stands in, so a failed base SetUp has to
        // be checked for here, or the rest would run without a device.
        if (HasFatalFailure())
            return;
        objrt::ResetStatics();
        m_Player = std::make_unique<player_test::PlayerFixture>();
        m_Registry = static_cast<RiziManager*>(
            Object::Produce(RiziManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        // The names are set before PostLoad, which is called by hand because the registry is
        // produced in code and not loaded from a file.
        m_Registry->SetAssemblyNames({"VantaEngine.dll", "MorvaKits.dll", "Morva.dll"});
        m_Registry->PostLoad(0);
        m_Mapper = player_test::CreateManagerFromCode<ScriptMapper>(kScriptMapperSlot);
        for (const auto& [name, file] :
             {std::pair{"Unlit/Transparent Colored", "TransparentColored.shader"},
              std::pair{"Unlit/Transparent Colored (AlphaClip)", "TransparentColoredAlphaClip.shader"},
              std::pair{"Unlit/Transparent Colored (SoftClip)", "TransparentColoredSoftClip.shader"},
              std::pair{"Unlit/Depth Cutout", "DepthCutout.shader"}})
            m_Mapper->GetShaders().objectToName[PPtr<Shader>(MakeShader(ShaderFile(file)))] = name;
        // The loop above writes straight into objectToName, so the name index has to be rebuilt
        // before SolidFont asks Shader::Find for "Unlit/Transparent Colored".
        m_Mapper->RebuildNameIndex();
        // The screen belongs to the application shell: a stand-in answers for the target.
        for (const char* name : {"VantaEngine.Screen::get_width", "VantaEngine.Screen::get_height"})
            if (objrt::icalls::Resolve(name) == nullptr ||
                objrt::icalls::Resolve(name) == reinterpret_cast<objrt::icalls::Fn>(&ScreenSide))
                objrt::icalls::Add(name, &ScreenSide);
        const char* keep = "VantaEngine.Object::DontDestroyOnLoad(VantaEngine.Object)";
        if (objrt::icalls::Resolve(keep) == nullptr)
            objrt::icalls::Add(keep, &KeepAcrossLoads);
    }
    // Tears down in dependency order: game objects before the materials, meshes and textures they
    // use, then the mapper and registry, then the player, and last the script heap.
    void ReleaseDeviceObjects() override
    {
        for (int classID : {GameObject::kClassID, Vanta::Material::kClassID, Mesh::kClassID, Texture2D::kClassID})
        {
            std::vector<Object*> left;
            Object::FindObjectsOfClass(classID, &left, 0);
            // Destroying one object can take others with it, such as the children of a game
            // object, which would leave dangling pointers in the list. IDs are collected first and
            // looked up again one by one, so an object already gone is skipped.
            std::vector<InstanceID> ids;
            for (Object* object : left)
                ids.push_back(object->GetInstanceID());
            for (InstanceID id : ids)
                if (Object* object = Object::FindByInstanceID(id))
                    classID == GameObject::kClassID ? DestroyObjectImmediate(object) : DestroyObjectNow(object);
        }
        if (m_Mapper)
            DestroyObjectNow(m_Mapper);
        if (RiziManager* registry = GetRiziManagerPtr())
            DestroyObjectNow(registry);
        m_Player.reset();
        // Statics can keep script objects reachable, so they are dropped before the collection.
        // The finalizers of what was collected run after it.
        objrt::ResetStatics();
        objrt::gc::Collect();
        objrt::gc::RunPendingFinalizers();
    }

    static Ref<VE::GameObject> Make(const char* name, const Ref<VE::GameObject>& parent, VE::Vector3 position,
                                    VE::Vector3 scale)
    {
        // The parent is set before the local position and scale, so the values passed in are the
        // ones that stand in the parent's space, whatever the parenting did to them.
        Ref<VE::GameObject> go = objrt::New<VE::GameObject>(System::String::NewUtf8(name));
        if (parent)
            go->get_transform()->set_parent(parent->get_transform());
        go->get_transform()->set_localPosition(position);
        go->get_transform()->set_localScale(scale);
        return go;
    }


    // A font of solid white glyphs: every code a 4 x 8 block, advance 6.
    Ref<game::UIFont> SolidFont()
    {
        // Every pixel is opaque white, so whichever rectangle a glyph samples, the text comes out
        // in the label's own colour. The 64 x 64 size must match the texWidth and texHeight given
        // to the font below.
        Ref<VE::Texture2D> texture = objrt::New<VE::Texture2D>(64, 64);
        Ref<objrt::Array<VE::Color>> pixels = objrt::Array<VE::Color>::New(64 * 64);
        for (int i = 0; i < 64 * 64; ++i)
            pixels->Data()[i] = VE::Color(1, 1, 1, 1);
        texture->SetPixels(pixels);
        texture->Apply();
        Ref<VE::Material> material =
            objrt::New<VE::Material>(VE::Shader::Find(System::String::NewUtf8("Unlit/Transparent Colored")));
        material->set_mainTexture(texture);
        Ref<game::UIFont> font =
            Make("Font", nullptr, VE::Vector3(0, 0, 0), VE::Vector3(1, 1, 1))->AddComponent<game::UIFont>();
        font->set_material(material);
        Ref<game::BMFont> glyphs = font->get_bmFont();
        glyphs->set_charSize(8);
        glyphs->set_texWidth(64);
        glyphs->set_texHeight(64);
        // Codes 32 to 126 are the printable ASCII characters, 95 glyphs that share one rectangle
        // at (8, 8). An advance of 6 over a width of 4 leaves 2 blank pixels between neighbours.
        for (int32_t c = 32; c <= 126; ++c)
        {
            Ref<game::BMGlyph> g = glyphs->GetGlyph(c, true);
            g->x = 8;
            g->y = 8;
            g->width = 4;
            g->height = 8;
            g->advance = 6;
        }
        return font;
    }
    // White pixels of the target.
    int Whites()
    {
        // The background is cleared to black, so a pixel within 8 of full white can come just from
        // the label. The tolerance absorbs rounding in the target's format.
        int whites = 0;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                whites += Near(At(x, y), Pixel{255, 255, 255, 255}, 8) ? 1 : 0;
        return whites;
    }

    std::unique_ptr<player_test::PlayerFixture> m_Player;
    RiziManager* m_Registry = nullptr;
    ScriptMapper* m_Mapper = nullptr;
};

// Draws the same sign four ways. Scaling x by -1.5 and turning half round the y axis cancel out on
// x: a point at x = 1 goes to -1.5 and then to 1.5. The mirrored text therefore covers the same
// place as the plain one, with its z axis reversed.
TEST_P(NumbersOnGles, AMirroredNumberFacingThePerspectiveCameraIsDrawn)
{
    struct Case
    {
        const char* name;
        bool perspective;
        bool mirrored;
    } cases[] = {{"orthographic, plain", false, false},
                 {"orthographic, mirrored and turned", false, true},
                 {"perspective, plain", true, false},
                 {"perspective, mirrored and turned", true, true}};
    Ref<game::UIFont> font = SolidFont();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The sign 10 units in front of the camera; its label 0.02 units a pixel.
        Ref<VE::GameObject> sign = Make("Sign", nullptr, VE::Vector3(0, 0, 0),
                                        c.mirrored ? VE::Vector3(-1.5f, 1.5f, 1) : VE::Vector3(1.5f, 1.5f, 1));
        // The quaternion (0, 1, 0, 0) is a half turn about y, which negates x and z.
        if (c.mirrored)
            sign->get_transform()->set_rotation(VE::Quaternion(0, 1, 0, 0));
        sign->AddComponent<game::UIPanel>();
        Ref<game::UILabel> label = Make("Label", sign, VE::Vector3(0, 0, 0), VE::Vector3(0.02f * 8, 0.02f * 8, 1))
                                       ->AddComponent<game::UILabel>();
        label->set_font(font);
        label->set_text(System::String::NewUtf8("1234"));
        // The label and panel need frames to start and build their geometry. The camera is made
        // after them and is culled and rendered by hand.
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(m_Player->Frame());
        Camera* camera = MakeCamera();
        camera->GetGameObject().GetTransformComponent()->SetPosition(Vector3f(0, 0, -10));
        camera->SetOrthographic(!c.perspective);
        // The orthographic view is 4 units high. The perspective one, 45 degrees at a distance of
        // 10, is 2 * 10 * tan(22.5°), about 8.3 units, so the number appears roughly half as large
        // there.
        camera->SetOrthographicSize(2);
        camera->SetFov(45);
        camera->SetClearFlags(kClearSolidColor);
        camera->SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));
        // Changes waiting on the renderers are applied before the cull, which would otherwise work
        // from stale bounds.
        FlushRendererUpdates();
        CameraCullOutput output;
        camera->Cull(output);
        // One node is the label's geometry. None would mean it was culled, and more would mean the
        // sign of the case before was still there.
        EXPECT_EQ(output.visibleNodes.Size(), 1u);
        camera->Render(output, kRenderFlagFullSetup);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        // The bound is a loose minimum, because the covered area differs between the projections.
        EXPECT_GT(Whites(), 20);
        // Sign and camera go at once, not at the end of a frame, so the next case starts with
        // neither. The font stays, since the cases share it.
        VE::Object::DestroyImmediate(sign);
        DestroyObjectImmediate(&camera->GetGameObject());
    }
}

TEST_P(NumbersOnGles, TheFlashClearsTheScreenBlackToRedAndBack)
{
    Camera* camera = MakeCamera();
    // The camera starts on depth-only clearing, so the loop below runs just if the flash switches
    // it to a solid colour, and the check after it can see the old setting come back.
    camera->SetClearFlags(kClearDepthOnly);
    Ref<VE::GameObject> cameraObject(
        static_cast<VE::GameObject*>(GetScriptingWrapper(&camera->GetGameObject())));
    Ref<game::CameraHandler> cameras =
        Make("BattleManager", nullptr, VE::Vector3(0, 0, 0), VE::Vector3(1, 1, 1))->AddComponent<game::CameraHandler>();
    cameras->m_speedLineCamera = cameraObject;
    cameras->startCameraFlash();
    std::vector<int> reds;
    // The cap of 40 frames turns a flash that never ends into a failed check instead of a hang.
    for (int i = 0; i < 40 && camera->GetClearFlags() == kClearSolidColor; ++i)
    {
        FlushRendererUpdates();
        CameraCullOutput output;
        camera->Cull(output);
        camera->Render(output, kRenderFlagFullSetup);
        // Nothing is drawn in this scene, so the centre pixel shows the clear colour. It is read
        // before the frame advances, which makes the first sample the state right after the start.
        const Pixel p = At(kSize / 2, kSize / 2);
        EXPECT_LE(p[1], 2);
        EXPECT_LE(p[2], 2);
        reds.push_back(p[0]);
        ASSERT_TRUE(m_Player->Frame());
    }
    EXPECT_EQ(camera->GetClearFlags(), kClearDepthOnly);
    // Fatal, because front() and the peak below need samples to work on.
    ASSERT_GE(reds.size(), 3u);
    // Black first, then a rise to red and a fall back.
    EXPECT_LE(reds.front(), 2);
    // max_element gives the first of equal maxima, and both order checks accept equal neighbours,
    // so a flash that holds its peak for several frames still passes.
    const auto peak = std::max_element(reds.begin(), reds.end());
    EXPECT_GT(*peak, 128);
    EXPECT_TRUE(std::is_sorted(reds.begin(), peak));
    EXPECT_TRUE(std::is_sorted(peak, reds.end(), std::greater<int>()));
}

// Each test runs once with version 2 and once with version 3.
INSTANTIATE_TEST_SUITE_P(Devices, NumbersOnGles, ::testing::Values(2, 3), VersionName);
} // namespace
