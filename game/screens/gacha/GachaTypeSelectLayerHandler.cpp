#include "game/screens/gacha/GachaTypeSelectLayerHandler.h"

#include "game/data/records/GachaRecords.h"
#include "game/screens/gacha/GachaScreenSceneHandler.h"
#include "game/ui/Extensions.h"
#include "objrt/box.h"

namespace game
{
using objrt::Ref;

namespace
{
Ref<Gacha> Find(const Ref<GachaTypeSelectLayerHandler::GachaList>& list, int32_t id)
{
    for (int32_t i = 0; list && i < list->get_Count(); ++i)
        if (Ref<Gacha> gacha = list->get_Item(i); gacha && static_cast<int32_t>(gacha->get_ID()) == id)
            return gacha;
    return nullptr;
}

void RaiseSelected(int32_t index, const Ref<GachaToken>& token)
{
    Ref<objrt::Array<Ref<System::Object>>> args = objrt::Array<Ref<System::Object>>::New(2);
    (*args)[0] = objrt::Box(index);
    (*args)[1] = token;
    VantaExtensions::DelegateExtensions::InvokeEvent(GachaTypeSelectLayerHandler::S().OnGachaSelected, args);
}
}

void GachaTypeSelectLayerHandler::initLayerWithGachaList(Ref<GachaList> gachaList)
{
    m_gachaList = gachaList;
}

Ref<GachaToken> GachaTypeSelectLayerHandler::MakeToken(Ref<GachaList> gachaList, int32_t singleId, int32_t multiId,
                                                       int32_t freeId)
{
    return objrt::New<GachaToken>(Find(gachaList, singleId), Find(gachaList, multiId), Find(gachaList, freeId));
}

void GachaTypeSelectLayerHandler::OnRegularSelected()
{
    using H = GachaScreenSceneHandler;
    RaiseSelected(0, MakeToken(m_gachaList, H::kRegularSingleId, H::kRegularMultiId, H::kRegularFreeId));
}

void GachaTypeSelectLayerHandler::OnPremiumSelected()
{
    using H = GachaScreenSceneHandler;
    RaiseSelected(1, MakeToken(m_gachaList, H::kPremiumSingleId, H::kPremiumMultiId, H::kPremiumFreeId));
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::GachaTypeSelectLayerHandler, "", "GachaTypeSelectLayerHandler")
{
    using T = game::GachaTypeSelectLayerHandler;
    c.StaticField("OnGachaSelected", &T::Statics::OnGachaSelected, Public);
    c.StaticField("OnRefreshGachaTimerEvent", &T::Statics::OnRefreshGachaTimerEvent, Public);
    c.Field("m_gachaMenuPanel", &T::m_gachaMenuPanel, Public);
    c.Field("m_gachaList", &T::m_gachaList, Private | NotSerialized);
    c.Method("initLayerWithGachaList", &T::initLayerWithGachaList, Public);
    c.Property("GetGachaMenuPanel", &T::get_GetGachaMenuPanel, nullptr, Public);
    c.Method("MakeToken", &T::MakeToken, Public | Static);
    c.Method("OnRegularSelected", &T::OnRegularSelected, Public);
    c.Method("OnPremiumSelected", &T::OnPremiumSelected, Public);
}
