#pragma once
// The content tool's terrain form: a TerrainData asset described in one quoted text of
// items separated by ';':
//   name Hill                        the asset's name
//   samples 65                       heightmap samples per side (16 * 2^levels + 1)
//   size 64 20 64                    world width, full height and length
//   height 2 + 16 * max(0, 1 - r*r)  the world height at every sample, from x and z (0 to 1
//                                    across the terrain) and r (the distance from the centre,
//                                    1 at the middle of an edge); + - * / ^, parentheses and
//                                    min, max, abs, sqrt, sin, cos, clamp
//   splat 401 15 15                  a splat: its texture's path id (this file), tile size x z
//   alphamap 410                     an alphamap texture's path id (this file), in order
//   alphamapresolution 32            the alphamaps' side (512 when not given)
//   basemapresolution 256            the base map's side (1024 when not given)
//   detailpatches 8 16               detail patches per side and cells per patch side
//                                    (0 and 16 when not given)
//   grass 420 1 2 0.8 1.6 0 COUNT    a grass detail prototype: its texture's path id (this
//                                    file), minimum and maximum width and height, render
//                                    mode (0 billboard, 1 vertex-lit, 2 waving), and the
//                                    objects per cell as a formula of x, z and r at the
//                                    cell's centre (rounded, clamped to 0-255)
//   treeprototype 510 1              a tree prototype: its prefab's path id (this file)
//                                    and bend factor
//   trees 300 7 3                    that many trees of the prototypes in turn, spread
//                                    over the terrain by a generator of that seed, on the
//                                    ground, none within the given world distance of the
//                                    centre, width and height scales 0.8 to 1.2
// The heights are clamped into [0, full height]; every patch's error and height range
// are computed as the engine stores them.
#include <cstdint>
#include <string>
#include <vector>

namespace serialized
{
class FieldWriter;

struct TerrainDescription
{
    std::string name;
    int samples = 33;
    float size[3] = {32.0f, 10.0f, 32.0f};
    std::string height = "0";
    struct Splat
    {
        int pathID = 0;
        float tileX = 15.0f, tileZ = 15.0f;
    };
    std::vector<Splat> splats;
    std::vector<int> alphamaps;
    int alphamapResolution = 512;
    int basemapResolution = 1024;
    int detailPatches = 0;
    int detailSamples = 16;
    struct Grass
    {
        int pathID = 0;
        float minWidth = 1.0f, maxWidth = 2.0f, minHeight = 1.0f, maxHeight = 2.0f;
        int mode = 2;
        std::string count = "0";
    };
    std::vector<Grass> grass;
    struct TreePrototype
    {
        int pathID = 0;
        float bendFactor = 1.0f;
    };
    std::vector<TreePrototype> treePrototypes;
    int treeCount = 0;
    uint32_t treeSeed = 1;
    float treeClearRadius = 0.0f;
};

// False (with the reason) for a description that is not one.
bool ParseTerrainDescription(const std::string& text, TerrainDescription& terrain, std::string& why);
// The formula's value at (x, z); false (with the reason) for a formula that does not parse.
bool EvaluateTerrainFormula(const std::string& formula, float x, float z, float& value, std::string& why);
// The asset's serialized body.
bool WriteTerrainData(const TerrainDescription& terrain, FieldWriter& fields, std::string& why);
} // namespace serialized
