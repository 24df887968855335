// The procedural-texture kit: the package format against a hand-written fixture, a
// package linked with a shuffled output and rendered with a callback per output, UIDs a
// second push of the same package changes, inputs that move the picture, and packages
// the kit refuses.
#include "platform/proctex/ProcTexKit.h"
#include "platform/proctex/ProcTexPackage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
using namespace proctex;

// One graph "G": inputs "$outputsize" (int2) and "$time" (float1), outputs 11 (a red-to-
// blue gradient along x scrolled by "$time") and 12 (noise blended over green).
Package TestPackage()
{
    Package package;
    Graph graph;
    graph.name = "G";
    Input size;
    size.uid = 1;
    size.name = "$outputsize";
    size.type = kInputInt2;
    size.value[0] = size.value[1] = 4;
    Input time;
    time.uid = 2;
    time.name = "$time";
    time.type = kInputFloat1;
    Input seed;
    seed.uid = 3;
    seed.name = "$randomseed";
    seed.type = kInputInt1;
    graph.inputs = {size, time, seed};
    Node gradient;
    gradient.kind = kNodeGradient;
    const float red[4] = {1, 0, 0, 1}, blue[4] = {0, 0, 1, 1};
    std::memcpy(gradient.colour, red, sizeof red);
    std::memcpy(gradient.colourB, blue, sizeof blue);
    gradient.offsetInput = 2;
    gradient.offsetScale = 0.25f;
    Node noiseNode;
    noiseNode.kind = kNodeNoise;
    Node green;
    green.kind = kNodeConstant;
    const float greenColour[4] = {0, 1, 0, 1};
    std::memcpy(green.colour, greenColour, sizeof greenColour);
    Node blend;
    blend.kind = kNodeBlend;
    blend.a = 2;
    blend.b = 1;
    blend.factor = 0.5f;
    graph.nodes = {gradient, noiseNode, green, blend};
    graph.outputs = {{11, "gradient", 0}, {12, "blend", 3}};
    package.graphs.push_back(graph);
    return package;
}

std::vector<uint8_t> Layout(uint32_t source, const uint32_t channels[4])
{
    std::vector<uint8_t> bytes(kSubstanceChannelLayoutSize, 0);
    for (int k = 0; k < 4; ++k)
    {
        std::memcpy(&bytes[16 * k], &source, 4);
        std::memcpy(&bytes[16 * k + 4], &channels[k], 4);
    }
    return bytes;
}

std::vector<unsigned>& Completed()
{
    static std::vector<unsigned> completed;
    return completed;
}
void OnCompleted(SubstanceHandle*, unsigned index)
{
    Completed().push_back(index);
}

struct UIDChange
{
    unsigned kind, previous, next;
};
std::vector<UIDChange>& Changes()
{
    static std::vector<UIDChange> changes;
    return changes;
}
void OnUIDChange(void*, unsigned kind, unsigned previous, unsigned next)
{
    Changes().push_back({kind, previous, next});
}

// A linker over the package bytes, released with the fixture.
struct Linker
{
    Linker()
    {
        EXPECT_EQ(substanceLinkerContextCreate(&context, kSubstanceLinkerVersion, kSubstanceLinkerPlatform), 0u);
        EXPECT_EQ(substanceLinkerContextSetCallback(context, kSubstanceLinkerCallbackUIDChange, &OnUIDChange), 0u);
        EXPECT_EQ(substanceLinkerHandleCreate(&handle, context), 0u);
    }
    ~Linker()
    {
        substanceLinkerHandleRelease(handle);
        substanceLinkerContextRelease(context);
    }
    SubstanceLinkerContext* context = nullptr;
    SubstanceLinkerHandle* handle = nullptr;
};

