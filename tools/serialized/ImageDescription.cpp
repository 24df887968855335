/*
 * Turns a line-based picture description into an RGBA pixel buffer in one pass. The image line
 * sizes and fills the buffer, and later rect lines paint over it in the order they stand, so the
 * last one wins where they overlap. The image's width doubles as the parser's state: zero means
 * that the image line has not been read yet, which decides the command a line may carry and
 * whether the text was complete.
 */
#include "tools/serialized/ImageDescription.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

namespace serialized
{
namespace
{
// Bounds the sides and the rect coordinates; a picture at the limit takes 8192 x 8192 x 4 =
// 268435456 bytes.
constexpr int kMaxSide = 8192;

// The line has to end after the fourth channel, so a fifth value fails it as a missing one does.
// Channels are read as int because extracting into a uint8_t would take a single character.
bool ReadColor(std::istringstream& in, uint8_t color[4])
{
    for (int i = 0; i < 4; ++i)
    {
        int channel = -1;
        if (!(in >> channel) || channel < 0 || channel > 255)
            return false;
        color[i] = static_cast<uint8_t>(channel);
    }
    std::string rest;
    return !(in >> rest);
}
} // namespace

bool ParseImageText(const std::string& text, plat::Image& image, std::string& error)
{
    image = plat::Image();
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line))
    {
        ++number;
        const size_t comment = line.find('#');
        if (comment != std::string::npos)
            line.erase(comment);
        std::istringstream in(line);
        std::string command;
        if (!(in >> command))
            continue;
        uint8_t color[4];
        // A second image line fails this test, as the width is no longer zero, and ends in the
        // error branch.
        if (command == "image" && image.width == 0)
        {
            int width = 0, height = 0;
            if (!(in >> width >> height) || width < 1 || height < 1 || width > kMaxSide || height > kMaxSide ||
                !ReadColor(in, color))
            {
                error = "line " + std::to_string(number) + ": image needs WIDTH HEIGHT R G B A";
                return false;
            }
            image.width = width;
            image.height = height;
            image.rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4u);
            for (size_t i = 0; i < image.rgba.size(); i += 4)
                std::copy(color, color + 4, image.rgba.begin() + static_cast<std::ptrdiff_t>(i));
        }
        else if (command == "rect" && image.width > 0)
        {
            long x = 0, y = 0, width = 0, height = 0;
            if (!(in >> x >> y >> width >> height) || width < 0 || height < 0 || std::abs(x) > kMaxSide ||
                std::abs(y) > kMaxSide || width > 2 * kMaxSide || height > 2 * kMaxSide || !ReadColor(in, color))
            {
                error = "line " + std::to_string(number) + ": rect needs X Y WIDTH HEIGHT R G B A";
                return false;
            }
            // Both edges are clamped, not the size, so a rectangle starting left of the picture is
            // cut correctly: x -3 and width 5 cover columns 0 and 1. One wholly outside gets equal
            // edges and paints nothing.
            const long x0 = std::clamp<long>(x, 0, image.width), x1 = std::clamp<long>(x + width, 0, image.width);
            const long y0 = std::clamp<long>(y, 0, image.height), y1 = std::clamp<long>(y + height, 0, image.height);
            for (long row = y0; row < y1; ++row)
                for (long column = x0; column < x1; ++column)
                    std::copy(color, color + 4,
                              image.rgba.begin() + (row * image.width + column) * 4);
        }
        else
        {
            error = "line " + std::to_string(number) + ": expected " +
                    (image.width == 0 ? std::string("image first") : std::string("rect"));
            return false;
        }
    }
    if (image.width == 0)
    {
        error = "no image line";
        return false;
    }
    return true;
}
} // namespace serialized
