#pragma once

#include <memory>
#include <string>

#include "platform/ui/Image.h"

namespace paperlark {

// What the widgets take from the installed program itself, the same for every context: the shipped
// pictures and texts and the system's look. What they ask of the running application's display (first
// window, screen, picture cache) is their context's ViewDisplay, handed down by the screen that makes them.
class ViewEnvironment {
public:
    // Whether the system draws with the version 7 look (the platform's system version).
    static bool isSystemVersion7OrLater();
    // A picture of the application's resources by name (the "@2x" one on a 2x screen), or null.
    static std::shared_ptr<const platform::Image> imageNamed(const std::string& name);
    // A picture file of the resources folder read by its exact name ("countTips.png"), or null.
    static std::shared_ptr<const platform::Image> imageAtResourcePath(const std::string& fileName);
    // The text shown for a key of the localized-string table; the key itself when there is no entry.
    static std::string localizedString(const std::string& key);
};

}  // namespace paperlark
