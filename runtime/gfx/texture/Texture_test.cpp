/*
 * Checks textures, their sampler settings and the global reload functions against a recording
 * device, without real graphics. The fixture starts the object model, installs the device and
 * produces RecordingTexture objects, which log their uploads and unloads; the tests then compare
 * those logs, the device's call list and the hook log with the expected sequences. Anisotropy
 * mode, quality level, hooks and current device are process-wide, so set-up and tear-down bring
 * them back to known values between tests. The last test needs no fixture and pins the byte layout
 * and type tree of the serialized settings.
 */
#include "runtime/gfx/texture/Texture.h"

#include "runtime/gfx/caps/GraphicsCaps.h"
#include "runtime/gfx/device/GfxDeviceTestSupport.h"
#include "runtime/objects/ClassRegistration.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/player/PlayerStartup.h"
#include "runtime/serialize/SerializeTestSupport.h"
#include "runtime/serialize/TypeTree.h"

#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// A 2D texture that only records what is asked of it.
class RecordingTexture : public Texture
{
public:
    using Super = Texture;
    static constexpr int kClassID = 31; // not in the engine's class table

    RecordingTexture(MemoryLabel label, int mode) : Texture(label, mode) {}
    // Reports the test's own id, so Object::Produce with id 31 and the object's own answer agree.
    int GetClassID() const override { return kClassID; }
    int GetDimension() const override { return 2; }
    int GetDataWidth() const override { return 4; }
    int GetDataHeight() const override { return 2; }
    bool HasMipMap() const override { return true; }
    // Three levels fit the 4x2 size above: 4x2, 2x1 and 1x1.
    int GetMipCount() const override { return 3; }
    // The exclamation mark keeps a forced unload apart from a plain one in the expected lists.
    void UnloadFromGfxDevice(bool force) override { events.push_back(force ? "unload!" : "unload"); }
    void UploadToGfxDevice() override
    {
        // Logs the upload and enters the id map, which is what lets FindTextureByID find this
        // texture afterwards.
        events.push_back("upload");
        InsertTextureIDMap(GetTextureID(), this);
    }
    // Calls in the order they came; tests clear it before the step they want to look at.
    std::vector<std::string> events;

    static void RegisterClass() { RegisterClassRecordOf<RecordingTexture>("RecordingTexture", false); }
};

struct RecordingEnvironment : TextureEnvironment
{
    // No test sends -99, so a value that was never set cannot pass for one that was.
    float mipBias = -99, uvX = -99, uvY = -99;
    void SetMipBias(float bias) override { mipBias = bias; }
    void SetUVScale(float x, float y) override
    {
        uvX = x;
        uvY = y;
    }
};

class TextureTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The graphics classes have to be queued before the object model starts.
        AddClassRegistration(&RegisterGraphicsClasses);
        objects_test::StartObjectModel(&RegisterBuiltinClasses);
        // A function-local static runs its initializer once per process, so the class is
        // registered a single time even when the suite is set up again. The registry is built
        // after the registration so that it includes the new class.
        static const bool registered = [] {
            RecordingTexture::RegisterClass();
            Object::BuildClassRegistry();
            return true;
        }();
        (void)registered;
    }
    void SetUp() override
    {
        SetCurrentGfxDevice(&device);
        // Forced, because the mode may already be kAnisoEnable while the limits were changed
        // directly; an unforced call would return early and keep them.
        SetAnisotropicFilteringMode(kAnisoEnable, true);
        // Drops whatever the forced re-apply recorded, so each test starts from an empty call
        // list.
        device.calls.clear();
    }
    void TearDown() override
    {
        // Textures go first, while the device is still current and can take their ids back.
        for (RecordingTexture* t : textures)
            DestroyObjectNow(t);
        SetCurrentGfxDevice(nullptr);
        // The tests install hooks that are local variables, already gone by now, so the global
        // pointers are cleared.
        SetTextureSystemHooks(nullptr);
        SetGraphicsResourceReloadHooks(nullptr);
        // Restores mode 1 with limits (1, 16). No device is current at this point, so nothing is
        // sent.
        SetAnisotropicFilteringMode(kAnisoEnable, true);
        SetTextureQualityLevel(0, false);
    }
    // Produces a texture through the class registry and remembers it for TearDown. A test that
    // destroys one itself has to take it out of the list, or it would be destroyed twice.
    RecordingTexture* Make()
    {
        auto* t = static_cast<RecordingTexture*>(
            Object::Produce(RecordingTexture::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        textures.push_back(t);
        return t;
    }
    // Counts the SetTextureParams calls since the list was last cleared; the comparison adds 1 for
    // a match and 0 otherwise.
    int ParamsSent() const
    {
        int n = 0;
        for (const std::string& call : device.calls)
            n += call == "SetTextureParams";
        return n;
    }

    gfx_test::RecordingGfxDevice device;
    std::vector<RecordingTexture*> textures;
};

// The record says abstract, yet producing by the class id still yields a usable object, and both
// facts are checked.
TEST_F(TextureTest, ClassIsRegisteredAsAbstractBaseOfTextures)
{
    const Object::ClassRecord* record = Object::ClassIDToRecord(Texture::kClassID);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->name, "Texture");
    EXPECT_TRUE(record->isAbstract);
    EXPECT_FALSE(record->isPlaceholder);
    // Produced by class id: a plain texture of the class itself, sending nothing to the
    // device when its settings change and entering no texture-id map.
    device.calls.clear();
    auto* plain = static_cast<Texture*>(Object::Produce(Texture::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->GetClassID(), Texture::kClassID);
    plain->SetFilterMode(kTextureFilterPoint);
    plain->UploadToGfxDevice();
    EXPECT_EQ(ParamsSent(), 0);
    EXPECT_EQ(FindTextureByID(plain->GetTextureID()), nullptr);
    DestroyObjectNow(plain);
}

TEST_F(TextureTest, EveryTextureHasItsOwnIdUntilReleased)
{
    RecordingTexture* a = Make();
    RecordingTexture* b = Make();
    EXPECT_NE(a->GetTextureID(), 0u);
    EXPECT_NE(a->GetTextureID(), b->GetTextureID());
    EXPECT_EQ(a->GetTexelSizeX(), 1.0f);
    EXPECT_EQ(a->GetUVScaleY(), 1.0f);
    EXPECT_EQ(a->GetSettings().m_FilterMode, kTextureFilterBilinear);

    // The id is kept aside because the cleanup below sets the texture's own id to 0, and the map
    // is then asked about the old one.
    const TextureID id = a->GetTextureID();
    a->UploadToGfxDevice();
    EXPECT_EQ(FindTextureByID(id), a);
    InsertTextureIDMap(id, b); // an id already present keeps its entry
    EXPECT_EQ(FindTextureByID(id), a);

    EXPECT_TRUE(a->MainThreadCleanup());
    EXPECT_EQ(a->GetTextureID(), 0u);
    EXPECT_EQ(FindTextureByID(id), nullptr);
    // Without a device, ids still differ.
    SetCurrentGfxDevice(nullptr);
    // These two take their ids from the process counter rather than the device.
    RecordingTexture* c = Make();
    RecordingTexture* d = Make();
    EXPECT_NE(c->GetTextureID(), 0u);
    EXPECT_NE(c->GetTextureID(), d->GetTextureID());
    SetCurrentGfxDevice(&device);

    // Destruction after the release has nothing left to free.
    DestroyObjectNow(a);
    // The first entry is a, the first texture made here; leaving it in would make TearDown destroy
    // it again.
    textures.erase(textures.begin());
}

// Runs the level through the limits of each mode. Forced mode has (9, 16), so 2 becomes 9, 12
// stays and 20 becomes 16; disabled mode has (1, 1), so 12 becomes 1. Point filtering and level 0
// give 1 before the limits are looked at.
TEST_F(TextureTest, EffectiveAnisotropyPerMode)
{
    struct Case
    {
        int mode, filter, aniso, sent;
    } cases[] = {
        {kAnisoEnable, kTextureFilterTrilinear, 0, 1}, {kAnisoEnable, kTextureFilterPoint, 8, 1},
        {kAnisoForceEnable, kTextureFilterBilinear, 2, 9}, {kAnisoForceEnable, kTextureFilterBilinear, 12, 12},
        {kAnisoForceEnable, kTextureFilterBilinear, 20, 16}, {kAnisoForceEnable, kTextureFilterPoint, 20, 1},
        {kAnisoEnable, kTextureFilterBilinear, 2, 2}, {kAnisoEnable, kTextureFilterBilinear, 12, 12},
        {kAnisoEnable, kTextureFilterBilinear, 20, 16}, {kAnisoDisable, kTextureFilterBilinear, 12, 1},
        {kAnisoDisable, kTextureFilterTrilinear, 2, 1},
    };
    RecordingTexture* t = Make();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " filter " << c.filter << " aniso " << c.aniso);
        SetAnisotropicFilteringMode(c.mode, true);
        // Written straight into the settings, so no setter runs and the computed level is checked
        // on its own.
        t->GetSettingsForWriting().m_FilterMode = c.filter;
        t->GetSettingsForWriting().m_Aniso = c.aniso;
        EXPECT_EQ(t->GetSettings().GetEffectiveAniso(), c.sent);
    }
}

