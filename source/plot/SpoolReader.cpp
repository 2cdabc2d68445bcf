// Reading the spool back command by command through a window.
#include "SpoolReader.h"

#include <cstring>

#include "FileIO.h"

int32_t SpoolCommandReader::Start() {
    fHave = fPosition = fLeft = fSize = fConsumed = 0;
    int32_t err = GetSpoolSize(&fSize);
    if (err == 0) err = RewindSpoolFile();
    fLeft = fSize;
    return err;
}

int32_t SpoolCommandReader::Refill(SpoolCommand* command) {
    command->text = nullptr;
    command->length = 0;
    command->refilled = false;
    std::memmove(fWindow, fWindow + fPosition, (size_t)(fHave - fPosition));
    fHave -= fPosition;
    fPosition = 0;
    // Refill first moves the unread tail to the window's start, then asks for only what fits after
    // it and no more than the spool still holds: with 48 bytes kept and 300 left, want is
    // min(2000, 300) = 300.
    long want = kSpoolWindowSize - fHave < fLeft ? kSpoolWindowSize - fHave : fLeft;
    long count = 0;
    int32_t err = ReadPlotData(fWindow + fHave, want, &count);
    if (err != 0) return err;
    fHave += count;
    fLeft -= count;
    // The window has one byte more than kSpoolWindowSize, so this zero fits even when the window
    // is full.
    fWindow[fHave] = '\0';
    command->refilled = true;
    Take(command);
    return 0;
}
