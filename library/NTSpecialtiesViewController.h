#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/ViewController.h"

namespace paperlark {

// The first-run specialty chooser, the window's root until the user has chosen. Its tiles and the
// specialty save come with the chooser itself; the frame needs the screen and the two results of the
// save, after either of which the application shows the tab frame (through onFinished).
class NTSpecialtiesViewController : public platform::ViewController {
public:
    static std::shared_ptr<NTSpecialtiesViewController> init(std::function<void()> onFinished = {});
    std::string className() const override { return "NTSpecialtiesViewController"; }

    void setsuccess();
    // The message goes to the message overlay (kept for now in lastMessage()); the frame follows all the same.
    void setfailwithMessage(const std::string& message);
    const std::string& lastMessage() const { return lastMessage_; }

protected:
    NTSpecialtiesViewController() = default;

private:
    std::function<void()> onFinished_;
    std::string lastMessage_;
};

}  // namespace paperlark
