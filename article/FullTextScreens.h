#pragma once

namespace paperlark {

// Registers the full-text screens with the screen registry: "pdf" (args {"path", "title"}: the PDF
// viewer on that file, presented full screen by the opener) and "sendpdf" (args {"itemUID"}).
void registerFullTextScreens();

}  // namespace paperlark
