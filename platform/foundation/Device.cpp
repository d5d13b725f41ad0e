#include "platform/foundation/Device.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "platform/foundation/Sandbox.h"

namespace platform {

namespace {

bool isUuid(const std::string& text) {
    if (text.size() != 36) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? text[i] != '-' : !std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
    }
    return true;
}

std::string randomUuid() {
    std::random_device random;
    unsigned char bytes[16];
    for (auto& b : bytes) b = static_cast<unsigned char>(random() & 0xFF);
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);  // version 4
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
    char text[37];
    std::snprintf(text, sizeof text, "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X", bytes[0],
                  bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8], bytes[9], bytes[10],
                  bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
    return text;
}

}  // namespace

Device& Device::current() {
    static Device device;
    return device;
}

std::string Device::systemVersion() const {
    std::lock_guard lock(mutex_);
    return systemVersion_;
}

double Device::systemVersionNumber() const {
    return std::strtod(systemVersion().c_str(), nullptr);
}

std::string Device::model() const {
    std::lock_guard lock(mutex_);
    return model_;
}

std::string Device::machineName() const {
    std::lock_guard lock(mutex_);
    return machineName_;
}

std::string Device::name() const {
    return "Paperlark Phone";
}

std::string Device::pushToken() const {
    std::lock_guard lock(mutex_);
    return pushToken_;
}

void Device::setSystemVersion(const std::string& version) {
    std::lock_guard lock(mutex_);
    systemVersion_ = version;
}

void Device::setModel(const std::string& model) {
    std::lock_guard lock(mutex_);
    model_ = model;
}

void Device::setMachineName(const std::string& machine) {
    std::lock_guard lock(mutex_);
    machineName_ = machine;
}

void Device::setPushToken(const std::string& token) {
    std::lock_guard lock(mutex_);
    pushToken_ = token;
}

std::string Device::identifierForVendor() {
    std::lock_guard lock(mutex_);
    if (!identifier_.empty()) return identifier_;
    std::string path = Sandbox::library() + "/DeviceIdentifier";
    std::string stored = Sandbox::readFile(path).value_or("");
    while (!stored.empty() && std::isspace(static_cast<unsigned char>(stored.back()))) stored.pop_back();
    if (isUuid(stored)) {
        identifier_ = stored;
    } else {
        identifier_ = randomUuid();
        // Not kept if the write fails: the next launch makes a new one, as a fresh install would. Written
        // by the writer thread: the registration that asks for it never waits for the disk.
        Sandbox::writeFileAtomicLater(path, identifier_, 0600);
    }
    return identifier_;
}

void Device::reset() {
    std::lock_guard lock(mutex_);
    systemVersion_ = "8.0";
    model_ = "Phone";
    machineName_ = "Phone1,1";
    pushToken_.clear();
    identifier_.clear();
}

}  // namespace platform
