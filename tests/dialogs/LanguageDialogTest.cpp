// The settings dialog started in French and in Japanese from the shipped language files: the toolkit shows the
// accented and the Japanese texts as they are written, and a choice from a list is stored as its tag. A caution
// shows its translated message whole.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <wx/dcclient.h>
#include <wx/tokenzr.h>
#include <wx/window.h>

#include "CautionDialogs.h"
#include "Language.h"
#include "SettingDialogFixture.h"
#include "TestSettings.h"
#include "TextConversion.h"
#include "WxADMControls.h"
#include "WxADMDialog.h"

namespace {

using dialogtest::ActiveEntryText;
using dialogtest::ItemOf;
using dialogtest::S;
using dialogtest::Script;
using dialogtest::SettingDialogTest;
using dialogtest::StoredKeys;

class LanguageDialogTest : public SettingDialogTest {
protected:
    void SetUp() override {
        SettingDialogTest::SetUp();
        if (IsSkipped()) return;
        // The language folder beside the bundle holds the files the build ships.
        std::filesystem::create_directory_symlink(std::filesystem::path(HarnessPluginsFolder()) / "Language",
                                                  plugins / "Language");
    }
    void TearDown() override {
        if (!IsSkipped()) {
            // The harness goes on in English with a table of its own.
            HostSetLanguageCode("en_US");
            EXPECT_TRUE(LoadLanguageFile("ENGLISH"));
            saved.languageTable = g->languageTable;
            saved.languageCount = g->languageCount;
        }
        SettingDialogTest::TearDown();
    }

    // As start-up does: the host's interface language chooses the file.
    void StartIn(const char* localeCode) {
        HostSetLanguageCode(localeCode);
        ASSERT_EQ(LoadLanguage(), 0);
    }
};

// Chooses the popup entry that reads as the tag's text in the loaded language, and notifies the popup.
void ChooseTag(Script& script, int32_t itemID, const char* tag) {
    script.Do([=](ADMDialogRef d) {
        const std::string wanted = Tag2Msg(tag);
        ADMItemRef item = ItemOf(d, itemID);
        ADMListRef list = S().item->GetList(item);
        for (ADMInt32 i = 0; i < S().list->NumberOfEntries(list); ++i) {
            char text[256] = "";
            S().entry->GetText(S().list->IndexEntry(list, i), text, sizeof text);
            if (wanted != text) continue;
            S().entry->Select(S().list->IndexEntry(list, i), true);
            S().item->SendNotify(item, kADMUserChangedNotifier);
            return;
        }
        ADD_FAILURE() << "no entry for " << tag << " in item " << itemID;
    });
}

std::string LabelOf(ADMDialogRef dialog, int32_t itemID) {
    wxWindow* control = dialogrunner::ControlOf(ItemOf(dialog, itemID));
    return control != nullptr ? std::string(control->GetLabel().utf8_str()) : std::string("(no control)");
}

// A text of a translation as its translators wrote it (UTF-8).
std::string TranslatedText(const char* title, const std::string& tag) {
    const char* source = std::getenv("VELOSTA_SOURCE_DIR");
    std::ifstream in(std::string(source != nullptr ? source : ".") + "/Resources/Language/translations/" + title +
                     ".txt");
    for (std::string line; std::getline(in, line);)
        if (line.rfind(tag + "=", 0) == 0) return line.substr(tag.size() + 1);
    return std::string();
}

}  // namespace

// A caution of the plug-in's own in languages whose texts run longer than English's or break between any two
// characters: its message reads as the translation and shows whole in the lines its text item holds.
TEST_F(LanguageDialogTest, ACautionShowsItsTranslatedMessageWhole) {
    struct Case {
        const char* locale;
        const char* title;
        bool blanks;  // words stand between blanks, and a line breaks only there
    };
    const char* tag = "<kPlotFileReadOnlyMsg>";
    for (const Case& c :
         {Case{"fr_FR", "French", true}, Case{"de_DE", "German", true}, Case{"ja_JP", "Japanese", false}}) {
        SCOPED_TRACE(c.locale);
        StartIn(c.locale);
        const std::string translated = TranslatedText(c.title, tag);
        ASSERT_FALSE(translated.empty());
        std::string shown;
        int lines = 0, lineHeight = 0;
        wxSize room;
        std::vector<std::string> tooWide;  // words wider than the item
        Script script;
        script.Do([&](ADMDialogRef d) {
            auto* text = dynamic_cast<WxStaticTextArea*>(dialogrunner::ControlOf(ItemOf(d, 3)));
            ASSERT_NE(text, nullptr);
            shown = std::string(text->GetLabelText().utf8_str());
            room = text->GetSize();
            wxClientDC dc(text);
            dc.SetFont(text->GetFont());
            lines = (int)WxWrapText(dc, text->GetLabelText(), room.x).size();
            lineHeight = dc.GetCharHeight();
            wxStringTokenizer words(text->GetLabelText(), " \r\n");
            while (c.blanks && words.HasMoreTokens()) {
                const wxString word = words.GetNextToken();
                if (dc.GetTextExtent(word).x > room.x) tooWide.push_back(std::string(word.utf8_str()));
            }
        });
        script.Click(2);
        const dialogrunner::RunResult result =
            dialogrunner::RunWithScript([&] { return CautionTag(tag) ? 1 : 2; }, script);
        EXPECT_TRUE(result.ok()) << dialogrunner::Failures(result);
        EXPECT_EQ(result.modalResult, 2);
        EXPECT_EQ(shown, translated);
        // The last line may lose a pixel or two of its descenders to the item's edge.
        EXPECT_LE(lines * lineHeight, room.y + lineHeight / 4)
            << lines << " lines of " << lineHeight << " in " << room.y;
        EXPECT_TRUE(tooWide.empty()) << ::testing::PrintToString(tooWide);
    }
}

