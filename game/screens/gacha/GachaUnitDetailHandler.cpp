#include "game/screens/gacha/GachaUnitDetailHandler.h"

#include "game/base/Service.h"
#include "game/data/records/GachaRecords.h"
#include "game/screens/gacha/GachaScreenSceneHandler.h"
#include "game/screens/gacha/GachaUnitListHandler.h"
#include "game/ui/Extensions.h"
#include "game/ui/PopupService.h"

namespace game
{
using objrt::Ref;

void GachaUnitDetailHandler::Init(GachaType gachaType, Ref<Gacha> gachaData, Ref<ShardMap> duplicateUnitShardDictionary,
                                  Ref<Items> gachaItemList)
{
    m_gachaType = gachaType;
    m_nextGacha = gachaData;
    m_duplicateUnitShardDictionary = duplicateUnitShardDictionary;
    m_gachaItemList = gachaItemList;
    if (!VantaEngine::Object::op_Implicit(m_resultStrip))
        m_resultStrip = get_gameObject()->GetComponentInChildren<UIGachaResult>();
    if (VantaEngine::Object::op_Implicit(m_resultStrip))
        m_resultStrip->Init(gachaItemList ? gachaItemList : objrt::New<Items>());
}

void GachaUnitDetailHandler::OnContinueClicked()
{
    UlviBase::Service::Get<PopupService>()->CloseTopestPopup(true);
    VantaExtensions::DelegateExtensions::InvokeEvent(S().OnCloseEvent, objrt::Array<Ref<System::Object>>::New(0));
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::GachaUnitDetailHandler, "", "GachaUnitDetailHandler")
{
    using T = game::GachaUnitDetailHandler;
    c.StaticField("OnCloseEvent", &T::Statics::OnCloseEvent, Public);
    c.StaticField("OnGachaPurchaseMoreEvent", &T::Statics::OnGachaPurchaseMoreEvent, Public);
    c.Field("m_resultStrip", &T::m_resultStrip, Public);
    c.Field("m_gachaType", &T::m_gachaType, Private | NotSerialized);
    c.Field("m_nextGacha", &T::m_nextGacha, Private | NotSerialized);
    c.Field("m_duplicateUnitShardDictionary", &T::m_duplicateUnitShardDictionary, Private | NotSerialized);
    c.Field("m_gachaItemList", &T::m_gachaItemList, Private | NotSerialized);
    c.Method("Init", &T::Init, Public);
    c.Method("OnContinueClicked", &T::OnContinueClicked, Public);
}
