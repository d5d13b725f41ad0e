#pragma once

#include <memory>

#include "core/data/IShare.h"
#include "core/data/NTShare.h"

namespace paperlark {

// What the one application delegate offers; core code reaches it without depending on app/.
class AppShare : public IShare, public NTShare {};

// The application delegate installed by app/ (AppDelegate::init); null before one exists. Code in app/
// and above uses sharedAppDelegate() (app/AppDelegate.h), which is never null.
std::shared_ptr<AppShare> sharedShare();
void setSharedShare(std::shared_ptr<AppShare> share);

}  // namespace paperlark
