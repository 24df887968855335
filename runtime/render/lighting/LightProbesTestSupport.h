#pragma once
// Hand-made probe sets for tests, the fuzz seeds and the benchmark: a cloud of
// tetrahedra sharing faces, each hull face closed by an outer cell whose face extends
// along per-probe hull rays, with the matrices and polynomial rows the queries expect.
#include "runtime/render/lighting/LightProbes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <vector>

namespace probe_test
{
struct CellSpec
{
    std::array<int, 4> probes;
};

// Fills `probes` from positions and inner tetrahedra: the inner cells first (in the
// order given), then one outer cell per face that no other tetrahedron shares. Hull
// rays point from the centroid of all probes through each probe.
inline void BuildProbeSet(LightProbes& probes, const std::vector<Vector3f>& positions,
                          const std::vector<CellSpec>& tetrahedra)
{
    probes.m_BakedPositions.Resize(static_cast<uint32_t>(positions.size()));
    probes.m_HullRays.Resize(static_cast<uint32_t>(positions.size()));
    probes.m_BakedCoefficients.Resize(static_cast<uint32_t>(positions.size()));
    Vector3f centroid(0, 0, 0);
    for (const Vector3f& p : positions)
        centroid = centroid + p;
    centroid = centroid * (1.0f / static_cast<float>(positions.size()));
    for (size_t i = 0; i < positions.size(); ++i)
    {
        probes.m_BakedPositions[static_cast<uint32_t>(i)] = positions[i];
        Vector3f ray = positions[i] - centroid;
        const float length = Magnitude(ray);
        probes.m_HullRays[static_cast<uint32_t>(i)] = length > 0 ? ray * (1.0f / length) : Vector3f(0, 1, 0);
    }
    std::vector<Tetrahedron> cells;
    // Faces by their sorted probe triple: the cells that have them and at which vertex.
    std::map<std::array<int, 3>, std::vector<std::pair<int, int>>> faces;
    for (size_t c = 0; c < tetrahedra.size(); ++c)
    {
        Tetrahedron tet;
        const std::array<int, 4>& v = tetrahedra[c].probes;
        for (int i = 0; i < 4; ++i)
            tet.indices[i] = v[static_cast<size_t>(i)];
        // Rows of the inverse of [V0 - V3, V1 - V3, V2 - V3] (as columns).
        const Vector3f a = positions[static_cast<size_t>(v[0])] - positions[static_cast<size_t>(v[3])];
        const Vector3f b = positions[static_cast<size_t>(v[1])] - positions[static_cast<size_t>(v[3])];
        const Vector3f d = positions[static_cast<size_t>(v[2])] - positions[static_cast<size_t>(v[3])];
        const float det = Dot(a, Cross(b, d));
        const Vector3f rows[3] = {Cross(b, d) * (1.0f / det), Cross(d, a) * (1.0f / det), Cross(a, b) * (1.0f / det)};
        for (int r = 0; r < 3; ++r)
        {
            tet.matrix.Set(r, 0, rows[r].x);
            tet.matrix.Set(r, 1, rows[r].y);
            tet.matrix.Set(r, 2, rows[r].z);
        }
        for (int i = 0; i < 4; ++i)
        {
            std::array<int, 3> face;
            int k = 0;
            for (int j = 0; j < 4; ++j)
                if (j != i)
                    face[static_cast<size_t>(k++)] = v[static_cast<size_t>(j)];
            std::sort(face.begin(), face.end());
            faces[face].push_back({static_cast<int>(c), i});
        }
        cells.push_back(tet);
    }
    // Inner neighbours across shared faces.
    std::map<std::array<int, 3>, int> outerOfFace;
    for (auto& [face, owners] : faces)
    {
        if (owners.size() == 2)
        {
            cells[static_cast<size_t>(owners[0].first)].neighbors[owners[0].second] = owners[1].first;
            cells[static_cast<size_t>(owners[1].first)].neighbors[owners[1].second] = owners[0].first;
            continue;
        }
        // A hull face: an outer cell with the hull probes ordered so that
        // (V2 - V0) x (V1 - V0) points away from the inner cell.
        const int inner = owners[0].first;
        const int opposite = tetrahedra[static_cast<size_t>(inner)].probes[static_cast<size_t>(owners[0].second)];
        std::array<int, 3> h = face;
        const Vector3f& p0 = positions[static_cast<size_t>(h[0])];
        const Vector3f n =
            Cross(positions[static_cast<size_t>(h[2])] - p0, positions[static_cast<size_t>(h[1])] - p0);
        if (Dot(positions[static_cast<size_t>(opposite)] - p0, n) > 0)
            std::swap(h[1], h[2]);
        Tetrahedron outer;
        outer.indices[0] = h[0];
        outer.indices[1] = h[1];
        outer.indices[2] = h[2];
        outer.neighbors[3] = inner;
        // f(t) = ((P1 - P0) x (P2 - P0)) . (p - P0) with P_i = V_i + t R_i, by powers of t.
        const Vector3f v0 = positions[static_cast<size_t>(h[0])];
        const Vector3f r0 = probes.m_HullRays[static_cast<uint32_t>(h[0])];
        const Vector3f a1 = positions[static_cast<size_t>(h[1])] - v0;
        const Vector3f a2 = positions[static_cast<size_t>(h[2])] - v0;
        const Vector3f b1 = probes.m_HullRays[static_cast<uint32_t>(h[1])] - r0;
        const Vector3f b2 = probes.m_HullRays[static_cast<uint32_t>(h[2])] - r0;
        const Vector3f n0 = Cross(a1, a2);
        const Vector3f n1 = Cross(a1, b2) + Cross(b1, a2);
        const Vector3f n2 = Cross(b1, b2);
        const float cubic = -Dot(n2, r0);
        // Rows (linear part, constant) of the t^2, t^1 and t^0 coefficients.
        const Vector3f linear[3] = {n2, n1, n0};
        const float constant[3] = {-Dot(n2, v0) - Dot(n1, r0), -Dot(n1, v0) - Dot(n0, r0), -Dot(n0, v0)};
        const bool useCubic = std::fabs(cubic) > 1e-4f;
        outer.indices[3] = useCubic ? -1 : -2;
        const float scale = useCubic ? 1.0f / cubic : 1.0f;
        for (int r = 0; r < 3; ++r)
        {
            outer.matrix.Set(r, 0, linear[r].x * scale);
            outer.matrix.Set(r, 1, linear[r].y * scale);
            outer.matrix.Set(r, 2, linear[r].z * scale);
            outer.matrix.Set(r, 3, constant[r] * scale);
        }
        cells[static_cast<size_t>(inner)].neighbors[owners[0].second] = static_cast<int>(cells.size());
        outerOfFace[face] = static_cast<int>(cells.size());
        cells.push_back(outer);
    }
    // Outer neighbours: across the hull edge opposite hull vertex i lies the outer cell
    // of the other hull face with that edge.
    for (size_t c = 0; c < cells.size(); ++c)
    {
        Tetrahedron& outer = cells[c];
        if (outer.indices[3] >= 0)
            continue;
        for (int i = 0; i < 3; ++i)
        {
            const int e0 = outer.indices[(i + 1) % 3], e1 = outer.indices[(i + 2) % 3];
            for (const auto& [face, cell] : outerOfFace)
                if (cell != static_cast<int>(c) && std::find(face.begin(), face.end(), e0) != face.end() &&
                    std::find(face.begin(), face.end(), e1) != face.end())
                    outer.neighbors[i] = cell;
        }
    }
    probes.m_Tetrahedra.Resize(static_cast<uint32_t>(cells.size()));
    for (size_t c = 0; c < cells.size(); ++c)
        probes.m_Tetrahedra[static_cast<uint32_t>(c)] = cells[c];
}

// Four probes at the corners of the unit tetrahedron at the origin: cell 0 inside,
// cells 1 to 4 outside its faces. Probe i's coefficient j is 100 i + j.
inline void BuildUnitTetrahedron(LightProbes& probes)
{
    BuildProbeSet(probes, {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1)},
                  {{{0, 1, 2, 3}}});
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 27; ++j)
            probes.m_BakedCoefficients[static_cast<uint32_t>(i)].sh[j] = static_cast<float>(100 * i + j);
}
} // namespace probe_test
