#pragma once

#include <memory>
#include <string>

#include "platform/ui/View.h"

namespace paperlark {

// The rate card shown now and then at a later start of a version. Its look comes with the card itself;
// the start-up needs it made over the first window and shown, and its three answers: rate (opens the
// store's review page and records that this version was rated), next time, and never.
class NTWriteCommentView : public platform::View {
public:
    static std::shared_ptr<NTWriteCommentView> initCommentViewOnTheWindow();
    std::string className() const override { return "NTWriteCommentView"; }

    void showTheLoginWarn();
    void rateAction();
    void nextAction();
    void neverAction();

protected:
    using platform::View::View;
};

}  // namespace paperlark
