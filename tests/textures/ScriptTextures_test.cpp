// Textures, sprites, the screen and asset bundles from script code: 2D and 3D
// textures made by scripts, their pixels written and read back through the engine,
// the readability gate, read-back of a GLES framebuffer, sprite geometry, the Screen
// class over the shell's screen manager, and lookups in a bundle.
#include "Classes/Vanta/PlatformUtils.h"
#include "Classes/Vanta/DeviceInfo.h"
#include "Classes/Vanta/ScreenManagerIPhone.h"
#include "Classes/Vanta/ShellBindings.h"
#include "api/AssetBundle.h"
#include "api/Screen.h"
#include "api/Transform.h"
#include "api/Sprites.h"
#include "api/StackTraceUtility.h"
#include "api/Textures.h"
#include "objrt/exceptions.h"
#include "objrt/gc.h"
#include "objrt/type.h"
#include "runtime/assets/AssetBundle.h"
#include "runtime/assets/AssetBundleCreateOperation.h"
#include "runtime/assets/LevelLoading.h"
#include "runtime/assets/AssetLoading.h"
#include "runtime/assets/PreloadQueue.h"
#include "runtime/player/PlayerLoop.h"
#include "runtime/scripting/bindings/AssetLoadingBindings.h"
#include "runtime/scripting/bindings/Bindings.h"
#include "runtime/serialize/PersistentManager.h"
#include "runtime/gfx/caps/GraphicsCaps.h"
#include "runtime/gfx/device/GfxDeviceCreation.h"
#include "runtime/gfx/gles/GfxDeviceGLES20.h"
#include "runtime/gfx/sprites/Sprite.h"
#include "runtime/gfx/texture/BuiltinTextures.h"
#include "runtime/gfx/texture/Texture2D.h"
#include "runtime/gfx/texture/Texture3D.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/player/ObjectDestruction.h"
#include "runtime/player/PlayerStartup.h"
#include "runtime/player/PlayerTestSupport.h"
#include "runtime/scripting/RiziManager.h"
#include "runtime/scripting/ScriptingWrappers.h"
#include "tests/support/HeadlessGLES.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"
#include "tools/serialized/SerializedFileWriter.h"

#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <chrono>
#include <memory>
#include <thread>
#include <string>
#include <vector>

