/*
 * Builds one text line telling how many living units stand at rest on the battle's screen and
 * which of their sprite boxes overlap. Describe gathers a box per eligible unit from both sides
 * through FigureAtPlace, then compares the boxes pairwise through Shared. Log passes the resulting
 * line on to D::Log. Nothing is kept between calls, so each line reflects the moment it was asked
 * for.
 */
#include "game/battle/presentation/FormationReport.h"

#include "api/Camera.h"
#include "api/Transform.h"
#include "game/base/Alive.h"
#include "game/base/D.h"
#include "game/battle/control/BattleUnitHandler.h"
#include "game/battle/control/TerrainHandler.h"
#include "game/battle/data/BattleUnitData.h"
#include "game/battle/presentation/AnimationPlayer.h"
#include "game/battle/presentation/CameraHandler.h"
#include "game/sprites/sk2dSprite.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace game
{
namespace VE = VantaEngine;
using objrt::Ref;
using VE::GameObject;
using VE::Vector3;

namespace
{
struct Figure
{
    std::string name;
    double left, bottom, right, top; // screen pixels
    double Area() const { return (right - left) * (top - bottom); }
};

// Area common to both boxes, in square pixels. For x ranges 0 to 10 and 6 to 20 the shared width
// is 10 - 6 = 4.
double Shared(const Figure& a, const Figure& b)
{
    const double x = std::min(a.right, b.right) - std::max(a.left, b.left);
    const double y = std::min(a.top, b.top) - std::max(a.bottom, b.bottom);
    // Each side is clamped on its own: boxes apart on both axes give two negative lengths, whose
    // product would otherwise pass for a real overlap.
    return std::max(0.0, x) * std::max(0.0, y);
}

// The unit's figure on the camera's screen when it stands at its place.
bool FigureAtPlace(const Ref<GameObject>& unit, const Ref<TerrainHandler>& terrain, const Ref<VE::Camera>& camera,
                   Figure& out)
{
    Ref<BattleUnitData> data = Alive(unit) ? unit->GetComponent<BattleUnitData>() : nullptr;
    if (!data || data->get_isKOed() || !unit->get_activeInHierarchy())
        return false;
    const Vector3 at = unit->get_transform()->get_position();
    // The tolerance of 0.01 world units absorbs float error; a unit still walking is further off
    // and is left out.
    if ((at - terrain->getCurrentUnitStopPos(unit)).get_magnitude() > 0.01f)
        return false;
    Ref<AnimationPlayer> player = unit->GetComponent<AnimationPlayer>();
    Ref<sk2dSprite> sprite = player && player->m_animatorObject ? player->m_animatorObject->GetComponent<sk2dSprite>()
                                                                : nullptr;
    if (!sprite)
        return false;
    const VE::Bounds bounds = sprite->GetBounds();
    const Vector3 lo = bounds.get_min(), hi = bounds.get_max();
    Ref<VE::Transform> t = sprite->get_transform();
    out.name = objrt::ToUtf8(unit->get_name());
    // Inverted extremes, so the first corner replaces all four values.
    out.left = out.bottom = 1e30;
    out.right = out.top = -1e30;
    // Bounds are local to the sprite, so the corners go through its transform first. Taking the
    // minimum and maximum of all four keeps the box valid when the sprite is mirrored or rotated.
    for (const Vector3& corner : {Vector3(lo.x, lo.y, 0), Vector3(hi.x, lo.y, 0), Vector3(lo.x, hi.y, 0), Vector3(hi.x, hi.y, 0)})
    {
        const Vector3 screen = camera->WorldToScreenPoint(t->TransformPoint(corner));
        out.left = std::min<double>(out.left, screen.x);
        out.right = std::max<double>(out.right, screen.x);
        out.bottom = std::min<double>(out.bottom, screen.y);
        out.top = std::max<double>(out.top, screen.y);
    }
    // An empty box is refused here, which keeps the division by the smaller area in Describe away
    // from zero.
    return out.Area() > 0;
}
}

std::string FormationReport::Describe(Ref<GameObject> manager)
{
    Ref<BattleUnitHandler> handler = Alive(manager) ? manager->GetComponent<BattleUnitHandler>() : nullptr;
    Ref<TerrainHandler> terrain = Alive(manager) ? manager->GetComponent<TerrainHandler>() : nullptr;
    Ref<CameraHandler> cameras = Alive(manager) ? manager->GetComponent<CameraHandler>() : nullptr;
    Ref<VE::Camera> camera = cameras ? cameras->get_staticCamera() : nullptr;
    if (!handler || !terrain || !VE::Object::op_Implicit(camera))
        return "Battle formation: no battle";
    std::vector<Figure> figures;
    for (UNIT_SIDE side : {UNIT_SIDE::PLAYER, UNIT_SIDE::OPPONENT})
        if (Ref<BattleUnitHandler::Units> list = handler->getUnitList(side))
            for (int32_t i = 0; i < list->get_Count(); ++i)
            {
                Figure figure;
                if (FigureAtPlace(list->get_Item(i), terrain, camera, figure))
                    figures.push_back(figure);
            }
    std::string pairs;
    size_t overlapping = 0;
    // Starting j at i + 1 visits each pair once and never compares a figure with itself.
    for (size_t i = 0; i < figures.size(); ++i)
        for (size_t j = i + 1; j < figures.size(); ++j)
        {
            // Measured against the smaller box, so a small unit wholly covered by a big one counts
            // as 100 %. With areas 200 and 1000 and 50 shared, the share is 50 / 200, listed as 25
            // %.
            const double share = Shared(figures[i], figures[j]) / std::min(figures[i].Area(), figures[j].Area());
            if (share < 0.01)
                continue;
            // The count goes on past the listing limit, so the reported total can exceed the
            // number of pairs named.
            if (++overlapping <= kMaxListed)
                pairs += (pairs.empty() ? "" : ", ") + figures[i].name + " and " + figures[j].name + " " +
                         std::to_string(static_cast<int>(std::lround(share * 100))) + " %";
        }
    return "Battle formation: units " + std::to_string(figures.size()) + " at their places; overlapping " +
           std::to_string(overlapping) + " (" + pairs + ")";
}

void FormationReport::Log(Ref<GameObject> manager)
{
    D::Log(System::String::NewUtf8(Describe(manager)), false);
}
} // namespace game
