// Reading the spool back command by command, for the arc rewrite and the copy replay.
#pragma once

#include <cstdint>

#include "CommandTable.h"

constexpr long kSpoolWindowSize = 2048;  // the spool is read through a window of this many bytes

// One command as the reader hands it out; valid until the next call of Next.
struct SpoolCommand {
    const char* text = nullptr;  // the command; the window ends with a zero, so a pattern read on the
                                 // text stops at the window's end
    long length = 0;             // up to and including its terminator (the window's rest when none
                                 // follows); 0 at the end of the spool
    bool refilled = false;       // the window was refilled before this command
};

// Reads the open spool from its start. The window is refilled whenever fewer than kSpoolCommandMax unread
// bytes remain and the spool holds more: the unread rest moves to the window's start and the spool's next
// bytes follow it, so every command of at most kSpoolCommandMax bytes lies whole in the window.
class SpoolCommandReader {
public:
    explicit SpoolCommandReader(char terminator) : fTerminator(terminator) {}
    SpoolCommandReader(const SpoolCommandReader&) = delete;
    SpoolCommandReader& operator=(const SpoolCommandReader&) = delete;

    // Takes the spool's size and rewinds it. Returns 0, or the spool's error.
    int32_t Start();
    // The next command. Returns 0 (command->length 0 at the end of the spool), or a spool read error.
    int32_t Next(SpoolCommand* command);

    long Size() const { return fSize; }          // bytes in the spool when Start ran
    long Consumed() const { return fConsumed; }  // bytes handed out so far, the last command included
    // The window the last command lies in, and its bytes (a zero follows them); valid until the next refill.
    const char* Window() const { return fWindow; }
    long WindowLength() const { return fHave; }

private:
    char fTerminator;
    char fWindow[kSpoolWindowSize + 1] = {};
    long fHave = 0;      // bytes in the window
    long fPosition = 0;  // the next command's offset in the window
    long fLeft = 0;      // bytes of the spool not yet read into the window
    long fSize = 0;
    long fConsumed = 0;
};
