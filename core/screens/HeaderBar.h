#pragma once

#include "platform/ui/ViewController.h"

namespace paperlark {

// Gives screen's navigation bar the dark header picture (and the light status bar over it), for a
// screen that may be pushed above one that lightened the bar.
void useDarkBar(platform::ViewController& screen);

}  // namespace paperlark
