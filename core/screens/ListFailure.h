#pragma once

#include "core/screens/ListSource.h"
#include "platform/ui/ScrollView.h"

namespace paperlark {

// The failure words of a list drawn from source (ListFailureNotice): shown where its rows would be while a
// failed load left it without rows, gone once rows or an answer came. Every list calls it from its
// source's listener with each change; top is where the rows start when the list is not a table.
void followLoadFailure(platform::ScrollView& list, const ListSource& source, ListSource::Change change, float top = -1);

}  // namespace paperlark