namespace
{
namespace VE = VantaEngine;
using objrt::Ref;

const std::vector<std::string> kAssemblies = {"VantaEngine.dll"};
constexpr const char* kNotReadable = "Texture '' is not readable, the texture memory can not be accessed from "
                                     "scripts. You can make the texture readable in the Texture Import Settings.";
// The exception has this one text for each refused creation in these tests. The particular reason
// goes to the log, which is why they check the message and the last log line together.
constexpr const char* kInvalidParameters = "Failed to create texture because of invalid parameters.";

// The message of the VantaException the call raises; "" when it raises none.
std::string VantaExceptionOf(const std::function<void()>& call)
{
    // Only a VantaException is turned into text. Another exception type passes through to the test
    // framework and fails the test, so a wrong type can't be mistaken for a wrong message.
    try
    {
        call();
    }
    catch (const objrt::Thrown<VE::VantaException>& e)
    {
        return objrt::ToUtf8(e.Object()->_message);
    }
    return "";
}

// Counts the live engine objects of a class. Taken before and after a call, the two numbers show
// whether the call left a native object behind.
int CountObjects(int classID)
{
    std::vector<Object*> found;
    Object::FindObjectsOfClass(classID, &found, 0);
    return static_cast<int>(found.size());
}

// Copies the colours into a script array in the given order. For a texture this means row by row:
// in a 2 x 2 texture, index 1 is texel (1, 0) and index 2 is texel (0, 1).
Ref<objrt::Array<VE::Color>> Colors(const std::vector<VE::Color>& values)
{
    Ref<objrt::Array<VE::Color>> array = objrt::Array<VE::Color>::New(static_cast<int32_t>(values.size()));
    for (size_t i = 0; i < values.size(); ++i)
        (*array)[static_cast<int32_t>(i)] = values[i];
    return array;
}

// The player's loop and a script registry; the graphics classes are registered before
// the object model starts (this program's only start).
class ScriptTextureTest : public ::testing::Test
{
protected:
    // The framework calls this before the first SetUp of a suite, so the registrations are in
    // place when SetUp creates the player.
    static void SetUpTestSuite()
    {
        AddClassRegistration(&RegisterGraphicsClasses);
        AddClassRegistration(&RegisterAssetClasses);
    }
    void SetUp() override
    {
        // The player is created before the registry, which is itself an engine object, and
        // TearDown takes them down in the opposite order.
        m_Player = std::make_unique<player_test::PlayerFixture>();
        m_Registry = static_cast<RiziManager*>(
            Object::Produce(RiziManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Registry->SetAssemblyNames(kAssemblies);
        m_Registry->PostLoad(0);
        // The capabilities are one global struct handed out by reference. The copy lets TearDown
        // undo the change on the next line, which is made because a test here uses a 3 x 2
        // texture.
        m_SavedCaps = GetGraphicsCaps();
        GetGraphicsCaps().npotTextureSupport = 2;
    }
    void TearDown() override
    {
        // Whatever a test left alive is destroyed here, so that object counts and lookups in the
        // next test start clean. Sprites come first because they point at textures.
        for (int classID : {Sprite::kClassID, Texture2D::kClassID, Texture3D::kClassID})
        {
            std::vector<Object*> left;
            Object::FindObjectsOfClass(classID, &left, 0);
            for (Object* object : left)
                DestroyObjectNow(object);
        }
        GetGraphicsCaps() = m_SavedCaps;
        // The registry is looked up again instead of using m_Registry, so one that is already gone
        // is simply passed over.
        if (RiziManager* registry = GetRiziManagerPtr())
            DestroyObjectNow(registry);
        m_Player.reset();
    }

    // Gives the engine object behind a script wrapper. The wrapper must still have one: after
    // DestroyObjectNow only calls on the wrapper itself may be made, and those raise.
    template <class T>
    static T& Native(const Ref<VE::Object>& wrapper)
    {
        auto* object = ScriptingObjectToEngineObject<T>(wrapper.Raw());
        EXPECT_NE(object, nullptr);
        return *object;
    }
    // The last logged message without the script stack trace that follows it.
    std::string LastLog() const
    {
        const std::vector<vanta::test::LoggedMessage> messages = m_Log.Messages();
        if (messages.empty())
            return "";
        const std::string& text = messages.back().text;
        // Without a line break find returns npos, and substr then keeps the whole text.
        return text.substr(0, text.find('\n'));
    }

    // Created with the fixture, before SetUp runs, so it also hears what the player logs while
    // starting.
    vanta::test::LogCapture m_Log;
    std::unique_ptr<player_test::PlayerFixture> m_Player;
    RiziManager* m_Registry = nullptr;
    GraphicsCaps m_SavedCaps;
};

TEST_F(ScriptTextureTest, ScriptMadeTexturesAreReadableAndCarryTheirSettings)
{
    // The short constructor takes just a size, so the checks below pin its defaults: ARGB32, a mip
    // chain and gamma data.
    Ref<VE::Texture2D> texture = objrt::New<VE::Texture2D>(4, 4);
    Texture2D& native = Native<Texture2D>(texture);
    EXPECT_EQ(native.GetTextureFormat(), 5); // ARGB32
    EXPECT_TRUE(native.HasMipMap());
    // A 4 x 4 texture halves to 2 x 2 and then 1 x 1, which makes three levels.
    EXPECT_EQ(native.GetMipCount(), 3);
    EXPECT_TRUE(native.IsReadable());
    EXPECT_EQ(native.GetStoredColorSpace(), 1); // gamma data
    // The link holds in both directions: the wrapper leads to the native texture, and the native
    // texture leads back to the same wrapper, not to a second one.
    EXPECT_EQ(GetScriptingWrapper(&native), texture.Raw());
    EXPECT_EQ(texture->get_width(), 4);
    EXPECT_EQ(texture->get_height(), 4);
    // The texel size is one divided by the size, here 1 / 4. It is exact in binary, so comparing
    // floats for equality is fine.
    EXPECT_EQ(texture->get_texelSize().x, 0.25f);
    EXPECT_EQ(texture->get_texelSize().y, 0.25f);
    EXPECT_EQ(texture->get_mipMapBias(), 0.0f);

    texture->set_filterMode(VE::FilterMode::Point);
    texture->set_wrapMode(VE::TextureWrapMode::Clamp);
    texture->set_anisoLevel(3);
    EXPECT_EQ(texture->get_filterMode(), VE::FilterMode::Point);
    EXPECT_EQ(texture->get_wrapMode(), VE::TextureWrapMode::Clamp);
    EXPECT_EQ(texture->get_anisoLevel(), 3);
    // Reads the engine's own value as well, since a setter that stored the setting only on the
    // script side would pass the check above.
    EXPECT_EQ(native.GetWrapMode(), 1);

    // Only render textures can be resized.
    EXPECT_THROW(texture->set_width(8), objrt::Thrown<System::Exception>);

    // The last two arguments switch the mip chain off and mark the data as linear. That is why one
    // level and colour space 0 are expected, against three levels and 1 for the default texture.
    Ref<VE::Texture2D> linear = objrt::New<VE::Texture2D>(8, 2, VE::TextureFormat::RGB24, false, true);
    EXPECT_EQ(Native<Texture2D>(linear).GetStoredColorSpace(), 0);
    EXPECT_EQ(Native<Texture2D>(linear).GetMipCount(), 1);
    EXPECT_EQ(Native<Texture2D>(linear).GetTextureFormat(), 3);
}

TEST_F(ScriptTextureTest, InvalidCreationRaisesAndLeavesNoNativeTexture)
{
    // Counted before the first attempt, because the player may hold textures of its own. Only the
    // difference matters.
    const int textures2D = CountObjects(Texture2D::kClassID);
    const int textures3D = CountObjects(Texture3D::kClassID);
    struct Case2D
    {
        int width, height;
        VE::TextureFormat format;
        const char* logged;
    };
    // Each case breaks a single rule, so the logged text shows which check refused it: a width of
    // 10001, a negative height, then a format number that stands for no format at a good size.
    for (const Case2D& c : {Case2D{10001, 4, VE::TextureFormat::ARGB32, "Texture has out of range width / height"},
                            Case2D{4, -1, VE::TextureFormat::ARGB32, "Texture has out of range width / height"},
                            Case2D{4, 4, static_cast<VE::TextureFormat>(99), "TextureFormat is invalid!"}})
    {
        EXPECT_EQ(VantaExceptionOf([&] { objrt::New<VE::Texture2D>(c.width, c.height, c.format, false); }),
                  kInvalidParameters)
            << c.width << "x" << c.height;
        EXPECT_EQ(LastLog(), c.logged);
    }
    struct Case3D
    {
        int width, height, depth;
        VE::TextureFormat format;
        const char* logged;
    };
    // The sizes 3 and 12 are no powers of two. 2048 x 1 x 1 passes that test and can fail only on
    // range, and the 4 x 4 x 4 case has a good size, so just its format is left to refuse.
    for (const Case3D& c :
         {Case3D{3, 4, 4, VE::TextureFormat::RGBA32, "Texture3D has non-power of two size"},
          Case3D{16, 16, 12, VE::TextureFormat::RGBA32, "Texture3D has non-power of two size"},
          Case3D{2048, 1, 1, VE::TextureFormat::RGBA32, "Texture3D has out of range width / height / depth"},
          Case3D{4, 4, 4, VE::TextureFormat::RGBA4444, "Invalid texture format for Texture3D"}})
    {
        EXPECT_EQ(VantaExceptionOf([&] { objrt::New<VE::Texture3D>(c.width, c.height, c.depth, c.format, false); }),
                  kInvalidParameters)
            << c.width << "x" << c.height << "x" << c.depth;
        EXPECT_EQ(LastLog(), c.logged);
    }
    // The constructors raised after they were asked for a native texture. Equal counts show that
    // none of the seven attempts left one behind.
    EXPECT_EQ(CountObjects(Texture2D::kClassID), textures2D);
    EXPECT_EQ(CountObjects(Texture3D::kClassID), textures3D);
}

TEST_F(ScriptTextureTest, PixelsRoundTripThroughTheEngine)
{
    // Four bytes a texel, in the order red, green, blue, alpha. Texel (x, y) starts at byte (y * 2
    // + x) * 4, so (1, 0) is at 4 and (1, 1) at 12.
    Ref<VE::Texture2D> texture = objrt::New<VE::Texture2D>(2, 2, VE::TextureFormat::RGBA32, false);
    // Each component is a whole number of 255ths. It is stored in a byte without loss, which lets
    // the values read back be compared exactly.
    const std::vector<VE::Color> written = {{0, 0, 0, 1}, {1, 0, 0, 1}, {0, 1, 0, 1}, {51 / 255.0f, 1, 1, 0}};
    texture->SetPixels(Colors(written));
    const uint8_t* data = Native<Texture2D>(texture).GetRawImageData();
    EXPECT_EQ((std::vector<int>{data[4], data[5], data[6], data[7]}), (std::vector<int>{255, 0, 0, 255}));
    EXPECT_EQ((std::vector<int>{data[12], data[13], data[14], data[15]}), (std::vector<int>{51, 255, 255, 0}));

    Ref<objrt::Array<VE::Color>> read = texture->GetPixels();
    ASSERT_EQ(read->Length(), 4);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ((*read)[i].r, written[i].r) << i;
        EXPECT_EQ((*read)[i].g, written[i].g) << i;
        EXPECT_EQ((*read)[i].b, written[i].b) << i;
        EXPECT_EQ((*read)[i].a, written[i].a) << i;
    }

    // Clamped and rounded on the way in; the sample at (0.5, 0.5) is texel (1, 1).
    texture->SetPixel(1, 1, VE::Color(2, -1, 0.5f, 1));
    // Red 2 is clamped to 1 and stored as 255, green -1 becomes 0, and blue 0.5 * 255 = 127.5 is
    // rounded up to 128. Cutting off the fraction would give 127.
    EXPECT_EQ((std::vector<int>{data[12], data[13], data[14], data[15]}), (std::vector<int>{255, 0, 128, 255}));
    const VE::Color sampled = texture->GetPixelBilinear(0.5f, 0.5f);
    EXPECT_EQ(sampled.r, 1.0f);
    EXPECT_EQ(sampled.g, 0.0f);
    // The sample returns the stored byte, not the 0.5 that was written.
    EXPECT_EQ(sampled.b, 128 / 255.0f);

    // A block inside the texture.
    Ref<objrt::Array<VE::Color>> block = texture->GetPixels(1, 0, 1, 2, 0);
    // The arguments are x 1, y 0, width 1, height 2 and level 0: the right-hand column from row 0
    // up. Element 0 is the red texel (1, 0), and element 1 is texel (1, 1), which was just
    // overwritten.
    ASSERT_EQ(block->Length(), 2);
    EXPECT_EQ((*block)[0].r, 1.0f);
    EXPECT_EQ((*block)[1].b, 128 / 255.0f);
}

TEST_F(ScriptTextureTest, WholeLevelCallsUseTheLevelSizeAndRefusalsLeaveZeroes)
{
    // This texture has the levels 4 x 4, 2 x 2 and 1 x 1, numbered 0 to 2.
    Ref<VE::Texture2D> texture = objrt::New<VE::Texture2D>(4, 4);
    std::vector<VE::Color> level1(4, VE::Color(0, 1, 0, 1));
    // Given a level but no rectangle, the call covers that whole level. Level 1 is 2 x 2, so four
    // colours are enough where level 0 would need sixteen.
    texture->SetPixels(Colors(level1), 1);
    Ref<objrt::Array<VE::Color>> read = texture->GetPixels(1);
    ASSERT_EQ(read->Length(), 4);
    EXPECT_EQ((*read)[3].g, 1.0f);
    EXPECT_EQ(texture->GetPixels(2)->Length(), 1);

    // Level 3 does not exist: a one-element block is asked for and refused.
    Ref<objrt::Array<VE::Color>> missing = texture->GetPixels(3);
    // The array is made before the engine refuses the level, so the script gets an array of zeroes
    // and a log line, not null and not an exception.
    ASSERT_EQ(missing->Length(), 1);
    EXPECT_EQ((*missing)[0].a, 0.0f);
    EXPECT_EQ(LastLog(), "Invalid mip level");

    // Too few colours, a block outside the texture: logged, nothing written.
    const uint8_t before = Native<Texture2D>(texture).GetRawImageData()[0];
    // A 2 x 2 block needs four colours and gets one. The block itself lies inside the texture, so
    // the array size is the only reason to refuse it.
    texture->SetPixels(0, 0, 2, 2, Colors({VE::Color(1, 1, 1, 1)}), 0);
    EXPECT_EQ(LastLog(), "Array size must be at least width*height");
    // Here the four colours are enough, but the block starts at 3 and would end at 5 in a texture
    // 4 wide.
    texture->SetPixels(3, 3, 2, 2, Colors(std::vector<VE::Color>(4, VE::Color(1, 1, 1, 1))), 0);
    EXPECT_EQ(LastLog(), "Texture rectangle is out of bounds");
    EXPECT_EQ(Native<Texture2D>(texture).GetRawImageData()[0], before);

    // A negative block is no array a script could make.
    EXPECT_THROW(texture->GetPixels(0, 0, -1, 2, 0), objrt::Thrown<System::OverflowException>);
}

TEST_F(ScriptTextureTest, NonReadableAndGoneTexturesRaise)
{
    Ref<VE::Texture2D> texture = objrt::New<VE::Texture2D>(4, 4, VE::TextureFormat::RGBA32, false);
    // The second argument gives up the readable copy, which is what turns the texture into one
    // that scripts may no longer read or write.
    texture->Apply(false, true);
    EXPECT_FALSE(Native<Texture2D>(texture).IsReadable());
    // The arguments are valid for a 4 x 4 texture, sixteen colours included, so readability is the
    // one thing left to object to. The second Apply is refused too, because it would upload the
    // pixels that were given up.
    const std::vector<std::function<void()>> pixelCalls = {
        [&] { texture->GetPixels(); },
        [&] { texture->SetPixels(Colors(std::vector<VE::Color>(16))); },
        [&] { texture->SetPixel(0, 0, VE::Color(1, 1, 1, 1)); },
        [&] { texture->GetPixelBilinear(0, 0); },
        [&] { texture->Apply(); },
        [&] { texture->ReadPixels(VE::Rect(0, 0, 4, 4), 0, 0); },
    };
    for (size_t i = 0; i < pixelCalls.size(); ++i)
        EXPECT_EQ(VantaExceptionOf(pixelCalls[i]), kNotReadable) << i;
    // Size and settings stay reachable.
    EXPECT_EQ(texture->get_width(), 4);

    // Destroys the engine object while the script still holds the wrapper. Size and pixel calls
    // then raise a null reference, unlike the non-readable texture above, whose size can still be
    // read.
    Ref<VE::Texture2D> gone = objrt::New<VE::Texture2D>(2, 2);
    DestroyObjectNow(&Native<Texture2D>(gone));
    EXPECT_THROW(gone->GetPixels(), objrt::Thrown<System::NullReferenceException>);
    EXPECT_THROW(gone->get_width(), objrt::Thrown<System::NullReferenceException>);
}

// Reading the screen back is refused once a download without a cross-domain policy
// has reached a texture; the readability gate comes first.
class ScreenReadPermissionTest : public ScriptTextureTest
{
protected:
    void TearDown() override
    {
        // The permission is global and outlives the player. Left refused, it would make ReadPixels
        // raise in later tests.
        SetScriptScreenReadAllowed(true);
        ScriptTextureTest::TearDown();
    }
};

TEST_F(ScreenReadPermissionTest, ReadPixelsRaisesOnceScreenReadsAreRefused)
{
    EXPECT_TRUE(IsScriptScreenReadAllowed());
    Ref<VE::Texture2D> texture = objrt::New<VE::Texture2D>(4, 4, VE::TextureFormat::RGBA32, false);
    SetScriptScreenReadAllowed(false);
    // Both stay empty when nothing is raised, and then the comparisons below fail.
    std::string className, message;
    try
    {
        texture->ReadPixels(VE::Rect(0, 0, 4, 4), 0, 0);
    }
    catch (const objrt::ManagedException& e)
    {
        // The general exception type is caught and the class is compared by name, so a wrong class
        // is reported by its name instead of escaping from the test.
        className = ScriptingObjectGetClass(e.Object())->FullName();
        message = objrt::ToUtf8(static_cast<System::Exception*>(e.Object())->_message);
    }
    EXPECT_EQ(className, "System.Security.SecurityException");
    EXPECT_EQ(message, "Reading from the screen is not allowed when you have used a downloaded texture without "
                       "proper crossdomain.xml authorization");
    // Pixels of the texture itself stay reachable.
    texture->SetPixel(0, 0, VE::Color(1, 0, 0, 1));
    // The write and the sample both work on the texture's own pixels and never touch the screen,
    // so the refusal doesn't apply to them.
    EXPECT_EQ(texture->GetPixelBilinear(0, 0).r, 1.0f);

    // Screen reads are still refused at this point, so both reasons to raise are present. Getting
    // the readability message shows which check comes first.
    texture->Apply(false, true);
    EXPECT_EQ(VantaExceptionOf([&] { texture->ReadPixels(VE::Rect(0, 0, 4, 4), 0, 0); }), kNotReadable);
}

TEST_F(ScriptTextureTest, VolumeTexturesTakeTheirLevelsFromScripts)
{
    Ref<VE::Texture3D> volume = objrt::New<VE::Texture3D>(4, 4, 4, VE::TextureFormat::RGBA32, true);
    Texture3D& native = Native<Texture3D>(volume);
    // The levels hold 4 * 4 * 4 = 64, 2 * 2 * 2 = 8 and 1 texels. That is 73 texels of four bytes,
    // or 292.
    EXPECT_EQ(native.GetImageDataSize(), 292u);
    EXPECT_EQ(volume->get_width(), 4);

    // Level 1 is 2 x 2 x 2: eight colours as one image of 2 columns and 4 rows.
    std::vector<VE::Color> level1;
    // Red i / 255 is stored as byte i, so each texel carries its own index and a wrong order would
    // show.
    for (int i = 0; i < 8; ++i)
        level1.push_back(VE::Color(i / 255.0f, 0, 0, 1));
    volume->SetPixels(Colors(level1), 1);
    // The level's start is asked from the texture, because the levels share one block of memory.
    const uint8_t* level = native.GetImageData() + native.GetLevelOffset(1);
    // Red is the first of a texel's four bytes, hence the step of four.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(level[i * 4], i) << i;

    // A 4 x 4 x 4 volume ends at level 2, so level 3 is refused with a log line and no exception.
    volume->SetPixels(Colors(level1), 3);
    EXPECT_EQ(LastLog(), "Invalid mip level");
    volume->Apply(false); // no device: nothing to upload to
    EXPECT_FALSE(native.IsUploaded());
}

TEST_F(ScriptTextureTest, SpritesAnswerTheirGeometryAndRefuseTightTextureRects)
{
    Ref<VE::Texture2D> texture = objrt::New<VE::Texture2D>(256, 128, VE::TextureFormat::RGBA32, false);
    auto* sprite = static_cast<Sprite*>(Object::Produce(Sprite::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    // The sprite covers x 16 to 80 and y 8 to 40 of a 256 x 128 texture. Its border is 1 left, 2
    // bottom, 3 right and 4 top. The numbers expected below come from these.
    sprite->Initialize(Rectf(16, 8, 64, 32), Vector2f(0, 0), Vector4f(1, 2, 3, 4), 100.0f,
                       &Native<Texture2D>(texture));
    // A reference to the sprite's own data: the changes made through it here and further down take
    // effect at once, with no call to store them.
    SpriteRenderData& data = sprite->GetRenderDataForWriting();
    data.textureRect.rect = Rectf(16, 8, 64, 32);
    // Both flags are set, packed and packed as a rectangle, so asking for the texture rectangle is
    // allowed for now.
    data.settingsRaw = SpriteRenderData::kPacked | SpriteRenderData::kRectanglePacking;
    Ref<VE::Sprite> script = Ref<System::Object>(GetScriptingWrapper(sprite)).Cast<VE::Sprite>();
    ASSERT_TRUE(script);

    const VE::Rect rect = script->get_rect();
    EXPECT_EQ((std::vector<float>{rect.m_XMin, rect.m_YMin, rect.m_Width, rect.m_Height}),
              (std::vector<float>{16, 8, 64, 32}));
    EXPECT_EQ(script->get_pixelsPerUnit(), 100.0f);
    const VE::Vector4 border = script->get_border();
    EXPECT_EQ((std::vector<float>{border.x, border.y, border.z, border.w}), (std::vector<float>{1, 2, 3, 4}));
    EXPECT_EQ(script->get_texture().Raw(), texture.Raw());
    EXPECT_EQ(script->get_textureRect().m_Width, 64.0f);

    // Left, bottom, right and top as fractions of the texture: 16 / 256, 8 / 128, (16 + 64) / 256
    // and (8 + 32) / 128.
    const VE::Vector4 outer = VE::Sprites::DataUtility::GetOuterUV(script);
    EXPECT_EQ((std::vector<float>{outer.x, outer.y, outer.z, outer.w}),
              (std::vector<float>{16 / 256.0f, 8 / 128.0f, 80 / 256.0f, 40 / 128.0f}));
    // The inner rectangle is the outer one drawn in by the border: left is 16 + 1 = 17, and top is
    // 40 - 4 = 36.
    const VE::Vector4 inner = VE::Sprites::DataUtility::GetInnerUV(script);
    EXPECT_EQ(inner.x, 17 / 256.0f);
    EXPECT_EQ(inner.w, 36 / 128.0f);
    // The texture rectangle is as large as the sprite's own, so nothing was trimmed and no padding
    // is left.
    const VE::Vector4 padding = VE::Sprites::DataUtility::GetPadding(script);
    EXPECT_EQ((std::vector<float>{padding.x, padding.y, padding.z, padding.w}), (std::vector<float>{0, 0, 0, 0}));
    // The smallest size is what the borders take up: 1 + 3 = 4 across and 2 + 4 = 6 up.
    const VE::Vector2 minSize = VE::Sprites::DataUtility::GetMinSize(script);
    EXPECT_EQ(minSize.x, 4.0f);
    EXPECT_EQ(minSize.y, 6.0f);

    // Tightly packed: packed into an atlas without rectangle packing.
    data.settingsRaw = SpriteRenderData::kPacked;
    EXPECT_EQ(VantaExceptionOf([&] { script->get_textureRect(); }),
              "Sprite is not rectangle-packed. TextureRect is invalid.");

    // Without a texture the UVs cover everything.
    data.texture = nullptr;
    EXPECT_FALSE(script->get_texture());
    const VE::Vector4 whole = VE::Sprites::DataUtility::GetOuterUV(script);
    EXPECT_EQ((std::vector<float>{whole.x, whole.y, whole.z, whole.w}), (std::vector<float>{0, 0, 1, 1}));

    // The wrapper outlives the sprite, and its getters raise from here on.
    DestroyObjectNow(sprite);
    EXPECT_THROW(script->get_rect(), objrt::Thrown<System::NullReferenceException>);
}

TEST_F(ScriptTextureTest, ReadPixelsCopiesTheGLESFramebuffer)
{
    // Declared before the device, so it is destroyed after it. The device and the GL calls below
    // need a current context.
    vanta::test::HeadlessGLES context;
    ASSERT_TRUE(context.Start());
    std::unique_ptr<GfxDeviceGLES20> device(
        static_cast<GfxDeviceGLES20*>(CreateRealGfxDevice(kGfxRendererOpenGLES20)));
    ASSERT_NE(device, nullptr);
    // ReadPixels takes no device argument and reads through the current one, so it has to be set
    // before the reads.
    SetCurrentGfxDevice(device.get());
    GLuint target = 0, framebuffer = 0;
    // A 16 x 16 texture attached to a framebuffer serves as the screen. The framebuffer stays
    // bound, and the reads below take their pixels from it.
    glGenTextures(1, &target);
    glBindTexture(GL_TEXTURE_2D, target);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 16, 16, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target, 0);
    ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    glViewport(0, 0, 16, 16);
    // Opaque green differs from zeroed memory in green and alpha, so a read that copied nothing
    // can't pass.
    glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);

    device->BeginFrame();
    Ref<VE::Texture2D> copy = objrt::New<VE::Texture2D>(8, 8, VE::TextureFormat::ARGB32, false);
    copy->ReadPixels(VE::Rect(0, 0, 8, 8), 0, 0);
    // The formats differ just in name for a script, but the read accepts ARGB32 and refuses
    // RGBA32. The refusal is logged and raises nothing.
    Ref<VE::Texture2D> refused = objrt::New<VE::Texture2D>(8, 8, VE::TextureFormat::RGBA32, false);
    refused->ReadPixels(VE::Rect(0, 0, 8, 8), 0, 0);
    EXPECT_EQ(LastLog(), "Unsupported image format - the texture needs to be ARGB32 or RGB24");

    // Rectangles beyond any texture read what lies inside it: here the whole target.
    Ref<VE::Texture2D> wide = objrt::New<VE::Texture2D>(4, 4, VE::TextureFormat::ARGB32, false);
    // 3e9 and 1e20 don't fit a 32-bit integer, so the rectangle has to be cut to the 16 x 16
    // target while it is still in floats. The 4 x 4 texture then takes the part that fits.
    wide->ReadPixels(VE::Rect(0, 0, 3e9f, 1e20f), 0, 0);
    // Texel (3, 3) is the texture's last one. If it is green, the copy reached the far corner.
    EXPECT_EQ(wide->GetPixels(3, 3, 1, 1, 0)->Length(), 1);
    EXPECT_EQ((*wide->GetPixels(3, 3, 1, 1, 0))[0].g, 1.0f);
    // A NaN start or width compares false with any bound, and the rows from -3e9 lie wholly below
    // the target. The call has to return without reading; no result is checked.
    wide->ReadPixels(VE::Rect(NAN, -3e9f, NAN, 4), 0, 0); // nothing left to read
    device->EndFrame();

    // Read after the frame has ended: the pixels were copied into the texture's own memory, so the
    // framebuffer isn't needed any more.
    Ref<objrt::Array<VE::Color>> pixels = copy->GetPixels();
    ASSERT_EQ(pixels->Length(), 64);
    for (int i = 0; i < 64; ++i)
    {
        // ASSERT stops at the first wrong texel, so a failed copy reports one index, not 64.
        ASSERT_EQ((*pixels)[i].r, 0.0f) << i;
        ASSERT_EQ((*pixels)[i].g, 1.0f) << i;
        ASSERT_EQ((*pixels)[i].a, 1.0f) << i;
    }

    // The global pointer is cleared before the device is destroyed, so nothing can reach it in
    // between. The GL objects go last, while the context is still alive.
    SetCurrentGfxDevice(nullptr);
    device.reset();
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteTextures(1, &target);
}

// Turns text into the byte array LoadImage takes. The text's length is used as it is, with no
// terminating zero added.
Ref<objrt::Array<uint8_t>> BytesOf(const std::string& text)
{
    Ref<objrt::Array<uint8_t>> bytes = objrt::Array<uint8_t>::New(static_cast<int32_t>(text.size()));
    for (size_t i = 0; i < text.size(); ++i)
        (*bytes)[static_cast<int32_t>(i)] = static_cast<uint8_t>(text[i]);
    return bytes;
}

TEST_F(ScriptTextureTest, ImagesDecodeIntoTexturesAndEncodeBackToPNG)
{
    Ref<VE::Texture2D> source = objrt::New<VE::Texture2D>(3, 2, VE::TextureFormat::RGBA32, false);
    // Six different texels, one with alpha 51 / 255, in a texture that isn't square: swapped rows,
    // columns or channels would show. PNG loses nothing, so the colours must come back exactly.
    const std::vector<VE::Color> written = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1},
                                            {1, 1, 1, 1}, {0, 0, 0, 1}, {1, 1, 0, 51 / 255.0f}};
    source->SetPixels(Colors(written));
    Ref<objrt::Array<uint8_t>> png = source->EncodeToPNG();
    ASSERT_TRUE(png);
    // A PNG file starts with a signature of eight bytes, so a longer array holds more than that.
    // The letters PNG begin at its second byte.
    ASSERT_GT(png->Length(), 8);
    EXPECT_EQ((*png)[1], 'P');

