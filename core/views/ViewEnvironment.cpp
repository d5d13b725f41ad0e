#include "core/views/ViewEnvironment.h"

#include <utility>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Device.h"

namespace paperlark {

bool ViewEnvironment::isSystemVersion7OrLater() {
    return platform::Device::current().systemVersionNumber() >= 7;
}

std::shared_ptr<const platform::Image> ViewEnvironment::imageNamed(const std::string& name) {
    if (name.empty()) return nullptr;
    auto path = platform::Bundle::main().pathForImage(name);
    return path ? platform::Image::imageWithContentsOfFile(*path) : nullptr;
}

std::shared_ptr<const platform::Image> ViewEnvironment::imageAtResourcePath(const std::string& fileName) {
    auto path = platform::Bundle::main().pathForResource(fileName, "");
    return path ? platform::Image::imageWithContentsOfFile(*path, 1) : nullptr;
}

std::string ViewEnvironment::localizedString(const std::string& key) {
    // The application's Chinese texts for keys written in English; every other key is its own text.
    static const std::pair<const char*, const char*> kTable[] = {
        {"%i of %i", "%i / %i 页"},  // the PDF viewer's page number: page, then the page count
    };
    for (const auto& [english, chinese] : kTable)
        if (key == english) return chinese;
    return key;
}

}  // namespace paperlark
