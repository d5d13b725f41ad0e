/*
 * Adds two screen factories to the context's screen table, one for the PDF viewer and one for
 * sending a PDF. Each factory runs when its screen is asked for and reads its arguments from the
 * JSON it is given, with an empty text standing in for a missing one.
 */
#include "article/FullTextScreens.h"

#include "article/PdfViewController.h"
#include "article/SendEmailViewController.h"
#include "core/data/AppContext.h"
#include "core/screens/Navigator.h"

namespace paperlark {

using platform::Json;

void registerFullTextScreens(AppContext& context) {
    ScreenTable::of(context).add(
        ScreenKind::kPdf, [](AppContext& context, const Json& args) -> std::shared_ptr<platform::ViewController> {
            const std::string path = platform::jsonText(args, "path").value_or("");
            auto document = platform::PdfDocument::withDocumentFilePath(path);
            auto viewer = PdfViewController::initWithPdfDocument(context, document);
            // Null is passed on before the setters run, so whoever asks for this screen must
            // expect to get none.
            if (!viewer) return nullptr;
            viewer->setCycTitle(platform::jsonText(args, "title").value_or(""));
            viewer->setModalTransitionStyle(platform::ModalTransitionStyle::CrossDissolve);
            viewer->setModalPresentationStyle(platform::ModalPresentationStyle::FullScreen);
            return viewer;
        });
    ScreenTable::of(context).add(
        ScreenKind::kSendPdf, [](AppContext& context, const Json& args) -> std::shared_ptr<platform::ViewController> {
            auto screen = SendEmailViewController::init(context);
            screen->setItemID(platform::jsonText(args, "itemUID").value_or(""));
            return screen;
        });
}

}  // namespace paperlark
