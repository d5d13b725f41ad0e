#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/foundation/BackgroundThreads.h"
#include "platform/foundation/Sandbox.h"
#include "platform/pdf/PdfContentView.h"
#include "platform/pdf/PdfPageDrawer.h"
#include "platform/pdf/PdfThumbCache.h"
#include "platform/pdf/PdfThumbQueue.h"
#include "platform/testing/DriverTest.h"
#include "stand-in/SampleFullTexts.h"

// A driver fixture with sample PDFs written into the sandbox on demand.
class PdfTest : public platform::DriverTest {
protected:
    void TearDown() override {
        platform::PdfThumbQueue::shared().cancelAllOperations();
        runUntil([] { return platform::PdfPageDrawer::shared().pendingCount() == 0; }, 30);
        platform::BackgroundThreads::waitAll(20);
        settle();
        platform::PdfThumbCache::shared().removeAllObjects();
        platform::DriverTest::TearDown();
    }
    // Runs the loop until the page's bitmap has come and nothing more is being drawn for it.
    bool drawn(const platform::PdfContentPage& page, double timeoutSeconds = 20) {
        return runUntil([&] { return page.hasBitmap() && !page.isDrawing(); }, timeoutSeconds);
    }
    // A document of `pages` pages at Documents/<folder>/<name>.
    std::string document(int pages, const std::string& folder = "MyDownload/7", const std::string& name = "") {
        const std::string dir = platform::Sandbox::documents() + "/" + folder;
        platform::Sandbox::ensureDirectory(dir);
        const std::string path = dir + "/" + (name.empty() ? std::to_string(pages) + ".pdf" : name);
        if (!platform::Sandbox::fileExists(path)) {
            EXPECT_TRUE(standin::SampleFullTexts::writeDocument(path, pages, "http://127.0.0.1:9"));
        }
        return path;
    }
    // A black picture of side x side pixels, one bit each, run-length coded (the object stays small
    // however large the picture).
    static std::string hugeBlackPicture(int side) {
        const std::size_t bytes = std::size_t((side + 7) / 8) * std::size_t(side);
        std::string data;
        for (std::size_t left = bytes; left > 0;) {
            const std::size_t run = std::min<std::size_t>(left, 128);
            data += char(257 - run);
            data += '\0';
            left -= run;
        }
        data += char(128);  // end of data
        return "<< /Type /XObject /Subtype /Image /Width " + std::to_string(side) + " /Height " + std::to_string(side) +
               " /ColorSpace /DeviceGray /BitsPerComponent 1 /Filter /RunLengthDecode /Length " +
               std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream";
    }
    // A one-page document whose page is covered by hugeBlackPicture(side).
    std::string hugePictureDocument(int side) {
        const std::string content = "q 595 0 0 842 0 0 cm /Im Do Q";
        return pdfFile("huge-" + std::to_string(side) + ".pdf",
                       {"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /XObject << /Im 4 0 R >> "
                        ">> /Contents 5 0 R >>",
                        hugeBlackPicture(side), stream(content)});
    }
    // A stream object holding data.
    static std::string stream(const std::string& data) {
        return "<< /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream";
    }
    // Documents/<name>: a one-page PDF whose objects from 3 on are pageObjects (3 is the page; 1 and 2
    // are the catalogue and the page tree).
    std::string pdfFile(const std::string& name, const std::vector<std::string>& pageObjects) {
        const std::string path = platform::Sandbox::documents() + "/" + name;
        std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R >>",
                                            "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"};
        objects.insert(objects.end(), pageObjects.begin(), pageObjects.end());
        std::string pdf = "%PDF-1.4\n";
        std::vector<std::size_t> offsets;
        for (std::size_t i = 0; i < objects.size(); ++i) {
            offsets.push_back(pdf.size());
            pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
        }
        const std::size_t xref = pdf.size();
        pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
        for (std::size_t offset : offsets) {
            std::string number = std::to_string(offset);
            pdf += std::string(10 - number.size(), '0') + number + " 00000 n \n";
        }
        pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
               std::to_string(xref) + "\n%%EOF\n";
        platform::Sandbox::ensureDirectory(platform::Sandbox::documents());
        std::ofstream(path, std::ios::binary) << pdf;
        return path;
    }
    std::string sample(const std::string& attachId) {
        const auto* entry = standin::SampleFullTexts::find(attachId);
        EXPECT_TRUE(entry);
        EXPECT_TRUE(standin::SampleFullTexts::ensure(platform::Sandbox::root(), *entry, "http://127.0.0.1:9"));
        return platform::Sandbox::root() + "/" + entry->relativePath;
    }
};
