#include "browse/PubmedInput.h"

#include "platform/foundation/Regex.h"
#include "platform/foundation/Text.h"

namespace paperlark {

bool isPubmedInput(const std::string& text) {
    if (text.empty()) return true;
    // Text that is not UTF-8 is never English.
    if (!platform::isValidUtf8(text)) return false;
    static const platform::Regex pattern(std::string("^[A-Za-z0-9 \\-._?,'+\\&%$=~*÷") + "\"" + "/!():@\\\\]+$");
    return pattern.matches(text);
}

}  // namespace paperlark
