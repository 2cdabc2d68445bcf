// Gives every test the source and build folders in its environment, unless the caller set them already.
#include <cstdlib>

namespace {
struct TestEnvironment {
    TestEnvironment() {
        setenv("VELOSTA_SOURCE_DIR", VELOSTA_TEST_SOURCE_DIR, 0);
        setenv("VELOSTA_BUILD_DIR", VELOSTA_TEST_BUILD_DIR, 0);
    }
} sTestEnvironment;
}  // namespace
