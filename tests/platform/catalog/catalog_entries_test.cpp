/*
 * Checks how a host's JSON list of catalog entries becomes typed entries, and that a malformed
 * list is refused with a FormatError. Both tests parse the text first and hand the result to
 * ReadEntries, so the errors expected come from checking the content, not from JSON syntax.
 */
#include "engine/core/errors.h"
#include "platform/catalog/catalog_entries.h"

#include <gmock/gmock.h>

namespace {

using namespace Platform::Catalog;

// A SHA-256 digest is 64 hexadecimal digits. Capital letters make the change to lower case
// visible.
const std::string digest(64, 'A');

TEST(CatalogEntries, ReadsEachEntryWithItsLabelsAndALowerCaseDigest) {
  const auto entries = ReadEntries(
      Engine::ParseJson(R"({"entries": [{"address": "Harbour/Banner", "file": "art/banner.txt", "sha256": ")" + digest +
                        R"(", "labels": ["town", 3]}, {"address": "Boat", "file": "boat.png", "sha256": ")" + digest +
                        R"("}]})"),
      "town");
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].address, "Harbour/Banner");
  EXPECT_EQ(entries[0].file, "art/banner.txt");
  EXPECT_EQ(entries[0].sha256, std::string(64, 'a'));
  // The number 3 among the labels is skipped without refusing the entry.
  EXPECT_THAT(entries[0].labels, testing::ElementsAre("town"));
  // An entry without labels is still returned, so the second argument does not act as a label
  // filter.
  EXPECT_TRUE(entries[1].labels.empty());
}

TEST(CatalogEntries, RefusesWhatTheHostSentInAnyOtherFormWithAFormatError) {
  // The members of a valid entry without its braces, so that the last case can put a faulty entry
  // after it: one bad entry refuses the whole list.
  const std::string good = R"("address": "A", "file": "a.txt", "sha256": ")" + digest + R"(")";
  for (const std::string& entries : std::vector<std::string>{
           R"(7)",                                                // no list
           R"([7])",                                              // an entry that is no object
           R"([null])",                                           //
           R"([{"address": 1, "file": "a.txt", "sha256": "x"}])", // members that are not texts
           R"([{"address": "A", "file": ["a.txt"], "sha256": ")" + digest + R"("}])",
           R"([{"address": "A", "file": "a.txt", "sha256": 64}])",
           R"([{"address": "A", "file": "../a.txt", "sha256": ")" + digest + R"("}])", // leaves its folder
           R"([{"address": "A", "file": "code.js", "sha256": ")" + digest + R"("}])",  // a script
           R"([{"address": "A", "file": "Config/game.json", "sha256": ")" + digest + R"("}])",
           R"([{"address": "A", "file": "a.txt", "sha256": "abc"}])", // a digest cut short
           R"([{)" + good + R"(}, {"file": "b.txt", "sha256": ")" + digest + R"("}])",
       }) {
    EXPECT_THROW(ReadEntries(Engine::ParseJson(R"({"entries": )" + entries + "}"), "town"), Engine::FormatError)
        << entries;
  }
}

} // namespace
