/*
 * A button that stores values for whoever handles its press. Whoever sets up the button fills them
 * in, and the action reads them back from the pressed button. The setters only store: none redraws
 * the button or checks what it is given, so a reused button keeps its old values until they are
 * set again.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/IndexPath.h"

namespace paperlark {

// A plain button carrying a few values, so that a row's button tells its action which row or item it
// belongs to.
class Mybutton : public platform::Button {
public:
    static std::shared_ptr<Mybutton> buttonWithType(platform::ButtonType type);
    std::string className() const override { return "Mybutton"; }

    // Starts at 0, so an index of 0 looks the same as a number never set.
    long number() const { return number_; }
    void setNumber(long number) { number_ = number; }
    const std::string& nameContent() const { return nameContent_; }
    void setNameContent(std::string text) { nameContent_ = std::move(text); }
    // Empty until a row is set, so test it before reading the row.
    const std::optional<platform::IndexPath>& path() const { return path_; }
    void setPath(std::optional<platform::IndexPath> path) { path_ = path; }
    const std::string& nameID() const { return nameID_; }
    void setNameID(std::string text) { nameID_ = std::move(text); }
    const std::string& updataNum() const { return updataNum_; }
    void setUpdataNum(std::string text) { updataNum_ = std::move(text); }
    const std::string& itemName() const { return itemName_; }
    void setItemName(std::string text) { itemName_ = std::move(text); }
    const std::string& itemID() const { return itemID_; }
    void setItemID(std::string text) { itemID_ = std::move(text); }

protected:
    explicit Mybutton(platform::ButtonType type) : Button({}, type) {}

private:
    long number_ = 0;
    std::string nameContent_;
    std::optional<platform::IndexPath> path_;
    std::string nameID_;
    std::string updataNum_;
    std::string itemName_;
    std::string itemID_;
};

}  // namespace paperlark
