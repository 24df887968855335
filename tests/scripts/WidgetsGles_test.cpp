// Widgets on OpenGL ES 2 and 3 over headless EGL: four sprites of one atlas in a
// soft-clipped panel are batched into one draw call, drawn through the toolkit's clip
// shader in their colours, and nothing is drawn beyond the clip rectangle; a label's
// colour tags print red glyphs, then white ones; with the game bundle's shaders, each
// clipping mode cuts a row half outside the clip.
#include "api/GameObject.h"
#include "api/Material.h"
#include "api/Textures.h"
#include "api/Transform.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UIPanel.h"
#include "game/widgets/UISprite.h"
#include "objrt/gc.h"
#include "objrt/icalls.h"
#include "runtime/gfx/texture/Texture2D.h"
#include "runtime/player/ObjectDestruction.h"
#include "runtime/player/PlayerTestSupport.h"
#include "runtime/render/GlesSceneTestSupport.h"
#include "runtime/scripting/RiziManager.h"
#include "runtime/serialize/PersistentManager.h"
#include "runtime/shaders/ScriptMapper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using namespace gles_scene_test;
using objrt::Ref;
namespace VE = VantaEngine;

// Reads a shader source from the VANTA_WIDGET_SHADERS directory, byte for byte: binary mode keeps
// line endings as they are. A file that does not open gives an empty string and no error here.
std::string ShaderFile(const char* file)
{
    std::ifstream in(std::string(VANTA_WIDGET_SHADERS) + "/" + file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Answers for both the width and the height of the screen, which works because the render target
// is a square of kSize pixels a side.
int32_t ScreenSide()
{
    return kSize;
}
// Takes the object and does nothing with it: the tests here load no level, so there is nothing to
// survive.
void KeepAcrossLoads(System::Object*) {}

// Runs the widgets' script side and a real GLES device together: the player's frames let panels
// build their draw calls, then a camera renders them and the tests read pixels back with At. The
// test parameter is the GLES version.
class WidgetsOnGles : public SceneOnGles
{
protected:
    // Brings the parts up in dependency order: the device, clean statics, the player, the script
    // registry, then the shader names that Shader::Find answers from.
    void SetUp() override
    {
        SceneOnGles::SetUp();
        // A fatal assertion in the base SetUp returns only from that function, so without this
        // check the rest would run with no device.
        if (HasFatalFailure())
            return;
        objrt::ResetStatics();
        m_Player = std::make_unique<player_test::PlayerFixture>();
        m_Registry = static_cast<RiziManager*>(
            Object::Produce(RiziManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Registry->SetAssemblyNames({"VantaEngine.dll", "MorvaKits.dll", "Morva.dll"});
        m_Registry->PostLoad(0);
        m_Mapper = player_test::CreateManagerFromCode<ScriptMapper>(kScriptMapperSlot);
        // Maps each compiled shader to the name it is looked up by. The tests ask only for the
        // plain name; the AlphaClip and SoftClip names are the same name with a suffix, there for
        // panels that clip.
        for (const auto& [name, file] :
             {std::pair{"Unlit/Transparent Colored", "TransparentColored.shader"},
              std::pair{"Unlit/Transparent Colored (AlphaClip)", "TransparentColoredAlphaClip.shader"},
              std::pair{"Unlit/Transparent Colored (SoftClip)", "TransparentColoredSoftClip.shader"},
              std::pair{"Unlit/Depth Cutout", "DepthCutout.shader"}})
            m_Mapper->GetShaders().objectToName[PPtr<Shader>(MakeShader(ShaderFile(file)))] = name;
        // The map goes from shader to name, while Shader::Find asks by name, so the index has to
        // be rebuilt after the entries are in.
        m_Mapper->RebuildNameIndex();
        // The screen belongs to the application shell: a stand-in answers for the target.
        for (const char* name : {"VantaEngine.Screen::get_width", "VantaEngine.Screen::get_height"})
            if (objrt::icalls::Resolve(name) == nullptr ||
                objrt::icalls::Resolve(name) == reinterpret_cast<objrt::icalls::Fn>(&ScreenSide))
                objrt::icalls::Add(name, &ScreenSide);
        // Added only when nothing answers to this name yet, so a call that is already registered
        // stays in place.
        const char* keep = "VantaEngine.Object::DontDestroyOnLoad(VantaEngine.Object)";
        if (objrt::icalls::Resolve(keep) == nullptr)
            objrt::icalls::Add(keep, &KeepAcrossLoads);
    }
    // Tears down in the reverse sense of SetUp: scene objects and their resources, the two
    // managers, the player, and last the managed heap. The managers are tested for null because a
    // SetUp that stopped early never made them.
    void ReleaseDeviceObjects() override
    {
        // Game objects go first, taking their components along, so that no renderer is left using
        // a material, mesh or texture when those are destroyed in the later rounds.
        for (int classID : {GameObject::kClassID, Vanta::Material::kClassID, Mesh::kClassID, Texture2D::kClassID})
        {
            std::vector<Object*> left;
            Object::FindObjectsOfClass(classID, &left, 0);
            // IDs are kept instead of pointers because destroying one object can destroy others in
            // the list: a root takes its panel and sprites with it, and their pointers would then
            // dangle.
            std::vector<InstanceID> ids;
            for (Object* object : left)
                ids.push_back(object->GetInstanceID());
            // An object that already went with its parent is no longer found by its ID and is
            // skipped. Game objects and plain resources are destroyed by different functions.
            for (InstanceID id : ids)
                if (Object* object = Object::FindByInstanceID(id))
                    classID == GameObject::kClassID ? DestroyObjectImmediate(object) : DestroyObjectNow(object);
        }
        if (m_Mapper)
            DestroyObjectNow(m_Mapper);
        if (RiziManager* registry = GetRiziManagerPtr())
            DestroyObjectNow(registry);
        m_Player.reset();
        objrt::ResetStatics();
        // Collecting after the statics are reset lets go of objects that only a static still held;
        // their finalizers are then run here and not in the middle of the next test.
        objrt::gc::Collect();
        objrt::gc::RunPendingFinalizers();
    }

    // Makes a named object under the parent, or a root object when the parent is null.
    static Ref<VE::GameObject> Make(const char* name, const Ref<VE::GameObject>& parent, VE::Vector3 position,
                                    VE::Vector3 scale)
    {
        Ref<VE::GameObject> go = objrt::New<VE::GameObject>(System::String::NewUtf8(name));
        if (parent)
            go->get_transform()->set_parent(parent->get_transform());
        // Written after the parent is set, so these values hold relative to the parent whatever
        // attaching did to the transform.
        go->get_transform()->set_localPosition(position);
        go->get_transform()->set_localScale(scale);
        return go;
    }

    // Made late in SetUp and reset by hand in ReleaseDeviceObjects, so its end has a fixed place
    // between the managers and the final collection.
    std::unique_ptr<player_test::PlayerFixture> m_Player;
    RiziManager* m_Registry = nullptr;
    // Owned by the fixture by hand: made in SetUp, destroyed in ReleaseDeviceObjects. The bundle
    // fixture below replaces its names.
    ScriptMapper* m_Mapper = nullptr;
};

TEST_P(WidgetsOnGles, FourSpritesOfOneAtlasAreOneClippedDrawCall)
{
    // A 64 x 64 atlas of four flat 32-pixel cells.
    const VE::Color colours[4] = {VE::Color(1, 0, 0, 1), VE::Color(0, 1, 0, 1), VE::Color(0, 0, 1, 1),
                                  VE::Color(1, 1, 1, 1)};
    Ref<VE::Texture2D> texture = objrt::New<VE::Texture2D>(64, 64);
    Ref<objrt::Array<VE::Color>> pixels = objrt::Array<VE::Color>::New(64 * 64);
    // Texture rows count up from the bottom, so y >= 32 is the top half. Pixel (10, 40) gives 0 +
    // 0, red; pixel (40, 10) gives 2 + 1, white.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            pixels->Data()[y * 64 + x] = colours[(y >= 32 ? 0 : 2) + (x >= 32 ? 1 : 0)];
    texture->SetPixels(pixels);
    texture->Apply();
    // The material asks for the plain shader; the clipping is asked for only on the panel further
    // down.
    Ref<VE::Material> material =
        objrt::New<VE::Material>(VE::Shader::Find(System::String::NewUtf8("Unlit/Transparent Colored")));
    material->set_name(System::String::NewUtf8("Atlas"));
    material->set_mainTexture(texture);
    Ref<game::UIAtlas> atlas =
        Make("Atlas", nullptr, VE::Vector3(0, 0, 0), VE::Vector3(1, 1, 1))->AddComponent<game::UIAtlas>();
    atlas->material = material;
    const char* names[4] = {"red", "green", "blue", "white"};
    for (int i = 0; i < 4; ++i)
    {
        // Each rectangle keeps 4 pixels clear of its 32-pixel cell, so sampling at a sprite's edge
        // does not pick up a neighbour's colour. White, i = 3, starts at (36, 36) and ends at (60,
        // 60). Equal outer and inner rectangles leave no border.
        Ref<game::UIAtlas::Sprite> s = objrt::New<game::UIAtlas::Sprite>();
        s->name = System::String::NewUtf8(names[i]);
        // Pixel rectangles count y down from the top: red and green are the top row.
        s->outer = s->inner = VE::Rect(float(i % 2) * 32 + 4, float(i / 2) * 32 + 4, 24, 24);
        atlas->sprites->Add(s);
    }

    // A root of 128 units over the target's 128 pixels; the panel clips x to -36..36.
    Ref<VE::GameObject> root = Make("Root", nullptr, VE::Vector3(0, 0, 0), VE::Vector3(2.0f / kSize, 2.0f / kSize, 2.0f / kSize));
    Ref<VE::GameObject> panelObject = Make("Panel", root, VE::Vector3(0, 0, 0), VE::Vector3(1, 1, 1));
    Ref<game::UIPanel> panel = panelObject->AddComponent<game::UIPanel>();
    panel->set_clipping(game::UIDrawCall::Clipping::SoftClip);
    // The range is a centre and a full size: 72 wide around 0 is -36..36, and 128 high is -64..64,
    // the whole target.
    panel->set_clipRange(VE::Vector4(0, 0, 72, 128));
    // The fading border is 4 units. The colour samples at x = -30 and 30 lie 6 units from the clip
    // edge, clear of it, and so must show the full colour.
    panel->set_clipSoftness(VE::Vector2(4, 4));
    // Sprites are 24 units wide, so those at 30 span 18..42 and those at -30 span -42..-18: both
    // columns cross the clip edge.
    const VE::Vector3 at[4] = {VE::Vector3(-30, 30, 0), VE::Vector3(30, 30, 0), VE::Vector3(-30, -30, 0),
                               VE::Vector3(30, -30, 0)};
    for (int i = 0; i < 4; ++i)
    {
        Ref<game::UISprite> sprite =
            Make(names[i], panelObject, at[i], VE::Vector3(24, 24, 1))->AddComponent<game::UISprite>();
        sprite->set_atlas(atlas);
        sprite->set_spriteName(System::String::NewUtf8(names[i]));
    }
    // The player's frames have to run before the count below is read, since the panel gathers its
    // widgets into draw calls during them.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(m_Player->Frame());
    // The four sprites share one atlas material, which is what lets them go into a single draw
    // call.
    ASSERT_EQ(panel->get_drawCalls()->size(), 1);

    Camera* camera = MakeCamera();
    camera->GetGameObject().GetTransformComponent()->SetPosition(Vector3f(0, 0, -5));
    camera->SetOrthographic(true);
    // Half the view's height: the camera sees 2 world units, and the root's scale of 2 / kSize
    // makes that kSize widget units, one for each pixel.
    camera->SetOrthographicSize(1);
    camera->SetClearFlags(kClearSolidColor);
    camera->SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));
    // Renderer changes still pending from the frames are brought up to date before culling looks
    // at the scene.
    FlushRendererUpdates();
    CameraCullOutput output;
    camera->Cull(output);
    // The same count from the renderer's side: the panel could report one draw call while the
    // scene holds none or several.
    ASSERT_EQ(output.visibleNodes.Size(), 1u) << "one draw call";
    camera->Render(output, kRenderFlagFullSetup);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // Root (x, y) is pixel (64 + x, 64 + y) from the bottom left.
    const Pixel expected[4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};
    for (int i = 0; i < 4; ++i)
    {
        // The red sprite at (-30, 30) is read at pixel (34, 94).
        const Pixel p = At(64 + int(at[i].x), 64 + int(at[i].y));
        EXPECT_TRUE(Near(p, expected[i], 2)) << names[i] << ": " << int(p[0]) << " " << int(p[1]) << " " << int(p[2]);
    }
    // The right-hand sprites reach x = 42; past the clip edge at 36 nothing is drawn.
    const Pixel black = {0, 0, 0, 255};
    // Both x values are inside the sprites' 18..42 but beyond 36, so black here can only come from
    // the clip.
    for (int y : {30, -30})
        for (int x : {37, 40})
            EXPECT_TRUE(Near(At(64 + x, 64 + y), black, 2)) << x << ", " << y;
    // The middle of the panel lies in the gap between the sprites, inside the clip, and shows the
    // clear colour.
    EXPECT_TRUE(Near(At(64, 64), black, 2));
}

// All glyphs look alike, so only their colour and position are tested, not their shapes. The test
// finds the rightmost red and the leftmost white pixel and compares them.
TEST_P(WidgetsOnGles, ALabelPrintsRedThenWhiteByItsColourTags)
{
    // A font of solid glyphs: every code a 4 x 8 block of a white texture, advance 6.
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
    // The character size equals the label's scale of 8, so one font pixel is one widget unit and
    // one screen pixel.
    glyphs->set_charSize(8);
    glyphs->set_texWidth(64);
    glyphs->set_texHeight(64);
    // Covers the printable ASCII codes; the second argument has a missing glyph created. Each one
    // points at the same 4 x 8 block at (8, 8).
    for (int32_t c = 32; c <= 126; ++c)
    {
        Ref<game::BMGlyph> g = glyphs->GetGlyph(c, true);
        g->x = 8;
        g->y = 8;
        g->width = 4;
        g->height = 8;
        g->advance = 6;
    }

    Ref<VE::GameObject> root = Make("Root", nullptr, VE::Vector3(0, 0, 0), VE::Vector3(2.0f / kSize, 2.0f / kSize, 2.0f / kSize));
    Ref<VE::GameObject> panelObject = Make("Panel", root, VE::Vector3(0, 0, 0), VE::Vector3(1, 1, 1));
    panelObject->AddComponent<game::UIPanel>();
    // Eight glyphs from x -40: "RED" over 18 pixels, then "WHITE".
    Ref<game::UILabel> label =
        Make("Label", panelObject, VE::Vector3(-40, 20, 0), VE::Vector3(8, 8, 1))->AddComponent<game::UILabel>();
    // With the pivot at the left, x = -40 is where the text begins, so the first pen position is
    // pixel 64 - 40 = 24.
    label->set_pivot(game::UIWidget::Pivot::Left);
    label->set_font(font);
    // The first tag switches to red and [-] goes back to the label's own white. The tags take no
    // room: R, E and D stand at pens 0, 6 and 12, and W follows at 18.
    label->set_text(System::String::NewUtf8("[FF0000]RED[-]WHITE"));
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(m_Player->Frame());

    Camera* camera = MakeCamera();
    camera->GetGameObject().GetTransformComponent()->SetPosition(Vector3f(0, 0, -5));
    camera->SetOrthographic(true);
    camera->SetOrthographicSize(1);
    camera->SetClearFlags(kClearSolidColor);
    camera->SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));
    FlushRendererUpdates();
    CameraCullOutput output;
    camera->Cull(output);
    ASSERT_EQ(output.visibleNodes.Size(), 1u);
    camera->Render(output, kRenderFlagFullSetup);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // Along the text's rows: red pixels first, white ones only to their right.
    int lastRed = -1, firstWhite = -1, reds = 0, whites = 0;
    // The label is at y = 20 and 8 units high, about rows 80 to 88; the scan from 74 to 94 takes
    // them in with some room.
    for (int y = 64 + 10; y <= 64 + 30; ++y)
        for (int x = 0; x < kSize; ++x)
        {
            const Pixel p = At(x, y);
            if (Near(p, Pixel{255, 0, 0, 255}, 2))
            {
                ++reds;
                lastRed = x > lastRed ? x : lastRed;
            }
            if (Near(p, Pixel{255, 255, 255, 255}, 2))
            {
                ++whites;
                // A negative value means no white pixel has been seen yet. If none is ever found
                // it stays -1 and the order check below fails.
                firstWhite = firstWhite < 0 || x < firstWhite ? x : firstWhite;
            }
        }
    // Three solid glyphs of 4 x 8 cover about 96 pixels and five cover about 160, so these bounds
    // leave wide room for edge pixels.
    EXPECT_GT(reds, 20);
    EXPECT_GT(whites, 40);
    EXPECT_LT(lastRed, firstWhite);
    // This is 40, the edge just past the D; the last red column itself is 39, which the tolerance
    // of 1 allows.
    EXPECT_NEAR(lastRed, 64 - 40 + 16, 1); // the D's right edge: pen 12, width 4
}