    // Starts at 1 x 1, so the size checked below can only come from the image. LoadImage resizes
    // the texture it is called on.
    Ref<VE::Texture2D> target = objrt::New<VE::Texture2D>(1, 1);
    EXPECT_TRUE(target->LoadImage(png));
    EXPECT_EQ(target->get_width(), 3);
    EXPECT_EQ(target->get_height(), 2);
    Ref<objrt::Array<VE::Color>> read = target->GetPixels();
    ASSERT_EQ(read->Length(), 6);
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ((*read)[i].r, written[i].r) << i;
        EXPECT_EQ((*read)[i].g, written[i].g) << i;
        EXPECT_EQ((*read)[i].b, written[i].b) << i;
        EXPECT_EQ((*read)[i].a, written[i].a) << i;
    }

    // Bytes that are no image give the decoder's 8x8 error image.
    EXPECT_TRUE(target->LoadImage(BytesOf("no image")));
    // The call still returns true for such bytes, so a script can't tell from the result that they
    // weren't an image.
    EXPECT_EQ(target->get_width(), 8);

    // Block formats are not encoded; a texture that is not readable raises.
    Ref<VE::Texture2D> dxt = objrt::New<VE::Texture2D>(4, 4, VE::TextureFormat::DXT5, false);
    // The refusal gives a null array and a log line. The texture is readable, so the format alone
    // is the cause.
    EXPECT_FALSE(dxt->EncodeToPNG());
    EXPECT_EQ(LastLog(), "Unsupported texture format - needs to be ARGB32, RGBA32, RGB24 or Alpha8");
    // Gives up the readable copy of the source. Encoding needs that copy and raises, while loading
    // replaces the pixels and works.
    source->Apply(false, true);
    EXPECT_EQ(VantaExceptionOf([&] { source->EncodeToPNG(); }), kNotReadable);
    // Loading needs no readable texture.
    EXPECT_TRUE(source->LoadImage(png));
}