struct Engine
{
    Engine()
    {
        EXPECT_EQ(substanceContextCreate(&context, this, kSubstanceEngineVersion, 0), 0u);
        EXPECT_EQ(substanceContextSetCallback(context, kSubstanceCallbackOutputCompleted,
                                              reinterpret_cast<SubstanceGenericFn>(&OnCompleted)),
                  0u);
    }
    ~Engine()
    {
        if (handle)
            substanceHandleRelease(handle);
        substanceContextRelease(context);
    }
    // Renders the output and answers its pixels (RGBA8).
    std::vector<uint8_t> Render(unsigned uid, int& width, int& height)
    {
        EXPECT_EQ(substanceHandlePushOutputs(handle, kSubstanceOutputsByUID, &uid, 1, 0), 0u);
        EXPECT_EQ(substanceHandleStart(handle, 0), 0u);
        SubstanceTextureOutput output;
        if (substanceHandleOutputData(handle, kSubstanceOutputDataByUID, uid, 1, &output) != 0)
            return {};
        width = output.width;
        height = output.height;
        const auto* pixels = static_cast<const uint8_t*>(output.buffer);
        std::vector<uint8_t> copy(pixels, pixels + static_cast<size_t>(width) * height * 4);
        std::free(output.buffer);
        return copy;
    }
    SubstanceContext* context = nullptr;
    SubstanceHandle* handle = nullptr;
};

TEST(ProcTexPackageTest, TheWriterMatchesAHandWrittenPackage)
{
    Package package;
    Graph graph;
    graph.name = "A";
    Node constant;
    const float colour[4] = {1, 0, 0, 1};
    std::memcpy(constant.colour, colour, sizeof colour);
    graph.nodes = {constant};
    graph.outputs = {{7, "o", 0}};
    package.graphs = {graph};
    const std::vector<uint8_t> expected = {
        'V', 'P', 'T', 'X', 1, 0, 0, 0, 1, 0, 0, 0,       // version 1, one graph
        1, 0, 'A', 0, 0, 0, 0,                              // "A", no inputs
        1, 0, 0, 0, 7, 0, 0, 0, 1, 0, 'o', 0, 0, 0, 0,      // one output: 7 "o" node 0
        1, 0, 0, 0, 0,                                      // one node, a constant
        0, 0, 0x80, 0x3F, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80, 0x3F};
    EXPECT_EQ(WritePackage(package), expected);
    Package read;
    ASSERT_EQ(ReadPackage(expected.data(), expected.size(), false, read), 0u);
    ASSERT_EQ(read.graphs.size(), 1u);
    EXPECT_EQ(read.graphs[0].outputs[0].uid, 7u);
    EXPECT_EQ(read.graphs[0].nodes[0].colour[0], 1.0f);
}

