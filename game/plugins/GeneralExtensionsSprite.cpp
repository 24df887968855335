// The widget helper of the general extensions, apart from the text helpers so that
// programs that use only those need not link the widget toolkit.
#include "game/plugins/GeneralExtensions.h"
#include "game/widgets/UISprite.h"

namespace VantaExtensions
{
void GeneralExtensions::SetSprite(objrt::Ref<game::UISprite> sprite, objrt::Ref<System::String> spriteName,
                                  bool makePixelPerfect, int32_t depth)
{
    if (!VantaEngine::Object::op_Implicit(sprite))
        return;
    sprite->set_spriteName(spriteName);
    if (makePixelPerfect)
        sprite->MakePixelPerfect();
    if (depth >= 1)
        sprite->set_depth(depth);
}
}
