/*
 * Maps the exact, case-sensitive spelling of a failure to its kind; an unknown or empty name gives
 * nullopt, so a caller must check before using the result.
 */
#include "stand-in/Failure.h"

namespace standin {

std::optional<Failure::Kind> Failure::kindNamed(const std::string& name) {
    if (name == "delay") return Kind::Delay;
    if (name == "hang") return Kind::Hang;
    if (name == "holdanswer") return Kind::HoldAnswer;
    if (name == "drop") return Kind::Drop;
    if (name == "nonjson") return Kind::NonJson;
    if (name == "500") return Kind::ServerError;
    if (name == "refuse") return Kind::Refuse;
    if (name == "body") return Kind::Body;
    if (name == "trickle") return Kind::Trickle;
    return std::nullopt;
}

}  // namespace standin
