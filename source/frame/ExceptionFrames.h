// Handler frames: a raise continues in the innermost frame's handler; without a frame it returns to the caller.
#pragma once

#include <cstdint>
#include <new>
#include <utility>

// One handler frame, living in the activation of the function that pushed it.
struct ExceptionFrame {
    ExceptionFrame* link;  // next outer frame, null for the outermost
};

struct ExceptionContext {
    ExceptionFrame* innermost;  // null when no frame is pushed
    int32_t code;               // code of the last raise
};

extern ExceptionContext gExceptionContext;

// What a raise throws: the code and the frame that catches it (already unlinked from the chain).
struct FrameRaise {
    int32_t code;
    ExceptionFrame* frame;
};

void PushExceptionInfomation(ExceptionFrame* frame);
void PopExceptionInfomation(ExceptionFrame* frame);

// The raise. 0 returns at once; with no frame pushed the code is lost and the caller continues.
void Exception(int32_t code);

// Runs body inside its own frame. Returns 0 when the body ends normally (the frame is popped), or the
// raised code when a raise resumed in this frame. A std::bad_alloc counts as a raise of the memory code.
// Other C++ exceptions unlink the frame and pass on.
int32_t ExceptionFrameOutOfMemoryCode();
template <class Body>
int32_t WithExceptionFrame(Body&& body) {
    ExceptionFrame frame{nullptr};
    PushExceptionInfomation(&frame);
    try {
        std::forward<Body>(body)();
    } catch (const FrameRaise& raised) {
        // The raise unlinked the frame it resumes; restore the chain to our outer frame in any case.
        gExceptionContext.innermost = frame.link;
        return raised.code;
    } catch (const std::bad_alloc&) {
        gExceptionContext.innermost = frame.link;
        gExceptionContext.code = ExceptionFrameOutOfMemoryCode();
        return gExceptionContext.code;
    } catch (...) {
        gExceptionContext.innermost = frame.link;
        throw;
    }
    gExceptionContext.innermost = frame.link;
    return 0;
}
