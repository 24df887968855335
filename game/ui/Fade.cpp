/*
 * Runs the loading cover through coroutines that the caller drives: one dresses the layer and
 * raises its alpha, the other lowers it and cleans up. Whether the cover is up is held by the
 * enabled state of the camera, which the fade-out switches on and the fade-in switches off last.
 * Progress is split in two: callers set a target, and Update moves the slider towards it over
 * time. The loading text works alike: setters store a string, and an endless coroutine started in
 * Awake writes it to the label with moving dots. Widgets are checked with Alive before use, so a
 * layer that lacks some of them still works.
 */
#include "game/ui/Fade.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "api/Physics.h"
#include "api/Resources.h"
#include "api/Textures.h"
#include "api/services/Debug.h"
#include "api/services/Random.h"
#include "api/services/Time.h"
#include "game/base/D.h"
#include "game/battle/presentation/ConstrainAnimatedUnit.h"
#include "game/content/LocalizationService.h"
#include "game/content/ResourceService.h"
#include "game/content/Text.h"
#include "game/data/player/GamePlayer.h"
#include "game/content/UnitAssetService.h"
#include "game/data/records/LoadingScreenRecords.h"
#include "game/data/records/PlayableUnitRecords.h"
#include "game/plugins/GeneralExtensions.h"
#include "game/sprites/sk2dAnimatedSprite.h"
#include "game/tutorial/TutorialService.h"
#include "game/ui/Extensions.h"
#include "game/ui/WidgetEffects.h"
#include "game/widgets/UICamera.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UISlider.h"
#include "game/widgets/UISprite.h"
#include "game/widgets/UITexture.h"
#include "game/widgets/UITweener.h"
#include "game/base/Alive.h"
#include "objrt/fmt.h"

