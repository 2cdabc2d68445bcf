// Matching-art suite: arrays of the selected art or of art that meets specifications.
#pragma once

#include "AIArtSet.h"

#define kAIMatchingArtSuite "AI Matching Art Suite"
constexpr int32_t kAIMatchingArtSuiteVersion = 1007;

// The arrays handed out are host memory handles (AIArtHandle**, *handle being the array): free them
// with DisposeMatchingArt or with the memory suite's MdMemoryDisposeHandle.
// No match gives a count of 0 and a null handle.
struct AIMatchingArtSuite {
    ASErr (*GetSelectedArt)(AIArtHandle*** matches, int32_t* count);
    ASErr (*GetMatchingArt)(const AIArtMatch* wanted, int16_t numMatches, AIArtHandle*** matches, int32_t* count);
    ASBoolean (*IsSomeArtSelected)();
    ASErr (*DisposeMatchingArt)(AIArtHandle** matches);  // null is ignored
};