// With two textures alive each effective change adds two device calls: 0 for the unchanged mode, 2
// after the forced one, 4 after the switch to mode 2. The sweep searches by the base class id, so
// the count also shows that derived textures are found.
TEST_F(TextureTest, ModeChangesReapplyEveryTexture)
{
    Make();
    Make();
    device.calls.clear();
    SetAnisotropicFilteringMode(kAnisoEnable); // unchanged, not forced
    EXPECT_EQ(ParamsSent(), 0);
    SetAnisotropicFilteringMode(kAnisoEnable, true);
    EXPECT_EQ(ParamsSent(), 2);
    SetAnisotropicFilteringMode(kAnisoForceEnable);
    EXPECT_EQ(ParamsSent(), 4);
    int lo, hi;
    GetAnisoLimits(lo, hi);
    EXPECT_EQ(lo, 9);
    EXPECT_EQ(hi, 16);
    SetAnisotropicFilteringMode(kAnisoDisable);
    GetAnisoLimits(lo, hi);
    EXPECT_EQ(lo, 1);
    EXPECT_EQ(hi, 1);
}

// Both limits are out of range, so two errors are expected, the minimum first. The values 0 and 17
// stay stored until the forced mode call in TearDown replaces them.
TEST_F(TextureTest, AnisoLimitsOutOfRangeAreLoggedAndKept)
{
    objects_test::LogCapture log;
    SetAnisoLimits(0, 17);
    EXPECT_EQ(log.Texts(kLogError), (std::vector<std::string>{"gUserMinAniso < 1", "gUserMaxAniso > 16"}));
    int lo, hi;
    GetAnisoLimits(lo, hi);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 17);
}

