#include <gtest/gtest.h>

#include <string>

#include "platform/foundation/LazyLibrary.h"

// Two functions of a pretend library: one the lookup finds (to the function below), one it does not.
extern "C" int lazyTestTwice(int value);
extern "C" const char* lazyTestName(void);
extern "C" void lazyTestTouch(int* counter);

namespace {

int twiceDefinition(int value) {
    return 2 * value;
}

void* findSymbol(const char* name) {
    if (std::string(name) == "lazyTestTwice") return reinterpret_cast<void*>(&twiceDefinition);
    return nullptr;
}

}  // namespace

// The forwarder defines the function declared above; the last argument is what it returns when the
// lookup gives null.
PAPERLARK_FORWARD(findSymbol, int, lazyTestTwice, (int value), (value), -1)
PAPERLARK_FORWARD(findSymbol, const char*, lazyTestName, (void), (), "missing")
PAPERLARK_FORWARD_VOID(findSymbol, lazyTestTouch, (int* counter), (counter))

TEST(LazyLibraryTest, AFoundFunctionIsCalledAndAMissingOneFailsAsTheLibraryWould) {
    EXPECT_EQ(lazyTestTwice(21), 42);
    EXPECT_STREQ(lazyTestName(), "missing");
    int counter = 0;
    lazyTestTouch(&counter);  // nothing to call: a no-op
    EXPECT_EQ(counter, 0);
}

TEST(LazyLibraryTest, LibrariesOpenByTheFirstNameThatLoads) {
    EXPECT_EQ(platform::LazyLibrary::open({"libpaperlark-no-such-library.so.0"}), nullptr);
    void* c = platform::LazyLibrary::open({"libpaperlark-no-such-library.so.0", "libc.so.6"});
    ASSERT_NE(c, nullptr);
    // A null handle in the list is passed over, so strlen is still found through the next one.
    EXPECT_NE(platform::LazyLibrary::symbol({nullptr, c}, "strlen"), nullptr);
    EXPECT_EQ(platform::LazyLibrary::symbol({c}, "paperlark_no_such_function"), nullptr);
}
