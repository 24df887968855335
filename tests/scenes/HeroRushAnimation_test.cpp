// The heroic-rush button's animation over the legacy animation component: the opening
// clip for its length, then the indicating clip; the first drag only switches to the
// drag clip and zeroes the slider, later drags advance it by the drag's length x 0.85 x
// the frame time; disabling returns to the opening clip, stopped.
#include "api/Animation.h"
#include "api/services/Time.h"
#include "game/ui/HeroRushAnimationControl.h"
#include "game/widgets/UISlider.h"
#include "game/widgets/WidgetTestSupport.h"
#include "runtime/animation/legacy/Animation.h"
#include "runtime/scripting/ScriptingWrappers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace widgets_test;

// Builds native clips for the test and keeps track of them by instance ID, so that teardown can
// destroy those still alive before the base fixture shuts down.
class HeroRushAnimationTest : public WidgetFixture
{
protected:
    // A clip of that length moving the local x, once.
    AnimationClip* Clip(const char* name, float length)
    {
        auto* clip = static_cast<AnimationClip*>(
            ::Object::Produce(AnimationClip::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        clip->SetName(name);
        clip->m_WrapMode = kWrapOnce;
        FloatCurve curve;
        curve.classID = 4;
        curve.attribute = "m_LocalPosition.x";
        // The last key's time sets how long the clip runs: a length of 0.5 gives keys at 0 and 0.5
        // seconds.
        const Keyframe keys[2] = {Keyframe(0.0f, 0.0f), Keyframe(length, 1.0f)};
        curve.curve.Assign(keys, keys + 2);
        clip->m_FloatCurves.push_back(curve);
        clip->PostLoad(0);
        m_Clips.push_back(clip->GetInstanceID());
        return clip;
    }
    void TearDown() override
    {
        // Looking each ID up again skips a clip that is already gone, where a stored pointer would
        // dangle.
        for (InstanceID id : m_Clips)
            if (::Object* clip = ::Object::FindByInstanceID(id))
                DestroyObjectNow(clip);
        WidgetFixture::TearDown();
    }
    static std::string Name(const Ref<VE::AnimationClip>& clip)
    {
        // A missing clip becomes a readable name, so a comparison fails with a message instead of
        // dereferencing null.
        return clip ? objrt::ToUtf8(clip->get_name()) : std::string("(none)");
    }
    std::vector<InstanceID> m_Clips;
};

TEST_F(HeroRushAnimationTest, TheOpeningClipThenTheIndicatingOneAndTheDragAdvancesTheSlider)
{
    Ref<VE::GameObject> button = Make("RushButton");
    // Kept inactive during the setup, so the control is first enabled with its clips and slider
    // already assigned.
    button->SetActive(false);
    Ref<VE::Animation> anim = button->AddComponent<VE::Animation>();
    ScriptingObjectToEngineObject<::Animation>(reinterpret_cast<ScriptingObject*>(anim.Raw()))
        ->SetClips({Clip("Init", 0.5f), Clip("Indicate", 1.0f), Clip("Drag", 1.0f)});
    Ref<game::UISlider> slider = Make("Slider")->AddComponent<game::UISlider>();
    Ref<game::HeroRushAnimationControl> control = button->AddComponent<game::HeroRushAnimationControl>();
    // The states are found by clip name, so this has to follow SetClips.
    control->m_initAnimClip = anim->GetState(S("Init"))->get_clip();
    control->m_indicateAnimClip = anim->GetState(S("Indicate"))->get_clip();
    control->m_dragAnimClip = anim->GetState(S("Drag"))->get_clip();
    control->m_dragButtonSlider = slider;

    button->SetActive(true);
    Frames(2);
    EXPECT_EQ(control->getTargetAnim().Raw(), anim.Raw());
    EXPECT_TRUE(anim->IsPlaying(S("Init")));
    // With the 2 frames before, 42 frames at 1/60 s make 0.7 s: past the 0.5 s opening, but well
    // inside the 1 s indicating clip, which plays only once.
    Frames(40);
    EXPECT_EQ(Name(anim->get_clip()), "Indicate") << "after the opening clip's half second";
    EXPECT_TRUE(anim->get_isPlaying());

    // Starts away from zero, so that the zero read below proves a reset.
    slider->set_sliderValue(0.5f);
    control->dragButtonSlider(VE::Vector2(3, 4));
    EXPECT_EQ(Name(anim->get_clip()), "Drag");
    EXPECT_EQ(control->get_dragButtonSliderValue(), 0.0f) << "the first drag only switches";
    Frames(1);
    control->dragButtonSlider(VE::Vector2(3, 4));
    // The drag (3, 4) has length 5, so from zero one 1/60 s frame adds 5 x 0.85 / 60, about 0.071.
    // No frame runs between the drag and this check, so both use the same delta time.
    EXPECT_NEAR(control->get_dragButtonSliderValue(), 5.0f * 0.85f * VE::Time::get_deltaTime(), 1e-5f);

    // No frame follows, so the checks see what disabling itself did.
    button->SetActive(false);
    EXPECT_EQ(Name(anim->get_clip()), "Init");
    EXPECT_FALSE(anim->get_isPlaying());
}
}
