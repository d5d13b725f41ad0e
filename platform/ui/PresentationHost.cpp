/*
 * Keeps one provider for the whole process and calls it afresh on each request, so the host may
 * change between calls.
 */
#include "platform/ui/PresentationHost.h"

#include "platform/ui/View.h"

namespace platform {

namespace {
PresentationHostProvider& provider() {
    static PresentationHostProvider p;
    return p;
}
}  // namespace

void setPresentationHost(PresentationHostProvider p) {
    provider() = std::move(p);
}

std::shared_ptr<View> presentationHost() {
    return provider() ? provider()() : nullptr;
}

}  // namespace platform
