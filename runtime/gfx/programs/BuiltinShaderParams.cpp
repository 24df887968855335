/*
 * Turns the fixed names that programs use for engine values into table indices and back, and fills
 * the block that stores the current values. A name's position in its table is its index, so the
 * tables, the header's enums and the value arrays must agree. Searches by name go through sorted
 * lists kept behind one process-wide pointer, built on first need and dropped by the clean-up; the
 * reverse direction reads the tables directly. SetBuiltinIndex uses those searches to note where a
 * program takes a state matrix or the scale.
 */
#include "runtime/gfx/programs/BuiltinShaderParams.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace
{
// The order is fixed by BuiltinVectorIndex: "vanta_LightPosition0" is the ninth entry and so has
// index 8, "_ProjectionParams" has 36 and the last entry 117. A name inserted in the middle shifts
// every later index away from those constants.
const char* const kBuiltinVectorNames[] = {
    "vanta_LightColor0", "vanta_LightColor1", "vanta_LightColor2", "vanta_LightColor3", "vanta_LightColor4",
    "vanta_LightColor5", "vanta_LightColor6", "vanta_LightColor7", "vanta_LightPosition0",
    "vanta_LightPosition1", "vanta_LightPosition2", "vanta_LightPosition3", "vanta_LightPosition4",
    "vanta_LightPosition5", "vanta_LightPosition6", "vanta_LightPosition7", "vanta_SpotDirection0",
    "vanta_SpotDirection1", "vanta_SpotDirection2", "vanta_SpotDirection3", "vanta_SpotDirection4",
    "vanta_SpotDirection5", "vanta_SpotDirection6", "vanta_SpotDirection7", "vanta_LightAtten0",
    "vanta_LightAtten1", "vanta_LightAtten2", "vanta_LightAtten3", "vanta_LightAtten4", "vanta_LightAtten5",
    "vanta_LightAtten6", "vanta_LightAtten7", "glstate_lightmodel_ambient", "_WorldSpaceLightPos0",
    "_LightColor0", "_WorldSpaceCameraPos", "_ProjectionParams", "_ScreenParams", "_ZBufferParams",
    "_LightPositionRange", "vanta_Ambient", "vanta_LightmapFade", "_ShadowOffsets0", "_ShadowOffsets1",
    "_ShadowOffsets2", "_ShadowOffsets3", "_LightShadowData", "vanta_LightShadowBias", "_LightSplitsNear",
    "_LightSplitsFar", "vanta_ShadowSplitSpheres0", "vanta_ShadowSplitSpheres1", "vanta_ShadowSplitSpheres2",
    "vanta_ShadowSplitSpheres3", "vanta_ShadowSplitSqRadii", "vanta_ShadowFadeCenterAndType", "vanta_SHAr",
    "vanta_SHAg", "vanta_SHAb", "vanta_SHBr", "vanta_SHBg", "vanta_SHBb", "vanta_SHC", "_Time", "_SinTime",
    "_CosTime", "_PiTime", "vanta_DeltaTime", "vanta_4LightPosX0", "vanta_4LightPosY0", "vanta_4LightPosZ0",
    "vanta_4LightAtten0", "vanta_LightmapST", "vanta_FogStart", "vanta_FogEnd", "vanta_FogDensity",
    "vanta_FogColor", "vanta_ColorSpaceGrey", "vanta_NPOTScale", "vanta_CameraWorldClipPlanes0",
    "vanta_CameraWorldClipPlanes1", "vanta_CameraWorldClipPlanes2", "vanta_CameraWorldClipPlanes3",
    "vanta_CameraWorldClipPlanes4", "vanta_CameraWorldClipPlanes5", "white_TexelSize", "black_TexelSize",
    "red_TexelSize", "gray_TexelSize", "grey_TexelSize", "grayscaleRamp_TexelSize", "greyscaleRamp_TexelSize",
    "bump_TexelSize", "lightmap_TexelSize", "vanta_Lightmap_TexelSize", "vanta_LightmapInd_TexelSize",
    "vanta_LightmapThird_TexelSize", "_LightTextureB0_TexelSize", "_GUIClipTexture_TexelSize",
    "_DitherMaskLOD_TexelSize", "vanta_RandomRotation16_TexelSize", "_glesFFColor", "_glesTextureEnvColor0",
    "_glesTextureEnvColor1", "_glesTextureEnvColor2", "_glesTextureEnvColor3", "_glesTextureEnvColor4",
    "_glesTextureEnvColor5", "_glesTextureEnvColor6", "_glesTextureEnvColor7", "_glesFrontMaterial.emission",
    "_glesFrontMaterial.ambient", "_glesFrontMaterial.diffuse", "_glesFrontMaterial.specular",
    "_glesFrontMaterial.shininess", "_glesAlphaTestReference", "_glesFogColor", "_glesFogParams",
};
// Checks the number of names only; two swapped names would still compile.
static_assert(sizeof(kBuiltinVectorNames) / sizeof(kBuiltinVectorNames[0]) == kBuiltinVectorCount);

// "_World2Shadow" to "_World2Shadow3" sit at 5 to 8, and BuildBuiltinNameLookup repeats these
// numbers for their aliases, so moving them means changing both places.
const char* const kBuiltinMatrixParamNames[] = {
    "vanta_MatrixV", "glstate_matrix_projection", "vanta_MatrixVP", "_WorldToCamera", "_CameraToWorld",
    "_World2Shadow", "_World2Shadow1", "_World2Shadow2", "_World2Shadow3", "vanta_LightmapMatrix", "_Projector",
    "_ProjectorDistance", "_ProjectorClip", "_GUIClipTextureMatrix", "_LightMatrix0",
};
static_assert(sizeof(kBuiltinMatrixParamNames) / sizeof(kBuiltinMatrixParamNames[0]) == kBuiltinMatrixParamCount);

// An index in this table is also the slot in BuiltinParamIndices::mat.
const char* const kBuiltinStateMatrixNames[] = {
    "glstate_matrix_mvp", "glstate_matrix_modelview0", "_Object2World", "_World2Object",
    "glstate_matrix_transpose_modelview0", "glstate_matrix_invtrans_modelview0", "glstate_matrix_texture0",
    "glstate_matrix_texture1", "glstate_matrix_texture2", "glstate_matrix_texture3", "glstate_matrix_texture4",
    "glstate_matrix_texture5", "glstate_matrix_texture6", "glstate_matrix_texture7", "_glesNormalMatrix",
};
static_assert(sizeof(kBuiltinStateMatrixNames) / sizeof(kBuiltinStateMatrixNames[0]) == kBuiltinStateMatrixCount);

const char* const kBuiltinTextureNames[] = {
    "white", "black", "red", "gray", "grey", "grayscaleRamp", "greyscaleRamp", "bump", "lightmap",
    "vanta_Lightmap", "vanta_LightmapInd", "vanta_LightmapThird", "_DitherMaskLOD", "vanta_RandomRotation16",
};
static_assert(sizeof(kBuiltinTextureNames) / sizeof(kBuiltinTextureNames[0]) == kBuiltinTextureCount);

const char* const kBuiltinScaleName = "vanta_Scale";

struct NameIndex
{
    const char* name;
    int index;
};
using NameList = std::vector<NameIndex>;

struct BuiltinNameLookup
{
    // One list per table, because the indices overlap: 0 is a valid answer in each of them, so the
    // list searched tells which value is meant.
    NameList stateMatrices, scale, vectors, matrixParams, textures;
};
// Null until the first build and again after the clean-up.
BuiltinNameLookup* g_Lookup = nullptr;

// Stores the pointers, not copies of the texts, so the names must outlive the list. The list is
// unsorted until SortList runs.
void AddTable(NameList& list, const char* const* names, int count)
{
    for (int i = 0; i < count; ++i)
        list.push_back({names[i], i});
}

void SortList(NameList& list)
{
    // Byte order by strcmp, the same order the binary search in FindInList relies on. Equal names
    // would end up in no fixed order, so each name should occur once per list.
    std::sort(list.begin(), list.end(),
              [](const NameIndex& a, const NameIndex& b) { return std::strcmp(a.name, b.name) < 0; });
}

bool FindInList(const NameList& list, const char* name, int& index)
{
    auto it = std::lower_bound(list.begin(), list.end(), name,
                               [](const NameIndex& entry, const char* n) { return std::strcmp(entry.name, n) < 0; });
    // lower_bound gives the first entry not less than the name, which may be a different, later
    // name; only the equality test makes it a hit. On a miss the caller's index stays as it was.
    if (it == list.end() || std::strcmp(it->name, name) != 0)
        return false;
    index = it->index;
    return true;
}

const BuiltinNameLookup& Lookup()
{
    if (!g_Lookup)
        BuildBuiltinNameLookup();
    return *g_Lookup;
}

// The alias texts live as long as the process; built once.
const std::vector<std::pair<std::string, int>>& VectorAliases()
{
    // The look-up lists keep c_str() pointers into these strings, so the vector must not change
    // after this initialiser; it also outlasts a clean-up and serves the next build.
    static const std::vector<std::pair<std::string, int>> aliases = [] {
        std::vector<std::pair<std::string, int>> list;
        for (int i = 0; i < 4; ++i)
        {
            // For i = 2, "glstate_light2_position" maps to 8 + 2 = 10, the index of
            // "vanta_LightPosition2". Only lights 0 to 3 get aliases, though the table has eight.
            std::string light = "glstate_light" + std::to_string(i);
            list.emplace_back(light + "_diffuse", kBuiltinVecLightColor0 + i);
            list.emplace_back(light + "_position", kBuiltinVecLightPosition0 + i);
            list.emplace_back(light + "_attenuation", kBuiltinVecLightAtten0 + i);
            list.emplace_back(light + "_spotDirection", kBuiltinVecSpotDirection0 + i);
        }
        return list;
    }();
    return aliases;
}

const char* TableName(const char* const* table, int count, int index)
{
    // Both bounds are tested, so a negative index gives null too.
    return index >= 0 && index < count ? table[index] : nullptr;
}
} // namespace

