#pragma once
// Registration of the placement fields the energy-refill and equipment tooltips share,
// in the order both classes register them.
#include "objrt/register.h"

namespace game
{
template <class T, class C>
void RegisterTooltipFields(C& c)
{
    using namespace objrt::attrs;
    c.Field("uiCamera", &T::uiCamera, Public);
    c.Field("scalingTransitions", &T::scalingTransitions, Public);
    c.Field("m_tooltipDepth", &T::m_tooltipDepth, Public);
    c.Field("mTrans", &T::mTrans, Private | NotSerialized);
    c.Field("mTarget", &T::mTarget, Private | NotSerialized);
    c.Field("mCurrent", &T::mCurrent, Private | NotSerialized);
    c.Field("mPos", &T::mPos, Private | NotSerialized);
    c.Field("mSize", &T::mSize, Private | NotSerialized);
    c.Field("m_offsetx", &T::m_offsetx, Public);
    c.Field("m_offsety", &T::m_offsety, Public);
    c.Field("mWidgets", &T::mWidgets, Private | NotSerialized);
    c.Field("offsetToScreenRatio", &T::offsetToScreenRatio, Public);
}
}
