#include "browse/JournalAccount.h"

#include "core/data/SharedShare.h"
#include "core/views/ViewEnvironment.h"

namespace paperlark {

namespace {

std::function<bool()>& loginProvider() {
    static std::function<bool()> provider;
    return provider;
}

std::function<long long()>& statusProvider() {
    static std::function<long long()> provider;
    return provider;
}

}  // namespace

bool JournalAccount::isLogin() {
    if (loginProvider()) return loginProvider()();
    auto share = sharedShare();
    return share ? share->isLogin() : ViewEnvironment::isLogin();
}

long long JournalAccount::userStatus() {
    if (statusProvider()) return statusProvider()();
    auto share = sharedShare();
    return share ? share->getUserStatus() : 1;
}

std::string JournalAccount::sessionKey() {
    auto share = sharedShare();
    return share ? share->getSessionKey() : "null";
}

bool JournalAccount::isConnect() {
    auto share = sharedShare();
    return share ? share->isConnect() : true;
}

void JournalAccount::setLoginProvider(std::function<bool()> provider) {
    loginProvider() = std::move(provider);
}
void JournalAccount::setStatusProvider(std::function<long long()> provider) {
    statusProvider() = std::move(provider);
}

void JournalAccount::reset() {
    loginProvider() = nullptr;
    statusProvider() = nullptr;
}

}  // namespace paperlark
