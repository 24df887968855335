/*
 * Registers the tutorial's on-screen handlers with the object runtime: the instruction box, the
 * black layer, the story and guide tellers with their text box, and the arrow layer with its
 * direction enum. Each block binds quoted names to C++ member pointers and gives them access and
 * serialization flags; no tutorial logic runs here. The quoted names are independent of the C++
 * identifiers, so renaming a member leaves its registered name as it was, and whatever finds the
 * member by name depends on the string. A field or method without a line here has no registered
 * name.
 */
#include "game/tutorial/BlackTutorialLayerHandler.h"
#include "game/tutorial/GuideTellingHandler.h"
#include "game/tutorial/StoryTellingHandler.h"
#include "game/tutorial/TutorialArrowLayerHandler.h"
#include "game/tutorial/TutorialBoxHandler.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::TutorialBoxHandler, "", "TutorialBoxHandler")
{
    using T = game::TutorialBoxHandler;
    // The label, the delay and the instant flag are registered without NotSerialized, so they
    // count as set-up values of the component, unlike the pages and the key below.
    c.Field("m_labelContent", &T::m_labelContent, Public);
    c.Field("m_delayPerChar", &T::m_delayPerChar, Public);
    c.Field("m_instantShowText", &T::m_instantShowText, Public);
    // The pages are cut from the text while the box runs, so they are marked NotSerialized
    // together with the key they came from.
    c.Field("m_animatedContentLists", &T::m_animatedContentLists, Private | NotSerialized);
    c.Field("m_enumKey", &T::m_enumKey, Private | NotSerialized);
    c.Ctor(&T::ctor);
    // Opening and closing are the two methods given a name. The paging and animation coroutines,
    // and showAllText, stay reachable from C++ alone.
    c.Method("InitTutorialBox", &T::InitTutorialBox, Public);
    c.Method("CloseInstructionBox", &T::CloseInstructionBox, Public);
}

OBJRT_REGISTER(game::BlackTutorialLayerHandler, "", "BlackTutorialLayerHandler")
{
    using T = game::BlackTutorialLayerHandler;
    c.Field("m_wakeupTextObject", &T::m_wakeupTextObject, Public);
    c.Field("m_snerpoTextObject", &T::m_snerpoTextObject, Public);
    c.Field("m_animationDuration", &T::m_animationDuration, Public);
    // The one field of this handler marked NotSerialized: it is run-time state, while the text
    // objects and the duration above are set-up values.
    c.Field("m_inits", &T::m_inits, Private | NotSerialized);
    c.Ctor(&T::ctor);
    // Private here is the registered access. The method still gets a name, so it can be found by
    // that name in spite of the flag.
    c.Method("Awake", &T::Awake, Private);
    c.Method("InitLocalizedText", &T::InitLocalizedText, Public);
    c.Method("InitBlackPopup", &T::InitBlackPopup, Public);
    c.Method("DoWakeupAnimation", &T::DoWakeupAnimation, Public);
    c.Method("HideWakeupText", &T::HideWakeupText, Public);
    c.Method("DoSnerpoTextAnimation", &T::DoSnerpoTextAnimation, Public);
    c.Method("HideSnerpoText", &T::HideSnerpoText, Public);
}

