// What a player would see wrong on a drawn frame, found from its draw list and its pixels:
//
//   flat      a sprite, texture or scene picture drawn as its name's stand-in colour (not loaded)
//   wide      a label's glyphs reach past the sides of the picture they sit on, or come closer
//             to them than a small margin (4 px and 3 % of its width, at most 10 px) while on it
//   overlap   a label's glyphs partly under a picture drawn above them, or partly over a picture
//             below them that is neither their background nor a bar's fill, both in one panel
//   contrast  a label whose colour against what lies under its glyphs is below 4.5 : 1
//   dead      something that looks pressable and answers no tap: a button without listeners, or
//             one whose tap lands on something else
//
// Only the interface's labels are judged (a score fly-out on the road is an effect). Labels and
// buttons wholly behind a cover (a popup's shade or window drawn over them) are not
// judged: the player sees them through it, or not at all.
//
//   ScreenCapture shot;  shot.Attach(*engine_);  Step();
//   for (const AuditFault& f : AuditFrame(shot)) ADD_FAILURE() << Describe(f);
#pragma once

#include <string>
#include <vector>

namespace engine {
class GameObject;
}

namespace zvtest {

class ScreenCapture;

struct AuditFault {
    std::string kind;    // flat, wide, overlap, contrast, dead
    std::string where;   // the object's path from its root
    std::string detail;  // what was measured
};

// Draws the attached engine's present state (twice: with and without its labels, no step) and
// lists what is wrong with it. The frame left drawn is the present state with its labels.
std::vector<AuditFault> AuditFrame(ScreenCapture& shot);
std::string Describe(const AuditFault& f);
// "UI Root/Views/MainContainer/PlayButton"
std::string PathOf(const engine::GameObject* go);
// WCAG contrast ratio of two sRGB colours (channels 0 to 1): 1 to 21.
float ContrastRatio(float r1, float g1, float b1, float r2, float g2, float b2);

}  // namespace zvtest
