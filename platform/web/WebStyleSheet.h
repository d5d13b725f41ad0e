#pragma once

namespace platform {

// The default look of HTML elements, applied under every page's own styles.
const char* webDefaultStyleSheet();

}  // namespace platform
