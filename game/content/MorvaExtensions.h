#pragma once
// The label text operations every screen uses: the text of a key on a label (with
// format arguments, optionally constrained or best-fitted to its space), for one
// label or every active label under an object, and a unit's name. Each asks the
// text service with the label's own object as the holder, so the cached text lives
// as long as the label. Also two list helpers of the battle code.
#include "api/GameObject.h"
#include "objrt/prelude.h"
#include "objrt/register.h"
#include "System/Collections/Generic/List.h"

namespace game
{
class UILabel;
class Unit;
}

namespace VantaExtensions
{
class MorvaExtensions : public System::Object
{
    OBJRT_CLASS(MorvaExtensions, System::Object)

public:
    using Args = objrt::Ref<objrt::Array<objrt::Ref<System::Object>>>;

    // The key's text on the label, its placeholders filled from the arguments when
    // there are any; constrained to its space when asked. Nothing for no label.
    static void SetLocalizedSqlText(objrt::Ref<game::UILabel> label, objrt::Ref<System::String> labelKey,
                                    bool autoConstraint, Args param);
    // The same on every active label of the object and its children.
    static void SetLocalizedSqlText(objrt::Ref<VantaEngine::GameObject> label, objrt::Ref<System::String> labelKey,
                                    bool autoConstraint, Args param);
    // The text as above, then the label best-fitted to the height.
    static void SetLocalizedSqlTextBestFit(objrt::Ref<game::UILabel> label, objrt::Ref<System::String> labelKey,
                                           float maxHeight, Args param);
    static void SetLocalizedSqlTextBestFit(objrt::Ref<VantaEngine::GameObject> label,
                                           objrt::Ref<System::String> labelKey, float maxHeight, Args param);
    static objrt::Ref<System::String> LoadSqlText(objrt::Ref<System::String> labelKey,
                                                  objrt::Ref<VantaEngine::GameObject> refObj);
    // Texts go with their holders (the text service's sweep): nothing to do.
    static void ReleaseAttachedSqlText(objrt::Ref<VantaEngine::GameObject>) {}
    // A unit's name ("UNITNAME_<id>"): of the unit's unit-data record, or of the id.
    static void SetLocalizedSqlText(objrt::Ref<game::UILabel> label, objrt::Ref<game::Unit> unit, bool autoConstraint);
    static void SetLocalizedSqlText(objrt::Ref<game::UILabel> label, uint32_t unitID, bool autoConstraint);
    static void SetLocalizedSqlText(objrt::Ref<VantaEngine::GameObject> label, objrt::Ref<game::Unit> unit,
                                    bool autoConstraint, Args param);

    template <class T>
    static objrt::Ref<System::Collections::Generic::List<T>> Clone(objrt::Ref<System::Collections::Generic::List<T>> list)
    {
        auto copy = objrt::New<System::Collections::Generic::List<T>>(list->get_Count());
        for (int32_t i = 0; i < list->get_Count(); ++i)
            copy->Add(list->get_Item(i));
        return copy;
    }
    // Appends, in order, every element of input that the list does not hold yet.
    template <class T>
    static void AddRangeUnique(objrt::Ref<System::Collections::Generic::List<T>> list,
                               objrt::Ref<System::Collections::Generic::List<T>> input)
    {
        for (int32_t i = 0; i < input->get_Count(); ++i)
            if (!list->Contains(input->get_Item(i)))
                list->Add(input->get_Item(i));
    }

private:
    static void SetText(objrt::Ref<game::UILabel> label, objrt::Ref<System::String> labelKey, Args param);
};
}