void BuildBuiltinNameLookup()
{
    // A second call keeps the existing lists, so references to them stay valid.
    if (g_Lookup)
        return;
    auto* lookup = new BuiltinNameLookup;
    AddTable(lookup->stateMatrices, kBuiltinStateMatrixNames, kBuiltinStateMatrixCount);
    lookup->scale.push_back({kBuiltinScaleName, 0});
    AddTable(lookup->vectors, kBuiltinVectorNames, kBuiltinVectorCount);
    // Aliases share the index of a base name and live only in the lists, which is why an index
    // never leads back to an alias.
    for (const auto& alias : VectorAliases())
        lookup->vectors.push_back({alias.first.c_str(), alias.second});
    AddTable(lookup->matrixParams, kBuiltinMatrixParamNames, kBuiltinMatrixParamCount);
    lookup->matrixParams.push_back({"vanta_World2Shadow", 5});
    lookup->matrixParams.push_back({"vanta_World2Shadow0", 5});
    lookup->matrixParams.push_back({"vanta_World2Shadow1", 6});
    lookup->matrixParams.push_back({"vanta_World2Shadow2", 7});
    lookup->matrixParams.push_back({"vanta_World2Shadow3", 8});
    AddTable(lookup->textures, kBuiltinTextureNames, kBuiltinTextureCount);
    // Sorting has to wait until the aliases are in, or the binary search could miss names.
    for (NameList* list : {&lookup->stateMatrices, &lookup->scale, &lookup->vectors, &lookup->matrixParams,
                           &lookup->textures})
        SortList(*list);
    // Published last, once the lists are complete and sorted.
    g_Lookup = lookup;
}

