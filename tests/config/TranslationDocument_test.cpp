// Reading translation documents.

#include "platform/l10n/TranslationDocument.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace translation_document_test {

namespace {

using platform::l10n::TranslationDocument;
using platform::l10n::TranslationDocumentError;
using testing::HasSubstr;

// The same component and element names occur under two packages with different texts, so a lookup
// that ignored the package would return the wrong string.
TEST(TranslationDocument, LooksUpByPackageComponentAndElement) {
    const auto document = TranslationDocument::Parse(R"(<?xml version="1.0" encoding="utf-8"?>
<translations language="cn">
  <!-- a comment -->
  <package name="Hall">
    <component name="Btn_Luck draw">
      <string element="Luckdraw_Text">幸运 &amp; 转盘</string>
      <string element="Empty"></string>
    </component>
  </package>
  <package name="Common">
    <component name="Btn_Luck draw">
      <string element="Luckdraw_Text">other</string>
    </component>
  </package>
</translations>)",
                                                     "cn");
    EXPECT_EQ(document.Language(), "cn");
    // Two strings under Hall and one under Common; the empty one counts.
    EXPECT_EQ(document.Count(), 3u);
    // The entity &amp; is decoded to a plain ampersand, and the spaces around it are kept.
    EXPECT_EQ(document.Find("Hall", "Btn_Luck draw", "Luckdraw_Text"), "幸运 & 转盘");
    EXPECT_EQ(document.Find("Common", "Btn_Luck draw", "Luckdraw_Text"), "other");
    // A string that exists but is empty gives "", while a path that does not exist gives nullopt,
    // so callers can tell the two apart.
    EXPECT_EQ(document.Find("Hall", "Btn_Luck draw", "Empty"), "");
    // Names must match in full; "Btn_Luck" is only the start of the real component name.
    EXPECT_EQ(document.Find("Hall", "Btn_Luck", "Luckdraw_Text"), std::nullopt);
    EXPECT_EQ(document.Get("Hall", "x", "y", "fallback"), "fallback");
    EXPECT_EQ(document.Entries().front().element, "Luckdraw_Text");
}

TEST(TranslationDocument, RejectsMalformedDocumentsWithTheLine) {
    struct Case {
        const char* xml;
        const char* message;
    };
    const Case cases[] = {
        {"<translations language=\"en\">\n<package name=\"A\">\n</translations>",
         "Translation document \"en\", line 3: malformed XML"},
        {"", "malformed XML"},
        {"<strings language=\"en\"/>", "the root element must be <translations>"},
        {"<translations/>", "line 1: <translations> needs a non-empty language"},
        {"<translations language=\"en\">\n<package>\n</package></translations>",
         "line 2: <package> needs a non-empty name"},
        {"<translations language=\"en\"><package name=\"A\"><component name=\"B\">\n"
         "<string>x</string></component></package></translations>",
         "line 2: <string> needs a non-empty element"},
        {"<translations language=\"en\"><package name=\"A\"><component name=\"B\">"
         "<string element=\"e\">x</string>\n<string element=\"e\">y</string>"
         "</component></package></translations>",
         "line 2: duplicate string A/B/e"},
        {"<translations language=\"en\"><item/></translations>", "unexpected <item>"},
        {"<translations language=\"en\">words</translations>", "stray text"},
        {"<translations language=\"en\"><package name=\"A\"><component name=\"B\">"
         "<string element=\"e\"><b>x</b></string></component></package></translations>",
         "a <string> holds text only"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        // The parse sits in a lambda because the matcher has to make the call itself to catch the
        // exception. It checks both the type and part of the text.
        EXPECT_THAT([&] { TranslationDocument::Parse(c.xml, "en"); },
                    testing::ThrowsMessage<TranslationDocumentError>(HasSubstr(c.message)));
    }
}

}  // namespace

}  // namespace translation_document_test
