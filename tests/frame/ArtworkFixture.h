// Shared set-up of the artwork tests: the plug-in's dialog side with the stand-in host (under Xvfb),
// a fresh settings record per test, the service table filled as start-up fills it, and documents
// opened from the fixtures in testing/documents.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AIGeometry.h"
#include "document/DocumentModel.h"

class ArtworkTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    // Opens testing/documents/<name> as the current document.
    void Open(const std::string& name);
    void NewDocument();
    hostdoc::ArtId Id(const std::string& name) const;  // the art of that SVG id (fails when missing)
    AIArtHandle Art(const std::string& name) const;
    AIArtHandle Handle(hostdoc::ArtId id) const;
    hostdoc::ArtId IdOf(AIArtHandle art) const;
    std::string NameOf(AIArtHandle art) const;  // its SVG id, or "#<id>" when it has none
    void Select(const std::string& name);
    std::string SavedSvg() const;
    // The alerts among the stand-in host's records.
    static std::vector<std::string> Alerts();
    // The art that carries the tag, in document order.
    std::vector<hostdoc::ArtId> Tagged(const char* tag) const;

    hostdoc::Document* doc = nullptr;
    static bool sReady;
};

// A path of corner anchors, or of beziers when handles are given.
hostdoc::ArtId AddPath(hostdoc::Document& doc, hostdoc::ArtId inside, const std::vector<AIPathSegment>& segments,
                       bool closed, bool filled, bool stroked);
std::vector<AIPathSegment> Corners(std::initializer_list<AIRealPoint> points);
