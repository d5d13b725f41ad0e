#pragma once

// MuPDF's library used directly, the way mutool draw uses it, for comparing the page-view kit with it
// in one process. The library lives in a shared module of its own with none of its symbols exported
// (as the kit's copy does), so the two copies never stand in for each other.
namespace benchmupdf {

struct Document;

// A library context of its own and the file opened in it; null when it cannot be opened.
Document* open(const char* path);
void close(Document* document);
// The document's page count, as a viewer asks it first; 0 when it cannot be read.
int pageCount(Document* document);
// Draws the page (1-based) scaled to w x h pixels into an RGB bitmap on a white ground, as mutool draw
// does (which then writes it out). The bitmap is kept between calls when its size does not change.
bool draw(Document* document, int page, int w, int h);
// The same, the page's content kept as a display list after its first drawing and drawn from it again,
// as a viewer keeping the page's parsed content does.
bool drawKept(Document* document, int page, int w, int h);

}  // namespace benchmupdf
