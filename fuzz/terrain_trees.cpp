// Terrain trees from damaged or hostile bytes: the bytes are read as a stored TerrainData
// (tree prototypes and instances among the rest; a stream whose sizes disagree loads as
// an empty terrain), its prototypes' render data made (prefabs that resolve to nothing
// are reported), the trees validated (positions clamped, bad prototype indices dropped),
// then the bytes after the record add trees (any index, positions and scales, NaN among
// them) and remove trees, and the trees are sorted into a cell tree, grown by inserts and
// rebuilt; every leaf's side classes are taken for a few camera positions.
#include "fuzz/support/Silence.h"
#include "runtime/core/files/Log.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/player/ObjectDestruction.h"
#include "runtime/player/PlayerStartup.h"
#include "runtime/render/Camera.h"
#include "runtime/serialize/BinaryTransfer.h"
#include "runtime/terrain/TerrainData.h"
#include "runtime/terrain/TerrainModule.h"
#include "runtime/terrain/TreeRenderer.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
// Aborts rather than using assert, so the checks also hold in builds with NDEBUG and a broken one
// ends the process, which the fuzzer records as a crash.
void Require(bool condition)
{
    if (!condition)
        std::abort();
}

// Returns how many bytes the reader consumed, which the caller uses to find where the record stops
// and the free bytes begin. The reader works on a local copy, so the fuzzer's own buffer is left
// untouched.
size_t Read(TerrainData& data, const uint8_t* bytes, size_t size)
{
    DynamicArray<uint8_t> buffer;
    buffer.Assign(bytes, bytes + size);
    MemoryCacheReader reader(buffer);
    ReadTransfer transfer;
    transfer.GetCache().InitRead(reader, 0, buffer.Size());
    data.TransferRead(transfer);
    return transfer.GetCache().EndRead();
}

struct Tail
{
    const uint8_t* at;
    const uint8_t* end;
    uint8_t Next() { return at < end ? *at++ : 0; }
    // Two byte values are set aside for NaN and infinity; the rest map linearly from -0.5 to about
    // 1.48, so positions fall on both sides of the 0 to 1 range. Byte 64 gives 0, 192 gives 1, and
    // an exhausted tail gives -0.5, since Next() then returns 0.
    float NextFloat()
    {
        const uint8_t kind = Next();
        if (kind == 0xFF)
            return std::numeric_limits<float>::quiet_NaN();
        if (kind == 0xFE)
            return std::numeric_limits<float>::infinity();
        return (static_cast<float>(kind) - 64.0f) / 128.0f;
    }
};

// Walks the cells with an explicit stack, so a deep tree cannot exhaust the call stack. The leaf
// sizes are added to `held`, so the caller has to start it at zero.
void CheckLeaves(const TreeCell& root, size_t trees, size_t& held)
{
    std::vector<const TreeCell*> pending{&root};
    while (!pending.empty())
    {
        const TreeCell* cell = pending.back();
        pending.pop_back();
        if (cell->IsLeaf())
        {
            for (int32_t index : cell->trees)
                Require(index >= 0 && static_cast<size_t>(index) < trees);
            held += cell->trees.size();
            continue;
        }
        // An inner cell must hold no trees itself and have both children, which the two pushes
        // below rely on.
        Require(cell->trees.empty() && cell->front && cell->back);
        pending.push_back(cell->front.get());
        pending.push_back(cell->back.get());
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool s_Started = [] {
        AddClassRegistration(&RegisterTerrainClasses);
        AddClassRegistration(&RegisterGraphicsClasses);
        AddClassRegistration(&RegisterRenderClasses);
        objects_test::StartObjectModel(&RegisterBuiltinClasses);
        vanta::fuzz::SilenceConsole();
        return true;
    }();
    (void)s_Started;

    auto* terrain = static_cast<TerrainData*>(
        Object::Produce(TerrainData::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    const size_t used = Read(*terrain, data, size);
    TreeDatabase& trees = terrain->GetTreeDatabase();
    trees.RefreshPrototypes();
    Require(trees.GetPrototypeData().size() == trees.GetTreePrototypes().size());
    trees.ValidateTrees();
    const int prototypes = static_cast<int>(trees.GetTreePrototypes().size());
    for (const TreeInstance& tree : trees.GetInstances())
    {
        Require(tree.index >= 0 && tree.index < prototypes);
        // A NaN coordinate fails these comparisons too, so validation must have replaced or
        // dropped it.
        Require(tree.position.x >= 0.0f && tree.position.x <= 1.0f && tree.position.z >= 0.0f &&
                tree.position.z <= 1.0f && tree.position.y >= 0.0f && tree.position.y <= 1.0f);
    }

    // The clamp keeps the start within the input even if the reader reports more bytes than it was
    // given.
    Tail tail{data + std::min(used, size), data + size};
    const Vector3f position(tail.NextFloat() * 100.0f, 0.0f, tail.NextFloat() * 100.0f);
    const Vector3f extent(64.0f, 20.0f, 64.0f);
    // From 1 to 8 trees: a byte of 15 gives 8, and an empty tail gives 1.
    const int leafLimit = 1 + tail.Next() % 8;
    std::unique_ptr<TreeCell> root = TreeCell::BuildTree(trees, position, extent, leafLimit);
    // The step limit bounds the cost of a long input. A step that begins on the last bytes still
    // completes, with zeros for what is missing.
    for (int step = 0; step < 32 && tail.at < tail.end; ++step)
    {
        const uint8_t op = tail.Next();
        if (op & 1)
        {
            TreeInstance tree;
            tree.position = Vector3f(tail.NextFloat(), tail.NextFloat(), tail.NextFloat());
            tree.widthScale = tail.NextFloat();
            tree.heightScale = tail.NextFloat();
            // The signed cast lets negative indices through as well: 0xFF becomes -1.
            tree.index = static_cast<int8_t>(tail.Next());
            const size_t before = trees.GetInstances().size();
            if (trees.AddTree(tree))
            {
                Require(trees.GetInstances().size() == before + 1);
                // When the insert is declined the whole tree is rebuilt, so the leaves cover the
                // new instance before they are counted below.
                if (!root->InsertTree(position, extent, leafLimit))
                    root = TreeCell::BuildTree(trees, position, extent, leafLimit);
            }
            else
                Require(trees.GetInstances().size() == before);
        }
        else
        {
            const size_t before = trees.GetInstances().size();
            const int removed = trees.RemoveTrees(Vector2f(tail.NextFloat(), tail.NextFloat()), tail.NextFloat(),
                                                  static_cast<int8_t>(tail.Next()) % 3 - 1);
            Require(removed >= 0 && trees.GetInstances().size() + static_cast<size_t>(removed) == before);
            // Leaves store indices into the instance list, and a removal can shorten that list, so
            // the cells are built afresh.
            root = TreeCell::BuildTree(trees, position, extent, leafLimit);
        }
        size_t held = 0;
        CheckLeaves(*root, trees.GetInstances().size(), held);
        // Together with the index checks, this catches a tree lost from the cells or an extra
        // entry.
        Require(held == trees.GetInstances().size());
        const int side = TreeCell::SortDirection(root->bounds, Vector3f(tail.NextFloat() * 200.0f, 0.0f,
                                                                         tail.NextFloat() * 200.0f));
        Require(side >= 0 && side <= 8);
    }
    // Otherwise the cells would live until the function returns, after the terrain whose instances
    // they index is gone.
    root.reset();
    DestroyObjectImmediate(terrain);
    return 0;
}
