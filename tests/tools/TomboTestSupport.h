// Shared helpers of the register-mark tests: a document with one selected rectangle, the settings of a
// plotter model, and a readable dump of the mark art compared with golden files within 0.01 pt.
#pragma once

#include <string>
#include <vector>

#include "AIGeometry.h"
#include "ArtworkFixture.h"

class TomboTest : public ArtworkTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // The plotter model (a message tag) and its command language.
    void UseModel(const char* tag);
    // A closed rectangle of corner anchors, in the given order, selected.
    AIArtHandle AddRectangle(const std::vector<AIRealPoint>& corners, bool select = true);
    AIArtHandle AddRectangle(double left, double bottom, double right, double top, bool select = true);
    // The group of marks on the register-mark layer of that title (null when there is none).
    AIArtHandle MarkGroup(const std::string& layerTitle = "Register Marks 1") const;
    // One line per art of the group (pre-order): kind, paint, stroke width, tags and anchors.
    std::string Dump(AIArtHandle group) const;
    // Compares the dump with tests/tools/golden/<name>; VELOSTA_UPDATE_GOLDEN=1 writes the file instead.
    void ExpectGolden(const std::string& dump, const std::string& name) const;
    // Every path of the marks group with that tag (and the tag's value).
    std::vector<std::pair<AIArtHandle, std::string>> Tagged(AIArtHandle group, const char* tag) const;
    std::string hostConfig;

public:
    static std::vector<AIRealPoint> Anchors(AIArtHandle path);
};
