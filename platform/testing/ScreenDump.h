#pragma once

#include <string>

namespace platform {

// A text picture of what is visible, one line per view back to front, indented two spaces per visible
// ancestor: ClassName (x,y,w,h) 'text' [state]. Frames are in window coordinates; text and state only
// when the view has them. Hidden, transparent and off-screen views are left out.
class ScreenDump {
public:
    static std::string dump();
    // 12 -> "12", 19.0903 -> "19.09".
    static std::string number(float value);
};

}  // namespace platform
