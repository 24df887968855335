/*
 * Packs a Package into bytes and unpacks it again. WritePackage appends fields through a Writer,
 * and ReadPackage takes them back in the same order through a Reader, so a field added or moved on
 * one side has to change on the other, along with the minimum record sizes the reader tests. Apart
 * from cutting long texts the writer checks nothing; limits, references and number ranges are
 * enforced on reading. The read functions return the first error code they meet, with zero meaning
 * success, and stop there.
 */
#include "platform/proctex/ProcTexPackage.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace proctex
{
// An image input gives 0, as does an unknown type, so a zero does not show that a type is invalid;
// IsKnownInputType decides that.
int InputComponents(uint8_t type)
{
    switch (type)
    {
    case kInputFloat1:
    case kInputInt1:
        return 1;
    case kInputFloat2:
    case kInputInt2:
        return 2;
    case kInputFloat3:
        return 3;
    case kInputFloat4:
        return 4;
    default:
        return 0;
    }
}

bool IsKnownInputType(uint8_t type)
{
    // The range test accepts 0 to 5 and the second test accepts 8, so 6, 7 and everything from 9
    // up are refused.
    return type <= kInputImage || type == kInputInt2;
}

bool IsIntegerInput(uint8_t type)
{
    return type == kInputInt1 || type == kInputInt2;
}

namespace
{
constexpr char kMagic[4] = {'V', 'P', 'T', 'X'};

// Builds the byte array by shifting values apart, so the result is little-endian whatever the byte
// order of the host.
class Writer
{
public:
    void U8(uint8_t v) { m_Bytes.push_back(v); }
    void U16(uint16_t v)
    {
        U8(static_cast<uint8_t>(v));
        U8(static_cast<uint8_t>(v >> 8));
    }
    void U32(uint32_t v)
    {
        // The lowest byte goes first: 0x01020304 is stored as 04 03 02 01.
        for (int i = 0; i < 4; ++i)
            U8(static_cast<uint8_t>(v >> (8 * i)));
    }
    void F32(float v)
    {
        uint32_t bits;
        // Copying the bits keeps the exact pattern, so a float survives a round trip without
        // rounding.
        std::memcpy(&bits, &v, 4);
        U32(bits);
    }
    void Text(const std::string& text)
    {
        // A text over kMaxText is cut to its first 256 bytes. That keeps the length within its u16
        // and within what Reader::Text accepts.
        const size_t length = text.size() < kMaxText ? text.size() : kMaxText;
        U16(static_cast<uint16_t>(length));
        m_Bytes.insert(m_Bytes.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(length));
    }
    // Moves the buffer out, so this is the last call on a Writer.
    std::vector<uint8_t> Take() { return std::move(m_Bytes); }

private:
    std::vector<uint8_t> m_Bytes;
};

// A cursor over bytes it does not own; they must outlive it. Each read tests the remaining size
// before touching memory and returns false when too little is left. A failed number read leaves
// the cursor in place, but a failed Text may already have consumed its length, so callers give up
// after a failure.
class Reader
{
public:
    Reader(const uint8_t* data, size_t size) : m_Data(data), m_Size(size) {}
    bool U8(uint8_t& v)
    {
        if (m_At + 1 > m_Size)
            return false;
        v = m_Data[m_At++];
        return true;
    }
    bool U16(uint16_t& v)
    {
        if (m_At + 2 > m_Size)
            return false;
        // The shift binds tighter than the OR: bytes 34 12 (hex) give 0x34 | 0x1200, which is
        // 0x1234.
        v = static_cast<uint16_t>(m_Data[m_At] | m_Data[m_At + 1] << 8);
        m_At += 2;
        return true;
    }
    bool U32(uint32_t& v)
    {
        if (m_At + 4 > m_Size)
            return false;
        v = 0;
        for (int i = 0; i < 4; ++i)
            v |= static_cast<uint32_t>(m_Data[m_At + i]) << (8 * i);
        m_At += 4;
        return true;
    }
    bool F32(float& v)
    {
        uint32_t bits;
        if (!U32(bits))
            return false;
        std::memcpy(&v, &bits, 4);
        return true;
    }
    bool Text(std::string& text)
    {
        uint16_t length;
        // The length has to be read first, since the later tests use it. A length of 300 is
        // refused even when 300 bytes follow, and callers report that as truncation too.
        if (!U16(length) || length > kMaxText || m_At + length > m_Size)
            return false;
        // The byte count is passed explicitly, so NUL bytes inside the text are kept; ReadGraph
        // looks for them in input names.
        text.assign(reinterpret_cast<const char*>(m_Data + m_At), length);
        m_At += length;
        return true;
    }
    // Cannot wrap below zero, because m_At is advanced only after a bounds test.
    size_t Left() const { return m_Size - m_At; }

private:
    const uint8_t* m_Data;
    size_t m_Size;
    size_t m_At = 0;
};

// Stores the kind byte and then just the fields that kind uses. Values set in other fields are not
// stored and come back as their defaults. An unknown kind is written as its byte alone, which
// ReadNode refuses.
void WriteNode(Writer& w, const Node& node)
{
    w.U8(node.kind);
    switch (node.kind)
    {
    case kNodeConstant:
        for (float c : node.colour)
            w.F32(c);
        break;
    case kNodeGradient:
        for (float c : node.colour)
            w.F32(c);
        for (float c : node.colourB)
            w.F32(c);
        w.U8(node.axis);
        w.U32(node.offsetInput);
        w.F32(node.offsetScale);
        break;
    case kNodeNoise:
        w.F32(node.frequency);
        w.U32(node.octaves);
        break;
    case kNodeBlend:
        w.U32(node.a);
        w.U32(node.b);
        w.F32(node.factor);
        break;
    case kNodeShuffle:
        w.U32(node.a);
        for (uint8_t c : node.channels)
            w.U8(c);
        break;
    case kNodeImage:
        w.U32(node.a);
        break;
    default:
        break;
    }
}

bool Finite(float v)
{
    return std::isfinite(v);
}

// Reads one node into a default-constructed Node, so fields its kind does not store keep their
// defaults. The index is the node's own position in the graph, which bounds the nodes it may refer
// to.
unsigned ReadNode(Reader& r, size_t index, Node& node)
{
    if (!r.U8(node.kind))
        return kPackageTruncated;
    switch (node.kind)
    {
    case kNodeConstant:
        for (float& c : node.colour)
            if (!r.F32(c))
                return kPackageTruncated;
        break;
    case kNodeGradient:
        for (float& c : node.colour)
            if (!r.F32(c))
                return kPackageTruncated;
        for (float& c : node.colourB)
            if (!r.F32(c))
                return kPackageTruncated;
        if (!r.U8(node.axis) || !r.U32(node.offsetInput) || !r.F32(node.offsetScale))
            return kPackageTruncated;
        if (node.axis > 1 || !Finite(node.offsetScale))
            return kPackageBadValue;
        break;
    case kNodeNoise:
        if (!r.F32(node.frequency) || !r.U32(node.octaves))
            return kPackageTruncated;
        // The frequency test is phrased as a negated range so that a NaN, which fails both
        // comparisons, is refused as well. Exactly 0 is refused and exactly 1024 is accepted.
        if (!(node.frequency > 0.0f && node.frequency <= 1024.0f) || node.octaves < 1 || node.octaves > 8)
            return kPackageBadValue;
        break;
    case kNodeBlend:
        if (!r.U32(node.a) || !r.U32(node.b) || !r.F32(node.factor))
            return kPackageTruncated;
        // Sources come before the node: the graph has no cycle.
        if (node.a >= index || node.b >= index)
            return kPackageBadReference;
        if (!Finite(node.factor))
            return kPackageBadValue;
        break;
    case kNodeShuffle:
        if (!r.U32(node.a))
            return kPackageTruncated;
        for (uint8_t& c : node.channels)
            if (!r.U8(c))
                return kPackageTruncated;
        // The source must be an earlier node, so a shuffle at index 0 is always refused.
        if (node.a >= index)
            return kPackageBadReference;
        for (uint8_t c : node.channels)
            if (c > 5)
                return kPackageBadValue;
        break;
    case kNodeImage:
        // The input it names is checked once the graph's inputs are known.
        if (!r.U32(node.a))
            return kPackageTruncated;
        break;
    default:
        return kPackageBadValue;
    }
    // Runs for every kind that got this far. Kinds that store no colours pass, because the
    // defaults are finite.
    for (float c : node.colour)
        if (!Finite(c))
            return kPackageBadValue;
    for (float c : node.colourB)
        if (!Finite(c))
            return kPackageBadValue;
    return kPackageOK;
}

// Each of the three lists follows the same steps: read the count, test it against its limit, test
// it against the bytes left, and only then resize. References between lists are checked at the
// end, when all of them are present.
unsigned ReadGraph(Reader& r, bool linked, Graph& graph)
{
    uint32_t count = 0;
    if (!r.Text(graph.name) || !r.U32(count))
        return kPackageTruncated;
    // Each input takes at least 22 bytes, each output 10, each node 1.
    if (count > kMaxInputs)
        return kPackageTooLarge;
    // The limit test above keeps this product small: at most 64 * 22 = 1408, far from overflowing
    // 32 bits.
    if (count * 22u > r.Left())
        return kPackageTruncated;
    graph.inputs.resize(count);
    for (Input& input : graph.inputs)
    {
        uint8_t constant = 0;
        if (!r.U32(input.uid) || !r.Text(input.name) || !r.U8(input.type) || !r.U8(constant))
            return kPackageTruncated;
        for (float& v : input.value)
            if (!r.F32(v))
                return kPackageTruncated;
        // The kit hands input names out as C strings: a NUL inside one would name another input.
        if (!IsKnownInputType(input.type) || constant > 1 || (constant && !linked) || input.uid == 0 ||
            input.name.find('\0') != std::string::npos)
            return kPackageBadValue;
        for (float v : input.value)
            if (!Finite(v))
                return kPackageBadValue;
        input.constant = constant != 0;
    }
    if (!r.U32(count))
        return kPackageTruncated;
    if (count > kMaxOutputs)
        return kPackageTooLarge;
    if (count * 10u > r.Left())
        return kPackageTruncated;
    graph.outputs.resize(count);
    for (Output& output : graph.outputs)
        if (!r.U32(output.uid) || !r.Text(output.label) || !r.U32(output.node))
            return kPackageTruncated;
    if (!r.U32(count))
        return kPackageTruncated;
    if (count > kMaxNodes)
        return kPackageTooLarge;
    if (count > r.Left())
        return kPackageTruncated;
    graph.nodes.resize(count);
    for (size_t i = 0; i < graph.nodes.size(); ++i)
        if (unsigned error = ReadNode(r, i, graph.nodes[i]))
            return error;
    // Outputs are stored ahead of the nodes, so their node indices can be checked only now. A
    // graph with outputs but no nodes fails here.
    for (const Output& output : graph.outputs)
        if (output.node >= graph.nodes.size() || output.uid == 0)
            return kPackageBadReference;
    // An image node reads the first input of its UID, which must be an image.
    for (const Node& node : graph.nodes)
    {
        if (node.kind != kNodeImage)
            continue;
        // The search stops at the first match. If two inputs share a UID and the first is not an
        // image, the node is refused even though the second is one.
        auto input = std::find_if(graph.inputs.begin(), graph.inputs.end(),
                                  [&](const Input& candidate) { return candidate.uid == node.a; });
        if (input == graph.inputs.end() || input->type != kInputImage)
            return kPackageBadReference;
    }
    return kPackageOK;
}
} // namespace

// Counts are written as they stand, so a package that exceeds the limits in the header is written
// in full and then refused by ReadPackage.
std::vector<uint8_t> WritePackage(const Package& package)
{
    Writer w;
    for (char c : kMagic)
        w.U8(static_cast<uint8_t>(c));
    w.U32(package.version);
    w.U32(static_cast<uint32_t>(package.graphs.size()));
    for (const Graph& graph : package.graphs)
    {
        w.Text(graph.name);
        w.U32(static_cast<uint32_t>(graph.inputs.size()));
        for (const Input& input : graph.inputs)
        {
            w.U32(input.uid);
            w.Text(input.name);
            w.U8(input.type);
            w.U8(input.constant ? 1 : 0);
            for (float v : input.value)
                w.F32(v);
        }
        w.U32(static_cast<uint32_t>(graph.outputs.size()));
        for (const Output& output : graph.outputs)
        {
            w.U32(output.uid);
            w.Text(output.label);
            w.U32(output.node);
        }
        w.U32(static_cast<uint32_t>(graph.nodes.size()));
        for (const Node& node : graph.nodes)
            WriteNode(w, node);
    }
    // At any other version the linked outputs are left out of the bytes, even if the package holds
    // some.
    if (package.version == kLinkedVersion)
    {
        w.U32(static_cast<uint32_t>(package.linkedOutputs.size()));
        for (const LinkedOutput& output : package.linkedOutputs)
        {
            w.U32(output.uid);
            w.U32(output.format);
            w.U32(output.mipmaps);
            for (const ChannelEntry& entry : output.entries)
            {
                w.U32(entry.sourceUID);
                w.U32(entry.channel);
                w.F32(entry.scale);
                w.F32(entry.offset);
            }
            w.U8(output.useFloats ? 1 : 0);
        }
    }
    return w.Take();
}

// The package is reset first and filled as reading goes on, so after an error it holds whatever
// was read up to then; its content counts only with kPackageOK. Bytes after the last record are
// not looked at.
unsigned ReadPackage(const uint8_t* data, size_t size, bool linked, Package& package)
{
    package = Package();
    Reader r(data, size);
    uint8_t magic[4];
    for (uint8_t& m : magic)
        if (!r.U8(m))
            return kPackageTruncated;
    if (std::memcmp(magic, kMagic, 4) != 0)
        return kPackageBadMagic;
    uint32_t version = 0, count = 0;
    if (!r.U32(version))
        return kPackageTruncated;
    // The caller's choice of format must match exactly: a version 2 package read without linked
    // set is refused, and so is a version 1 package read with it.
    if (version != (linked ? kLinkedVersion : kPackageVersion))
        return kPackageBadVersion;
    package.version = version;
    if (!r.U32(count))
        return kPackageTruncated;
    if (count > kMaxGraphs)
        return kPackageTooLarge;
    // A graph takes at least 14 bytes.
    if (count * 14u > r.Left())
        return kPackageTruncated;
    package.graphs.resize(count);
    for (Graph& graph : package.graphs)
        if (unsigned error = ReadGraph(r, linked, graph))
            return error;
    if (!linked)
        return kPackageOK;
    if (!r.U32(count))
        return kPackageTruncated;
    if (count > kMaxLinkedOutputs)
        return kPackageTooLarge;
    // A linked output always takes 77 bytes: three u32 (12), four entries of 16 (64) and one flag
    // byte.
    if (count * 77u > r.Left())
        return kPackageTruncated;
    package.linkedOutputs.resize(count);
    for (LinkedOutput& output : package.linkedOutputs)
    {
        if (!r.U32(output.uid) || !r.U32(output.format) || !r.U32(output.mipmaps))
            return kPackageTruncated;
        for (ChannelEntry& entry : output.entries)
            if (!r.U32(entry.sourceUID) || !r.U32(entry.channel) || !r.F32(entry.scale) || !r.F32(entry.offset))
                return kPackageTruncated;
        uint8_t useFloats = 0;
        if (!r.U8(useFloats))
            return kPackageTruncated;
        // Any non-zero byte counts as true here, unlike an input's constant flag, where a value
        // above 1 is an error.
        output.useFloats = useFloats != 0;
        for (const ChannelEntry& entry : output.entries)
            if (entry.channel > 3 || !Finite(entry.scale) || !Finite(entry.offset))
                return kPackageBadValue;
    }
    return kPackageOK;
}
} // namespace proctex
