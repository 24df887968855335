/*
 * Generates the built-in resources (a soft spot texture, the font material and its shader,
 * primitive meshes, the default skin and its textures) as text rows, each an "object <id> <class>"
 * line followed by fields indented by two spaces. Mesh functions fill a MeshBuild in double
 * precision; AppendMeshRow adds the tangents and writes the geometry as single-precision hex.
 * GeneratedRows runs each writer once and collects id, class and text in a fixed order. One public
 * function joins those rows; the other merges them into an existing text, matching objects by id.
 * Ids tie the rows together: the skin's styles name textures by id and the material names its
 * shader, so renumbering one row means changing the rows that refer to it.
 */
#include "tools/serialized/BuiltinResourceRows.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <sstream>
#include <vector>

namespace serialized
{
namespace
{
constexpr double kPi = 3.14159265358979323846;

// Geometry is worked out in doubles and rounded to float when the rows are written, so rounding
// does not build up through the subdivisions and sums.
struct Vec3
{
    double x = 0, y = 0, z = 0;
};
Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 operator*(Vec3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
double Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 Cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
// A zero vector comes back unchanged, which avoids a division by zero; the caller then holds a
// vector that is not of unit length.
Vec3 Normalize(Vec3 a)
{
    const double length = std::sqrt(Dot(a, a));
    return length > 0 ? a * (1.0 / length) : a;
}

// One corner as a triangle sees it: a position used by faces with different normals or texture
// coordinates needs a separate vertex for each combination.
struct Vertex
{
    Vec3 position, normal;
    double u = 0, v = 0;
    // xyz is the direction of growing u, w the sign that rebuilds the direction of growing v from
    // normal and tangent. The value here is a placeholder until ComputeTangents runs.
    double tangent[4] = {1, 0, 0, 1};
};

// A triangle mesh being built. Front faces wind clockwise seen from outside (the
// devices' front face), which in these left-handed coordinates means
// Cross(b - a, c - a) points along the outward normal.
struct MeshBuild
{
    int pathID;
    std::string name;
    std::vector<Vertex> vertices;
    // Three indices a triangle, 16 bits each, so a mesh can address at most 65536 vertices. The
    // largest mesh built here, the capsule, has 450.
    std::vector<uint16_t> indices;

    // Appends without looking for an equal vertex and returns the new index for use in Triangle or
    // Quad. The normal may come in at any length; beyond 65536 vertices the returned index would
    // wrap.
    uint16_t Add(Vec3 position, Vec3 normal, double u, double v)
    {
        Vertex vertex;
        vertex.position = position;
        vertex.normal = Normalize(normal);
        vertex.u = u;
        vertex.v = v;
        vertices.push_back(vertex);
        return static_cast<uint16_t>(vertices.size() - 1);
    }
    // A triangle facing `outward`: wound for it whatever order the corners come in.
    void Triangle(uint16_t a, uint16_t b, uint16_t c, Vec3 outward)
    {
        // The cross product shows which side the given order faces. If it points against
        // `outward`, swapping two corners turns the triangle round; a dot product of exactly zero
        // leaves the order as given.
        const Vec3 normal = Cross(vertices[b].position - vertices[a].position,
                                  vertices[c].position - vertices[a].position);
        if (Dot(normal, outward) < 0)
            std::swap(b, c);
        indices.insert(indices.end(), {a, b, c});
    }
    // A triangle facing along its corners' normals.
    void Triangle(uint16_t a, uint16_t b, uint16_t c)
    {
        // The sum of the normals serves as the outward direction, so the corners need normals that
        // roughly agree and do not cancel out.
        Triangle(a, b, c, vertices[a].normal + vertices[b].normal + vertices[c].normal);
    }
    // Splits along the diagonal a-c. Corners given crosswise, such as a, c, b, d, would give
    // overlapping triangles; clockwise or anticlockwise does not matter, since each half is wound
    // by its normals.
    void Quad(uint16_t a, uint16_t b, uint16_t c, uint16_t d) // corners in order around the quad
    {
        Triangle(a, b, c);
        Triangle(a, c, d);
    }
};

// Tangents from the texture directions of the triangles, made perpendicular to the
// normal; w is the handedness of the texture space.
void ComputeTangents(MeshBuild& mesh)
{
    // Sums per vertex of the directions in which u (tan1) and v (tan2) grow over the triangles
    // that share it, so a shared vertex ends up with a blend of its faces.
    std::vector<Vec3> tan1(mesh.vertices.size()), tan2(mesh.vertices.size());
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3)
    {
        const uint16_t index[3] = {mesh.indices[i], mesh.indices[i + 1], mesh.indices[i + 2]};
        const Vertex& a = mesh.vertices[index[0]];
        const Vertex& b = mesh.vertices[index[1]];
        const Vertex& c = mesh.vertices[index[2]];
        const Vec3 e1 = b.position - a.position, e2 = c.position - a.position;
        const double s1 = b.u - a.u, s2 = c.u - a.u, t1 = b.v - a.v, t2 = c.v - a.v;
        const double det = s1 * t2 - s2 * t1;
        // The determinant is twice the triangle's signed area in texture space. Near zero the
        // texture directions are undefined and 1 / det would blow up, so the triangle adds nothing
        // to its corners.
        if (std::fabs(det) < 1e-12)
            continue;
        const double r = 1.0 / det;
        // Solves e1 = s1 * sdir + t1 * tdir and e2 = s2 * sdir + t2 * tdir for the two directions.
        // With texture edges (1, 0) and (0, 1) the determinant is 1 and the results are simply e1
        // and e2.
        const Vec3 sdir = (e1 * t2 - e2 * t1) * r;
        const Vec3 tdir = (e2 * s1 - e1 * s2) * r;
        for (uint16_t k : index)
        {
            tan1[k] = tan1[k] + sdir;
            tan2[k] = tan2[k] + tdir;
        }
    }
    for (size_t i = 0; i < mesh.vertices.size(); ++i)
    {
        Vertex& vertex = mesh.vertices[i];
        const Vec3 n = vertex.normal;
        // Removes the part along the normal (Gram-Schmidt), which relies on n having unit length.
        Vec3 t = tan1[i] - n * Dot(n, tan1[i]);
        if (Dot(t, t) < 1e-18)
        {
            // No texture direction here: any direction perpendicular to the normal.
            t = std::fabs(n.x) < 0.9 ? Cross(Vec3{1, 0, 0}, n) : Cross(Vec3{0, 1, 0}, n);
            // The two cross products together project the chosen axis onto the plane of the
            // normal. The 0.9 test switches from the x to the y axis when the normal is nearly
            // along x, where the projection would vanish.
            t = Cross(n, t);
        }
        t = Normalize(t);
        vertex.tangent[0] = t.x;
        vertex.tangent[1] = t.y;
        vertex.tangent[2] = t.z;
        // For the quad, n = (0, 0, -1) and t = (1, 0, 0) give Cross(n, t) = (0, -1, 0), while v
        // grows along +y: the dot product is negative and w is -1.
        vertex.tangent[3] = Dot(Cross(n, t), tan2[i]) < 0 ? -1.0 : 1.0;
    }
}

// A unit cube around the origin with four vertices of its own for each face, 24 in all, since a
// corner shared by three faces would need three normals and three texture positions.
MeshBuild Cube()
{
    MeshBuild mesh{10202, "Cube.fbx", {}, {}};
    const Vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int axis = 0; axis < 3; ++axis)
        for (int sign = -1; sign <= 1; sign += 2)
        {
            const Vec3 normal = axes[axis] * sign;
            // The other two axes in cyclic order, as half edges spanning the face. Both signs use
            // the same pair, so corners a to d run the opposite way round on the negative faces;
            // Quad's winding check corrects that.
            const Vec3 u = axes[(axis + 1) % 3] * 0.5, v = axes[(axis + 2) % 3] * 0.5;
            const Vec3 centre = normal * 0.5;
            const uint16_t a = mesh.Add(centre - u - v, normal, 0, 0);
            const uint16_t b = mesh.Add(centre + u - v, normal, 1, 0);
            const uint16_t c = mesh.Add(centre + u + v, normal, 1, 1);
            const uint16_t d = mesh.Add(centre - u + v, normal, 0, 1);
            mesh.Quad(a, b, c, d);
        }
    return mesh;
}

// Rings of a sphere of `radius` from the top pole down; with `stretch` the upper half is
// raised and the lower half lowered by it (a capsule), the equator ring doubled.
MeshBuild Sphere(int pathID, const char* name, double radius, double stretch, int segments, int rings)
{
    MeshBuild mesh{pathID, name, {}, {}};
    // Index of the first vertex of each ring, from the top down. The doubled equator adds an
    // entry, so rows are counted from this list and not from `rings`.
    std::vector<int> rowStart;
    const double height = 2 * radius + 2 * stretch;
    auto addRing = [&](int ring, double offset) {
        rowStart.push_back(static_cast<int>(mesh.vertices.size()));
        // Ring 0 is the top pole and ring `rings` the bottom one; theta is the angle down from +y.
        const double theta = kPi * ring / rings;
        // One vertex more than there are segments: the last lies where the first does but has u =
        // 1 instead of 0, so the texture does not run backwards across the closing segment.
        for (int s = 0; s <= segments; ++s)
        {
            const double phi = 2 * kPi * s / segments;
            const Vec3 normal{std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
            const Vec3 position = normal * radius + Vec3{0, offset, 0};
            // A capsule takes v from the height, so the straight middle gets its share of the
            // texture: with radius and stretch 0.5 the height is 2 and the upper equator ring at y
            // = 0.5 has v = 0.75. A sphere takes v from the ring number, even in angle.
            const double v = stretch > 0 ? (position.y + height / 2) / height : 1.0 - static_cast<double>(ring) / rings;
            mesh.Add(position, normal, static_cast<double>(s) / segments, v);
        }
    };
    for (int ring = 0; ring <= rings; ++ring)
    {
        // Two rings with the same normals, one raised and one lowered, form the capsule's straight
        // wall. That needs an even ring count: with 16 rings it happens at ring 8, while an odd
        // count has no ring on the equator.
        if (stretch > 0 && ring * 2 == rings)
        {
            addRing(ring, stretch);
            addRing(ring, -stretch);
        }
        else
            addRing(ring, stretch > 0 ? (ring * 2 < rings ? stretch : -stretch) : 0.0);
    }
    for (size_t row = 0; row + 1 < rowStart.size(); ++row)
        for (int s = 0; s < segments; ++s)
        {
            // Corners a and b are neighbours on the upper ring, c and d lie below b and a, so a,
            // b, c, d goes round the patch.
            const auto a = static_cast<uint16_t>(rowStart[row] + s), b = static_cast<uint16_t>(a + 1);
            const auto c = static_cast<uint16_t>(rowStart[row + 1] + s + 1), d = static_cast<uint16_t>(c - 1);
            // One direction decides the winding of both triangles: the sum of the normals at
            // opposite corners points out of the patch.
            const Vec3 outward = mesh.vertices[a].normal + mesh.vertices[c].normal;
            // A pole's ring has its vertices in one point, so the triangle with two corners there
            // has no area and is left out. The 16-ring, 24-segment sphere thus has 24 * (2 * 16 -
            // 2) = 720 triangles.
            const bool topPole = row == 0, bottomPole = row + 2 == rowStart.size();
            if (!topPole)
                mesh.Triangle(a, b, c, outward);
            if (!bottomPole)
                mesh.Triangle(a, c, d, outward);
        }
    return mesh;
}

// A closed cylinder along y, radius 0.5 and from y = -1 to 1. Wall and caps have separate
// vertices, so the wall is shaded smoothly and the rim keeps a hard edge.
MeshBuild Cylinder(int pathID, const char* name, int segments)
{
    MeshBuild mesh{pathID, name, {}, {}};
    const double radius = 0.5, half = 1.0;
    const auto sideStart = static_cast<uint16_t>(mesh.vertices.size());
    // Vertices go in as top and bottom pairs, and the first pair is repeated at the end with u = 1
    // to close the texture.
    for (int s = 0; s <= segments; ++s)
    {
        const double phi = 2 * kPi * s / segments;
        const Vec3 normal{std::cos(phi), 0, std::sin(phi)};
        const double u = static_cast<double>(s) / segments;
        mesh.Add(normal * radius + Vec3{0, half, 0}, normal, u, 1);
        mesh.Add(normal * radius - Vec3{0, half, 0}, normal, u, 0);
    }
    for (int s = 0; s < segments; ++s)
    {
        // Pairs make the top vertex of segment s number 2 * s and the bottom one the next. Segment
        // 0 therefore joins 0, 2, 3, 1, which goes round the quad.
        const auto top = static_cast<uint16_t>(sideStart + 2 * s);
        mesh.Quad(top, static_cast<uint16_t>(top + 2), static_cast<uint16_t>(top + 3), static_cast<uint16_t>(top + 1));
    }
    // The top cap, then the bottom one: a fan from the centre to the rim. Both list the rim in the
    // same direction, and Triangle turns the fan that would face inwards.
    for (int sign = 1; sign >= -1; sign -= 2)
    {
        const Vec3 normal{0, static_cast<double>(sign), 0};
        const uint16_t centre = mesh.Add(normal * half, normal, 0.5, 0.5);
        const auto rim = static_cast<uint16_t>(mesh.vertices.size());
        for (int s = 0; s <= segments; ++s)
        {
            const double phi = 2 * kPi * s / segments;
            const double c = std::cos(phi), d = std::sin(phi);
            // The texture coordinates map the cap onto the circle inscribed in the unit square,
            // with the centre at (0.5, 0.5).
            mesh.Add(Vec3{c * radius, sign * half, d * radius}, normal, 0.5 + c * 0.5, 0.5 + d * 0.5);
        }
        for (int s = 0; s < segments; ++s)
            mesh.Triangle(centre, static_cast<uint16_t>(rim + s), static_cast<uint16_t>(rim + s + 1));
    }
    return mesh;
}

// 10 x 10 units in x and z facing +y, cut into cells x cells quads.
MeshBuild Plane(int pathID, const char* name, int cells)
{
    MeshBuild mesh{pathID, name, {}, {}};
    const Vec3 up{0, 1, 0};
    for (int j = 0; j <= cells; ++j)
        for (int i = 0; i <= cells; ++i)
        {
            const double u = static_cast<double>(i) / cells, v = static_cast<double>(j) / cells;
            // The texture runs against both axes: the corner at x = z = -5 has texture position
            // (1, 1), the one at x = z = 5 has (0, 0).
            mesh.Add(Vec3{(u - 0.5) * 10.0, 0, (v - 0.5) * 10.0}, up, 1.0 - u, 1.0 - v);
        }
    // Vertices in a row, one more than cells. With 10 cells the last quad starts at 9 * 11 + 9 =
    // 108 and ends at 108 + 11 + 1 = 120, the last of the 121 vertices.
    const int row = cells + 1;
    for (int j = 0; j < cells; ++j)
        for (int i = 0; i < cells; ++i)
        {
            const auto a = static_cast<uint16_t>(j * row + i);
            mesh.Quad(a, static_cast<uint16_t>(a + 1), static_cast<uint16_t>(a + row + 1), static_cast<uint16_t>(a + row));
        }
    return mesh;
}

// One unit square in x and y facing -z (towards a camera looking down +z).
MeshBuild QuadMesh()
{
    MeshBuild mesh{10210, "Quad.fbx", {}, {}};
    // The tangent computed for this face is +x with w = -1, because the face looks along -z while
    // u grows to the right and v upwards.
    const Vec3 normal{0, 0, -1};
    const uint16_t a = mesh.Add(Vec3{-0.5, -0.5, 0}, normal, 0, 0);
    const uint16_t b = mesh.Add(Vec3{0.5, -0.5, 0}, normal, 1, 0);
    const uint16_t c = mesh.Add(Vec3{0.5, 0.5, 0}, normal, 1, 1);
    const uint16_t d = mesh.Add(Vec3{-0.5, 0.5, 0}, normal, 0, 1);
    mesh.Quad(a, b, c, d);
    return mesh;
}

// An icosahedron subdivided `levels` times onto its sphere, scaled so that every face
// lies at least one unit from the centre: scaled by a light's range it covers the
// light's whole sphere (the light pre-pass draws point lights with it).
MeshBuild Icosphere(int pathID, const char* name, int levels)
{
    // The golden ratio: the twelve corners of an icosahedron are the corners of three golden
    // rectangles, one in each coordinate plane.
    const double t = (1.0 + std::sqrt(5.0)) / 2.0;
    std::vector<Vec3> points = {{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0}, {0, -1, t}, {0, 1, t},
                                {0, -1, -t}, {0, 1, -t}, {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
    // Brings the corners to distance 1, so that every midpoint added later lies on the same unit
    // sphere.
    for (Vec3& p : points)
        p = Normalize(p);
    std::vector<std::array<int, 3>> faces = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11},
                                              {1, 5, 9},  {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
                                              {3, 9, 4},  {3, 4, 2},  {3, 2, 6},   {3, 6, 8},  {3, 8, 9},
                                              {4, 9, 5},  {2, 4, 11}, {6, 2, 10},  {8, 6, 7},  {9, 8, 1}};
    for (int level = 0; level < levels; ++level)
    {
        // Midpoints by edge, kept for one level. Two faces share an edge, and without the map each
        // would add its own copy of the midpoint.
        std::map<std::pair<int, int>, int> middles;
        auto middle = [&](int a, int b) {
            // The smaller index goes first, so an edge finds the same entry whichever way a face
            // runs along it.
            const std::pair<int, int> key(std::min(a, b), std::max(a, b));
            auto found = middles.find(key);
            if (found != middles.end())
                return found->second;
            points.push_back(Normalize(points[static_cast<size_t>(a)] + points[static_cast<size_t>(b)]));
            const int index = static_cast<int>(points.size() - 1);
            middles.emplace(key, index);
            return index;
        };
        std::vector<std::array<int, 3>> finer;
        for (const auto& f : faces)
        {
            const int ab = middle(f[0], f[1]), bc = middle(f[1], f[2]), ca = middle(f[2], f[0]);
            // Each face becomes its three corner triangles and the middle one. Two levels take 20
            // faces to 80 and then 320, and 12 points to 42 and then 162.
            finer.push_back({f[0], ab, ca});
            finer.push_back({f[1], bc, ab});
            finer.push_back({f[2], ca, bc});
            finer.push_back({ab, bc, ca});
        }
        faces = std::move(finer);
    }
    // The nearest face plane decides the scale.
    double nearest = 1.0;
    // A face cuts inside the sphere its corners lie on, so its plane is nearer the centre than 1.
    // For the plain icosahedron the distance is about 0.7947, which makes the scale about 1.2584.
    for (const auto& f : faces)
    {
        const Vec3 a = points[static_cast<size_t>(f[0])], b = points[static_cast<size_t>(f[1])],
                   c = points[static_cast<size_t>(f[2])];
        const Vec3 normal = Normalize(Cross(b - a, c - a));
        nearest = std::min(nearest, std::fabs(Dot(normal, a)));
    }
    // A hair more than the exact scale keeps rounding to float from cutting into the sphere.
    const double scale = 1.0 / nearest * (1.0 + 1e-5);
    MeshBuild mesh{pathID, name, {}, {}};
    for (const Vec3& p : points)
    {
        // Longitude gives u and latitude v. The clamp matters because rounding can leave y a
        // little over 1 after normalizing, for which asin returns NaN.
        const double u = 0.5 + std::atan2(p.z, p.x) / (2 * kPi), v = 0.5 + std::asin(std::clamp(p.y, -1.0, 1.0)) / kPi;
        // The unscaled point is itself the unit normal; only the position is enlarged.
        mesh.Add(p * scale, p, u, v);
    }
    for (const auto& f : faces)
        mesh.Triangle(static_cast<uint16_t>(f[0]), static_cast<uint16_t>(f[1]), static_cast<uint16_t>(f[2]));
    return mesh;
}

// Apex at the origin, base the square (+-1, +-1) at z = 1: scaled by a spot light's range
// over its cone cotangent (x, y) and its range (z) it covers the cone.
MeshBuild Pyramid()
{
    MeshBuild mesh{10213, "pyramid.fbx", {}, {}};
    const Vec3 apex{0, 0, 0};
    const Vec3 corners[4] = {{-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}};
    // Four sides with three vertices each, the apex repeated, so that each side keeps its own flat
    // normal.
    for (int i = 0; i < 4; ++i)
    {
        const Vec3 b = corners[i], c = corners[(i + 1) % 4];
        // From the axis at half height to the middle of the base edge, which leaves the pyramid
        // through this side. For the first side that is (0, -1, 1) - (0, 0, 0.5) = (0, -1, 0.5).
        const Vec3 outward = (b + c) * 0.5 - Vec3{0, 0, 0.5};
        // The sign of the cross product depends on the corner order, so it is checked against
        // `outward`. On the first side it is (0, 2, 2), whose dot product with (0, -1, 0.5) is -1;
        // flipped and normalized it becomes about (0, -0.707, -0.707).
        const Vec3 normal = Normalize(Cross(b - apex, c - apex) * (Dot(Cross(b - apex, c - apex), outward) < 0 ? -1 : 1));
        const uint16_t i0 = mesh.Add(apex, normal, 0.5, 1);
        const uint16_t i1 = mesh.Add(b, normal, 0, 0);
        const uint16_t i2 = mesh.Add(c, normal, 1, 0);
        mesh.Triangle(i0, i1, i2, outward);
    }
    const Vec3 back{0, 0, 1};
    // The base gets four vertices of its own, facing +z, rather than reusing the sides' corners
    // with their slanted normals.
    uint16_t base[4];
    for (int i = 0; i < 4; ++i)
        base[i] = mesh.Add(corners[i], back, corners[i].x * 0.5 + 0.5, corners[i].y * 0.5 + 0.5);
    mesh.Quad(base[0], base[1], base[2], base[3]);
    return mesh;
}

// ---- text output ----

std::string FloatText(double value)
{
    // Rounds to float first, so the text shows the value that will be stored; nine significant
    // digits are enough to read back the same float. For example, 0.1 is written as 0.100000001.
    const float f = static_cast<float>(value);
    char buffer[32];
    // The comparison is also true for negative zero, which is then written as "0" and not "-0".
    std::snprintf(buffer, sizeof(buffer), "%.9g", static_cast<double>(f == 0.0f ? 0.0f : f));
    return buffer;
}

// Two lowercase digits a byte, high half first, in memory order; the byte 12 becomes "0c".
void AppendHex(std::string& out, const void* data, size_t size)
{
    static const char kDigits[] = "0123456789abcdef";
    const auto* bytes = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; ++i)
    {
        out += kDigits[bytes[i] >> 4];
        out += kDigits[bytes[i] & 15];
    }
}

// Appends the float's four bytes, lowest first: 1.0 has the bits 3f800000 and is written 0000803f.
// Unlike FloatText it keeps the sign of a zero.
void AppendFloatLE(std::string& hex, double value)
{
    const float f = static_cast<float>(value);
    uint32_t bits;
    // Copying the bytes reads the bit pattern without breaking the aliasing rules, as a pointer
    // cast would.
    std::memcpy(&bits, &f, 4);
    // Shifting the value instead of dumping its memory gives the same byte order on every host.
    const uint8_t bytes[4] = {static_cast<uint8_t>(bits), static_cast<uint8_t>(bits >> 8),
                              static_cast<uint8_t>(bits >> 16), static_cast<uint8_t>(bits >> 24)};
    AppendHex(hex, bytes, 4);
}

// Writes the bounding box as centre and half size: the pyramid gives centre (0, 0, 0.5) and extent
// (1, 1, 0.5). The mesh must have a vertex, or the starting limits would go into the result.
void AppendBox(std::ostringstream& out, const MeshBuild& mesh)
{
    Vec3 lo{1e30, 1e30, 1e30}, hi{-1e30, -1e30, -1e30};
    for (const Vertex& vertex : mesh.vertices)
    {
        // The box of the stored (single-precision) positions.
        const Vec3 p{static_cast<float>(vertex.position.x), static_cast<float>(vertex.position.y),
                     static_cast<float>(vertex.position.z)};
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    const Vec3 centre = (lo + hi) * 0.5, extent = (hi - lo) * 0.5;
    out << "  float x " << FloatText(centre.x) << "\n  float y " << FloatText(centre.y) << "\n  float z "
        << FloatText(centre.z) << "\n  float x " << FloatText(extent.x) << "\n  float y " << FloatText(extent.y)
        << "\n  float z " << FloatText(extent.z) << "\n";
}

// Position (3 floats), normal (3), first UV set (2) and tangent (4) in one stream of
// 48-byte vertices; one sub-mesh of triangles.
void AppendMeshRow(std::ostringstream& out, MeshBuild mesh)
{
    // The mesh is taken by value because this fills in its tangents; the caller's copy stays as
    // built. It has to come before the vertex bytes are written below.
    ComputeTangents(mesh);
    constexpr int kStride = 48;
    // One bit for each channel present, in the order of the channel list below: bits 0, 1, 3 and 5
    // for position, normal, uv0 and tangent, 43 in all. Mask, list and stride have to change
    // together.
    constexpr uint32_t kChannels = 1u | 2u | 8u | 32u;
    out << "object " << mesh.pathID << " Mesh\n";
    out << "  string m_Name \"" << mesh.name << "\"\n";
    out << "  uint32 m_SubMeshes 1\n  uint32 firstByte 0\n  uint32 indexCount " << mesh.indices.size()
        << "\n  int32 topology 0\n  uint32 firstVertex 0\n  uint32 vertexCount " << mesh.vertices.size() << "\n";
    // The sub-mesh's box; as it covers all vertices, the box of the whole mesh near the end of the
    // row comes out the same.
    AppendBox(out, mesh);
    out << "  uint32 vertices 0\n  uint32 shapes 0\n  uint32 channels 0\n  uint32 fullWeights 0\n"
           "  uint32 m_BindPose 0\n  uint32 m_BoneNameHashes 0\n  uint32 m_RootBoneNameHash 0\n"
           "  uint8 m_MeshCompression 0\n  uint8 m_StreamCompression 0\n  bool m_IsReadable 1\n"
           "  bool m_KeepVertices 0\n  bool m_KeepIndices 0\n  align\n";
    std::string indexHex;
    for (uint16_t index : mesh.indices)
    {
        // Indices are stored low byte first, two bytes each, so the cube's 36 indices make a
        // buffer of 72 bytes.
        const uint8_t bytes[2] = {static_cast<uint8_t>(index), static_cast<uint8_t>(index >> 8)};
        AppendHex(indexHex, bytes, 2);
    }
    out << "  uint32 m_IndexBuffer " << mesh.indices.size() * 2 << "\n  bytes data " << indexHex << "\n  align\n";
    out << "  uint32 m_Skin 0\n  uint32 m_CurrentChannels " << kChannels << "\n  uint32 m_VertexCount "
        << mesh.vertices.size() << "\n";
    // Each channel: stream, offset, format (0 float), dimension.
    out << "  uint32 m_Channels 6\n  bytes position 00000003\n  bytes normal 000c0003\n  bytes color 00000000\n"
           "  bytes uv0 00180002\n  bytes uv1 00000000\n  bytes tangent 00200004\n";
    out << "  uint32 m_Streams 4\n";
    for (int s = 0; s < 4; ++s)
        out << "  uint32 channelMask " << (s == 0 ? kChannels : 0) << "\n  uint32 offset 0\n  uint8 stride "
            << (s == 0 ? kStride : 0) << "\n  uint8 dividerOp 0\n  uint16 frequency 0\n";
    std::string vertexHex;
    for (const Vertex& v : mesh.vertices)
    {
        // This order has to match the channel offsets above: 3 + 3 + 2 + 4 = 12 floats, or 48
        // bytes. The cube's 24 vertices give 1152 bytes.
        for (double value : {v.position.x, v.position.y, v.position.z, v.normal.x, v.normal.y, v.normal.z, v.u, v.v,
                             v.tangent[0], v.tangent[1], v.tangent[2], v.tangent[3]})
            AppendFloatLE(vertexHex, value);
    }
    out << "  uint32 m_DataSize " << mesh.vertices.size() * kStride << "\n  bytes data " << vertexHex << "\n  align\n";
    // The compressed block, empty: five float channels, then four integer ones.
    for (int i = 0; i < 5; ++i)
        out << "  uint32 m_NumItems 0\n  float m_Range 0\n  float m_Start 0\n  uint32 m_Data 0\n  uint8 m_BitSize 0\n"
               "  align\n";
    for (int i = 0; i < 6; ++i)
        out << "  uint32 m_NumItems 0\n  uint32 m_Data 0\n  uint8 m_BitSize 0\n  align\n";
    AppendBox(out, mesh);
    out << "  int32 m_MeshUsageFlags 0\n";
}

// A soft round spot: full alpha in the middle falling smoothly to none at the edge, in
// a 64 x 64 alpha texture clamped at its border.
void AppendSoftTextureRow(std::ostringstream& out)
{
    constexpr int kSize = 64;
    std::vector<uint8_t> texels(kSize * kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
        {
            // The texel's centre mapped to -1..1: x = 0 gives -0.984375 and x = 63 gives 0.984375.
            const double dx = (x + 0.5) / kSize * 2 - 1, dy = (y + 0.5) / kSize * 2 - 1;
            // Dividing by 63 / 64 makes the radius reach 1 at the centres of the outermost texels,
            // so the whole border is exactly 0. Clamping repeats that border outside the texture,
            // and any alpha left in it would show as streaks.
            const double r = std::min(1.0, std::sqrt(dx * dx + dy * dy) / (1.0 - 1.0 / kSize));
            const double falloff = 1.0 - r * r * (3 - 2 * r); // smoothstep from 1 to 0
            // The falloff stays within 0 to 1, so the rounded value fits a byte; the four middle
            // texels round to 255.
            texels[static_cast<size_t>(y * kSize + x)] = static_cast<uint8_t>(std::lround(falloff * 255.0));
        }
    std::string hex;
    AppendHex(hex, texels.data(), texels.size());
    out << "object 10001 Texture2D\n  string m_Name \"Soft.psd\"\n  int32 m_Width " << kSize << "\n  int32 m_Height "
        << kSize << "\n  int32 m_CompleteImageSize " << texels.size()
        << "\n  int32 m_TextureFormat 1\n  bool m_MipMap 0\n  bool m_IsReadable 0\n  bool m_ReadAllowed 1\n  align\n"
           "  int32 m_ImageCount 1\n  int32 m_TextureDimension 2\n  int32 m_FilterMode 1\n  int32 m_Aniso 1\n"
           "  float m_MipBias 0\n  int32 m_WrapMode 1\n  int32 m_LightmapFormat 0\n  int32 m_ColorSpace 0\n"
           "  int32 imageData "
        << texels.size() << "\n  bytes imageBytes " << hex << "\n  align\n";
}

// The shader text of text drawn with a font: the font texture's alpha times the colour,
// blended over what is there. Its Metal programs are content/builtin/metal_programs.py's
// translation of the OpenGL ES 3 one.
const char kFontShader[] = R"(Shader "GUI/Text Shader" {
    Properties {
        _MainTex ("Font Texture", 2D) = "white" {}
        _Color ("Text Color", Color) = (1, 1, 1, 1)
    }
    SubShader {
        Tags { "Queue" = "Transparent" "IgnoreProjector" = "True" "RenderType" = "Transparent" }
        Pass {
            Cull Off ZWrite Off
            Blend SrcAlpha OneMinusSrcAlpha
            Program "vp" {
                SubProgram "gles " {
                    Bind "vertex" Vertex
                    Bind "texcoord" TexCoord0
                    SetTexture [_MainTex] 2D
                    "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
varying mediump vec2 xlv_TEXCOORD0;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; xlv_TEXCOORD0 = _glesMultiTexCoord0.xy; }
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform lowp vec4 _Color;
varying mediump vec2 xlv_TEXCOORD0;
void main() { gl_FragColor = vec4(_Color.rgb, _Color.a * texture2D(_MainTex, xlv_TEXCOORD0).a); }
#endif
"
                }
                SubProgram "gles3 " {
                    Bind "vertex" Vertex
                    Bind "texcoord" TexCoord0
                    SetTexture [_MainTex] 2D
                    "!!GLES3
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
out mediump vec2 xlv_TEXCOORD0;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; xlv_TEXCOORD0 = _glesMultiTexCoord0.xy; }
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform lowp vec4 _Color;
in mediump vec2 xlv_TEXCOORD0;
out mediump vec4 _glesFragColor;
void main() { _glesFragColor = vec4(_Color.rgb, _Color.a * texture(_MainTex, xlv_TEXCOORD0).a); }
#endif
"
                }
                SubProgram "metal " {
                    Bind "vertex" Vertex
                    Bind "texcoord" TexCoord0
                    ConstBuffer "$Globals" 64
                    Matrix 0 [glstate_matrix_mvp]
                    "metal_vs
#include <metal_stdlib>
using namespace metal;
struct xlatMtlShaderInput {
  float4 _glesVertex [[attribute(0)]];
  float4 _glesMultiTexCoord0 [[attribute(1)]];
};
struct xlatMtlShaderOutput {
  float4 gl_Position [[position]];
  float2 xlv_TEXCOORD0;
};
struct xlatMtlShaderUniform {
  float4x4 glstate_matrix_mvp;
};
vertex xlatMtlShaderOutput xlatMtlMain (xlatMtlShaderInput _mtl_i [[stage_in]], constant xlatMtlShaderUniform& _mtl_u [[buffer(0)]])
{
  xlatMtlShaderOutput _mtl_o;
  _mtl_o.gl_Position = _mtl_u.glstate_matrix_mvp * _mtl_i._glesVertex;
  _mtl_o.xlv_TEXCOORD0 = _mtl_i._glesMultiTexCoord0.xy;
  return _mtl_o;
}
"
                }
            }
            Program "fp" {
                SubProgram "metal " {
                    ConstBuffer "$Globals" 16
                    Vector 0 [_Color]
                    SetTexture 0 [_MainTex] 2D 0
                    "metal_fs
#include <metal_stdlib>
using namespace metal;
struct xlatMtlShaderInput {
  float2 xlv_TEXCOORD0;
};
struct xlatMtlShaderOutput {
  half4 _glesFragData_0 [[color(0)]];
};
struct xlatMtlShaderUniform {
  float4 _Color;
};
fragment xlatMtlShaderOutput xlatMtlMain (xlatMtlShaderInput _mtl_i [[stage_in]], constant xlatMtlShaderUniform& _mtl_u [[buffer(0)]], texture2d<float> _MainTex [[texture(0)]], sampler _mtlsmp__MainTex [[sampler(0)]])
{
  xlatMtlShaderOutput _mtl_o;
  float4 _glesFragColor;
  _glesFragColor = float4(_mtl_u._Color.rgb, _mtl_u._Color.a * _MainTex.sample(_mtlsmp__MainTex, (_mtl_i.xlv_TEXCOORD0)).a);
  _mtl_o._glesFragData_0 = half4(_glesFragColor);
  return _mtl_o;
}
"
                }
            }
        }
    }
    Fallback Off
}
)";

