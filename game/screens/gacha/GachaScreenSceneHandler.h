#pragma once
// The summoning scene ("GachaScreen"): its handler fetches the gacha list, opens the
// type menu, plays the portal transition into the summon popup, sends the summon
// request, checks the summoned units' content, applies the answer to the player's
// state in one step, uploads it and opens the result layer. Also the gacha kinds, the
// single or multiple reveal and the token that groups one kind's three records.
#include "System/Collections/Generic/Dictionary.h"
#include "System/Collections/Generic/List.h"
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "game/base/Downloader.h"
#include "game/base/Records.h"
#include "game/base/Task.h"
#include "game/plugins/UlviAction.h"
#include "objrt/coro.h"

namespace UlviBase
{
class HttpResponse;
}

namespace game
{
class Gacha;
class GachaData;
class GachaItem;
class GachaResponse;

// The kinds of gacha.
enum class GachaType : int32_t
{
    GachaTypeHonor = 1,
    GachaTypePremium = 2,
    GachaTypeEpic = 3,
    GachaTypeHonorEquip = 4,
    GachaTypePremiumEquip = 5,
    Max = 6,
};

// One summon or a multiple summon of the record's card amount.
enum class GachaAnimationType : int32_t
{
    SINGLE = 0,
    MULTIPLE = 1,
};

// One gacha kind as offered to the player: its single, multiple and free records.
class GachaToken : public System::Object
{
    OBJRT_CLASS(GachaToken, System::Object)

public:
    objrt::Ref<Gacha> m_singleGacha;
    objrt::Ref<Gacha> m_multiGacha;
    objrt::Ref<Gacha> m_freeGacha;
    GachaType m_gachaType;

    void ctor(objrt::Ref<Gacha> single, objrt::Ref<Gacha> multi, objrt::Ref<Gacha> free);
    objrt::Ref<Gacha> get_getSingleGacha() { return m_singleGacha; }
    objrt::Ref<Gacha> get_getMultiGacha() { return m_multiGacha; }
    objrt::Ref<Gacha> get_getFreeGacha() { return m_freeGacha; }
    GachaType get_gachaType() { return m_gachaType; }
    void set_gachaType(GachaType value) { m_gachaType = value; }
    // By the first record present (single, multiple, free): its premium cost is above 0.
    bool IsPremium();
    bool IsEpic();
};

// The portal's four effect objects.
class PortalFX : public System::Object
{
    OBJRT_CLASS(PortalFX, System::Object)

public:
    objrt::Ref<VantaEngine::GameObject> shakeCameraObject;
    objrt::Ref<VantaEngine::GameObject> initPortal;
    objrt::Ref<VantaEngine::GameObject> chestObject;
    objrt::Ref<VantaEngine::GameObject> whiteObject;

    void ctor() { System::Object::ctor(); }
};

class GachaScreenSceneHandler : public VantaEngine::RiziBehaviour, public UlviBase::IMultiDownloader
{
    OBJRT_CLASS(GachaScreenSceneHandler, VantaEngine::RiziBehaviour)

public:
    using Args = objrt::Ref<objrt::Array<objrt::Ref<System::Object>>>;
    using GameObjectRef = objrt::Ref<VantaEngine::GameObject>;
    using GachaList = System::Collections::Generic::List<objrt::Ref<Gacha>>;
    using ShardMap = System::Collections::Generic::Dictionary<uint32_t, int32_t>;

    // Record ids of the tokens.
    static constexpr int32_t kRegularSingleId = 17;
    static constexpr int32_t kRegularMultiId = 18;
    static constexpr int32_t kRegularFreeId = 19;
    static constexpr int32_t kPremiumSingleId = 11;
    static constexpr int32_t kPremiumMultiId = 13;
    static constexpr int32_t kPremiumFreeId = 20;
    static constexpr float kMenuFadeDuration = 0.3f;
    static constexpr float kShakeDuration = 3.5f;
    static constexpr float kPortalDuration = 2.5f;

    struct Statics
    {
        objrt::Ref<UlviAction> OnGachaResponseDataFetchedEvent;
        objrt::Ref<UlviAction> OnTutorialGemClaimSuccessEvent;
        objrt::Ref<UlviAction> OnTutorialGemClaimFailEvent;
        // Made on first use: the popups' actions back to the home scene.
        objrt::Ref<UlviAction> s_notAvailableAction;
        objrt::Ref<UlviAction> s_connectionErrorAction;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<GachaScreenSceneHandler>(); }