TEST_F(ScriptTextureTest, TheWhiteTextureIsTheEnginesBuiltInOne)
{
    // The object model's graphics start made them (or an earlier test destroyed them).
    CleanupBuiltinTextures();
    // With the built-in textures gone the getter answers null. It neither raises nor makes a
    // texture of its own.
    EXPECT_FALSE(VE::Texture2D::get_whiteTexture());
    InitBuiltinTextures();
    Ref<VE::Texture2D> white = VE::Texture2D::get_whiteTexture();
    ASSERT_TRUE(white);
    // The script sees the engine's texture itself, not a copy, and a second read gives the same
    // wrapper.
    EXPECT_EQ(white.Raw(), GetScriptingWrapper(GetBuiltinWhiteTexture()));
    EXPECT_EQ(VE::Texture2D::get_whiteTexture().Raw(), white.Raw());
    EXPECT_GT(white->get_width(), 0);
    // The built-in textures are released by their own cleanup before TearDown destroys the
    // Texture2D objects that are left.
    CleanupBuiltinTextures();
}

// The Screen class over the shell's screen manager.
class ScriptScreenTest : public ScriptTextureTest
{
protected:
    void SetUp() override
    {
        ScriptTextureTest::SetUp();
        RegisterShellDisplayAndTouchBindings();
        // Clearing the old manager first means each test starts with a new one, with no requests
        // pending from the test before.
        SetScreenManager(nullptr);
        CreateIPhoneScreenManager();
        // The idle timer setting belongs to the process, not to the manager, so it is saved here
        // and put back in TearDown.
        m_IdleTimer = IsIdleTimerEnabled();
    }
    void TearDown() override
    {
        // Undone in the opposite order to SetUp: the screen state goes first, while the player is
        // still there.
        SetIdleTimerEnabled(m_IdleTimer);
        SetScreenManager(nullptr);
        ScriptTextureTest::TearDown();
    }
    bool m_IdleTimer = true;
};

