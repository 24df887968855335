#pragma once
// The scroll state of one scroll view id, kept in the GUI state objects: what the last
// pass saw and, after a wheel event, the position the next pass takes.
#include "api/values/Geometry.h"
#include "api/values/Vector.h"
#include "objrt/register.h"

namespace VantaEngine
{
class ScrollViewState : public System::Object
{
    OBJRT_CLASS(ScrollViewState, System::Object)

public:
    Rect position;          // the view's rectangle in the last pass
    Rect visibleRect;       // the part of the content that can be seen
    Rect viewRect;          // the content's rectangle
    Vector2 scrollPosition; // the position to apply
    bool apply;             // the next BeginScrollView of this id takes scrollPosition

    void ctor() { System::Object::ctor(); }
};
} // namespace VantaEngine
