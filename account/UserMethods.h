#pragma once

#include <string_view>

namespace paperlark {

// What each request of the user servlet is, declared once beside the request layer that sends them, so
// that no caller keeps a list of method names: whether the service acts on it (it changes the account,
// the key or what is sent to the reader, whatever becomes of the screen that sent it) and what its
// accepted answer means for the device.
struct UserMethod {
    enum class Effect {
        None,              // a question, or a code sent: nothing outlives the screen that asked
        WayIn,             // a log-in, a registration, an activation, a reset by SMS code: the user is in
        CompletesAccount,  // the identity forms: the account's identity chosen
        SavesUser,         // the user's own fields saved
        ChangesPassword,
        BindsMobile,
        BindsEmail,
        SendsResetMail,       // the password reset's e-mail
        SendsActivationMail,  // an account's activation e-mail, sent again
    };
    Effect effect = Effect::None;
    // After it the user is logged in or the account has just been completed (the user record is written
    // as a log-in).
    bool logsIn = false;

    // A request the service acts on: held as a write until its answer (ServiceWrite).
    bool actsOn() const { return effect != Effect::None; }
};

// The user servlet's methods by their "m"; an unknown one is a question (Effect::None).
UserMethod userMethod(std::string_view m);

}  // namespace paperlark
