/*
 * Checks the navigation mesh from its stored bytes up to its queries. A tile spelled out by hand
 * is compared with the writer's output, tile sets are loaded whole, cut short and altered, and
 * then links, portals, point queries, node pools and the open heap are exercised. The storage
 * tests patch copies of a generated set at fixed byte offsets, so they depend on the layout that
 * kHandTile spells out and LayoutOf walks. Tests based on LoadedNavMesh share its mesh and query,
 * while those that create a mesh themselves also destroy it, after any query made on it.
 */
#include "runtime/navigation/NavMeshTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
// Copies the bytes out because an offset into the blob need not be aligned for T. The offset is
// not checked against the size, so the caller must know that sizeof(T) bytes follow it.
template <typename T>
T ReadAt(const std::vector<uint8_t>& b, size_t offset)
{
    T v;
    std::memcpy(&v, b.data() + offset, sizeof v);
    return v;
}

// T fixes how many bytes are overwritten, so callers name it: WriteAt<int32_t>(b, 4, 2) replaces
// bytes 4 to 7. The vector is never grown.
template <typename T>
void WriteAt(std::vector<uint8_t>& b, size_t offset, T v)
{
    std::memcpy(b.data() + offset, &v, sizeof v);
}

// One tile written by hand from the format tables: a 2 × 2 quad, two links, one detail
// mesh of two triangles, one tree leaf.
const std::vector<uint8_t> kHandTile = {
    // header
    0x56, 0x41, 0x4E, 0x44, 0x0D, 0x00, 0x00, 0x00,  // magic, version 13
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // cell x, y
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // layer, user value
    0x01, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00,  // 1 polygon, 4 vertices
    0x02, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00,  // 2 links, 1 detail mesh
    0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00,  // 0 detail vertices, 2 detail triangles
    0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // 1 tree node, 0 connections
    0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // off-mesh base 1, flags 0
    0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00, 0x3F,  // walkable height 2, radius 0.5
    0x00, 0x00, 0x80, 0x3E,                          // climb 0.25
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0xBF, 0x00, 0x00, 0x00, 0x00,  // bmin 0, -1, 0
    0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x40,  // bmax 2, 1, 2
    0x00, 0x00, 0x7A, 0x44,                                                  // quantisation 1000
    // vertices at 104
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // (0, 0, 0)
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x40,  // (0, 0, 2)
    0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x40,  // (2, 0, 2)
    0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // (2, 0, 0)
    // polygon at 152
    0xFF, 0xFF, 0xFF, 0xFF,                                      // first link
    0x00, 0x00, 0x01, 0x00, 0x02, 0x00, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00,  // vertices
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // neighbours
    0x01, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00,              // flags 1, 4 vertices, area 0
    // links at 188
    0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00,
    // detail mesh at 212
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00,
    // detail triangles at 224
    0x00, 0x00, 0x01, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x03, 0x00, 0x00, 0x00,
    // tree node at 240: min (0, 1000, 0), max (2000, 1000, 2000), leaf 0
    0x00, 0x00, 0xE8, 0x03, 0x00, 0x00, 0xD0, 0x07, 0xE8, 0x03, 0xD0, 0x07, 0x00, 0x00, 0x00, 0x00,
};

// Sets only the inputs of the tile. The detail triangles, the tree node and the quantisation
// factor are not given here, so the byte comparison also covers what the writer fills in. The
// tree's minimum y of 1000, for example, is (0 - (-1)) * 1000: the vertex height above bmin,
// scaled.
navtiles::Tile HandTileDescription()
{
    navtiles::Tile t;
    t.walkableHeight = 2.0f;
    t.walkableRadius = 0.5f;
    t.walkableClimb = 0.25f;
    t.bmin = {0, -1, 0};
    t.bmax = {2, 1, 2};
    t.vertices = {{0, 0, 0}, {0, 0, 2}, {2, 0, 2}, {2, 0, 0}};
    navtiles::Polygon p;
    p.vertices = {0, 1, 2, 3};
    p.neighbours = {0, 0, 0, 0};
    t.polygons = {p};
    // Room for two links takes 24 bytes, 188 to 211 in the hand-written tile, although no link is
    // in use yet and the polygon's first link is the null index.
    t.linkCapacity = 2;
    return t;
}

