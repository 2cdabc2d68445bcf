// The default cut-condition files supplied beside the plug-in: written from the field tables' defaults,
// installed into the plug-ins folder, and read by start-up's chain for all seven types.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "ConditionFiles.h"
#include "ConditionLists.h"
#include "MediaFiles.h"
#include "StoreFixture.h"

using storetest::BuildDir;
using storetest::ReadBytes;
using storetest::SameBytes;
using storetest::SourceDir;
using storetest::StoreTest;

namespace {

class DefaultFiles : public StoreTest {};

TEST_F(DefaultFiles, AreTheFieldTableDefaultsAndAreInstalled) {
    std::filesystem::path source = SourceDir();
    std::filesystem::path build = BuildDir();
    for (int16_t type = 0; type < kCutConditionTypeCount; ++type) {
        SCOPED_TRACE(kDefaultConditionFile[type]);
        ASSERT_EQ(DOMTreeInitialize(type), 0);
        ASSERT_EQ(AddConditionItemValue(type, 0, 0, "Standard"), 0);
        ASSERT_EQ(WriteDOMTree2XMLFile(type, Plugin("made.xml").c_str()), 0);
        std::string resource = ReadBytes(std::filesystem::path(source) / "Resources" / kDefaultConditionFile[type]);
        EXPECT_TRUE(SameBytes(ReadBytes(Plugin("made.xml")), resource));
        std::filesystem::path installed = std::filesystem::path(build) / "plugins" / kDefaultConditionFile[type];
        EXPECT_TRUE(SameBytes(resource, ReadBytes(installed)));
        std::filesystem::copy_file(installed, Plugin(kDefaultConditionFile[type]));
    }
    // Start-up's order: every type gets its default library, and no current file is written.
    ResetMediaFileGuards();
    for (int16_t type = 0; type < kCutConditionTypeCount; ++type) {
        DeleteDOMTree(type);
        EXPECT_EQ(ReadMediaFile(type), 0) << type;
        EXPECT_EQ(GetCutConditionCount(type), 1) << type;
    }
    EXPECT_TRUE(g->mediaFileLoaded);
    for (int16_t type = 0; type < kCutConditionTypeCount; ++type)
        EXPECT_FALSE(std::filesystem::exists(Plugin(kCurrentConditionFile[type])));
}

}  // namespace
