#include "platform/OnDemandLibrary.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <future>
#include <stdexcept>
#include <string>

using r10::platform::OnDemandLibrary;

namespace {

std::string failureOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "no failure";
}

} // namespace

// A library that is not there fails every time with the system's reason, and nothing is kept:
// the next call tries again.
TEST(OnDemandLibrary, AMissingLibraryFailsWithItsNameAndIsTriedAgain) {
    OnDemandLibrary missing("libr10-no-such-library.so.9", "libr10-no-such-library.so.9",
                            "the test library");
    for (int attempt = 0; attempt < 2; ++attempt) {
        const std::string load = failureOf([&] { missing.load(); });
        EXPECT_EQ(load.rfind("the test library could not be loaded (", 0), 0u) << load;
        EXPECT_NE(load.find("libr10-no-such-library.so.9"), std::string::npos) << load;
        const std::string function = failureOf([&] { missing.function<int()>("anything"); });
        EXPECT_NE(function.find("libr10-no-such-library.so.9"), std::string::npos) << function;
    }
}

// A present library is loaded once, whichever thread asks first, and its functions are found by
// name; a name it does not export fails.
TEST(OnDemandLibrary, LoadsOnceAndFindsFunctionsByName) {
    // Static, as the module's own are: a loaded library is kept until the process ends. A
    // library every system of its kind has, and one of its functions without arguments that
    // answers text: zlib's version on POSIX, the command line on Windows.
    static OnDemandLibrary system("libz.so.1", "kernel32.dll", "the system library");
#ifdef _WIN32
    const char* const functionName = "GetCommandLineA";
    const char* const expectedText = "r10_test_platform";
#else
    const char* const functionName = "zlibVersion";
    const char* const expectedText = "1.";
#endif
    auto first = std::async(std::launch::async, [&] { return &system.load(); });
    auto second = std::async(std::launch::async, [&] { return &system.load(); });
    const auto* library = first.get();
    EXPECT_EQ(library, second.get());
    EXPECT_EQ(library, &system.load());

    const auto text = system.function<const char*()>(functionName);
    ASSERT_NE(text, nullptr);
    EXPECT_NE(std::strstr(text(), expectedText), nullptr) << text();

    const std::string missing = failureOf([&] { system.function<int()>("r10NoSuchFunction"); });
    EXPECT_NE(missing.find("r10NoSuchFunction"), std::string::npos) << missing;
}