TEST(NavTileWriter, WritesTheTileOfTheFormatTablesByteForByte)
{
    const std::vector<uint8_t> written = navtiles::WriteTile(HandTileDescription());
    // The sections add up to 256 bytes: 104 header, 48 vertices, 36 polygon, 24 links, 12 detail
    // mesh, 16 detail triangles and 16 tree node. A miscounted table stops the test here, before
    // the tile is loaded.
    ASSERT_EQ(kHandTile.size(), 256u);
    EXPECT_EQ(written, kHandTile);

    // The hand-written tile loads and answers on its own.
    std::vector<uint8_t> set = navtiles::WriteTileSet({{0, 0, 0}, 2, 2, 1, 1}, {{navtiles::TileRef(0, 1, 1), kHandTile}});
    dtNavMesh* mesh = createNavMesh();
    ASSERT_EQ(mesh->loadTileSet(set.data(), set.size()), QUERY_SUCCESS);
    dtNavMeshQuery* query = createNavMeshQuery(mesh, 64);
    dtQueryFilter filter;
    // The search box runs from y -0.5 to 1.5, so it reaches the quad at height 0, and the point
    // found must lie on the quad and not at the centre's own height of 0.5.
    const float center[3] = {1, 0.5f, 1}, ext[3] = {0.1f, 1, 0.1f};
    dtPolyRef ref = 0;
    float pt[3];
    query->findNearestPoly(center, ext, &filter, &ref, pt);
    EXPECT_NE(ref, 0u);
    EXPECT_EQ(pt[1], 0.0f);
    destroyNavMeshQuery(query);
    destroyNavMesh(mesh);
}

// A 32-bit reference packs salt, tile slot and polygon index. Up to 104 polygons need 7 bits (128
// values) and 4 tiles need 2, which leaves 32 - 7 - 2 = 23 for the salt.
TEST(NavMeshStorage, LoadsTheTileSetAndResolvesReferences)
{
    LoadedNavMesh m;
    ASSERT_EQ(m.mesh->tileCount(), 4);
    EXPECT_EQ(m.mesh->polyBits(), 7u);
    EXPECT_EQ(m.mesh->tileBits(), 2u);
    EXPECT_EQ(m.mesh->saltBits(), 23u);
    for (int slot = 0; slot < 4; ++slot)
    {
        const dtMeshTile* tile = m.mesh->tileInSlot(slot);
        ASSERT_NE(tile->header, nullptr);
        EXPECT_EQ(m.mesh->polyRefBase(tile), navtiles::TileRef(slot, 4, 104));
        EXPECT_EQ(tile->header->x, slot % 2);
        EXPECT_EQ(tile->header->y, slot / 2);
        // The base reference has polygon index 0, so the index of the last polygon can be or-ed
        // in. Adding one then gives an index equal to polyCount, the first that must be refused.
        // With at most 104 polygons it still fits the 7 bits and does not spill into the slot.
        const dtPolyRef last = m.mesh->polyRefBase(tile) | uint32_t(tile->header->polyCount - 1);
        const dtMeshTile* t;
        const dtPoly* p;
        EXPECT_EQ(m.mesh->tileAndPolyOfRef(last, &t, &p), QUERY_SUCCESS);
        EXPECT_EQ(t, tile);
        EXPECT_EQ(m.mesh->tileAndPolyOfRef(last + 1, &t, &p), QUERY_FAILURE | QUERY_INVALID_PARAM);
        EXPECT_EQ(m.mesh->tileInCellLayer(slot % 2, slot / 2, 0), tile);
    }
    const dtMeshTile* t;
    const dtPoly* p;
    // The null reference fails without the invalid-parameter bit, unlike a reference that is
    // merely out of range or stale.
    EXPECT_EQ(m.mesh->tileAndPolyOfRef(0, &t, &p), QUERY_FAILURE);
    const float far[3] = {-1e30f, 0, 0};
    int cx, cy;
    m.mesh->cellOfPosition(far, cx, cy);
    // A coordinate of -1e30 has no int cell index, so the result is held at -2^24 instead of being
    // converted as it is.
    EXPECT_EQ(cx, -16777216);
}

