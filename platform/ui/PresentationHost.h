#pragma once

#include <functional>
#include <memory>

namespace platform {

class View;

// Where alerts, action sheets and the progress overlay put themselves: the application's key window.
// The application sets the provider; until then (or when it returns null) nothing is shown.
using PresentationHostProvider = std::function<std::shared_ptr<View>()>;
void setPresentationHost(PresentationHostProvider provider);
std::shared_ptr<View> presentationHost();

}  // namespace platform