TEST_F(ScriptScreenTest, ScreenReadsAndDrivesTheShellsScreenManager)
{
    SetShellSystemResolution(320, 480, 1);
    EXPECT_EQ(VE::Screen::get_width(), 320);
    EXPECT_EQ(VE::Screen::get_height(), 480);
    EXPECT_EQ(VE::Screen::get_orientation(), VE::ScreenOrientation::Portrait);
    EXPECT_EQ(VE::Screen::get_dpi(), GetDeviceDPI());

    // A landscape size asked for in portrait is recorded in the portrait shape, and
    // applied once at the next frame.
    VE::Screen::set_orientation(VE::ScreenOrientation::Portrait);
    VE::Screen::SetResolution(480, 320, true);
    // The request was 480 x 320 and is recorded as 320 x 480, with width and height swapped.
    EXPECT_EQ(GetIPhoneScreenState().requestedWidth, 320);
    EXPECT_EQ(GetIPhoneScreenState().requestedHeight, 480);
    // The first call reports that it applied something and uses the request up, so the second has
    // nothing to do and returns false.
    EXPECT_TRUE(GetScreenManager().ApplyPendingRequests());
    EXPECT_FALSE(GetScreenManager().ApplyPendingRequests());

    // Full screen: the current value requests nothing.
    const bool fullscreen = VE::Screen::get_fullScreen();
    VE::Screen::set_fullScreen(fullscreen);
    // -1 means that no change is pending. Otherwise the value is the requested state as 0 or 1, so
    // leaving full screen gives 0.
    EXPECT_EQ(GetScreenManager().GetPendingFullscreen(), -1);
    VE::Screen::set_fullScreen(!fullscreen);
    EXPECT_EQ(GetScreenManager().GetPendingFullscreen(), fullscreen ? 0 : 1);

    // Autorotation bits: portrait 1, upside down 2, landscape left 4, right 8.
    const int before = GetScreenManager().GetAutorotationBits();
    VE::Screen::set_autorotateToLandscapeLeft(true);
    EXPECT_TRUE(GetScreenManager().IsAutorotationAllowed(4));
    VE::Screen::set_autorotateToLandscapeLeft(false);
    // Switched on and then off, landscape left ends up cleared whatever it was before, and the
    // other bits keep their values.
    EXPECT_EQ(GetScreenManager().GetAutorotationBits(), before & ~4);
    VE::Screen::set_autorotateToPortraitUpsideDown(true);
    VE::Screen::set_autorotateToLandscapeRight(true);
    VE::Screen::set_autorotateToPortrait(false);
    // The mask 5 is portrait 1 plus landscape left 4, the two now off, while 2 and 8 were switched
    // on. From a start of 15 this gives (15 & ~5) | 2 | 8 = 10.
    EXPECT_EQ(GetScreenManager().GetAutorotationBits() & 0xF, (before & ~5) | 2 | 8);

    // Only -1 keeps the device awake.
    VE::Screen::set_sleepTimeout(-1);
    // The idle timer is what lets the device go to sleep, so staying awake means switching it off.
    // The value -2 switches it on again.
    EXPECT_FALSE(IsIdleTimerEnabled());
    VE::Screen::set_sleepTimeout(-2);
    EXPECT_TRUE(IsIdleTimerEnabled());
}