TEST(NavMeshStorage, RefusesWrongMagicVersionAndParameters)
{
    const std::vector<uint8_t> good = navtiles::BuildDemoTileSet();
    struct Case
    {
        const char* name;
        std::vector<uint8_t> blob;
        dtStatus expected;
    };
    // Reverses magic and version separately, as a writer of the other byte order would leave them.
    // Both fields are then wrong and the expected status names only the magic, so the magic has to
    // be tested first.
    std::vector<uint8_t> swapped = good;
    std::reverse(swapped.begin(), swapped.begin() + 4);
    std::reverse(swapped.begin() + 4, swapped.begin() + 8);
    std::vector<uint8_t> version2 = good;
    WriteAt<int32_t>(version2, 4, 2);
    std::vector<uint8_t> magic = good;
    magic[0] ^= 0xff;
    std::vector<uint8_t> tileVersion = good;
    // The set header takes 40 bytes and the record's reference and size another 8, so the first
    // tile starts at 48 and its version is 4 bytes further on.
    WriteAt<int32_t>(tileVersion, 48 + 4, 12);
    const Case cases[] = {
        {"byte-swapped", swapped, QUERY_FAILURE | QUERY_WRONG_MAGIC},
        {"magic", magic, QUERY_FAILURE | QUERY_WRONG_MAGIC},
        {"set version 2", version2, QUERY_FAILURE | QUERY_WRONG_VERSION},
        {"tile version 12", tileVersion, QUERY_FAILURE | QUERY_WRONG_VERSION},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        dtNavMesh* mesh = createNavMesh();
        EXPECT_EQ(mesh->loadTileSet(c.blob.data(), c.blob.size()), c.expected);
        // A refused set must not leave a partly filled mesh, even when the set header was good and
        // only a tile's version was wrong.
        EXPECT_EQ(mesh->tileCount(), 0);
        destroyNavMesh(mesh);
    }

    // A mesh already loaded is left as it was by a blob of the wrong magic or version.
    LoadedNavMesh m;
    EXPECT_EQ(m.mesh->loadTileSet(swapped.data(), swapped.size()), QUERY_FAILURE | QUERY_WRONG_MAGIC);
    EXPECT_EQ(m.mesh->loadTileSet(version2.data(), version2.size()), QUERY_FAILURE | QUERY_WRONG_VERSION);
    EXPECT_EQ(m.mesh->tileCount(), 4);
    EXPECT_NE(m.PolyAt(-2, 3), 0u);

    dtNavMesh* mesh = createNavMesh();
    // 1024 tiles take 10 bits and 65536 polygons take 16, which would leave only 6 of the 32 bits
    // for the salt.
    dtNavMeshParams params = {{0, 0, 0}, 1, 1, 1024, 65536};
    EXPECT_EQ(mesh->initTiles(params, 4), QUERY_FAILURE | QUERY_INVALID_PARAM);
    destroyNavMesh(mesh);

    // An empty set succeeds without initialising the mesh.
    std::vector<uint8_t> empty = navtiles::WriteTileSet({}, {});
    mesh = createNavMesh();
    EXPECT_EQ(mesh->loadTileSet(empty.data(), empty.size()), QUERY_SUCCESS);
    EXPECT_EQ(mesh->tileCapacity(), 0);
    destroyNavMesh(mesh);
}