TEST_F(LanguageDialogTest, FrenchAndJapaneseTextsShowAsWrittenAndAChoiceIsStoredAsItsTag) {
    // English first: it gives the room its popups need.
    struct Case {
        const char* locale;
        const char* language;
        const char* caption;     // the dialog's title as the toolkit shows it
        const char* modelLabel;  // the static text before the model popup
        const char* shownModel;  // the popup's entry of the chosen model
        const char* parity;      // the parity popup's entry chosen by the user
    };
    const Case cases[] = {
        {"en_US", "ENGLISH", "Velosta Settings", "Plotter model:", "PXR3 Series", "Odd"},
        {"fr_FR", "FRENCH", "Réglages Velosta", "Modèle :", "Série PXR3", "Impaire"},
        {"ja_JP", "JAPANESE", "Velosta 環境設定", "プロッタ機種:", "PXR3 シリーズ", "奇数"},
    };
    std::map<int32_t, int> englishWidths;  // the popups' widths that their English entries need
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        StartIn(c.locale);
        EXPECT_STREQ(g->language, c.language);
        UsePlotter("<kRZSeries>");
        std::snprintf(g->parity, sizeof g->parity, "<kNonParity>");

        std::string caption, modelLabel, shownModel, parity;
        std::vector<std::string> tooNarrow;
        Script script;
        script.Do([&](ADMDialogRef d) {
            caption = WxADMDialog::FromHandle(d)->GetTitle().utf8_str();
            modelLabel = LabelOf(d, 7);
            // Every popup shows its longest entry whole, or needs no more room than in English (the first case).
            for (int32_t id : {kSetModel, kSetCommand, kSetStepSize, kSetApproximation, kSetBaudrate, kSetDataLength,
                               kSetParity, kSetHandshake}) {
                wxWindow* popup = dialogrunner::ControlOf(ItemOf(d, id));
                const int needed = popup->GetBestSize().x;
                if (englishWidths.count(id) == 0) englishWidths[id] = needed;
                if (needed > std::max(popup->GetSize().x, englishWidths[id]))
                    tooNarrow.push_back(std::to_string(id) + " needs " + std::to_string(needed));
            }
        });
        // The user picks the entries by what they read.
        ChooseTag(script, kSetModel, "<kPXR3Series>");
        ChooseTag(script, kSetParity, "<kOddParity>");
        script.Do([&](ADMDialogRef d) {
            shownModel = EightBitToUTF8Lossy(ActiveEntryText(d, kSetModel));
            parity = EightBitToUTF8Lossy(ActiveEntryText(d, kSetParity));
        });
        script.Click(kSetOK);
        EXPECT_EQ(RunSettings(kSettingTabAll, script).modalResult, kSetOK);

        EXPECT_TRUE(tooNarrow.empty()) << "popups too narrow for an entry: " << ::testing::PrintToString(tooNarrow);
        EXPECT_EQ(caption, c.caption);
        EXPECT_EQ(modelLabel, c.modelLabel);
        EXPECT_EQ(shownModel, c.shownModel);
        EXPECT_EQ(parity, c.parity);
        EXPECT_STREQ(g->plotter, "<kPXR3Series>");
        EXPECT_STREQ(g->parity, "<kOddParity>");
        const std::map<std::string, std::string> stored = StoredKeys(PreferenceFile());
        ASSERT_EQ(stored.count("Plotter"), 1u);
        EXPECT_EQ(stored.at("Plotter"), "<kPXR3Series>");
        EXPECT_EQ(stored.at("Parity"), "<kOddParity>");
    }
}
