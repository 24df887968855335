// The story dialogue layer: fade-in, portraits, the typewriter, taps and the end.
#include "api/Resources.h"
#include "api/Transform.h"
#include "api/services/Time.h"
#include "game/base/Service.h"
#include "game/battle/data/MorvaUtility.h"
#include "game/content/LocalizationConstant.h"
#include "game/content/MorvaExtensions.h"
#include "game/content/SqlText.h"
#include "game/data/player/GamePlayer.h"
#include "game/plugins/GeneralExtensions.h"
#include "game/tutorial/StoryTellingHandler.h"
#include "game/tutorial/Typewriter.h"
#include "game/ui/Extensions.h"
#include "game/ui/PopupService.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UITexture.h"

#include <string>
#include "game/base/Alive.h"

namespace game
{
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;

namespace
{

// An object that is not alive is passed over, so an opening goes on even when a part of the layer
// is absent.
void Show(const Ref<VE::GameObject>& object, bool shown)
{
    if (Alive(object))
        object->SetActive(shown);
}

// Runs the coroutine as a task on the host. A caller may drop the returned task, and then nothing
// waits for it, as with the overlay's fade in InitPanelAlpha.
Ref<UlviBase::Task> Start(StoryTellingHandler* host, objrt::Coro coroutine)
{
    return VantaExtensions::CoroutineExtensions::StartTask(host,
                                                           Ref<System::Collections::IEnumerator>(std::move(coroutine)));
}

// Starts the coroutine on the host and returns the object to yield on until it has ended, so
// "co_yield Await(...)" runs one coroutine to its end inside another.
Ref<System::Object> Await(StoryTellingHandler* host, objrt::Coro coroutine)
{
    return Ref<System::Object>(Start(host, std::move(coroutine))->get_UntilDone());
}

// A null key gives an empty string without a lookup. The lookup's own result is passed on
// unchecked, so callers still have to allow for null.
Ref<String> Text(Ref<String> key) { return key ? SqlText::LoadSqlText(key, nullptr) : String::Empty(); }

// Every "{0}" of the text replaced by the player's name.
Ref<String> WithPlayerName(Ref<String> text)
{
    if (!text)
        return String::Empty();
    std::u16string whole(text->View());
    const std::u16string marker = u"{0}";
    // A text without the marker goes back as the same string, before the player is looked up.
    if (whole.find(marker) == std::u16string::npos)
        return text;
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    std::u16string name = player && player->name ? std::u16string(player->name->View()) : std::u16string();
    // The search goes on behind the inserted name, so a name that itself holds "{0}" is not
    // replaced again and the loop ends. With the name "Bo", "Hi {0}, {0}!" is replaced at 3,
    // searched again from 5 and replaced at 7, giving "Hi Bo, Bo!". Without a player or a name the
    // marker is simply removed.
    for (size_t at = whole.find(marker); at != std::u16string::npos; at = whole.find(marker, at + name.size()))
        whole.replace(at, marker.size(), name);
    return String::NewUtf16(whole.data(), static_cast<int32_t>(whole.size()));
}
}

void StoryTellingHandler::ctor()
{
    VE::RiziBehaviour::ctor();
    m_delayPerChar = 0.02f;
    m_isSkipBtnActive = true;
    m_dialogueTitle = String::Empty();
    m_animatedContentLists = objrt::New<Pages>();
}

// Opens the layer for a single text. The fade, the portrait and the typing are started as separate
// coroutines and none is waited for here, so the method returns while they run.
void StoryTellingHandler::InitUiWithTextKey(Ref<String> titleKey, Ref<String> npcImageName, Ref<String> contentKey,
                                           bool isLeft)
{
    m_titleKey = titleKey;
    m_npcImageName = npcImageName;
    m_contentKey = contentKey;
    m_isLeft = isLeft;
    // Clearing the flag lets CompleteTutorial act again; while it is set, every further call there
    // returns at once.
    m_closed = false;
    Start(this, InitPanelAlpha());
    GO avatar = ShowSide(isLeft);
    StartCoroutine(Ref<System::Collections::IEnumerator>(LoadNPCTexture(npcImageName, avatar)));
    m_dialogueTitle = Text(titleKey);
    CaptionSkipButton();
    // The coroutine cuts the pages before its first wait.
    StartCoroutine(Ref<System::Collections::IEnumerator>(ProcessTextCoroutine(ContentText(contentKey))));
}

void StoryTellingHandler::InitStageDialogueUI(Ref<Dialogue> stageDialogueData)
{
    m_closed = false;
    Start(this, InitPanelAlpha());
    // The coroutine reads its lines from this field, not from a parameter, so the field has to be
    // set before the coroutine is started below.
    m_stageDialogueData = stageDialogueData;
    CaptionSkipButton();
    StartCoroutine(Ref<System::Collections::IEnumerator>(ProcessStageDialogueCoroutine()));
}

void StoryTellingHandler::InitStoryTellingUI()
{
    for (const Ref<UILabel>& label : {m_labelTitle, m_labelContent})
        if (Alive(label))
            label->set_text(String::Empty());
}

// One side is switched on and the other off in the same call, so a change of speaker never leaves
// both portraits active. The returned object may be missing; LoadNPCTexture checks it.
StoryTellingHandler::GO StoryTellingHandler::ShowSide(bool isLeft)
{
    Show(m_leftAvatar, isLeft);
    Show(m_rightAvatar, !isLeft);
    return isLeft ? m_leftAvatar : m_rightAvatar;
}

void StoryTellingHandler::CaptionSkipButton()
{
    VantaExtensions::MorvaExtensions::SetLocalizedSqlText(m_labelSkipBtn, String::NewUtf8(LocalizationConstant::SKIP_TEXT),
                                                          true, nullptr);
    Show(m_skipBtn, m_isSkipBtnActive);
}

// Both parts are first set to zero alpha, each step waited for, so that the fades start from a
// known state. The overlay's fade is then started without waiting and the content's fade runs
// alongside it.
objrt::Coro StoryTellingHandler::InitPanelAlpha()
{
    Ref<StoryTellingHandler> self(this);
    if (Alive(m_blackOverlay))
        co_yield Await(this, MorvaUtility::SetAlphaForAllChildren(m_blackOverlay, 0.0f, 0.0f));
    if (Alive(m_objectRoot))
        co_yield Await(this, MorvaUtility::SetAlphaForAllChildren(m_objectRoot, 0.0f, 0.0f));
    if (Alive(m_blackOverlay))
        Start(this, MorvaUtility::SetAlphaForAllChildren(m_blackOverlay, 0.2f, 0.5f));
    if (Alive(m_objectRoot))
        co_yield Await(this, MorvaUtility::SetAlphaForAllChildren(m_objectRoot, 0.6f, 1.0f));
}

objrt::Coro StoryTellingHandler::ProcessTextCoroutine(Ref<String> text)
{
    Ref<StoryTellingHandler> self(this);
    ProcessText(text ? text : String::Empty());
    co_yield Await(this, PlayTextAnimation(0.0f));
}

// Not a coroutine itself: it hands back the one PlayPages makes, with ShowTextFlow and
// CompleteTutorial as the member functions to call. The delay argument has no effect.
objrt::Coro StoryTellingHandler::PlayTextAnimation(float)
{
    return typewriter::PlayPages(this, &StoryTellingHandler::ShowTextFlow, &StoryTellingHandler::CompleteTutorial);
}

// An ordinary function that returns a coroutine: the label is filled and its layout read during
// the call itself, before any typing step runs.
objrt::Coro StoryTellingHandler::ShowTextFlow(Ref<String> textStr)
{
    Ref<String> text = textStr ? textStr : String::Empty();
    // The label's own layout of the text (its line breaks) is what types out.
    Ref<String> source = text;
    if (Alive(m_labelContent))
    {
        m_labelContent->set_text(String::Empty());
        m_labelContent->set_text(text);
        // When the label is not alive or has no processed text, the plain text is typed instead.
        if (Ref<String> laidOut = m_labelContent->get_processedText())
            source = laidOut;
    }
    return typewriter::TypeOut(this, source, text, typewriter::CharWait::Whole);
}

// Plays the lines strictly one after another, each waited for in full. Null lines are skipped, and
// null or empty data goes straight to the closing call.
objrt::Coro StoryTellingHandler::ProcessStageDialogueCoroutine()
{
    Ref<StoryTellingHandler> self(this);
    for (int32_t i = 0; m_stageDialogueData && i < m_stageDialogueData->get_Count(); ++i)
    {
        Ref<MStoryTellingData> line = m_stageDialogueData->get_Item(i);
        if (!line)
            continue;
        Ref<String> dialogueText = SqlText::LoadSqlText(line->GetMTFKey(), nullptr);
        co_yield Await(this,
                       PlayStageDialogueTextAnimation(line->dn, dialogueText, line->get_Position() == NPCPosition::Left));
        // The dialogue can be ended during the wait. Without this check the next line would start
        // on a closed layer.
        if (m_closed)
            co_return;
    }
    CompleteStageDialogueTelling();
}

// One key serves twice: its text becomes the title and the key itself names the portrait. With a
// null key the title is empty and the avatar keeps its picture.
objrt::Coro StoryTellingHandler::PlayStageDialogueTextAnimation(Ref<String> npcTitle, Ref<String> dialogueText,
                                                                bool isLeftNPC)
{
    Ref<StoryTellingHandler> self(this);
    m_dialogueTitle = Text(npcTitle);
    Ref<String> text = WithPlayerName(dialogueText);
    if (Alive(m_labelTitle))
    {
        m_labelTitle->set_text(m_dialogueTitle ? m_dialogueTitle : String::Empty());
        VantaExtensions::GeneralExtensions::ConstraintSize(m_labelTitle, 0, 0);
    }
    GO avatar = ShowSide(isLeftNPC);
    // The portrait is waited for before the text starts, so a line does not type beside the
    // previous speaker's picture while the new one is being loaded.
    co_yield Await(this, LoadNPCTexture(npcTitle, avatar));
    co_yield Await(this, ShowTextFlow(text));
}

// The early exits come before the first yield, so a caller waiting on this coroutine simply goes
// on.
objrt::Coro StoryTellingHandler::LoadNPCTexture(Ref<String> textureName, GO targetObj)
{
    Ref<StoryTellingHandler> self(this);
    if (!textureName || !Alive(targetObj))
        co_return;
    const std::string name = objrt::ToUtf8(textureName);
    Ref<VE::Texture> picture =
        VE::Resources::Load(String::NewUtf8(objrt::ToUtf8(MorvaConstant::S().MORVA_STORYTELLING_NPC_TEXTURE_DIRECTORY) +
                                            name),
                            objrt::TypeOf<VE::Texture>())
            .As<VE::Texture>();
    if (!Alive(picture))
        co_return;
    auto textures = targetObj->GetComponentsInChildren<UITexture>(true);
    Ref<UITexture> texture = textures && textures->Length() > 0 ? (*textures)[0] : Ref<UITexture>(nullptr);
    if (!Alive(texture))
        co_return;
    VantaExtensions::GeneralExtensions::SetTexture(texture, picture, true);
    // The scale is written in both cases because the avatar is reused: a 1.5 width left from one
    // speaker would otherwise stretch the next. The test looks for the name anywhere in the
    // string, so a longer name containing it is widened too.
    if (Ref<VE::Transform> parent = texture->get_transform()->get_parent(); Alive(parent))
        parent->set_localScale(name.find("NPC_GODS_0005") != std::string::npos ? VE::Vector3(1.5f, 1.0f, 1.0f)
                                                                                : VE::Vector3(1.0f, 1.0f, 1.0f));
    co_yield nullptr;
}

// Besides filling the label this raises the flag that OnNextDialogClicked flips, so the next tap
// after it clears the flag again.
void StoryTellingHandler::showAllText(Ref<String> textStr)
{
    if (Alive(m_labelContent))
        m_labelContent->set_text(textStr ? textStr : String::Empty());
    m_instantShowText = true;
}

// The skip button, the last page and the end of a stage dialogue all come here. The flag makes the
// first call win, so the listeners are told once per opening.
void StoryTellingHandler::CompleteTutorial()
{
    if (m_closed)
        return;
    m_closed = true;
    StopAllCoroutines();
    if (Ref<PopupService> popups = UlviBase::Service::Get<PopupService>())
        popups->DestroyStoryTellingLayer();
    // The action is held in a local while it runs, so a listener that replaces the static does not
    // disturb this call. Listeners run after the layer has been told to go.
    if (Ref<UlviAction> finished = S().OnStoryTellingIsFin)
        finished->Invoke(objrt::Array<Ref<System::Object>>::New(0));
}
}