// The salt tells a reference to an erased tile from one to whatever holds the slot next. The first
// half drives it over its largest value, the second erases a tile of the demo set and brings it
// back from the blob.
TEST(NavMeshStorage, EraseAdvancesTheSaltAndReloadReturnsToTheSlot)
{
    // 6 tile bits and 16 polygon bits leave 10 salt bits: salt 1023 wraps to 1.
    navtiles::GridTileSpec spec;
    spec.tileSize = 2;
    spec.cells = 2;
    // The salt sits above the 6 + 16 = 22 lower bits, and those are zero here, so this is polygon
    // 0 of slot 0 with the largest salt.
    const uint32_t ref = 1023u << 22;
    std::vector<uint8_t> set =
        navtiles::WriteTileSet({{0, 0, 0}, 2, 2, 64, 65536}, {{ref, navtiles::WriteTile(navtiles::MakeGridTile(spec))}});
    dtNavMesh* mesh = createNavMesh();
    ASSERT_EQ(mesh->loadTileSet(set.data(), set.size()), QUERY_SUCCESS);
    ASSERT_EQ(mesh->saltBits(), 10u);
    EXPECT_EQ(mesh->tileInSlot(0)->salt, 1023u);
    EXPECT_TRUE(mesh->isPolyRefValid(ref));
    EXPECT_EQ(mesh->eraseTile(ref, nullptr, nullptr), QUERY_SUCCESS);
    // The wrap skips 0, because salt 0 in slot 0 with polygon 0 would be the null reference.
    EXPECT_EQ(mesh->tileInSlot(0)->salt, 1u);
    EXPECT_FALSE(mesh->isPolyRefValid(ref));
    const dtMeshTile* t;
    const dtPoly* p;
    EXPECT_EQ(mesh->tileAndPolyOfRef(ref, &t, &p), QUERY_FAILURE | QUERY_INVALID_PARAM);
    // Erasing twice with one reference fails on the stale salt, so a late second call cannot
    // remove a tile that has since taken the slot.
    EXPECT_EQ(mesh->eraseTile(ref, nullptr, nullptr), QUERY_FAILURE | QUERY_INVALID_PARAM);
    destroyNavMesh(mesh);

    LoadedNavMesh m;
    const dtMeshTile* tile3 = m.mesh->tileInSlot(3);
    const dtPolyRef base3 = m.mesh->polyRefBase(tile3);
    ASSERT_EQ(m.mesh->eraseTile(base3, nullptr, nullptr), QUERY_SUCCESS);
    EXPECT_EQ(m.mesh->tileCount(), 3);
    // The point lies in the erased tile, so the lookup has to come back empty until the tile is
    // reloaded.
    EXPECT_EQ(m.PolyAt(2.5f, 4.5f), 0u);
    EXPECT_EQ(m.mesh->reloadTileFromSet(m.blob.data(), m.blob.size(), 3), QUERY_SUCCESS);
    EXPECT_EQ(m.mesh->tileCount(), 4);
    // The first erase moved the salt from 1 to 2 and the reload keeps that value, so references
    // taken before the erase stay invalid although the same data is back in the same slot.
    EXPECT_EQ(m.mesh->tileInSlot(3)->salt, 2u);
    EXPECT_EQ(m.mesh->tileInCellLayer(1, 1, 0), m.mesh->tileInSlot(3));
    EXPECT_EQ(m.mesh->reloadTileFromSet(m.blob.data(), m.blob.size(), 4), QUERY_FAILURE);
    // The records' offsets read once give each slot's record directly: the same tile.
    std::vector<size_t> records;
    ASSERT_TRUE(dtNavMesh::tileSetRecordOffsets(m.blob.data(), m.blob.size(), records));
    ASSERT_EQ(records.size(), 4u);
    EXPECT_LT(records[2], records[3]);
    // The base reference is taken afresh, since base3 still carries the salt from before the first
    // erase and would be refused.
    ASSERT_EQ(m.mesh->eraseTile(m.mesh->polyRefBase(m.mesh->tileInSlot(3)), nullptr, nullptr), QUERY_SUCCESS);
    EXPECT_EQ(m.mesh->reloadTileFromSet(m.blob.data(), m.blob.size(), 3, records[3]), QUERY_SUCCESS);
    EXPECT_EQ(m.mesh->tileInCellLayer(1, 1, 0), m.mesh->tileInSlot(3));
    // One missing byte makes the last record run past the end. The call then empties the vector
    // instead of keeping the offsets of the complete records before it.
    EXPECT_FALSE(dtNavMesh::tileSetRecordOffsets(m.blob.data(), m.blob.size() - 1, records));
    EXPECT_TRUE(records.empty());
    // The reloaded tile is linked to its neighbours again.
    float left[3], right[3];
    EXPECT_EQ(m.query->portalBetween(m.PolyAt(-0.25f, 2.75f), m.PolyAt(0.25f, 2.75f), left, right, nullptr, nullptr),
              QUERY_SUCCESS);
}

// Offsets of the first record's tile data and its sections.
struct TileLayout
{
    // Byte offsets counted from the start of the whole set, not of the tile, so a mutation can use
    // them directly.
    size_t base, verts, polys, links, detail, dverts, dtris, bv, cons;
    int32_t polyCount;
};

