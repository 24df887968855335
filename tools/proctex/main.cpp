// vanta-proctex: writes the procedural-texture package of the substance content.
//   vanta-proctex <output file>
// Graph "Animated": a red-to-blue gradient that "$time" scrolls, blended with noise;
// graph "Cached": a green-to-yellow gradient. Both 64 × 64 ("$outputsize" 6, 6).
#include "platform/proctex/ProcTexPackage.h"

#include <cstdio>
#include <cstring>
#include <fstream>

namespace
{
using namespace proctex;

// The two values are exponents of two, one per axis: 2^6 = 64 pixels. Each graph passes its own
// uid.
Input SizeInput(uint32_t uid)
{
    Input size;
    size.uid = uid;
    size.name = "$outputsize";
    size.type = kInputInt2;
    size.value[0] = size.value[1] = 6;
    return size;
}

// The parameters are references to arrays, so sizeof gives all four floats (16 bytes). With plain
// pointers it would give the pointer's size and copy the wrong amount.
Node Gradient(const float (&from)[4], const float (&to)[4])
{
    Node node;
    node.kind = kNodeGradient;
    std::memcpy(node.colour, from, sizeof from);
    std::memcpy(node.colourB, to, sizeof to);
    return node;
}

Package ContentPackage()
{
    Package package;
    Graph animated;
    animated.name = "Animated";
    Input time;
    time.uid = 2;
    time.name = "$time";
    time.type = kInputFloat1;
    animated.inputs = {SizeInput(1), time};
    Node scrolled = Gradient({1, 0, 0, 1}, {0, 0, 1, 1});
    // An input is referred to by its uid, not by its position in the graph's inputs.
    scrolled.offsetInput = time.uid;
    scrolled.offsetScale = 0.5f;
    Node noise;
    noise.kind = kNodeNoise;
    noise.frequency = 6.0f;
    noise.octaves = 3;
    Node blend;
    blend.kind = kNodeBlend;
    // Nodes are referred to by position in the list below: 0 is the gradient, 1 the noise, and the
    // output's 2 is this blend. Reordering that list means changing these numbers as well.
    blend.a = 0;
    blend.b = 1;
    blend.factor = 0.25f;
    animated.nodes = {scrolled, noise, blend};
    animated.outputs = {{11, "diffuse", 2}};
    package.graphs.push_back(animated);

    Graph cached;
    cached.name = "Cached";
    cached.inputs = {SizeInput(21)};
    cached.nodes = {Gradient({0, 1, 0, 1}, {1, 1, 0, 1})};
    cached.outputs = {{31, "diffuse", 0}};
    package.graphs.push_back(cached);
    return package;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: vanta-proctex <output file>\n");
        return 2;
    }
    const std::vector<uint8_t> bytes = WritePackage(ContentPackage());
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffered bytes, so the single test below covers a failed open, a failed
    // write and a failed flush.
    out.close();
    if (!out)
    {
        std::fprintf(stderr, "vanta-proctex: could not write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
