#pragma once
// The pictures of units, items, rewards and daily quests on texture and sprite
// widgets: where each comes from (the downloaded content folder, the streaming
// assets, the built-in resources or the unit asset service), the name the texture
// loader caches it under, its placeholder, and what shows when it is missing.
// A unit's pictures are filed under its art id (the `DisplayUnit` of its record).
#include "api/Behaviours.h"
#include "objrt/coro.h"
#include "System/Collections/Generic/Dictionary.h"

namespace UlviBase
{
class Task;
}

namespace game
{
class MUnitData;
class UITexture;
class UISprite;

// The kinds of reward a picture stands for.
enum class REWARD_TYPE : int32_t
{
    UNIT = 0,
    ITEM = 1,
    EVO_MATERIAL = 2,
    DIAMOND = 3,
    GOLDCOIN = 4,
    EXP = 5,
    BATTLECOIN = 6,
    SOCIALPOINT = 7,
    ENERGY = 8,
    SHARD = 9,
    ARENA_COIN = 10,
    ICON_GOLD = 11,
    ICON_DIAMOND = 12,
    ICON_SHARD = 13,
    EQUIPMENT = 14,
    ICON_ARENACOIN = 15,
    MORVA_PASS = 16,
};

class MorvaCommon : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(MorvaCommon, VantaEngine::RiziBehaviour)

public:
    // An item icon's address and its texture name (the id's decimal text).
    using IconTexts =
        System::Collections::Generic::Dictionary<int32_t, objrt::Ref<objrt::Array<objrt::Ref<System::String>>>>;
    // Item icons' addresses and names by item id, each address looked up on disk once
    // while the downloaded content's folder and files stay as they were when it was made.
    struct Statics
    {
        objrt::Ref<IconTexts> itemIconUrls;
        objrt::Ref<System::String> itemIconsFolder;
        int32_t itemIconsWrites;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<MorvaCommon>(); }
    // The art id: the record's `DisplayUnit`, 1 without a record.
    static int32_t GetAssetID(int32_t unitID);
    static int32_t GetAssetID(objrt::Ref<MUnitData> unitData);
    // At least four digits, zero-padded.
    static objrt::Ref<System::String> ConvertUnitIDToString(int32_t id);

    // Requests the item icon (downloaded copy, else the streaming one); false only for
    // item 0, which changes nothing. Uniform scale makes the local scale (y, y, 0).
    static bool SetItemIconTexture(objrt::Ref<UITexture> texture, int32_t itemID, bool isUniformScale);
    static bool SetItemIconTexture(objrt::Ref<UITexture> texture, uint32_t itemID, bool isUniformScale);
    // Built-in pictures; missing: the built-in "black" and false.
    static bool SetDailyQuestTexture(objrt::Ref<UITexture> texture, bool isCompleted, int32_t questID,
                                     bool isPixelPerfect);
    static bool SetRewardIconTexture(objrt::Ref<UITexture> texture, REWARD_TYPE rewardType, bool isPixelPerfect);
    // The card portrait "o" + art id over the built-in empty portrait; false without a
    // record. The record form keeps the picture in the loader's persistent pool.
    static bool SetUnitCardPortraitTexture(objrt::Ref<UITexture> texture, int32_t unitID, bool flag);
    static bool SetUnitCardPortraitTexture(objrt::Ref<UITexture> texture, uint32_t unitID, bool flag);
    static bool SetUnitCardPortraitTexture(objrt::Ref<UITexture> texture, objrt::Ref<MUnitData> unitData, bool flag);
    // Starts the unit icon's load as a task on the widget's host (the first script
    // component of its root object); false, and nothing changes, without one.
    static bool SetUnitIconTexture(objrt::Ref<UITexture> texture, int32_t unitID, bool isUniformScale);
    static bool SetUnitIconTexture(objrt::Ref<UITexture> texture, uint32_t unitID, bool isUniformScale);
    static objrt::Coro SetUnitIconTextureCoroutine(objrt::Ref<UITexture> texture, int32_t unitID);
    static objrt::Coro SetUnitIconTextureCoroutine(objrt::Ref<UITexture> texture, uint32_t unitID);
    // The unit's icon on a list row's texture once its thumbnail is loaded (loaded first,
    // a task of `host`, when it is not yet). A recycled row calls again for its next
    // entry: the row's earlier load, kept in `rowLoad`, is stopped first, so the icon of
    // an entry the row no longer shows never lands on it. A row refilled with the entry
    // whose load is still running keeps that load (`rowLoadKey` names what it loads):
    // starting it again would only repeat the lookups and the wait. `activate` turns the
    // texture's object on with the icon.
    static void ShowUnitThumbIcon(objrt::Ref<VantaEngine::RiziBehaviour> host, objrt::Ref<UlviBase::Task>& rowLoad,
                                  uint64_t& rowLoadKey, objrt::Ref<UITexture> texture, uint32_t unitId,
                                  bool activate);
    // The unit icon by art id: "file:///" + the downloaded file when present, else the
    // streaming copy.
    static objrt::Coro SetUnitIconTextureFlow(objrt::Ref<UITexture> texture, int32_t assetID);
    // The unit's loaded battle thumbnail; not loaded: the default unit's and false.
    static bool SetBattleUnitIconTexture(objrt::Ref<UITexture> texture, uint32_t unitID, bool isPixelPerfect);
    // The level label coloured by the unit's element.
    static void SetUnitLevelThumb(objrt::Ref<UISprite> sprite, uint32_t unitID);

    // The picture name of a reward kind (empty for none) and its built-in folder.
    static objrt::Ref<System::String> RewardIconName(REWARD_TYPE rewardType);
    static objrt::Ref<System::String> RewardIconFolder(REWARD_TYPE rewardType);
    // The first script component of the widget's root object, or none.
    static objrt::Ref<VantaEngine::RiziBehaviour> HostOf(objrt::Ref<UITexture> texture);

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
};
}