void CleanupBuiltinNameLookup()
{
    // Deleting null is harmless, so this may run before any build. Resetting the pointer lets the
    // next search build the lists again.
    delete g_Lookup;
    g_Lookup = nullptr;
}

bool FindBuiltinStateMatrix(const char* name, int& index)
{
    return FindInList(Lookup().stateMatrices, name, index);
}
bool FindBuiltinScale(const char* name, int& index)
{
    return FindInList(Lookup().scale, name, index);
}
bool FindBuiltinVector(const char* name, int& index)
{
    return FindInList(Lookup().vectors, name, index);
}
bool FindBuiltinMatrixParam(const char* name, int& index)
{
    return FindInList(Lookup().matrixParams, name, index);
}
bool FindBuiltinTexture(const char* name, int& index)
{
    return FindInList(Lookup().textures, name, index);
}

const char* GetBuiltinStateMatrixName(int index)
{
    return TableName(kBuiltinStateMatrixNames, kBuiltinStateMatrixCount, index);
}
const char* GetBuiltinMatrixParamName(int index)
{
    return TableName(kBuiltinMatrixParamNames, kBuiltinMatrixParamCount, index);
}
// An alias comes back as its base name: "glstate_light0_diffuse" is found at 0, and 0 gives
// "vanta_LightColor0".
const char* GetBuiltinVectorName(int index)
{
    return TableName(kBuiltinVectorNames, kBuiltinVectorCount, index);
}
const char* GetBuiltinTextureName(int index)
{
    return TableName(kBuiltinTextureNames, kBuiltinTextureCount, index);
}

