// The XML reader and writer, the settings file, the launch text and the reply's texts.
#include "InfoXml.h"
#include "InternetAccess.h"
#include "LaunchArguments.h"
#include "OnlineSettings.h"

#include <gtest/gtest.h>

using onlineinfo::AnalyzeArguments;
using onlineinfo::AppendXmlEscaped;
using onlineinfo::HyphenateDate;
using onlineinfo::LaunchArguments;
using onlineinfo::OnlineSettings;
using onlineinfo::ParseOnlineSettings;
using onlineinfo::ParseXml;
using onlineinfo::SplitTitleText;
using onlineinfo::XmlNode;

// A leading XML declaration is accepted, but document types and entity declarations are refused.
// Only the five predefined entities and numeric references are decoded.
TEST(InfoXml, ReferencesAreDecodedAndDeclarationsRefused) {
    XmlNode root;
    std::string error;
    ASSERT_TRUE(
        ParseXml("<?xml version=\"1.0\"?><a x='1 &amp; 2'>&lt;&gt;&amp;&quot;&apos;&#65;&#x263A;<![CDATA[<b>]]></a>",
                 root, error))
        << error;
    // The hex reference becomes three UTF-8 bytes, and CDATA content is kept verbatim, so "<b>"
    // stays text rather than becoming a child element.
    EXPECT_EQ(root.text, "<>&\"'A\xE2\x98\xBA<b>");
    EXPECT_EQ(*root.Attribute("x"), "1 & 2");

    const struct {
        const char* name;
        const char* xml;
    } refused[] = {
        {"document type", "<!DOCTYPE a [<!ENTITY e \"x\">]><a>&e;</a>"},
        {"entity declaration inside", "<a><!ENTITY e \"x\"></a>"},
        {"unknown entity", "<a>&e;</a>"},
        {"zero reference", "<a>&#0;</a>"},
        {"surrogate reference", "<a>&#xD800;</a>"},
        {"out-of-range reference", "<a>&#x110000;</a>"},
        {"mismatched tags", "<a><b></a></b>"},
        {"unterminated", "<a><b>"},
        {"two roots", "<a/><b/>"},
        {"empty", ""},
    };
    // root and error are reused, so each of these must return false whatever the earlier call left
    // in them.
    for (const auto& c : refused) EXPECT_FALSE(ParseXml(c.xml, root, error)) << c.name;

    std::string deep;
    // Forty nested elements exceed the parser's depth limit, and the error text contains the word
    // "deeply".
    for (int i = 0; i < 40; ++i) deep += "<d>";
    for (int i = 0; i < 40; ++i) deep += "</d>";
    EXPECT_FALSE(ParseXml(deep, root, error));
    EXPECT_NE(error.find("deeply"), std::string::npos);
}

TEST(InfoXml, EscapedTextReadsBackAsItWas) {
    // Markup, both quote kinds, an ampersand and printf-style sequences: escaping must cover both
    // a double-quoted attribute value and element text, and leave "%" untouched.
    std::string text = "<a href=\"x\">Tom & Jerry's</a> %s %n";
    std::string xml = "<t v=\"";
    AppendXmlEscaped(xml, text);
    xml += "\">";
    AppendXmlEscaped(xml, text);
    xml += "</t>";
    XmlNode root;
    std::string error;
    ASSERT_TRUE(ParseXml(xml, root, error)) << error;
    EXPECT_EQ(root.text, text);
    EXPECT_EQ(*root.Attribute("v"), text);
}

TEST(InfoXml, NamespacesResolveThroughScopes) {
    XmlNode root;
    std::string error;
    // Prefix s is bound on the root and still resolves two levels down. The default namespace
    // declared on B applies to the unprefixed D but not to B's parent.
    ASSERT_TRUE(ParseXml("<s:E xmlns:s=\"urn:s\"><B xmlns=\"urn:d\"><s:C/><D/></B></s:E>", root, error)) << error;
    EXPECT_EQ(root.namespaceUri, "urn:s");
    EXPECT_EQ(root.children[0].namespaceUri, "urn:d");
    EXPECT_EQ(root.children[0].children[0].namespaceUri, "urn:s");
    EXPECT_EQ(root.children[0].children[1].namespaceUri, "urn:d");
    // LocalName drops the prefix.
    EXPECT_EQ(root.children[0].children[0].LocalName(), "C");
}

