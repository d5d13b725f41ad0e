#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "core/screens/ScreenBase.h"
#include "platform/foundation/Json.h"
#include "platform/ui/ViewController.h"

namespace paperlark {

// Screen kinds that screen folders register and the navigator opens by name.
namespace ScreenKind {
inline constexpr const char* kArticle = "article";          // args: {"itemID", "item"}
inline constexpr const char* kJournal = "journal";          // args: the journal's dictionary
inline constexpr const char* kCollection = "collection";    // args: the collection's dictionary
inline constexpr const char* kWebPage = "webpage";          // args: {"url", "title"}
inline constexpr const char* kLogin = "login";              // args: {"isPresent", "isNeedBack"} (booleans)
inline constexpr const char* kLoginPrompt = "loginprompt";  // args: {}
inline constexpr const char* kMe = "me";                    // the me page; args: {}
inline constexpr const char* kSearch = "search";            // args: {"selectIndex", "isFrom"}
// The user centre's account screens; args: {"isPresent"} (boolean).
inline constexpr const char* kSSOLogin = "ssologin";
inline constexpr const char* kRegister = "register";
inline constexpr const char* kDoctorProfile = "doctorprofile";
inline constexpr const char* kStudentProfile = "studentprofile";
inline constexpr const char* kInterests = "interests";
inline constexpr const char* kChangePassword = "changepassword";
inline constexpr const char* kForgetPassword = "forgetpassword";  // args: {"isEmail", "isPresent"}
// After a log-in: {"password", "telNum", "isNeedBack", "isPresent"}.
inline constexpr const char* kBindPhone = "bindphone";
// Completing an account: choosing the identity ({"isNeedBack"}), activating it ({}).
inline constexpr const char* kSelectIdentity = "selectidentity";
inline constexpr const char* kActivate = "activate";
inline constexpr const char* kWebMessage = "webmessage";  // args: {"url", "title"}
// What the me page opens; args: {}.
inline constexpr const char* kSettings = "settings";
inline constexpr const char* kMore = "more";
inline constexpr const char* kWallpapers = "wallpapers";
// The article folder's pages.
inline constexpr const char* kComments = "comments";        // args: {"uid", "title"}
inline constexpr const char* kFeedback = "feedback";        // args: {"url", "title", "isPresent"}
inline constexpr const char* kStaticPage = "staticpage";    // args: {"url", "title", "isPresent"}
inline constexpr const char* kTranslation = "translation";  // args: {"url", "title"}
inline constexpr const char* kPdf = "pdf";                  // args: {"path", "title"}
inline constexpr const char* kSendPdf = "sendpdf";          // args: {"itemUID"}
}  // namespace ScreenKind

class AppContext;

// The screens by kind of a context (ScreenTable::of): a factory per kind, handed the context the
// screen is made in. Each screen folder registers the kinds it owns in the context it is given (browse/
// "journal", article/ "article" and "webpage", usercenter/ "login", ...) and app/ calls those registrations
// at start. Asking for a kind nobody registered gives a plain placeholder page titled with the kind, so a
// screen can link to one that is not written yet. Main thread only.
class ScreenTable {
public:
    using Factory =
        std::function<std::shared_ptr<platform::ViewController>(AppContext& context, const platform::Json& args)>;

    explicit ScreenTable(AppContext& context);
    // The screens by kind of context, made on first use.
    static ScreenTable& of(AppContext& context);

    void add(const std::string& kind, Factory factory);
    bool has(const std::string& kind) const;
    // The registered screen, or the placeholder (also when the factory gives nothing).
    std::shared_ptr<platform::ViewController> make(const std::string& kind,
                                                   const platform::Json& args = platform::Json::object()) const;
    void clear();

private:
    std::weak_ptr<AppContext> context_;
    std::map<std::string, Factory> factories_;
};

// How screens reach each other without including each other. Every call takes the screen it starts
// from (its navigation controller pushes, its outermost container presents), and what it opens is made in
// that screen's context (contextOf). The defaults make screens from the context's ScreenTable; app/
// attaches its own navigator (its navigation controllers, log-in state) to its context at launch.
// Calls that cannot be done (no navigation controller, no screen of the application to start from, a
// refused address) return false and change nothing.
class Navigator {
public:
    virtual ~Navigator() = default;

    // The navigator of context: the one attached (app/'s), else a default one made on first use.
    static std::shared_ptr<Navigator> of(AppContext& context);
    static void attachTo(AppContext& context, std::shared_ptr<Navigator> navigator);

    // The article page for an item id (item: the row the list has, or null).
    virtual bool openArticle(const std::shared_ptr<platform::ViewController>& from, const std::string& itemID,
                             const platform::Json& item = nullptr);
    virtual bool openJournal(const std::shared_ptr<platform::ViewController>& from, const platform::Json& journal);
    virtual bool openCollection(const std::shared_ptr<platform::ViewController>& from,
                                const platform::Json& collection);
    // Only http and https addresses are opened; the page hides the tab bar, as every opener wants.
    virtual bool openWebPage(const std::shared_ptr<platform::ViewController>& from, const std::string& url,
                             const std::string& title = {});
    // One of the service's own pages (about, contact, terms, feedback) on the plain page with the call
    // bridge, through which the page can close itself; pushed, the tab bar hidden.
    virtual bool openServicePage(const std::shared_ptr<platform::ViewController>& from, const std::string& url,
                                 const std::string& title);
    // The prompt asking a logged-out user to log in (over the first window), and the log-in flow itself
    // (presented; from hears of the log-in when it is a NUserDataServiceOutDelegate). See LoginFlows.
    virtual bool showLoginPrompt(const std::shared_ptr<platform::ViewController>& from);
    virtual bool openLogin(const std::shared_ptr<platform::ViewController>& from);

    virtual bool push(const std::shared_ptr<platform::ViewController>& from,
                      const std::shared_ptr<platform::ViewController>& screen, bool animated = true);
    virtual bool pop(const std::shared_ptr<platform::ViewController>& from, bool animated = true);
    // Presents screen inside a navigation controller of its own (see wrapInNavigation).
    virtual bool present(const std::shared_ptr<platform::ViewController>& from,
                         const std::shared_ptr<platform::ViewController>& screen, bool animated = true);
    virtual bool dismiss(const std::shared_ptr<platform::ViewController>& from, bool animated = true);

    // The navigation controller presented screens get; app/ gives its own (bar pictures, queued moves).
    virtual std::shared_ptr<platform::ViewController> wrapInNavigation(
        const std::shared_ptr<platform::ViewController>& screen);
};

// The page shown for a kind no screen folder registered yet: a title and a line naming the kind.
class PlaceholderScreen : public ScreenBase {
public:
    static std::shared_ptr<PlaceholderScreen> init(AppContext& context, const std::string& kind);
    std::string className() const override { return "PlaceholderScreen"; }
    const std::string& kind() const { return kind_; }
    void viewDidLoad() override;

protected:
    PlaceholderScreen(AppContext& context, std::string kind) : ScreenBase(context), kind_(std::move(kind)) {}

private:
    std::string kind_;
};

}  // namespace paperlark