TEST(ProcTexKitTest, APackageLinksAndItsShuffledOutputRendersWithACallback)
{
    Changes().clear();
    Completed().clear();
    const std::vector<uint8_t> bytes = WritePackage(TestPackage());
    Linker linker;
    ASSERT_EQ(substanceLinkerHandlePushAssemblyMemory(linker.handle, bytes.data(), bytes.size()), 0u);
    EXPECT_TRUE(Changes().empty());
    // The gradient with red and blue swapped.
    const uint32_t swapped[4] = {2, 1, 0, 3};
    unsigned shuffled = 0;
    const std::vector<uint8_t> layout = Layout(11, swapped);
    ASSERT_EQ(substanceLinkerHandleShuffleOutput(linker.handle, &shuffled, 0, 0, kSubstanceShuffleByLayout,
                                                 layout.data()),
              0u);
    EXPECT_NE(shuffled, 0u);
    EXPECT_NE(shuffled, 11u);
    ASSERT_EQ(substanceLinkerHandleSelectOutputs(linker.handle, kSubstanceSelectNone, 0), 0u);
    ASSERT_EQ(substanceLinkerHandleSelectOutputs(linker.handle, kSubstanceSelectOne, shuffled), 0u);
    ASSERT_EQ(substanceLinkerHandleSelectOutputs(linker.handle, kSubstanceSelectOne, 12), 0u);
    EXPECT_NE(substanceLinkerHandleSelectOutputs(linker.handle, kSubstanceSelectOne, 999), 0u);
    const void* linked = nullptr;
    size_t size = 0;
    ASSERT_EQ(substanceLinkerHandleLink(linker.handle, &linked, &size), 0u);
    const std::vector<uint8_t> copy(static_cast<const uint8_t*>(linked), static_cast<const uint8_t*>(linked) + size);

    Engine engine;
    ASSERT_EQ(substanceHandleInit(&engine.handle, engine.context, copy.data(), copy.size(), 0), 0u);
    SubstanceOutputDesc output;
    ASSERT_EQ(substanceHandleOutputDesc(engine.handle, 0, &output), 0u);
    EXPECT_EQ(output.uid, shuffled);
    ASSERT_EQ(substanceHandleOutputDesc(engine.handle, 1, &output), 0u);
    EXPECT_EQ(output.uid, 12u);
    EXPECT_NE(substanceHandleOutputDesc(engine.handle, 2, &output), 0u);
    SubstanceInputDesc input;
    ASSERT_EQ(substanceHandleInputDesc(engine.handle, 0, &input), 0u);
    EXPECT_EQ(input.uid, 1u);
    EXPECT_STREQ(input.name, "$outputsize");

    // Both outputs in one start: a callback each, with the output's index.
    const unsigned both[2] = {shuffled, 12};
    ASSERT_EQ(substanceHandlePushOutputs(engine.handle, kSubstanceOutputsByUID, both, 2, 0), 0u);
    ASSERT_EQ(substanceHandleStart(engine.handle, 0), 0u);
    EXPECT_EQ(Completed(), (std::vector<unsigned>{0, 1}));
    SubstanceTextureOutput data;
    ASSERT_EQ(substanceHandleOutputData(engine.handle, kSubstanceOutputDataByUID, shuffled, 1, &data), 0u);
    EXPECT_EQ(data.width, 16);
    EXPECT_EQ(data.height, 16);
    const auto* pixels = static_cast<const uint8_t*>(data.buffer);
    // Left edge nearly the gradient's red, shown as blue after the swap; right edge red.
    EXPECT_GT(pixels[2], 240);
    EXPECT_LT(pixels[0], 15);
    const uint8_t* right = pixels + 15 * 4;
    EXPECT_GT(right[0], 240);
    EXPECT_EQ(pixels[3], 255);
    std::free(data.buffer);
    // Taken once: a second fetch has nothing.
    EXPECT_NE(substanceHandleOutputData(engine.handle, kSubstanceOutputDataByUID, shuffled, 1, &data), 0u);
    ASSERT_EQ(substanceHandleOutputData(engine.handle, kSubstanceOutputDataByUID, 12, 1, &data), 0u);
    std::free(data.buffer);
}

