// Which statement asks for each opening's items: the first chamber alone, then whole chambers
// until a statement is large enough.

#include "reports/ItemStatementGroups.h"

#include <gtest/gtest.h>

namespace r10::reports {
namespace {

TEST(ItemStatementGroups, TheFirstChamberAloneThenWholeChambersUpToTheSize) {
    struct Case {
        const char* what;
        std::vector<OpeningSize> openings;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {"no opening", {}, {}},
        {"one chamber opened twice", {{"01", 900}, {"01", 900}}, {0, 0}},
        {"small chambers after the first share a statement",
         {{"01", 100}, {"02", 100}, {"03", 100}, {"04", 100}},
         {0, 1, 1, 1}},
        {"a statement closes once it reaches the size, never inside a chamber",
         {{"01", 100}, {"02", 2500}, {"02", 2500}, {"03", 1000}, {"04", 4000}, {"05", 10}},
         {0, 1, 1, 2, 2, 3}},
        {"chambers sharing a description stay together",
         {{"01", 10}, {"02", 9000}, {"02", 9000}},
         {0, 1, 1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(itemStatementGroups(c.openings, 4000), c.expected) << c.what;
}

} // namespace
} // namespace r10::reports
