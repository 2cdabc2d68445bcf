// Handler frames on C++ exceptions: the chain of pushed frames and the raise.
#include "ExceptionFrames.h"

#include "ErrorCodes.h"

ExceptionContext gExceptionContext = {nullptr, 0};

void PushExceptionInfomation(ExceptionFrame* frame) {
    frame->link = gExceptionContext.innermost;
    gExceptionContext.innermost = frame;
}

void PopExceptionInfomation(ExceptionFrame* /*frame*/) {
    // Unlinks the innermost frame, whichever frame is passed.
    if (gExceptionContext.innermost != nullptr) {
        gExceptionContext.innermost = gExceptionContext.innermost->link;
    }
}

void Exception(int32_t code) {
    if (code == 0 || gExceptionContext.innermost == nullptr) {
        return;
    }
    ExceptionFrame* frame = gExceptionContext.innermost;
    gExceptionContext.code = code;
    gExceptionContext.innermost = frame->link;
    throw FrameRaise{code, frame};
}

int32_t ExceptionFrameOutOfMemoryCode() { return kSysMemFullErr; }
