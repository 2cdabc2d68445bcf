// Shared helpers of the register-mark tests.
#include "TomboTestSupport.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "AIArt.h"
#include "AICustomColor.h"
#include "AILayer.h"
#include "AIPath.h"
#include "AIPathStyle.h"
#include "AITag.h"
#include "Globals.h"
#include "HostSuites.h"
#include "TestSettings.h"
#include "TomboArtwork.h"

using hostdoc::ArtId;

// Each register-mark test starts from a new document using <kRZMVSeries>, with the pattern ID
// seeded to 7.
void TomboTest::SetUp() {
    ArtworkTest::SetUp();
    NewDocument();
    UseModel("<kRZMVSeries>");
    SeedPatternID(7);
}

void TomboTest::TearDown() {
    // The layer table points into members of the derived fixture, so the globals are cleared
    // before those members are destroyed.
    g->layerList = nullptr;
    g->layerCount = 0;
    ArtworkTest::TearDown();
}

void TomboTest::UseModel(const char* tag) {
    // Every model is paired with the same command language.
    UsePlotter(tag);
    UseCommandLanguage("<TPL-IIc>");
}

AIArtHandle TomboTest::AddRectangle(const std::vector<AIRealPoint>& corners, bool select) {
    const ArtId group = doc->LayerAt(doc->NthLayer(0))->group;
    // Corners({}) starts an empty segment list. Each corner is converted by the same helper and
    // appended, so the path keeps the given order.
    std::vector<AIPathSegment> segments = Corners({});
    for (const AIRealPoint& p : corners) segments.push_back(Corners({p})[0]);
    const ArtId id = AddPath(*doc, group, segments, true, false, true);
    if (select) doc->SetSelectedDeep(id, true);
    return Handle(id);
}

AIArtHandle TomboTest::AddRectangle(double left, double bottom, double right, double top, bool select) {
    // Corners go top-left, top-right, bottom-right, bottom-left, the same order SquareMark uses.
    return AddRectangle({{(AIReal)left, (AIReal)top},
                         {(AIReal)right, (AIReal)top},
                         {(AIReal)right, (AIReal)bottom},
                         {(AIReal)left, (AIReal)bottom}},
                        select);
}

// Returns the first child of the first art on the titled layer. It returns null when there is no
// such layer or the layer holds no art.
AIArtHandle TomboTest::MarkGroup(const std::string& layerTitle) const {
    AILayerHandle layer = nullptr;
    if (sAILayer->GetLayerByTitle(&layer, layerTitle.c_str()) != kNoErr || layer == nullptr) return nullptr;
    AIArtHandle top = nullptr, group = nullptr;
    sAIArt->GetFirstArtOfLayer(layer, &top);
    if (top != nullptr) sAIArt->GetArtFirstChild(top, &group);
    return group;
}

namespace {

// Gives '-' for a paint that is off and the kind number for a non-custom colour. Otherwise it
// gives the custom colour name with spaces turned to underscores plus '@tint', so each paint stays
// one word for Words.
std::string PaintName(bool on, const AIColor& color) {
    if (!on) return "-";
    if (color.kind != kCustomColor) return "kind" + std::to_string(color.kind);
    char name[256] = "";
    sAICustomColor->GetCustomColorName(color.c.c.color, name, sizeof name);
    std::string out = name;
    for (char& c : out)
        if (c == ' ') c = '_';
    return out + "@" + std::to_string(color.c.c.tint);
}

// Writes one line per art, indented two spaces per level, then recurses into the children in
// sibling order. The dump therefore lists the tree depth-first.
void DumpOne(AIArtHandle art, int depth, std::ostringstream& out) {
    int16_t type = 0;
    sAIArt->GetArtType(art, &type);
    out << std::string(2 * depth, ' ') << (type == kGroupArt ? "group" : type == kPathArt ? "path" : "art");
    int32_t tags = 0;
    sAITag->CountTags(art, &tags);
    for (int32_t i = 0; i < tags; ++i) {
        char name[128] = "", value[256] = "";
        sAITag->GetNthTagName(art, i, name, sizeof name);
        // Each tag is read as a string of up to 255 characters and printed as name=value.
        sAITag->GetTag(art, name, kTagTypeString, value, sizeof value);
        out << " tag:" << name << "=" << value;
    }
    if (type == kPathArt) {
        ASBoolean closed = false;
        sAIPath->GetPathClosed(art, &closed);
        AIPathStyle style{};
        sAIPathStyle->GetPathStyle(art, &style);
        out << (closed ? " closed" : " open") << " fill=" << PaintName(style.fillPaint, style.fill.color)
            << " stroke=" << PaintName(style.strokePaint, style.stroke.color);
        if (style.strokePaint) {
            char width[32];
            std::snprintf(width, sizeof width, "%.4f", (double)style.stroke.width);
            out << " width " << width << " cap" << style.stroke.cap << " join" << style.stroke.join << " miter"
                << style.stroke.miterLimit;
        }
        out << " pts";
        // Anchors print to three decimals; ExpectGolden compares numbers within 0.01.
        for (const AIRealPoint& p : TomboTest::Anchors(art)) {
            char xy[64];
            std::snprintf(xy, sizeof xy, " %.3f %.3f", (double)p.h, (double)p.v);
            out << xy;
        }
    }
    out << "\n";
    AIArtHandle child = nullptr;
    sAIArt->GetArtFirstChild(art, &child);
    while (child != nullptr) {
        DumpOne(child, depth + 1, out);
        AIArtHandle next = nullptr;
        sAIArt->GetArtSibling(child, &next);
        child = next;
    }
}

std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// A word counts as a number only when strtod consumes all of it, so "12pt" or "cap1" compare as
// text.
bool AsNumber(const std::string& word, double* value) {
    char* end = nullptr;
    *value = std::strtod(word.c_str(), &end);
    return end != word.c_str() && *end == '\0';
}

}  // namespace