bool BuiltinParamIndices::AllParamsUnused() const
{
    // 0 is a real position, so only negative values count as unused.
    for (const BuiltinParamIndex& entry : mat)
        if (entry.gpuIndex >= 0)
            return false;
    return scale.gpuIndex < 0;
}

// The state matrices are tried first, then the scale. A later call for the same name overwrites
// the earlier entry.
bool SetBuiltinIndex(BuiltinParamIndices& indices, const char* name, int gpuIndex, int rows, int cols, int cbID)
{
    int index = 0;
    if (FindBuiltinStateMatrix(name, index))
    {
        // "_Object2World" has index 2, so with gpuIndex 4 and 4 rows and columns mat[2] becomes
        // {4, 4, 4, cbID}.
        indices.mat[index] = {gpuIndex, static_cast<int16_t>(rows), static_cast<int16_t>(cols), cbID};
        return true;
    }
    if (FindBuiltinScale(name, index))
    {
        // The scale is one vector, so its row count is stored as 1 whatever the caller passed.
        indices.scale = {gpuIndex, 1, static_cast<int16_t>(cols), cbID};
        return true;
    }
    return false;
}

BuiltinShaderParamValues::BuiltinShaderParamValues()
{
    // The arrays of vectors and matrices have no initialisers of their own; the texture
    // environments do and need nothing here.
    std::memset(m_Vectors, 0, sizeof(m_Vectors));
    std::memset(m_Matrices, 0, sizeof(m_Matrices));
    // Light positions start as (1, 0, 0, 0) rather than as a zero vector, for indices 8 to 15.
    for (int i = 0; i < 8; ++i)
        m_Vectors[kBuiltinVecLightPosition0 + i].x = 1.0f;
    m_Scale = {0, 0, 0, 0};
}

void BuiltinShaderParamValues::SetMatrix(int index, const float m[16])
{
    // The size is taken from the member, 64 bytes; sizeof(m) would be that of a pointer, as an
    // array parameter decays. The index is not checked and must be below kBuiltinMatrixParamCount.
    std::memcpy(m_Matrices[index], m, sizeof(m_Matrices[index]));
}
