#include "app/MessageBridge.h"

#include <mutex>

namespace paperlark {

namespace {
std::mutex messageMutex;
std::vector<std::string> texts;
}  // namespace

void MessageBridge::show(const std::string& text) {
    std::lock_guard guard(messageMutex);
    texts.push_back(text);
}

std::vector<std::string> MessageBridge::shown() {
    std::lock_guard guard(messageMutex);
    return texts;
}

void MessageBridge::reset() {
    std::lock_guard guard(messageMutex);
    texts.clear();
}

}  // namespace paperlark
