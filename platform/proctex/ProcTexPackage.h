#pragma once
// The procedural-texture kit's package format, ours: graphs by prototype name, each with
// its inputs (among them "$outputsize", "$randomseed" and "$time"), its outputs and a
// list of nodes evaluated in order on the CPU (constant, gradient, noise, blend, channel
// shuffle). Linked data is the same format at version 2, with the linker's outputs (a
// channel layout over the graphs' outputs each) after the graphs.
//
// Little-endian throughout: "VPTX", u32 version, u32 graph count, the graphs, and at
// version 2 u32 output count and the linked outputs. Texts are a u16 length and bytes.
// Every count, length and node reference is checked against the bytes and the bounds
// below before anything is made for it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace proctex
{
constexpr uint32_t kPackageVersion = 1;
constexpr uint32_t kLinkedVersion = 2;
constexpr size_t kMaxGraphs = 64;
constexpr size_t kMaxInputs = 64;
constexpr size_t kMaxOutputs = 64;
constexpr size_t kMaxNodes = 256;
constexpr size_t kMaxText = 256;
constexpr size_t kMaxLinkedOutputs = 256;
constexpr int kMaxOutputSizeLog2 = 11; // 2048 a side

enum InputType : uint8_t
{
    kInputFloat1 = 0,
    kInputFloat2 = 1,
    kInputFloat3 = 2,
    kInputFloat4 = 3,
    kInputInt1 = 4,
    // An image the engine hands over when a computation asks for it (no value).
    kInputImage = 5,
    // 6 and 7 are unsupported kinds of the engine's table: no input of this kit has them.
    kInputInt2 = 8,
};
// Whether a stored type byte is one of the kinds above.
bool IsKnownInputType(uint8_t type);
// How many values an input of the type carries.
int InputComponents(uint8_t type);
bool IsIntegerInput(uint8_t type);

enum NodeKind : uint8_t
{
    kNodeConstant = 0,
    kNodeGradient = 1,
    kNodeNoise = 2,
    kNodeBlend = 3,
    kNodeShuffle = 4,
    // The image of the graph's image input whose UID is `a`, sampled at the nearest texel.
    kNodeImage = 5,
};

struct Input
{
    uint32_t uid = 0;
    std::string name;
    uint8_t type = kInputFloat1;
    bool constant = false; // fixed by the linker
    float value[4] = {0, 0, 0, 0};
};

struct Output
{
    uint32_t uid = 0;
    std::string label;
    uint32_t node = 0;
};

// Shuffle channels: 0-3 a channel of the source, 4 zero, 5 one.
struct Node
{
    uint8_t kind = kNodeConstant;
    float colour[4] = {0, 0, 0, 1};     // constant; gradient start
    float colourB[4] = {1, 1, 1, 1};    // gradient end
    uint8_t axis = 0;                   // gradient: 0 along x, 1 along y
    uint32_t offsetInput = 0;           // gradient: UID of the input that scrolls it (0: none)
    float offsetScale = 0.0f;           // gradient: scroll per unit of that input
    float frequency = 4.0f;             // noise
    uint32_t octaves = 3;               // noise, 1 to 8
    uint32_t a = 0, b = 0;              // blend sources (earlier nodes); shuffle source is a
    float factor = 0.5f;                // blend
    uint8_t channels[4] = {0, 1, 2, 3}; // shuffle
};

struct Graph
{
    std::string name;
    std::vector<Input> inputs;
    std::vector<Output> outputs;
    std::vector<Node> nodes;
};

// A linked output: four channel entries over graph outputs and the output's format.
struct ChannelEntry
{
    uint32_t sourceUID = 0;
    uint32_t channel = 0;
    float scale = 1.0f;
    float offset = 0.0f;
};

struct LinkedOutput
{
    uint32_t uid = 0;
    uint32_t format = 0;
    uint32_t mipmaps = 0;
    ChannelEntry entries[4];
    bool useFloats = false;
};

struct Package
{
    uint32_t version = kPackageVersion;
    std::vector<Graph> graphs;
    std::vector<LinkedOutput> linkedOutputs; // version 2 only
};

// Result codes of the reader (the kit passes them on).
enum PackageError : unsigned
{
    kPackageOK = 0,
    kPackageTruncated = 20,
    kPackageBadMagic = 21,
    kPackageBadVersion = 22,
    kPackageTooLarge = 23,
    kPackageBadReference = 24,
    kPackageBadValue = 25,
};

std::vector<uint8_t> WritePackage(const Package& package);
// Reads a package (version 1) or linked data (version 2, when linked is set).
unsigned ReadPackage(const uint8_t* data, size_t size, bool linked, Package& package);
} // namespace proctex
