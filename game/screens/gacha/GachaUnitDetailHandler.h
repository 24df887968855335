#pragma once
// The units one summoning can give.
// The popup service opens it and calls its initialisation; the screen itself
// fills the bodies in.
#include "api/Behaviours.h"
#include "System/Collections/Generic/Dictionary.h"
#include "System/Collections/Generic/List.h"

namespace game
{
class Gacha;
class GachaItem;
enum class GachaType : int32_t;

class GachaUnitDetailHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(GachaUnitDetailHandler, VantaEngine::RiziBehaviour)

public:
    void Init(GachaType /*gachaType*/, objrt::Ref<Gacha> /*gachaData*/, objrt::Ref<System::Collections::Generic::Dictionary<uint32_t, int32_t>> /*duplicateUnitShardDictionary*/, objrt::Ref<System::Collections::Generic::List<objrt::Ref<GachaItem>>> /*gachaItemList*/) {}
};
}
