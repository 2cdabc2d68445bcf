// Shared set-up of the plot tests: a settings record, a temporary folder served as the host's, byte dumps.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Globals.h"
#include "PlotInterpreter.h"  // simplot::ReadableBytes, the byte dumps

// Fails with both streams dumped and the first differing offset when they differ.
::testing::AssertionResult SameBytes(const std::string& actual, const std::string& expected);
std::string ReadWholeFile(const std::string& path);
void WriteWholeFile(const std::string& path, const std::string& bytes);

// A cutting plotter of the RZ series speaking TPL-IIc in 0.025 mm steps, on the serial port "sim" at 9600
// baud, 8 data bits, no parity, hardware handshake (g must be set).
void SetSerialPlotter();

// Every plot test runs on a fresh settings record with the plotter defaults below and a temporary
// folder that the host's folder suite hands out.
class PlotTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Files in the temporary folder, by name.
    std::vector<std::string> TemporaryFiles() const;
    // A job of one tile and one copy at full scale, on a plotter whose origin is at 0,0.
    static void OneCopyAtTheOrigin();

    PluginGlobals* fRecord = nullptr;
    std::string fFolder;
};

// Makes the host's folder suite hand out that folder as the temporary folder (SetUp serves fFolder).
void ServeTemporaryFolder(const std::string& folder);

// Replaces the host's language code (ADM host suite) for ConvertText; empty restores none.
void SetHostLanguageCode(const char* code);
