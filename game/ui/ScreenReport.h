#pragma once
// One information line per screen, saying what the screen drew once it has settled:
//
//   Screen <name>: title "<title>"; rows <n>; hidden <h> (<s> scrolling); pictures <p> (<e> empty);
//   icons (<cell>, ...); blank <b> (<label>, ...); wide <w> (<caption>, ...);
//   covered <c> (<button> under <layer>/<object>, ...); over (<layer>, ...); texts "<a>" "<b>" ...
//
// The title is the first shown label whose object is named as a title (else the first
// shown label); the rows are the shown items of the screen's lists and grids; a row is
// hidden when its centre lies outside its clipping panel or outside its camera's view,
// and counted as scrolling when a draggable panel holds it (so a drag brings it in);
// the pictures are the shown textured widgets, empty when no texture is set on them or
// when a widget of their panel meant to lie under them is drawn over their middle;
// the texts are the shown labels' texts in the screen's order, each once. The icons are
// the icon cells (icons, currency symbols, marks, gem packs) its sprites draw, each once;
// blank are the shown labels named as a value that have no text; wide the captions
// printed wider than their button's collider; covered the buttons whose middle a tap
// gives to another object (of a layer opened before the screen, of the scene, or of the
// screen itself), with that layer and object; over the screens opened before it that are
// still shown under it. The tour and the screens' player tests read these lines. After
// the cells line (below) comes the buttons part of which lies past an edge of the screen
// (of their camera's view; a backdrop as wide as the screen is none, nor a row scrolled
// out of its list):
//
//   Screen <name> outside: (<button>, ...)
#include "api/GameObject.h"
#include "objrt/object.h"

#include <string>

namespace game
{
class ScreenReport
{
public:
    // What the screen under `root` draws now, as its line (without logging it).
    static std::string Describe(objrt::Ref<VantaEngine::GameObject> root, const std::string& name);
    // Logs the line of the screen under `root` kSettleFrames frames from now (its lists
    // filled and its texts set by then), unless the screen is gone or hidden by then.
    static void Schedule(objrt::Ref<VantaEngine::GameObject> root, const std::string& name);
    // The same for a scene: every shown root that holds an interface panel, as one screen.
    static std::string DescribeAll(const std::string& name);
    // `settleFrames` frames from now (a passing moment, such as a drop, settles sooner).
    static void ScheduleAll(const std::string& name, int settleFrames = kSettleFrames);
    static constexpr int kSettleFrames = 30;
    // A drop of the battle is out for a moment: its line comes a few frames after it.
    static constexpr int kDropSettleFrames = 4;
    // At most this many texts are listed, each cut to kMaxTextBytes.
    static constexpr size_t kMaxTexts = 60;
    static constexpr size_t kMaxTextBytes = 80;
    // At most this many names in each of the line's lists.
    static constexpr size_t kMaxListed = 24;
    // The cells line logged after a screen's line: every sprite cell the shown layers draw
    // at that moment (the interface's sprites of every shown root, and the scene's shown 2D
    // sprites), each once, at most kMaxCells of them:
    //
    //   Screen <name> cells: (<cell>, ...)
    //
    // The tour checks them against the atlases' painted caption cells.
    static std::string DescribeCells(const std::string& name);
    static constexpr size_t kMaxCells = 400;
    // The look line logged after the cells line: the textures the shown roots' pictures
    // draw (each once, by name, at most kMaxCells), and the shown labels whose printed
    // text runs past an edge while its middle is in view, each with the edge that cuts
    // it: the view's ("screen"), a clipping panel's that a drag moves ("list") or that of
    // a clipping panel that stays ("panel"):
    //
    //   Screen <name> look: textures (<texture>, ...); cut (<text> by <edge>, ...)
    //
    // The tour checks the textures against the icons painted on a tile and the cuts.
    static std::string DescribeLook(const std::string& name);
    // The line logged as a finger goes down (the event camera calls it), naming what takes
    // the touch at that point of the screen (pixels, origin at the bottom left): the screen
    // the object belongs to and its path in it, and whether a person sees it there (a shown
    // widget on it or under it):
    //
    //   Press at (<x>, <y>): <screen>/<path>           or "... (hidden)", or "Press at (<x>, <y>): nothing"
    //
    // The tour checks that each of its taps lands on a shown control.
    static std::string DescribePress(objrt::Ref<VantaEngine::GameObject> hit, float x, float y);
};
} // namespace game
