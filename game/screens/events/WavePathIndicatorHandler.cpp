/*
 * Clones a template node into a row that follows one full sine period, and moves a marker along
 * it. CreateWavePath places the nodes and stores the current wave and the node interval;
 * MoveIndicatorToNextWave turns these two into indices into m_wavePathObjList, so it depends on
 * the values of the last build. RemoveWavePath destroys the nodes and empties the list, and
 * belongs before a rebuild, because building only appends.
 */
#include "game/screens/events/WavePathIndicatorHandler.h"

#include "api/CommonClasses.h"
#include "api/GameObject.h"
#include "api/Transform.h"
#include "game/plugins/GeneralExtensions.h"
#include "game/tween/HashTween.h"
#include "game/widgets/UISprite.h"
#include "objrt/box.h"

#include <cmath>
#include <string>
#include "game/base/Alive.h"

namespace game
{
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;
using VE::Vector3;

namespace
{
// Waves past this many are not drawn: the row's node count stays bounded.
constexpr int32_t kMaxWaves = 1000;
}

void WavePathIndicatorHandler::ctor()
{
    VE::RiziBehaviour::ctor();
    m_enemyNodeInterval = 3;
    m_wavePathObjList = objrt::New<Nodes>();
}

void WavePathIndicatorHandler::CreateWavePath(int32_t curWave, int32_t totalWave)
{
    // A missing template or a wave count outside 1 to kMaxWaves leaves the row and the stored
    // values as they were.
    if (!Alive(m_wavePathObj) || totalWave < 1 || totalWave > kMaxWaves)
        return;
    const int32_t interval = totalWave < 5 ? 4 : 3;
    // Three waves give interval 4 and 2 * 4 + 2 = 10 nodes: enemies at 0 and 4, the boss at 9. One
    // wave gives two nodes, a dot and the boss.
    const int32_t count = (totalWave - 1) * interval + 2;
    const int32_t boss = count - 1;
    m_totalWave = totalWave;
    m_curWave = curWave;
    m_enemyNodeInterval = interval;
    // Six waves make 17 nodes at full size; seven make 20, which are shrunk to fit.
    const float scale = count < 19 ? 1.0f : 0.7f;
    Ref<VE::Transform> parent = m_wavePathObj->get_transform()->get_parent();
    int32_t enemyCount = 0;
    for (int32_t i = 0; i < count; ++i)
    {
        // The whole row spans one sine period, so ten nodes are 36 degrees apart, and 80 units
        // apart in x.
        const float degrees = 360.0f / static_cast<float>(count) * static_cast<float>(i);
        const float a = degrees * 0.017453292f;
        Ref<VE::GameObject> node = VE::Object::Instantiate(m_wavePathObj).As<VE::GameObject>();
        node->set_name(String::NewUtf8("path_" + std::to_string(i)));
        Ref<VE::Transform> t = node->get_transform();
        t->set_parent(parent);
        t->set_localPosition(Vector3(800.0f / static_cast<float>(count) * static_cast<float>(i), 30.0f * std::sin(a), 0.0f));
        // Tilts the dot along the curve at 0.3 of the slope angle: at the first node atan(1) is 45
        // degrees, giving 13.5.
        t->set_localEulerAngles(Vector3(0.0f, 0.0f, std::atan(std::cos(a)) * 57.29578f * 0.3f));
        t->set_localScale(Vector3(scale, scale, scale));
        // enemyCount is the number of icons before this node, so the test holds for each node
        // after the previous icon, and the marker ends on the wave's own icon. For wave 1 of 3 it
        // matches nodes 1 to 4 and stays at 4. Testing after the increment would break this.
        if (enemyCount == curWave && Alive(m_waveIndicator))
        {
            Ref<VE::Transform> marker = m_waveIndicator->get_transform();
            // The world position is copied first, then the lift is added in the marker's own
            // parent space; the boss gets a higher lift.
            marker->set_position(t->get_position());
            Vector3 at = marker->get_localPosition();
            marker->set_localPosition(Vector3(at.x, at.y + (i == boss ? 65.0f : 50.0f), at.z));
        }
        Ref<WavePathItem> item = node->GetComponent<WavePathItem>();
        Ref<UISprite> sprite = Alive(item) ? item->get_sprite() : Ref<UISprite>(nullptr);
        const char* look = "path";
        // The enemyCount limit keeps later multiples of the interval as dots, such as node 8 of
        // 10, since the last wave is the boss.
        if (i == boss || (enemyCount < totalWave - 1 && i % interval == 0))
        {
            look = i == boss ? "icon_boss" : "icon_enemy";
            // Icons stand upright, so the tilt set above is undone.
            t->set_localEulerAngles(Vector3(0.0f, 0.0f, 0.0f));
            ++enemyCount;
        }
        VantaExtensions::GeneralExtensions::SetSprite(sprite, String::NewUtf8(look), true, 0);
        m_wavePathObjList->Add(node);
    }
    m_wavePathObj->SetActive(false);
}

void WavePathIndicatorHandler::RemoveWavePath()
{
    // With no row the template's active state is left alone.
    if (m_wavePathObjList->get_Count() == 0)
        return;
    for (Ref<VE::GameObject> node : *m_wavePathObjList)
        if (Alive(node))
            VE::Object::DestroyImmediate(node);
    m_wavePathObjList->Clear();
    if (Alive(m_wavePathObj))
        m_wavePathObj->SetActive(true);
}

void WavePathIndicatorHandler::MoveIndicatorToNextWave()
{
    if (!Alive(m_waveIndicator))
        return;
    // An ordinary wave's icon sits at wave * interval, so with interval 4 the move from wave 0
    // covers nodes 1 to 4.
    const int32_t start = m_curWave * m_enemyNodeInterval;
    const int32_t end = (m_curWave + 1) * m_enemyNodeInterval;
    const int32_t nodes = m_wavePathObjList->get_Count();
    const int32_t last = end < nodes - 1 ? end : nodes - 1;
    // Nothing lies ahead of the marker; this also covers an empty list, where last is -1.
    if (start + 1 > last || start < 0)
        return;
    // The start node is left out because the marker already stands there. m_curWave is not
    // advanced here, so a repeated call covers the same nodes.
    auto points = objrt::Array<Vector3>::New(last - start);
    for (int32_t k = start + 1; k <= last; ++k)
    {
        Ref<VE::GameObject> node = m_wavePathObjList->get_Item(k);
        (*points)[k - start - 1] =
            Alive(node) ? node->get_transform()->TransformPoint(Vector3(0.0f, 50.0f, 0.0f)) : Vector3(0, 0, 0);
    }
    using Obj = Ref<System::Object>;
    // The hash takes alternating keys and values, with plain values boxed as objects.
    HashTween::MoveTo(m_waveIndicator,
                      HashTween::Hash({Obj(String::NewUtf8("path")), Obj(points), Obj(String::NewUtf8("time")),
                                       objrt::Box(1.0f), Obj(String::NewUtf8("easetype")),
                                       objrt::Box(HashTween::EaseType::easeInOutSine)}));
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::WavePathItem, "", "WavePathItem")
{
    using T = game::WavePathItem;
    c.Field("m_sprite", &T::m_sprite, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_zAngle", &T::m_zAngle, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Ctor(&T::ctor);
    c.Property("sprite", &T::get_sprite, nullptr, Public);
    c.Property("zAngle", &T::get_zAngle, &T::set_zAngle, Public);
}

OBJRT_REGISTER(game::WavePathIndicatorHandler, "", "WavePathIndicatorHandler")
{
    using T = game::WavePathIndicatorHandler;
    c.Field("m_wavePathObj", &T::m_wavePathObj, Public);
    c.Field("m_waveIndicator", &T::m_waveIndicator, Public);
    c.Field("m_totalWave", &T::m_totalWave, Private | NotSerialized);
    c.Field("m_curWave", &T::m_curWave, Private | NotSerialized);
    c.Field("m_enemyNodeInterval", &T::m_enemyNodeInterval, Private | NotSerialized);
    c.Field("m_wavePathObjList", &T::m_wavePathObjList, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("CreateWavePath", static_cast<void (T::*)(int32_t, int32_t)>(&T::CreateWavePath), Public);
    c.Method("RemoveWavePath", &T::RemoveWavePath, Public);
    c.Method("MoveIndicatorToNextWave", &T::MoveIndicatorToNextWave, Public);
}
