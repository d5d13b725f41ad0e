#pragma once

namespace paperlark {

class ScreenTour;

// Registers the full-text screens with the screen registry: "pdf" (args {"path", "title"}: the PDF
// viewer on that file, presented full screen by the opener) and "sendpdf" (args {"itemUID"}).
void registerFullTextScreens();
// The tour of the full-text screens: a served PDF downloaded, read, paged, zoomed, its thumbnails,
// the mail composer, and the mail request screen.
void addFullTextTour(ScreenTour& tour);

}  // namespace paperlark
