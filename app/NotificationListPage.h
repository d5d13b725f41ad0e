#pragma once

#include <memory>
#include <string>

#include "platform/ui/ViewController.h"

namespace paperlark {

// The page a push message opens for one journal's article list or one collection's article list: a
// title and the item's id, presented modally. The journal and collection screens take its place once
// they exist; until then it only holds what they will be handed and closes its presentation.
class NotificationListPage : public platform::ViewController {
public:
    enum class Kind { Journal, Archive };

    static std::shared_ptr<NotificationListPage> init(Kind kind, const std::string& title, const std::string& itemId);
    std::string className() const override {
        return kind_ == Kind::Journal ? "JournalListViewController" : "ArchiveListViewController";
    }

    Kind kind() const { return kind_; }
    const std::string& index() const { return index_; }
    void setIndex(const std::string& index) { index_ = index; }
    bool isPresent() const { return isPresent_; }
    void setIsPresent(bool present) { isPresent_ = present; }
    void close();

protected:
    NotificationListPage() = default;

private:
    Kind kind_ = Kind::Journal;
    std::string index_;
    bool isPresent_ = false;
};

}  // namespace paperlark
