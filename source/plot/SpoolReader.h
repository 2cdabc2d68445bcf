// Reading the spool back command by command, for the arc rewrite and the copy replay.
#pragma once

#include <cstdint>
#include <cstring>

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
    int32_t Next(SpoolCommand* command) {
        if (fHave - fPosition < kSpoolCommandMax && fLeft > 0) return Refill(command);
        command->refilled = false;
        Take(command);
        return 0;
    }

    long Size() const { return fSize; }          // bytes in the spool when Start ran
    long Consumed() const { return fConsumed; }  // bytes handed out so far, the last command included
    // The window the last command lies in, and its bytes (a zero follows them); valid until the next refill.
    const char* Window() const { return fWindow; }
    long WindowLength() const { return fHave; }

private:
    // Refills the window, then takes the command from it.
    int32_t Refill(SpoolCommand* command);
    // The command at the window's position (none at its end). Commands are a few bytes: the terminator is
    // looked for byte by byte before the library's search takes over.
    void Take(SpoolCommand* command) {
        command->text = nullptr;
        command->length = 0;
        if (fPosition >= fHave) return;
        const char* text = fWindow + fPosition;
        const long rest = fHave - fPosition;
        long length = 0;
        const long near = rest < 32 ? rest : 32;
        while (length < near && text[length] != fTerminator) ++length;
        if (length < near) {
            ++length;
        } else if (length < rest) {
            const void* end = std::memchr(text + length, fTerminator, (size_t)(rest - length));
            length = end != nullptr ? (long)((const char*)end - text) + 1 : rest;
        }
        command->text = text;
        command->length = length;
        fPosition += length;
        fConsumed += length;
    }

    char fTerminator;
    char fWindow[kSpoolWindowSize + 1] = {};
    long fHave = 0;      // bytes in the window
    long fPosition = 0;  // the next command's offset in the window
    long fLeft = 0;      // bytes of the spool not yet read into the window
    long fSize = 0;
    long fConsumed = 0;
};
