#pragma once
// The scene's baked light probes: probe positions with nine spherical-harmonics
// coefficients per colour channel, and an offline tetrahedralisation of them whose
// hull faces extend to infinity along per-probe hull rays. A query walks from a start
// cell to the cell holding the position and blends that cell's probes
// barycentrically. The data comes from files: every index is checked before use.
#include "runtime/core/math/Vector.h"
#include "runtime/core/memory/DynamicArray.h"
#include "runtime/objects/NamedObject.h"

#include <cstdint>

class Renderer;

// A 3x4 matrix held column by column (element of row r, column c at c * 3 + r) and
// serialized row by row as "e00" .. "e23".
struct Matrix3x4f
{
    float m_Data[12] = {};

    float Get(int row, int column) const { return m_Data[column * 3 + row]; }
    void Set(int row, int column, float value) { m_Data[column * 3 + row] = value; }

    static const char* GetTypeString() { return "Matrix3x4f"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        static const char* const kNames[12] = {"e00", "e01", "e02", "e03", "e10", "e11",
                                               "e12", "e13", "e20", "e21", "e22", "e23"};
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 4; ++column)
                transfer.Transfer(m_Data[column * 3 + row], kNames[row * 4 + column]);
    }
};

// Coefficient k of channel c (red, green, blue) at 3k + c. Its serialized type name
// is "LightmapData", as the files have it.
struct LightProbeCoefficients
{
    float sh[27] = {};

    static const char* GetTypeString() { return "LightmapData"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        static const char* const kNames[27] = {
            "sh[0]",  "sh[1]",  "sh[2]",  "sh[3]",  "sh[4]",  "sh[5]",  "sh[6]",  "sh[7]",  "sh[8]",
            "sh[9]",  "sh[10]", "sh[11]", "sh[12]", "sh[13]", "sh[14]", "sh[15]", "sh[16]", "sh[17]",
            "sh[18]", "sh[19]", "sh[20]", "sh[21]", "sh[22]", "sh[23]", "sh[24]", "sh[25]", "sh[26]"};
        for (int i = 0; i < 27; ++i)
            transfer.Transfer(sh[i], kNames[i]);
    }
};

// One cell: an inner tetrahedron (four probe indices) or an outer cell (a hull face of
// three probes, "indices[3]" negative: -1 solves a cubic for the face's extension, any
// other negative value a quadratic). Neighbour i lies across the face opposite vertex
// i; an outer cell's neighbour 3 is the inner tetrahedron behind its hull face.
struct Tetrahedron
{
    int32_t indices[4] = {0, 0, 0, 0};
    int32_t neighbors[4] = {-1, -1, -1, -1};
    Matrix3x4f matrix;

    static const char* GetTypeString() { return "Tetrahedron"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(indices[0], "indices[0]");
        transfer.Transfer(indices[1], "indices[1]");
        transfer.Transfer(indices[2], "indices[2]");
        transfer.Transfer(indices[3], "indices[3]");
        transfer.Transfer(neighbors[0], "neighbors[0]");
        transfer.Transfer(neighbors[1], "neighbors[1]");
        transfer.Transfer(neighbors[2], "neighbors[2]");
        transfer.Transfer(neighbors[3], "neighbors[3]");
        transfer.Transfer(matrix, "matrix");
    }
};

class LightProbes : public NamedObject
{
public:
    using Super = NamedObject;
    static constexpr int kClassID = 197;

    LightProbes(MemoryLabel label, int mode) : NamedObject(label, mode) {}
    int GetClassID() const override { return kClassID; }

    DECLARE_OBJECT_TRANSFER_SLOTS()
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    static void RegisterClass();

    // Zeroes the 27 outputs, then blends the probes of the cell holding the position.
    // An out-of-range `cell` starts from the renderer's cached cell (when a renderer is
    // given), else from cell 0; the cell found is written back to `cell` and, when
    // valid, to the renderer's cache. An empty set, arrays of unequal lengths or a NaN
    // position give cell -1 and zero weights.
    void GetInterpolatedProbe(const Vector3f& position, Renderer* renderer, float sh[27], int& cell, float weights[4],
                              float& t) const;
    // The walk from `cell` (0 when out of range), at most one step per cell; stops in a
    // cell whose four weights are not negative, when it comes back to the cell of two
    // steps before, or at a neighbour that does not exist. False (cell -1) when a cell
    // names a probe that does not exist.
    bool FindTetrahedron(const Vector3f& position, int& cell, float weights[4], float& t) const;
    // The weights of the position in the cell; false when the cell or one of its probes
    // does not exist.
    bool GetBarycentrics(const Vector3f& position, int cell, float weights[4], float& t) const;
    // sh[j] += weights[i] * coefficients of probe i of the cell.
    void AccumulateCoefficients(int cell, const float weights[4], float sh[27]) const;

    int GetProbeCount() const { return static_cast<int>(m_BakedPositions.Size()); }
    int GetTetrahedronCount() const { return static_cast<int>(m_Tetrahedra.Size()); }
    // The arrays are consistent: one coefficient set and one hull ray per probe.
    bool IsConsistent() const
    {
        return m_BakedCoefficients.Size() == m_BakedPositions.Size() && m_HullRays.Size() == m_BakedPositions.Size();
    }

    DynamicArray<Vector3f> m_BakedPositions{kMemDynamicArray};
    DynamicArray<LightProbeCoefficients> m_BakedCoefficients{kMemDynamicArray};
    DynamicArray<Tetrahedron> m_Tetrahedra{kMemDynamicArray};
    DynamicArray<Vector3f> m_HullRays{kMemDynamicArray};
};

class BaseRenderer;

// Whether the renderer takes light from probes: a component renderer (not an
// intermediate one) with "m_UseLightProbes" set, in a scene whose light probes have at
// least one cell.
bool RendererUsesLightProbes(BaseRenderer* renderer);
// The probe light of a renderer for its spherical harmonics: the coefficients at its
// probe position (its anchor's position, else `objectPosition`), found from its cached
// cell, which is updated. False, with sh untouched, when the renderer takes no probe
// light (RendererUsesLightProbes). The forward light choice and the light pre-pass add
// these 27 values to the object's SH.
bool GetRendererProbeSH(BaseRenderer* renderer, const Vector3f& objectPosition, float sh[27]);
