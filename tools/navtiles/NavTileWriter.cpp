/*
 * Turns a description of navigation tiles into bytes, and can build such descriptions for a grid
 * and for a demo level. BuildDemoTileSet drives the whole path: for each grid slot MakeGridTile
 * makes a Tile, WriteTile serialises it, TileRef numbers it, and WriteTileSet joins the records.
 * All output passes through a ByteWriter local to the call, so the functions share no state.
 * WriteTile settles every count before it writes, because the header with the counts precedes the
 * arrays.
 */
#include "tools/navtiles/NavTileWriter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace navtiles
{
// Shifts pick the low byte first whatever the host's byte order: 0x1234 becomes 34 12.
void ByteWriter::u16(uint16_t v)
{
    m_bytes.push_back(uint8_t(v));
    m_bytes.push_back(uint8_t(v >> 8));
}

void ByteWriter::u32(uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        m_bytes.push_back(uint8_t(v >> (8 * i)));
}

void ByteWriter::f32(float v)
{
    uint32_t bits;
    // Copies the bit pattern; a cast to uint32_t would convert the value and lose the fraction.
    std::memcpy(&bits, &v, 4);
    u32(bits);
}

namespace
{
// A ground polygon's quantised box. Sorting moves the items about, so each carries its polygon
// number with it.
struct BvItem
{
    uint16_t bmin[3];
    uint16_t bmax[3];
    int index;
};

// A tree node as written to the tile. In a leaf, i is the polygon number, zero or more; in an
// inner node it is minus the number of nodes in the subtree, the node itself included, so a reader
// can step over the whole subtree.
struct BvNode
{
    uint16_t bmin[3];
    uint16_t bmax[3];
    int32_t i;
};

// Appends the subtree for items [begin, end) in depth-first order, parent before children, and
// reorders that range. The range must hold at least one item: an empty one would recurse without
// end. N items give 2N - 1 nodes.
void subdivide(std::vector<BvItem>& items, int begin, int end, std::vector<BvNode>& nodes)
{
    const int nodeIndex = int(nodes.size());
    // The slot is taken before the children are added so that the parent comes first. It is kept
    // as an index because push_back in the recursion can move the vector's storage.
    nodes.push_back({});
    BvNode node{};
    for (int a = 0; a < 3; ++a)
    {
        node.bmin[a] = 0xffff;
        node.bmax[a] = 0;
    }
    for (int k = begin; k < end; ++k)
    {
        for (int a = 0; a < 3; ++a)
        {
            node.bmin[a] = std::min(node.bmin[a], items[size_t(k)].bmin[a]);
            node.bmax[a] = std::max(node.bmax[a], items[size_t(k)].bmax[a]);
        }
    }
    if (end - begin == 1)
    {
        node.i = items[size_t(begin)].index;
        nodes[size_t(nodeIndex)] = node;
        return;
    }
    int axis = 0;
    // Starts below zero so that a box with no extent still selects an axis; on a tie the lower
    // axis wins.
    int best = -1;
    for (int a = 0; a < 3; ++a)
    {
        const int extent = int(node.bmax[a]) - int(node.bmin[a]);
        if (extent > best)
        {
            best = extent;
            axis = a;
        }
    }
    std::sort(items.begin() + begin, items.begin() + end,
              [axis](const BvItem& l, const BvItem& r) { return l.bmin[axis] < r.bmin[axis]; });
    // At least two items remain here, so neither half is empty: 5 items split into 2 and 3.
    const int split = begin + (end - begin) / 2;
    subdivide(items, begin, split, nodes);
    subdivide(items, split, end, nodes);
    // The subtree is complete now, so its size is known. Three polygons give five nodes: the root
    // gets -5, its first child is a leaf, and its second child, with two leaves of its own, gets
    // -3.
    node.i = -(int32_t(nodes.size()) - nodeIndex);
    nodes[size_t(nodeIndex)] = node;
}

// Finds which side of the box a point lies on, by x and z alone: 0 is +x, 2 is +z, 4 is -x, 6 is
// -z, and the odd codes are the corners between them. A point beyond both upper borders gives 1 |
// 2 = 3 and so side 1. The upper border itself counts as outside, the lower as inside; a point
// within gives 0xff.
uint8_t classifySide(const Vec3& p, const Vec3& bmin, const Vec3& bmax)
{
    unsigned code = 0;
    code |= p.x >= bmax.x ? 1u : 0u;
    code |= p.z >= bmax.z ? 2u : 0u;
    code |= p.x < bmin.x ? 4u : 0u;
    code |= p.z < bmin.z ? 8u : 0u;
    switch (code)
    {
    case 1: return 0;
    case 3: return 1;
    case 2: return 2;
    case 6: return 3;
    case 4: return 4;
    case 12: return 5;
    case 8: return 6;
    case 9: return 7;
    }
    return 0xff;
}

// Rounds lower bounds down and upper bounds up, so the quantised box never shrinks below the real
// one: 0.1234 at factor 1000 becomes 123 or 124. The clamp comes before the cast because
// converting an out-of-range float to uint16_t is undefined.
uint16_t quantise(float v, float factor, bool up)
{
    const float q = v * factor;
    const float r = up ? std::ceil(q) : std::floor(q);
    return uint16_t(std::clamp(r, 0.0f, 65535.0f));
}
}  // namespace

// Serialises one tile. First it derives what the description leaves out (bounds, detail triangles,
// link capacity, tree), then writes the header and the arrays in a fixed order. Polygon vertex
// numbers must be valid indices into tile.vertices.
std::vector<uint8_t> WriteTile(const Tile& tile)
{
    const int groundCount = int(tile.polygons.size());
    const int offCount = int(tile.offMesh.size());
    const int polyCount = groundCount + offCount;
    std::vector<Vec3> verts = tile.vertices;
    for (const OffMeshConnection& c : tile.offMesh)
    {
        // Each connection's two ends follow the tile's own vertices in order; the connection
        // polygons below compute their vertex numbers from this layout.
        verts.push_back(c.start);
        verts.push_back(c.end);
    }
    Vec3 bmin = tile.bmin, bmax = tile.bmax;
    const bool noBounds = bmin.x == 0 && bmin.y == 0 && bmin.z == 0 && bmax.x == 0 && bmax.y == 0 && bmax.z == 0;
    if (noBounds && !tile.vertices.empty())
    {
        // Only the tile's own vertices count here; the ends of connections may lie outside the
        // bounds.
        bmin = bmax = tile.vertices[0];
        for (const Vec3& v : tile.vertices)
        {
            bmin.x = std::min(bmin.x, v.x);
            bmin.y = std::min(bmin.y, v.y);
            bmin.z = std::min(bmin.z, v.z);
            bmax.x = std::max(bmax.x, v.x);
            bmax.y = std::max(bmax.y, v.y);
            bmax.z = std::max(bmax.z, v.z);
        }
    }

    // Detail data.
    std::vector<DetailMesh> detailMeshes = tile.detailMeshes;
    std::vector<std::array<uint16_t, 4>> detailTris = tile.detailTriangles;
    if (detailMeshes.empty())
    {
        for (const Polygon& p : tile.polygons)
        {
            DetailMesh d;
            d.triangleBase = uint32_t(detailTris.size());
            // A polygon with four vertices gives the triangles 0 1 2 and 0 2 3. They index the
            // polygon's own corners, so vertexCount stays 0.
            for (size_t k = 2; k < p.vertices.size(); ++k)
                detailTris.push_back({0, uint16_t(k - 1), uint16_t(k), 0});
            d.triangleCount = uint16_t(detailTris.size() - d.triangleBase);
            detailMeshes.push_back(d);
        }
    }

    int linkCapacity = tile.linkCapacity;
    if (linkCapacity < 0)
    {
        linkCapacity = 8 + 6 * offCount;
        // An edge with a portal code adds 4, one with an internal neighbour 1, a closed one
        // nothing. A single polygon with two portal edges and two internal ones, without
        // connections, gives 8 + 8 + 2 = 18.
        for (const Polygon& p : tile.polygons)
            for (uint16_t n : p.neighbours)
                linkCapacity += (n & 0x8000) ? 4 : n ? 1 : 0;
    }

    // Bounding-volume tree over the ground polygons.
    std::vector<BvNode> nodes;
    float quant = 0;
    if (tile.bvTree && groundCount > 0)
    {
        const float extent = std::max({bmax.x - bmin.x, bmax.y - bmin.y, bmax.z - bmin.z, 1e-3f});
        // The largest extent must fit 16 bits: 100 units give a factor of 650 and a top value of
        // 65000, while 5 units stop at the cap of 1000 and reach 5000. The 1e-3 floor above keeps
        // a tile without extent from dividing by zero.
        quant = std::min(1000.0f, 65000.0f / extent);
        std::vector<BvItem> items;
        for (int i = 0; i < groundCount; ++i)
        {
            const Polygon& p = tile.polygons[size_t(i)];
            BvItem item;
            float lo[3] = {1e30f, 1e30f, 1e30f}, hi[3] = {-1e30f, -1e30f, -1e30f};
            for (uint16_t vi : p.vertices)
            {
                const Vec3& v = tile.vertices[vi];
                // Boxes are measured from the tile's lower corner, since quantise cuts negative
                // values to 0.
                const float c[3] = {v.x - bmin.x, v.y - bmin.y, v.z - bmin.z};
                for (int a = 0; a < 3; ++a)
                {
                    lo[a] = std::min(lo[a], c[a]);
                    hi[a] = std::max(hi[a], c[a]);
                }
            }
            for (int a = 0; a < 3; ++a)
            {
                item.bmin[a] = quantise(lo[a], quant, false);
                item.bmax[a] = quantise(hi[a], quant, true);
            }
            item.index = i;
            items.push_back(item);
        }
        subdivide(items, 0, int(items.size()), nodes);
    }

    // From here on nothing may be added to the arrays: the header records their sizes ahead of
    // their contents.
    ByteWriter w;
    // Header, 104 bytes.
    w.u32(0x444E4156u);
    w.i32(13);
    w.i32(tile.x);
    w.i32(tile.y);
    w.i32(tile.layer);
    w.u32(tile.userValue);
    // Counts ground polygons and connections together; groundCount further down tells where the
    // connections begin.
    w.i32(polyCount);
    w.i32(int32_t(verts.size()));
    w.i32(linkCapacity);
    w.i32(int32_t(detailMeshes.size()));
    w.i32(int32_t(tile.detailVertices.size()));
    w.i32(int32_t(detailTris.size()));
    w.i32(int32_t(nodes.size()));
    w.i32(offCount);
    w.i32(groundCount);
    w.u32(tile.flags);
    w.f32(tile.walkableHeight);
    w.f32(tile.walkableRadius);
    w.f32(tile.walkableClimb);
    w.vec3(bmin);
    w.vec3(bmax);
    w.f32(quant);
    // Vertices.
    for (const Vec3& v : verts)
        w.vec3(v);
    // Polygons, 36 bytes each.
    auto writePoly = [&](const std::vector<uint16_t>& pv, const std::vector<uint16_t>& pn, uint32_t flags,
                         uint8_t areaAndType) {
        w.u32(0xffffffffu);
        // Six slots are written whatever the polygon's size, the spare ones as zero, so that
        // records keep one length; the vertex count after the flags tells how many are in use.
        for (int k = 0; k < 6; ++k)
            w.u16(k < int(pv.size()) ? pv[size_t(k)] : 0);
        for (int k = 0; k < 6; ++k)
            w.u16(k < int(pn.size()) ? pn[size_t(k)] : 0);
        w.u32(flags);
        w.u8(uint8_t(pv.size()));
        w.u8(areaAndType);
        w.u8(0);
        w.u8(0);
    };
    for (const Polygon& p : tile.polygons)
        writePoly(p.vertices, p.neighbours, p.flags, uint8_t(p.area & 0x3f));
    for (int i = 0; i < offCount; ++i)
    {
        const OffMeshConnection& c = tile.offMesh[size_t(i)];
        // With 121 tile vertices, connection 0 uses vertices 121 and 122 and connection 1 uses 123
        // and 124.
        const uint16_t v0 = uint16_t(tile.vertices.size() + size_t(i) * 2);
        // The top two bits of the last argument hold the polygon type, 1 for a connection and 0
        // for ground. Area 5 gives flags 32 and the byte 0x45.
        writePoly({v0, uint16_t(v0 + 1)}, {}, 1u << c.area, uint8_t((c.area & 0x3f) | (1 << 6)));
    }
    // Links: contents are rebuilt on insert.
    for (int i = 0; i < linkCapacity; ++i)
    {
        w.u32(0);
        w.u32(0xffffffffu);
        w.u32(0);
    }
    for (const DetailMesh& d : detailMeshes)
    {
        w.u32(d.vertexBase);
        w.u32(d.triangleBase);
        w.u16(d.vertexCount);
        w.u16(d.triangleCount);
    }
    for (const Vec3& v : tile.detailVertices)
        w.vec3(v);
    for (const auto& t : detailTris)
        for (uint16_t i : t)
            w.u16(i);
    for (const BvNode& n : nodes)
    {
        for (uint16_t v : n.bmin)
            w.u16(v);
        for (uint16_t v : n.bmax)
            w.u16(v);
        w.i32(n.i);
    }
    for (int i = 0; i < offCount; ++i)
    {
        const OffMeshConnection& c = tile.offMesh[size_t(i)];
        w.vec3(c.start);
        w.vec3(c.end);
        w.f32(c.radius);
        w.f32(c.costOverride);
        // The number of the connection's polygon, which holds because those polygons were written
        // after the ground ones in this same order.
        w.u16(uint16_t(groundCount + i));
        w.u8(c.bidirectional ? 1 : 0);
        w.u8(classifySide(c.end, bmin, bmax));
        w.u32(c.userId);
    }
    // data() returns a reference to the writer's vector, so without the move the bytes would be
    // copied.
    return std::move(w.data());
}

// Writes a 40-byte header and then each tile as reference, length and bytes, without padding; a
// reader needs the length to find the next record.
std::vector<uint8_t> WriteTileSet(const TileSetParams& params, const std::vector<TileRecord>& tiles)
{
    ByteWriter w;
    w.u32(0x4D534554u);
    w.i32(1);
    w.i32(int32_t(tiles.size()));
    w.vec3(params.origin);
    w.f32(params.tileWidth);
    w.f32(params.tileHeight);
    w.i32(params.maxTiles);
    w.i32(params.maxPolys);
    for (const TileRecord& t : tiles)
    {
        w.u32(t.ref);
        w.i32(int32_t(t.data.size()));
        w.bytes(t.data);
    }
    return std::move(w.data());
}

namespace
{
// The bits needed to number n things from zero: 4 gives 2, 5 gives 3, and 1 or less gives 0. The
// shift is 64 bits wide so that it can pass the largest int32_t.
int bitsFor(int32_t n)
{
    int bits = 0;
    while ((int64_t(1) << bits) < n)
        ++bits;
    return bits;
}
}  // namespace

// Packs salt, slot and polygon number from high to low, leaving the polygon bits zero. For 4 tiles
// and 104 polygons that is 2 and 7 bits, so slot 3 gives 512 | 384 = 896. The two widths must add
// up to less than 32.
uint32_t TileRef(int slot, int32_t maxTiles, int32_t maxPolys)
{
    const int polyBits = bitsFor(maxPolys);
    const int tileBits = bitsFor(maxTiles);
    return (1u << (polyBits + tileBits)) | (uint32_t(slot) << polyBits);
}

// Builds the full lattice of vertices, even around cells left out, so that a corner's number
// follows from its position alone. With every cell walkable, cells may be at most 181: polygon
// numbers plus one must stay below 0x8000, the portal bit.
Tile MakeGridTile(const GridTileSpec& spec)
{
    Tile tile;
    tile.x = spec.cellX;
    tile.y = spec.cellY;
    const int n = spec.cells;
    const float cell = spec.tileSize / float(n);
    const float x0 = spec.origin.x + spec.tileSize * float(spec.cellX);
    const float z0 = spec.origin.z + spec.tileSize * float(spec.cellY);
    // The margin gives a flat tile some height, and keeps the bounds from being all zero, which
    // WriteTile would take as not given.
    tile.bmin = {x0, spec.height - 0.1f, z0};
    tile.bmax = {x0 + spec.tileSize, spec.height + 0.1f, z0 + spec.tileSize};
    auto areaAt = [&](int ix, int iz) {
        if (!spec.area)
            return 0;
        return spec.area(x0 + (float(ix) + 0.5f) * cell, z0 + (float(iz) + 0.5f) * cell);
    };
    for (int iz = 0; iz <= n; ++iz)
        for (int ix = 0; ix <= n; ++ix)
            tile.vertices.push_back({x0 + float(ix) * cell, spec.height, z0 + float(iz) * cell});
    // Maps a cell to its polygon number, or -1 if left out. It is filled before any polygon is
    // made, because a cell also refers to neighbours that come later in the scan.
    std::vector<int> polyOfCell(size_t(n * n), -1);
    for (int iz = 0; iz < n; ++iz)
        for (int ix = 0; ix < n; ++ix)
            if (areaAt(ix, iz) >= 0)
                polyOfCell[size_t(iz * n + ix)] = int(polyOfCell.size());  // placeholder, renumbered below
    int count = 0;
    // Numbers the walkable cells in row order, the order in which the loop below appends their
    // polygons; walkable, hole, walkable becomes 0, -1, 1.
    for (int& p : polyOfCell)
        if (p >= 0)
            p = count++;
    auto vid = [&](int ix, int iz) { return uint16_t(iz * (n + 1) + ix); };
    for (int iz = 0; iz < n; ++iz)
    {
        for (int ix = 0; ix < n; ++ix)
        {
            // The area is asked for a second time here, so spec.area must give the same answer for
            // the same point.
            const int a = areaAt(ix, iz);
            if (a < 0)
                continue;
            Polygon p;
            p.area = uint8_t(a);
            p.flags = 1u << a;
            // Clockwise seen from above: (x0,z0) (x0,z1) (x1,z1) (x1,z0).
            p.vertices = {vid(ix, iz), vid(ix, iz + 1), vid(ix + 1, iz + 1), vid(ix + 1, iz)};
            // Codes one edge: a portal at the tile's border, 0 towards a cell left out, otherwise
            // the polygon number plus one, since 0 already means closed.
            auto neighbour = [&](int nx, int nz, int side) -> uint16_t {
                if (nx < 0 || nz < 0 || nx >= n || nz >= n)
                    return uint16_t(0x8000 | side);
                const int q = polyOfCell[size_t(nz * n + nx)];
                return q >= 0 ? uint16_t(q + 1) : 0;
            };
            // Follows the vertex order: the first edge, (x0,z0) to (x0,z1), faces -x, then come
            // +z, +x and -z. The side codes are those of classifySide.
            p.neighbours = {neighbour(ix - 1, iz, 4), neighbour(ix, iz + 1, 2), neighbour(ix + 1, iz, 0),
                            neighbour(ix, iz - 1, 6)};
            tile.polygons.push_back(p);
        }
    }
    return tile;
}
}  // namespace navtiles

