// The host generation the plug-in is built for: the one switch that decides what differs between them.
// The build defines exactly one VELOSTA_GENERATION_<name>; none means the newest generation (CC).
//
//   generation  real    dialog manager                     toolkit and locale   host versions started
//   CC          double  the plug-in's own, over wx         the plug-in's        14 and later
//   CS6         float   the plug-in's own, over wx         the plug-in's        14 and later
//   CS5, CS4    float   the host's                         the host's           14 and later
//   CS3         float   the host's                         the host's           13 only
#pragma once

#if defined(VELOSTA_GENERATION_CS3)
#define VELOSTA_GENERATION_NAME "CS3"
#define VELOSTA_HOST_DIALOG_MANAGER 1
#define VELOSTA_REAL_IS_FLOAT 1
#elif defined(VELOSTA_GENERATION_CS4)
#define VELOSTA_GENERATION_NAME "CS4"
#define VELOSTA_HOST_DIALOG_MANAGER 1
#define VELOSTA_REAL_IS_FLOAT 1
#elif defined(VELOSTA_GENERATION_CS5)
#define VELOSTA_GENERATION_NAME "CS5"
#define VELOSTA_HOST_DIALOG_MANAGER 1
#define VELOSTA_REAL_IS_FLOAT 1
#elif defined(VELOSTA_GENERATION_CS6)
#define VELOSTA_GENERATION_NAME "CS6"
#define VELOSTA_HOST_DIALOG_MANAGER 0
#define VELOSTA_REAL_IS_FLOAT 1
#else
#define VELOSTA_GENERATION_NAME "CC"
#define VELOSTA_HOST_DIALOG_MANAGER 0
#endif

// The 32-bit generations take the twelve dialog-manager suites from the host, which has started its
// toolkit and set the process locale itself: the plug-in starts no toolkit and switches no locale there.
constexpr bool kHostServesDialogManager = VELOSTA_HOST_DIALOG_MANAGER != 0;
constexpr bool kPluginStartsToolkit = !kHostServesDialogManager;
constexpr bool kPluginSwitchesLocale = !kHostServesDialogManager;
// The 32-bit generations (CS5, CS4, CS3): the ones whose host serves the dialog manager.
constexpr bool kThirtyTwoBitGeneration = kHostServesDialogManager;

// The host major versions a generation starts under; any other is refused silently at start-up.
#if defined(VELOSTA_GENERATION_CS3)
constexpr float kLowestHostVersion = 13.0f;
constexpr float kHighestHostVersion = 13.0f;
#else
constexpr float kLowestHostVersion = 14.0f;
constexpr float kHighestHostVersion = 1.0e9f;
#endif

constexpr bool HostVersionStartsPlugin(float version) {
    return version >= kLowestHostVersion && version < kHighestHostVersion + 1.0f;
}
