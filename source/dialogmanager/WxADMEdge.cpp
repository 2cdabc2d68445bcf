// The edge where toolkit events call plug-in procedures.
#include "WxADMEdge.h"

#include <cstdio>
#include <exception>

#include "ExceptionFrames.h"

void CallAtEdge(const char* what, void (*call)(void* body), void* body)
{
    // The innermost frame is saved first because a raise with no frame of its own unwinds to here
    // and unlinks frames of an outer command. The chain is put back afterwards, however the call
    // ended.
    ExceptionFrame* innermost = gExceptionContext.innermost;
    try {
        call(body);
    } catch (const FrameRaise& raised) {
        std::fprintf(stderr, "Velosta: the %s raised error %d without a frame of its own; it ends here\n", what,
                     static_cast<int>(raised.code));
    } catch (const std::exception& caught) {
        std::fprintf(stderr, "Velosta: the %s threw \"%s\"; it ends here\n", what, caught.what());
    } catch (...) {
        std::fprintf(stderr, "Velosta: the %s threw an unknown exception; it ends here\n", what);
    }
    gExceptionContext.innermost = innermost;
}
