#pragma once
// The key codes the toolkit's controls react to, by their engine values.
#include "api/services/Input.h"

namespace game::Keys
{
constexpr VantaEngine::KeyCode Of(int32_t code)
{
    return static_cast<VantaEngine::KeyCode>(code);
}
inline constexpr VantaEngine::KeyCode Return = Of(13);
inline constexpr VantaEngine::KeyCode Escape = Of(27);
inline constexpr VantaEngine::KeyCode UpArrow = Of(273);
inline constexpr VantaEngine::KeyCode DownArrow = Of(274);
inline constexpr VantaEngine::KeyCode RightArrow = Of(275);
inline constexpr VantaEngine::KeyCode LeftArrow = Of(276);
}
