#pragma once
// The row of element icons shown while the player builds a combo: one icon per
// unit chosen so far, popping in with a short punch, laid out in a centred row.
// The icons are made ahead on the HUD prefab; an icon is in use while active.
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "game/base/Task.h"
#include "game/battle/data/UnitDefinitions.h"
#include "objrt/coro.h"
#include "System/Collections/Generic/List.h"

namespace game
{
class ComboIndicatorHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(ComboIndicatorHandler, VantaEngine::RiziBehaviour)

public:
    using Objects = System::Collections::Generic::List<objrt::Ref<VantaEngine::GameObject>>;

    float m_interval;
    objrt::Ref<Objects> m_comboIndicationList;

    void ctor();
    void onComboUnitSelected(ELEMENT_TYPE element, int32_t index);
    void onComboUnitUnSelected(int32_t index);
    void clearIndicator();
    void updateIconPos();
};

class ElementIconHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(ElementIconHandler, VantaEngine::RiziBehaviour)

public:
    int32_t m_index;
    objrt::Ref<UlviBase::Task> m_scaleTask;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    int32_t get_index() { return m_index; }
    void set_index(int32_t value) { m_index = value; }
    float get_width() { return 71.0f; }
    void updateElement(ELEMENT_TYPE element, int32_t index);
    void startAppear();
    void closeAppear();
    objrt::Coro apearFlow();

    // The sprite of an element's icon.
    static objrt::Ref<System::String> SpriteOf(ELEMENT_TYPE element);
};
}
