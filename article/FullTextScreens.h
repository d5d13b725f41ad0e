#pragma once

namespace paperlark {

class AppContext;

// Registers the full-text screens in context's screens: "pdf" (args {"path", "title"}: the PDF
// viewer on that file, presented full screen by the opener) and "sendpdf" (args {"itemUID"}).
void registerFullTextScreens(AppContext& context);

}  // namespace paperlark
