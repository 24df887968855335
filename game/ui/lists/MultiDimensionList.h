#pragma once
// The grid list the game's draggable panel reads for its vertical bar: where the
// content starts and ends, how many rows it has and how many fit the view. The list
// itself (its rows, recycling and data) is built with the game's other lists.
#include "api/Behaviours.h"
#include "api/values/Vector.h"

namespace game
{
// The direction a list runs in, shared by the game's lists.
enum class ListType : int32_t
{
    Horizontal = 0,
    Vertical = 1,
};

class MultiDimensionList : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(MultiDimensionList, VantaEngine::RiziBehaviour)

public:
    VantaEngine::Vector3 startPos;
    float maxOnScreen;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    // The content's end position; the start while the list has no rows.
    virtual VantaEngine::Vector3 GetEndPos() { return startPos; }
    virtual int32_t GetRowCount() { return 0; }
};
}
