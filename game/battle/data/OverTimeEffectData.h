#pragma once
// One status effect lasting some of its owner's actions: magnitude, chance,
// remaining turns and stacking (OverTimeEffectData), and the damage reduction
// limited by elements, the MP burn and the shield that add fields of their own.
// Holders always store their own copies (`clone`).
#include "game/battle/data/UnitDefinitions.h"
#include "objrt/prelude.h"
#include "objrt/register.h"
#include "System/Collections/Generic/List.h"

namespace game
{
class SkillProcess;
class DamageInfo;

class OverTimeEffectData : public System::Object
{
    OBJRT_CLASS(OverTimeEffectData, System::Object)

public:
    using Records = System::Collections::Generic::List<objrt::Ref<OverTimeEffectData>>;
    // A turn count that never counts down: the rest of the battle.
    static constexpr int32_t kPermanentTurn = 99;
    // The most records one status list holds; statuses that stack past it are
    // refused.
    static constexpr int32_t kMaxStatusRecords = 64;

    objrt::Ref<SkillProcess> m_parentProcess;
    int32_t m_turn;
    float m_applyChance;
    float m_value;
    objrt::Bool m_isPercent;
    float m_min;
    float m_max;
    int32_t m_initTurn;
    objrt::Bool m_isStack;

    void ctor(objrt::Ref<SkillProcess> parent, float value, int32_t turn, bool isPercent, bool isStack);
    void ctor(objrt::Ref<SkillProcess> parent, float value, int32_t turn, bool isPercent, float chance);
    void ctor(objrt::Ref<SkillProcess> parent, float min, float max, int32_t turn);
    void ctor(objrt::Ref<SkillProcess> parent, int32_t turn);
    void ctor(objrt::Ref<SkillProcess> parent);

    objrt::Ref<SkillProcess> get_parentProc() { return m_parentProcess; }
    int32_t get_turn() { return m_turn; }
    void set_turn(int32_t value) { m_turn = value; }
    float get_chance() { return m_applyChance; }
    void set_chance(float value) { m_applyChance = value; }
    float get_effectValue() { return m_value; }
    void set_effectValue(float value) { m_value = value; }
    bool get_isPercent() { return m_isPercent; }
    void set_isPercent(bool value) { m_isPercent = value; }
    float get_min() { return m_min; }
    void set_min(float value) { m_min = value; }
    float get_max() { return m_max; }
    void set_max(float value) { m_max = value; }
    // Turns left, and not the permanent count.
    bool get_isTurnBase() { return m_turn > 0 && m_turn != kPermanentTurn; }
    // Made by a process of a triggered skill; needs the parent process.
    bool get_isFromTriggerdProc();

    // A fresh chance roll on every read.
    virtual bool get_canApply();
    virtual bool get_isBuff() { return m_value > 0; }
    // An independent copy of the same class, the parent shared.
    virtual objrt::Ref<OverTimeEffectData> get_clone();
    // One turn down, the permanent count excepted.
    virtual void updateTurn();
    // The magnitude for one use, 0 when the roll fails; a stacking record grows by
    // one step per elapsed turn.
    virtual float getValue(objrt::Ref<DamageInfo> info);

    static objrt::Ref<Records> CloneList(objrt::Ref<Records> list);
    // Whether the record may join a status list of `count` records: it exists and the
    // list is not full (a record of 0 turns acts until the next count-down). A full
    // list's first refusal is a warning naming `where`; `warned` keeps the later ones
    // quiet until the list has room again.
    static bool Admit(const objrt::Ref<OverTimeEffectData>& record, int32_t count, bool& warned, const char* where);
    // Whether a list of `count` records has room for one more (the full-list half of
    // Admit).
    static bool HasRoom(int32_t count, bool& warned, const char* where);

protected:
    void CopyTo(OverTimeEffectData& copy);
};

class DmgReductionData : public OverTimeEffectData
{
    OBJRT_CLASS(DmgReductionData, OverTimeEffectData)

public:
    ELEMENT_TYPE m_opponentElementType;
    ELEMENT_TYPE m_allyElementType;

    void ctor(objrt::Ref<SkillProcess> parent) { OverTimeEffectData::ctor(parent); }
    ELEMENT_TYPE get_opponentElementType() { return m_opponentElementType; }
    void set_opponentElementType(ELEMENT_TYPE value) { m_opponentElementType = value; }
    ELEMENT_TYPE get_allyElementType() { return m_allyElementType; }
    void set_allyElementType(ELEMENT_TYPE value) { m_allyElementType = value; }
    objrt::Ref<OverTimeEffectData> get_clone() override;
    // The share of one hit removed, by the attack's and the defenders' elements; a
    // combined attack counts its matching attackers in thirds.
    float getValue(objrt::Ref<DamageInfo> info) override;
};

class LeechMPData : public OverTimeEffectData
{
    OBJRT_CLASS(LeechMPData, OverTimeEffectData)

public:
    float m_mpBurn;
    float m_mpBurnPercent;
    float m_mpGainPercent;

    void ctor(objrt::Ref<SkillProcess> parent) { OverTimeEffectData::ctor(parent); }
    float get_mpBurn() { return m_mpBurn; }
    void set_mpBurn(float value) { m_mpBurn = value; }
    float get_mpBurnPercent() { return m_mpBurnPercent; }
    void set_mpBurnPercent(float value) { m_mpBurnPercent = value; }
    float get_mpGainPercent() { return m_mpGainPercent; }
    void set_mpGainPercent(float value) { m_mpGainPercent = value; }
    bool get_isBuff() override { return true; }
    objrt::Ref<OverTimeEffectData> get_clone() override;
};

class ShieldEffectData : public OverTimeEffectData
{
    OBJRT_CLASS(ShieldEffectData, OverTimeEffectData)

public:
    float m_hp;
    float m_def;
    int32_t m_elementType;

    void ctor(objrt::Ref<SkillProcess> parent) { OverTimeEffectData::ctor(parent); }
    float get_hp() { return m_hp; }
    void set_hp(float value) { m_hp = value; }
    float get_def() { return m_def; }
    void set_def(float value) { m_def = value; }
    int32_t get_elementType() { return m_elementType; }
    void set_elementType(int32_t value) { m_elementType = value; }
    bool get_isBuff() override { return true; }
    objrt::Ref<OverTimeEffectData> get_clone() override;
};
}
