// Bytes written to a line or a socket that the system still holds for the other end, replaceable by tests.
#pragma once

// Which count a descriptor has: a terminal's output queue (TIOCOUTQ) or a stream socket's bytes not yet
// taken by the peer (SIOCOUTQ: unsent and unacknowledged).
enum class PlatformQueueKind { kTerminal, kSocket };

// The bytes still queued on the descriptor, or -1 when the system cannot tell (a device whose driver keeps
// no count). A connection that can deliver nothing more (it never came up, or the peer reset it) holds 0.
long PlatformOutputQueued(int descriptor, PlatformQueueKind kind);

// Tests put their own count in place (null restores the system's): a pseudo-terminal passes its bytes on at
// once, so its queue reads as empty even while the other side reads nothing.
typedef long (*PlatformOutputQueueSource)(int descriptor, PlatformQueueKind kind);
void PlatformSetOutputQueueSource(PlatformOutputQueueSource source);