TEST(ProcTexKitTest, InputsMoveThePictureAndTheSizeIsCapped)
{
    const std::vector<uint8_t> bytes = WritePackage(TestPackage());
    Linker linker;
    ASSERT_EQ(substanceLinkerHandlePushAssemblyMemory(linker.handle, bytes.data(), bytes.size()), 0u);
    ASSERT_EQ(substanceLinkerHandleSelectOutputs(linker.handle, kSubstanceSelectOne, 11), 0u);
    ASSERT_EQ(substanceLinkerHandleSelectOutputs(linker.handle, kSubstanceSelectOne, 12), 0u);
    const void* linked = nullptr;
    size_t size = 0;
    ASSERT_EQ(substanceLinkerHandleLink(linker.handle, &linked, &size), 0u);
    Engine engine;
    ASSERT_EQ(substanceHandleInit(&engine.handle, engine.context, linked, size, 0), 0u);
    int width = 0, height = 0;
    const std::vector<uint8_t> before = engine.Render(11, width, height);
    const float time = 1.0f;
    ASSERT_EQ(substanceHandlePushInput(engine.handle, 0, 1, kInputFloat1, &time, 0), 0u);
    EXPECT_NE(engine.Render(11, width, height), before) << "\"$time\" scrolls the gradient";
    // A value of the wrong type is refused; a hint carries none.
    const int wrong = 3;
    EXPECT_NE(substanceHandlePushInput(engine.handle, 0, 1, kInputInt1, &wrong, 0), 0u);
    EXPECT_EQ(substanceHandlePushInput(engine.handle, kSubstanceInputHint, 1, kInputFloat1, nullptr, 0), 0u);

    const std::vector<uint8_t> noise = engine.Render(12, width, height);
    const int seed = 9;
    ASSERT_EQ(substanceHandlePushInput(engine.handle, 0, 2, kInputInt1, &seed, 0), 0u);
    EXPECT_NE(engine.Render(12, width, height), noise) << "\"$randomseed\" changes the noise";

    // Sizes are log2 of each side, at most 2048.
    const int sizes[2] = {20, 1};
    ASSERT_EQ(substanceHandlePushInput(engine.handle, 0, 0, kInputInt2, sizes, 0), 0u);
    engine.Render(11, width, height);
    EXPECT_EQ(width, 2048);
    EXPECT_EQ(height, 2);
}

TEST(ProcTexKitTest, ASecondPushOfOnePackageGivesItsUIDsNewOnesAndSaysSo)
{
    Changes().clear();
    const std::vector<uint8_t> bytes = WritePackage(TestPackage());
    Linker linker;
    ASSERT_EQ(substanceLinkerHandlePushAssemblyMemory(linker.handle, bytes.data(), bytes.size()), 0u);
    ASSERT_EQ(substanceLinkerHandlePushAssemblyMemory(linker.handle, bytes.data(), bytes.size()), 0u);
    // Three inputs and two outputs, each renamed once.
    ASSERT_EQ(Changes().size(), 5u);
    std::vector<unsigned> inputs, outputs;
    for (const UIDChange& change : Changes())
    {
        EXPECT_NE(change.previous, change.next);
        (change.kind == 1 ? inputs : outputs).push_back(change.previous);
    }
    EXPECT_EQ(inputs, (std::vector<unsigned>{1, 2, 3}));
    EXPECT_EQ(outputs, (std::vector<unsigned>{11, 12}));
    // The renamed output is selectable and renders; so is the constant the linker fixed.
    const unsigned renamed = Changes()[3].next;
    ASSERT_EQ(substanceLinkerHandleSelectOutputs(linker.handle, kSubstanceSelectOne, renamed), 0u);
    const int fixed[4] = {3, 3, 0, 0};
    ASSERT_EQ(substanceLinkerHandleConstantInput(linker.handle, Changes()[0].next, fixed), 0u);
    EXPECT_NE(substanceLinkerHandleConstantInput(linker.handle, 4242, fixed), 0u);
    const void* linked = nullptr;
    size_t size = 0;
    ASSERT_EQ(substanceLinkerHandleLink(linker.handle, &linked, &size), 0u);
    Engine engine;
    ASSERT_EQ(substanceHandleInit(&engine.handle, engine.context, linked, size, 0), 0u);
    int width = 0, height = 0;
    EXPECT_FALSE(engine.Render(renamed, width, height).empty());
    EXPECT_EQ(width, 8) << "the second graph's size is the linked constant";
}