OBJRT_REGISTER(game::StoryTellingHandler, "", "StoryTellingHandler")
{
    using T = game::StoryTellingHandler;
    using S = objrt::Ref<System::String>;
    // A static field is bound through the Statics struct and not through an instance, so all story
    // tellers share the one event. GuideTellingHandler registers an event of the same name in its
    // own Statics; subscribing to one does not subscribe to the other.
    c.StaticField("OnStoryTellingIsFin", &T::Statics::OnStoryTellingIsFin, Public);
    c.Field("m_objectRoot", &T::m_objectRoot, Public);
    c.Field("m_blackOverlay", &T::m_blackOverlay, Public);
    c.Field("m_labelTitle", &T::m_labelTitle, Public);
    c.Field("m_labelContent", &T::m_labelContent, Public);
    c.Field("m_skipBtn", &T::m_skipBtn, Public);
    c.Field("m_labelSkipBtn", &T::m_labelSkipBtn, Public);
    c.Field("m_textBoxAnchor", &T::m_textBoxAnchor, Public);
    c.Field("m_textBoxRoot", &T::m_textBoxRoot, Public);
    c.Field("m_leftAvatar", &T::m_leftAvatar, Public);
    c.Field("m_rightAvatar", &T::m_rightAvatar, Public);
    // This flag and isLeftAvatar are registered as set-up values. The similar m_isLeft further
    // down is separate run-time state marked NotSerialized, so the two must not be merged.
    c.Field("m_isSkipBtnActive", &T::m_isSkipBtnActive, Public);
    c.Field("isLeftAvatar", &T::isLeftAvatar, Public);
    c.Field("m_avatarPrefabID", &T::m_avatarPrefabID, Public);
    c.Field("m_delayPerChar", &T::m_delayPerChar, Public);
    // Unlike the field of the same name in TutorialBoxHandler, which is Public and serialized,
    // this one is Private and NotSerialized, so it has no stored starting value.
    c.Field("m_instantShowText", &T::m_instantShowText, Private | NotSerialized);
    c.Field("m_dialogueTitle", &T::m_dialogueTitle, Private | NotSerialized);
    c.Field("m_animatedContentLists", &T::m_animatedContentLists, Private | NotSerialized);
    c.Field("m_stageDialogueData", &T::m_stageDialogueData, Private | NotSerialized);
    c.Field("m_titleKey", &T::m_titleKey, Private | NotSerialized);
    c.Field("m_npcImageName", &T::m_npcImageName, Private | NotSerialized);
    c.Field("m_contentKey", &T::m_contentKey, Private | NotSerialized);
    c.Field("m_isLeft", &T::m_isLeft, Private | NotSerialized);
    c.Field("m_closed", &T::m_closed, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    // InitUiWithTextKey is overloaded, and a bare member pointer would be ambiguous. The explicit
    // signature picks the overload: two strings and a bool here, three strings and a bool on the
    // next line. Both share one registered name, so a lookup has to tell them apart by their
    // parameters.
    c.Method<void(S, S, bool)>("InitUiWithTextKey", &T::InitUiWithTextKey, Public);
    c.Method<void(S, S, S, bool)>("InitUiWithTextKey", &T::InitUiWithTextKey, Public);
    c.Method("InitStageDialogueUI", &T::InitStageDialogueUI, Public);
    c.Method("InitStoryTellingUI", &T::InitStoryTellingUI, Public);
    c.Method("showAllText", &T::showAllText, Public);
    c.Method("CompleteTutorial", &T::CompleteTutorial, Public);
    c.Method("CompleteStageDialogueTelling", &T::CompleteStageDialogueTelling, Public);
    c.Method("OnSkipClicked", &T::OnSkipClicked, Public);
    c.Method("OnNextDialogClicked", &T::OnNextDialogClicked, Public);
}

OBJRT_REGISTER(game::TextBox, "", "TextBox")
{
    using T = game::TextBox;
    // TextBox is the one class here marked Serializable as a whole: it groups a root object and
    // two labels as plain data and registers no methods of its own besides the constructor.
    c.Serializable();
    c.Field("objRoot", &T::objRoot, Public);
    c.Field("LabelTitle", &T::LabelTitle, Public);
    c.Field("LabelContent", &T::LabelContent, Public);
    c.Ctor(&T::ctor);
}

OBJRT_REGISTER(game::GuideTellingHandler, "", "GuideTellingHandler")
{
    using T = game::GuideTellingHandler;
    // The two text assets and the event are static, so they are shared by all guide tellers and
    // outlive any one of them.
    c.StaticField("m_textAssetTitle", &T::Statics::m_textAssetTitle, Public);
    c.StaticField("m_textAssetBody", &T::Statics::m_textAssetBody, Public);
    c.StaticField("OnStoryTellingIsFin", &T::Statics::OnStoryTellingIsFin, Public);
    c.Field("m_labelTitle", &T::m_labelTitle, Public);
    c.Field("m_labelContent", &T::m_labelContent, Public);
    c.Field("m_textBoxAnchor", &T::m_textBoxAnchor, Public);
    c.Field("m_objRoot", &T::m_objRoot, Public);
    c.Field("m_objAvatar", &T::m_objAvatar, Public);
    c.Field("m_objTitleContainer", &T::m_objTitleContainer, Public);
    c.Field("m_objTextBox", &T::m_objTextBox, Public);
    c.Field("m_avatarPrefabID", &T::m_avatarPrefabID, Public);
    c.Field("m_delayPerChar", &T::m_delayPerChar, Public);
    // From here to m_closed the fields describe the dialogue being shown. They are NotSerialized,
    // so a new instance does not take them from stored data.
    c.Field("m_isLeft", &T::m_isLeft, Private | NotSerialized);
    c.Field("m_instantShowText", &T::m_instantShowText, Private | NotSerialized);
    c.Field("m_dialogueTitle", &T::m_dialogueTitle, Private | NotSerialized);
    c.Field("m_animatedContentLists", &T::m_animatedContentLists, Private | NotSerialized);
    c.Field("m_pauseDialog", &T::m_pauseDialog, Private | NotSerialized);
    c.Field("m_titleKey", &T::m_titleKey, Private | NotSerialized);
    c.Field("m_contentKey", &T::m_contentKey, Private | NotSerialized);
    c.Field("m_anchorSide", &T::m_anchorSide, Private | NotSerialized);
    c.Field("m_closed", &T::m_closed, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    // A single overload exists under this name here, so the pointer needs no explicit signature,
    // unlike in StoryTellingHandler.
    c.Method("InitUiWithTextKey", &T::InitUiWithTextKey, Public);
    c.Method("SetPanelDirection", &T::SetPanelDirection, Public);
    c.Method("SetRootPanelPos", &T::SetRootPanelPos, Public);
    c.Method("OnSkipClicked", &T::OnSkipClicked, Public);
    c.Method("OnNextDialogClicked", &T::OnNextDialogClicked, Public);
}

OBJRT_REGISTER(game::ArrowDirection, "", "ArrowDirection")
{
    // Names and numbers are written out by hand and are not derived from the C++ enum. A value
    // added or renumbered there has to be repeated here; for example, 2 is known by name as
    // TOP_RIGHT only through this table.
    c.Enum({{"OPPOSITE", 0}, {"DEFAULT", 1}, {"TOP_RIGHT", 2}, {"SLANT_SLIGHTLY", 3}});
}

OBJRT_REGISTER(game::TutorialArrowLayerHandler, "", "TutorialArrowLayerHandler")
{
    using T = game::TutorialArrowLayerHandler;
    c.Field("m_uiCameraObj", &T::m_uiCameraObj, Public);
    c.Field("m_arrowRootObj", &T::m_arrowRootObj, Public);
    c.Field("m_arrowNormal", &T::m_arrowNormal, Public);
    c.Field("m_arrowSwipeTrevask", &T::m_arrowSwipeTrevask, Public);
    c.Field("m_arrowSwipe", &T::m_arrowSwipe, Public);
    c.Field("m_targetObj", &T::m_targetObj, Public);
    c.Field("m_blockObj", &T::m_blockObj, Public);
    c.Field("m_projectCollisionBox", &T::m_projectCollisionBox, Public);
    // These fields are Private but lack NotSerialized, so they are not excluded from serialization
    // as m_swipePlacementFrames is. Adding or dropping the flag changes what is stored with the
    // component.
    c.Field("m_target", &T::m_target, Private);
    c.Field("m_direction", &T::m_direction, Private);
    using G = objrt::Ref<VantaEngine::GameObject>;
    using C = objrt::Ref<VantaEngine::Camera>;
    using D = game::ArrowDirection;
    using V2 = VantaEngine::Vector2;
    using V3 = VantaEngine::Vector3;
    // The aliases above only shorten the overload signatures below; they register nothing.
    c.Field("m_isSendingMsg", &T::m_isSendingMsg, Private);
    c.Field("m_targetCamera", &T::m_targetCamera, Private);
    c.Field("m_offset", &T::m_offset, Private);
    c.Field("m_colliderSize", &T::m_colliderSize, Private);
    c.Field("m_isSwipe", &T::m_isSwipe, Private);
    c.Field("m_isTrevask", &T::m_isTrevask, Private);
    c.Field("m_swipePlacementFrames", &T::m_swipePlacementFrames, Private | NotSerialized);
    c.Method("Update", &T::Update, Private);
    // The short form takes a target, a direction and a flag. The longer one adds a camera and a
    // Vector2 and is told apart by its signature alone.
    c.Method<void(G, D, bool)>("initTutorialArrow", &T::initTutorialArrow, Public);
    c.Method<void(G, C, V2, D, bool)>("initTutorialArrow", &T::initTutorialArrow, Public);
    // The offset variants have their own name and take a Vector3 besides. Swapping V2 and V3 in
    // the longer signature would match no overload and fail to compile.
    c.Method<void(G, V3, D, bool)>("initTutorialArrowOffset", &T::initTutorialArrowOffset, Public);
    c.Method<void(G, C, V3, V2, D, bool)>("initTutorialArrowOffset", &T::initTutorialArrowOffset, Public);
    c.Method("initTutorialSwipeArrow", &T::initTutorialSwipeArrow, Public);
    c.Method("SetArrowDirection", &T::SetArrowDirection, Public);
    // The null second accessor makes the property read-only. The getter keeps its doubled Get in
    // the C++ name because the property itself is called GetTutorialSwipeArrow.
    c.Property("GetTutorialSwipeArrow", &T::get_GetTutorialSwipeArrow, nullptr, Public);
}
