// The main of every test program. A skipped test is no pass: where every
// test must run (PIXSLING_REQUIRE_ALL set in the environment, as ctest sets
// it in trees configured to require everything) a skip fails the program;
// elsewhere the program ends with PIXSLING_SKIPPED_EXIT_CODE (set by the
// build, which gives ctest the same code as the tests' skip code), so that
// ctest reports a skip, once every test that ran has passed.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace {

bool EveryTestMustRun() {
    const char* setting = std::getenv("PIXSLING_REQUIRE_ALL");
    return setting != nullptr && setting[0] != '\0' && setting[0] != '0';
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    const int skipped = ::testing::UnitTest::GetInstance()->skipped_test_count();
    if (result != 0 || skipped == 0) return result;
    if (EveryTestMustRun()) {
        std::printf("FAILED: %d skipped test(s), listed above, where every test must run\n", skipped);
        return 1;
    }
    std::printf("%d skipped test(s), listed above\n", skipped);
    return PIXSLING_SKIPPED_EXIT_CODE;
}