// Each section starts where the one before it ends, so the order of the sums is the order of the
// format. For the hand-written tile with base 0 this gives vertices 104, polygons 152, links 188,
// detail mesh 212, detail triangles 224, tree 240 and connections 256. The counts are read
// unchecked, so the set must be well formed.
TileLayout LayoutOf(const std::vector<uint8_t>& set, size_t base)
{
    TileLayout l;
    l.base = base;
    const int32_t nv = ReadAt<int32_t>(set, base + 28);
    l.polyCount = ReadAt<int32_t>(set, base + 24);
    l.verts = base + 104;
    l.polys = l.verts + size_t(nv) * 12;
    l.links = l.polys + size_t(l.polyCount) * 36;
    l.detail = l.links + size_t(ReadAt<int32_t>(set, base + 32)) * 12;
    l.dverts = l.detail + size_t(ReadAt<int32_t>(set, base + 36)) * 12;
    l.dtris = l.dverts + size_t(ReadAt<int32_t>(set, base + 40)) * 12;
    l.bv = l.dtris + size_t(ReadAt<int32_t>(set, base + 44)) * 8;
    l.cons = l.bv + size_t(ReadAt<int32_t>(set, base + 48)) * 16;
    return l;
}

TEST(NavMeshStorage, TruncatedAndOutOfRangeBlobsFailWithoutReadingPastThem)
{
    navtiles::DemoMeshOptions options;
    options.gapConnection = true;
    const std::vector<uint8_t> good = navtiles::BuildDemoTileSet(options);
    auto loads = [](const std::vector<uint8_t>& blob) {
        // An exact-size copy, so that a read past the end is a read past the allocation.
        std::vector<uint8_t> copy(blob);
        dtNavMesh* mesh = createNavMesh();
        const dtStatus s = mesh->loadTileSet(copy.empty() ? nullptr : copy.data(), copy.size());
        destroyNavMesh(mesh);
        return s;
    };
    // The unchanged set has to load first; otherwise the failures expected below would prove
    // nothing about the cut or the altered field.
    ASSERT_EQ(loads(good), QUERY_SUCCESS);
    // Each length below 400 is tried, which covers the set header, the first record header and the
    // whole first tile header, 152 bytes in all. Beyond that, steps of 37 keep the run short and
    // still cut sections at varying places.
    for (size_t len = 0; len < good.size(); len += (len < 400 ? 1 : 37))
    {
        SCOPED_TRACE(len);
        EXPECT_TRUE(dtStatusFailed(loads(std::vector<uint8_t>(good.begin(), good.begin() + long(len)))));
    }

    const TileLayout first = LayoutOf(good, 48);
    // The last record holds the connection across the gap.
    size_t offset = 40;
    // Steps over three records, each made of 8 bytes of reference and size plus the tile data, and
    // stops at the header of the fourth.
    for (int i = 0; i < 3; ++i)
        offset += 8 + size_t(ReadAt<int32_t>(good, offset + 4));
    const TileLayout last = LayoutOf(good, offset + 8);
    ASSERT_EQ(ReadAt<int32_t>(good, last.base + 52), 1);

    // One field to overwrite: size bytes at offset, taken from the front of value. Fields of one
    // or two bytes get the low part of value, which holds on a little-endian machine.
    struct Mutation
    {
        const char* name;
        size_t offset;
        int size;
        uint32_t value;
    };
    // Many values are picked to upset 32-bit arithmetic as well as a plain range check. A vertex
    // count of 0x10000000 times 12 bytes is 3221225472, too large for a signed int; a record size
    // of 0x7ffffff0 added to offset 48 overflows likewise; and a tree escape of INT_MIN has no
    // positive counterpart to negate to. A vertex count of 7 exceeds the six index places a
    // polygon has.
    const Mutation mutations[] = {
        {"tile count beyond the blob", 8, 4, 0x7fffffffu},
        {"negative tile count", 8, 4, 0xffffffffu},
        {"record size beyond the blob", 44, 4, 0x7ffffff0u},
        {"negative record size", 44, 4, 0x80000000u},
        {"vertex count beyond the data", first.base + 28, 4, 0x10000000u},
        {"negative polygon count", first.base + 24, 4, 0xfffffff0u},
        {"link capacity beyond the data", first.base + 32, 4, 0x00ffffffu},
        {"polygon vertex index", first.polys + 4 + 2, 2, 0xfff0u},
        {"internal neighbour index", first.polys + 16, 2, 0x7000u},
        {"polygon vertex count 7", first.polys + 32, 1, 7},
        {"area 40", first.polys + 33, 1, 40},
        {"detail vertex base", first.detail, 4, 0x7fffffffu},
        {"detail triangle base", first.detail + 4, 4, 0xfffffff0u},
        {"detail triangle index", first.dtris, 2, 900},
        {"tree leaf index", first.bv + 12, 4, 5000},
        {"tree escape beyond the nodes", first.bv + 12, 4, uint32_t(-100000)},
        {"tree escape of INT_MIN", first.bv + 12, 4, 0x80000000u},
        {"connection polygon", last.cons + 32, 2, 9999},
        {"connection polygon not a connection", last.cons + 32, 2, 0},
        {"off-mesh base", last.base + 56, 4, 0xffffffffu},
    };
    for (const Mutation& mu : mutations)
    {
        SCOPED_TRACE(mu.name);
        // Starts from the good set again, so each case carries a single fault and cannot fail
        // because of an earlier one.
        std::vector<uint8_t> blob = good;
        std::memcpy(blob.data() + mu.offset, &mu.value, size_t(mu.size));
        EXPECT_TRUE(dtStatusFailed(loads(blob)));
    }
}