// A setter reaches the device only when the value differs from the stored one. The filter is set
// twice for 1 call; wrap, anisotropy, mip bias and usage add 4 to make 5, and their repeats add
// none.
TEST_F(TextureTest, SettersApplyOnlyChanges)
{
    RecordingTexture* t = Make();
    device.calls.clear();
    t->SetFilterMode(kTextureFilterTrilinear);
    t->SetFilterMode(kTextureFilterTrilinear);
    EXPECT_EQ(ParamsSent(), 1);
    t->SetWrapMode(kTextureWrapClamp);
    t->SetAnisoLevel(4);
    t->SetMipMapBias(0.5f);
    t->SetUsageMode(6);
    t->SetWrapMode(kTextureWrapClamp);
    t->SetAnisoLevel(4);
    t->SetMipMapBias(0.5f);
    t->SetUsageMode(6);
    EXPECT_EQ(ParamsSent(), 5);
    EXPECT_EQ(t->GetWrapMode(), kTextureWrapClamp);
    // Stores the value but sends nothing, so the count stays at 5.
    t->SetStoredColorSpaceNoApply(1);
    EXPECT_EQ(ParamsSent(), 5);

    // The stored colour space means sRGB sampling only in the Linear colour space.
    EXPECT_EQ(t->GetSamplingColorSpace(), kTexColorSpaceLinear);
    TextureSystemHooks hooks;
    // Without a hook the sampling stayed linear above; an active colour space of 1 turns the
    // stored value into sRGB.
    hooks.getActiveColorSpace = [] { return 1; };
    SetTextureSystemHooks(&hooks);
    EXPECT_EQ(t->GetSamplingColorSpace(), kTexColorSpaceSRGB);
    // A change from 1 to 0 is a real one and brings the sixth call.
    t->SetStoredColorSpace(0);
    EXPECT_EQ(t->GetSamplingColorSpace(), kTexColorSpaceLinear);
    EXPECT_EQ(ParamsSent(), 6);

    // Usage mode was 6 before the reset.
    t->Reset();
    EXPECT_EQ(t->GetUsageMode(), 0);
}

// Out-of-range values move to the nearest end: filter 7 becomes 2 and -3 becomes 0, wrap -1
// becomes 0 and 5 becomes 1. An anisotropy of -4 comes through unchanged, as only the effective
// level is limited.
TEST_F(TextureTest, SettingsFromAFileAreClamped)
{
    RecordingTexture* t = Make();
    const struct
    {
        int filter, wrap, expectFilter, expectWrap;
    } cases[] = {{7, -1, kTextureFilterTrilinear, kTextureWrapRepeat}, {-3, 5, kTextureFilterPoint, kTextureWrapClamp},
                 {1, 1, 1, 1}};
    for (const auto& c : cases)
    {
        t->GetSettingsForWriting().m_FilterMode = c.filter;
        t->GetSettingsForWriting().m_WrapMode = c.wrap;
        t->GetSettingsForWriting().m_Aniso = -4;
        t->CheckConsistency();
        EXPECT_EQ(t->GetFilterMode(), c.expectFilter);
        EXPECT_EQ(t->GetWrapMode(), c.expectWrap);
        EXPECT_EQ(t->GetAnisoLevel(), -4);
    }
}

// Environments hold their index in the owner's list, and removal fills the gap with the last
// entry. After a leaves index 0, c moves from 2 to 0 and b stays at 1, which is why the later
// removals use 1 and 0.
TEST_F(TextureTest, EnvironmentsFollowTheirTexture)
{
    RecordingTexture* t = Make();
    RecordingEnvironment a, b, c;
    t->AddTexEnv(a);
    t->AddTexEnv(b);
    t->AddTexEnv(c);
    EXPECT_EQ(c.GetIndexInOwner(), 2);
    EXPECT_EQ(c.GetOwnerTexture(), t);

    t->SetMipMapBias(-0.25f);
    EXPECT_EQ(a.mipBias, -0.25f);
    EXPECT_EQ(c.mipBias, -0.25f);
    t->NotifyUVScaleChanged();
    EXPECT_EQ(b.uvX, 1.0f);

    t->RemoveTexEnv(a, 0); // the last one moves into its place
    EXPECT_EQ(a.GetOwnerTexture(), nullptr);
    EXPECT_EQ(c.GetIndexInOwner(), 0);
    EXPECT_EQ(t->GetTexEnvCount(), 2);
    t->RemoveTexEnv(a, 0); // not at that index: nothing happens
    EXPECT_EQ(t->GetTexEnvCount(), 2);
    t->RemoveTexEnv(b, 1);
    t->RemoveTexEnv(c, 0);
    EXPECT_EQ(t->GetTexEnvCount(), 0);
    EXPECT_EQ(c.GetOwnerTexture(), nullptr);

    t->AddTexEnv(a);
    t->MainThreadCleanup(); // releasing the device resources detaches everything
    EXPECT_EQ(a.GetOwnerTexture(), nullptr);
    EXPECT_EQ(t->GetTexEnvCount(), 0);
}