namespace game
{
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;

namespace
{
// Passes over an object that is missing or destroyed, so callers can switch optional parts without
// checking them first.
void Show(const Ref<VE::GameObject>& go, bool on)
{
    if (Alive(go))
        go->SetActive(on);
}

// The loading screen's art comes from the built-in resources.
Ref<VE::Texture> LoadTexture(const std::string& path)
{
    // The result can be null when nothing is found at the path; both callers then leave the
    // texture already shown in place.
    return VE::Resources::Load<VE::Texture>(String::NewUtf8(path));
}
}

void Fade::ctor()
{
    VE::RiziBehaviour::ctor();
    m_duration = 0.3f;
    m_loadingText = String::NewUtf8("");
}

void Fade::Awake()
{
    // The cover stays up while the levels change under it.
    VE::Object::DontDestroyOnLoad(Ref<VE::Object>(get_gameObject()));
    if (Alive(m_camera))
    {
        // The UI camera is looked up before the camera is switched off, and both end up disabled:
        // the layer starts uncovered.
        m_uiCamera = m_camera->GetComponentInChildren<UICamera>();
        m_camera->set_enabled(false);
    }
    if (Alive(m_uiCamera))
        m_uiCamera->set_enabled(false);
    if (Alive(m_progress))
        m_progress->set_sliderValue(0.0f);
    // Brings the layer to alpha 0 almost at once, so that the first fade-out rises from
    // transparent.
    TweenAlpha::Begin(get_gameObject(), 0.01f, 0.0f);
    // Started once and never ended by its own code; it goes on while the label is hidden, and
    // SetLoadingText relies on it to show a new text.
    StartCoroutine(Ref<System::Collections::IEnumerator>(LoadingTextAnimCoroutine()));
    Reset();
}

// Moves the bar towards m_targetProgress at 0.1 per second, so going from 0 to 0.5 takes about
// five seconds. The bar only rises: a target below the present value leaves it where it is. The
// last step may pass the target by less than one frame's worth.
void Fade::Update()
{
    if (!Alive(m_progress))
        return;
    float value = m_progress->get_sliderValue();
    if (value >= m_targetProgress)
        return;
    value += 0.1f * VE::Time::get_deltaTime();
    m_progress->set_sliderValue(value);
    // The cast drops the fraction, so 0.456 reads "45%", and the cap keeps an overshoot from
    // reading above 100%.
    if (Alive(m_progressText))
        m_progressText->set_text(
            String::NewUtf8(std::to_string(static_cast<int32_t>(std::min(100.0f, m_progress->get_sliderValue() * 100.0f))) + "%"));
}

void Fade::SetBackground(const char* path)
{
    // Drawn through the widget's own shader, as the prefab sets it.
    Ref<VE::Texture> texture = LoadTexture(path);
    if (texture && Alive(m_imgBackground))
        m_imgBackground->set_mainTexture(texture);
}

objrt::Coro Fade::FadeOutCoroutine(bool isBlack, float duration)
{
    // A negative duration selects m_duration, 0.3 seconds unless it was configured otherwise. Zero
    // is kept as given.
    if (duration < 0.0f)
        duration = m_duration;
    m_isblack = isBlack;
    // The black cover hides the tip, the unit and the progress bar. With the bar hidden, the later
    // fade-in has nothing to wait for.
    if (isBlack)
    {
        SetBackground("black");
        if (Alive(m_hint))
            Show(m_hint->get_gameObject(), false);
        Show(m_unitRoot, false);
        Show(m_hintRoot, false);
        Show(m_progressBar, false);
    }
    else
    {
        LoadingScreenType type =
            TutorialService::isTutorialCompleted() ? LoadingScreenType::MainGame : LoadingScreenType::InTutorial;
        Ref<MLoadingScreenData> entry = UlviBase::Service::Get<ResourceService>()->GetLoadingScreen(type);
        // Only the presence of an entry matters here; none of its values are read. With one, the
        // fixed background and a random tip are shown; without one, a random picture and no tip.
        // Neither case shows the progress bar, which is left to SetProgressBarActive.
        if (entry)
        {
            Show(m_hintRoot, true);
            Show(m_unitRoot, false);
            SetBackground("LoadingScreen/image_Background");
            if (Alive(m_hint))
            {
                Show(m_hint->get_gameObject(), true);
                UlviBase::Service::Get<LocalizationService>()->SetLocalizedLoadingTip(
                    m_hint, GameUtility::GetRandomTipIDForLoadingScreen(), true);
            }
        }
        else
        {
            Show(m_unitRoot, false);
            Show(m_hintRoot, false);
            char name[32];
            // The number is padded to two digits: a draw of 3 gives "LoadingScreen/image_03", 22
            // characters, which fits the buffer with its terminator.
            std::snprintf(name, sizeof name, "LoadingScreen/image_%02d", VE::Random::Range(1, 6));
            SetBackground(name);
            if (Alive(m_hint))
                Show(m_hint->get_gameObject(), false);
        }
    }
    if (Alive(m_tweenPos))
        m_tweenPos->Reset();
    // The cameras come on only after the art is chosen, so the layer is not drawn with the
    // dressing of the previous cover.
    if (Alive(m_camera))
        m_camera->set_enabled(true);
    if (Alive(m_uiCamera))
        m_uiCamera->set_enabled(true);
    TweenAlpha::Begin(get_gameObject(), duration, 1.0f);
    // The tween runs by itself; this wait keeps the coroutine going until it should be over, so a
    // caller waiting on it can change scenes behind a full cover.
    co_yield objrt::New<VE::WaitForSeconds>(duration);
    m_bFadeDone = false;
    co_yield nullptr;
}

objrt::Coro Fade::FadeInCoroutine(float duration)
{
    if (duration < 0.0f)
        duration = m_duration;
    m_bFadeDone = true;
    // Waits only while the bar is shown and not full. Update does the filling, so an empty bar
    // takes about ten seconds, and the check once a second can add up to one more. Hiding the bar
    // ends the wait. The target is set again on each pass, so a lower value from SetProgress in
    // the meantime does not stall it.
    while (Alive(m_progressBar) && m_progressBar->get_activeSelf() && Alive(m_progress) &&
           m_progress->get_sliderValue() < 1.0f)
    {
        m_targetProgress = 1.0f;
        co_yield objrt::New<VE::WaitForSeconds>(1.0f);
    }
    TweenAlpha::Begin(get_gameObject(), duration, 0.0f);
    co_yield objrt::New<VE::WaitForSeconds>(duration);
    if (Alive(m_camera))
        m_camera->set_enabled(false);
    if (Alive(m_uiCamera))
        m_uiCamera->set_enabled(false);
    // Comes after the cameras are off, so the bar is not seen jumping back to zero.
    Reset();
}

bool Fade::get_isCovering()
{
    // Reads the camera itself rather than a separate flag, so the answer is true during both fades
    // as well. Without a camera it is false.
    return Alive(m_camera) && m_camera->get_enabled();
}

// Also decides whether the next FadeInCoroutine waits for the bar to fill.
void Fade::SetProgressBarActive(bool isEnable)
{
    Show(m_progressBar, isEnable);
}

// Stores the text and shows the label, but does not write to it: LoadingTextAnimCoroutine picks
// the text up when it next starts its dots over, up to about 2.1 seconds later. Null is replaced
// so that the stored reference is never null.
void Fade::SetLoadingText(Ref<String> loadingText)
{
    m_loadingText = loadingText ? loadingText : String::NewUtf8("");
    if (Alive(m_labelLoading) && !m_labelLoading->get_enabled())
        m_labelLoading->set_enabled(true);
}

// "Loading" with 3 and 10 becomes "Loading (3/10)". The result goes through the other overload, so
// it is animated the same way.
void Fade::SetLoadingText(Ref<String> loadingText, int32_t completedCount, int32_t totalCount)
{
    SetLoadingText(String::NewUtf8(objrt::ToUtf8(loadingText) + " (" + std::to_string(completedCount) + "/" +
                                   std::to_string(totalCount) + ")"));
}

// Hides the label only. The stored text stays, and the animation keeps running unseen.
void Fade::RemoveLoadingText()
{
    if (Alive(m_labelLoading))
        m_labelLoading->set_enabled(false);
}

void Fade::Reset()
{
    if (Alive(m_progress))
        m_progress->set_sliderValue(0.0f);
    if (Alive(m_progressText))
        m_progressText->set_text(String::NewUtf8("0%"));
    // The target must go back along with the slider, or Update would start raising the emptied bar
    // towards the old value.
    m_targetProgress = 0.0f;
    if (Alive(m_labelLoading))
        m_labelLoading->set_enabled(false);
    Show(m_progressBar, false);
}

// Adds a dot every 0.7 seconds and then starts over from m_loadingText. With "Load" the label
// reads "Load.", "Load..", and from then on repeats "Load.", "Load..", "Load...". The first round
// is one step shorter because it begins from the bare text.
objrt::Coro Fade::LoadingTextAnimCoroutine()
{
    if (Alive(m_labelLoading))
        m_labelLoading->set_text(m_loadingText);
    int32_t count = 0;
    while (true)
    {
        if (Alive(m_labelLoading))
        {
            if (count < 2)
            {
                // Appends to what the label shows, not to m_loadingText, so a text changed halfway
                // does not mix with the dots of the old one.
                m_labelLoading->set_text(String::NewUtf8(objrt::ToUtf8(m_labelLoading->get_text()) + "."));
                ++count;
            }
            else
            {
                m_labelLoading->set_text(String::NewUtf8(objrt::ToUtf8(m_loadingText) + "."));
                count = 0;
            }
        }
        co_yield objrt::New<VE::WaitForSeconds>(0.7f);
    }
}

void Fade::SetHint()
{
    // The basic text table's tips, numbered from 01 without gaps; the count is one past
    // the last.
    Ref<String> prefix = String::NewUtf8("LOADING_TIP_");
    // The table is counted on first use and the count kept. Zero stands for not counted yet, so a
    // count of zero is taken again on the next call.
    if (m_hintLength == 0)
        m_hintLength = Text::SizeByKey(prefix);
    // Without a tip the draw would ask for LOADING_TIP_01, which the table gives back as
    // its own key: the label keeps what it shows rather than show a key.
    if (m_hintLength < 2)
        return;
    // The upper bound is not drawn: with a count of 8 the tips are 1 to 7, and a draw of 5 asks
    // for "LOADING_TIP_05".
    Ref<String> tip = Text::Get(objrt::fmt::Format("{0}{1:D2}", prefix, VE::Random::Range(1, m_hintLength)));
    if (tip && tip->Length() > 0 && Alive(m_hint))
        m_hint->set_text(tip);
}

void Fade::SetElementImage(Ref<MPlayerUnitData> unit)
{
    if (!Alive(m_imgElement) || !unit)
        return;
    const char* icon = nullptr;
    const char* background = nullptr;
    // Picks the icon and the matching background together, so the two cannot disagree. A value
    // outside 3 to 8 logs a warning and leaves both images as they were.
    switch (unit->get_Element())
    {
    case 3: icon = "icon_symbol_earth"; background = "Textures/Element/bg_character_earth"; break;
    case 4: icon = "icon_symbol_air"; background = "Textures/Element/bg_character_air"; break;
    case 5: icon = "icon_symbol_fire"; background = "Textures/Element/bg_character_fire"; break;
    case 6: icon = "icon_symbol_water"; background = "Textures/Element/bg_character_water"; break;
    case 7: icon = "icon_symbol_dark"; background = "Textures/Element/bg_character_dark"; break;
    case 8: icon = "icon_symbol_light"; background = "Textures/Element/bg_character_light"; break;
    default: D::Warn(String::NewUtf8("Element Not Exist"), false); return;
    }
    m_imgElement->set_spriteName(String::NewUtf8(icon));
    if (Alive(m_imgBackgroundElement))
        if (Ref<VE::Texture> texture = LoadTexture(background))
            m_imgBackgroundElement->set_mainTexture(texture);
}

// Replaces the shown unit model. The old one is destroyed only once the new instance exists, so a
// failed load or a prefab that is not a GameObject leaves the previous model standing.
objrt::Coro Fade::loadUnitCoroutine(uint32_t unitID)
{
    Ref<UnitAssetService> units = UlviBase::Service::Get<UnitAssetService>();
    Ref<VE::Object> prefab = units->getAsset(unitID, UNIT_ASSET_TYPE::PREFAB);
    if (!prefab)
    {
        // Loads through a task on this component and resumes when it is done; the asset is then
        // asked for again, as the loading task hands nothing back here.
        co_yield VantaExtensions::CoroutineExtensions::StartTask(
                      this, Ref<System::Collections::IEnumerator>(units->loadSingleUnitFlow(unitID, 2)))
            ->get_UntilDone();
        prefab = units->getAsset(unitID, UNIT_ASSET_TYPE::PREFAB);
    }
    Ref<VE::GameObject> model = prefab.As<VE::GameObject>();
    if (!model)
        co_return;
    Ref<VE::GameObject> instance = VE::Object::Instantiate(Ref<VE::Object>(model)).As<VE::GameObject>();
    if (!instance)
        co_return;
    if (Alive(m_unitObj))
        VE::Object::Destroy(Ref<VE::Object>(m_unitObj));
    // The instance sits under a holder object of its own, so position and scale are set on the
    // holder and the model's own scale is left alone.
    m_unitObj = objrt::New<VE::GameObject>();
    instance->get_transform()->set_parent(m_unitObj->get_transform());
    instance->get_transform()->set_localPosition(VE::Vector3(0, 0, 0));
    if (Ref<VE::BoxCollider> box = instance->GetComponent<VE::BoxCollider>())
        box->set_enabled(false);
    // The model stays at its holder's origin whatever its animation does to its root.
    instance->AddComponent<ConstrainAnimatedUnit>();
    // Done after the instance is parented, so that the search from the holder reaches the model's
    // parts and gives them the layer of the cover.
    int32_t layer = get_gameObject()->get_layer();
    auto transforms = m_unitObj->GetComponentsInChildren<VE::Transform>();
    for (int32_t i = 0; i < transforms->Length(); ++i)
        (*transforms)[i]->get_gameObject()->set_layer(layer);
    if (Alive(m_unitModel))
        m_unitObj->get_transform()->set_parent(m_unitModel->get_transform());
    // Set after the parent, because local values are relative to it: the holder lands on the
    // origin of m_unitModel at three quarters of its size.
    m_unitObj->get_transform()->set_localPosition(VE::Vector3(0, 0, 0));
    m_unitObj->get_transform()->set_localScale(VE::Vector3(0.75f, 0.75f, 1));
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::Fade, "", "Fade")
{
    using T = game::Fade;
    c.Field("m_imgBackground", &T::m_imgBackground, Public);
    c.Field("m_alphaControl", &T::m_alphaControl, Public);
    c.Field("m_sprLoading", &T::m_sprLoading, Public);
    c.Field("m_tweenPos", &T::m_tweenPos, Public);
    c.Field("m_camera", &T::m_camera, Public);
    c.Field("m_progress", &T::m_progress, Public);
    c.Field("m_labelLoading", &T::m_labelLoading, Public);
    c.Field("m_progressText", &T::m_progressText, Public);
    c.Field("m_hint", &T::m_hint, Public);
    c.Field("m_hintRoot", &T::m_hintRoot, Public);
    c.Field("m_progressBar", &T::m_progressBar, Public);
    c.Field("m_unitRoot", &T::m_unitRoot, Public);
    c.Field("m_unitModel", &T::m_unitModel, Public);
    c.Field("m_imgElement", &T::m_imgElement, Public);
    c.Field("m_imgBackgroundElement", &T::m_imgBackgroundElement, Public);
    c.Field("m_uiCamera", &T::m_uiCamera, Private);
    c.Field("m_bFadeDone", &T::m_bFadeDone, Private);
    c.Field("m_duration", &T::m_duration, Public);
    c.Field("m_targetProgress", &T::m_targetProgress, Private);
    c.Field("m_hintLength", &T::m_hintLength, Private);
    c.Field("m_loadingText", &T::m_loadingText, Private);
    c.Field("m_isblack", &T::m_isblack, Public);
    c.Field("m_unitObj", &T::m_unitObj, Private);
    c.Ctor(&T::ctor);
    c.Method("Awake", &T::Awake, Private);
    c.Method("Update", &T::Update, Private);
    c.Method("FadeOutCoroutine", &T::FadeOutCoroutine, Public);
    c.Method("FadeInCoroutine", &T::FadeInCoroutine, Public);
    c.Method("SetProgress", &T::SetProgress, Public);
    c.Method("SetProgressBarActive", &T::SetProgressBarActive, Public);
    // The method has two overloads, so the signature must be spelled out to say which one is
    // meant.
    c.Method<void(objrt::Ref<System::String>)>("SetLoadingText", &T::SetLoadingText, Public);
    c.Method<void(objrt::Ref<System::String>, int32_t, int32_t)>("SetLoadingText", &T::SetLoadingText, Public);
    c.Method("RemoveLoadingText", &T::RemoveLoadingText, Public);
    c.Method("Reset", &T::Reset, Public);
    c.Method("SetHint", &T::SetHint, Public);
    c.Method("SetElementImage", &T::SetElementImage, Public);
    c.Method("loadUnitCoroutine", &T::loadUnitCoroutine, Public);
    c.Method("LoadingTextAnimCoroutine", &T::LoadingTextAnimCoroutine, Private);
}
