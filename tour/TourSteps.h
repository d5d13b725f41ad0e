#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/foundation/Json.h"
#include "platform/ui/ScrollView.h"
#include "tour/TourDriver.h"

namespace paperlark {

class CycleContentViewController;

// The articles of the home list's first page as the service sends them (an empty list when it fails).
platform::Json homeListArticles();

// Tells the service stand-in how to answer from now on: query is the control's own ("m=clearFailures",
// "m=setFailure&mode=hang&targetPath=...&targetM=...", "m=release").
void standinControl(const std::string& query);

// Opens the me page from the tab root's "me" button (the left bar item); told when there is none.
void openMe(TourDriver& d);
// Opens the me page from the tab frame and taps its view labelled what (the header 个人信息, which opens the
// reader's profile) or, when none is on show, its row titled what; then the screen that opened once its first
// request is answered, else (told) null.
std::shared_ptr<platform::ViewController> openFromMe(TourDriver& d, const std::string& what);
template <typename T>
std::shared_ptr<T> openFromMe(TourDriver& d, const std::string& what) {
    return std::dynamic_pointer_cast<T>(openFromMe(d, what));
}

// The reader, if any, logs out on the me page and the tab frame is on show again, as a step that
// logged someone in leaves the steps after it.
void logOutOnMe(TourDriver& d);

// The me page's button titled button (登录 or 注册, which it shows a reader who is logged out), tapped from the
// tab frame after the reader, if any, logs out; then the screen it opened, else (told) null.
std::shared_ptr<platform::ViewController> openAccountFromMe(TourDriver& d, const std::string& button);
template <typename T>
std::shared_ptr<T> openAccountFromMe(TourDriver& d, const std::string& button) {
    auto screen = std::dynamic_pointer_cast<T>(openAccountFromMe(d, button));
    if (!screen) d.missing("the screen the me page's " + button + " opens");
    return screen;
}

// The me page's 登录 (from the tab frame, nobody logged in), the account and the password typed in and 登录
// tapped; false (told) when the form is not there, false untold when someone is logged in.
bool logInFromMe(TourDriver& d, const std::string& account);

// The home list's first article without pictures (its page lays out its abstract at once), opened from its
// row on the home tab, its replies in; null (told) when none opens.
std::shared_ptr<CycleContentViewController> openPlainHomeArticle(TourDriver& d);
// A long press on the article's abstract: a word selected and the edit menu (翻译 among its items) shown;
// false (told) when the page shows no abstract.
bool selectInAbstract(TourDriver& d, const std::shared_ptr<CycleContentViewController>& article);

// Taps the home page's banner (on show) as each of its pages comes round until what it opens is wanted;
// then the screen it opened, else (told) null.
std::shared_ptr<platform::ViewController> openBanner(
    TourDriver& d, const std::function<bool(const std::shared_ptr<platform::ViewController>&)>& wanted);

// Pulls list up to its end and past it with the answers of the literature servlet's method held: the
// load-more footer as the reader meets it, pictured as name; then the answers go out.
void snapLoadMoreWhileHeld(TourDriver& d, const std::shared_ptr<platform::ScrollView>& list, const std::string& method,
                           const std::string& name, const std::string& caption);

// Every area's tour steps, in the order the tour runs them.
void addTourSteps(ScreenTour& tour);

// The frame's own steps: launch picture, first-start chooser (its tiles, a child panel and the counts,
// then the save that leads to the tab frame), tab frame.
void addFrameTour(ScreenTour& tour);
// The log-in prompt, the log-in screen and its checks, activation by SMS code, identity selection, the
// doctor form with the hospital panel, the student form with the school panel, e-mail activation and
// the single-sign-on log-in, against the stand-in.
void addUserCentreTour(ScreenTour& tour);
// Registration by phone and code, activation after registration, registration by sending an SMS
// (composer included), the terms page, changing the password and the forgotten password by phone and
// by e-mail, against the stand-in.
void addUserCentreTour2(ScreenTour& tour);
// The home tab: the left page filled, its picks opened to ten, what everyone is reading, and an article
// opened from a row. Leaves the application on the home tab's left page.
void addHomeTour(ScreenTour& tour);
// The search page, opened from the home page: a keyword in each scope, a second page, the suggested
// words, a search that finds nothing, and subscribing to a journal from its row. Leaves the
// application on the home page.
void addSearchTour(ScreenTour& tour);
// The Journals tab: the grid, its pull-down and a reload that fails, the catalogue with its load-more
// footer and its filter (a specialty without journals among them), a journal's articles.
void addJournalTour(ScreenTour& tour);
// An article from the home list with its abstract in both languages and sizes, the panels, the picture
// viewer (paged, and saving a picture before and after it arrived), the audio player and the movie player.
void addArticleTour(ScreenTour& tour);
// An article's comments paged, a comment written and voted on, the translation page of a selected
// passage with its sign-in link, the in-app browser on the full text and the feedback page.
void addWebTour(ScreenTour& tour);
// A served PDF downloaded, read, paged, zoomed, its thumbnails, the mail composer, and the mail
// request screen.
void addFullTextTour(ScreenTour& tour);
// The user centre's web pages reached by tapping from the me page's 登录: the terms of service (免费注册,
// 服务条款) and the contact page (忘记密码？, 需要帮助？), each shown, dropped by the service and offline. Starts
// and ends logged out, on the tab frame.
void addWebMessageTour(ScreenTour& tour);
// The doctor's profile with a wheel, binding a phone number and an e-mail address, the student's
// profile and becoming a doctor, the disciplines of interest, and the binding right after a log-in.
void addProfileTour(ScreenTour& tour);
// The phone binding after a log-in that can be skipped (跳过), by the account the profile steps use next;
// leaves it logged in on the tab frame.
void addSkippableBindingTour(ScreenTour& tour);
// Answers that went wrong and choosing on a wheel: a wheel open on the profile, a specialties save
// lost on the network and tried again by back, the log-in refused and failed, and a profile that could
// not be loaded.
void addUserCentreTour3(ScreenTour& tour);
// The Collections and My-literature tabs.
void addLibraryTour(ScreenTour& tour);
// The keyword panels empty: every keyword removed on the edit page, then the edit page, My literature's
// keyword page and the followed-keywords page without any. Leaves the application on the tab frame.
void addEmptyKeywordsTour(ScreenTour& tour);
// Lists whose load fails: the offline home, the catalogue, the Journals tab, a journal's list and a
// collection, each saying why where its rows would be. Leaves the application on the tab frame.
void addListFailureTour(ScreenTour& tour);
// A list page's own pull-down and loading states, each on the home page, a journal's list and a
// collection's list: the header pulled and held, pulled past where it reloads, let go with the answer
// held by the service (loading), and a list opened while its first answer is held. Leaves the
// application on the tab frame.
void addListStatesTour(ScreenTour& tour);
// The me page logged out and in, settings, 推荐给好友, the more page, help pictures, wallpapers, the version
// check, log-out, and the help overlays, picture wall and rate card.
void addMeTour(ScreenTour& tour);
// The home page's banners opened (a journal, a web page, a collection), the status check after a log-in,
// and acts the service refuses, each reached by tapping: a vote on a comment, a PubMed
// search that finds nothing, a subscription in the journal catalogue. Leaves the application on the tab frame.
void addRefusalsTour(ScreenTour& tour);
// The long full text: its page bar and a page link followed. Ends on the tab frame.
void addLongFullTextTour(ScreenTour& tour);
// Web pages that cannot be reached, each opened by tapping: the in-app browser's page dropped by the service
// and its reload offline, a home banner's page, the translation page (dropped and offline) and the feedback
// page. Ends on the tab frame.
void addWebFailureTour(ScreenTour& tour);
// The translation page's 注册新账号 form, the activation mail sent again (重新发送) and a log-in on a full disk
// (存储空间不足，无法保存). Starts and ends logged out, on the tab frame.
void addAccountStatesTour(ScreenTour& tour);
// Later starts and push messages: the launch picture the first start downloaded, a start while the
// service has no banners, a start where the store has a newer version, the update alert of a message announcing one and
// the page a message opens. Each restart leaves the application on the tab frame. Then a first start on a
// new device whose chooser's 登录账户 goes on to the identity choice.
void addLaterStartTour(ScreenTour& tour);
// A new reader's first start on a new device (an empty sandbox of its own) through the chooser while the
// device's registration gets no answer: the home page waiting, then saying why within the registration's
// time, then filled once the service answers.
void addChooserKeyWaitTour(ScreenTour& tour);

}  // namespace paperlark
