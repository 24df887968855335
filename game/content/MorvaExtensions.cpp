/*
 * Puts database texts on labels by key, filling placeholders and then fitting the label's size
 * when asked. The overloads narrow down to one path: a game object is spread over the labels
 * beneath it, a unit or unit id is turned into a name key, and both end in the single-label
 * versions, which test the label and hand over to SetText.
 */
#include "game/content/MorvaExtensions.h"

#include "game/base/Service.h"
#include "game/content/LocalizationConstant.h"
#include "game/content/SqlText.h"
#include "game/data/player/WaveData.h"
#include "game/data/records/PlayableUnitRecords.h"
#include "game/plugins/GeneralExtensions.h"
#include "game/widgets/UILabel.h"
#include "objrt/fmt.h"
#include "game/base/Alive.h"

using game::Alive;

namespace VantaExtensions
{
using objrt::Ref;
using System::String;
using VantaEngine::GameObject;

namespace
{
Ref<String> UnitKey(uint32_t id)
{
    return objrt::fmt::Format(game::LocalizationConstant::UNIT_NAME_TEXT, id);
}

// The unit's unit-data record's id, or false when there is no record.
bool UnitRecordId(const Ref<game::Unit>& unit, uint32_t& id)
{
    // The id is written only when the result is true; a null unit and a unit without a record both
    // give false, and callers then leave the label's text alone.
    if (!unit)
        return false;
    Ref<game::MPlayerUnitData> record = unit->getMetaUnitData();
    if (!record)
        return false;
    id = record->get_ID();
    return true;
}
}

void MorvaExtensions::SetText(Ref<game::UILabel> label, Ref<String> labelKey, Args param)
{
    // The label is used without a test, so callers check Alive first. Its own game object is
    // passed along as the one the text is loaded for.
    Ref<String> text = UlviBase::Service::Get<game::SqlText>()->LoadSqlText(labelKey, label->get_gameObject());
    // Without arguments the text is not treated as a format, so a stored "{0}" appears literally.
    // A null text skips the formatting and reaches the label as null.
    if (param && param->Length() > 0 && text)
        text = objrt::fmt::Format(text, param);
    label->set_text(text);
}

void MorvaExtensions::SetLocalizedSqlText(Ref<game::UILabel> label, Ref<String> labelKey, bool autoConstraint,
                                          Args param)
{
    if (!Alive(label))
        return;
    SetText(label, labelKey, param);
    // Runs after SetText, so that the sizing works on the new text and not the previous one.
    if (autoConstraint)
        GeneralExtensions::ConstraintSize(label, 0, 0);
}

void MorvaExtensions::SetLocalizedSqlText(Ref<GameObject> label, Ref<String> labelKey, bool autoConstraint, Args param)
{
    if (!Alive(label))
        return;
    auto labels = label->GetComponentsInChildren<game::UILabel>();
    // Each label goes through the single-label overload, so a dead one is skipped without stopping
    // the rest, and the text is loaded once per label with that label's own object. A null array
    // ends the loop at once.
    for (int32_t i = 0; labels && i < labels->Length(); ++i)
        SetLocalizedSqlText((*labels)[i], labelKey, autoConstraint, param);
}

void MorvaExtensions::SetLocalizedSqlTextBestFit(Ref<game::UILabel> label, Ref<String> labelKey, float maxHeight,
                                                 Args param)
{
    if (!Alive(label))
        return;
    SetText(label, labelKey, param);
    GeneralExtensions::BestFitSize(label, maxHeight);
}

void MorvaExtensions::SetLocalizedSqlTextBestFit(Ref<GameObject> label, Ref<String> labelKey, float maxHeight,
                                                 Args param)
{
    if (!Alive(label))
        return;
    auto labels = label->GetComponentsInChildren<game::UILabel>();
    for (int32_t i = 0; labels && i < labels->Length(); ++i)
        SetLocalizedSqlTextBestFit((*labels)[i], labelKey, maxHeight, param);
}

Ref<String> MorvaExtensions::LoadSqlText(Ref<String> labelKey, Ref<GameObject> refObj)
{
    // Returns the text as loaded: placeholders stay unfilled, and refObj is passed on without an
    // Alive test.
    return UlviBase::Service::Get<game::SqlText>()->LoadSqlText(labelKey, refObj);
}

void MorvaExtensions::SetLocalizedSqlText(Ref<game::UILabel> label, Ref<game::Unit> unit, bool autoConstraint)
{
    uint32_t id = 0;
    if (!Alive(label) || !UnitRecordId(unit, id))
        return;
    // The null stands for no arguments, so the unit's name is shown unformatted; the game object
    // overload below passes its caller's arguments on instead.
    SetLocalizedSqlText(label, UnitKey(id), autoConstraint, nullptr);
}

void MorvaExtensions::SetLocalizedSqlText(Ref<game::UILabel> label, uint32_t unitID, bool autoConstraint)
{
    if (!Alive(label))
        return;
    SetLocalizedSqlText(label, UnitKey(unitID), autoConstraint, nullptr);
}

void MorvaExtensions::SetLocalizedSqlText(Ref<GameObject> label, Ref<game::Unit> unit, bool autoConstraint,
                                          Args param)
{
    uint32_t id = 0;
    if (!Alive(label) || !UnitRecordId(unit, id))
        return;
    SetLocalizedSqlText(label, UnitKey(id), autoConstraint, param);
}
}

using namespace objrt::attrs;

// The explicit signatures pick one overload each, since the name alone would be ambiguous. Only
// the overloads taking a key are registered; those taking a unit or a unit id are not, so a new
// one needs its own line to be found by name.
OBJRT_REGISTER(VantaExtensions::MorvaExtensions, "VantaExtensions", "MorvaExtensions")
{
    using T = VantaExtensions::MorvaExtensions;
    using L = objrt::Ref<game::UILabel>;
    using G = objrt::Ref<VantaEngine::GameObject>;
    using S = objrt::Ref<System::String>;
    using A = T::Args;
    c.Method<void(L, S, bool, A)>("SetLocalizedSqlText", &T::SetLocalizedSqlText, Public);
    c.Method<void(G, S, bool, A)>("SetLocalizedSqlText", &T::SetLocalizedSqlText, Public);
    c.Method<void(L, S, float, A)>("SetLocalizedSqlTextBestFit", &T::SetLocalizedSqlTextBestFit, Public);
    c.Method<void(G, S, float, A)>("SetLocalizedSqlTextBestFit", &T::SetLocalizedSqlTextBestFit, Public);
    c.Method("LoadSqlText", &T::LoadSqlText, Public);
    c.Method("ReleaseAttachedSqlText", &T::ReleaseAttachedSqlText, Public);
}
