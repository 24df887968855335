#pragma once
// Writes navigation tile data ('DNAV' 13) and tile sets ('MSET' 1) from a small
// description: vertices, convex polygons with areas, off-mesh connections, detail
// triangles and a bounding-volume tree. Every field is written at its offset in the
// format, byte by byte, little-endian; nothing here shares the engine's structs.
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace navtiles
{
struct Vec3
{
    float x = 0, y = 0, z = 0;
};

struct Polygon
{
    std::vector<uint16_t> vertices;    // at most 6, clockwise seen from above (x right, z up)
    std::vector<uint16_t> neighbours;  // per edge (vertex k to k + 1): 0, internal index + 1, or 0x8000 | side
    uint32_t flags = 1;
    uint8_t area = 0;
};

struct OffMeshConnection
{
    Vec3 start;
    Vec3 end;
    float radius = 0.5f;
    float costOverride = -1.0f;
    bool bidirectional = true;
    uint8_t area = 0;
    uint32_t userId = 0;
};

struct DetailMesh
{
    uint32_t vertexBase = 0;
    uint32_t triangleBase = 0;
    uint16_t vertexCount = 0;
    uint16_t triangleCount = 0;
};

struct Tile
{
    int32_t x = 0, y = 0, layer = 0;
    uint32_t userValue = 0;
    uint32_t flags = 0;  // bit 0: height-mesh tile
    float walkableHeight = 2.0f;
    float walkableRadius = 0.3f;
    float walkableClimb = 0.4f;
    Vec3 bmin, bmax;  // tile bounds; computed from the vertices when both are zero
    std::vector<Vec3> vertices;
    std::vector<Polygon> polygons;  // ground polygons; connections follow them
    std::vector<OffMeshConnection> offMesh;
    // Detail data; when no detail mesh is given, each ground polygon gets the fan of
    // its own vertices.
    std::vector<DetailMesh> detailMeshes;
    std::vector<Vec3> detailVertices;
    std::vector<std::array<uint16_t, 4>> detailTriangles;
    bool bvTree = true;
    int linkCapacity = -1;  // -1: enough for every edge and connection
};

// Little-endian byte sink with explicit field writers.
class ByteWriter
{
public:
    void u8(uint8_t v) { m_bytes.push_back(v); }
    void u16(uint16_t v);
    void u32(uint32_t v);
    void i32(int32_t v) { u32(uint32_t(v)); }
    void f32(float v);
    void vec3(const Vec3& v)
    {
        f32(v.x);
        f32(v.y);
        f32(v.z);
    }
    void bytes(const std::vector<uint8_t>& b) { m_bytes.insert(m_bytes.end(), b.begin(), b.end()); }
    size_t size() const { return m_bytes.size(); }
    std::vector<uint8_t>& data() { return m_bytes; }

private:
    std::vector<uint8_t> m_bytes;
};

std::vector<uint8_t> WriteTile(const Tile& tile);

struct TileSetParams
{
    Vec3 origin;
    float tileWidth = 1.0f;
    float tileHeight = 1.0f;
    int32_t maxTiles = 1;
    int32_t maxPolys = 1;
};

struct TileRecord
{
    uint32_t ref = 0;
    std::vector<uint8_t> data;
};

std::vector<uint8_t> WriteTileSet(const TileSetParams& params, const std::vector<TileRecord>& tiles);

// A tile of a square grid of cells: cells × cells quads of size (tile size / cells),
// one polygon per walkable cell; area(ix, iz) gives the cell's area, or −1 for a cell
// left out. Borders of the tile get portal codes to the neighbour tile.
struct GridTileSpec
{
    int32_t cellX = 0, cellY = 0;
    Vec3 origin;  // origin of the tile grid (not of this tile)
    float tileSize = 1.0f;
    int cells = 1;
    float height = 0.0f;
    std::function<int(float x, float z)> area;  // at the cell's centre; null: area 0 everywhere
};

Tile MakeGridTile(const GridTileSpec& spec);

// The reference base of a tile written into slot 'slot' with salt 1.
uint32_t TileRef(int slot, int32_t maxTiles, int32_t maxPolys);
}  // namespace navtiles

namespace navtiles
{
// The navigation demo's level: 2 × 2 tiles of 5 units over x, z −5…5 (10 cells a
// side each): a floor x −5…2, an island x 3…5, z 1…5 beyond a gap, two walls
// x −4…1.5 at z ±1.25 (0.5 thick) cut out, and an area-2 strip x −1…1, z −5…−4.5.
struct DemoMeshOptions
{
    bool gapConnection = false;  // a baked connection (1.75, 0, 2.75) → (3.25, 0, 2.75) across the gap
    int cellsPerTile = 10;
    int tilesPerSide = 2;        // the same layout stretched over more, smaller tiles
};
int DemoArea(float x, float z);
std::vector<uint8_t> BuildDemoTileSet(const DemoMeshOptions& options = {});
}  // namespace navtiles