// A bundle made in code: a prefab game object, a texture, and two assets under one name.
class ScriptAssetBundleTest : public ScriptTextureTest
{
protected:
    void TearDown() override
    {
        // Load requests own native operations that their finalizers release: what the
        // test dropped is finalized now rather than in a later test, or never.
        for (int pass = 0; pass < 3; ++pass)
        {
            // One pass may not be enough: a finalizer can drop the last reference to another
            // object, which the next collection then finds.
            objrt::gc::Collect();
            objrt::gc::RunPendingFinalizers();
        }
        // Looked up by ID because a test may have destroyed the object already. A plain pointer
        // would then be left dangling.
        if (Object* bundle = Object::FindByInstanceID(m_Bundle))
            DestroyObjectNow(bundle);
        if (Object* hero = Object::FindByInstanceID(m_Hero))
            DestroyObjectNow(hero);
        // The queue goes after the finalizers have run, since those release operations that the
        // queue may have worked on.
        DestroyPreloadQueue();
        ScriptTextureTest::TearDown();
    }
    // Zero means there is nothing to clean up. A test sets the ID as soon as the object exists, so
    // a failed ASSERT further on doesn't leak it.
    InstanceID m_Bundle = 0, m_Hero = 0;
};

TEST_F(ScriptAssetBundleTest, AssetsAreFoundByNameAndType)
{
    GameObject* hero = objects_test::NewGameObjectWithTransform("Hero");
    m_Hero = hero->GetInstanceID();
    Ref<VE::Texture2D> texture = objrt::New<VE::Texture2D>(2, 2);
    Texture2D* nativeTexture = &Native<Texture2D>(texture);
    auto* bundle =
        static_cast<AssetBundle*>(Object::Produce(AssetBundle::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    m_Bundle = bundle->GetInstanceID();
    // Only the asset is set. The preload fields keep their defaults, as these assets are already
    // in memory.
    auto entry = [](Object* asset) {
        AssetInfo info;
        info.asset = PPtr<Object>(asset);
        return info;
    };
    bundle->m_Container.insert({"assets/hero.prefab", entry(hero)});
    bundle->m_Container.insert({"assets/hero.tga", entry(nativeTexture)});
    // The container keeps several entries under one key. The game object goes in first, and a
    // lookup by type below must get past it to reach the texture.
    bundle->m_Container.insert({"assets/both", entry(hero)});
    bundle->m_Container.insert({"assets/both", entry(nativeTexture)});
    bundle->m_MainAsset = entry(hero);

    Ref<VE::AssetBundle> script = Ref<System::Object>(GetScriptingWrapper(bundle)).Cast<VE::AssetBundle>();
    ASSERT_TRUE(script);
    auto name = [](const char* text) { return System::String::NewUtf8(text); };
    System::Object* heroWrapper = GetScriptingWrapper(hero);
    // Letter case is ignored, but the name must match in full: "assets/hero" without its extension
    // finds nothing.
    EXPECT_TRUE(script->Contains(name("Assets/HERO.tga")));
    EXPECT_FALSE(script->Contains(name("assets/hero")));
    EXPECT_EQ(script->get_mainAsset().Raw(), heroWrapper);

    // By name alone, any asset; with a type, the first that is one, or a game object's
    // component of it.
    EXPECT_EQ(script->Load(name("ASSETS/hero.prefab")).Raw(), heroWrapper);
    // The first entry of that name is the game object, which is no texture and has no such
    // component, so the search goes on to the second.
    EXPECT_EQ(script->Load(name("assets/both"), objrt::TypeOf<VE::Texture2D>()).Raw(), texture.Raw());
    // The entry holds a game object, and the answer is its component of the asked type. The helper
    // gave it a Transform, found at index 0.
    EXPECT_EQ(script->Load<VE::Transform>(name("assets/hero.prefab")).Raw(),
              GetScriptingWrapper(hero->GetComponentAtIndex(0)));
    // The name exists but the type doesn't fit, and a texture has no components to search. The
    // result is null, the same as for an unknown name.
    EXPECT_FALSE(script->Load(name("assets/hero.tga"), objrt::TypeOf<VE::Transform>()));
    EXPECT_FALSE(script->Load(name("assets/none")));
    try
    {
        script->Load(name("assets/hero.tga"), nullptr);
        // Reached only if the call returns, so a missing exception counts as a failure.
        ADD_FAILURE() << "a null type raises";
    }
    catch (const objrt::Thrown<System::NullReferenceException>& e)
    {
        EXPECT_EQ(objrt::ToUtf8(e.Object()->_message), "(null)");
    }

    // A bundle whose files are gone (this one never had any) refuses to unload.
    script->Unload(false);
    // The refusal is logged and nothing is raised. The assets stay alive, which the next line
    // checks on the game object.
    EXPECT_EQ(LastLog(), "Resource file has already been unloaded.");
    EXPECT_TRUE(Object::FindByInstanceID(m_Hero));

    // m_Bundle keeps its value. The lookup in TearDown then finds no object and skips it.
    DestroyObjectNow(bundle);
    EXPECT_THROW(script->Contains(name("assets/both")), objrt::Thrown<System::NullReferenceException>);
}

// A game object with one component and its Transform. The two refer to each other by local ID, 1
// and 2, and the test uses the same numbers to get their instance IDs.
constexpr const char* kHeroFileText = R"(version 9
engine "4.6.4p4"
object 1 GameObject
  int32 m_Component 1
  int32 first 4
  pptr second 0 2
  uint32 m_Layer 0
  string m_Name "FileHero"
  uint16 m_Tag 0
  bool m_IsActive 1
object 2 Transform
  pptr m_GameObject 0 1
  quaternion m_LocalRotation 0 0 0 1
  vector3 m_LocalPosition 0 0 0
  vector3 m_LocalScale 1 1 1
  int32 m_Children 0
  pptr m_Father 0 0
)";

TEST_F(ScriptAssetBundleTest, LoadAsyncReadsAnEntrysDependenciesInTheBackground)
{
    InstallAssetLoadingBindings();
    // The hook is global, so the old value is kept and put back at the end.
    auto previousUpdate = GetPlayerLoopServices().preloadQueueUpdate;
    // Each player frame calls this hook. Without it the frames run below would never finish the
    // queued load.
    GetPlayerLoopServices().preloadQueueUpdate = &UpdatePreloadQueue;
    vanta::test::TempDir dir;
    serialized::SerializedFileWriter writer;
    std::string error;
    ASSERT_TRUE(serialized::ParseContentText(kHeroFileText, writer, error)) << error;
    const std::string path = dir / "hero-file";
    ASSERT_TRUE(writer.WriteToFile(path));
    PersistentManager& files = GetPersistentManager();
    // Asking for an ID reserves it for that object in the file but doesn't read the object, as the
    // check before the real load confirms.
    const InstanceID heroID = files.InstanceIDForPathAndLocalID(path, 1);
    const InstanceID transformID = files.InstanceIDForPathAndLocalID(path, 2);

    auto* bundle =
        static_cast<AssetBundle*>(Object::Produce(AssetBundle::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    m_Bundle = bundle->GetInstanceID();
    AssetInfo hero;
    hero.preloadIndex = 0;
    hero.preloadSize = 5; // runs past the table: clamped
    hero.asset = PPtr<Object>::FromInstanceID(heroID);
    // Two null pointers: the table has a size to clamp against but names nothing that could be
    // read.
    bundle->m_PreloadTable = {PPtr<Object>(), PPtr<Object>()};
    bundle->m_Container.insert({"assets/filehero", hero});
    Ref<VE::AssetBundle> script = Ref<System::Object>(GetScriptingWrapper(bundle)).Cast<VE::AssetBundle>();
    auto name = [](const char* text) { return System::String::NewUtf8(text); };

    // Nothing to read (no entry; an empty table slice): done at once, and asset is a
    // plain lookup.
    Ref<VE::AssetBundleRequest> none = script->LoadAsync(name("assets/none"), objrt::TypeOf<VE::Transform>());
    ASSERT_TRUE(none);
    // The request is finished without a single player frame having run.
    EXPECT_TRUE(static_cast<AsyncOperation*>(none->m_Ptr)->IsDone());
    EXPECT_FALSE(none->get_asset());
    // The request keeps its bundle and its path, because the asset is looked up when it is read,
    // not when the request is made.
    EXPECT_EQ(none->m_AssetBundle.Raw(), script.Raw());
    EXPECT_EQ(objrt::ToUtf8(none->m_Path), "assets/none");

    // Makes sure the game object isn't in memory yet. Otherwise the load below would have nothing
    // to do and would prove nothing.
    ASSERT_EQ(Object::FindByInstanceID(heroID), nullptr);
    // The table now names both objects of the file. The entry's slice of five is cut to these two,
    // so the Transform is read along with the game object.
    bundle->m_PreloadTable = {PPtr<Object>::FromInstanceID(heroID),
                              PPtr<Object>::FromInstanceID(transformID)};
    Ref<VE::AssetBundleRequest> request = script->LoadAsync(name("Assets/FileHero"), objrt::TypeOf<VE::Transform>());
    auto* operation = static_cast<AsyncOperation*>(request->m_Ptr);
    // The preload queue's level operation in its asset-bundle mode.
    auto* entryLoad = dynamic_cast<PreloadLevelOperation*>(operation);
    ASSERT_NE(entryLoad, nullptr);
    EXPECT_EQ(entryLoad->GetLoadMode(), kLoadAssetBundleEntry);
    // The file is read in the background and finished by the player's frames, so each round waits
    // a moment and then runs one. With at least 1 ms a round, the limit gives a stuck load about a
    // minute before the test fails.
    for (int i = 0; i < 60000 && !operation->IsDone(); ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        m_Player->Frame();
    }
    ASSERT_TRUE(operation->IsDone());
    EXPECT_EQ(operation->GetProgress(), 1.0f);
    Object* loaded = Object::FindByInstanceID(heroID);
    ASSERT_NE(loaded, nullptr);
    // From here TearDown would destroy the game object if a later check ended the test early.
    m_Hero = heroID;
    EXPECT_NE(Object::FindByInstanceID(transformID), nullptr);
    // asset: the game object's Transform, the same on every read.
    Ref<VE::Object> asset = request->get_asset();
    // The request asked for a Transform while the entry holds the game object, so the answer is
    // its component at index 0.
    EXPECT_EQ(asset.Raw(), GetScriptingWrapper(static_cast<GameObject*>(loaded)->GetComponentAtIndex(0)));
    EXPECT_EQ(request->get_asset().Raw(), asset.Raw());

    // Already in memory: done at once.
    Ref<VE::AssetBundleRequest> again = script->LoadAsync(name("assets/filehero"), objrt::TypeOf<VE::Object>());
    // The same entry and slice as before, but both objects are now loaded. No file has to be read,
    // and no frame is needed.
    EXPECT_TRUE(static_cast<AsyncOperation*>(again->m_Ptr)->IsDone());
    EXPECT_EQ(again->get_asset().Raw(), GetScriptingWrapper(loaded));

    // Requests release their operation when collected, as every operation handle does.
    EXPECT_TRUE(VE::AssetBundleRequest::StaticClass()->hasFinalizer);

    // A request without its bundle raises.
    request->m_AssetBundle = nullptr;
    EXPECT_THROW(request->get_asset(), objrt::Thrown<System::NullReferenceException>);

    // The loaded object goes first, then the IDs and the open file, and the temporary folder is
    // deleted when the test returns.
    DestroyObjectNow(loaded);
    m_Hero = 0;
    files.RemoveInstanceIDsOfPath(path);
    files.UnloadStream(path);
    GetPlayerLoopServices().preloadQueueUpdate = previousUpdate;
}

// Entries sharing a name are matched by the script type: only the entry that matches
// has its preload objects read from the file.
class ScriptBundleEntryMatchTest : public ScriptAssetBundleTest
{
};

// Object 3 is a game object on its own, which nothing in the file points at. It gets into memory
// only when a preload slice names it, so its presence shows which slice was read.
constexpr const char* kPairFileText = R"(version 9
engine "4.6.4p4"
object 1 GameObject
  int32 m_Component 1
  int32 first 4
  pptr second 0 2
  uint32 m_Layer 0
  string m_Name "PairHero"
  uint16 m_Tag 0
  bool m_IsActive 1
object 2 Transform
  pptr m_GameObject 0 1
  quaternion m_LocalRotation 0 0 0 1
  vector3 m_LocalPosition 0 0 0
  vector3 m_LocalScale 1 1 1
  int32 m_Children 0
  pptr m_Father 0 0
object 3 GameObject
  int32 m_Component 0
  uint32 m_Layer 0
  string m_Name "TextureDependency"
  uint16 m_Tag 0
  bool m_IsActive 1
)";

TEST_F(ScriptBundleEntryMatchTest, OnlyTheMatchingEntryLoadsItsPreloadObjects)
{
    vanta::test::TempDir dir;
    serialized::SerializedFileWriter writer;
    std::string error;
    ASSERT_TRUE(serialized::ParseContentText(kPairFileText, writer, error)) << error;
    const std::string path = dir / "pair-file";
    ASSERT_TRUE(writer.WriteToFile(path));
    PersistentManager& files = GetPersistentManager();
    const InstanceID heroID = files.InstanceIDForPathAndLocalID(path, 1);
    const InstanceID dependencyID = files.InstanceIDForPathAndLocalID(path, 3);

    Ref<VE::Texture2D> texture = objrt::New<VE::Texture2D>(2, 2);
    auto* bundle =
        static_cast<AssetBundle*>(Object::Produce(AssetBundle::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    m_Bundle = bundle->GetInstanceID();
    // Index 0 is the lone game object and index 1 the hero. Each entry below takes a slice of one,
    // so the two entries share nothing.
    bundle->m_PreloadTable = {PPtr<Object>::FromInstanceID(dependencyID), PPtr<Object>::FromInstanceID(heroID)};
    AssetInfo textureEntry; // a texture whose slice is the file's second game object
    textureEntry.preloadIndex = 0;
    textureEntry.preloadSize = 1;
    // The texture is in memory already. Just its slice points into the file, which separates
    // finding the asset from reading what it depends on.
    textureEntry.asset = PPtr<Object>(&Native<Texture2D>(texture));
    AssetInfo heroEntry;
    heroEntry.preloadIndex = 1;
    heroEntry.preloadSize = 1;
    heroEntry.asset = PPtr<Object>::FromInstanceID(heroID);
    bundle->m_Container.insert({"assets/pair", textureEntry});
    bundle->m_Container.insert({"assets/pair", heroEntry});
    Ref<VE::AssetBundle> script = Ref<System::Object>(GetScriptingWrapper(bundle)).Cast<VE::AssetBundle>();
    auto name = [](const char* text) { return System::String::NewUtf8(text); };

    // The texture entry comes first but is no Transform (nor a game object): skipped
    // without reading its slice; the game object answers with its Transform.
    Ref<VE::Object> transform = script->Load(name("Assets/Pair"), objrt::TypeOf<VE::Transform>());
    // Load reads the file before it returns: no player frame runs between the call and this
    // lookup.
    Object* hero = Object::FindByInstanceID(heroID);
    ASSERT_NE(hero, nullptr);
    m_Hero = heroID;
    EXPECT_EQ(transform.Raw(), GetScriptingWrapper(static_cast<GameObject*>(hero)->GetComponentAtIndex(0)));
    // The skipped entry left no trace. A lookup that read the slices of both entries would have
    // brought this object in.
    EXPECT_EQ(Object::FindByInstanceID(dependencyID), nullptr);

    // Asked for a texture, the first entry matches and reads its slice.
    EXPECT_EQ(script->Load(name("assets/pair"), objrt::TypeOf<VE::Texture2D>()).Raw(), texture.Raw());
    // The texture was there before the call, so this object is what shows that the slice was read.
    Object* dependency = Object::FindByInstanceID(dependencyID);
    EXPECT_NE(dependency, nullptr);

    // No member of the fixture keeps this object's ID, so the test destroys it itself, before the
    // file is closed.
    if (dependency)
        DestroyObjectNow(dependency);
    files.RemoveInstanceIDsOfPath(path);
    files.UnloadStream(path);
}

TEST_F(ScriptAssetBundleTest, NamesFoldOnlyAsciiLettersAndTypesSkipOtherClasses)
{
    auto* sprite = static_cast<Sprite*>(Object::Produce(Sprite::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    Ref<VE::Texture2D> texture = objrt::New<VE::Texture2D>(2, 2);
    Texture2D* nativeTexture = &Native<Texture2D>(texture);
    auto* bundle =
        static_cast<AssetBundle*>(Object::Produce(AssetBundle::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    m_Bundle = bundle->GetInstanceID();
    auto entry = [](Object* asset) {
        AssetInfo info;
        info.asset = PPtr<Object>(asset);
        return info;
    };
    // The sprite comes first and the texture second under one name. The order decides what a
    // request for the common base class gets.
    bundle->m_Container.insert({"icons/hero", entry(sprite)});
    bundle->m_Container.insert({"icons/hero", entry(nativeTexture)});
    bundle->m_Container.insert({"\xC3\xA9mblem", entry(nativeTexture)}); // "émblem"
    bundle->m_MainAsset = entry(nativeTexture);
    Ref<VE::AssetBundle> script = Ref<System::Object>(GetScriptingWrapper(bundle)).Cast<VE::AssetBundle>();
    ASSERT_TRUE(script);
    System::Object* spriteWrapper = GetScriptingWrapper(sprite);
    auto name = [](const char* text) { return System::String::NewUtf8(text); };

    // For one name, Object takes the first entry, the sprite, while Texture and Texture2D pass
    // over it to the texture. The last two rows differ from a stored name by a non-ASCII capital
    // and by a trailing space, and both find nothing.
    const struct
    {
        const char* name;
        Ref<System::Type> type;
        System::Object* expected;
    } cases[] = {
        {"ICONS/Hero", objrt::TypeOf<VE::Object>(), spriteWrapper},
        {"icons/HERO", objrt::TypeOf<VE::Texture>(), texture.Raw()},
        {"Icons/hero", objrt::TypeOf<VE::Texture2D>(), texture.Raw()},
        {"iCoNs/hErO", objrt::TypeOf<VE::Sprite>(), spriteWrapper},
        {"\xC3\xA9MBLEM", objrt::TypeOf<VE::Texture>(), texture.Raw()}, // "éMBLEM"
        {"\xC3\x89MBLEM", objrt::TypeOf<VE::Texture>(), nullptr},        // "ÉMBLEM": not an ASCII letter
        {"icons/hero ", objrt::TypeOf<VE::Object>(), nullptr},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(script->Load(name(c.name), c.type).Raw(), c.expected) << c.name;
        // Contains knows nothing of types. It agrees with Load here because the rows that expect
        // null fail on their name.
        EXPECT_EQ(script->Contains(name(c.name)), c.expected != nullptr) << c.name;
    }

    // An empty name reads the main asset's dependencies (in memory already: done at
    // once), but asset looks the empty name up in the container.
    Ref<VE::AssetBundleRequest> request = script->LoadAsync(name(""), objrt::TypeOf<VE::Object>());
    ASSERT_TRUE(request);
    EXPECT_TRUE(static_cast<AsyncOperation*>(request->m_Ptr)->IsDone());
    EXPECT_FALSE(request->get_asset());
    // The request gave null a moment ago and now finds the new entry, so an empty result isn't
    // remembered.
    bundle->m_Container.insert({"", entry(sprite)});
    EXPECT_EQ(request->get_asset().Raw(), spriteWrapper);
}

TEST_F(ScriptAssetBundleTest, CreateRequestsReadTheirOperation)
{
    auto* bundle =
        static_cast<AssetBundle*>(Object::Produce(AssetBundle::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    m_Bundle = bundle->GetInstanceID();
    // An engine object that is no bundle, used below to check that the getter looks at the type
    // behind the ID.
    auto* sprite = static_cast<Sprite*>(Object::Produce(Sprite::kClassID, 0, kMemBaseObject, kCreateObjectDefault));

    // The engine's way: the request holds the operation's reference in m_Ptr, and its
    // finalizer releases it.
    auto* operation = new AssetBundleCreateOperation();
    Ref<VE::AssetBundleCreateRequest> request = objrt::New<VE::AssetBundleCreateRequest>();
    // From here the request owns the operation, so the test must not delete it.
    request->m_Ptr = operation;
    EXPECT_TRUE(VE::AssetBundleCreateRequest::StaticClass()->hasFinalizer);
    // No bundle has been set yet. A load that isn't finished therefore reads as null and raises
    // nothing.
    EXPECT_FALSE(request->get_assetBundle());
    operation->SetAssetBundle(sprite->GetInstanceID()); // not a bundle
    EXPECT_FALSE(request->get_assetBundle());
    operation->SetAssetBundle(bundle->GetInstanceID());
    // The operation was given an ID, and the getter turns it into the object's wrapper when it is
    // read.
    EXPECT_EQ(request->get_assetBundle().Raw(), GetScriptingWrapper(bundle));

    // The checks are on by default, and the script call switches them off on the operation itself.
    EXPECT_TRUE(operation->GetDoCompatibilityChecks());
    request->DisableCompatibilityChecks();
    EXPECT_FALSE(operation->GetDoCompatibilityChecks());

    DestroyObjectNow(bundle);
    // The ID is still stored but leads to no object any more, so the getter gives null where a
    // kept pointer would dangle.
    EXPECT_FALSE(request->get_assetBundle());

    // A request without an operation.
    Ref<VE::AssetBundleCreateRequest> empty = objrt::New<VE::AssetBundleCreateRequest>();
    // Both calls need the operation and m_Ptr was never set, so each raises a null reference with
    // the same message. This differs from a request that has an operation but no bundle yet, which
    // answers null.
    for (const std::function<void()>& call : std::vector<std::function<void()>>{
             [&] { empty->get_assetBundle(); }, [&] { empty->DisableCompatibilityChecks(); }})
    {
        try
        {
            call();
            ADD_FAILURE() << "a request without an operation raises";
        }
        catch (const objrt::Thrown<System::NullReferenceException>& e)
        {
            EXPECT_EQ(objrt::ToUtf8(e.Object()->_message), "GetRef");
        }
    }
}
} // namespace
