/*
 * Checks how the process-wide Bundle reads its info values and finds resource files and images.
 * The fixture fills a folder in the sandbox with a few small files and makes it the resource root
 * before each of its tests. Root and screen scale are set through static calls, so they are put
 * back afterwards and cannot leak into the next test. The last test has no fixture and looks
 * through the default roots instead.
 */
#include <gtest/gtest.h>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/tests/TempSandbox.h"

using platform::Bundle;
using platform::Sandbox;

class BundleTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = Sandbox::tmp() + "/resources";
        // The names cover an image with both variants, one with only the plain variant, and one
        // with only the @2x variant in a subfolder, so the fallback is exercised in both
        // directions.
        for (const char* file : {"back.png", "back@2x.png", "only1x.png", "images/only2x@2x.png", "data/list.json"}) {
            ASSERT_TRUE(Sandbox::writeFileAtomic(root + "/" + file, file));
        }
        Bundle::setResourceRoot(root);
    }
    void TearDown() override {
        Bundle::setResourceRoot("");
        Bundle::setScreenScale(2.0);
    }
    // Built before SetUp runs and destroyed after TearDown, so the root handed to Bundle lies in
    // this sandbox for the whole test.
    TempSandbox sandbox;
    std::string root;
};

TEST_F(BundleTest, InfoValuesHaveTheirDefaults) {
    EXPECT_EQ(Bundle::main().shortVersion(), "1.6.1");
    EXPECT_EQ(Bundle::main().displayName(), "Paperlark");
    EXPECT_FALSE(Bundle::main().bundleIdentifier().empty());
    EXPECT_FALSE(Bundle::main().version().empty());
    EXPECT_TRUE(Bundle::main().infoValue("NoSuchKey").is_null());
}

TEST_F(BundleTest, InfoFileAmongResourcesOverridesDefaults) {
    ASSERT_TRUE(Sandbox::writeFileAtomic(root + "/Info.json",
                                         R"({"CFBundleVersion": "1610", "CFBundleDisplayName": "纸云雀"})"));
    Bundle::main().reload();
    EXPECT_EQ(Bundle::main().version(), "1610");
    EXPECT_EQ(Bundle::main().displayName(), "纸云雀");
    // A key the file leaves out keeps its default: the file is merged over the defaults, not put
    // in their place.
    EXPECT_EQ(Bundle::main().shortVersion(), "1.6.1");
}

TEST_F(BundleTest, ResourcesAreFoundByNameAndTypeAlsoInSubfolders) {
    EXPECT_EQ(Bundle::main().pathForResource("list", "json"), root + "/data/list.json");
    EXPECT_EQ(Bundle::main().pathForResource("back.png", ""), root + "/back.png");
    EXPECT_FALSE(Bundle::main().pathForResource("missing", "json").has_value());
    EXPECT_FALSE(Bundle::main().pathForResource("", "").has_value());
}

TEST_F(BundleTest, AFileRemovedAfterALookupIsNoLongerFound) {
    ASSERT_EQ(Bundle::main().pathForResource("list", "json"), root + "/data/list.json");
    ASSERT_TRUE(Sandbox::removePath(root + "/data/list.json"));
    // No reload comes in between, so a path found earlier must not be returned from memory once
    // its file is gone.
    EXPECT_FALSE(Bundle::main().pathForResource("list", "json").has_value());
    ASSERT_TRUE(Sandbox::writeFileAtomic(root + "/moved/list.json", "moved"));
    Bundle::main().reload();
    EXPECT_EQ(Bundle::main().pathForResource("list", "json"), root + "/moved/list.json");
}

TEST_F(BundleTest, ImagesPreferTheVariantOfTheScreenScale) {
    struct Case {
        double scale;
        std::string name, file;
    };
    const Case cases[] = {
        {2.0, "back", "back@2x.png"},     {1.0, "back", "back.png"},     {2.0, "back.png", "back@2x.png"},
        {1.0, "back@2x.png", "back.png"}, {2.0, "only1x", "only1x.png"}, {1.0, "only2x", "images/only2x@2x.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name + " @" + std::to_string(c.scale));
        Bundle::setScreenScale(c.scale);
        EXPECT_EQ(Bundle::main().pathForImage(c.name), root + "/" + c.file);
    }
    EXPECT_FALSE(Bundle::main().pathForImage("missing").has_value());
}

TEST(BundleDefaultRoots, FindTheCheckedInSettings) {
    Bundle::setResourceRoot("");
    auto path = Bundle::main().pathForResource("settings.default", "json");
    ASSERT_TRUE(path.has_value());
    EXPECT_TRUE(path->ends_with("settings.default.json"));
}