// The game bundle's shader names (its ScriptMapper in mainData.txt) with the shaders of
// its resource file they name: what Shader.Find answers in the game.
class GameBundleWidgetsOnGles : public WidgetsOnGles
{
protected:
    // Replaces the fixture's shader names with those read from the text dump. A dump that does not
    // open leaves m_Names empty, which the test's first check reports.
    void SetUp() override
    {
        WidgetsOnGles::SetUp();
        if (HasFatalFailure())
            return;
        // Without this the shaders compiled by the base fixture would still answer, and the
        // bundle's own would not be what is drawn.
        m_Mapper->GetShaders().objectToName.clear();
        std::ifstream text(VANTA_GAME_MAIN_DATA_TEXT);
        std::string line;
        bool inMapper = false;
        // Carried from one line to the next: a "pptr first" line sets both, and the "string
        // second" line after it uses them. After "  pptr first 2 45", the name that follows
        // belongs to path ID 45; names with another file number are passed over.
        int32_t file = 0, pathID = 0;
        while (std::getline(text, line))
        {
            // Each object heading switches the state, so entries are read only between the
            // ScriptMapper heading and the next object.
            if (line.rfind("object ", 0) == 0)
                inMapper = line.find(" ScriptMapper") != std::string::npos;
            else if (inMapper && std::sscanf(line.c_str(), "  pptr first %d %d", &file, &pathID) == 2)
                continue;
            else if (inMapper && line.rfind("  string second \"", 0) == 0 && file == 2)
            {
                // The prefix up to and including the opening quote is 17 characters, and the
                // closing quote is one more: a 21-character line leaves 21 - 18 = 3 characters of
                // name.
                const std::string name = line.substr(17, line.size() - 18);
                PPtr<Shader> shader;
                shader.SetInstanceID(GetPersistentManager().InstanceIDForPathAndLocalID(m_File, pathID));
                // The cast resolves the pointer to the shader itself, so an entry that cannot be
                // loaded stops the set-up with its name.
                ASSERT_TRUE(static_cast<Shader*>(shader)) << name;
                m_Objects.push_back(shader.GetInstanceID());
                m_Mapper->GetShaders().objectToName[shader] = name;
                m_Names.push_back(name);
            }
        }
        // The index built by the base SetUp still describes the names cleared above.
        m_Mapper->RebuildNameIndex();
    }
    void ReleaseDeviceObjects() override
    {
        // Objects are destroyed before the stream of the file they were loaded from is unloaded.
        WidgetsOnGles::ReleaseDeviceObjects();
        GetPersistentManager().UnloadStream(m_File);
    }
    const std::string m_File = std::string(VANTA_GAME_BUNDLE_BUILD "/Data/resources.assets");
    std::vector<std::string> m_Names;
};

