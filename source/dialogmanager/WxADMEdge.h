// The edge where toolkit events call plug-in procedures: nothing thrown passes into the toolkit, the
// frame chain comes back as it was, and what was caught goes to standard error.
#pragma once

#include <type_traits>

// Calls body, a call into plug-in code (a notify, track, draw, init, destroy or timer procedure, or a
// launcher button's command). The innermost handler frame is saved before and restored after, so a
// procedure that raises without a frame of its own (the raise then unwinds to here and unlinks a frame
// of the command that runs the modal loop) leaves that command's frames in place. A raise, a C++
// exception or anything else thrown ends at this edge with one line on standard error naming `what`.
void CallAtEdge(const char* what, void (*call)(void* body), void* body);

template <class Body>
void CallAtEdge(const char* what, Body&& body)
{
    CallAtEdge(
        what, [](void* context) { (*static_cast<std::remove_reference_t<Body>*>(context))(); },
        const_cast<void*>(static_cast<const void*>(&body)));
}