// Hook calls land in a static list because the hook lambdas capture nothing. It outlives each
// test, so a test clears it before use.
struct SweepLog
{
    static inline std::vector<std::string> calls;
};

// Three ways to set the level: the same value does nothing, a new value without the apply flag is
// only stored, and a new value with it unloads and uploads each texture, then runs the procedural
// and sprite hooks.
TEST_F(TextureTest, QualityLevelAndReloadSweeps)
{
    SweepLog::calls.clear();
    TextureSystemHooks hooks;
    hooks.reloadProceduralTextures = [](bool unload, bool reload) {
        // The two digits are the unload and reload arguments, so "procedural 10" means unload
        // without reload.
        SweepLog::calls.push_back(std::string("procedural ") + (unload ? "1" : "0") + (reload ? "1" : "0"));
    };
    hooks.refreshSpriteRenderData = [] { SweepLog::calls.push_back("sprites"); };
    SetTextureSystemHooks(&hooks);
    RecordingTexture* a = Make();
    RecordingTexture* b = Make();

    SetTextureQualityLevel(0, true); // unchanged: nothing reloads
    EXPECT_TRUE(a->events.empty());
    SetTextureQualityLevel(1, false);
    EXPECT_EQ(GetTextureQualityLevel(), 1);
    EXPECT_TRUE(a->events.empty());
    SetTextureQualityLevel(2, true);
    EXPECT_EQ(a->events, (std::vector<std::string>{"unload", "upload"}));
    EXPECT_EQ(b->events, (std::vector<std::string>{"unload", "upload"}));
    EXPECT_EQ(SweepLog::calls, (std::vector<std::string>{"procedural 11", "sprites"}));

    RecordingEnvironment env;
    a->AddTexEnv(env);
    a->events.clear();
    SweepLog::calls.clear();
    // Unload, no upload, forced: the texture logs only "unload!" and loses its environment.
    ReloadAllTextures(true, false, true);
    EXPECT_EQ(a->events, (std::vector<std::string>{"unload!"}));
    EXPECT_EQ(env.GetOwnerTexture(), nullptr);
    EXPECT_EQ(SweepLog::calls, (std::vector<std::string>{"procedural 10", "sprites"}));
}

// Each flag alone and all together: render textures and shaders go through hooks, textures through
// the normal unload and upload. Flags of 0 must touch nothing.
TEST_F(TextureTest, GraphicsResourcesReloadByFlags)
{
    GraphicsResourceReloadHooks reloads;
    reloads.releaseAllRenderTextures = [] { SweepLog::calls.push_back("render textures"); };
    reloads.reloadAllShaders = [] { SweepLog::calls.push_back("shaders"); };
    SetGraphicsResourceReloadHooks(&reloads);
    RecordingTexture* texture = Make();
    RecordingEnvironment env;
    struct Case
    {
        int flags;
        std::vector<std::string> calls;
        std::vector<std::string> textureEvents;
    };
    const Case cases[] = {
        {kReloadRenderTextures | kReloadShaders | kReloadTextures,
         {"render textures", "shaders"},
         {"unload", "upload"}},
        {kReloadRenderTextures, {"render textures"}, {}},
        {kReloadShaders, {"shaders"}, {}},
        {kReloadTextures, {}, {"unload", "upload"}},
        {0, {}, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.flags);
        SweepLog::calls.clear();
        texture->events.clear();
        // Attached anew each round, since a round that reloads textures detaches it.
        texture->AddTexEnv(env);
        ReloadGraphicsResources(c.flags);
        EXPECT_EQ(SweepLog::calls, c.calls);
        EXPECT_EQ(texture->events, c.textureEvents);
        // Re-uploaded textures lose their environments.
        EXPECT_EQ(env.GetOwnerTexture(), c.textureEvents.empty() ? texture : nullptr);
        // Rounds without a texture reload leave it attached; it is removed here so the next round
        // does not add it twice.
        if (env.GetOwnerTexture())
            texture->RemoveTexEnv(env, env.GetIndexInOwner());
    }
    // Without hooks only the textures reload.
    SetGraphicsResourceReloadHooks(nullptr);
    SweepLog::calls.clear();
    texture->events.clear();
    ReloadGraphicsResources(kReloadRenderTextures | kReloadShaders | kReloadTextures);
    EXPECT_TRUE(SweepLog::calls.empty());
    EXPECT_EQ(texture->events, (std::vector<std::string>{"unload", "upload"}));
}

