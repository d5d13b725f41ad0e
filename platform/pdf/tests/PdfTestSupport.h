#pragma once

#include <filesystem>
#include <string>

#include "platform/foundation/BackgroundThreads.h"
#include "platform/foundation/Sandbox.h"
#include "platform/pdf/PdfThumbCache.h"
#include "platform/pdf/PdfThumbQueue.h"
#include "platform/testing/DriverTest.h"
#include "stand-in/SampleFullTexts.h"

// A driver fixture with sample PDFs written into the sandbox on demand.
class PdfTest : public platform::DriverTest {
protected:
    void TearDown() override {
        platform::PdfThumbQueue::shared().cancelAllOperations();
        platform::BackgroundThreads::waitAll(20);
        settle();
        platform::PdfThumbCache::shared().removeAllObjects();
        platform::DriverTest::TearDown();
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
    std::string sample(const std::string& attachId) {
        const auto* entry = standin::SampleFullTexts::find(attachId);
        EXPECT_TRUE(entry);
        EXPECT_TRUE(standin::SampleFullTexts::ensure(platform::Sandbox::root(), *entry, "http://127.0.0.1:9"));
        return platform::Sandbox::root() + "/" + entry->relativePath;
    }
};
