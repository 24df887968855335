/*
 * Declares the record types of the VIP tables from lists of fields, so that one list serves both
 * the fields and the log line of its class. Each list is a macro that applies a given macro F to
 * its rows, and MORVA_VIP_RECORD turns a class name, a list and a table name into a class.
 * MVIPGachaFull and MVIPGachaPool meet in the key "pi": a schedule row names a pool, and the
 * pool's rows carry the same id. MVIPGachaPoolTable holds the pool rows and answers which items a
 * pool contains.
 */
#pragma once
// Master records: VIP ranks ("vip_info": the threshold and benefits of one rank),
// the VIP summon's schedule ("gacha_vip_full") and its pools ("gacha_vip_pool", one
// row per item of a pool, in the table class MVIPGachaPoolTable).
#include "System/Collections/Generic/List.h"
#include "game/data/meta/MetaTable.h"
#include "game/data/records/RecordFields.h"
#include "objrt/register.h"

namespace game
{
// A row gives the type, the short member name, the key and the property name. The order of rows
// shows in the log line, which begins "[MVIPData: RequiredDiamond=". Lines are joined by the
// backslash before comments are removed, so a // comment between two rows would swallow the rest
// of the list; a row added at the end needs a backslash on the row before it.
#define MORVA_MVIPDATA_FIELDS(F, N)                                                                                \
    F(int32_t, rd, "rd", RequiredDiamond)                                                                          \
    F(int32_t, bd, "bd", BonusDiamond)                                                                             \
    F(int32_t, bdr, "bdr", BonusDropRate)                                                                          \
    F(int32_t, enc, "enc", EnhanceCost)                                                                            \
    F(int32_t, evc, "evc", EvolveCost)                                                                             \
    F(int32_t, wp, "wp", FreeMorvaPass)                                                                            \
    F(int32_t, st, "st", RefillStamina)                                                                            \
    F(int32_t, ae, "ae", RefillArenaEnergy)                                                                        \
    F(int32_t, edr, "edr", EliteDungeonReset)                                                                      \
    F(int32_t, ce, "ce", RefillColossuemEnergy)                                                                    \
    F(int32_t, fr, "fr", FrontierWarReset)                                                                         \
    F(int32_t, uvs, "uvs", UnlockVIPSummon)                                                                        \
    F(int32_t, sp, "sp", IncreaseChanceOfShopPeddler)                                                              \
    F(int32_t, bmp, "bmp", IncreaseChanceOfBlackMarket)                                                            \
    F(int32_t, trb, "trb", DailyTaskRewardBonus)                                                                   \
    F(int32_t, gcl, "gcl", GoldConversionLimit)                                                                    \
    F(int32_t, scl, "scl", ShardConversionLimit)

// "pi" is the link to the pool rows: its value is what GetItemsFromPool takes as poolId.
#define MORVA_MVIPGACHAFULL_FIELDS(F, N)                                                                           \
    F(int32_t, wi, "wi", WeekID)                                                                                   \
    F(int32_t, di, "di", Day)                                                                                      \
    F(int32_t, wf, "wf", WeeklyFeatureID)                                                                          \
    F(int32_t, df, "df", DailyFeatureID)                                                                           \
    F(int32_t, pi, "pi", GachaPoolID)

// A pool is spread over the rows that share one "pi", and an item may occur in several of them.
// Rows with (pi, ii) of (3, 10), (3, 11) and (3, 10) give the items 10 and 11 for pool 3.
#define MORVA_MVIPGACHAPOOL_FIELDS(F, N)                                                                           \
    F(int32_t, pi, "pi", GachaPoolID)                                                                              \
    F(int32_t, ii, "ii", ItemID)                                                                                   \
    F(int32_t, it, "it", ItemType)                                                                                 \
    F(int32_t, ir, "ir", ItemRate)                                                                                 \
    F(int32_t, iq, "iq", ItemQuantity)

// A table record of plain values with a log line listing its properties.
#define MORVA_VIP_RECORD(Class, LIST, table)                                                                        \
    class Class : public UlviBase::MBaseObject                                                                      \
    {                                                                                                               \
        MORVA_RECORD_BODY(Class, LIST, table)                                                                       \
        /* "[Class: Property=value, ...]" in list order. */                                                         \
        objrt::Ref<System::String> ToString() override;                                                            \
    };

// The macro supplies the closing semicolon itself, so none follows these lines. It only declares
// ToString, so a class added here also needs a definition of that method, or the program does not
// link.
MORVA_VIP_RECORD(MVIPData, MORVA_MVIPDATA_FIELDS, "")
MORVA_VIP_RECORD(MVIPGachaFull, MORVA_MVIPGACHAFULL_FIELDS, "gacha_vip_full")
MORVA_VIP_RECORD(MVIPGachaPool, MORVA_MVIPGACHAPOOL_FIELDS, "gacha_vip_pool")

// The table of the VIP summon pool.
class MVIPGachaPoolTable : public UlviBase::MetaTable<MVIPGachaPool>
{
    // The base named here has to be the same instantiation as in the class head, and its record
    // type must be declared above.
    OBJRT_CLASS(MVIPGachaPoolTable, UlviBase::MetaTable<MVIPGachaPool>)

public:
    // ctor is an ordinary method to C++, which does not run the base's version by itself, hence
    // the explicit call. The table adds no state of its own.
    void ctor() { UlviBase::MetaTable<MVIPGachaPool>::ctor(); }
    // The pool's distinct item ids in order of first appearance (rows without "pi"
    // are pool 0); NullReferenceException on a table never filled.
    objrt::Ref<System::Collections::Generic::List<int32_t>> GetItemsFromPool(int32_t poolId);
};
}
