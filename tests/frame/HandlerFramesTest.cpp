// Handler frames: a raise resumes in the innermost frame, and without a frame it is lost.
#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <vector>

#include "ErrorCodes.h"
#include "ExceptionFrames.h"

namespace {

std::vector<const char*> sTrace;

// An inner function with its own frame: it cleans up and returns the code to its caller.
int32_t InnerWithFrame(int32_t code) {
    return WithExceptionFrame([&] {
        sTrace.push_back("inner body");
        Exception(code);
        sTrace.push_back("inner after raise");
    });
}

}  // namespace

TEST(HandlerFrames, ZeroAndUnframedRaisesReturnToTheCaller) {
    ASSERT_EQ(gExceptionContext.innermost, nullptr);
    bool continued = false;
    Exception(0);
    Exception(kNoDataErr);  // no frame pushed: the code is lost
    continued = true;
    EXPECT_TRUE(continued);
    int32_t err = WithExceptionFrame([&] {
        Exception(0);
        sTrace.push_back("after zero");
    });
    EXPECT_EQ(err, 0);
    EXPECT_EQ(gExceptionContext.innermost, nullptr);
}

TEST(HandlerFrames, RaiseResumesInTheFrameWithItsCode) {
    sTrace.clear();
    int32_t err = WithExceptionFrame([&] {
        sTrace.push_back("body");
        Exception(kTilingErr);
        sTrace.push_back("never");
    });
    EXPECT_EQ(err, kTilingErr);
    EXPECT_EQ(gExceptionContext.code, kTilingErr);
    EXPECT_EQ(sTrace, (std::vector<const char*>{"body"}));
    EXPECT_EQ(gExceptionContext.innermost, nullptr);
}

TEST(HandlerFrames, NestedFrameHandlesFirstAndTheOuterOnlyWhenRaisedAgain) {
    sTrace.clear();
    int32_t outer = WithExceptionFrame([&] {
        int32_t inner = InnerWithFrame(kFileNotFoundErr);
        sTrace.push_back("outer after inner");
        EXPECT_EQ(inner, kFileNotFoundErr);
        Exception(inner);  // raised again: now the outer frame handles it
        sTrace.push_back("never");
    });
    EXPECT_EQ(outer, kFileNotFoundErr);
    EXPECT_EQ(sTrace, (std::vector<const char*>{"inner body", "outer after inner"}));
    EXPECT_EQ(gExceptionContext.innermost, nullptr);
}

TEST(HandlerFrames, PushAndPopKeepTheChainInOrder) {
    ExceptionFrame a{}, b{};
    PushExceptionInfomation(&a);
    PushExceptionInfomation(&b);
    EXPECT_EQ(gExceptionContext.innermost, &b);
    EXPECT_EQ(b.link, &a);
    PopExceptionInfomation(&a);  // pops the innermost, whichever is passed
    EXPECT_EQ(gExceptionContext.innermost, &a);
    PopExceptionInfomation(&a);
    EXPECT_EQ(gExceptionContext.innermost, nullptr);
}

TEST(HandlerFrames, OutOfMemoryBecomesACodeAndOtherExceptionsPassWithTheChainRestored) {
    EXPECT_EQ(WithExceptionFrame([] { throw std::bad_alloc(); }), kSysMemFullErr);
    EXPECT_EQ(gExceptionContext.innermost, nullptr);
    int32_t seen = -1;
    try {
        WithExceptionFrame([] { throw std::runtime_error("boom"); });
    } catch (const std::runtime_error&) {
        seen = 0;
    }
    EXPECT_EQ(seen, 0);
    EXPECT_EQ(gExceptionContext.innermost, nullptr);
}
