// What a player would see wrong on a drawn frame, found from its draw list and its pixels, across
// everything drawn in the frame (every panel of the interface and the road under it):
//
//   flat         a sprite, texture or scene picture drawn as its name's stand-in colour (not loaded)
//   wide         a label's glyphs reach past the sides of the picture they sit on, or come closer
//                to them than a small margin (4 px and 3 % of its width, at most 10 px) while on it
//   overlap      two texts whose glyphs touch; a text partly under a picture drawn over it, or
//                partly over a picture that does not hold it; an icon partly under another
//                picture. Intended layering passes: a text or icon on its own plate (a picture
//                that holds all of it, or one of its parents), a picture set on one no smaller
//                (a badge, a tick, a trophy on its disc), a bar's fill, whatever a dimming
//                shade has put behind it, unless it is a text or icon that shows through under a
//                text in front, and the screen's own content under a banner (not a popup's)
//   edge         an icon hanging over the edge of the plate it sits on (a notification badge
//                across its button's edge, a mark on a corner or a crown on the middle of its
//                top are meant so), or off the screen
//   contrast     a label below 4.5 : 1 against what lies under its glyphs; an icon that says
//                something (stars, badges, coins, gems, keys, trophies, the art's icons) whose
//                best tenth of pixels (a rim, a mark, a fill) is below 3 : 1 against what lies
//                under them, its own children (a socket) included; a plate made for such an icon
//                and mostly covered by it (a socket under its star) is the icon's ground
//   blocky       a picture drawn at more than 2 x its pixel size, unless what shows of it is a
//                flat fill along each stretched side (a flat fill shows no steps at any size); a
//                nine-sliced picture piece by piece (its corners, edges and middle)
//   band         a popup window's header band (a lighter or darker strip across its top, in its
//                art) with no title on it
//   bare         a button with nothing written on it: a currency icon without its price, or a
//                plain plate without its label
//   empty        a label left blank on a plate of its own: beside a currency icon, or on a plain
//                plate with nothing else on it (the caller names the labels blank on purpose)
//   placeholder  a text showing a stand-in value: a count out of zero, a format hole, a default
//   hud          the road under or over the interface where the interface must win: something on
//                the road drawn over the interface, or a sign, bar or warning (what the caller
//                names a signal) under it (a banner aside) or under the traffic
//   dead         something that looks pressable and answers no tap: a button without listeners, or
//                one whose tap lands on something else
//
// Only the interface's labels are judged as text (a score fly-out on the road is an effect). Texts
// and icons wholly behind a cover (a popup's shade or window drawn over them) are not judged: the
// player sees them through it, or not at all.
//
//   ScreenCapture shot;  shot.Attach(*engine_);  Step();
//   for (const AuditFault& f : AuditFrame(shot)) ADD_FAILURE() << Describe(f);
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {
class GameObject;
class Label;
}  // namespace engine

namespace zvtest {

class ScreenCapture;

struct AuditFault {
    std::string
        kind;  // flat, wide, overlap, edge, contrast, blocky, band, bare, empty, placeholder, hud, dead
    std::string where;   // the object's path from its root
    std::string detail;  // what was measured
};

// What the caller knows of the frame that its pixels cannot tell.
struct AuditOptions {
    // Labels blank on purpose in the state shown; each with its reason at the caller.
    std::vector<const engine::Label*> blankOnPurpose;
    // Whether something on the road tells the player something (a sign, a bar, a warning): it
    // must stay clear of the interface and above the traffic. None: nothing on the road is.
    std::function<bool(const engine::GameObject*)> isSignal;
    // Whether an object slides over the screen for a moment (a banner): the screen's own content
    // (a view, the road and its figures) lies under it as under a notification, but a popup open
    // over the screen (a window behind its dimming shade) is what the player reads and must stay
    // clear of it. Asked of the object and its parents. None: nothing does.
    std::function<bool(const engine::GameObject*)> isBanner;
};

// Draws the attached engine's present state (more than once, with and without some of its texts
// and icons, no step) and lists what is wrong with it. The frame left drawn is the present state.
std::vector<AuditFault> AuditFrame(ScreenCapture& shot, const AuditOptions& options = {});
std::string Describe(const AuditFault& f);
// "UI Root/Views/MainContainer/PlayButton"
std::string PathOf(const engine::GameObject* go);
// WCAG contrast ratio of two sRGB colours (channels 0 to 1): 1 to 21.
float ContrastRatio(float r1, float g1, float b1, float r2, float g2, float b2);

}  // namespace zvtest
