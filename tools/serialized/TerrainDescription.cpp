/*
 * Turns a text of ';'-separated terrain items into a TerrainDescription and then into the binary
 * fields of a terrain object. Parsing checks the ranges of the items and tries each formula once,
 * so that a malformed one is refused before any bytes exist. Writing evaluates the height formula
 * over the sample grid, derives the patch errors and height ranges from the rounded samples, and
 * emits the sections in a fixed order without tags, so reordering any write changes the meaning of
 * all that follows. Formulas see x and z as 0 to 1 across the terrain. Failures come back as false
 * with a message in why.
 */
#include "tools/serialized/TerrainDescription.h"

#include "tools/serialized/SerializedFileWriter.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <sstream>

namespace serialized
{
namespace
{
// Strips spaces and tabs only; a text of nothing else becomes empty.
std::string Trim(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return "";
    const size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// A recursive-descent reader of the height formula.
class Formula
{
public:
    // Keeps a reference to the text, which must outlive the reader. Position and error are not
    // reset, so a reader serves one evaluation.
    Formula(const std::string& text, float x, float z) : m_Text(text), m_X(x), m_Z(z) {}

    // Computes while it parses, with no tree in between. Text left after a complete expression is
    // an error: "2x" reads 2 and then reports an unexpected 'x', as there is no implied
    // multiplication. The value is set on failure too and means nothing then.
    bool Evaluate(float& value, std::string& why)
    {
        value = Expression();
        Skip();
        if (m_Error.empty() && m_At != m_Text.size())
            m_Error = "unexpected '" + m_Text.substr(m_At, 1) + "' in the height formula";
        why = m_Error;
        return m_Error.empty();
    }

private:
    void Skip()
    {
        while (m_At < m_Text.size() && std::isspace(static_cast<unsigned char>(m_Text[m_At])))
            ++m_At;
    }
    // Skips white space first and moves on only when the character matches, so callers can try one
    // operator after another.
    bool Take(char c)
    {
        Skip();
        if (m_At < m_Text.size() && m_Text[m_At] == c)
        {
            ++m_At;
            return true;
        }
        return false;
    }
    // Keeps the first error only. Parsing goes on after a failure with 0 as the value, and later
    // complaints that follow from it must not replace the cause.
    void Fail(const std::string& why)
    {
        if (m_Error.empty())
            m_Error = why;
    }
    // Loops instead of recursing on the right side, which makes the operators left-associative:
    // 10-4-3 is (10-4)-3 = 3.
    float Expression()
    {
        float value = Term();
        for (;;)
        {
            if (Take('+'))
                value += Term();
            else if (Take('-'))
                value -= Term();
            else
                return value;
        }
    }
    float Term()
    {
        float value = Factor();
        for (;;)
        {
            if (Take('*'))
                value *= Factor();
            else if (Take('/'))
                value /= Factor();
            else
                return value;
        }
    }
    // The minus applies to a whole power, and the exponent is a factor again. So -2^2 is -4, 2^3^2
    // is 2^9 = 512, and 2^-1 is 0.5.
    float Factor()
    {
        if (Take('-'))
            return -Factor();
        const float base = Primary();
        if (Take('^'))
            return std::pow(base, Factor());
        return base;
    }
    // Reads a parenthesised expression, a number, one of the variables x, z and r, or a function
    // call. The depth counts the calls open at once, so it grows with nested parentheses and
    // arguments, not with the length of the formula.
    float Primary()
    {
        if (++m_Depth > 64)
        {
            Fail("the height formula nests too deeply");
            return 0.0f;
        }
        // Lowers the depth again on every return below.
        struct DepthGuard
        {
            int& depth;
            ~DepthGuard() { --depth; }
        } guard{m_Depth};
        Skip();
        if (Take('('))
        {
            const float value = Expression();
            if (!Take(')'))
                Fail("a ')' is missing in the height formula");
            return value;
        }
        // Numbers start with a digit or a point; a sign is left to Factor. An exponent belongs to
        // the number, so 2e3 is 2000.
        if (m_At < m_Text.size() && (std::isdigit(static_cast<unsigned char>(m_Text[m_At])) || m_Text[m_At] == '.'))
        {
            size_t used = 0;
            const float value = std::stof(m_Text.substr(m_At), &used);
            m_At += used;
            return value;
        }
        std::string name;
        while (m_At < m_Text.size() && std::isalpha(static_cast<unsigned char>(m_Text[m_At])))
            name += m_Text[m_At++];
        if (name == "x")
            return m_X;
        if (name == "z")
            return m_Z;
        // Distance from the terrain's middle, scaled so that it is 0 at the centre, 1 at the
        // middle of an edge and about 1.414 in a corner.
        if (name == "r")
            return std::sqrt((2.0f * m_X - 1.0f) * (2.0f * m_X - 1.0f) + (2.0f * m_Z - 1.0f) * (2.0f * m_Z - 1.0f));
        if (name.empty())
        {
            Fail("a value is missing in the height formula");
            return 0.0f;
        }
        std::vector<float> args;
        if (!Take('('))
        {
            Fail("unknown name '" + name + "' in the height formula");
            return 0.0f;
        }
        // An empty pair of parentheses gives no arguments, which the count check below then
        // refuses.
        if (!Take(')'))
        {
            do
                args.push_back(Expression());
            while (Take(','));
            if (!Take(')'))
                Fail("a ')' is missing in the height formula");
        }
        // Runs only after the name has matched, because of the && order below. On a wrong count
        // the code falls through to the "unknown function" failure, but Fail keeps the earlier
        // message: min(1) reports "min takes 2 values".
        auto need = [&](size_t count) {
            if (args.size() != count)
            {
                Fail(name + " takes " + std::to_string(count) + " values");
                return false;
            }
            return true;
        };
        if (name == "min" && need(2))
            return std::min(args[0], args[1]);
        if (name == "max" && need(2))
            return std::max(args[0], args[1]);
        if (name == "abs" && need(1))
            return std::fabs(args[0]);
        if (name == "sqrt" && need(1))
            return std::sqrt(args[0]);
        if (name == "sin" && need(1))
            return std::sin(args[0]);
        if (name == "cos" && need(1))
            return std::cos(args[0]);
        if (name == "clamp" && need(3))
            return std::clamp(args[0], args[1], args[2]);
        Fail("unknown function '" + name + "' in the height formula");
        return 0.0f;
    }

    const std::string& m_Text;
    float m_X, m_Z;
    size_t m_At = 0;
    int m_Depth = 0;
    std::string m_Error;
};

// Gives the number of halvings from the full grid down to a single patch of 17 x 17 samples, or -1
// for a side that does not fit: 17 is 0, 33 is 1, 513 is 5, 4097 is 8.
int LevelsFor(int samples)
{
    for (int levels = 0; levels <= 8; ++levels)
        if (samples == 16 * (1 << levels) + 1)
            return levels;
    return -1;
}
} // namespace

// Parses the text anew for each point, so the cost of filling a grid is samples times formula
// length. On success why is emptied.
bool EvaluateTerrainFormula(const std::string& formula, float x, float z, float& value, std::string& why)
{
    Formula reader(formula, x, z);
    return reader.Evaluate(value, why);
}

// Fills the terrain item by item. Splats, alphamaps, grass and tree prototypes append in the order
// given, while a repeated single-valued item replaces the earlier one. On failure the items read
// so far stay in terrain. A formula cannot contain ';', since that ends the item.
bool ParseTerrainDescription(const std::string& text, TerrainDescription& terrain, std::string& why)
{
    std::stringstream items(text);
    std::string item;
    while (std::getline(items, item, ';'))
    {
        item = Trim(item);
        if (item.empty())
            continue;
        std::istringstream in(item);
        std::string word;
        in >> word;
        // The name and the height formula take the rest of the item, inner spaces included; the
        // numbers 4 and 6 are the lengths of the two keywords.
        if (word == "name")
            terrain.name = Trim(item.substr(4));
        else if (word == "samples")
        {
            if (!(in >> terrain.samples) || LevelsFor(terrain.samples) < 0)
            {
                why = "samples must be 16 * 2^levels + 1 (17 to 4097)";
                return false;
            }
        }
        else if (word == "size")
        {
            // Written as !(value > 0) so that a NaN would be refused as well. WriteTerrainData
            // divides by the height, so it must not be 0.
            if (!(in >> terrain.size[0] >> terrain.size[1] >> terrain.size[2]) || !(terrain.size[0] > 0) ||
                !(terrain.size[1] > 0) || !(terrain.size[2] > 0))
            {
                why = "size needs three positive numbers";
                return false;
            }
        }
        else if (word == "height")
            terrain.height = Trim(item.substr(6));
        else if (word == "splat")
        {
            TerrainDescription::Splat splat;
            if (!(in >> splat.pathID >> splat.tileX >> splat.tileZ) || splat.pathID <= 0 || !(splat.tileX > 0) ||
                !(splat.tileZ > 0))
            {
                why = "splat needs a texture path id and two positive tile sizes";
                return false;
            }
            terrain.splats.push_back(splat);
        }
        else if (word == "alphamap")
        {
            int pathID = 0;
            if (!(in >> pathID) || pathID <= 0)
            {
                why = "alphamap needs a texture path id";
                return false;
            }
            terrain.alphamaps.push_back(pathID);
        }
        else if (word == "alphamapresolution" || word == "basemapresolution")
        {
            int value = 0;
            if (!(in >> value) || value < 1 || value > 2048)
            {
                why = word + " must be 1 to 2048";
                return false;
            }
            (word == "alphamapresolution" ? terrain.alphamapResolution : terrain.basemapResolution) = value;
        }
        else if (word == "detailpatches")
        {
            if (!(in >> terrain.detailPatches >> terrain.detailSamples) || terrain.detailPatches < 0 ||
                terrain.detailPatches > 64 || terrain.detailSamples < 1 || terrain.detailSamples > 64)
            {
                why = "detailpatches needs a patch count of 0 to 64 and 1 to 64 cells per patch side";
                return false;
            }
        }
        else if (word == "grass")
        {
            TerrainDescription::Grass grass;
            if (!(in >> grass.pathID >> grass.minWidth >> grass.maxWidth >> grass.minHeight >> grass.maxHeight >>
                  grass.mode) ||
                grass.pathID <= 0 || grass.mode < 0 || grass.mode > 2)
            {
                why = "grass needs a texture path id, four sizes, a render mode of 0 to 2 and a count formula";
                return false;
            }
            // The formula is whatever follows the six numbers, so it may contain spaces.
            std::getline(in, grass.count);
            grass.count = Trim(grass.count);
            float probe;
            // Whether a formula parses depends on its text alone and not on x or z, so one trial
            // in the middle stands for every cell.
            if (grass.count.empty() || !EvaluateTerrainFormula(grass.count, 0.5f, 0.5f, probe, why))
            {
                if (why.empty())
                    why = "grass needs a count formula";
                return false;
            }
            terrain.grass.push_back(grass);
        }
        else if (word == "treeprototype")
        {
            TerrainDescription::TreePrototype prototype;
            if (!(in >> prototype.pathID >> prototype.bendFactor) || prototype.pathID <= 0)
            {
                why = "treeprototype needs a prefab path id and a bend factor";
                return false;
            }
            terrain.treePrototypes.push_back(prototype);
        }
        else if (word == "trees")
        {
            if (!(in >> terrain.treeCount >> terrain.treeSeed >> terrain.treeClearRadius) || terrain.treeCount < 0 ||
                terrain.treeCount > 100000 || !(terrain.treeClearRadius >= 0.0f))
            {
                why = "trees needs a count of 0 to 100000, a seed and a clear radius";
                return false;
            }
        }
        else
        {
            why = "unknown terrain item '" + word + "'";
            return false;
        }
    }
    // The height formula is tried once all items are read, since it may stand anywhere in the text
    // or be left at what terrain held before.
    float probe;
    return EvaluateTerrainFormula(terrain.height, 0.5f, 0.5f, probe, why);
}

// Appends the terrain to fields. A bad sample count or height formula fails before anything is
// written, but a failing grass formula leaves a partial object in fields, which the caller must
// discard.
bool WriteTerrainData(const TerrainDescription& terrain, FieldWriter& fields, std::string& why)
{
    const int side = terrain.samples;
    const int levels = LevelsFor(side);
    if (levels < 0)
    {
        why = "samples must be 16 * 2^levels + 1";
        return false;
    }
    const float full = terrain.size[1];
    // Stored with z running fastest: sample (x, z) is at x * side + z.
    std::vector<int16_t> heights(static_cast<size_t>(side) * side);
    for (int x = 0; x < side; ++x)
        for (int z = 0; z < side; ++z)
        {
            float h = 0.0f;
            if (!EvaluateTerrainFormula(terrain.height, static_cast<float>(x) / (side - 1),
                                        static_cast<float>(z) / (side - 1), h, why))
                return false;
            // A result that is not finite, such as a division by zero, becomes ground level.
            // Heights outside 0 to full are cut off.
            h = std::isfinite(h) ? std::clamp(h, 0.0f, full) : 0.0f;
            // Full height maps to 32766. With a height of 100, a result of 50 is stored as 16383.
            heights[static_cast<size_t>(x) * side + z] = static_cast<int16_t>(std::lround(h / full * 32766.0f));
        }
    const float sampleScale = full / 32766.0f;
    // Reads back the rounded samples, so errors and ranges describe the heights that are stored
    // and not the exact formula.
    auto height = [&](int x, int z) {
        x = std::clamp(x, 0, side - 1);
        z = std::clamp(z, 0, side - 1);
        return sampleScale * static_cast<float>(heights[static_cast<size_t>(x) * side + z]);
    };
    // Patch errors and height ranges, every level, in the engine's patch order.
    std::vector<float> errors, minMax;
    for (int level = 0; level <= levels; ++level)
    {
        // Each level halves the patches per side and doubles the sample spacing, so a patch always
        // has 17 x 17 samples. With 33 samples, level 0 has 2 x 2 patches at step 1 and level 1
        // has one patch at step 2: 5 errors and 10 range values in all.
        const int count = 1 << (levels - level), step = 1 << level;
        for (int pz = 0; pz < count; ++pz)
            for (int px = 0; px < count; ++px)
            {
                float patch[17][17];
                float low = std::numeric_limits<float>::infinity(), high = -low;
                for (int i = 0; i < 17; ++i)
                    for (int j = 0; j < 17; ++j)
                    {
                        // Neighbouring patches share their edge samples: sample 16 of one is
                        // sample 0 of the next.
                        patch[i][j] = height((16 * px + i) * step, (16 * pz + j) * step);
                        low = std::min(low, patch[i][j]);
                        high = std::max(high, patch[i][j]);
                    }
                float error = 0.0f;
                // Level 0 uses every sample and so has no error. Coarser levels record the largest
                // vertical distance between their interpolated surface and the full-resolution
                // samples they cover.
                if (level > 0)
                {
                    const int n = 16 * step + 1;
                    const float unit = 1.0f / static_cast<float>(17 * step);
                    for (int i = 0; i < n; ++i)
                        for (int j = 0; j < n; ++j)
                        {
                            // Position in the coarse grid, which comes to i / step. At step 2,
                            // sample 3 lies at 1.5: halfway between rows 1 and 2, with ta = 0.5.
                            const float a = (static_cast<float>(i) * unit) * 17.0f;
                            const float b = (static_cast<float>(j) * unit) * 17.0f;
                            const int r = static_cast<int>(a), c = static_cast<int>(b);
                            const float ta = a - static_cast<float>(r), tb = b - static_cast<float>(c);
                            // The last sample falls on row or column 16, which has no successor in
                            // the patch, so the neighbour index stays at 16.
                            const int r1 = r > 15 ? 16 : r + 1, c1 = std::min(c + 1, 16);
                            const float coarse = (1.0f - tb) * ((1.0f - ta) * patch[r][c] + ta * patch[r1][c]) +
                                                 tb * ((1.0f - ta) * patch[r][c1] + ta * patch[r1][c1]);
                            const float fine = height(16 * px * step + i, 16 * pz * step + j);
                            error = std::max(error, std::fabs(coarse - fine));
                        }
                }
                // Errors stay in the units of the terrain's height, while the range is stored as a
                // fraction of it, minimum before maximum.
                errors.push_back(error);
                minMax.push_back(low / full);
                minMax.push_back(high / full);
            }
    }

    fields.String(terrain.name);
    fields.Align();
    // The splat database: the splats (no normal maps, no offsets), the alphamaps, the resolutions.
    fields.Int32(static_cast<int32_t>(terrain.splats.size()));
    for (const TerrainDescription::Splat& splat : terrain.splats)
    {
        // File id 0 refers to the file being written, so the textures must be objects of the same
        // file.
        fields.PPtr(0, splat.pathID);
        fields.PPtr(0, 0);
        fields.Float(splat.tileX);
        fields.Float(splat.tileZ);
        fields.Float(0.0f);
        fields.Float(0.0f);
    }
    fields.Int32(static_cast<int32_t>(terrain.alphamaps.size()));
    for (int pathID : terrain.alphamaps)
        fields.PPtr(0, pathID);
    fields.Int32(terrain.alphamapResolution);
    fields.Int32(terrain.basemapResolution);
    // The detail database: the patches (every grass prototype a layer of each), the
    // grass prototypes, the waving grass, no trees.
    const int patches = terrain.grass.empty() ? 0 : terrain.detailPatches;
    // Without grass the patch count is 0, and the loops that divide by the number of cells do not
    // run.
    const int cellsPerSide = terrain.detailSamples;
    fields.Int32(patches * patches);
    for (int py = 0; py < patches; ++py)
        for (int px = 0; px < patches; ++px)
        {
            for (int i = 0; i < 6; ++i)
                fields.Float(0.0f);
            fields.Int32(static_cast<int32_t>(terrain.grass.size()));
            for (size_t layer = 0; layer < terrain.grass.size(); ++layer)
                fields.UInt8(static_cast<uint8_t>(layer));
            // One byte per layer need not end on a multiple of 4, and the count that follows must
            // start on one.
            fields.Align();
            std::vector<uint8_t> counts;
            // Cell counts lie layer after layer, then row by row with cx fastest. Two grasses at 8
            // cells per side give 2 * 64 = 128 bytes per patch.
            for (const TerrainDescription::Grass& grass : terrain.grass)
                for (int cy = 0; cy < cellsPerSide; ++cy)
                    for (int cx = 0; cx < cellsPerSide; ++cx)
                    {
                        const float cells = static_cast<float>(patches * cellsPerSide);
                        // Samples the middle of the cell, measured over the whole terrain. With 4
                        // patches of 8 cells, cell 2 of patch 1 is at (10 + 0.5) / 32 = 0.328.
                        const float x = (static_cast<float>(px * cellsPerSide + cx) + 0.5f) / cells;
                        const float z = (static_cast<float>(py * cellsPerSide + cy) + 0.5f) / cells;
                        float count = 0.0f;
                        if (!EvaluateTerrainFormula(grass.count, x, z, count, why))
                            return false;
                        // The limits are long to match the result of lround, as std::clamp needs
                        // one type for all three arguments.
                        counts.push_back(
                            static_cast<uint8_t>(std::isfinite(count) ? std::clamp(std::lround(count), 0L, 255L) : 0));
                    }
            fields.Int32(static_cast<int32_t>(counts.size()));
            for (uint8_t count : counts)
                fields.UInt8(count);
            fields.Align();
        }
    fields.Int32(static_cast<int32_t>(terrain.grass.size()));
    for (const TerrainDescription::Grass& grass : terrain.grass)
    {
        fields.PPtr(0, 0);
        fields.PPtr(0, grass.pathID);
        // The last two values are fixed and the same for each grass, as are the eight channels
        // below.
        for (float value : {grass.minWidth, grass.maxWidth, grass.minHeight, grass.maxHeight, 0.1f, 1.0f})
            fields.Float(value);
        for (float channel : {0.45f, 0.85f, 0.25f, 1.0f, 0.8f, 0.75f, 0.3f, 1.0f})
            fields.Float(channel);
        fields.Float(1.0f);
        fields.Int32(grass.mode);
        fields.Int32(0);
    }
    fields.Int32(patches);
    fields.Int32(cellsPerSide);
    fields.Int32(0);
    for (float tint : {0.7f, 0.6f, 0.5f, 0.0f})
        fields.Float(tint);
    for (float wave : {0.5f, 0.5f, 0.5f})
        fields.Float(wave);
    // The trees: spread by a small xorshift generator, on the ground (normalised heights).
    const int treeCount = terrain.treePrototypes.empty() ? 0 : terrain.treeCount;
    // A xorshift state of 0 would stay 0 for ever, so seed 0 acts as seed 1.
    uint32_t state = terrain.treeSeed ? terrain.treeSeed : 1u;
    // Gives 0 up to but not including 1 from the low 24 bits, which a float holds exactly. The
    // first draw from seed 1 is 270369 / 16777216, about 0.016. The trees depend on the order of
    // draws, so an added or moved call changes the placement for a given seed.
    auto next = [&state]() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state & 0xFFFFFF) / 16777216.0f;
    };
    fields.Int32(treeCount);
    for (int i = 0; i < treeCount; ++i)
    {
        float x = 0.5f, z = 0.5f;
        // Draws again while the tree is within the clear radius of the centre, measured in terrain
        // units. After 1000 tries the last position is kept, so a radius that covers the whole
        // terrain still ends. Positions keep 3% away from the borders.
        for (int attempt = 0; attempt < 1000; ++attempt)
        {
            x = 0.03f + 0.94f * next();
            z = 0.03f + 0.94f * next();
            const float dx = (x - 0.5f) * terrain.size[0], dz = (z - 0.5f) * terrain.size[2];
            if (dx * dx + dz * dz >= terrain.treeClearRadius * terrain.treeClearRadius)
                break;
        }
        // Taken from the formula at the exact position, not from the rounded samples, with the
        // same clamping as the heightmap.
        float h = 0.0f;
        if (!EvaluateTerrainFormula(terrain.height, x, z, h, why))
            return false;
        h = std::isfinite(h) ? std::clamp(h, 0.0f, full) : 0.0f;
        fields.Float(x);
        fields.Float(h / full);
        fields.Float(z);
        // Width varies from 0.8 to 1.2, and the height scale is 0.9 to 1.1 times that width, which
        // keeps the proportions close.
        const float width = 0.8f + 0.4f * next();
        fields.Float(width);
        fields.Float(width * (0.9f + 0.2f * next()));
        for (int c = 0; c < 2; ++c)
            for (uint8_t channel : {uint8_t(255), uint8_t(255), uint8_t(255), uint8_t(255)})
                fields.UInt8(channel);
        // Prototypes take turns: with three of them the trees use 0, 1, 2, 0 and so on. The list
        // cannot be empty here, as the tree count would then be 0.
        fields.Int32(static_cast<int32_t>(i % static_cast<int>(terrain.treePrototypes.size())));
    }
    fields.Int32(static_cast<int32_t>(terrain.treePrototypes.size()));
    for (const TerrainDescription::TreePrototype& prototype : terrain.treePrototypes)
    {
        fields.PPtr(0, prototype.pathID);
        fields.Float(prototype.bendFactor);
    }
    fields.Int32(0);
    // The heightmap.
    fields.Int32(static_cast<int32_t>(heights.size()));
    for (int16_t h : heights)
        fields.Int16(h);
    // The side is odd, so the number of 16-bit samples is odd too and two bytes of padding are
    // needed: 17 x 17 samples take 578 bytes, padded to 580.
    fields.Align();
    fields.Int32(static_cast<int32_t>(errors.size()));
    for (float e : errors)
        fields.Float(e);
    // Twice the number of errors, as each patch has a minimum and a maximum.
    fields.Int32(static_cast<int32_t>(minMax.size()));
    for (float m : minMax)
        fields.Float(m);
    fields.PPtr(0, 0);
    fields.Int32(side);
    fields.Int32(side);
    fields.Int32(levels);
    // Distance between neighbouring samples. There is one interval fewer than samples: a size of
    // 1024 with 513 samples gives 2.
    fields.Float(terrain.size[0] / static_cast<float>(side - 1));
    fields.Float(full);
    fields.Float(terrain.size[2] / static_cast<float>(side - 1));
    return true;
}
} // namespace serialized
