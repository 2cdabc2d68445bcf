// The common head of every message the host sends to a plug-in.
#pragma once

#include "SPBasic.h"

// The check word marks a message record the host filled in itself.
constexpr ASInt32 kSPValidMessageData = VelostaFourCC("SPCk");

struct SPMessageData {
    ASInt32 checkWord;          // kSPValidMessageData
    SPPluginRef self;           // the plug-in the message is sent to
    void* globals;              // the plug-in's globals slot, kept by the host between messages
    const SPBasicSuite* basic;  // the host's basic suite
};
