// Bytes written to a line or a socket that the system still holds for the other end, and whether they can
// still get there.
#pragma once

// Which count a descriptor has: a terminal's output queue (TIOCOUTQ) or a stream socket's bytes not yet
// taken by the peer (SIOCOUTQ: unsent and unacknowledged).
enum class PlatformQueueKind { kTerminal, kSocket };

// The bytes still queued on the descriptor, or -1 when the system cannot tell (a device whose driver keeps
// no count, a line that hung up). A connection that can no longer deliver (it never came up, or the peer reset
// it) keeps counting what it will never send: PlatformOutputLost tells that case.
long PlatformOutputQueued(int descriptor, PlatformQueueKind kind);

// Whether what the descriptor still holds can no longer reach the other end: a line that hung up (the device
// went away, the far end closed), a connection that is no longer established (reset, closed by the peer with
// our bytes unread). Returns the system's reason (EIO for a line, the socket's error or ECONNRESET for a
// connection), or 0 while the line or connection still delivers.
int PlatformOutputLost(int descriptor, PlatformQueueKind kind);

// Tests put their own count of a terminal's queue in place of the system's (null restores it): a pseudo-terminal
// passes its bytes on at once, where a line at its speed holds them until the plotter has read them.
typedef long (*PlatformTerminalQueueCount)(int descriptor);
void PlatformSetTerminalQueueCount(PlatformTerminalQueueCount count);