namespace navtiles
{
// The tests run in order, so the gap and the island are settled before the walls and the strip are
// looked at.
int DemoArea(float x, float z)
{
    if (x > 2.0f && x < 3.0f)
        return -1;
    if (x >= 3.0f)
        return z > 1.0f ? 0 : -1;
    if (x > -4.0f && x < 1.5f && std::fabs(z) > 1.0f && std::fabs(z) < 1.5f)
        return -1;
    if (x > -1.0f && x < 1.0f && z < -4.5f)
        return 2;
    return 0;
}

std::vector<uint8_t> BuildDemoTileSet(const DemoMeshOptions& options)
{
    const int side = options.tilesPerSide;
    const float tileSize = 10.0f / float(side);
    TileSetParams params;
    params.origin = {-5.0f, 0.0f, -5.0f};
    params.tileWidth = tileSize;
    params.tileHeight = tileSize;
    params.maxTiles = side * side;
    // The 4 beyond the cells leaves numbers for connection polygons, which share the tile's
    // polygon range. TileRef takes its bit widths from the same two limits that the set's header
    // stores.
    params.maxPolys = options.cellsPerTile * options.cellsPerTile + 4;
    std::vector<TileRecord> records;
    for (int ty = 0; ty < side; ++ty)
    {
        for (int tx = 0; tx < side; ++tx)
        {
            GridTileSpec spec;
            spec.cellX = tx;
            spec.cellY = ty;
            spec.origin = params.origin;
            spec.tileSize = tileSize;
            spec.cells = options.cellsPerTile;
            spec.area = DemoArea;
            Tile tile = MakeGridTile(spec);
            if (options.gapConnection)
            {
                const float x0 = params.origin.x + tileSize * float(tx);
                const float z0 = params.origin.z + tileSize * float(ty);
                // The lower border belongs to the tile and the upper does not, so a start on a
                // shared border goes to one tile only. With 4 tiles a side the connection starts
                // in a tile ending at x 2.5 and ends at 3.25, outside it, and WriteTile records
                // side 0.
                if (1.75f >= x0 && 1.75f < x0 + tileSize && 2.75f >= z0 && 2.75f < z0 + tileSize)
                {
                    OffMeshConnection c;
                    c.start = {1.75f, 0.0f, 2.75f};
                    c.end = {3.25f, 0.0f, 2.75f};
                    c.radius = 0.5f;
                    tile.offMesh.push_back(c);
                }
            }
            TileRecord record;
            record.ref = TileRef(ty * side + tx, params.maxTiles, params.maxPolys);
            record.data = WriteTile(tile);
            records.push_back(std::move(record));
        }
    }
    return WriteTileSet(params, records);
}
}  // namespace navtiles
