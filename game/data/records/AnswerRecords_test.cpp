// The server's shop, bundle, peddler, arena, refill and achievement answers read
// into their records by the answer reader: what each sample text gives, the
// look-ups in answer order, the conversions and the reads that fail as a whole.
#include "System/DateTime.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/records/BundleRecords.h"
#include "game/data/records/ConversionRecords.h"
#include "game/data/records/EventRecords.h"
#include "game/data/records/RecordTestSupport.h"
#include "game/data/records/RefreshCostRecords.h"
#include "game/data/records/ShopRecords.h"

#include <fstream>
#include <sstream>

namespace
{
using namespace record_test;
using objrt::Ref;
using System::String;

// Returns the whole sample text in one string. A file that cannot be opened gives the same empty
// text as an empty file, so the check below catches both, and naming the sample in the message
// shows which one. Without the fixture directory macro the function returns an empty string and
// opens nothing.
std::string AnswerFixture(const std::string& name)
{
#ifdef VANTA_ANSWER_FIXTURES
    // Binary mode hands the bytes to the reader as stored, with no line-end translation on
    // platforms that do one.
    std::ifstream in(std::string(VANTA_ANSWER_FIXTURES) + "/" + name + ".json", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // EXPECT and not ASSERT: the fatal form returns without a value, which a function returning a
    // string cannot do. The caller therefore goes on with the empty text.
    EXPECT_FALSE(text.str().empty()) << name;
    return text.str();
#else
    (void)name;
    return {};
#endif
}

// Gives null when the read fails and throws nothing, so each caller checks the result before using
// it or compares the null itself.
template <class T> Ref<T> Read(const std::string& json)
{
    return UlviBase::Json::Read<T>(json);
}

// Keeps a missing text apart from an empty one, and lets a comparison fail with a readable message
// where converting a null would be needed.
std::string Text(const Ref<String>& text)
{
    return text ? objrt::ToUtf8(text) : "(null)";
}

// Ids in list order, repeats kept. A null list gives the same empty vector as an empty list, so a
// test that cares about the difference checks the list itself.
std::vector<uint32_t> PackIds(const Ref<game::ShopPacks>& packs)
{
    std::vector<uint32_t> ids;
    for (int32_t i = 0; packs && i < packs->get_Count(); ++i)
        ids.push_back(packs->get_Item(i)->get_ID());
    return ids;
}

// A pack with nothing but its id, belonging to no listing. It lets the promotion look-ups be asked
// about ids that the answer's own packs do not have.
Ref<game::MShopPackInfo> Pack(uint32_t id)
{
    Ref<game::MShopPackInfo> pack = objrt::New<game::MShopPackInfo>();
    pack->_id = id;
    return pack;
}

class AnswerRecordsTest : public RecordFixture
{
};

// Each case pairs an answer text with the check to run on the record read from it. The table is
// built before the loop, so the sample file is read before the first case runs.
TEST_F(AnswerRecordsTest, GemShopListingsAnswerTheirLookUpsInAnswerOrder)
{
    using Check = std::function<void(const Ref<game::MShopGemsData>&)>;
    const struct
    {
        const char* what;
        std::string json;
        Check check;
    } cases[] = {
        {"an empty answer", "{}",
         [](const Ref<game::MShopGemsData>& shop) {
             // A key that is absent leaves its member null, not an empty list, and the look-ups
             // below answer null for it without raising.
             EXPECT_FALSE(shop->packs);
             EXPECT_FALSE(shop->first_time_promos);
             EXPECT_FALSE(shop->sale_promos);
             EXPECT_EQ(shop->get_TotalSpendingMonth(), 0.0f);
             EXPECT_FALSE(shop->GetPackInfo(0));
             EXPECT_FALSE(shop->GetFirstTimePromos());
             EXPECT_FALSE(shop->GetSalesPromos());
             EXPECT_FALSE(shop->GetFirstTimePromoInfo(Pack(1)));
             EXPECT_FALSE(shop->GetSalesPromoInfo(Pack(1)));
         }},
        {"empty first-time promotions", R"({"first_time_promos": {}, "packs": []})",
         [](const Ref<game::MShopGemsData>& shop) {
             // With both members present but empty the list of promoted packs is an empty list.
             // The sale side has no member in this answer and stays null, so callers have to
             // expect both forms.
             ASSERT_TRUE(shop->GetFirstTimePromos());
             EXPECT_EQ(shop->GetFirstTimePromos()->get_Count(), 0);
             EXPECT_FALSE(shop->GetSalesPromos());
             EXPECT_FALSE(shop->GetFirstTimePromoInfo(nullptr)); // no promotion to compare it with
         }},
        {"the sample listing", AnswerFixture("gem_shop"),
         [](const Ref<game::MShopGemsData>& shop) {
             // Fatal because the indices used below depend on the count. It leaves only this check
             // function, and the loop goes on with the next case.
             ASSERT_EQ(shop->packs->get_Count(), 4);
             // Two packs with one id: the first in answer order.
             EXPECT_EQ(Text(shop->GetPackInfo(101)->get_ProductId()), "com.morva.gems.small");
             // The promotion on pack 999 names no pack: left out of the list...
             EXPECT_EQ(PackIds(shop->GetFirstTimePromos()), (std::vector<uint32_t>{101}));
             EXPECT_EQ(shop->GetFirstTimePromos()->get_Item(0), shop->packs->get_Item(0));
             EXPECT_EQ(PackIds(shop->GetSalesPromos()), (std::vector<uint32_t>{102, 103}));
             // ...but found for a pack of that id.
             EXPECT_EQ(shop->GetFirstTimePromoInfo(Pack(999))->get_ID(), 2u);
             EXPECT_EQ(shop->GetFirstTimePromoInfo(shop->packs->get_Item(0))->get_PromoDiamondAmount(), 120);
             // Pack 101 does have a first-time promotion. The two kinds are looked up separately,
             // so one never answers for the other.
             EXPECT_FALSE(shop->GetSalesPromoInfo(Pack(101)));
             // bid 0 and -3 are plain packs, 1 a bundle.
             EXPECT_FALSE(shop->packs->get_Item(0)->IsBundle());
             EXPECT_FALSE(shop->packs->get_Item(1)->IsBundle());
             EXPECT_TRUE(shop->packs->get_Item(2)->IsBundle());
             EXPECT_FLOAT_EQ(shop->packs->get_Item(1)->get_Price(), 4.99f);
             EXPECT_EQ(Text(shop->packs->get_Item(0)->GetAssetNameForKey(String::NewUtf8("icon"), String::NewUtf8("k"))),
                       "gems_small");
             EXPECT_FLOAT_EQ(shop->get_TotalSpendingMonth(), 14.97f);
             // The promotions sit in a dictionary whose keys are texts, so the entry is asked for
             // as "1" and not by number.
             Ref<game::MShopFirstTimePromo> first = shop->first_time_promos->get_Item(String::NewUtf8("1"));
             EXPECT_TRUE(first->get_IsPromo());
             EXPECT_EQ(first->get_StartDate(), 1767225600.0);
             // A sale promotion's "sd" fills its own text; "snd" 30 with "nodpd" 0 is
             // no subscription.
             Ref<game::MShopSalePromo> sale = shop->GetSalesPromoInfo(shop->packs->get_Item(1));
             EXPECT_EQ(Text(sale->get_StartDate()), "2026-12-01 00:00:00");
             // The qualified call names the id kept by the common base record, which the answer
             // fills for a sale promotion too.
             EXPECT_EQ(sale->UlviBase::MBaseObject::get_ID(), 7u);
             // The sale promotion derives from the first-time one and both have a member "sd". The
             // key went to the derived text member, so the inherited number is reached only by its
             // qualified name and keeps its 0.
             EXPECT_EQ(sale->MShopFirstTimePromo::sd, 0.0);
             EXPECT_FALSE(sale->IsSubscription());
             Ref<game::MShopSalePromo> subscription = shop->sale_promos->get_Item(String::NewUtf8("8"));
             EXPECT_TRUE(subscription->IsSubscription());
             EXPECT_TRUE(subscription->get_IsPurchased());
             // Pins the claims still open, the subscription's days less those already claimed.
             // Only the difference of 26 is checked, not the two counts.
             EXPECT_EQ(subscription->get_SubscriptionDays() - subscription->get_ClaimCount(), 26);
             // The fraction .5 is exact in a double, so plain equality holds and would show a time
             // cut to whole seconds.
             EXPECT_EQ(subscription->get_LastClaimDate(), 1767312000.5);
         }},
        {"a null pack before the match", R"({"packs": [null, {"_id": 5}], "first_time_promos": {"1": {"dpi": 5}}})",
         [](const Ref<game::MShopGemsData>& shop) {
             // The search touches each pack in turn before comparing ids. The null in first place
             // raises although pack 5 stands right behind it.
             EXPECT_TRUE(Raises<System::NullReferenceException>([&] { shop->GetPackInfo(5); }));
             EXPECT_TRUE(Raises<System::NullReferenceException>([&] { shop->GetFirstTimePromos(); }));
             // The null argument raises here but not with the empty promotions above: the pack is
             // touched only once there is a promotion to compare it with.
             EXPECT_TRUE(Raises<System::NullReferenceException>([&] { shop->GetFirstTimePromoInfo(nullptr); }));
             // Given a pack, the look-up goes through the promotions alone. The null entry among
             // the packs is never reached and "dpi" 5 matches.
             EXPECT_EQ(shop->GetFirstTimePromoInfo(Pack(5))->get_DiamondPackId(), 5u);
         }},
        {"a null promotion", R"({"packs": [{"_id": 5}], "sale_promos": {"1": null}})",
         [](const Ref<game::MShopGemsData>& shop) {
             // A null promotion is no more skipped than a null pack: both the list and the single
             // look-up raise on it.
             EXPECT_TRUE(Raises<System::NullReferenceException>([&] { shop->GetSalesPromos(); }));
             EXPECT_TRUE(Raises<System::NullReferenceException>([&] { shop->GetSalesPromoInfo(Pack(5)); }));
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Ref<game::MShopGemsData> shop = Read<game::MShopGemsData>(c.json);
        // Fatal for the whole test, unlike an ASSERT inside a check: after a failed read the
        // remaining cases do not run.
        ASSERT_TRUE(shop);
        c.check(shop);
    }
}

// A failed read gives null and never a half-filled record. In the first text pack 1 is fine, yet
// the text in the second pack's "bid" discards the whole answer.
TEST_F(AnswerRecordsTest, OneMemberThatDoesNotConvertFailsTheWholeRead)
{
    // The texts cover a wrong kind of value (text for a number, a number for a text, an object for
    // a list, a list for a dictionary) and values out of range: -1 for an unsigned id, 2147483648
    // as one more than a 32-bit integer holds, and 2.5 for an integer. The last ones are not a
    // whole object at all.
    for (const char* json : {R"({"packs": [{"_id": 1}, {"bid": "one"}]})", R"({"packs": {"0": {"_id": 1}}})",
                             R"({"total_spend_cur_month": "14.97"})", R"({"sale_promos": {"1": {"sd": 1767225600}}})",
                             R"({"first_time_promos": [{"dpi": 1}]})", R"({"packs": [{"_id": -1}]})",
                             R"({"packs": [{"bid": 2147483648}]})", R"({"packs": [{"da": 2.5}]})",
                             R"({"packs": [{"pid": 7}]})", R"({"packs": [7]})", "[]", "{", ""})
        EXPECT_FALSE(Read<game::MShopGemsData>(json)) << json;
    // The rule holds for the other answers as well, and for members two or three levels down.
    EXPECT_FALSE(Read<game::MShopBundleData>(R"({"event_bundle": [{"coins": {"g": "500"}}]})"));
    EXPECT_FALSE(Read<game::MShopBundleData>(R"({"permanent_bundle": [{"item_unit": [{"i": -5}]}]})"));
    // The bought flag is kept as an integer, and the reader does not turn true into 1.
    EXPECT_FALSE(Read<game::MShopPeddlerMainData>(R"({"hb": true})"));
    EXPECT_FALSE(Read<game::MEventMainData>(R"({"event_list": [{"li": [{"li": "12"}]}]})"));
    EXPECT_FALSE(Read<game::MStaminaRefillData>(R"({"nrt": "soon"})"));
    // Members matching no field are ignored at every depth; a whole number with a
    // fraction point still fills an integer.
    Ref<game::MShopGemsData> shop =
        Read<game::MShopGemsData>(R"({"x": [1, {"y": 2}], "packs": [{"_id": 3.0, "extra": {"z": null}}], "q": null})");
    ASSERT_TRUE(shop);
    // 3.0 loses nothing as an integer and is taken, while the 2.5 above is refused.
    EXPECT_EQ(shop->packs->get_Item(0)->get_ID(), 3u);
}

// Bundles, event bundles and packs have separate ids, and the same number can occur in all of
// them. The look-ups differ in which id they compare, which is what most of these checks tell
// apart.
TEST_F(AnswerRecordsTest, BundleListingsFindBundlesAndTheirPacks)
{
    Ref<game::MShopBundleData> shop = Read<game::MShopBundleData>(AnswerFixture("bundle_shop"));
    ASSERT_TRUE(shop);
    Ref<game::MShopBundleInfo> starter = shop->GetBundleInfo(1);
    ASSERT_TRUE(starter);
    EXPECT_EQ(Text(starter->_name), "Starter");
    EXPECT_FLOAT_EQ(starter->price, 9.99f);
    // An item request takes "i" and "q"; its write-only aliases read nothing.
    EXPECT_EQ(starter->item_material->get_Item(0)->get_ID(), 3001u);
    EXPECT_EQ(starter->item_material->get_Item(0)->get_Quantity(), 5);
    EXPECT_EQ(starter->item_evo_material->get_Item(0)->get_Quantity(), 2);
    // An event bundle of bundle 2 exists and is found further down. This look-up does not search
    // the event bundles, so it answers null.
    EXPECT_FALSE(shop->GetBundleInfo(2));
    // The pack of bundle 1 is the one whose "bid" is 1, not the one whose id is.
    EXPECT_EQ(shop->GetEventBundlePackInfo(1)->get_ID(), 103u);
    // The same number 1 gives another pack here, because this look-up compares the pack's own id:
    // pack 1, against pack 103 above.
    EXPECT_EQ(shop->GetPackInfo(1)->get_ID(), 1u);
    // Event bundle 2 is in the listing but no pack carries "bid" 2, so finding an event bundle
    // does not promise a pack for it.
    EXPECT_FALSE(shop->GetEventBundlePackInfo(2));
    // Two event bundles of bundle 1: the first.
    Ref<game::MShopEventBundleInfo> early = shop->GetEventBundleInfo(1);
    // The look-up takes the bundle id, 1. The event bundle's own id is 11.
    EXPECT_EQ(early->get_ID(), 11u);
    EXPECT_EQ(early->coins->get_Gold(), 500);
    EXPECT_EQ(early->coins->get_AC(), 0);
    EXPECT_EQ(early->trigger->get_Duration(), 72);
    EXPECT_EQ(early->items->get_Item(0)->get_ID(), 2001u);
    EXPECT_EQ(early->equipments->get_Count(), 0);
    // An event bundle without coins has a null here, not a record of zeros, so the member needs a
    // check before it is used.
    EXPECT_FALSE(shop->event_bundle->get_Item(1)->coins);
    EXPECT_EQ(shop->GetEventBundleInfo(2)->coins->get_AC(), 20);
    // The same five look-ups as the gem shop.
    EXPECT_EQ(shop->GetFirstTimePromos()->get_Count(), 0);
    EXPECT_EQ(PackIds(shop->GetSalesPromos()), (std::vector<uint32_t>{1}));

    Ref<game::MShopBundleData> bare = Read<game::MShopBundleData>(R"({"packs": []})");
    ASSERT_TRUE(bare);
    // No id is special: negative and zero ids miss like the others, whether the list is absent or
    // empty.
    for (int32_t id : {-1, 0, 1, 2})
    {
        EXPECT_FALSE(bare->GetBundleInfo(id));
        EXPECT_FALSE(bare->GetEventBundleInfo(id));
        EXPECT_FALSE(bare->GetEventBundlePackInfo(id));
    }
    Ref<game::MShopBundleData> holes =
        Read<game::MShopBundleData>(R"({"permanent_bundle": [null], "event_bundle": [null], "packs": [null]})");
    ASSERT_TRUE(holes);
    // A null entry raises in each of the three look-ups, since the entry is touched before its id
    // can be compared.
    EXPECT_TRUE(Raises<System::NullReferenceException>([&] { holes->GetBundleInfo(1); }));
    EXPECT_TRUE(Raises<System::NullReferenceException>([&] { holes->GetEventBundleInfo(1); }));
    EXPECT_TRUE(Raises<System::NullReferenceException>([&] { holes->GetEventBundlePackInfo(1); }));
}

TEST_F(AnswerRecordsTest, BundleFormsReadTheirDictionariesAndOffers)
{
    Ref<game::MBundleDetail> detail = objrt::New<game::MBundleDetail>();
    // The dictionary form converts its values: the text "12" fills a number, which the answer
    // reader would refuse.
    detail->FromDict(Info(R"({"mi": "12", "mq": 3})"));
    EXPECT_EQ(detail->get_MaterialId(), 12u);
    EXPECT_EQ(detail->get_MaterialQuantity(), 3);
    // Members that were not in the dictionary are written as 0 and not left out. The comparison is
    // on the exact text, so the order of the keys counts too.
    EXPECT_EQ(objrt::ToUtf8(UlviBase::Json::Serialize(detail->ToDict())),
              R"({"sd":0,"ed":0,"gm":0,"sp":0,"cn":0,"mi":12,"mq":3,"ei":0,"eq":0,"ui":0,"uq":0})");
    // The value must be boxed as an unsigned 32-bit integer. The written text would look the same
    // for a signed one, so the class is checked by itself.
    EXPECT_EQ(detail->ToDict()->get_Item(String::NewUtf8("mi"))->klass(), objrt::ClassOf<uint32_t>());
    // A value out of range raises here, while the answer reader gives null for the whole record.
    EXPECT_TRUE(Raises<System::OverflowException>([&] { detail->FromDict(Info(R"({"ui": -1})")); }));

    Ref<game::MShopEventBundleItemInfo> item = objrt::New<game::MShopEventBundleItemInfo>();
    item->FromDict(Info(R"({"id": "2001", "qty": 3})"));
    EXPECT_EQ(objrt::ToUtf8(UlviBase::Json::Serialize(item->ToDict())), R"({"id":2001,"qty":3})");

    Ref<game::MEarlyBirdBundle> early = Read<game::MEarlyBirdBundle>(AnswerFixture("early_bird"));
    ASSERT_TRUE(early);
    EXPECT_TRUE(early->is_early_bird);
    // The price as a number and as text, "." the decimal point.
    for (int32_t i = 0; i < 2; ++i)
    {
        Ref<game::MEarlyBundleData> bundle = early->early_bundle->get_Item(i);
        EXPECT_FLOAT_EQ(bundle->GetIAPPrice(), 4.99f) << i;
        EXPECT_EQ(bundle->GetIAPDiamonds(), 300) << i;
    }
    Ref<game::MEarlyBundleData> first = early->early_bundle->get_Item(0);
    EXPECT_EQ(first->GetCoins(), 2000);
    EXPECT_EQ(first->GetMaterials(), first->m);
    EXPECT_EQ(objrt::ToUtf8(UlviBase::Json::Serialize(first->GetUnits()->get_Item(0))), R"({"uid":1001,"uq":1})");
    // No offer, no key, a null or non-numeric value: no default price.
    Ref<game::MEarlyBundleData> bundle = objrt::New<game::MEarlyBundleData>();
    // A new bundle has no offer dictionary at all, and the price is read through that null.
    EXPECT_TRUE(Raises<System::NullReferenceException>([&] { bundle->GetIAPPrice(); }));
    // Both keys are present this time. The null under "da" raises the same format error as the
    // word under "p", not a null reference.
    bundle->iap = Info(R"({"da": null, "p": "four"})")->GetDictionaryInfo();
    EXPECT_TRUE(Raises<System::FormatException>([&] { bundle->GetIAPPrice(); }));
    EXPECT_TRUE(Raises<System::FormatException>([&] { bundle->GetIAPDiamonds(); }));
    // With an empty dictionary the missing key itself is the error, so the three states of an
    // offer raise three different exceptions.
    bundle->iap = Info("{}")->GetDictionaryInfo();
    EXPECT_TRUE(Raises<System::Collections::Generic::KeyNotFoundException>([&] { bundle->GetIAPPrice(); }));
}

TEST_F(AnswerRecordsTest, PeddlerArenaRefillAndAchievementAnswers)
{
    Ref<game::MShopPeddlerMainData> peddler = Read<game::MShopPeddlerMainData>(AnswerFixture("peddler"));
    ASSERT_TRUE(peddler);
    EXPECT_TRUE(peddler->get_HasBought());
    // The property is a view of the integer member: true stores 1 and false stores 0.
    peddler->set_HasBought(true);
    EXPECT_EQ(peddler->hb, 1);
    peddler->set_HasBought(false);
    EXPECT_EQ(peddler->hb, 0);
    EXPECT_EQ(peddler->get_ExpirationTime(), 1767229200.0);
    EXPECT_EQ(peddler->get_RefreshCost(), 20);
    EXPECT_FALSE(peddler->get_Items()->get_Item(0)->get_AlreadyPurchased());
    EXPECT_TRUE(peddler->get_Items()->get_Item(1)->get_AlreadyPurchased());
    EXPECT_EQ(peddler->get_Items()->get_Item(1)->get_ShopItemId(), 2001u);
    // The settable property takes a member of its name.
    Ref<game::MShopPeddlerMainData> bought = Read<game::MShopPeddlerMainData>(R"({"HasBought": true})");
    ASSERT_TRUE(bought);
    // Here true is accepted, because the value goes through the property. Under the key "hb" the
    // same value fails the read.
    EXPECT_EQ(bought->hb, 1);

    Ref<game::MPVPShopMainData> arena = Read<game::MPVPShopMainData>(AnswerFixture("arena_shop"));
    ASSERT_TRUE(arena);
    EXPECT_EQ(arena->replenish_cost, 50);
    EXPECT_EQ(arena->get_ReplenishCost(), 0);
    EXPECT_EQ(arena->get_ReplenishCount(), 1);
    EXPECT_EQ(arena->item_list->get_Item(0)->get_CurrencyToPurchase(), 3);

    Ref<game::MStaminaRefillData> stamina = Read<game::MStaminaRefillData>(AnswerFixture("stamina_refill"));
    ASSERT_TRUE(stamina);
    EXPECT_EQ(stamina->get_EnergyRefillCount(), 2);
    EXPECT_EQ(stamina->get_EnergyRefillLimit(), 5);
    // Refill times keep their fraction of a second; .25 is exact in a double, so equality is a
    // fair check.
    EXPECT_EQ(stamina->get_NextRefillTime(), 1767229200.25);
    EXPECT_EQ(stamina->recovered_energy, 30);
    Ref<game::MArenaEnergyRefillData> energy = Read<game::MArenaEnergyRefillData>(AnswerFixture("arena_refill"));
    ASSERT_TRUE(energy);
    EXPECT_EQ(energy->get_EnergyRefillCount(), 1);
    EXPECT_EQ(energy->after_arena_energy, 5);

    Ref<game::MServerAchievement> achievement = Read<game::MServerAchievement>(AnswerFixture("achievement"));
    ASSERT_TRUE(achievement);
    EXPECT_EQ(achievement->get_Status(), game::AchievementStatus::Completed);
    EXPECT_EQ(achievement->get_CurrentCount(), 10);
    EXPECT_EQ(achievement->get_CreatedTime(), 1767225600.0);
    achievement->SetClaimed();
    EXPECT_EQ(achievement->get_Status(), game::AchievementStatus::Claimed);
    // An achievement has no dictionary form, so the result is null and not an empty dictionary.
    EXPECT_FALSE(achievement->ToDict());
    // Reading from a dictionary changes nothing either: the id stays 1 in spite of the 9 given,
    // and the claimed status stays as set above.
    achievement->FromDict(Info(R"({"_id": 9, "st": 1})"));
    EXPECT_EQ(achievement->get_ID(), 1u);
    EXPECT_EQ(achievement->get_Status(), game::AchievementStatus::Claimed);
    // A first-time promotion has no record form either.
    Ref<game::MShopFirstTimePromo> promo = objrt::New<game::MShopFirstTimePromo>();
    promo->FromDict(Info(R"({"_id": 3, "dpi": 4})"));
    // Both values given were ignored, so the new promotion still has its zeros.
    EXPECT_EQ(promo->get_ID(), 0u);
    EXPECT_EQ(promo->get_DiamondPackId(), 0u);
    EXPECT_FALSE(promo->ToDict());
}

TEST_F(AnswerRecordsTest, EventBattleAnswersCarryTheirWavesAndResults)
{
    Ref<game::MEventStartData> start = Read<game::MEventStartData>(AnswerFixture("event_start"));
    ASSERT_TRUE(start);
    EXPECT_EQ(start->event_mission_id, 77u);
    EXPECT_EQ(start->location_id, 12u);
    // Fatal, because both waves are taken by index below.
    ASSERT_EQ(start->battle_data->get_Count(), 2);
    Ref<game::WaveData> first = start->battle_data->get_Item(0);
    Ref<game::MobUnit> mob = first->mobUnits->get_Item(0);
    EXPECT_EQ(mob->unit_id, 3601u);
    EXPECT_EQ(mob->position, 1);
    EXPECT_EQ(Values(mob->m_skillLevelList), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(mob->reward_list->get_Count(), 1);
    EXPECT_EQ(mob->reward_list->get_Item(0)->get_Quantity(), 50);
    EXPECT_EQ(mob->reward_item->get_Reward(), 2001u);
    EXPECT_EQ(mob->reward_item->get_RewardType(), game::ItemType::ITEM);
    // A wave without bosses has an empty list, so it can be walked without a null check.
    EXPECT_EQ(first->bossUnits->get_Count(), 0);
    EXPECT_FALSE(first->bonus_stage);
    Ref<game::WaveData> second = start->battle_data->get_Item(1);
    EXPECT_TRUE(second->bonus_stage);
    EXPECT_EQ(objrt::ToUtf8(second->bossUnits->get_Item(0)->GetFileName()), "boss_group");
    EXPECT_EQ(second->bossUnits->get_Item(0)->mob_type, 3);
    // Every mob starts with an empty drop list.
    EXPECT_EQ(second->bossUnits->get_Item(0)->reward_list->get_Count(), 0);

    Ref<game::MEventEndData> end = Read<game::MEventEndData>(AnswerFixture("event_end"));
    ASSERT_TRUE(end);
    EXPECT_EQ(end->stars, 3);
    EXPECT_EQ(end->zone_rewards->gold, 300);
    // The ids form a list and not a set: a material won twice stands in it twice, and dropping
    // repeats would lose a reward.
    EXPECT_EQ(Values(end->zone_rewards->material_ids), (std::vector<int32_t>{4802, 4802}));
    EXPECT_EQ(Values(end->zone_rewards->equipments), (std::vector<int32_t>{4901}));
    EXPECT_EQ(end->level_rewards->primary_currency, 2);
    EXPECT_TRUE(end->level_rewards->m_zoneCompleted);
    EXPECT_EQ(end->level_rewards->units->get_Count(), 0);
}

// ---- events at a table of times

int64_t g_DeviceSeconds = 0;
// Turns the test's seconds into the count the date type uses, 100-nanosecond ticks since the start
// of year 1. The time lives in a global because the clock is a plain function; it is read at each
// call, so changing the global moves the clock at once.
int64_t DeviceClock()
{
    // 62135596800 is the number of seconds from year 1 to 1970, and a second has 10000000 ticks. A
    // device time of 0 gives 621355968000000000.
    return (g_DeviceSeconds + 62135596800LL) * 10000000LL;
}

// The device clock is fixed at kDevice; the player knows the server to be 100 s
// ahead (the estimated server time) and last heard kLast from it.
class EventRecordsTest : public RecordFixture
{
protected:
    static constexpr int64_t kDevice = 1767225600;
    static constexpr int64_t kEstimated = kDevice + 100;
    // Lies 60 s before the estimated time. An answer that used the wrong one of the two clocks is
    // off by that much, which the table of cases relies on.
    static constexpr int64_t kLast = kDevice + 40;

    // The base fixture is set up first and torn down last, so the clock and the player are put in
    // place and removed within its lifetime.
    void SetUp() override
    {
        RecordFixture::SetUp();
        g_DeviceSeconds = kDevice;
        objrt::time::SetClock(&DeviceClock);
        m_PlayerRecord = objrt::Handle<game::GamePlayer>(objrt::New<game::GamePlayer>());
        Ref<game::GamePlayer> player = m_PlayerRecord.Target();
        player->server_time_difference = 100;
        // The fraction must not be rounded up: a start or an end at kLast + 1 still has to count
        // as ahead of the last server time.
        player->server_time = static_cast<double>(kLast) + 0.75;
        UlviBase::GameLoader::get_Instance()->get_GameStateManager()->set_GamePlayer(player);
    }
    void TearDown() override
    {
        // Takes the fixed clock away again, so that its time does not carry over into tests that
        // run later in the same process.
        objrt::time::SetClock(nullptr);
        m_PlayerRecord.Reset();
        RecordFixture::TearDown();
    }
    static Ref<game::MEventData> Event(const std::string& json) { return Read<game::MEventData>(json); }
    objrt::Handle<game::GamePlayer> m_PlayerRecord;
};

// Whether an event is locked or expired is judged by the last server time, while the seconds to
// unlock and the seconds remaining are counted from the estimated one. The two can therefore seem
// to disagree, and the cases pin where they do.
TEST_F(EventRecordsTest, LockingExpiryAndTheTimesLeftFollowTheTwoClocks)
{
    EXPECT_EQ(game::GameUtility::GetCurrentServerTime(), kEstimated);
    const struct
    {
        int32_t type;
        int64_t sd;
        int64_t ed;
        bool locked;
        // -1 stands for an event that is not locked. A locked one can be negative as well: a start
        // at kLast + 1 is locked, yet 59 s before the estimated time, giving -59.
        int32_t toUnlock;
        bool expired;
        // Not cut off at zero. An end 30 s before the estimated time gives -30, and since it is
        // still 30 s after the last server time the event is not expired.
        int32_t remaining;
    } cases[] = {
        // A daily special in the future is never locked.
        {1, kEstimated + 500, kEstimated + 900, false, -1, false, 900},
        // A daily event one second after the last server time is locked; equal is not.
        {2, kLast + 1, kLast + 900, true, static_cast<int32_t>(kLast + 1 - kEstimated), false,
         static_cast<int32_t>(kLast + 900 - kEstimated)},
        {2, kLast, kEstimated, false, -1, false, 0},
        // Expired once the last server time reaches the end.
        {4, kLast - 100, kLast, false, -1, true, static_cast<int32_t>(kLast - kEstimated)},
        {6, kLast - 100, kEstimated - 30, false, -1, false, -30},
        {3, 0, kLast + 1, false, -1, false, static_cast<int32_t>(kLast + 1 - kEstimated)},
    };
    for (const auto& c : cases)
    {
        std::string json = "{\"t\": " + std::to_string(c.type) + ", \"sd\": " + std::to_string(c.sd) +
                           ", \"ed\": " + std::to_string(c.ed) + "}";
        Ref<game::MEventData> event = Event(json);
        ASSERT_TRUE(event) << json;
        EXPECT_EQ(event->IsEventLocked(), c.locked) << json;
        EXPECT_EQ(event->GetTimeToUnlock(), c.toUnlock) << json;
        EXPECT_EQ(event->IsEventExpired(), c.expired) << json;
        EXPECT_EQ(event->GetTimeRemaining(), c.remaining) << json;
    }
    // Differences outside 32 bits are the conversion error.
    Ref<game::MEventData> far = Event(R"({"t": 2, "sd": 9000000000000, "ed": -9000000000000})");
    // The start far ahead keeps the event locked, so the time to unlock is really worked out and
    // does not end at -1.
    ASSERT_TRUE(far);
    EXPECT_TRUE(Raises<System::OverflowException>([&] { far->GetTimeRemaining(); }));
    EXPECT_TRUE(Raises<System::OverflowException>([&] { far->GetTimeToUnlock(); }));
    // The device clock moves the estimated time, not the last one.
    g_DeviceSeconds += 10;
    Ref<game::MEventData> later = Event("{\"t\": 2, \"sd\": " + std::to_string(kLast + 1) + ", \"ed\": 0}");
    // 41 - 100 - 10 gives -69, ten less than the -59 in the table.
    EXPECT_EQ(later->GetTimeToUnlock(), static_cast<int32_t>(kLast + 1 - kEstimated - 10));
    // Still locked, since only an answer from the server moves the last server time, and none
    // came.
    EXPECT_TRUE(later->IsEventLocked());
}

TEST_F(EventRecordsTest, LocationsAreRenumberedAndUnlockedByProgress)
{
    Ref<game::MEventMainData> list = Read<game::MEventMainData>(AnswerFixture("event_list"));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->server_time, 1767230000);
    Ref<game::MEventData> event = list->event_list->get_Item(0);
    EXPECT_EQ(event->get_GetEventType(), game::VortexEventType::DAILY);
    EXPECT_EQ(event->get_EventDungeonType(), game::event::DungeonType::GOLD);
    EXPECT_EQ(event->get_DungeonElementType(), game::ELEMENT_TYPE::FIRE);
    EXPECT_EQ(event->get_TryLimit(), 3);
    // Difficulties 5, 3, 9 read as 1, 2, 3, on the list itself.
    Ref<game::EventLocations> locations = event->get_LocationIds();
    // Callers get the event's own list, so the new difficulties are also what any later reader of
    // "li" sees.
    EXPECT_EQ(locations, event->li);
    // The number comes from the place in the list and not from the size of the old value: 3 is the
    // smallest of the three and still becomes 2. Nothing is sorted.
    std::vector<int32_t> difficulties;
    for (int32_t i = 0; i < locations->get_Count(); ++i)
        difficulties.push_back(locations->get_Item(i)->get_Difficulty());
    EXPECT_EQ(difficulties, (std::vector<int32_t>{1, 2, 3}));
    // Location 12 is reached, 15 is the current one, 20 neither.
    const struct
    {
        int32_t index;
        bool isNew;
        bool locked;
    } places[] = {{0, false, false}, {1, true, false}, {2, true, true}};
    for (const auto& p : places)
    {
        // A reached location is neither new nor locked. The current one counts as new but is open,
        // and one that is neither reached nor current is both.
        EXPECT_EQ(event->IsLocationNew(locations->get_Item(p.index)), p.isNew) << p.index;
        EXPECT_EQ(event->IsLocationLocked(locations->get_Item(p.index)), p.locked) << p.index;
    }
    // A missing location is answered with false by both questions and does not raise.
    EXPECT_FALSE(event->IsLocationNew(nullptr));
    EXPECT_FALSE(event->IsLocationLocked(nullptr));
    // The second event: an empty list stays empty.
    EXPECT_EQ(list->event_list->get_Item(1)->get_LocationIds()->get_Count(), 0);

    // Without progress (or with a "li" that is no dictionary) only the current
    // location is unlocked; without locations there is no list.
    for (const char* json : {R"({"pcl": 15, "li": [{"li": 12}, {"li": 15}]})",
                             R"({"pcl": 15, "ple": {"li": [12]}, "li": [{"li": 12}, {"li": 15}]})",
                             R"({"pcl": 15, "ple": {}, "li": [{"li": 12}, {"li": 15}]})"})
    {
        Ref<game::MEventData> bare = Event(json);
        ASSERT_TRUE(bare) << json;
        // Location 12 comes before the current 15 and is locked all the same. Without recorded
        // progress the order of the list opens nothing.
        EXPECT_TRUE(bare->IsLocationLocked(bare->li->get_Item(0))) << json;
        EXPECT_FALSE(bare->IsLocationLocked(bare->li->get_Item(1))) << json;
        EXPECT_TRUE(bare->IsLocationNew(bare->li->get_Item(1))) << json;
    }
    // No "li" gives null, while the empty list above gives an empty list.
    EXPECT_FALSE(Event("{}")->get_LocationIds());
    Ref<game::MEventData> hole = Event(R"({"li": [{"d": 4}, null]})");
    ASSERT_TRUE(hole);
    // A null entry is not skipped when the list is renumbered, although the entry before it is
    // fine.
    EXPECT_TRUE(Raises<System::NullReferenceException>([&] { hole->get_LocationIds(); }));
}
}