    GameObjectRef m_portalObj;
    GameObjectRef m_unitRoot;
    GameObjectRef m_premiumUnitRoot;
    GameObjectRef m_unitObj;
    objrt::Ref<GachaData> m_gachaData;
    objrt::Ref<UlviBase::MultiDownloader> m_downloader;
    objrt::Ref<PortalFX> m_portalFX;
    objrt::Ref<UlviBase::Task> m_GachaFlowTaskTask;
    objrt::Ref<UlviBase::Task> m_gachaAnimTask;
    objrt::Bool m_bGachaTypeSelected;
    objrt::Ref<Gacha> m_selectedGacha;
    objrt::Ref<Gacha> m_nextSummonGacha;
    objrt::Ref<GachaToken> m_selectedGachaToken;
    GachaType m_selectedGachaType;
    objrt::Bool m_isSelectedGachaFree;
    GachaAnimationType m_multipleGachaType;
    objrt::Bool m_isPurchaseGachaAgain;
    int32_t m_retryCount;
    objrt::Ref<objrt::Array<objrt::Ref<UlviAction>>> m_subscriptions;

    void ctor();
    void Awake();
    void Start();
    void OnEnable();
    void OnDisable();

    // Scene and gacha list.
    void InitGachaScreen();
    objrt::Coro InitGachaData();
    objrt::Coro FetchGachaResponseFromServer();
    void backButtonClicekd(Args args);
    void OnGachaContinueClicked(Args args);
    void OnGachaSummonPopupBack(Args args);
    void OnGachaTypeSelected(Args args);
    void GoToSummonScreen();
    void gachaTypeCancled() { m_bGachaTypeSelected = false; }
    void OnRefreshGachaTimer(Args args);
    void UpdateGachaToken(objrt::Ref<GachaList> gachaList);
    static void ShowGachaNotAvailablePopup();
    void showConnectionErrorPopup();
    // The values of the list in its order.
    static objrt::Ref<GachaList> ListValues(objrt::Ref<GachaData> data);

    // Summon request, answer and content.
    void OnGachaSummonClicked(Args args);
    void OnGachaPurchaseMore(Args args);
    void DoGachaCall() { DoNormalGachaCall(); }
    void DoNormalGachaCall();
    void DoGachaResponse(Args args);
    objrt::Coro CheckGachaResources();
    void SingleDownloadSuccess(objrt::Ref<UlviBase::Downloader> downloader, objrt::Ref<VantaEngine::WWW> www,
                               objrt::Ref<System::String> path) override;
    void SingleDownloadFailed(objrt::Ref<UlviBase::Downloader>, objrt::Ref<VantaEngine::WWW>) override {}
    void AllDownloadComplete(int32_t failCount) override;
    void DownloadProgress(int32_t, int32_t, int32_t) override {}
    static void ClaimGemFromServer();
    static objrt::Coro GetTutorialGem();
    // Reads a summon answer's data text; null for a text that is not a well-formed
    // answer (an item type outside 1 to 5 or a quantity below 1 included).
    static objrt::Ref<GachaResponse> ReadGachaResponse(objrt::Ref<System::String> text);
    // The answer a successful summon reply carries; null for a refusal or a bad answer.
    static objrt::Ref<GachaResponse> AcceptGachaAnswer(objrt::Ref<UlviBase::HttpResponse> response);
    // The master objects whose content the answer's units need, each once; null
    // when the answer has no unit item.
    static objrt::Ref<UlviBase::MetaObjectList> ContentRecordsOf(objrt::Ref<GachaResponse> answer);

    // Applying the result.
    objrt::Coro GachaFlowTask();
    // The state changes of a result, in one step; the duplicate-shard map, or null
    // without an answer.
    objrt::Ref<ShardMap> ApplyGachaResult(objrt::Ref<GachaResponse> response);
    static void AddGachaUnitShard(uint32_t unitId, int32_t shardAmount, objrt::Ref<ShardMap> map);

    // Portal and preview.
    objrt::Coro GoToSummonPortal();
    void DoScreenTransition();
    void ResetAllFx();
    void HideAllFX();
    objrt::Coro ShowGachaAnimation();
    objrt::Coro ShowNormalGachaAnimation();
    objrt::Coro ShowPortalAnimation();
    static objrt::Coro PlayPortalAnimation(GameObjectRef portalObject, objrt::Ref<System::String> animationStateName,
                                           float animationDuration);
    static void StopPortalAnimation(GameObjectRef portalObject);
    void showUnit(uint32_t unitId);
    void CleanUnitObj();
};
}
