// Opening web addresses, documents and applications for the plug-in, and the launch parameter that
// carries the online-information application's arguments.
#pragma once

#include <cstdint>
#include <string>

// The launch parameter of the online-information application: one length byte holding the text's
// length plus one, then the text. The receiver reads the byte as a signed value, so a text whose
// length plus one is above 127 cannot be told and is refused with kFixedOverflowErr (nothing is cut).
constexpr size_t kLongestLaunchText = 126;
int32_t MakeLaunchParameter(const char* text, std::string* parameter);

// Opens target: an address starting with "http:" in the browser through the host's URL suite
// (kInternetConnectErr when there is none or it fails); anything else as a file path in the platform
// encoding: a document in its default application, or, with arguments, the application started with
// them as its launch parameter. Runs in its own handler frame; returns the code (0 on success). A document that
// the desktop has no program for is kNoDocumentViewerErr, whose next alert names the document's file.
int32_t LaunchTheFile(const char* target, const char* arguments);