// Turns a text into one quoted token on a single line. ReplaceBuiltinGeneratedRows works line by
// line and drops a row's old fields by their indentation, so a raw line break in the shader would
// cut its row in two.
std::string Quoted(const std::string& text)
{
    std::string out = "\"";
    for (char c : text)
    {
        // The backslash has to be escaped as well as the quote, or a backslash already in the text
        // would read as the start of an escape.
        if (c == '"' || c == '\\')
            out += '\\', out += c;
        else if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out + "\"";
}

// Writes two rows, the material first and then the shader. GeneratedRows cuts the result at the
// text "object 10101", so the order and that header must stay as they are.
void AppendFontRows(std::ostringstream& out)
{
    // The default font's material: the font texture (10103) drawn white with Font.shader.
    out << "object 10100 Material\n  string m_Name \"Arial.ttf\"\n  pptr m_Shader 0 10101\n"
           "  int32 m_ShaderKeywords 0\n  int32 m_CustomRenderQueue -1\n  int32 m_TexEnvs 1\n"
           "  string first \"_MainTex\"\n  pptr m_Texture 0 10103\n  float x 1\n  float y 1\n  float x 0\n"
           "  float y 0\n  int32 m_Floats 0\n  int32 m_Colors 1\n  string first \"_Color\"\n  color second 1 1 1 1\n";
    out << "object 10101 Shader\n  string m_Name \"Font.shader\"\n  string m_Script " << Quoted(kFontShader)
        << "\n  string m_PathName \"\"\n  int32 m_Dependencies 0\n  bool m_ShaderIsBaked 0\n  align\n";
}

// ---- the default skin ----

// The skin's textures: opaque 8 x 8 RGBA32 squares of an interior colour with a
// one-texel border 40 lighter, so a style border of 2 leaves only the interior inside.
struct SkinTexture
{
    int pathID;
    const char* name;
    uint8_t r, g, b;
};
// The ids are what the styles in AppendSkinRow refer to; a texture renumbered here has to be
// renumbered there too.
constexpr SkinTexture kSkinTextures[] = {
    {11001, "GameSkin/box.png", 40, 40, 40},
    {11002, "GameSkin/button active.png", 150, 150, 150},
    {11003, "GameSkin/button hover.png", 110, 110, 110},
    {11004, "GameSkin/button on hover.png", 120, 120, 140},
    {11005, "GameSkin/button on.png", 100, 100, 130},
    {11006, "GameSkin/button.png", 90, 90, 90},
    {11007, "GameSkin/horizontal scrollbar thumb.png", 120, 120, 120},
    {11008, "GameSkin/horizontal scrollbar.png", 50, 50, 50},
    {11009, "GameSkin/horizontalslider.png", 50, 50, 50},
    {11010, "GameSkin/slider thumb active.png", 150, 150, 150},
    {11011, "GameSkin/slider thumb.png", 120, 120, 120},
    {11012, "GameSkin/slidert humb hover.png", 135, 135, 135},
    {11013, "GameSkin/toggle active.png", 150, 150, 150},
    {11014, "GameSkin/toggle hover.png", 110, 110, 110},
    {11015, "GameSkin/toggle on hover.png", 120, 120, 140},
    {11016, "GameSkin/toggle on.png", 100, 100, 130},
    {11017, "GameSkin/toggle on active.png", 150, 150, 170},
    {11018, "GameSkin/toggle.png", 90, 90, 90},
    {11019, "GameSkin/vertical scrollbar thumb.png", 120, 120, 120},
    {11020, "GameSkin/vertical scrollbar.png", 50, 50, 50},
    {11021, "GameSkin/verticalslider.png", 50, 50, 50},
    {11022, "GameSkin/window on.png", 70, 70, 110},
    {11023, "GameSkin/window.png", 70, 70, 110},
    {11024, "GameSkin/textfield.png", 30, 30, 30},
    {11025, "GameSkin/textfield on.png", 45, 45, 45},
    {11026, "GameSkin/textfield hover.png", 38, 38, 38},
};

void AppendSkinTextureRow(std::ostringstream& out, const SkinTexture& texture)
{
    constexpr int kSize = 8;
    // The sum is formed as an int and capped: 240 would become 255 instead of wrapping round to
    // 24. The brightest channel painted, the warning sign's 215, reaches exactly 255.
    auto lighter = [](uint8_t v) { return static_cast<uint8_t>(std::min(255, v + 40)); };
    std::vector<uint8_t> texels;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
        {
            // Only the outermost ring of texels is lighter, which leaves a 6 x 6 interior. The
            // picture is symmetric, so the order of its rows makes no difference.
            const bool edge = x == 0 || y == 0 || x == kSize - 1 || y == kSize - 1;
            texels.push_back(edge ? lighter(texture.r) : texture.r);
            texels.push_back(edge ? lighter(texture.g) : texture.g);
            texels.push_back(edge ? lighter(texture.b) : texture.b);
            texels.push_back(255);
        }
    std::string hex;
    AppendHex(hex, texels.data(), texels.size());
    out << "object " << texture.pathID << " Texture2D\n  string m_Name \"" << texture.name << "\"\n  int32 m_Width "
        << kSize << "\n  int32 m_Height " << kSize << "\n  int32 m_CompleteImageSize " << texels.size()
        << "\n  int32 m_TextureFormat 4\n  bool m_MipMap 0\n  bool m_IsReadable 0\n  bool m_ReadAllowed 1\n  align\n"
           "  int32 m_ImageCount 1\n  int32 m_TextureDimension 2\n  int32 m_FilterMode 1\n  int32 m_Aniso 1\n"
           "  float m_MipBias 0\n  int32 m_WrapMode 1\n  int32 m_LightmapFormat 0\n  int32 m_ColorSpace 0\n"
           "  int32 imageData "
        << texels.size() << "\n  bytes imageBytes " << hex << "\n  align\n";
}

// One built-in style as the native style's stored form writes it.
struct SkinStyle
{
    const char* name;
    // Backgrounds of normal, hover, active, focused, onNormal, onHover, onActive, onFocused (0: none).
    std::array<int, 8> backgrounds{};
    uint8_t text = 255; // the grey of every look's text
    // Each holds left, right, top, bottom, in the order AppendSkinStyle writes them. The toggle's
    // padding {14, 0, 3, 0} is thus 14 pixels on the left and 3 at the top.
    std::array<int, 4> border{}, margin{}, padding{};
    int alignment = 0; // TextAnchor
    bool wordWrap = false;
    int clipping = 0;
    float contentOffsetX = 0, contentOffsetY = 0;
    float fixedWidth = 0, fixedHeight = 0;
    bool stretchWidth = true, stretchHeight = false;
};

// Writes the fields in the fixed order of the stored form, starting with the name. What SkinStyle
// does not hold (overflow, font, font size and style, rich text, image position) is the same for
// each style.
void AppendSkinStyle(std::ostringstream& out, const SkinStyle& style)
{
    // In the same order as SkinStyle::backgrounds, since one index is used for both.
    static const char* const kLooks[] = {"m_Normal",   "m_Hover",   "m_Active",   "m_Focused",
                                         "m_OnNormal", "m_OnHover", "m_OnActive", "m_OnFocused"};
    auto offsets = [&out](const char* name, const std::array<int, 4>& v) {
        out << "  int32 " << name << ".m_Left " << v[0] << "\n  int32 " << name << ".m_Right " << v[1] << "\n  int32 "
            << name << ".m_Top " << v[2] << "\n  int32 " << name << ".m_Bottom " << v[3] << "\n";
    };
    char grey[32];
    // Bytes become colours from 0 to 1: the box's 204 is written as 0.8 and the default 255 as 1.
    std::snprintf(grey, sizeof grey, "%.9g", style.text / 255.0);
    out << "  string m_Name \"" << style.name << "\"\n  align\n";
    for (int i = 0; i < 8; ++i)
        out << "  pptr " << kLooks[i] << ".m_Background 0 " << style.backgrounds[static_cast<size_t>(i)] << "\n  color "
            << kLooks[i] << ".m_TextColor " << grey << " " << grey << " " << grey << " 1\n";
    offsets("m_Border", style.border);
    offsets("m_Margin", style.margin);
    offsets("m_Padding", style.padding);
    offsets("m_Overflow", {0, 0, 0, 0});
    out << "  pptr m_Font 0 0\n  int32 m_FontSize 0\n  int32 m_FontStyle 0\n  int32 m_Alignment " << style.alignment
        << "\n  bool m_WordWrap " << (style.wordWrap ? 1 : 0) << "\n  bool m_RichText 1\n  align\n"
        << "  int32 m_TextClipping " << style.clipping << "\n  int32 m_ImagePosition 0\n"
        << "  float m_ContentOffset.x " << style.contentOffsetX << "\n  float m_ContentOffset.y " << style.contentOffsetY
        << "\n  float m_FixedWidth " << style.fixedWidth
        << "\n  float m_FixedHeight " << style.fixedHeight << "\n  bool m_StretchWidth " << (style.stretchWidth ? 1 : 0)
        << "\n  bool m_StretchHeight " << (style.stretchHeight ? 1 : 0) << "\n  align\n";
}

// The default skin: a script component of the GUISkin script (12001) without a game
// object; its fields are the font (none: the built-in "Arial.ttf"), the twenty
// built-in styles in the skin's field order, no custom styles and the settings.
void AppendSkinRow(std::ostringstream& out)
{
    const std::array<int, 4> two{2, 2, 2, 2}, four{4, 4, 4, 4};
    std::vector<SkinStyle> styles;
    // Appends in call order, and that order is the field order of the stored skin: moving a call
    // would hand one control's style to another.
    auto add = [&styles](SkinStyle style) { styles.push_back(style); };
    add({.name = "box", .backgrounds = {11001}, .text = 204, .border = two, .margin = four, .padding = four,
         .alignment = 1});
    // The eight looks in order: 11006 normal, 11003 hover, 11002 active, none focused, then 11005,
    // 11004, 11002 and none for the same looks when on. A shorter list, as for the box, leaves the
    // remaining looks at 0.
    add({.name = "button", .backgrounds = {11006, 11003, 11002, 0, 11005, 11004, 11002, 0}, .border = two,
         .margin = four, .padding = {6, 6, 3, 3}, .alignment = 4});
    add({.name = "toggle", .backgrounds = {11018, 11014, 11013, 0, 11016, 11015, 11017, 0}, .border = two,
         .margin = four, .padding = {14, 0, 3, 0}});
    add({.name = "label", .padding = {3, 3, 3, 3}, .wordWrap = true});
    add({.name = "textfield", .backgrounds = {11024, 11026, 0, 11025, 11025, 0, 0, 0}, .border = two,
         .margin = four, .padding = {3, 3, 3, 3}, .clipping = 1});
    add({.name = "textarea", .backgrounds = {11024, 11026, 0, 11025, 11025, 0, 0, 0}, .border = two,
         .margin = four, .padding = {3, 3, 3, 3}, .wordWrap = true, .clipping = 1});
    // The window's title is its style's content: the offset draws it in the top 20
    // pixels of padding, above the window's laid-out contents.
    add({.name = "window", .backgrounds = {11023, 0, 0, 0, 11022, 0, 0, 0}, .border = two,
         .padding = {8, 8, 20, 8}, .alignment = 1, .contentOffsetY = -18});
    add({.name = "horizontalslider", .backgrounds = {11009}, .border = two, .margin = four, .fixedHeight = 12});
    add({.name = "horizontalsliderthumb", .backgrounds = {11011, 11012, 11010}, .border = two, .fixedWidth = 12,
         .fixedHeight = 12});
    add({.name = "verticalslider", .backgrounds = {11021}, .border = two, .margin = four, .fixedWidth = 12,
         .stretchWidth = false, .stretchHeight = true});
    add({.name = "verticalsliderthumb", .backgrounds = {11011, 11012, 11010}, .border = two, .fixedWidth = 12,
         .fixedHeight = 12, .stretchWidth = false});
    add({.name = "horizontalscrollbar", .backgrounds = {11008}, .border = two, .margin = four, .fixedHeight = 15});
    add({.name = "horizontalscrollbarthumb", .backgrounds = {11007}, .border = two, .fixedHeight = 13});
    // The scroll bars' end buttons have no background, size, margin or padding; their entries are
    // still needed to hold their places in the field order.
    add({.name = "horizontalscrollbarleftbutton", .stretchWidth = false});
    add({.name = "horizontalscrollbarrightbutton", .stretchWidth = false});
    add({.name = "verticalscrollbar", .backgrounds = {11020}, .border = two, .margin = four, .fixedWidth = 15,
         .stretchWidth = false, .stretchHeight = true});
    add({.name = "verticalscrollbarthumb", .backgrounds = {11019}, .border = two, .fixedWidth = 13,
         .stretchWidth = false, .stretchHeight = true});
    add({.name = "verticalscrollbarupbutton", .stretchWidth = false});
    add({.name = "verticalscrollbardownbutton", .stretchWidth = false});
    add({.name = "scrollview"});
    // The header fields come before the styles and the settings after them; no count is written
    // for the styles, so their number is fixed by the format.
    out << "object 11000 RiziBehaviour\n  pptr m_GameObject 0 0\n  uint8 m_Enabled 1\n  align\n"
           "  pptr m_Script 0 12001\n  string m_Name \"GameSkin\"\n  pptr m_Font 0 0\n";
    for (const SkinStyle& style : styles)
        AppendSkinStyle(out, style);
    out << "  int32 m_CustomStyles 0\n  bool m_DoubleClickSelectsWord 1\n  align\n"
           "  bool m_TripleClickSelectsLine 1\n  align\n  color m_CursorColor 1 1 1 1\n"
           "  float m_CursorFlashSpeed -1\n  color m_SelectionColor 0.5 0.5 1 1\n";
}

// One generated row: its path id, class and text.
struct Row
{
    // Has to equal the id in the header line of `text`, as ReplaceBuiltinGeneratedRows finds the
    // row by this number and copies the text as it is.
    int pathID;
    std::string className;
    std::string text;
};

// Builds each row anew on every call, in an order that is fixed but not sorted by id: 10411 comes
// after 11000. Ids must be unique, because the replacing function keeps one row for an id.
std::vector<Row> GeneratedRows()
{
    std::vector<Row> rows;
    // Runs the writer at once into a stream of its own, so lambdas may capture the loop variable
    // by reference.
    auto add = [&rows](int pathID, const char* className, auto&& write) {
        std::ostringstream out;
        write(out);
        rows.push_back({pathID, className, out.str()});
    };
    add(10001, "Texture2D", AppendSoftTextureRow);
    add(10100, "Material", [](std::ostringstream& out) {
        std::ostringstream both;
        AppendFontRows(both);
        const std::string text = both.str();
        // Keeps what precedes the shader's header. The material's own reference reads "m_Shader 0
        // 10101", without the word "object", so the search does not stop too early.
        out << text.substr(0, text.find("object 10101"));
    });
    // The other half of the same text, from the shader's header to the end.
    add(10101, "Shader", [](std::ostringstream& out) {
        std::ostringstream both;
        AppendFontRows(both);
        const std::string text = both.str();
        out << text.substr(text.find("object 10101"));
    });
    // Some shapes appear twice under different ids and names with the same geometry, such as 10200
    // and 10207, so either can be looked up.
    const MeshBuild meshes[] = {
        Sphere(10200, "Sphere.fbx", 0.5, 0, 24, 16),
        Cube(),
        Cylinder(10203, "Cylinder.fbx", 24),
        Plane(10204, "Plane.fbx", 10),
        Sphere(10205, "Capsule.fbx", 0.5, 0.5, 24, 16),
        Cylinder(10206, "New-Cylinder.fbx", 24),
        Sphere(10207, "New-Sphere.fbx", 0.5, 0, 24, 16),
        Sphere(10208, "New-Capsule.fbx", 0.5, 0.5, 24, 16),
        Plane(10209, "New-Plane.fbx", 10),
        QuadMesh(),
        Icosphere(10211, "icosphere.fbx", 2),
        Icosphere(10212, "icosahedron.fbx", 0),
        Pyramid(),
    };
    for (const MeshBuild& mesh : meshes)
        add(mesh.pathID, "Mesh", [&mesh](std::ostringstream& out) { AppendMeshRow(out, mesh); });
    add(11000, "RiziBehaviour", AppendSkinRow);
    // The authorization dialog's icon: an amber square with a lighter rim.
    static constexpr SkinTexture kWarningSign{10411, "WarningSign.psd", 215, 150, 20};
    add(kWarningSign.pathID, "Texture2D", [](std::ostringstream& out) { AppendSkinTextureRow(out, kWarningSign); });
    for (const SkinTexture& texture : kSkinTextures)
        add(texture.pathID, "Texture2D", [&texture](std::ostringstream& out) { AppendSkinTextureRow(out, texture); });
    return rows;
}

// "object <id> <class>" at the start of a line: the id and class.
bool ReadObjectLine(const std::string& line, int& pathID, std::string& className)
{
    // The word has to stand at the very start, so an indented field line is not taken for a
    // header.
    if (line.rfind("object ", 0) != 0)
        return false;
    std::istringstream in(line.substr(7));
    // False unless both a number that fits an int and a class name follow; such a line is then
    // treated as ordinary text by the caller.
    return static_cast<bool>(in >> pathID >> className);
}
} // namespace

