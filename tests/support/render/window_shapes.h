// The window shapes the screens are checked in: the phone the layouts are made for, a 9 : 16
// window and a tall 9 : 21 one.
#pragma once

#include <ostream>

namespace zvtest {

struct Shape {
    const char* name;
    int width, height;
    // ctest names each case by what this prints (gtest by its place), the same from build to build
    friend void PrintTo(const Shape& s, std::ostream* os) { *os << s.name; }
};
inline constexpr Shape kShapes[] = {{"640x1136", 640, 1136}, {"9x16", 720, 1280}, {"9x21", 720, 1680}};

}  // namespace zvtest
