#pragma once

#include <memory>
#include <string>

#include "platform/ui/ViewController.h"

namespace paperlark {

// The page a push message opens in the application: a title and an address, presented modally. The
// article module's in-app web pages take its place once they exist; until then it only holds the
// address and closes its presentation.
class NotificationWebPage : public platform::ViewController {
public:
    static std::shared_ptr<NotificationWebPage> init(const std::string& title, const std::string& url);
    std::string className() const override { return "NotificationWebPage"; }

    const std::string& url() const { return url_; }
    bool isPresent() const { return isPresent_; }
    void setIsPresent(bool present) { isPresent_ = present; }
    void close();

protected:
    NotificationWebPage() = default;

private:
    std::string url_;
    bool isPresent_ = false;
};

}  // namespace paperlark
