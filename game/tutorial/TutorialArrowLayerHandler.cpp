/*
 * Points a tutorial arrow or swipe hint at a target object and sets up the touch box over it. Each
 * init method first goes through Target, which records the arguments and gives the box its target,
 * then passes on any offset or collider size, and finally switches on one of the three arrow
 * objects. The overloads with a camera move the layer's root to match the camera's root, while the
 * others have the box place itself. A plain swipe is finished later: Update counts down a shared
 * counter and then places the box a last time.
 */
#include "game/tutorial/TutorialArrowLayerHandler.h"

#include "api/Transform.h"
#include "game/ui/ProjectCollisionBox.h"
#include "game/widgets/UITweener.h"
#include "game/base/Alive.h"

namespace game
{
using objrt::Ref;
namespace VE = VantaEngine;

namespace
{
// The pointer's arrow stands over its target in its own frame, pointing down at it: its
// middle this far from the target's middle (the prefab's arrow, 30 long, its point 26
// away, just outside a door). The label stands beside the middle of the shaft: to its
// right for an upright or slanted arrow, above it for a level one.
constexpr float kArrowMiddle = 41.0f;
constexpr float kUprightLabelSide = 28.0f;
constexpr float kLevelLabelSide = 18.0f;

void Show(const Ref<VE::GameObject>& o, bool on)
{
    if (Alive(o))
        o->SetActive(on);
}
}

// Turns the arrow, sets where its bobbing starts and counter-turns the label. Direction 2, for
// example, turns the arrow by 90, bobs from (20, 20) to the origin, turns the label by -90 and
// puts it 18 to the side in the arrow's frame.
void TutorialArrowLayerHandler::SetArrowDirection(ArrowDirection arrowDirection)
{
    if (!Alive(m_arrowNormal))
        return;
    struct Path
    {
        VE::Vector3 from;
        float z;
    };
    // Indexed by the enum's number, so the rows must stay in the order of ArrowDirection.
    static const Path kPaths[] = {{{20, 20, 0}, -90}, {{20, -20, 0}, 0}, {{20, 20, 0}, 90}, {{20, -20, 0}, 20}};
    const int32_t index = static_cast<int32_t>(arrowDirection);
    float z = 0;
    // A value outside the table leaves the bobbing path as it was; the turn stays 0 and the label
    // takes the upright position.
    if (index >= 0 && index < 4)
    {
        if (Ref<TweenPosition> bob = m_arrowNormal->GetComponent<TweenPosition>())
        {
            bob->from = kPaths[index].from;
            bob->to = VE::Vector3{0, 0, 0};
        }
        z = kPaths[index].z;
    }
    m_arrowNormal->get_transform()->set_localEulerAngles(VE::Vector3{0, 0, z});
    // The label reads upright whatever way the arrow points and stays beside the arrow's
    // shaft: right of an upright or slanted one, above a level one (in the arrow's own
    // frame, which the turn carries round).
    Ref<VE::Transform> label = m_arrowNormal->get_transform()->Find(System::String::NewUtf8("Label"));
    if (!label)
        return;
    // The label is a child and inherits the arrow's turn, so the opposite angle cancels it: 90 and
    // -90 leave it level.
    label->set_localEulerAngles(VE::Vector3{0, 0, -z});
    const float depth = label->get_localPosition().z;
    // The exact comparisons hold because z is copied unchanged from the table. The sign keeps the
    // label above a level arrow either way: turned by 90, (18, 41) lands at (-41, 18), and turned
    // by -90, (-18, 41) lands at (41, 18).
    const float side = z == 90.0f ? kLevelLabelSide : z == -90.0f ? -kLevelLabelSide : kUprightLabelSide;
    label->set_localPosition(VE::Vector3{side, kArrowMiddle, depth});
}

// Shared first step of every init method. The box has to know the new target before a caller asks
// it to place itself.
void TutorialArrowLayerHandler::Target(GameObjectRef targetObj, ArrowDirection arrowDirect, bool isSendingMsg)
{
    m_target = targetObj;
    m_targetObj = targetObj;
    m_direction = arrowDirect;
    m_isSendingMsg = isSendingMsg;
    if (Alive(m_projectCollisionBox))
    {
        m_projectCollisionBox->set_isSendingMsg(isSendingMsg);
        m_projectCollisionBox->set_setTargetObj(targetObj);
    }
    Show(m_blockObj, false);
}

// The camera is stored even when it is null or not alive; the layer's root then stays where it is.
void TutorialArrowLayerHandler::AlignToCamera(Ref<VE::Camera> targetCamera)
{
    m_targetCamera = targetCamera;
    if (Alive(targetCamera))
        get_transform()->get_root()->set_localPosition(targetCamera->get_transform()->get_root()->get_localPosition());
}

// Switching the swipe arrows off as well lets a layer that showed a swipe hint go back to the
// normal arrow.
void TutorialArrowLayerHandler::ShowNormalArrow()
{
    Show(m_arrowNormal, true);
    Show(m_arrowSwipeTrevask, false);
    Show(m_arrowSwipe, false);
}

void TutorialArrowLayerHandler::initTutorialArrow(GameObjectRef targetObj, ArrowDirection arrowDirect, bool isSendingMsg)
{
    Target(targetObj, arrowDirect, isSendingMsg);
    if (Alive(m_projectCollisionBox))
        m_projectCollisionBox->SetPosition();
    SetArrowDirection(arrowDirect);
    ShowNormalArrow();
}

void TutorialArrowLayerHandler::initTutorialArrow(GameObjectRef targetObj, Ref<VE::Camera> targetCamera,
                                                  VE::Vector2 colliderSize, ArrowDirection arrowDirect,
                                                  bool isSendingMsg)
{
    Target(targetObj, arrowDirect, isSendingMsg);
    m_colliderSize = colliderSize;
    if (Alive(m_projectCollisionBox))
        m_projectCollisionBox->set_setTargetColliderSize(colliderSize);
    AlignToCamera(targetCamera);
    SetArrowDirection(arrowDirect);
    ShowNormalArrow();
}

void TutorialArrowLayerHandler::initTutorialArrowOffset(GameObjectRef targetObj, VE::Vector3 offset,
                                                        ArrowDirection arrowDirect, bool isSendingMsg)
{
    Target(targetObj, arrowDirect, isSendingMsg);
    m_offset = offset;
    if (Alive(m_projectCollisionBox))
    {
        // The offset is handed over first, so the box already holds it when it is asked to place
        // itself.
        m_projectCollisionBox->set_setOffset(offset);
        m_projectCollisionBox->SetPosition();
    }
    SetArrowDirection(arrowDirect);
    ShowNormalArrow();
}

void TutorialArrowLayerHandler::initTutorialArrowOffset(GameObjectRef targetObj, Ref<VE::Camera> targetCamera,
                                                        VE::Vector3 offset, VE::Vector2 colliderSize,
                                                        ArrowDirection arrowDirect, bool isSendingMsg)
{
    Target(targetObj, arrowDirect, isSendingMsg);
    m_offset = offset;
    m_colliderSize = colliderSize;
    if (Alive(m_projectCollisionBox))
    {
        m_projectCollisionBox->set_setOffset(offset);
        m_projectCollisionBox->set_setTargetColliderSize(colliderSize);
    }
    AlignToCamera(targetCamera);
    SetArrowDirection(arrowDirect);
    ShowNormalArrow();
}

void TutorialArrowLayerHandler::initTutorialSwipeArrow(GameObjectRef targetObj, ArrowDirection arrowDirect,
                                                       bool isSendingMsg, bool isTrevask)
{
    Target(targetObj, arrowDirect, isSendingMsg);
    m_isSwipe = true;
    m_isTrevask = isTrevask;
    Show(m_arrowNormal, false);
    // This variant ends here: the direction is recorded but not applied, and neither the box's
    // placement nor the countdown is started.
    if (isTrevask)
    {
        Show(m_arrowSwipeTrevask, true);
        Show(m_arrowSwipe, false);
        return;
    }
    SetArrowDirection(arrowDirect);
    if (Alive(m_projectCollisionBox))
    {
        m_projectCollisionBox->SetPosition();
        m_projectCollisionBox->set_UpdatePosition(false);
    }
    // Two means that the first Update only counts and the second one places the box.
    m_swipePlacementFrames = 2;
    Show(m_arrowSwipeTrevask, false);
    Show(m_arrowSwipe, true);
}

void TutorialArrowLayerHandler::Update()
{
    // The order of the tests matters: the counter is lowered only while positive, so it rests at
    // 0. From 2, the first call makes it 1 and returns, the second makes it 0 and goes on, and
    // later calls stop at the first test.
    if (m_swipePlacementFrames <= 0 || --m_swipePlacementFrames > 0 || !Alive(m_projectCollisionBox))
        return;
    // Updating is switched on just for this placement and off again afterwards, so the box is then
    // held at its new position.
    m_projectCollisionBox->set_UpdatePosition(true);
    m_projectCollisionBox->SetPosition();
    m_projectCollisionBox->set_UpdatePosition(false);
}
}
