/*
 * Turns a position into 27 blended spherical-harmonics values by stepping through neighbouring
 * cells and weighting the probes of the cell where it stops. GetRendererProbeSH asks
 * RendererUsesLightProbes, then runs GetInterpolatedProbe, which checks the arrays, walks with
 * FindTetrahedron and sums with AccumulateCoefficients. The weights from GetBarycentrics drive the
 * walk: their signs tell whether the position is inside, and the least one picks the face to
 * cross. The renderer's cached cell carries over between queries, so a position on a cell boundary
 * can end in a different cell depending on the query before.
 */
#include "runtime/render/lighting/LightProbes.h"

#include "runtime/objects/ClassRegistration.h"
#include "runtime/render/Renderer.h"
#include "runtime/render/lighting/LightmapSettings.h"
#include "runtime/serialize/TransferUtility.h"
#include "runtime/serialize/TypeTree.h"

#include <cmath>
#include <cstring>

namespace
{
constexpr uint32_t kMetaProbeArray = 1;
constexpr uint32_t kMetaVectorElement = 0x200000;

// Marks the element node of the array field just transferred as a vector.
template <class TransferFunction>
void MarkLastArrayElementAsVector(TransferFunction& transfer)
{
    // Other transfers discard this block at compile time. The mark lands on the current node's
    // last child, so the call must directly follow the transfer of its array.
    if constexpr (TransferFunction::IsTypeTreeTransfer())
    {
        TypeTree* current = transfer.GetCurrent();
        if (!current || current->m_Children.empty())
            return;
        const TypeTree* element = FindTypeTreeNodeByPath(current->m_Children.back(), "Array.data");
        if (element)
            const_cast<TypeTree*>(element)->m_MetaFlag |= kMetaVectorElement;
    }
}

bool IsFinite(const Vector3f& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

float Cross2(float ax, float ay, float bx, float by)
{
    return ax * by - ay * bx;
}

// The real root of t^3 + a t^2 + b t + c = 0 (the one of the three-real-roots case
// that the trigonometric form gives first).
double SolveCubic(double a, double b, double c)
{
    // With t = x - a/3 the equation becomes x^3 + 3q x + 2r = 0; the sign of d = q^3 + r^2 then
    // separates the cases.
    const double a3 = a / 3.0;
    const double q = b / 3.0 - a3 * a3;
    const double r = a3 * a3 * a3 - a3 * b / 2.0 + c / 2.0;
    const double d = q * q * q + r * r;
    if (d >= 0.0)
    {
        double u = std::sqrt(d) - r;
        // std::pow gives NaN for a negative base with a fractional exponent, hence the split by
        // sign. For t^3 - 8 = 0: q = 0, r = -4, d = 16, u = 2, root 2.
        u = u <= 0.0 ? -std::pow(-u, 1.0 / 3.0) : std::pow(u, 1.0 / 3.0);
        return u - a3 - q / u;
    }
    // Here q is negative and |r| < m, which keeps std::acos in range. theta / 3 is at most 60
    // degrees, so this is the largest root: for roots 1, 2 and 3, q = -1/3, r = 0, theta is 90
    // degrees and the result is 1 + 2 = 3.
    const double m = std::sqrt(-q * q * q);
    const double theta = std::acos(-r / m);
    const double k = std::pow(m, 1.0 / 3.0);
    return (k - q / k) * std::cos(theta / 3.0) - a3;
}

// Takes the root with the positive square root: 1, -3, 2 gives 2. A nearly zero a leaves the
// linear equation. Without a real root, or with b nearly zero too, the answer is 0, which leaves
// the hull face unextended.
double SolveQuadratic(double a, double b, double c)
{
    if (std::fabs(a) >= 1e-5)
    {
        const double d = b * b - 4.0 * a * c;
        return d < 0.0 ? 0.0 : (std::sqrt(d) - b) * 0.5 / a;
    }
    return std::fabs(b) <= 1e-5 ? 0.0 : -c / b;
}
} // namespace

// The order of the calls is the order of the fields in the record, so moving one changes the
// stored layout.
template <class TransferFunction>
void LightProbes::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_BakedPositions, "bakedPositions", kMetaProbeArray);
    MarkLastArrayElementAsVector(transfer);
    transfer.Transfer(m_BakedCoefficients, "bakedCoefficients");
    transfer.Transfer(m_Tetrahedra, "tetrahedra", kMetaProbeArray);
    transfer.Transfer(m_HullRays, "hullRays", kMetaProbeArray);
    MarkLastArrayElementAsVector(transfer);
}

IMPLEMENT_OBJECT_SERIALIZE(LightProbes)

