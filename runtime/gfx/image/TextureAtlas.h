#pragma once
// Packing 2D textures into one atlas texture: sizes by powers of two up to a limit, a
// tree of two-way splits of the free space, DXT1/DXT5 atlases of block-compressed
// sources, 16-bit atlases of 16-bit sources, ARGB32 otherwise.
#include "runtime/core/math/Bounds.h"

class Texture2D;

// One node of the packing tree; only leaves hold images.
struct AtlasNode
{
    AtlasNode* child[2] = {nullptr, nullptr};
    float x = 0, y = 0, width = 0, height = 0;
    bool used = false;

    AtlasNode() = default;
    AtlasNode(float ax, float ay, float aw, float ah) : x(ax), y(ay), width(aw), height(ah) {}
    ~AtlasNode() { Reset(); }
    AtlasNode(const AtlasNode&) = delete;
    AtlasNode& operator=(const AtlasNode&) = delete;

    // Frees the children and clears the used mark.
    void Reset();
    // Places an image of (width, height) plus padding; null when it does not fit. With
    // alignTo4 placements stay on multiples of 4.
    AtlasNode* Insert(float width, float height, float padding, bool alignTo4);
};

// Packs the textures into the atlas and gives each input its rectangle in [0, 1] atlas
// coordinates ((0, 0, 0, 0) for a null input; duplicates share one place). With
// `upload` the atlas's mip levels are rebuilt and it is uploaded (and, with
// makeNoLongerReadable, gives its pixels up). False (atlas and rectangles untouched)
// when the images do not fit even after 100 shrinks.
bool PackTexturesIntoAtlas(Texture2D* atlas, int maxSize, int count, Texture2D* const* textures, Rectf* rects,
                           int padding, bool upload, bool makeNoLongerReadable);
// The packer proper, on textures without duplicates or nulls.
bool PackUniqueTextures(Texture2D* atlas, int limit, int count, Texture2D* const* uniqueTextures, Rectf* rects,
                        int padding, int initFlags);