TEST_P(GameBundleWidgetsOnGles, AClippedPanelCutsARowHalfOutsideItsClip)
{
    // Checked before anything is drawn, so a missing variant is reported by name and not only as
    // wrong pixels.
    for (const char* name : {"Unlit/Transparent Colored", "Unlit/Transparent Colored (AlphaClip)",
                             "Unlit/Transparent Colored (SoftClip)"})
        EXPECT_NE(std::find(m_Names.begin(), m_Names.end(), name), m_Names.end()) << name;
    const struct
    {
        game::UIDrawCall::Clipping clipping;
        const char* name;
    } cases[] = {{game::UIDrawCall::Clipping::HardClip, "hard"},
                 {game::UIDrawCall::Clipping::AlphaClip, "alpha"},
                 {game::UIDrawCall::Clipping::SoftClip, "soft"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A white row 48 units wide from x 12 to 60 in a panel clipping x to -36..36.
        Ref<VE::Texture2D> texture = objrt::New<VE::Texture2D>(16, 16);
        Ref<objrt::Array<VE::Color>> pixels = objrt::Array<VE::Color>::New(16 * 16);
        for (int i = 0; i < 16 * 16; ++i)
            pixels->Data()[i] = VE::Color(1, 1, 1, 1);
        texture->SetPixels(pixels);
        texture->Apply();
        Ref<VE::Shader> shader = VE::Shader::Find(System::String::NewUtf8("Unlit/Transparent Colored"));
        // Ends the test before a material is built on a shader that was not found.
        ASSERT_TRUE(VE::Object::op_Implicit(shader));
        Ref<VE::Material> material = objrt::New<VE::Material>(shader);
        material->set_name(System::String::NewUtf8("Row"));
        material->set_mainTexture(texture);
        Ref<game::UIAtlas> atlas =
            Make("Atlas", nullptr, VE::Vector3(0, 0, 0), VE::Vector3(1, 1, 1))->AddComponent<game::UIAtlas>();
        atlas->material = material;
        Ref<game::UIAtlas::Sprite> cell = objrt::New<game::UIAtlas::Sprite>();
        cell->name = System::String::NewUtf8("row");
        cell->outer = cell->inner = VE::Rect(4, 4, 8, 8);
        atlas->sprites->Add(cell);
        Ref<VE::GameObject> root =
            Make("Root", nullptr, VE::Vector3(0, 0, 0), VE::Vector3(2.0f / kSize, 2.0f / kSize, 2.0f / kSize));
        Ref<VE::GameObject> panelObject = Make("List", root, VE::Vector3(0, 0, 0), VE::Vector3(1, 1, 1));
        Ref<game::UIPanel> panel = panelObject->AddComponent<game::UIPanel>();
        panel->set_clipping(c.clipping);
        panel->set_clipRange(VE::Vector4(0, 0, 72, 128));
        panel->set_clipSoftness(VE::Vector2(0, 0)); // a soft clip without a fading border
        Ref<game::UISprite> row =
            Make("Row", panelObject, VE::Vector3(36, 0, 0), VE::Vector3(48, 16, 1))->AddComponent<game::UISprite>();
        row->set_atlas(atlas);
        row->set_spriteName(System::String::NewUtf8("row"));
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(m_Player->Frame());

        Camera* camera = MakeCamera();
        camera->GetGameObject().GetTransformComponent()->SetPosition(Vector3f(0, 0, -5));
        camera->SetOrthographic(true);
        camera->SetOrthographicSize(1);
        camera->SetClearFlags(kClearSolidColor);
        camera->SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));
        FlushRendererUpdates();
        CameraCullOutput output;
        camera->Cull(output);
        // Still exactly one in the second and third case, which holds only because each case
        // removes its own widgets at the end.
        ASSERT_EQ(output.visibleNodes.Size(), 1u);
        camera->Render(output, kRenderFlagFullSetup);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

        // Root (x, y) is pixel (64 + x, 64 + y): the row inside the clip, nothing past x 36.
        const Pixel white = {255, 255, 255, 255}, black = {0, 0, 0, 255};
        // x = 33 is 3 units from the clip edge, within what a 4-unit fading border would dim; the
        // zero softness is what makes full white right here.
        for (int x : {14, 24, 33})
            EXPECT_TRUE(Near(At(64 + x, 64), white, 2)) << x;
        // These points lie within the row's own 12..60, so black shows the clip at work and not
        // the end of the row.
        for (int x : {38, 48, 58})
            EXPECT_TRUE(Near(At(64 + x, 64), black, 2)) << x;
        // The next case starts without this one's widgets and draw call.
        VE::Object::DestroyImmediate(atlas->get_gameObject());
        // Takes the panel and the row with it; the atlas is a root object of its own and is
        // destroyed separately.
        VE::Object::DestroyImmediate(root);
        ASSERT_TRUE(m_Player->Frame());
    }
}

// Each test runs once for GLES 2 and once for GLES 3, with VersionName giving the suffix of the
// test's name.
INSTANTIATE_TEST_SUITE_P(Devices, WidgetsOnGles, ::testing::Values(2, 3), VersionName);
INSTANTIATE_TEST_SUITE_P(Devices, GameBundleWidgetsOnGles, ::testing::Values(2, 3), VersionName);
} // namespace