void LightProbes::RegisterClass()
{
    RegisterClassRecordOf<LightProbes>("LightProbes", false);
}

bool LightProbes::GetBarycentrics(const Vector3f& p, int cell, float weights[4], float& t) const
{
    if (cell < 0 || cell >= GetTetrahedronCount())
        return false;
    const Tetrahedron& tet = m_Tetrahedra[static_cast<uint32_t>(cell)];
    const int probes = GetProbeCount();
    const bool outer = tet.indices[3] < 0;
    for (int i = 0; i < (outer ? 3 : 4); ++i)
        if (tet.indices[i] < 0 || tet.indices[i] >= probes)
            return false;
    const Matrix3x4f& m = tet.matrix;
    if (!outer)
    {
        // The matrix maps the offset from vertex 3 to the first three weights; the fourth brings
        // the sum to 1.
        const Vector3f d = p - m_BakedPositions[static_cast<uint32_t>(tet.indices[3])];
        for (int r = 0; r < 3; ++r)
            weights[r] = m.Get(r, 0) * d.x + m.Get(r, 1) * d.y + m.Get(r, 2) * d.z;
        weights[3] = 1.0f - weights[0] - weights[1] - weights[2];
        return true;
    }
    if (static_cast<int>(m_HullRays.Size()) != probes)
        return false;
    const Vector3f v[3] = {m_BakedPositions[static_cast<uint32_t>(tet.indices[0])],
                           m_BakedPositions[static_cast<uint32_t>(tet.indices[1])],
                           m_BakedPositions[static_cast<uint32_t>(tet.indices[2])]};
    const Vector3f rays[3] = {m_HullRays[static_cast<uint32_t>(tet.indices[0])],
                              m_HullRays[static_cast<uint32_t>(tet.indices[1])],
                              m_HullRays[static_cast<uint32_t>(tet.indices[2])]};
    // Which side of the hull face: the inner side sends the walk through neighbour 3.
    const float side = Dot(p - v[0], Cross(v[2] - v[0], v[1] - v[0]));
    t = side;
    if (side < 0.0f)
    {
        // Only weight 3 is negative, so FindTetrahedron crosses to neighbour 3. t keeps the signed
        // side value, not a root.
        weights[0] = weights[1] = weights[2] = 0.0f;
        weights[3] = -1.0f;
        return true;
    }
    // The rows applied to (p, 1) give the polynomial's coefficients, highest power first. Its root
    // t is the multiple of the hull rays at which the extended face passes through p. SolveCubic
    // takes the t^3 coefficient as 1, so a cubic cell's matrix must be scaled to that.
    float coefficient[3];
    for (int r = 0; r < 3; ++r)
        coefficient[r] = m.Get(r, 0) * p.x + m.Get(r, 1) * p.y + m.Get(r, 2) * p.z + m.Get(r, 3);
    const double root = tet.indices[3] == -1 ? SolveCubic(coefficient[0], coefficient[1], coefficient[2])
                                             : SolveQuadratic(coefficient[0], coefficient[1], coefficient[2]);
    t = static_cast<float>(root);
    const Vector3f e[3] = {v[0] + rays[0] * t, v[1] + rays[1] * t, v[2] + rays[2] * t};
    // 2-D barycentrics, dropping the axis along which the face normal is largest.
    const Vector3f n = Cross(e[1] - e[0], e[2] - e[0]);
    const float nx = std::fabs(n.x), ny = std::fabs(n.y), nz = std::fabs(n.z);
    // A face in the x-y plane has normal (0, 0, n), so x and y are kept; keeping z would collapse
    // the triangle to a line with area 0.
    int u = 1, w = 2; // the two axes kept
    if (nx >= ny && nx >= nz)
        u = 1, w = 2;
    else if (ny >= nz)
        u = 0, w = 2;
    else
        u = 0, w = 1;
    auto at = [](const Vector3f& vector, int axis) { return axis == 0 ? vector.x : axis == 1 ? vector.y : vector.z; };
    const float ax = at(e[0], u), ay = at(e[0], w);
    const float bx = at(e[1], u), by = at(e[1], w);
    const float cx = at(e[2], u), cy = at(e[2], w);
    const float px = at(p, u), py = at(p, w);
    // The area is signed and doubled; both the sign of the winding and the factor cancel in the
    // quotients below.
    const float area = Cross2(bx - ax, by - ay, cx - ax, cy - ay);
    weights[0] = Cross2(bx - px, by - py, cx - px, cy - py) / area;
    weights[1] = Cross2(cx - px, cy - py, ax - px, ay - py) / area;
    weights[2] = 1.0f - weights[0] - weights[1];
    weights[3] = 0.0f;
    return true;
}

