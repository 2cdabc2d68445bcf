// SVG files: the fixture holding every kind of art, exact round trips, and malformed files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "DocumentDump.h"
#include "DocumentModel.h"
#include "SvgFiles.h"

using namespace hostdoc;

namespace {

// Tolerance of coordinates after a scale, for the host's real type.
constexpr double kTol = sizeof(AIReal) == 4 ? 1e-3 : 1e-9;

std::string Fixture(const char* name) {
    const char* source = std::getenv("VELOSTA_SOURCE_DIR");
    return std::string(source ? source : VELOSTA_TEST_SOURCE_DIR) + "/testing/documents/" + name;
}

struct TempFolder {
    TempFolder() {
        char name[] = "/tmp/velosta-svg-XXXXXX";
        path = mkdtemp(name);
    }
    ~TempFolder() { std::system(("rm -rf '" + path + "'").c_str()); }
    std::string path;
};

struct SvgTest : ::testing::Test {
    void TearDown() override { CloseAllDocuments(); }

    Document* Open(const std::string& path) {
        Document* d = nullptr;
        std::string error;
        EXPECT_EQ(kNoErr, OpenSvgDocument(path, &d, &error)) << error;
        return d;
    }
    // The art of a document by its name (SVG id).
    ArtId Named(const Document& d, const std::string& name) {
        ArtId found = 0;
        d.WalkPreOrder([&](ArtId id, int32_t) {
            const ArtExtra* x = d.ArtAt(id)->ExtraOrNull();
            if (x && x->name == name) found = id;
        });
        return found;
    }
};

TEST_F(SvgTest, FixtureHoldsEveryKindOfArtWithItsFlagsColoursAndTags) {
    Document* d = Open(Fixture("every-kind.svg"));
    ASSERT_NE(nullptr, d);
    ASSERT_EQ(3u, d->LayerCount());
    const Layer* top = d->LayerAt(d->NthLayer(0));
    const Layer* middle = d->LayerAt(d->NthLayer(1));
    const Layer* bottom = d->LayerAt(d->NthLayer(2));
    EXPECT_EQ("Cut Lines", top->title);
    EXPECT_FALSE(top->visible);
    EXPECT_TRUE(top->isTemplate);
    EXPECT_FALSE(top->preview);
    EXPECT_EQ("Artwork", middle->title);
    EXPECT_EQ(middle->id, d->CurrentLayer());
    EXPECT_FALSE(bottom->editable);
    EXPECT_FALSE(bottom->printed);
    EXPECT_EQ(32768, bottom->color.green);

    struct Expect {
        const char* name;
        int16_t type;
    } kinds[] = {{"wave", kPathArt},        {"box", kPathArt},         {"dot", kPathArt},
                 {"rule", kPathArt},        {"zigzag", kPathArt},      {"tri", kPathArt},
                 {"moved", kGroupArt},      {"arm", kPathArt},         {"ring", kCompoundPathArt},
                 {"clipped", kGroupArt},    {"label", kTextFrameArt},  {"photo", kPlacedArt},
                 {"chip", kRasterArt},      {"star1", kSymbolArt},     {"live", kPluginArt},
                 {"gradient-mesh", kMeshArt}, {"contour", kPathArt}};
    for (const Expect& e : kinds) {
        ArtId id = Named(*d, e.name);
        ASSERT_NE(0u, id) << e.name;
        EXPECT_EQ(e.type, d->ArtAt(id)->type) << e.name;
    }

    // Paint order: the first element of a layer is its lowest art.
    const Art* artLayer = d->ArtAt(middle->group);
    EXPECT_EQ(Named(*d, "wave"), artLayer->lastChild);
    EXPECT_EQ(kUnknownArt, d->ArtAt(artLayer->firstChild)->type);   // the foreignObject, drawn last

    // Coordinates: y up from the bottom of the 300 pt artboard.
    const Art* wave = d->ArtAt(Named(*d, "wave"));
    ASSERT_EQ(3u, wave->segments.size());
    EXPECT_EQ(10, wave->segments[0].p.h);
    EXPECT_EQ(250, wave->segments[0].p.v);
    EXPECT_EQ(30, wave->segments[0].out.h);
    EXPECT_EQ(290, wave->segments[0].out.v);
    EXPECT_EQ(210, wave->segments[1].in.v);
    EXPECT_EQ(290, wave->segments[1].out.v);    // the smooth curve mirrors the in handle
    EXPECT_FALSE(wave->closed);
    EXPECT_TRUE(wave->style.strokePaint);
    EXPECT_FALSE(wave->style.fillPaint);
    EXPECT_EQ(2, wave->style.stroke.dash.length);
    EXPECT_NE(nullptr, d->FindTag(wave->id, "TolvarVelostaWeedTag"));

    const Art* box = d->ArtAt(Named(*d, "box"));
    EXPECT_EQ(kCustomColor, box->style.stroke.color.kind);
    EXPECT_EQ((AIReal)0.25, box->style.stroke.color.c.c.tint);
    uint32_t cut = d->FindCustomColor("CutContour");
    ASSERT_NE(0u, cut);
    EXPECT_EQ(kCustomFourColor, d->CustomColorAt(cut)->definition.kind);
    EXPECT_EQ(1, d->CustomColorAt(cut)->definition.c.f.magenta);
    EXPECT_TRUE(d->CustomColorAt(cut)->definition.flag & kCustomSpotColor);
    EXPECT_NE(0u, d->FindSwatch("CutContour"));
    EXPECT_EQ(kGradient, d->ArtAt(Named(*d, "egg"))->style.fill.color.kind);
    EXPECT_EQ(kThreeColor, box->style.fill.color.kind);

    const Art* dot = d->ArtAt(Named(*d, "dot"));
    EXPECT_EQ((AIReal)0.5, dot->opacity);
    EXPECT_EQ(1, dot->blendMode);   // multiply
    EXPECT_TRUE(d->ArtAt(Named(*d, "rule"))->guide);
    EXPECT_TRUE(d->ArtAt(Named(*d, "tri"))->ownAttrs & kArtHidden);

    const Art* arm = d->ArtAt(Named(*d, "arm"));
    EXPECT_NEAR(200, arm->segments[0].p.h, kTol);   // translate(200,100) rotate(90), then y flipped
    EXPECT_NEAR(200, arm->segments[0].p.v, kTol);
    EXPECT_NEAR(200, arm->segments[1].p.h, kTol);
    EXPECT_NEAR(180, arm->segments[1].p.v, kTol);
    EXPECT_EQ("mark & keep", d->FindTag(arm->id, "Note")->value);

    const Art* ring = d->ArtAt(Named(*d, "ring"));
    EXPECT_NE(0u, ring->firstChild);
    EXPECT_NE(ring->firstChild, ring->lastChild);
    EXPECT_TRUE(d->GetStyle(ring->id).evenodd);

    const Art* clipped = d->ArtAt(Named(*d, "clipped"));
    EXPECT_TRUE(clipped->clipped);
    const Art* clipPath = d->ArtAt(clipped->firstChild);
    EXPECT_TRUE(clipPath->style.clip);
    AIRealRect r{};
    d->Bounds(clipped->id, nullptr, 0, &r);
    EXPECT_DOUBLE_EQ(20, r.left);            // the clip path's bounds, not the circle's
    EXPECT_DOUBLE_EQ(100, r.top);

    const Art* label = d->ArtAt(Named(*d, "label"));
    EXPECT_EQ("Velosta \xC3\xA9", label->extra->text);
    EXPECT_EQ(18, label->extra->fontSize);
    const Art* contour = d->ArtAt(Named(*d, "contour"));
    EXPECT_EQ(0x20, contour->segments[1].corner);
    EXPECT_EQ(0x40, contour->segments[3].corner);
    EXPECT_TRUE(contour->closed);
    EXPECT_EQ(4u, contour->segments.size());
    const Art* live = d->ArtAt(Named(*d, "live"));
    EXPECT_EQ("Velosta Live Shadow", live->extra->pluginName);
    EXPECT_NE(0u, d->ArtAt(live->extra->resultGroup)->firstChild);
}

TEST_F(SvgTest, EveryFixtureSurvivesASaveUnchanged) {
    TempFolder tmp;
    for (const char* name : {"every-kind.svg", "cut-job.svg"}) {
        Document* d = Open(Fixture(name));
        ASSERT_NE(nullptr, d) << name;
        std::string error;
        ASSERT_EQ(kNoErr, WriteSvgFile(*d, tmp.path + "/" + name, &error)) << error;
        Document* again = Open(tmp.path + "/" + name);
        ASSERT_NE(nullptr, again) << name;
        EXPECT_EQ(DumpDocument(*d), DumpDocument(*again)) << name;
    }
    Document* job = Open(Fixture("cut-job.svg"));
    ASSERT_NE(nullptr, job);
    EXPECT_EQ(2u, job->LayerCount());
    EXPECT_FALSE(job->LayerAt(job->NthLayer(0))->printed);
    const Art* cut = job->ArtAt(Named(*job, "cut-1"));
    ASSERT_NE(nullptr, cut);
    EXPECT_EQ(kCustomColor, cut->style.stroke.color.kind);
    EXPECT_NEAR(0.1 * 72 / 25.4, cut->style.stroke.width, kTol);
    EXPECT_NE(nullptr, job->FindTag(Named(*job, "weed-frame"), "TolvarVelostaWeedTag"));
}

TEST_F(SvgTest, SaveAndReopenKeepsEverything) {
    Document* d = Open(Fixture("every-kind.svg"));
    ASSERT_NE(nullptr, d);
    // Values no plain SVG attribute holds exactly.
    ArtId wave = Named(*d, "wave");
    d->TouchArt(wave).segments[1].corner = 0xA5;
    d->TouchArt(wave).segments[2].p.h = (AIReal)0.1 + (AIReal)0.2;
    d->SetTag(wave, "Extra", "string", "<\"quoted\" & new\nline>");
    std::string before = DumpDocument(*d);

    TempFolder tmp;
    std::string error;
    ASSERT_EQ(kNoErr, WriteSvgFile(*d, tmp.path + "/saved.svg", &error)) << error;
    Document* again = Open(tmp.path + "/saved.svg");
    ASSERT_NE(nullptr, again);
    EXPECT_EQ(before, DumpDocument(*again));

    // A second generation is identical byte for byte.
    ASSERT_EQ(kNoErr, WriteSvgFile(*again, tmp.path + "/saved2.svg", &error));
    std::ifstream a(tmp.path + "/saved.svg"), b(tmp.path + "/saved2.svg");
    std::stringstream sa, sb;
    sa << a.rdbuf();
    sb << b.rdbuf();
    EXPECT_EQ(sa.str(), sb.str());
}

TEST_F(SvgTest, ChangesAfterOpeningAreUndoneOneCommandAtATime) {
    Document* d = Open(Fixture("every-kind.svg"));
    ASSERT_NE(nullptr, d);
    std::string opened = DumpDocument(*d);
    d->SelectAll();
    d->EndCommand();
    std::string selected = DumpDocument(*d);
    d->BeginCommand("dispose");
    ASSERT_EQ(kNoErr, d->DisposeArt(Named(*d, "wave")));
    ASSERT_EQ(kNoErr, d->UndoChanges());
    EXPECT_EQ(selected, DumpDocument(*d));
    ASSERT_EQ(kNoErr, d->UndoLastCommand());
    EXPECT_EQ(opened, DumpDocument(*d));
}

TEST_F(SvgTest, MalformedFilesEndInAnErrorNamingTheLine) {
    struct Case {
        const char* name;
        std::string text;
        std::string message;   // expected in the error
    } cases[] = {
        {"unclosed tag", "<svg xmlns=\"http://www.w3.org/2000/svg\">\n<g>\n<path d=\"M0,0 L1,1\"/>\n</svg>",
         "line 4: end tag </svg> does not match <g> of line 2"},
        {"unclosed root", "<svg>\n<g></g>\n", "line 1: unclosed tag <svg>"},
        {"bad number", "<svg>\n\n<path d=\"M0,0 L1,x2\"/></svg>", "line 3: bad number in path data"},
        {"huge value", "<svg>\n<rect width=\"1e300\" height=\"1\"/></svg>", "line 2: number out of range"},
        {"overflowing number", "<svg>\n<circle r=\"1e999\"/></svg>", "line 2: number out of range"},
        {"deep nesting", "<svg>" + [] { std::string s; for (int i = 0; i < 300; ++i) s += "<g>"; return s; }(),
         "nested deeper than 256"},
        {"not svg", "<html></html>", "line 1: the root element is <html>"},
        {"unknown entity", "<svg>\n<text>&bogus;</text></svg>", "line 2: unknown entity"},
        {"entity declarations", "<!DOCTYPE svg [<!ENTITY a \"b\">]>\n<svg/>", "DOCTYPE with declarations"},
        {"bad path command", "<svg>\n<path d=\"M0,0 X1,1\"/></svg>", "line 2: unknown command 'X'"},
        {"missing coordinates", "<svg><path\n d=\"M0,0 C1,1 2,2\"/></svg>", "line 1: missing number after 'C'"},
        {"unknown paint", "<svg>\n<rect fill=\"url(#nothing)\"/></svg>", "line 2: reference to an unknown paint #nothing"},
        {"bad colour", "<svg>\n<rect fill=\"#12345\"/></svg>", "line 2: bad colour"},
        {"bad transform", "<svg>\n<g transform=\"spin(3)\"/></svg>", "line 2: unknown transform"},
        {"duplicate attribute", "<svg>\n<rect x=\"1\" x=\"2\"/></svg>", "line 2: attribute x given twice"},
        {"mismatched end tag", "<svg>\n<g>\n</text></svg>", "line 3: end tag </text> does not match <g> of line 2"},
        {"corners of the wrong length", "<svg xmlns:v=\"urn:velosta:svg:1\">\n<path d=\"M0,0 L1,1\" v:corners=\"01\"/></svg>",
         "line 2: velosta:corners"},
        {"empty file", "", "no root element"},
        {"bad tag type", "<svg xmlns:v=\"urn:velosta:svg:1\">\n<path v:tag-A=\"1\" v:tagtype-A=\"a b\"/></svg>",
         "line 2: bad name or type of tag A"},
    };
    for (const Case& c : cases) {
        Document* d = reinterpret_cast<Document*>(1);
        std::string error;
        EXPECT_EQ(kSvgFormatErr, ReadSvgText(c.text, &d, &error)) << c.name;
        EXPECT_EQ(nullptr, d) << c.name;   // nothing half-opened
        EXPECT_NE(std::string::npos, error.find(c.message)) << c.name << ": " << error;
    }
    EXPECT_TRUE(OpenDocuments().empty());
    std::string error;
    Document* d = nullptr;
    EXPECT_EQ(kSvgFileErr, ReadSvgFile("/nonexistent/file.svg", &d, &error));
    EXPECT_NE(std::string::npos, error.find("/nonexistent/file.svg"));
}

TEST_F(SvgTest, ForeignFilesScaleTheirUnitsAndShapes) {
    std::string text =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100mm\" height=\"50mm\" viewBox=\"0 0 100 50\">\n"
        "<rect x=\"10\" y=\"10\" width=\"20\" height=\"10\" fill=\"none\" stroke=\"#000\" stroke-width=\"0.5\"/>\n"
        "<path d=\"m 50,10 a 10,10 0 0 1 10,10 q 0,10 -10,10 t -10,-10 z\"/>\n"
        "</svg>";
    Document* d = nullptr;
    std::string error;
    ASSERT_EQ(kNoErr, ReadSvgText(text, &d, &error)) << error;
    std::unique_ptr<Document> owner(d);
    const double mm = 72 / 25.4;
    EXPECT_NEAR(100 * mm, d->State().artboard.right, kTol);
    ASSERT_EQ(1u, d->LayerCount());   // loose art goes into one layer
    const Art* group = d->ArtAt(d->LayerAt(d->NthLayer(0))->group);
    const Art* rect = d->ArtAt(group->lastChild);
    ASSERT_EQ(4u, rect->segments.size());
    EXPECT_NEAR(10 * mm, rect->segments[0].p.h, kTol);
    EXPECT_NEAR(40 * mm, rect->segments[0].p.v, kTol);   // 50 mm high, 10 mm from the top
    EXPECT_NEAR(0.5 * mm, rect->style.stroke.width, kTol);
    const Art* shape = d->ArtAt(group->firstChild);
    EXPECT_TRUE(shape->closed);
    EXPECT_EQ(4u, shape->segments.size());               // arc, quadratic, smooth quadratic back to the start
    EXPECT_NEAR(60 * mm, shape->segments[1].p.h, kTol);
    EXPECT_NEAR(30 * mm, shape->segments[1].p.v, kTol);
}

}  // namespace

TEST_F(SvgTest, ClippingGroupWithoutItsClipPathSavesAFileThatReadsBack) {
    // A clipping group whose clip path has gone (here: its clipPath element holds nothing readable).
    const std::string text =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\">\n"
        "<defs><clipPath id=\"c\"></clipPath></defs>\n"
        "<g clip-path=\"url(#c)\"><rect x=\"1\" y=\"1\" width=\"5\" height=\"5\"/></g>\n"
        "</svg>\n";
    Document* d = nullptr;
    std::string error;
    ASSERT_EQ(kNoErr, ReadSvgText(text, &d, &error)) << error;
    std::string saved = WriteSvgText(*d);
    Document* again = nullptr;
    ASSERT_EQ(kNoErr, ReadSvgText(saved, &again, &error)) << error << "\n" << saved;
    EXPECT_EQ(DumpDocument(*d), DumpDocument(*again));
    delete d;
    delete again;
}
