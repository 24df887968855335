/*
 * Builds a row of dots from a template object and marks the current one by its scale.
 * CreateScrollIndicator stores the count and hands over to CreateIndicatorDots, which discards the
 * old dots, clones new ones and ends by calling setIndicator(0). After that setIndicator alone
 * moves the highlight, resizing the whole row each time. The methods share m_scrollCount and
 * m_indicatorList, so the dots have to be built before a highlight can show.
 */
#include "game/ui/lists/ScrollIndicator.h"

#include "api/VantaObject.h"
#include "game/base/D.h"
#include "game/widgets/UISprite.h"

#include <string>

namespace game
{
namespace VE = VantaEngine;
using objrt::Ref;
using VE::Vector3;

void ScrollIndicator::ctor()
{
    VE::RiziBehaviour::ctor();
    m_scrollCount = 1;
    m_indicatorList = objrt::New<ListRecycling::Items>();
}

void ScrollIndicator::CreateScrollIndicator(uint32_t count)
{
    // A count of 0 is warned about but still carried out: the old dots go, none are made and
    // setIndicator returns at once.
    if (count == 0)
        D::Warn(System::String::NewUtf8("Scroll Indicator Count Must be more than 0"), false);
    m_scrollCount = count;
    CreateIndicatorDots();
}

void ScrollIndicator::CreateIndicatorDots()
{
    while (m_indicatorList->get_Count() > 0)
    {
        const int32_t last = m_indicatorList->get_Count() - 1;
        Ref<VE::GameObject> dot = m_indicatorList->get_Item(last);
        m_indicatorList->RemoveAt(last);
        VE::Object::Destroy(dot);
    }
    // Without a template the row stays empty, since the old dots are already gone here.
    if (!VE::Object::op_Implicit(m_indicatorTemplate))
        return;
    // A count from a scene is bounded by what a row of dots can show.
    const uint32_t count = std::min<uint32_t>(m_scrollCount, 1024);
    const Vector3 scale = m_indicatorTemplate->get_transform()->get_localScale();
    for (uint32_t i = 0; i < count; ++i)
    {
        Ref<VE::GameObject> dot = VE::Object::Instantiate(m_indicatorTemplate).As<VE::GameObject>();
        Ref<VE::Transform> t = dot->get_transform();
        // The parent comes first, because the position and scale set next are relative to it.
        t->set_parent(get_transform());
        // Centres the row on the indicator: 4 dots with a gap of 20 stand at x = -30, -10, 10 and
        // 30, and a single dot at 0.
        t->set_localPosition(Vector3(m_gapSize * static_cast<float>(i) -
                                         m_gapSize * static_cast<float>(count - 1) * 0.5f,
                                     0.0f, 0.0f));
        t->set_localScale(scale);
        dot->set_name(System::String::NewUtf8(std::to_string(i)));
        Ref<UISprite> sprite = dot->GetComponent<UISprite>();
        if (VE::Object::op_Implicit(sprite))
            sprite->set_color(VE::Color(1.0f, 1.0f, 1.0f, 1.0f));
        m_indicatorList->Add(dot);
    }
    m_indicatorTemplate->SetActive(false);
    setIndicator(0);
}

void ScrollIndicator::setIndicator(uint32_t index)
{
    if (index >= m_scrollCount || m_scrollCount == 0)
        return;
    // Each dot starts again from the template's scale, which its sprite's pixel size
    // replaces where the sprite has one: repeated highlights never compound.
    const Vector3 base = VE::Object::op_Implicit(m_indicatorTemplate)
                             ? m_indicatorTemplate->get_transform()->get_localScale()
                             : Vector3(1.0f, 1.0f, 1.0f);
    for (int32_t i = 0; i < m_indicatorList->get_Count(); ++i)
    {
        Ref<VE::GameObject> dot = m_indicatorList->get_Item(i);
        Ref<VE::Transform> t = dot->get_transform();
        t->set_localScale(base);
        Ref<UISprite> sprite = dot->GetComponent<UISprite>();
        if (VE::Object::op_Implicit(sprite))
            sprite->MakePixelPerfect();
        // Read after MakePixelPerfect, so that the factor applies to the size the sprite has just
        // taken: a scale of 20 becomes 8 on each dot but the current one.
        const Vector3 s = t->get_localScale();
        t->set_localScale(static_cast<uint32_t>(i) == index ? s : s * 0.4f);
        dot->SetActive(true);
    }
}
}

#include "api/CommonClasses.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::ScrollIndicator, "", "ScrollIndicator")
{
    using T = game::ScrollIndicator;
    c.Field("m_indicatorTemplate", &T::m_indicatorTemplate, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_gapSize", &T::m_gapSize, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_scrollCount", &T::m_scrollCount, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_indicatorList", &T::m_indicatorList, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("CreateScrollIndicator", &T::CreateScrollIndicator, Public);
    c.Method("CreateIndicatorDots", &T::CreateIndicatorDots, Public);
    c.Method("setIndicator", &T::setIndicator, Public);
}
