// Procedural materials over the real kit and an OpenGL ES device: archives, materials
// and textures linked and computed on the substance worker and uploaded on the main
// thread; the stored form's rules; input values; the time animation; linking batches and
// clones; the output cache in a bundle cache of its own.
#include "runtime/substance/ProceduralMaterial.h"

#include "plat/sandbox.h"
#include "platform/proctex/ProcTexPackage.h"
#include "runtime/assets/BundleCache.h"
#include "runtime/core/files/File.h"
#include "runtime/gfx/device/GfxDevice.h"
#include "runtime/gfx/device/GfxDeviceCreation.h"
#include "runtime/core/math/Color.h"
#include "runtime/gfx/texture/Texture2D.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/player/PlayerStartup.h"
#include "runtime/serialize/SerializeTestSupport.h"
#include "runtime/shaders/ProgramTextAsset.h"
#include "runtime/substance/ProceduralTexture.h"
#include "runtime/substance/SubstanceLinking.h"
#include "tests/support/HeadlessGLES.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <thread>

namespace
{
using namespace proctex;

// These two UIDs also serve as file names in the output cache (11.cache and 12.cache) and as keys
// in the system's map of rendered outputs, so a change here must be followed through the tests
// that spell the numbers out.
constexpr uint32_t kGradientUID = 11;
constexpr uint32_t kGreenUID = 12;

// Graph "G": "$outputsize" (8 × 8) and "$time"; output 11 a red-to-blue gradient that
// "$time" scrolls, output 12 flat green. Graph "H": the same under input UIDs 31, 32 and
// output UIDs 21, 22.
std::vector<uint8_t> PackageBytes()
{
    Package package;
    for (int g = 0; g < 2; ++g)
    {
        // The second pass derives its UIDs from the loop index: inputs 1 and 2 become 31 and 32,
        // outputs 11 and 12 become 21 and 22. No UID is shared by the two graphs, so both can be
        // linked into one handle without a clash.
        Graph graph;
        graph.name = g == 0 ? "G" : "H";
        Input size;
        size.uid = 1 + 30u * g;
        size.name = "$outputsize";
        size.type = kInputInt2;
        // The size is given as a power of two for each axis, so 3 means 8 pixels and the later
        // test that sets 4 gets 16.
        size.value[0] = size.value[1] = 3;
        Input time;
        time.uid = 2 + 30u * g;
        time.name = "$time";
        time.type = kInputFloat1;
        graph.inputs = {size, time};
        Node gradient;
        gradient.kind = kNodeGradient;
        const float red[4] = {1, 0, 0, 1}, blue[4] = {0, 0, 1, 1}, green[4] = {0, 1, 0, 1};
        std::memcpy(gradient.colour, red, sizeof red);
        std::memcpy(gradient.colourB, blue, sizeof blue);
        // Only the gradient node refers to the time input, so output 12 has no dependence on
        // "$time". The animation test relies on this when it expects a single output to be
        // rendered again.
        gradient.offsetInput = time.uid;
        gradient.offsetScale = 0.25f;
        Node flat;
        flat.kind = kNodeConstant;
        std::memcpy(flat.colour, green, sizeof green);
        graph.nodes = {gradient, flat};
        // The last number of an output is the position of its node in graph.nodes, so the order of
        // gradient and flat above must match the 0 and 1 used here.
        graph.outputs = {{kGradientUID + 10u * g, "gradient", 0}, {kGreenUID + 10u * g, "green", 1}};
        package.graphs.push_back(graph);
    }
    return WritePackage(package);
}

// Graph "I": output 43 shows the image of input 42 (8 × 8).
std::vector<uint8_t> ImagePackageBytes()
{
    Package package;
    Graph graph;
    graph.name = "I";
    Input size;
    size.uid = 41;
    size.name = "$outputsize";
    size.type = kInputInt2;
    size.value[0] = size.value[1] = 3;
    Input image;
    image.uid = 42;
    image.name = "picture";
    image.type = kInputImage;
    graph.inputs = {size, image};
    Node node;
    node.kind = kNodeImage;
    // The node names its picture by the input's UID, so this 42 must stay equal to image.uid. The
    // same 42 comes back as the internal identifier of the material's texture input.
    node.a = 42;
    graph.nodes = {node};
    graph.outputs = {{43, "picture", 0}};
    package.graphs.push_back(graph);
    return WritePackage(package);
}

template <class T>
T* Make(const char* name)
{
    // The cast is unchecked and relies on T::kClassID naming T itself. The returned pointer
    // carries no ownership; callers pass it to Keep so that TearDown destroys the object.
    auto* object = static_cast<T*>(Object::Produce(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    object->Reset();
    object->SetName(name);
    return object;
}

// The identifier must be the UID of an input in the package, since linking finds the input's index
// by it. The altered set lists the output UIDs to render again when the value changes; an empty
// set leaves the input without dependent outputs of its own.
SubstanceInput NumberInput(const char* name, int internalType, unsigned identifier, std::set<unsigned> altered)
{
    SubstanceInput input;
    input.name = name;
    input.internalType = internalType;
    input.internalIdentifier = identifier;
    input.alteredTexturesUID = std::move(altered);
    return input;
}

// Fixture that gives each test a fresh device, cache directory and substance system, while the
// object model is started once per suite. Tests build objects through Make and Keep, start work
// with PostLoad, and then drive the main thread's half of the work themselves through
// PumpUntilComputed or Settle, because no player loop is running.
class ProceduralMaterialTest : public ::testing::Test
{
protected:
    // Registrations have to be in place before the object model starts, since it is then that the
    // classes are set up. The aliases of this fixture near the end form suites of their own, so
    // this function runs again for each of them in one process.
    static void SetUpTestSuite()
    {
        AddClassRegistration(&RegisterGraphicsClasses);
        AddClassRegistration(&RegisterShaderClasses);
        // The classes, the texture reload hook and the owner's-copy hook.
        InstallSubstanceServices();
        objects_test::StartObjectModel(&RegisterBuiltinClasses);
        // The archive's graphics callback made a system; each test makes its own.
        if (GetSubstanceSystem())
            DestroySubstanceSystem();
    }

    void SetUp() override
    {
        // The context comes first because the device is created on top of it. A failed ASSERT here
        // ends SetUp, and the test body is then not run.
        ASSERT_TRUE(m_Context.Start());
        {
            // The capture lives only for this inner scope, so messages from creating the device
            // stay out of the test output while later ones are unaffected.
            vanta::test::LogCapture quiet;
            m_Device.reset(CreateRealGfxDevice(kGfxRendererOpenGLES20));
        }
        ASSERT_NE(m_Device, nullptr);
        SetCurrentGfxDevice(m_Device.get());
        // The home directory is set before the cache is made active, and m_Home is a new directory
        // for each test, so no test finds outputs that another one wrote. The cache test depends
        // on this: its first material must find nothing to read.
        plat::SetHomeDirectory(m_Home.Path());
        GetBundleCacheRegistry().SetActiveCache("Shared", BundleCache::kUnlimitedBudget);
        CreateSubstanceSystem();
        // The linking function is handed to the system before any material is loaded, because the
        // system calls it for the batches it collects. One test goes past it and calls
        // PackSubstances directly.
        GetSubstanceSystem()->SetLinkBatch(&PackSubstanceBatch);
        m_Package = PackageBytes();
    }

    void TearDown() override
    {
        // Materials and textures first: forgetting them needs the system.
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            if (Object* object = Object::FindByInstanceID(*it))
                DestroyObjectNow(object);
        m_Objects.clear();
        DestroySubstanceSystem();
        // The current device pointer is cleared before the device is deleted, so nothing can reach
        // a deleted device through it. Both steps come after the objects and the system are gone,
        // since those still release device images.
        SetCurrentGfxDevice(nullptr);
        m_Device.reset();
    }

    template <class T>
    T* Keep(T* object)
    {
        // The instance ID is stored and not the pointer, because some tests destroy an object
        // themselves. TearDown looks each ID up and skips those that no longer resolve. It walks
        // the list backwards, so an archive kept before its materials is still alive while they
        // are destroyed.
        m_Objects.push_back(object->GetInstanceID());
        return object;
    }

    SubstanceArchive* Archive()
    {
        // Each call makes a separate archive over the same package bytes. Tests that need
        // materials to share a link or linked bytes call this once and pass the one archive
        // around.
        auto* archive = Keep(Make<SubstanceArchive>("Package"));
        archive->SetPackageData(m_Package.data(), m_Package.size());
        return archive;
    }

    // A material of graph "G" (or "H") with textures for both outputs.
    ProceduralMaterial* Material(SubstanceArchive* archive, int behaviour, const char* prototype = "G",
                                 unsigned flags = 0)
    {
        // For graph "H" the base is 10, which gives textures 21 and 22, and tripled below it gives
        // 30 and so inputs 31 and 32. For "G" it is 0, which leaves 11, 12, 1 and 2. This has to
        // mirror the arithmetic in PackageBytes.
        const uint32_t base = std::string(prototype) == "H" ? 10 : 0;
        auto* material = Keep(Make<ProceduralMaterial>("Mat"));
        material->SetPrototypeName(prototype);
        material->SetPackage(archive);
        material->m_LoadingBehavior = behaviour;
        material->m_Flags = flags;
        for (uint32_t uid : {kGradientUID + base, kGreenUID + base})
        {
            auto* texture = Keep(Make<ProceduralTexture>(uid == kGradientUID + base ? "Gradient" : "Green"));
            // The UID is placed in both halves of the 64-bit identity, so 11 becomes
            // 0x0000000B0000000B. The tests truncate that to 32 bits to compare it with the keys
            // of the rendered outputs. The last argument is the texture's stored Format.
            texture->SetIdentity((uint64_t{uid} << 32) | uid, static_cast<int>(uid), 0, 1);
            texture->PostLoadThreaded();
            material->GetTextureReferences().push_back(PPtr<ProceduralTexture>(texture));
        }
        const unsigned inputBase = base * 3;
        // The order of the two inputs is relied on: tests address "$outputsize" as element 0 and
        // "$time" as element 1. Only "$time" names an altered texture, the gradient.
        material->GetInputs() = {NumberInput("$outputsize", 8, 1 + inputBase, {}),
                                 NumberInput("$time", 0, 2 + inputBase, {kGradientUID + base})};
        // The material's own values are what gets computed, so the size is set here as well: 3 on
        // both axes asks for 8 × 8.
        material->GetInputs()[0].value.scalar[0] = material->GetInputs()[0].value.scalar[1] = 3;
        return material;
    }

    ProceduralTexture* TextureOf(ProceduralMaterial* material, size_t index)
    {
        // The index is checked by at(), which throws when the list is shorter. An entry may still
        // be null, as happens once a texture has been destroyed, so callers that destroy textures
        // must expect that.
        return material->GetResolvedTextures().at(index);
    }

    // Runs the main thread's step until every texture of the material shows a computed
    // image (or two minutes pass: a hang guard, a loaded machine takes its time).
    bool PumpUntilComputed(ProceduralMaterial* material)
    {
        // The steady clock is used so that a change of the system time can neither cut the wait
        // short nor stretch it.
        const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(2); // a hang guard
        while (std::chrono::steady_clock::now() < end)
        {
            // The worker only computes; uploading happens inside Update on this thread. Without
            // this call the textures would never reach the computed state, however long the loop
            // waited.
            GetSubstanceSystem()->Update(false);
            // An empty list counts as not finished. Otherwise a material whose references are not
            // yet resolved would pass at once, because the loop below would have nothing to
            // reject.
            bool all = !material->GetResolvedTextures().empty();
            for (ProceduralTexture* texture : material->GetResolvedTextures())
                all = all && texture && texture->GetUploadState() == ProceduralTexture::kComputed;
            // Computed images alone are not enough, since they may stem from an earlier
            // computation while a newer one is still under way. Requiring an idle system as well
            // lets the caller inspect flags, maps and images that no longer change.
            if (all && GetSubstanceSystem()->IsIdle())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    // Waits for the system to run dry without looking at any texture. It is meant for materials
    // that are broken or already computed, where PumpUntilComputed would either wait out its full
    // two minutes or say nothing about new work.
    void Settle()
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(2); // a hang guard
        do
        {
            // The loop body runs at least once, so work that was only just posted is taken in
            // before the idle test is made for the first time.
            GetSubstanceSystem()->Update(false);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        } while (!GetSubstanceSystem()->IsIdle() && std::chrono::steady_clock::now() < end);
        // One more step after the loop picks up anything the worker finished between the last
        // Update and the idle check.
        GetSubstanceSystem()->Update(false);
    }

    // Members are destroyed in reverse order, so the context declared first outlives the device
    // and the temporary directory outlives the lists below it.
    vanta::test::HeadlessGLES m_Context;
    std::unique_ptr<GfxDevice> m_Device;
    vanta::test::TempDir m_Home;
    std::vector<uint8_t> m_Package;
    std::vector<InstanceID> m_Objects;
};

TEST_F(ProceduralMaterialTest, AMaterialIsLinkedComputedAndUploadedWithItsPixelsKept)
{
    // The flag asks for the computed pixels to be kept on the CPU side, and the checks of
    // GetBakedData below need it.
    ProceduralMaterial* material = Material(Archive(), 1, "G", ProceduralMaterial::Flag_ReadableOutputs);
    material->PostLoad(1);
    ASSERT_TRUE(PumpUntilComputed(material));
    ASSERT_NE(material->GetLinkedData(), nullptr);
    EXPECT_EQ(material->GetLinkedData()->referenceCount, 1);
    for (size_t i = 0; i < 2; ++i)
    {
        ProceduralTexture* texture = TextureOf(material, i);
        EXPECT_EQ(texture->GetCurrentImage().width, 8);
        EXPECT_EQ(texture->GetCurrentImage().height, 8);
        EXPECT_NE(texture->GetStateFlags() & ProceduralTexture::kStateOnDevice, 0u);
        // An 8 × 8 image at four bytes a pixel makes 256 bytes.
        ASSERT_EQ(texture->GetBakedData().size(), 8u * 8u * 4u);
    }
    // The gradient runs from red to blue; the flat output is green everywhere.
    const std::vector<uint8_t>& gradient = TextureOf(material, 0)->GetBakedData();
    // Byte 0 is the red of the first pixel. Byte 254, two from the end, is the blue of the last
    // one (63 × 4 + 2). The bounds are loose because the samples need not fall exactly on the
    // gradient's ends.
    EXPECT_GT(gradient[0], 200);
    EXPECT_GT(gradient[gradient.size() - 2], 150);
    const std::vector<uint8_t>& green = TextureOf(material, 1)->GetBakedData();
    for (size_t p = 0; p < green.size(); p += 4)
        ASSERT_TRUE(green[p] == 0 && green[p + 1] == 255 && green[p + 2] == 0) << p;
}

TEST_F(ProceduralMaterialTest, TheTimeStepsEveryUpdateRateAndRecomputesOnlyWhatItAlters)
{
    ProceduralMaterial* material = Material(Archive(), 1);
    material->PostLoad(1);
    ASSERT_TRUE(PumpUntilComputed(material));
    const uint64_t gradientUID = TextureOf(material, 0)->GetSubstanceTextureUID();

    // The interval is counted from m_LastAnimationTime, which starts at 0. A time of 0.042 is not
    // yet past it and leaves the member alone, while 0.0421 is past it and is stored as given.
    material->UpdateAnimation(0.042f);
    EXPECT_EQ(material->m_LastAnimationTime, 0.0f) << "42 ms have not passed";
    material->UpdateAnimation(0.0421f);
    EXPECT_EQ(material->m_LastAnimationTime, 0.0421f);
    Settle();
    // The second computation rendered the gradient alone ("$time" alters only it).
    std::map<uint32_t, SubstanceTextureBase*>& rendered = GetSubstanceSystem()->GetOutputTextures();
    // The map describes the latest computation only. After the first load it would hold two
    // outputs, so a size of 1 shows that the green output was left out.
    ASSERT_EQ(rendered.size(), 1u);
    EXPECT_EQ(rendered.begin()->first, static_cast<uint32_t>(gradientUID));
    // Time going back pushes at once; a rate of 0 never does.
    material->UpdateAnimation(0.01f);
    EXPECT_EQ(material->m_LastAnimationTime, 0.01f);
    // With the rate at 0 even the jump from 0.01 to 5 seconds changes nothing, so the last pushed
    // time stays as it was.
    material->SetAnimationUpdateRate(0);
    material->UpdateAnimation(5.0f);
    EXPECT_EQ(material->m_LastAnimationTime, 0.01f);
    Settle();
}

// The worker reads each texture's image as it starts a computation while the main thread
// uploads what the computation before made into the same textures: the image is read
// under its lock (the thread sanitizer's build reports the two accesses otherwise).
TEST_F(ProceduralMaterialTest, TheWorkerReadsTheImageWhileTheMainThreadUploadsTheOneBefore)
{
    ProceduralMaterial* material = Material(Archive(), 1);
    material->PostLoad(1);
    ASSERT_TRUE(PumpUntilComputed(material));
    float now = 0.0f;
    for (int round = 0; round < 40; ++round)
    {
        // A step of 50 ms is longer than the default interval, so every one of the 40 rounds posts
        // a computation. With a shorter step some rounds would post nothing and the overlap under
        // test would shrink.
        now += 0.05f;
        material->UpdateAnimation(now);      // a computation for the worker
        GetSubstanceSystem()->Update(false); // the one before uploaded meanwhile
    }
    Settle();
    // An exact comparison is right here, because the member holds the very float that was passed
    // in. It also shows that the last round was not skipped.
    EXPECT_EQ(material->m_LastAnimationTime, now);
    for (size_t i = 0; i < 2; ++i)
    {
        EXPECT_EQ(TextureOf(material, i)->GetCurrentImage().width, 8);
        EXPECT_EQ(TextureOf(material, i)->GetUploadState(), ProceduralTexture::kComputed);
    }
}

TEST_F(ProceduralMaterialTest, PreparationBreaksWhatCannotBeComputed)
{
    SubstanceArchive* archive = Archive();
    // Each row switches one part of a complete material off. The rows "no package" and "baked
    // without its package" differ only in the loading behaviour: with 1 the missing package breaks
    // the material, with 3 it does not.
    struct Case
    {
        const char* what;
        bool textures;
        bool package;
        bool wrongTextureClass;
        int behaviour;
        bool broken;
    } cases[] = {
        {"no textures", false, true, false, 1, true},
        {"no package", true, false, false, 1, true},
        {"baked without its package", true, false, false, 3, false},
        {"a texture reference to another class", true, true, true, 1, true},
        {"complete", true, true, false, 2, false},
    };
    for (const Case& c : cases)
    {
        ProceduralMaterial* material = Material(c.package ? archive : nullptr, c.behaviour);
        if (!c.textures)
            material->GetTextureReferences().clear();
        if (c.wrongTextureClass)
            material->GetTextureReferences()[1] = PPtr<ProceduralTexture>::FromInstanceID(archive->GetInstanceID());
        for (int mode : {0, 1})
        {
            // The broken bit is cleared before each mode, or the result of mode 0 would still be
            // set when mode 1 is checked.
            material->m_Flags = 0;
            material->PrepareReferences(mode);
            EXPECT_EQ((material->m_Flags & SubstanceMaterialBase::Flag_Broken) != 0, c.broken) << c.what << mode;
        }
        if (c.wrongTextureClass)
        {
            EXPECT_TRUE(material->GetTextureReferences()[1].IsNull());
        }
    }
    // A broken material is never computed.
    ProceduralMaterial* empty = Material(archive, 1);
    empty->GetTextureReferences().clear();
    empty->PostLoad(1);
    // Settle is used because this material has no textures, and PumpUntilComputed would treat the
    // empty list as unfinished until its time ran out.
    Settle();
    EXPECT_EQ(empty->GetLinkedData(), nullptr);
}

TEST_F(ProceduralMaterialTest, TheStoredFormKeepsItsRules)
{
    ProceduralMaterial* material = Material(Archive(), 2);
    material->SetPrototypeName("");
    // Bit 0x10000 is there to be seen cleared by the write, which leaves 0x1 in memory. The object
    // read back ends with neither bit.
    material->m_Flags = 0x10001;
    // All five low bits go in and 0x1B comes back: 11111 becomes 11011, so only the bit of value 4
    // does not survive the round trip.
    material->GetInputs()[1].flags = 0x1F;
    Hash128 hash;
    hash.bytes[0] = 7;
    material->SetHash(hash);
    const std::vector<uint8_t> bytes = serialize_test::WriteToBytes(*material);
    // Written as it stood, then cleared in memory; an empty prototype takes the name.
    EXPECT_EQ(material->m_Flags, 0x1u);
    EXPECT_EQ(material->GetPrototypeName(), "Mat");

    // The target has a different name from the source, so the prototype name "Mat" checked below
    // can only have come out of the stored bytes.
    ProceduralMaterial* read = Keep(Make<ProceduralMaterial>("Read"));
    serialize_test::ReadFromBytes(*read, bytes);
    EXPECT_EQ(read->m_Flags, 0u);
    ASSERT_EQ(read->GetInputs().size(), 2u);
    EXPECT_EQ(read->GetInputs()[1].flags, 0x1Bu);
    EXPECT_EQ(read->GetInputs()[1].alteredTexturesUID, std::set<unsigned>{kGradientUID});
    EXPECT_EQ(read->GetPrototypeName(), "Mat"); // written empty, read as the name it had
    EXPECT_EQ(read->GetHash(), hash);
    EXPECT_EQ(read->GetTextureReferences().size(), 2u);
    EXPECT_EQ(read->m_LoadingBehavior, 2);

    // A texture's Format outside 0–3 becomes 0, whose device format is PVRTC RGBA.
    material->PrepareReferences(0);
    ProceduralTexture* texture = TextureOf(material, 0);
    // Format 7 lies outside the accepted range and is written as it is. The correction is checked
    // on the texture that reads it, after PostLoadThreaded, and the identity must come through
    // unchanged.
    texture->SetIdentity(texture->GetSubstanceTextureUID(), 1, 0, 7);
    const std::vector<uint8_t> textureBytes = serialize_test::WriteToBytes(*texture);
    ProceduralTexture* readTexture = Keep(Make<ProceduralTexture>("ReadTexture"));
    serialize_test::ReadFromBytes(*readTexture, textureBytes);
    readTexture->PostLoadThreaded();
    EXPECT_EQ(readTexture->GetFormat(), 0);
    EXPECT_EQ(readTexture->GetDeviceFormat(), 33);
    EXPECT_EQ(readTexture->GetSubstanceTextureUID(), texture->GetSubstanceTextureUID());
}

TEST_F(ProceduralMaterialTest, InputValuesAreRoundedClampedAndCheckedByType)
{
    ProceduralMaterial* material = Material(Archive(), 0);
    // For a choice, 3.9 is stored unchanged because without its fraction it is 3, a listed value;
    // rounding would give 4, which is not listed. The value 2 matches neither 1 nor 3 and is
    // replaced by the first entry, 1.
    SubstanceInput choice = NumberInput("choice", 4, 5, {});
    choice.type = SubstanceInput::kPropertyEnum;
    choice.enumValues = {{1, "one"}, {3, "three"}};
    SubstanceInput clamped = NumberInput("clamped", 4, 6, {});
    clamped.flags |= SubstanceInput::InputFlag_Clamp;
    clamped.minimum = 0;
    clamped.maximum = 10;
    // Halves round upwards and not away from zero: 2.5 gives 3 and -2.5 gives -2, as floor(x +
    // 0.5) does, where std::round would give -3.
    SubstanceInput rounded = NumberInput("rounded", 4, 7, {});
    // Type 0 is not rounded, only clamped, so 1.5 becomes 1. NaN passes through the clamp and
    // stays NaN.
    SubstanceInput real = NumberInput("real", 0, 8, {});
    real.flags |= SubstanceInput::InputFlag_Clamp;
    real.minimum = 0;
    real.maximum = 1;
    material->GetInputs() = {choice, clamped, rounded, real};
    struct Case
    {
        const char* name;
        float given;
        float stored; // NaN: stays NaN
    } cases[] = {
        {"choice", 3.9f, 3.9f}, {"choice", 2.0f, 1.0f}, {"clamped", 12.6f, 10.0f}, {"clamped", -0.7f, 0.0f},
        {"rounded", 2.5f, 3.0f}, {"rounded", -2.5f, -2.0f}, {"real", 1.5f, 1.0f}, {"real", NAN, NAN},
    };
    for (const Case& c : cases)
    {
        SubstanceValue value;
        value.scalar[0] = c.given;
        material->ApplyInputValue(c.name, value);
        const float stored = material->FindInput(c.name)->value.scalar[0];
        // NaN is unequal to itself, so this row cannot go through EXPECT_EQ and is tested with
        // isnan.
        if (std::isnan(c.stored))
        {
            EXPECT_TRUE(std::isnan(stored)) << c.name;
        }
        else
        {
            EXPECT_EQ(stored, c.stored) << c.name << " " << c.given;
        }
        EXPECT_NE(material->FindInput(c.name)->flags & SubstanceInput::InputFlag_Changed, 0u);
    }
    // An unknown name does nothing.
    material->ApplyInputValue("nothing", SubstanceValue());
    EXPECT_EQ(material->FindInput("nothing"), nullptr);
}

TEST_F(ProceduralMaterialTest, OneBatchSharesOneLinkAndAMaterialThatFailsItsSelectionIsLeftOut)
{
    SubstanceArchive* archive = Archive();
    ProceduralMaterial* g = Material(archive, 0, "G");
    ProceduralMaterial* h = Material(archive, 0, "H");
    ProceduralMaterial* wrong = Material(archive, 0, "G");
    // An output UID the package does not have: its selection fails.
    ProceduralTexture* missing = Keep(Make<ProceduralTexture>("Missing"));
    // UID 99 belongs to neither graph. The two valid textures of this material do not save it: one
    // output that cannot be selected takes the whole material out of the batch.
    missing->SetIdentity((uint64_t{99} << 32) | 99, 99, 0, 1);
    wrong->GetTextureReferences().push_back(PPtr<ProceduralTexture>(missing));
    // PackSubstances is called directly here, without PostLoad, so the references must be resolved
    // by hand first. Mode 0 is one of the two modes PrepareReferences accepts.
    for (ProceduralMaterial* m : {g, h, wrong})
        m->PrepareReferences(0);
    vanta::test::LogCapture log;
    PackSubstances({g, h, wrong});
    ASSERT_NE(g->GetLinkedData(), nullptr);
    // Both materials hold the same record, and its count of 2 is what keeps it alive when one of
    // them lets go. The failed material adds nothing to the count.
    EXPECT_EQ(g->GetLinkedData(), h->GetLinkedData());
    EXPECT_EQ(g->GetLinkedData()->referenceCount, 2);
    EXPECT_NE(wrong->m_Flags & SubstanceMaterialBase::Flag_Broken, 0u);
    EXPECT_EQ(wrong->GetLinkedData(), nullptr);
    EXPECT_FALSE(archive->m_Pushed) << "the pushed state lives for one link";
    // Each material's inputs were found in the shared handle.
    for (ProceduralMaterial* m : {g, h})
        for (const SubstanceInput& input : m->GetInputs())
            EXPECT_NE(input.internalIndex, 0xFFFFFFFFu) << input.name;
    // Releasing one keeps the record for the other.
    h->ReleaseLinkedData();
    EXPECT_EQ(g->GetLinkedData()->referenceCount, 1);
    EXPECT_NE(h->GetInputs()[0].flags & SubstanceInput::InputFlag_Push, 0u);
}

TEST_F(ProceduralMaterialTest, AnOwnersCopyGetsItsOwnTexturesAndLaterClonesBorrowTheLinkedBytes)
{
    SubstanceArchive* archive = Archive();
    ProceduralMaterial* source = Material(archive, 1);
    source->PostLoad(1);
    ASSERT_TRUE(PumpUntilComputed(source));
    // Any object can stand as the owner of a copy, and an archive is simply one this test can make
    // easily.
    Object* owner = Keep(Make<SubstanceArchive>("Owner"));
    auto* copy = dynamic_cast<ProceduralMaterial*>(Vanta::Material::GetInstantiatedMaterial(source, owner, true));
    ASSERT_NE(copy, nullptr);
    Keep(copy);
    EXPECT_STREQ(copy->GetName(), "Mat (Instance)");
    EXPECT_NE(copy->m_Flags & ProceduralMaterial::Flag_Clone, 0u);
    // Until RebuildTextures runs, the copy points at its source's textures. Rebuilding replaces
    // the references with textures of its own, so computing the copy cannot overwrite the source's
    // images.
    EXPECT_EQ(copy->GetTextureReferences()[0].GetInstanceID(), source->GetTextureReferences()[0].GetInstanceID());
    EXPECT_EQ(copy->GetHash(), Hash128{});

    copy->RebuildTextures();
    // The new textures were made inside RebuildTextures and did not pass through Keep, so their
    // IDs are added by hand for TearDown to destroy.
    for (PPtr<ProceduralTexture>& reference : copy->GetTextureReferences())
        m_Objects.push_back(reference.GetInstanceID());
    EXPECT_NE(copy->GetTextureReferences()[0].GetInstanceID(), source->GetTextureReferences()[0].GetInstanceID());
    ASSERT_TRUE(PumpUntilComputed(copy));
    // Linking the first copy left the linked bytes in the archive, filed under the prototype name.
    // The second copy below finds them there.
    EXPECT_TRUE(archive->HasLinkedData("G"));
    EXPECT_GT(archive->GetLinkedDataSize("G"), 0u);

    // A second copy links from the archive's bytes and computes the same.
    Object* other = Keep(Make<SubstanceArchive>("Other"));
    auto* second = static_cast<ProceduralMaterial*>(Vanta::Material::GetInstantiatedMaterial(source, other, true));
    Keep(second);
    second->RebuildTextures();
    for (PPtr<ProceduralTexture>& reference : second->GetTextureReferences())
        m_Objects.push_back(reference.GetInstanceID());
    ASSERT_TRUE(PumpUntilComputed(second));
    ASSERT_NE(second->GetLinkedData(), nullptr);
    // The bytes belong to the archive and the record only points at them, so the archive must
    // outlive the material. TearDown's backward walk provides for that, because the archive was
    // kept first.
    EXPECT_FALSE(second->GetLinkedData()->ownsData);
    EXPECT_EQ(second->GetLinkedData()->linkedData, archive->GetLinkedData("G"));

    vanta::test::LogCapture log;
    // A second save under the same name is refused: it returns 0, logs once, and leaves alone the
    // bytes that linked materials still point at.
    EXPECT_EQ(archive->SaveLinkedData("G", "x", 1), 0);
    EXPECT_EQ(log.CountMessages("Trying to save linked substance data to a package that already has it"), 1);
}

TEST_F(ProceduralMaterialTest, CachedOutputsAreWrittenOnceAndReadInsteadOfRendering)
{
    SubstanceArchive* archive = Archive();
    Hash128 hash;
    // The folder name ends with the hash bytes in decimal without padding: 0, 1, 255 and 16 give
    // "0125516" and the twelve remaining zero bytes add twelve zeros, 19 characters in all.
    hash.bytes = {0, 1, 255, 16};
    ProceduralMaterial* first = Material(archive, 4);
    first->SetHash(hash);
    const std::string folder = first->GetCacheFolder();
    EXPECT_EQ(folder.substr(folder.size() - 19), "0125516000000000000");
    first->PostLoad(1);
    ASSERT_TRUE(PumpUntilComputed(first));
    EXPECT_NE(first->m_Flags & ProceduralMaterial::Flag_OutputsCached, 0u);
    const std::string gradientFile = folder + "/11.cache", greenFile = folder + "/12.cache";
    ASSERT_TRUE(FileExists(gradientFile));
    ASSERT_TRUE(FileExists(greenFile));
    // The file holds 256 bytes of pixels and 16 bytes besides them, 272 in total.
    EXPECT_EQ(FileSizeAtPath(greenFile), 16 + 8 * 8 * 4);
    std::vector<std::string> list;
    ASSERT_TRUE(BundleCache::ReadEntryInfo(folder, nullptr, &list));
    EXPECT_EQ(list.size(), 2u);

    // A second material of the same hash reads both: no kit work, the push flags cleared.
    ProceduralMaterial* second = Material(archive, 4);
    second->SetHash(hash);
    second->PostLoad(1);
    ASSERT_TRUE(PumpUntilComputed(second));
    for (const SubstanceInput& input : second->GetInputs())
        EXPECT_EQ(input.flags & SubstanceInput::InputFlag_Push, 0u) << input.name;
    // The first material's computation had rendered two outputs, so an empty map means that the
    // second one replaced that record and found nothing left to render.
    EXPECT_TRUE(GetSubstanceSystem()->GetOutputTextures().empty()) << "nothing was rendered";

    // A corrupt file is deleted and its output rendered and written again.
    ASSERT_TRUE(vanta::test::WriteFile(greenFile, std::string(20, 'x')));
    // Only the green file was spoiled. The gradient still comes from the cache, so exactly one
    // output is rendered, and the green file is back at its full 272 bytes.
    ProceduralMaterial* third = Material(archive, 4);
    third->SetHash(hash);
    third->PostLoad(1);
    ASSERT_TRUE(PumpUntilComputed(third));
    EXPECT_EQ(FileSizeAtPath(greenFile), 16 + 8 * 8 * 4);
    ASSERT_EQ(GetSubstanceSystem()->GetOutputTextures().size(), 1u);
    EXPECT_EQ(GetSubstanceSystem()->GetOutputTextures().begin()->first,
              static_cast<uint32_t>(TextureOf(third, 1)->GetSubstanceTextureUID()));

    // After an input change nothing is read: the outputs are rendered.
    ProceduralMaterial* changed = Material(archive, 4);
    changed->SetHash(hash);
    SubstanceValue time;
    time.scalar[0] = 2;
    // The value is changed before loading. The cached files belong to the stored input values, so
    // from here on they no longer describe this material. Both outputs are rendered, including the
    // green one that "$time" does not affect.
    changed->ApplyInputValue("$time", time);
    EXPECT_NE(changed->m_Flags & ProceduralMaterial::Flag_InputsChangedSinceSave, 0u);
    changed->PostLoad(1);
    ASSERT_TRUE(PumpUntilComputed(changed));
    EXPECT_EQ(GetSubstanceSystem()->GetOutputTextures().size(), 2u);
}

TEST_F(ProceduralMaterialTest, ReloadingTexturesReleasesOrRebuildsTheComputedImages)
{
    ProceduralMaterial* material = Material(Archive(), 1);
    material->PostLoad(1);
    ASSERT_TRUE(PumpUntilComputed(material));
    // Through the texture system's reload of everything: the computed images are reset
    // and computed again.
    ReloadAllTextures(true, true, true);
    // The reload put the textures out of the computed state, so this wait ends only once new
    // images have been made and uploaded.
    ASSERT_TRUE(PumpUntilComputed(material));
    Settle();
    // Nothing changed but the images: both outputs were rendered again.
    EXPECT_EQ(GetSubstanceSystem()->GetOutputTextures().size(), 2u);
    // Unloading alone releases the device images and rebuilds nothing.
    ReloadProceduralMaterials(true, false);
    // Settle is the right wait here, since no texture is expected to become computed again.
    // Running it also gives an unwanted rebuild the chance to show up in the checks below.
    Settle();
    for (ProceduralTexture* texture : material->GetResolvedTextures())
    {
        EXPECT_EQ(texture->GetUploadState(), ProceduralTexture::kNoImage);
        EXPECT_EQ(texture->GetCurrentImage().width, 0);
    }
}

TEST_F(ProceduralMaterialTest, ATextureInputIsHandedOverFlippedBlackWhenMissingAndRedWhenItCannotBeRead)
{
    const std::vector<uint8_t> bytes = ImagePackageBytes();
    auto* archive = Keep(Make<SubstanceArchive>("Images"));
    archive->SetPackageData(bytes.data(), bytes.size());
    // The source: 8 × 8, its first stored row (the bottom) green, the rest blue.
    auto* picture = Keep(Make<Texture2D>("Picture"));
    ASSERT_TRUE(picture->InitTexture(8, 8, 4, 0, 1));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            picture->SetPixel(0, x, y, y == 0 ? ColorRGBAf(0, 1, 0, 1) : ColorRGBAf(0, 0, 1, 1));
    auto* unreadable = Keep(Make<Texture2D>("Unreadable")); // no pixels on the CPU side

    struct Case
    {
        const char* what;
        Texture2D* source;
        // Expected values are single RGBA pixels. Since the output's alpha repeats its red, blue
        // and green come out with alpha 0 and the red error image with 255. The picture's green
        // bottom row ends up last in the output.
        uint8_t top[4], bottom[4];
        int errors;
    } cases[] = {
        {"no source", nullptr, {0, 0, 0, 0}, {0, 0, 0, 0}, 0},
        {"a picture", picture, {0, 0, 255, 0}, {0, 255, 0, 0}, 0},
        {"no pixels", unreadable, {255, 0, 0, 255}, {255, 0, 0, 255}, 2},
    };
    for (const Case& c : cases)
    {
        auto* material = Keep(Make<ProceduralMaterial>("Imaged"));
        material->SetPrototypeName("I");
        material->SetPackage(archive);
        material->m_LoadingBehavior = 1;
        material->m_Flags = ProceduralMaterial::Flag_ReadableOutputs;
        auto* texture = Keep(Make<ProceduralTexture>("Out"));
        texture->SetIdentity((uint64_t{43} << 32) | 43, 1, 0, 1);
        texture->PostLoadThreaded();
        material->GetTextureReferences().push_back(PPtr<ProceduralTexture>(texture));
        SubstanceInput image = NumberInput("picture", SubstanceInput::kTypeImage, 42, {43});
        image.type = SubstanceInput::kPropertyTexture;
        image.value.texture = PPtr<Texture2D>(c.source);
        material->GetInputs() = {NumberInput("$outputsize", 8, 41, {}), image};
        // Asking for 8 × 8 matches the size of the source picture, so its rows can be compared
        // without any scaling in between.
        material->GetInputs()[0].value.scalar[0] = material->GetInputs()[0].value.scalar[1] = 3;
        // The capture is made anew for every row, so the message counts below belong to one
        // material alone.
        vanta::test::LogCapture log;
        material->PostLoad(1);
        ASSERT_TRUE(PumpUntilComputed(material)) << c.what;
        const std::vector<uint8_t>& pixels = texture->GetBakedData();
        ASSERT_EQ(pixels.size(), 8u * 8u * 4u) << c.what;
        // The kit reads rows top first: the source's stored rows arrive flipped. (The
        // output's alpha is its red channel: a grayscale alpha source.)
        EXPECT_EQ(std::vector<uint8_t>(pixels.begin(), pixels.begin() + 4), std::vector<uint8_t>(c.top, c.top + 4))
            << c.what;
        EXPECT_EQ(std::vector<uint8_t>(pixels.end() - 4, pixels.end()), std::vector<uint8_t>(c.bottom, c.bottom + 4))
            << c.what;
        // The unreadable picture produces two messages, each exactly once, and the other rows
        // produce neither. The errors field is used only as a yes or no here.
        EXPECT_EQ(log.CountMessages("Incorrect ProceduralMaterial input"), c.errors ? 1 : 0) << c.what;
        EXPECT_EQ(log.CountMessages("ProceduralMaterial: Unexpected error (Texture input is not in RAM), try a reimport"),
                  c.errors ? 1 : 0)
            << c.what;
        // The image is freed after the intake's last computation; descriptor and slot stay.
        ASSERT_EQ(material->GetTextureInputs().size(), 1u);
        EXPECT_EQ(material->GetTextureInputs()[0].image, nullptr) << c.what;
    }
}

// Every request for a texture input fills its image from the texture anew: pixels changed
// on the texture since the last request are the ones handed over.
TEST_F(ProceduralMaterialTest, EachTextureInputRequestCopiesTheTexturesCurrentPixels)
{
    const std::vector<uint8_t> bytes = ImagePackageBytes();
    auto* archive = Keep(Make<SubstanceArchive>("Images"));
    archive->SetPackageData(bytes.data(), bytes.size());
    auto* picture = Keep(Make<Texture2D>("Picture"));
    ASSERT_TRUE(picture->InitTexture(8, 8, 4, 0, 1));
    auto paint = [&](const ColorRGBAf& color) {
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                picture->SetPixel(0, x, y, color);
    };
    paint(ColorRGBAf(0, 0, 1, 1));
    auto* material = Keep(Make<ProceduralMaterial>("Imaged"));
    material->SetPrototypeName("I");
    material->SetPackage(archive);
    material->m_LoadingBehavior = 1;
    material->m_Flags = ProceduralMaterial::Flag_ReadableOutputs;
    auto* texture = Keep(Make<ProceduralTexture>("Out"));
    texture->SetIdentity((uint64_t{43} << 32) | 43, 1, 0, 1);
    texture->PostLoadThreaded();
    material->GetTextureReferences().push_back(PPtr<ProceduralTexture>(texture));
    SubstanceInput image = NumberInput("picture", SubstanceInput::kTypeImage, 42, {43});
    image.type = SubstanceInput::kPropertyTexture;
    image.value.texture = PPtr<Texture2D>(picture);
    material->GetInputs() = {NumberInput("$outputsize", 8, 41, {}), image};
    material->GetInputs()[0].value.scalar[0] = material->GetInputs()[0].value.scalar[1] = 3;
    material->PostLoad(1);
    ASSERT_TRUE(PumpUntilComputed(material));

    // The kit's requests, as the worker's callback makes them.
    const unsigned index = material->GetInputs()[1].internalIndex;
    auto ask = [&] {
        SubstanceTextureInputDesc request;
        request.requestedWidth = request.requestedHeight = 8;
        request.requestedFormat = 0;
        material->ApplyTextureInput(index, request);
        // The pixels are copied out at once, because the buffer is not the test's own and the next
        // request fills it again. A null buffer yields an empty vector, which fails the comparison
        // without being read.
        const auto* pixels = static_cast<const uint8_t*>(request.image.buffer);
        return pixels ? std::vector<uint8_t>(pixels, pixels + 4) : std::vector<uint8_t>();
    };
    // Alpha is 255 here, unlike in the previous test, because this is the image handed to the kit
    // and not the output made from it. The whole picture has one colour, so the flip of the rows
    // does not matter for the first pixel.
    EXPECT_EQ(ask(), (std::vector<uint8_t>{0, 0, 255, 255}));
    paint(ColorRGBAf(1, 0, 0, 1));
    EXPECT_EQ(ask(), (std::vector<uint8_t>{255, 0, 0, 255})) << "the texture's new pixels";
}

TEST_F(ProceduralMaterialTest, AnUnsupportedInputIsReportedAndABadPackageBreaksOnlyItsMaterial)
{
    ProceduralMaterial* good = Material(Archive(), 1);
    // The identifier 2 is that of "$time", so the input is found in the package and only its type,
    // 6, is at fault. It is reported, but the material is still computed and not marked as broken.
    SubstanceInput odd = NumberInput("odd", 6, 2, {kGradientUID});
    good->GetInputs().push_back(odd);
    auto* broken = Keep(Make<SubstanceArchive>("Garbage"));
    // The length 13 covers the text without its terminating zero.
    broken->SetPackageData("not a package", 13);
    ProceduralMaterial* bad = Material(broken, 1);
    vanta::test::LogCapture log;
    good->PostLoad(1);
    bad->PostLoad(1);
    ASSERT_TRUE(PumpUntilComputed(good));
    Settle();
    EXPECT_NE(bad->m_Flags & SubstanceMaterialBase::Flag_Broken, 0u);
    EXPECT_EQ(bad->GetLinkedData(), nullptr);
    EXPECT_EQ(good->m_Flags & SubstanceMaterialBase::Flag_Broken, 0u);
    EXPECT_GE(log.CountMessages("unsupported substance input type"), 1);
    // The garbage may be refused at either of two steps, so the two counts are added and one
    // message from either is enough.
    EXPECT_GE(log.CountMessages("Failed to initialize substance linker") +
                  log.CountMessages("Failed to pack substance (substanceLinkerHandlePushAssemblyMemory)"),
              1);
}

TEST_F(ProceduralMaterialTest, SettingALinkedInSizeLinksTheMaterialAloneAgainAndTheConstantsStayUnpushed)
{
    // With this flag the size is fixed while linking, so it is not an input of the linked handle.
    // Changing it therefore takes a new link, where an ordinary input would only need its value
    // pushed.
    ProceduralMaterial* material = Material(Archive(), 1, "G", ProceduralMaterial::Flag_ConstSizeSeed);
    material->PostLoad(1);
    ASSERT_TRUE(PumpUntilComputed(material));
    ASSERT_NE(material->GetLinkedData(), nullptr);
    // Linked in as a constant: no index of its own, and not broken for it.
    EXPECT_EQ(material->FindInput("$outputsize")->internalIndex, 0xFFFFFFFFu);
    const SubstanceLinkedData* first = material->GetLinkedData();
    SubstanceValue size;
    size.scalar[0] = size.scalar[1] = 4;
    material->ApplyInputValue("$outputsize", size);
    // Setting the size drops the flag, so the next link keeps "$outputsize" as a real input. This
    // is why its index is valid further down.
    EXPECT_EQ(material->m_Flags & ProceduralMaterial::Flag_ConstSizeSeed, 0u);
    EXPECT_EQ(material->GetLinkedData(), nullptr) << "released; the worker links it again";
    // Linked again, alone, and computed at the new size: 16 × 16.
    for (ProceduralTexture* texture : material->GetResolvedTextures())
        texture->ResetCurrentImage();
    // The images were reset first, because the old 8 × 8 ones still counted as computed. Without
    // the reset the wait could end before the new link had been used.
    ASSERT_TRUE(PumpUntilComputed(material));
    ASSERT_NE(material->GetLinkedData(), nullptr);
    EXPECT_NE(material->GetLinkedData(), first);
    EXPECT_EQ(material->GetLinkedData()->referenceCount, 1);
    EXPECT_NE(material->FindInput("$outputsize")->internalIndex, 0xFFFFFFFFu);
    EXPECT_EQ(TextureOf(material, 0)->GetCurrentImage().width, 16);
}

TEST_F(ProceduralMaterialTest, AMaterialAndItsTexturesGoInEitherOrderAndACopyDropsASharedTextureThatGoes)
{
    SubstanceArchive* archive = Archive();
    // The material first: its textures forget their owner.
    ProceduralMaterial* first = Material(archive, 1);
    first->PostLoad(1);
    ASSERT_TRUE(PumpUntilComputed(first));
    // The pointer stays usable after its material is gone, because the texture is an object of its
    // own that TearDown destroys later.
    ProceduralTexture* orphan = TextureOf(first, 0);
    DestroyObjectNow(first);
    EXPECT_EQ(orphan->GetOwnerMaterial(), nullptr);
    // A texture first: its owner and a copy sharing it drop it and are not computed again.
    ProceduralMaterial* second = Material(archive, 1);
    second->PostLoad(1);
    ASSERT_TRUE(PumpUntilComputed(second));
    Object* owner = Keep(Make<SubstanceArchive>("Owner"));
    auto* copy = static_cast<ProceduralMaterial*>(Vanta::Material::GetInstantiatedMaterial(second, owner, true));
    Keep(copy);
    ProceduralTexture* shared = TextureOf(second, 0);
    ASSERT_EQ(TextureOf(copy, 0), shared);
    DestroyObjectNow(shared);
    // Neither holder was told by the test. Destroying the texture itself must reach its owner and
    // the copy, leave a null entry in place of it, and mark both as broken.
    for (ProceduralMaterial* holder : {second, copy})
    {
        EXPECT_EQ(TextureOf(holder, 0), nullptr);
        EXPECT_NE(holder->m_Flags & SubstanceMaterialBase::Flag_Broken, 0u);
    }
    // Both calls are made on broken materials that have lost a texture. The test only asks that
    // they and the following updates run through without touching the destroyed one.
    second->RebuildTextures();
    copy->UpdateAnimation(1.0f);
    Settle();
}

TEST_F(ProceduralMaterialTest, ACacheWithoutRoomKeepsNothing)
{
    // A budget of 16 bytes cannot hold even one output, whose file alone takes 272 bytes. The
    // change is made before the material asks for its folder, so the path checked below belongs to
    // this cache.
    GetBundleCacheRegistry().SetActiveCache("Small", 16);
    ProceduralMaterial* material = Material(Archive(), 4);
    Hash128 hash;
    hash.bytes[0] = 9;
    material->SetHash(hash);
    const std::string folder = material->GetCacheFolder();
    material->PostLoad(1);
    ASSERT_TRUE(PumpUntilComputed(material));
    EXPECT_FALSE(FileExists(folder + "/11.cache"));
    EXPECT_FALSE(DirectoryExists(folder)) << "an entry without files goes";
    EXPECT_EQ(material->m_Flags & ProceduralMaterial::Flag_OutputsCached, 0u);
}

TEST_F(ProceduralMaterialTest, ATextureWithoutBakedDataShowsThePlaceholderAndABakedOneItsPixels)
{
    ProceduralTexture* plain = Keep(Make<ProceduralTexture>("Plain"));
    plain->PostLoad(1);
    EXPECT_EQ(plain->GetUploadState(), ProceduralTexture::kPlaceholder);
    EXPECT_NE(plain->GetStateFlags() & ProceduralTexture::kStateOnDevice, 0u);

    ProceduralTexture* baked = Keep(Make<ProceduralTexture>("Baked"));
    // A 4 × 4 image at four bytes a pixel needs 64 bytes, exactly what is given. After the upload
    // the CPU copy is released, as the empty GetBakedData shows.
    baked->SetBakedData(std::vector<uint8_t>(4 * 4 * 4, 0x80), TextureParameters{4, 4, 1, 4});
    baked->PostLoad(1);
    EXPECT_EQ(baked->GetUploadState(), ProceduralTexture::kBaked);
    EXPECT_EQ(baked->GetCurrentImage(), (TextureParameters{4, 4, 1, 4}));
    EXPECT_TRUE(baked->GetBakedData().empty());

    // Baked bytes shorter than their size claims are refused for the placeholder.
    ProceduralTexture* shortBake = Keep(Make<ProceduralTexture>("Short"));
    // By the same measure a 64 × 64 image would need 16384 bytes and only 10 are there, so using
    // the claimed size would read far past the end of the data.
    shortBake->SetBakedData(std::vector<uint8_t>(10, 0), TextureParameters{64, 64, 1, 4});
    vanta::test::LogCapture log;
    shortBake->PostLoad(1);
    EXPECT_EQ(shortBake->GetUploadState(), ProceduralTexture::kPlaceholder);
    EXPECT_EQ(log.CountMessages("ProceduralTexture baked data does not match its size and format"), 1);
}
using ProceduralCloneFlagsTest = ProceduralMaterialTest;

// An owner's copy takes its source's flags but the constant size and seed, with the
// rebuild and clone bits; the source's place in the system's work (last of an intake
// pass, removed) is not copied.
TEST_F(ProceduralCloneFlagsTest, ACopyTakesTheSourcesFlagsButTheConstantsAndTheSystemsMarks)
{
    SubstanceArchive* archive = Archive();
    ProceduralMaterial* source = Material(archive, 1);
    source->PostLoad(1);
    ASSERT_TRUE(PumpUntilComputed(source));
    // The real flags are saved so that the source carries the made-up set only while Clone runs.
    // The system is idle at this point, so it does not act on marks such as Forgotten in between.
    const unsigned before = source->m_Flags;
    struct Case
    {
        unsigned set;
        bool copied;
    };
    const Case cases[] = {
        {0x1u, true},
        {ProceduralMaterial::Flag_OutputsCached, true},
        {ProceduralMaterial::Flag_InputsChangedSinceSave, true},
        {ProceduralMaterial::Flag_ReadableOutputs, true},
        {SubstanceMaterialBase::Flag_LinkedForLoad, true},
        {SubstanceMaterialBase::Flag_Broken, true},
        {ProceduralMaterial::Flag_ConstSizeSeed, false},
        {SubstanceMaterialBase::Flag_LastOfIntake, false},
        {SubstanceMaterialBase::Flag_Forgotten, false},
    };
    unsigned all = 0;
    for (const Case& c : cases)
        all |= c.set;
    // Every listed bit is switched on at once, so a single copy answers all rows: a bit missing
    // from the copy was dropped by cloning and not absent in the source.
    source->m_Flags = (before & ~all) | all;
    auto* copy = static_cast<ProceduralMaterial*>(source->Clone());
    source->m_Flags = before;
    ASSERT_NE(copy, nullptr);
    Keep(copy);
    for (const Case& c : cases)
        EXPECT_EQ((copy->m_Flags & c.set) != 0, c.copied) << std::hex << c.set;
    // These two bits are not among the rows, as they come from the cloning itself: they mark the
    // object as a copy whose textures are still to be rebuilt.
    EXPECT_NE(copy->m_Flags & ProceduralMaterial::Flag_Rebuild, 0u);
    EXPECT_NE(copy->m_Flags & ProceduralMaterial::Flag_Clone, 0u);
}

using ProceduralTextureDeviceSlotsTest = ProceduralMaterialTest;

// The texture's release and restore slots run its own unload and restore: the device
// image goes, and a texture with baked bytes uploads them again.
TEST_F(ProceduralTextureDeviceSlotsTest, TheReleaseAndRestoreSlotsUnloadAndRestoreTheImage)
{
    ProceduralTexture* baked = Keep(Make<ProceduralTexture>("Baked"));
    baked->SetBakedData(std::vector<uint8_t>(4 * 4 * 4, 0x80), TextureParameters{4, 4, 1, 4});
    // The calls go through a base class pointer, so they reach the procedural texture's own
    // versions only by virtual dispatch, the way general texture code would call them.
    Texture* texture = baked;
    // No PostLoad was run, so this call alone has to bring the baked bytes to the device.
    texture->UploadToGfxDevice();
    EXPECT_EQ(baked->GetUploadState(), ProceduralTexture::kBaked);
    EXPECT_NE(baked->GetStateFlags() & ProceduralTexture::kStateOnDevice, 0u);
    texture->UnloadFromGfxDevice(false);
    // Both records must change together: the on-device bit is cleared and the upload state goes
    // back to no image, or later code would take the released image for a usable one.
    EXPECT_EQ(baked->GetStateFlags() & ProceduralTexture::kStateOnDevice, 0u);
    EXPECT_EQ(baked->GetUploadState(), ProceduralTexture::kNoImage);
}
} // namespace
