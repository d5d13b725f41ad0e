#pragma once

#include <functional>

#include "platform/ui/ViewController.h"

namespace paperlark {

// The home page's navigation bar: the title, the "me" button on the left and the search button on the
// right, each running its lambda on touch-up inside while screen lives.
void installHomeBar(platform::ViewController& screen, std::function<void()> me, std::function<void()> search);

}  // namespace paperlark
