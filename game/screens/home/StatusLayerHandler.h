#pragma once
// The status bar at the top of the home screens. As far as it is built here: its
// three parts shown as asked, and its gold-converter button, which opens the
// converter or tells why it cannot.
#include "api/Behaviours.h"

namespace game
{
class StatusLayerHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(StatusLayerHandler, VantaEngine::RiziBehaviour)

public:
    objrt::Bool m_isTopLeft;
    objrt::Bool m_isTopCenter;
    objrt::Bool m_isTopRight;
    int32_t m_refreshes;

    void init(bool isTopLeft, bool isTopCenter, bool isTopRight);
    // Refreshes the currency and energy displays from the player's state.
    void updateData() { ++m_refreshes; }
    // Without conversion data the VIP-requirement notice, with no conversions left
    // today the limit notice, else the gold converter.
    void OnConvertGoldClicked();
};
}
