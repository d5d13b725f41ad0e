#pragma once

#include <memory>
#include <string>

#include "platform/ui/Button.h"

namespace paperlark {

// A plain button that carries the keyword it stands for (the search page's suggestions).
class NTButton : public platform::Button {
public:
    static std::shared_ptr<NTButton> buttonWithType(platform::ButtonType type = platform::ButtonType::Custom) {
        struct Made : NTButton {
            explicit Made(platform::ButtonType t) : NTButton(t) {}
        };
        return std::make_shared<Made>(type);
    }
    std::string className() const override { return "NTButton"; }

    const std::string& keyWord() const { return keyWord_; }
    void setKeyWord(std::string word) { keyWord_ = std::move(word); }

protected:
    explicit NTButton(platform::ButtonType type) : Button({}, type) {}

private:
    std::string keyWord_;
};

}  // namespace paperlark