bool LightProbes::FindTetrahedron(const Vector3f& position, int& cell, float weights[4], float& t) const
{
    const int count = GetTetrahedronCount();
    if (cell < 0 || cell >= count)
        cell = 0;
    // Enough history to notice 0, 1, 0: on the third step the cell equals beforePrevious.
    int previous = -1, beforePrevious = -1;
    for (int step = 0; step < count; ++step)
    {
        if (!GetBarycentrics(position, cell, weights, t))
        {
            cell = -1;
            return false;
        }
        if (weights[0] >= 0.0f && weights[1] >= 0.0f && weights[2] >= 0.0f && weights[3] >= 0.0f)
            return true;
        // Back in the cell of two steps before: the walk oscillates.
        if (cell == beforePrevious || step == count - 1)
            return true;
        // The face opposite the least weight, a tie going to the higher index. In the tests' unit
        // tetrahedron (1, 1, 1) has weights -2, 1, 1, 1 and leaves through face 0.
        int face = 3;
        if (weights[0] < weights[1] && weights[0] < weights[2] && weights[0] < weights[3])
            face = 0;
        else if (weights[1] < weights[2] && weights[1] < weights[3])
            face = 1;
        else if (weights[2] < weights[3])
            face = 2;
        const int next = m_Tetrahedra[static_cast<uint32_t>(cell)].neighbors[face];
        // The walk ends at the border with the present cell and its weights, which may be
        // negative.
        if (next < 0 || next >= count)
            return true;
        beforePrevious = previous;
        previous = cell;
        cell = next;
    }
    return true;
}

// Adds to what sh already holds, so the caller clears it first. A probe past the coefficient array
// is skipped without rescaling the other weights.
void LightProbes::AccumulateCoefficients(int cell, const float weights[4], float sh[27]) const
{
    if (cell < 0 || cell >= GetTetrahedronCount())
        return;
    const Tetrahedron& tet = m_Tetrahedra[static_cast<uint32_t>(cell)];
    const int vertices = tet.indices[3] < 0 ? 3 : 4;
    for (int i = 0; i < vertices; ++i)
    {
        const int probe = tet.indices[i];
        if (probe < 0 || probe >= static_cast<int>(m_BakedCoefficients.Size()))
            continue;
        const float* coefficients = m_BakedCoefficients[static_cast<uint32_t>(probe)].sh;
        for (int j = 0; j < 27; ++j)
            sh[j] += weights[i] * coefficients[j];
    }
}

void LightProbes::GetInterpolatedProbe(const Vector3f& position, Renderer* renderer, float sh[27], int& cell,
                                       float weights[4], float& t) const
{
    // Cleared before the checks so that the early returns leave zeros.
    std::memset(sh, 0, sizeof(float) * 27);
    const int count = GetTetrahedronCount();
    // The walk needs at least one cell, and NaN weights would fail its comparisons.
    if (count == 0 || !IsConsistent() || !IsFinite(position))
    {
        cell = -1;
        weights[0] = weights[1] = weights[2] = weights[3] = 0.0f;
        return;
    }
    if ((cell < 0 || cell >= count) && renderer)
        cell = renderer->GetLightProbeTetrahedronHint();
    FindTetrahedron(position, cell, weights, t);
    // Failure is read from the cell, not from the returned bool; the renderer's cached cell then
    // keeps its former value.
    if (cell < 0 || cell >= count)
    {
        weights[0] = weights[1] = weights[2] = weights[3] = 0.0f;
        return;
    }
    if (renderer)
        renderer->SetLightProbeTetrahedronHint(cell);
    AccumulateCoefficients(cell, weights, sh);
}

bool RendererUsesLightProbes(BaseRenderer* renderer)
{
    const Renderer* component = Renderer::FromBaseRenderer(renderer);
    if (!component || !component->GetUseLightProbes())
        return false;
    const LightProbes* probes = GetLightProbes();
    return probes && probes->GetTetrahedronCount() > 0;
}

// True means that the renderer takes probe light, not that a cell was found: arrays of unequal
// lengths still give true, with zeros in sh.
bool GetRendererProbeSH(BaseRenderer* renderer, const Vector3f& objectPosition, float sh[27])
{
    if (!RendererUsesLightProbes(renderer))
        return false;
    Renderer* component = Renderer::FromBaseRenderer(renderer);
    int cell = -1;
    float weights[4];
    float t = 0.0f;
    GetLightProbes()->GetInterpolatedProbe(component->GetLightProbePosition(objectPosition), component, sh, cell,
                                           weights, t);
    return true;
}
