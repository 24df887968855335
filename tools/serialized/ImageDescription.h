#pragma once
// Pictures of the demo content described in text, written as PNG by vanta-content:
//   image WIDTH HEIGHT R G B A        the picture, filled with the colour (first line)
//   rect X Y WIDTH HEIGHT R G B A     a rectangle of another colour, cut to the picture
// "#" starts a comment; channels are 0..255.
#include "plat/compositor.h"

#include <string>

namespace serialized
{
// False with a message (and the line) for a description it cannot read.
bool ParseImageText(const std::string& text, plat::Image& image, std::string& error);
} // namespace serialized