// Each row ends with a line break, so the texts can be joined without a separator.
std::string BuiltinGeneratedRows()
{
    std::string out;
    for (const Row& row : GeneratedRows())
        out += row.text;
    return out;
}

// Copies the text, putting the new version of each generated object where the old one stood and
// adding the absent ones at the end. Other objects, comments and blank lines stay as they are, and
// running it on its own output changes nothing. When it returns false, `out` holds only part of
// the result. `text` and `out` must be different strings, as `out` is cleared before `text` is
// read.
bool ReplaceBuiltinGeneratedRows(const std::string& text, std::string& out, std::string& error)
{
    const std::vector<Row> rows = GeneratedRows();
    // Points into `rows`, which therefore must not change or go away while the map is in use.
    std::map<int, const Row*> byID;
    for (const Row& row : rows)
        byID[row.pathID] = &row;
    std::map<int, bool> written;
    out.clear();
    std::istringstream in(text);
    std::string line;
    bool skipping = false;
    while (std::getline(in, line))
    {
        int pathID = 0;
        std::string className;
        if (ReadObjectLine(line, pathID, className))
        {
            // Any header ends the object before it, including one whose fields were being dropped.
            skipping = false;
            auto found = byID.find(pathID);
            if (found != byID.end())
            {
                // An id used for another class means the text and the generator disagree about the
                // object. A text with "object 10202 Texture2D" stops with "object 10202 is a
                // Texture2D, not a Mesh" instead of losing that texture.
                if (className != found->second->className)
                {
                    error = "object " + std::to_string(pathID) + " is a " + className + ", not a " +
                            found->second->className;
                    return false;
                }
                // The new text brings its own header, so the old header is skipped along with the
                // indented lines that follow. An id that occurs twice in the text is replaced both
                // times.
                out += found->second->text;
                written[pathID] = true;
                skipping = true;
                continue;
            }
        }
        else if (skipping && line.rfind("  ", 0) == 0)
            continue;
        else
            skipping = false;
        // Reached by lines outside a replaced object; the first line without the two-space indent,
        // even an empty one, ends the skipping and is itself kept.
        out += line;
        // getline removes the line break, so it is put back; the last line gets one even if the
        // input had none, which keeps a row appended below on a line of its own.
        out += '\n';
    }
    // Generated objects the text did not contain, in the order of GeneratedRows. For an empty text
    // the result equals BuiltinGeneratedRows.
    for (const Row& row : rows)
        if (!written[row.pathID])
            out += row.text;
    return true;
}
} // namespace serialized