std::vector<AIRealPoint> TomboTest::Anchors(AIArtHandle path) {
    int16_t count = 0;
    sAIPath->GetPathSegmentCount(path, &count);
    // A negative count is treated as zero, and segments are fetched only when there are any.
    std::vector<AIPathSegment> segments(count > 0 ? count : 0);
    if (count > 0) sAIPath->GetPathSegments(path, 0, count, segments.data());
    std::vector<AIRealPoint> points;
    for (const AIPathSegment& s : segments) points.push_back(s.p);
    return points;
}

std::string TomboTest::Dump(AIArtHandle group) const {
    std::ostringstream out;
    if (group != nullptr) DumpOne(group, 0, out);
    return out.str();
}

void TomboTest::ExpectGolden(const std::string& dump, const std::string& name) const {
    const std::string path = std::string(VELOSTA_ARTWORK_SOURCE_DIR) + "/tests/tools/golden/" + name;
    // Setting VELOSTA_UPDATE_GOLDEN to 1 rewrites the golden file with this dump and skips the
    // comparison.
    const char* update = std::getenv("VELOSTA_UPDATE_GOLDEN");
    if (update != nullptr && std::string(update) == "1") {
        std::ofstream(path) << dump;
        return;
    }
    std::ifstream file(path);
    ASSERT_TRUE(file.good()) << "no golden file " << path;
    std::vector<std::string> want, got;
    for (std::string line; std::getline(file, line);) want.push_back(line);
    std::istringstream in(dump);
    for (std::string line; std::getline(in, line);) got.push_back(line);
    // The line counts must match before any words are compared, since each line is one art.
    ASSERT_EQ(got.size(), want.size()) << "art count differs from " << name << "; got:\n" << dump;
    for (size_t i = 0; i < want.size(); ++i) {
        const std::vector<std::string> a = Words(got[i]), b = Words(want[i]);
        bool same = a.size() == b.size();
        // Words match within 0.01 when both parse as numbers and must match exactly otherwise. A
        // line with a different word count fails.
        for (size_t k = 0; same && k < a.size(); ++k) {
            double x = 0, y = 0;
            if (AsNumber(a[k], &x) && AsNumber(b[k], &y))
                same = std::fabs(x - y) <= 0.01;
            else
                same = a[k] == b[k];
        }
        EXPECT_TRUE(same) << name << " line " << i + 1 << "\n got: " << got[i] << "\nwant: " << want[i];
    }
}

// Looks only at the group's direct children. It keeps those whose tag reads successfully, each
// paired with its value, in sibling order.
std::vector<std::pair<AIArtHandle, std::string>> TomboTest::Tagged(AIArtHandle group, const char* tag) const {
    std::vector<std::pair<AIArtHandle, std::string>> out;
    AIArtHandle child = nullptr;
    sAIArt->GetArtFirstChild(group, &child);
    while (child != nullptr) {
        char value[256] = "";
        if (sAITag->GetTag(child, tag, kTagTypeString, value, sizeof value) == kNoErr) out.push_back({child, value});
        AIArtHandle next = nullptr;
        sAIArt->GetArtSibling(child, &next);
        child = next;
    }
    return out;
}
