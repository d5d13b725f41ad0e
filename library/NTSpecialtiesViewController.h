#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/net/NTDataServiceDelegate.h"
#include "platform/ui/ViewController.h"

namespace paperlark {

// The first-run specialty chooser, the window's root until the user has chosen. Its tiles and the
// specialty save come with the chooser itself; the frame needs the screen and the two results of the
// save, after either of which the application shows the tab frame (through onFinished).
class NTSpecialtiesViewController : public platform::ViewController, public SpecialtySaveDelegate {
public:
    static std::shared_ptr<NTSpecialtiesViewController> init(std::function<void()> onFinished = {});
    std::string className() const override { return "NTSpecialtiesViewController"; }

    void setsuccess() override;
    // The message goes to the message overlay (kept for now in lastMessage()); the frame follows all the same.
    void setfailwithMessage(const std::string& message) override;
    const std::string& lastMessage() const { return lastMessage_; }

    // Until the tiles come, the screen offers only a way on: saving an empty choice, after which the
    // frame follows as after any save.
    void viewDidLoad() override;
    void enterAction();

protected:
    NTSpecialtiesViewController() = default;

private:
    std::function<void()> onFinished_;
    std::string lastMessage_;
};

}  // namespace paperlark
