#pragma once

#include <memory>
#include <string>

#include "article/DropDownEmailList.h"
#include "core/screens/ScreenBase.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"

namespace paperlark {

class JsonRequest;

// Asks the service to mail an article's full text to an address the user types, with completions
// of common mail domains under the field. The opener sets itemID (the article's itemUID) and pushes it.
class SendEmailViewController : public ScreenBase,
                                public platform::TextFieldDelegate,
                                public DropDownEmailListDelegate {
public:
    PAPERLARK_SCREEN(SendEmailViewController)
    static std::shared_ptr<SendEmailViewController> init(AppContext& context) {
        return make<SendEmailViewController>(context);
    }

    const std::string& itemID() const { return itemID_; }
    void setItemID(const std::string& id) { itemID_ = id; }

    void sendmailAction();
    void selectEmailAction(const std::string& address) override;
    // The field's editing-changed event.
    void textField();
    void sendEmailWithUrl(const std::string& url, const std::string& sessionKey, const std::string& receiverEmail,
                          const std::string& itemUID, const std::string& senderEmail);

    bool textFieldShouldReturn(platform::TextField& field) override;
    void textFieldDidBeginEditing(platform::TextField& field) override;
    bool textFieldShouldEndEditing(platform::TextField& field) override;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    const std::shared_ptr<platform::ScrollView>& scrollView() const { return scrollView_; }

protected:
    explicit SendEmailViewController(AppContext& context) : ScreenBase(context) {}
    // The answer's message stays on the window: a sent request closes the screen.
    std::shared_ptr<platform::View> overlayHost() override { return nullptr; }

private:
    // sentWith: the login key the request went with.
    void replied(const std::string& body, bool failed, const std::string& sentWith);

    std::string itemID_;
    std::shared_ptr<platform::TextField> mailContent_;
    std::shared_ptr<DropDownEmailList> emailPicker_;
    std::shared_ptr<platform::ScrollView> scrollView_;
    std::shared_ptr<platform::Button> submitButton_;
    std::shared_ptr<JsonRequest> connection_;
};

}  // namespace paperlark
