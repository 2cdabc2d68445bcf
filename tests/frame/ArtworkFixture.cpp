// Shared set-up of the artwork tests.
#include "ArtworkFixture.h"

#include "DialogServices.h"
#include "Globals.h"
#include "HostSuites.h"
#include "LayoutHarness.h"
#include "LayoutSize.h"
#include "ToolServices.h"
#include "core/HostServices.h"
#include "document/SvgFiles.h"

using hostdoc::ArtHandle;
using hostdoc::ArtId;
using hostdoc::CloseAllDocuments;
using hostdoc::DefaultPathStyle;
using hostdoc::Document;
using hostdoc::GrayColor;
using hostdoc::OpenSvgDocument;
using hostdoc::ResolveArt;
using hostdoc::WriteSvgText;

// Set once per suite; each test asserts on it, so a toolkit that failed to start fails every test
// with a message.
bool ArtworkTest::sReady = false;

void ArtworkTest::SetUpTestSuite() { sReady = StartLayoutHarness(); }

// Every test begins with no open documents and an empty host record, then installs the tool and
// dialog services again.
void ArtworkTest::SetUp() {
    ASSERT_TRUE(sReady) << "the toolkit did not start (tests run under Xvfb)";
    CloseAllDocuments();
    ResetHarnessRecord();
    InstallToolServices();
    InstallDialogServices();
}

void ArtworkTest::TearDown() {
    CloseAllDocuments();
    // Cleared because closing all documents leaves this pointer pointing at a closed document.
    doc = nullptr;
}

void ArtworkTest::Open(const std::string& name) {
    std::string error;
    const std::string path = std::string(VELOSTA_ARTWORK_SOURCE_DIR) + "/testing/documents/" + name;
    ASSERT_EQ(OpenSvgDocument(path, &doc, &error), kNoErr) << error;
    ASSERT_NE(doc, nullptr);
}

void ArtworkTest::NewDocument() { doc = hostdoc::NewDocument(); }

ArtId ArtworkTest::Id(const std::string& name) const {
    ArtId found = 0;
    // A pre-order walk where `found == 0` keeps the first match in document order. A miss is a
    // non-fatal failure, so the caller goes on with id 0.
    doc->WalkPreOrder([&](ArtId id, int32_t) {
        const hostdoc::Art* art = doc->ArtAt(id);
        if (found == 0 && art->ExtraOrNull() != nullptr && art->ExtraOrNull()->name == name) found = id;
    });
    EXPECT_NE(found, 0u) << "no art with id " << name;
    return found;
}

AIArtHandle ArtworkTest::Art(const std::string& name) const { return ArtHandle(*doc, Id(name)); }
AIArtHandle ArtworkTest::Handle(ArtId id) const { return ArtHandle(*doc, id); }

ArtId ArtworkTest::IdOf(AIArtHandle art) const {
    Document* owner = nullptr;
    ArtId id = 0;
    // Gives 0 when the handle does not resolve to art.
    return ResolveArt(art, &owner, &id) ? id : 0;
}

std::string ArtworkTest::NameOf(AIArtHandle art) const {
    ArtId id = IdOf(art);
    const hostdoc::Art* a = doc->ArtAt(id);
    // Falls back to "#" and the id, for example "#12", when the art has no extra data or an empty
    // name.
    if (a != nullptr && a->ExtraOrNull() != nullptr && !a->ExtraOrNull()->name.empty()) return a->ExtraOrNull()->name;
    return "#" + std::to_string(id);
}

void ArtworkTest::Select(const std::string& name) { doc->SetSelectedDeep(Id(name), true); }

std::string ArtworkTest::SavedSvg() const { return WriteSvgText(*doc); }

std::vector<AIPathSegment> Corners(std::initializer_list<AIRealPoint> points) {
    std::vector<AIPathSegment> out;
    // Anchor and both handles sit on the same point, giving a corner without curves.
    for (AIRealPoint p : points) out.push_back(AIPathSegment{p, p, p, 1});
    return out;
}

ArtId AddPath(Document& doc, ArtId inside, const std::vector<AIPathSegment>& segments, bool closed, bool filled,
              bool stroked) {
    ArtId id = 0;
    // Placed at the bottom inside `inside`. A failure is reported but not fatal, so the style
    // calls still run on the returned id.
    EXPECT_EQ(doc.NewArt(kPathArt, kPlaceInsideOnBottom, inside, &id), kNoErr);
    doc.SetSegments(id, segments);
    doc.SetClosed(id, closed);
    AIPathStyle style = DefaultPathStyle();
    style.fillPaint = filled;
    style.fill.color = GrayColor(1);
    style.strokePaint = stroked;
    style.stroke.color = GrayColor(1);
    style.stroke.width = 1;
    doc.SetStyle(id, style);
    return id;
}

std::vector<std::string> ArtworkTest::Alerts() {
    std::vector<std::string> out;
    for (const std::string& line : HostRecords())
        if (line.rfind("alert", 0) == 0) out.push_back(line);
    return out;
}

std::vector<hostdoc::ArtId> ArtworkTest::Tagged(const char* tag) const {
    std::vector<hostdoc::ArtId> out;
    doc->WalkPreOrder([&](hostdoc::ArtId id, int32_t) {
        // Collected in pre-order, so the result follows document order.
        if (doc->FindTag(id, tag) != nullptr) out.push_back(id);
    });
    return out;
}