TEST(OnlineSettings, ReadsEveryNameAndNamesTheBadLine) {
    OnlineSettings s;
    std::string error;
    // Spaces around '=' are trimmed while inner spaces stay, as in the key text, and a line
    // starting with "#" is a comment.
    ASSERT_TRUE(
        ParseOnlineSettings("# c\nkey = Some Key 14ch\niv=InfoTestIV\nendpoint = https://127.0.0.1:1/x\n"
                            "namespace = http://127.0.0.1/tvws/\ncafile = /tmp/ca.pem\n"
                            "connect_timeout_ms = 250\ntotal_timeout_ms = 900\nmax_reply_bytes = 4096\n"
                            "opener = /bin/true\n",
                            s, error))
        << error;
    EXPECT_EQ(s.keyText, "Some Key 14ch");
    EXPECT_EQ(s.ivText, "InfoTestIV");
    EXPECT_EQ(s.endpoint, "https://127.0.0.1:1/x");
    EXPECT_EQ(s.caFile, "/tmp/ca.pem");
    EXPECT_EQ(s.connectTimeoutMs, 250);
    EXPECT_EQ(s.totalTimeoutMs, 900);
    EXPECT_EQ(s.maxReplyBytes, 4096u);
    EXPECT_EQ(s.opener, "/bin/true");

    const char* bad[] = {"key\n", "total_timeout_ms = 0\n", "max_reply_bytes = lots\n", "colour = red\n"};
    for (const char* text : bad) {
        OnlineSettings t;
        EXPECT_FALSE(ParseOnlineSettings(text, t, error)) << text;
        EXPECT_NE(error.find("line 1"), std::string::npos) << error;
    }
    // A bad key line names the line, never the value.
    OnlineSettings t;
    // The error for the bad second line must not echo the value that appears in it.
    EXPECT_FALSE(ParseOnlineSettings("key = SecretValue\nbogus SecretValue\n", t, error));
    EXPECT_EQ(error.find("SecretValue"), std::string::npos) << error;
}

// The first byte is a length and is skipped unchecked, as the "\x01" cases show. The rest splits
// at tabs. Cases with all of -P, -S and -V are complete; those lacking the version, or lacking
// every token, are not.
TEST(LaunchArguments, TokensAtTabsAfterTheLengthByte) {
    const struct {
        const char* name;
        std::string descriptor;
        bool complete;
        bool newOnly;
        const char* product;
        const char* saveKey;
    } cases[] = {
        {"about box", "\x24-P:0003\t-S:Velosta:AI17:ENGLISH\t-V:8.4.1.0", true, false, "0003", "Velosta:AI17:ENGLISH"},
        {"first document", "\x28-N\t-P:0002\t-S:Velosta:AI17:JAPANESE\t-V:8.4.1.0", true, true, "0002",
         "Velosta:AI17:JAPANESE"},
        {"-N with more characters", "\x01-Nonsense\t-P:1\t-S:k\t-V:v", true, true, "1", "k"},
        {"later token replaces", "\x01-P:1\t-P:2\t-S:k\t-V:v", true, false, "2", "k"},
        {"no version", "\x01-P:0003\t-S:k", false, false, "0003", "k"},
        {"length byte only", "\x01", false, false, "", ""},
        {"unknown tokens ignored", "\x01-X:9\t\t-P:a\t-S:b\t-V:c\t", true, false, "a", "b"},
        {"Mac Roman text", "\x01-P:1\t-S:Caf\x8E\t-V:v", true, false, "1", "Caf\xC3\xA9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LaunchArguments a;
        // Any token beginning with "-N" sets the new-only flag, empty and unknown tokens are
        // ignored, and a Mac Roman byte in the key comes back in its UTF-8 form.
        EXPECT_EQ(AnalyzeArguments(c.descriptor.c_str(), a), c.complete);
        EXPECT_EQ(a.showNewInfoOnly, c.newOnly);
        EXPECT_EQ(a.product, c.product);
        EXPECT_EQ(a.saveKey, c.saveKey);
    }
    LaunchArguments a;
    // A null or empty descriptor has no length byte and fails.
    EXPECT_FALSE(AnalyzeArguments(nullptr, a));
    EXPECT_FALSE(AnalyzeArguments("", a));
    // At most 1023 characters after the length byte: a version past that is cut off.
    std::string longText = "\x01-P:1\t-S:" + std::string(1015, 'k') + "\t-V:v";
    EXPECT_FALSE(AnalyzeArguments(longText.c_str(), a));
    EXPECT_EQ(a.saveKey.size(), 1023u - 8u);
}

TEST(ReplyTexts, TitleSplitAndDates) {
    const struct {
        const char* text;
        const char* title;
        const char* contents;
    } titles[] = {
        {"<New version><Version 8.5 is out.>", "New version", "Version 8.5 is out."},
        {"  \r\n<Tip><Use the weeding lines.>", "Tip", "Use the weeding lines."},
        {"<<>Only title", "Only title", ""},
        {"", "", ""},
        {"<T>< \n body>", "T", "body"},
    };
    for (const auto& c : titles) {
        std::string title, contents;
        // Per the cases, blanks and line breaks before the first group are skipped, blanks just
        // inside the second group are trimmed, and empty text gives two empty strings.
        SplitTitleText(c.text, title, contents);
        EXPECT_EQ(title, c.title) << c.text;
        EXPECT_EQ(contents, c.contents) << c.text;
    }
    const struct {
        const char* digits;
        const char* date;
    } dates[] = {{"20260315", "2026-03-15"}, {"202603", "2026-03"}, {"2026031", "2026-03-1"},
                 {"2026", "2026"},           {"20", "20"},          {"", ""}};
    // Hyphens go after the fourth and sixth digits when more digits follow. Eight digits become
    // 4-2-2, seven give a one-digit last group, and four or fewer come back unchanged.
    for (const auto& d : dates) EXPECT_EQ(HyphenateDate(d.digits), d.date) << d.digits;
}