TEST(NavMeshLinks, LinksAcrossBordersAndPortalsBetweenTiles)
{
    LoadedNavMesh m;
    const dtPolyRef west = m.PolyAt(-0.25f, 2.75f);
    const dtPolyRef east = m.PolyAt(0.25f, 2.75f);
    ASSERT_NE(west, 0u);
    ASSERT_NE(east, 0u);
    // The two points lie on either side of x = 0 in different tiles, so the link between them
    // comes from joining tiles and not from a neighbour index inside one tile.
    EXPECT_NE(m.mesh->decodeSlot(west), m.mesh->decodeSlot(east));
    const dtMeshTile* tile;
    const dtPoly* poly;
    ASSERT_EQ(m.mesh->tileAndPolyOfRef(west, &tile, &poly), QUERY_SUCCESS);
    bool linked = false;
    // Links form a list by index within the tile's own array, so next has to be followed in the
    // tile that holds the polygon, not in the one a link points to.
    for (uint32_t i = poly->firstLink; i != kNavNullLink; i = tile->links[i].next)
    {
        if (tile->links[i].ref == east)
        {
            linked = true;
            EXPECT_EQ(tile->links[i].side, 0);
            // The range 0 to 255 is the whole edge in byte steps: the two polygons share the full
            // edge, and the portal is not narrowed.
            EXPECT_EQ(tile->links[i].bmin, 0);
            EXPECT_EQ(tile->links[i].bmax, 255);
        }
    }
    EXPECT_TRUE(linked);
    float left[3], right[3];
    // 9 is neither type expected below, so the later checks also show that both outputs were
    // written.
    unsigned char fromType = 9, toType = 9;
    ASSERT_EQ(m.query->portalBetween(west, east, left, right, &fromType, &toType), QUERY_SUCCESS);
    EXPECT_EQ(left[0], 0.0f);
    EXPECT_EQ(right[0], 0.0f);
    // The portal runs along z from 2.5 to 3 at x = 0. Taking minimum and maximum keeps the check
    // free of which end is called left.
    EXPECT_EQ(std::min(left[2], right[2]), 2.5f);
    EXPECT_EQ(std::max(left[2], right[2]), 3.0f);
    EXPECT_EQ(fromType, 0);
    EXPECT_EQ(toType, 0);
    // Across the gap no tile links the floor to the island.
    const dtPolyRef floorEdge = m.PolyAt(1.75f, 2.75f);
    EXPECT_EQ(m.query->portalBetween(floorEdge, m.PolyAt(3.25f, 2.75f), left, right, nullptr, nullptr),
              QUERY_FAILURE | QUERY_INVALID_PARAM);
}