// Support level 0 refuses such sizes, 1 allows them only without mips and 2 allows both.
TEST_F(TextureTest, NonPowerOfTwoRule)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    // The capabilities are global, so the old value is put back at the end for later tests.
    const int saved = caps.npotTextureSupport;
    const struct
    {
        int support;
        bool withMips, withoutMips;
    } cases[] = {{0, false, false}, {1, false, true}, {2, true, true}};
    for (const auto& c : cases)
    {
        caps.npotTextureSupport = c.support;
        EXPECT_EQ(IsNPOTTextureAllowed(true), c.withMips);
        EXPECT_EQ(IsNPOTTextureAllowed(false), c.withoutMips);
    }
    caps.npotTextureSupport = saved;
}

// Prints one line per node, depth first, with two spaces of indent per level: name, type, byte
// size and the flag in hex, as in "  m_Aniso int 4 0x0".
std::string Describe(const TypeTree& node, int depth = 0)
{
    std::ostringstream out;
    out << std::string(size_t(depth) * 2, ' ') << node.m_Name << ' ' << node.m_Type << ' ' << node.m_ByteSize
        << " 0x" << std::hex << node.m_MetaFlag << std::dec << '\n';
    for (const TypeTree& child : node.m_Children)
        out << Describe(child, depth + 1);
    return out.str();
}

TEST(GLTextureSettings, SerializedForm)
{
    GLTextureSettings settings;
    settings.m_FilterMode = 2;
    settings.m_Aniso = 4;
    settings.m_MipBias = -0.5f;
    settings.m_WrapMode = 1;
    const std::vector<uint8_t> bytes = serialize_test::WriteToBytes(settings);
    // Four little-endian fields of 4 bytes, 16 in all, in the order of Transfer. The float -0.5 is
    // 0xBF000000, so its bytes are 0, 0, 0, 0xBF.
    EXPECT_EQ(bytes, (std::vector<uint8_t>{2, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0xBF, 1, 0, 0, 0}));

    GLTextureSettings read;
    // The read must use up exactly the bytes that were written.
    EXPECT_EQ(serialize_test::ReadFromBytes(read, bytes), bytes.size());
    EXPECT_EQ(read.m_FilterMode, 2);
    EXPECT_EQ(read.m_Aniso, 4);
    EXPECT_EQ(read.m_MipBias, -0.5f);
    EXPECT_EQ(read.m_WrapMode, 1);

    TypeTree tree;
    TypeTreeTransfer transfer(tree, 0, nullptr, 0);
    transfer.Transfer(settings, "m_TextureSettings");
    EXPECT_EQ(Describe(tree), "m_TextureSettings GLTextureSettings 16 0x0\n"
                              "  m_FilterMode int 4 0x0\n"
                              "  m_Aniso int 4 0x0\n"
                              "  m_MipBias float 4 0x0\n"
                              "  m_WrapMode int 4 0x0\n");
}
} // namespace