TEST(ProcTexKitTest, TruncatedOversizedAndMisdirectedInputAreRefusedWithCodes)
{
    const std::vector<uint8_t> bytes = WritePackage(TestPackage());
    for (size_t cut = 0; cut < bytes.size(); ++cut)
    {
        Linker linker;
        EXPECT_NE(substanceLinkerHandlePushAssemblyMemory(linker.handle, bytes.data(), cut), 0u) << cut;
    }
    struct Case
    {
        const char* name;
        size_t at;
        uint8_t value;
        unsigned expected;
    };
    // Offsets in the package: 8 graph count, 15 input count, 4 the version.
    const Case cases[] = {
        {"graph count", 8, 200, kPackageTooLarge},
        {"input count", 15, 65, kPackageTooLarge},
        {"version", 4, 2, kPackageBadVersion},
        {"magic", 0, 'X', kPackageBadMagic},
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> broken = bytes;
        broken[c.at] = c.value;
        Linker linker;
        EXPECT_EQ(substanceLinkerHandlePushAssemblyMemory(linker.handle, broken.data(), broken.size()), c.expected)
            << c.name;
    }
    // A blend naming a later node would make a cycle.
    Package cyclic = TestPackage();
    cyclic.graphs[0].nodes[3].a = 3;
    const std::vector<uint8_t> cycle = WritePackage(cyclic);
    Linker linker;
    EXPECT_EQ(substanceLinkerHandlePushAssemblyMemory(linker.handle, cycle.data(), cycle.size()),
              kPackageBadReference);

    // Contexts of another version, a package given as linked data, unaligned data.
    SubstanceContext* context = nullptr;
    EXPECT_NE(substanceContextCreate(&context, nullptr, 0x10002, 0), 0u);
    SubstanceLinkerContext* linkerContext = nullptr;
    EXPECT_NE(substanceLinkerContextCreate(&linkerContext, 0x10001, 0x12), 0u);
    ASSERT_EQ(substanceContextCreate(&context, nullptr, kSubstanceEngineVersion, 0), 0u);
    SubstanceHandle* handle = nullptr;
    EXPECT_EQ(substanceHandleInit(&handle, context, bytes.data(), bytes.size(), 0), kPackageBadVersion);
    std::vector<uint32_t> words(bytes.size() / 4 + 2);
    auto* unaligned = reinterpret_cast<uint8_t*>(words.data()) + 1;
    EXPECT_EQ(substanceHandleInit(&handle, context, unaligned, bytes.size(), 0), kSubstanceBadAlignment);
    EXPECT_EQ(handle, nullptr);
    substanceContextRelease(context);
}
} // namespace

TEST(ProcTexKitTest, AnImageNodeFollowsItsInputsNewUIDAndAnImageMustBeWhatItNames)
{
    Package package;
    Graph graph;
    graph.name = "I";
    Input image;
    image.uid = 5;
    image.name = "picture";
    image.type = kInputImage;
    graph.inputs = {image};
    Node node;
    node.kind = kNodeImage;
    node.a = 5;
    graph.nodes = {node};
    graph.outputs = {{6, "picture", 0}};
    package.graphs = {graph};
    const std::vector<uint8_t> bytes = WritePackage(package);
    Changes().clear();
    Linker linker;
    ASSERT_EQ(substanceLinkerHandlePushAssemblyMemory(linker.handle, bytes.data(), bytes.size()), 0u);
    ASSERT_EQ(substanceLinkerHandlePushAssemblyMemory(linker.handle, bytes.data(), bytes.size()), 0u);
    const void* linked = nullptr;
    size_t size = 0;
    ASSERT_EQ(substanceLinkerHandleLink(linker.handle, &linked, &size), 0u);
    Engine engine;
    EXPECT_EQ(substanceHandleInit(&engine.handle, engine.context, linked, size, 0), 0u)
        << "the second graph's image node names its renamed input";

    // A node naming a float input, or no input, is refused when read.
    for (uint8_t type : {uint8_t{kInputFloat1}, uint8_t{kInputImage}})
    {
        Package wrong = package;
        wrong.graphs[0].inputs[0].type = type;
        if (type == kInputImage)
            wrong.graphs[0].nodes[0].a = 99;
        Package read;
        const std::vector<uint8_t> wrongBytes = WritePackage(wrong);
        EXPECT_EQ(ReadPackage(wrongBytes.data(), wrongBytes.size(), false, read), kPackageBadReference);
    }
}
