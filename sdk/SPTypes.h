// Basic types and error codes shared by every suite of the host interface.
#pragma once

#include <cstdint>

typedef int32_t ASErr;
typedef uint8_t ASBoolean;  // the host's boolean: one byte, 0 or 1
typedef int32_t ASInt32;
typedef int16_t ASInt16;
typedef uint32_t ASUInt32;

// Four ASCII bytes read as a big-endian 32-bit number, as the host writes its codes ('S!Fd').
constexpr ASErr VelostaFourCC(const char (&c)[5]) {
    return (ASErr)(((uint32_t)(uint8_t)c[0] << 24) | ((uint32_t)(uint8_t)c[1] << 16) | ((uint32_t)(uint8_t)c[2] << 8) |
                   (uint32_t)(uint8_t)c[3]);
}

constexpr ASErr kNoErr = 0;
constexpr ASErr kSPSuiteNotFoundError = VelostaFourCC("S!Fd");  // suite name or version unknown
constexpr ASErr kSPOutOfMemoryError = VelostaFourCC("!MEM");
constexpr ASErr kSPBadParameterError = VelostaFourCC("Parm");
constexpr ASErr kSPUnimplementedError = VelostaFourCC("!IMP");
constexpr ASErr kSPCantReleaseError = VelostaFourCC("!Rel");  // a release the host refuses

typedef struct SPPlugin* SPPluginRef;  // opaque: one loaded plug-in
typedef struct SPSuiteList* SPSuitesRef;