TEST(NavMeshPointQueries, NearestPolygonAndHeightOnAndOffTheMesh)
{
    LoadedNavMesh m;
    dtQueryFilter filter;
    struct Case
    {
        const char* name;
        float pos[3];
        float ext[3];
        bool found;
        float expect[3];
    };
    // The wall case moves z from 1.4 to 1.5, the nearest point of the floor. The last case
    // searches y from 4 to 6 and so misses the floor at 0. Both misses expect a point of zeros,
    // which shows that the 7s set beforehand are overwritten.
    const Case cases[] = {
        {"on the floor", {-2.1f, 0.3f, 3.2f}, {0.1f, 1, 0.1f}, true, {-2.1f, 0.0f, 3.2f}},
        {"inside a wall", {-2.0f, 0.0f, 1.4f}, {0.5f, 1, 0.5f}, true, {-2.0f, 0.0f, 1.5f}},
        {"beyond the mesh", {10, 0, 10}, {1, 1, 1}, false, {0, 0, 0}},
        {"above, out of reach", {-2, 5, 3}, {0.5f, 1, 0.5f}, false, {0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        dtPolyRef ref = 99;
        float pt[3] = {7, 7, 7};
        // Finding nothing is no error: the status is success in all four cases, and only a zero
        // reference tells a miss.
        EXPECT_EQ(m.query->findNearestPoly(c.pos, c.ext, &filter, &ref, pt), QUERY_SUCCESS);
        EXPECT_EQ(ref != 0, c.found);
        EXPECT_NEAR(pt[0], c.expect[0], 1e-5f);
        EXPECT_NEAR(pt[1], c.expect[1], 1e-5f);
        EXPECT_NEAR(pt[2], c.expect[2], 1e-5f);
        if (ref)
        {
            float h = 42;
            EXPECT_EQ(m.query->samplePolyHeight(ref, pt, &h), QUERY_SUCCESS);
            EXPECT_EQ(h, 0.0f);
        }
    }
    // A filter that excludes everything finds nothing and still succeeds.
    dtQueryFilter none;
    none.includeMask = 0;
    dtPolyRef ref = 1;
    const float p[3] = {-2, 0, 3}, e[3] = {1, 1, 1};
    EXPECT_EQ(m.query->findNearestPoly(p, e, &none, &ref, nullptr), QUERY_SUCCESS);
    EXPECT_EQ(ref, 0u);
}

TEST(NavMeshPointQueries, BakedConnectionLandsOnTheIsland)
{
    navtiles::DemoMeshOptions options;
    options.gapConnection = true;
    LoadedNavMesh m(options);
    // Connections are addressed by tile slot and index within the tile; slot 3 holds the one
    // across the gap.
    const dtPolyRef con = m.mesh->offMeshConnectionRef(3, 0);
    const dtMeshTile* tile;
    const dtPoly* poly;
    ASSERT_EQ(m.mesh->tileAndPolyOfRef(con, &tile, &poly), QUERY_SUCCESS);
    ASSERT_EQ(poly->type(), kNavPolyTypeOffMesh);
    EXPECT_EQ(m.mesh->offMeshConnectionIndex(con), 0);
    const dtPolyRef start = m.PolyAt(1.75f, 2.75f);
    const dtPolyRef land = m.PolyAt(3.25f, 2.75f);
    dtPolyRef edge0 = 0, edge1 = 0;
    // On the connection polygon, edge 0 marks the link to its start and any other edge the link to
    // its end. The links back from the ground carry edge 0xff, as no ground edge is crossed.
    for (uint32_t i = poly->firstLink; i != kNavNullLink; i = tile->links[i].next)
        (tile->links[i].edge == 0 ? edge0 : edge1) = tile->links[i].ref;
    EXPECT_EQ(edge0, start);
    EXPECT_EQ(edge1, land);
    // Both ends hold a link back (bidirectional).
    for (dtPolyRef end : {edge0, edge1})
    {
        const dtMeshTile* t;
        const dtPoly* p;
        ASSERT_EQ(m.mesh->tileAndPolyOfRef(end, &t, &p), QUERY_SUCCESS);
        bool back = false;
        for (uint32_t i = p->firstLink; i != kNavNullLink; i = t->links[i].next)
            back |= t->links[i].ref == con && t->links[i].edge == 0xff;
        EXPECT_TRUE(back);
    }
    float a[3], b[3];
    // The end points come in the order of travel: entering from the start polygon gives 1.75 then
    // 3.25, entering from the landing polygon gives them reversed.
    EXPECT_EQ(m.mesh->offMeshEndPoints(edge0, con, a, b), QUERY_SUCCESS);
    EXPECT_FLOAT_EQ(a[0], 1.75f);
    EXPECT_FLOAT_EQ(b[0], 3.25f);
    EXPECT_EQ(m.mesh->offMeshEndPoints(edge1, con, a, b), QUERY_SUCCESS);
    EXPECT_FLOAT_EQ(a[0], 3.25f);
    // Its height runs between its ends; switching it off advances the change counter.
    float h = -1;
    const float mid[3] = {2.5f, 0, 2.75f};
    EXPECT_EQ(m.query->samplePolyHeight(con, mid, &h), QUERY_SUCCESS);
    EXPECT_EQ(h, 0.0f);
    const uint32_t counter = m.mesh->changeCounter();
    EXPECT_EQ(m.mesh->setOffMeshActive(con, 0), QUERY_SUCCESS);
    EXPECT_EQ(poly->flags, 0u);
    EXPECT_EQ(m.mesh->changeCounter(), counter + 1);
    // A negative override is not stored as given: -5 reads back as -1.
    EXPECT_EQ(m.mesh->setOffMeshCostOverride(con, -5), QUERY_SUCCESS);
    EXPECT_EQ(tile->offMeshCons[0].costOverride, -1.0f);
}

TEST(NavQuerySetup, NodeCountsAndPools)
{
    LoadedNavMesh m;
    struct Case
    {
        int nodes;
        bool ok;
        int hash;
    };
    // The hash size matches a quarter of the node count, rounded down and then raised to a power
    // of two: 7 gives 1, 8 gives 2, and 65535 gives 16383 and so 16384. Counts 1 to 3 give no
    // bucket and are refused, as is 65536, which no longer fits 16 bits. Zero is allowed and makes
    // a query with the small pool only.
    const Case cases[] = {{0, true, 0}, {1, false, 0}, {3, false, 0}, {4, true, 1}, {7, true, 1},
                          {8, true, 2}, {512, true, 128}, {2048, true, 512}, {65535, true, 16384}, {65536, false, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.nodes);
        dtNavMeshQuery* q = createNavMeshQuery(m.mesh, c.nodes);
        EXPECT_EQ(q != nullptr, c.ok);
        if (q)
        {
            EXPECT_NE(q->smallPool(), nullptr);
            EXPECT_EQ(q->nodePool() != nullptr, c.nodes > 0);
            if (q->nodePool())
            {
                EXPECT_EQ(q->nodePool()->hashSize(), c.hash);
            }
        }
        // Also runs with a null query for the refused counts, so destroying null has to be
        // accepted.
        destroyNavMeshQuery(q);
    }
    dtSearchNodePool pool;
    ASSERT_TRUE(pool.init(3, 2));
    dtSearchNode* a = pool.acquire(11);
    pool.acquire(12);
    pool.acquire(13);
    // A full pool returns null for a new id but still finds one it holds. After clear the first
    // node is handed out again, so pointers kept across a clear refer to reused nodes.
    EXPECT_EQ(pool.acquire(14), nullptr);
    EXPECT_EQ(pool.acquire(11), a);
    pool.clear();
    EXPECT_EQ(pool.find(11), nullptr);
    EXPECT_EQ(pool.acquire(14), a);

    // Equal totals never rise above their parent.
    dtOpenHeap heap;
    ASSERT_TRUE(heap.init(8));
    dtSearchNode nodes[5] = {};
    // Three equal totals among the five make the heap compare ties both while pushing and while
    // popping. It holds pointers to the nodes, so the array has to outlive it.
    const float totals[5] = {2, 1, 1, 3, 1};
    for (int i = 0; i < 5; ++i)
    {
        nodes[i].total = totals[i];
        heap.push(&nodes[i]);
    }
    std::vector<float> popped;
    while (!heap.empty())
        popped.push_back(heap.pop()->total);
    EXPECT_EQ(popped, (std::vector<float>{1, 1, 1, 2, 3}));
}
}  // namespace
