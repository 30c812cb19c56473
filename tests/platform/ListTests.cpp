// The text list and the integer list: positions from 1, insertion, search, intersection, sorting.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/ZYLListValZYLUnicodeString.h"
#include "platform/ZYLRawCollint.h"

namespace {

ZYLListValZYLUnicodeString MakeList(const std::vector<std::string>& items) {
    ZYLListValZYLUnicodeString list;
    // Appends in order, so the first item ends up at position 1.
    for (const std::string& item : items) list.Append(item.c_str());
    return list;
}

std::vector<std::string> Items(const ZYLListValZYLUnicodeString& list) {
    std::vector<std::string> items;
    for (int i = 1; i <= list.Size(); ++i) items.push_back(list[i].Utf8());
    return items;
}

TEST(ListTest, InsertBeforePlacesTheTextAtThePosition) {
    // The list has three entries, so 1 to 4 are the exact positions. Anything below 1 is taken as
    // the front, and 99, like 4, as the end.
    const struct {
        int position;
        std::vector<std::string> expected;
    } cases[] = {
        {1, {"x", "a", "b", "c"}}, {2, {"a", "x", "b", "c"}},  {3, {"a", "b", "x", "c"}},
        {4, {"a", "b", "c", "x"}},  // Size() + 1 appends
        {0, {"x", "a", "b", "c"}}, {-7, {"x", "a", "b", "c"}}, {99, {"a", "b", "c", "x"}},
    };
    for (const auto& c : cases) {
        ZYLListValZYLUnicodeString list = MakeList({"a", "b", "c"});
        list.InsertBefore(c.position, "x");
        EXPECT_EQ(Items(list), c.expected) << "position " << c.position;
    }
    ZYLListValZYLUnicodeString empty;
    // For an empty list position 1 is already Size() + 1, so the insertion is an append.
    empty.InsertBefore(1, "only");
    EXPECT_EQ(Items(empty), std::vector<std::string>{"only"});
}

TEST(ListTest, ElementsChangeInPlaceAndOutOfRangeIsADefinedFailure) {
    ZYLListValZYLUnicodeString list = MakeList({"a", "b"});
    // The non-const operator[] returns a reference to the entry, so both the assignment and the
    // Append change the list itself.
    list[2] = "changed";
    list[1].Append("+");
    EXPECT_EQ(Items(list), (std::vector<std::string>{"a+", "changed"}));
    // 0 and 3 are the positions just outside a list of two.
    EXPECT_THROW(list[0], std::out_of_range);
    EXPECT_THROW(list[3], std::out_of_range);
    // The const reference selects the const operator[], which has to make the same range check.
    const ZYLListValZYLUnicodeString& constant = list;
    EXPECT_THROW(constant[-1], std::out_of_range);
}

TEST(ListTest, LocateFindsTheFirstEqualEntryFromStart) {
    const ZYLListValZYLUnicodeString list = MakeList({"a", "B", "a", "c"});
    EXPECT_EQ(list.Locate("a"), 1);
    // The start position limits the search, but the answer still counts from the head of the list:
    // the match is at 3, not 2.
    EXPECT_EQ(list.Locate("a", 2), 3);
    // 0 can stand for "not found" because no entry has that position.
    EXPECT_EQ(list.Locate("a", 4), 0);
    // A start below 1 searches the whole list.
    EXPECT_EQ(list.Locate("c", -3), 4);
    EXPECT_EQ(list.Locate("b"), 0);  // case-sensitive
    EXPECT_EQ(list.Locate("a", 99), 0);
    EXPECT_EQ(ZYLListValZYLUnicodeString().Locate("a"), 0);
}

TEST(ListTest, IntersectionKeepsOrderAndRepeatsOfTheFirstList) {
    // The "x" at 1 and 3 are both kept, "y" has no match, and "Z" differs from "z". The order of
    // the second list and its repeated "x" have no effect on the result.
    const ZYLListValZYLUnicodeString a = MakeList({"x", "y", "x", "z", "Z"});
    const ZYLListValZYLUnicodeString b = MakeList({"z", "x", "x", "q"});
    // The old entry must be gone afterwards: the result replaces the content of the output list.
    ZYLListValZYLUnicodeString out = MakeList({"stale"});
    ZYLListValZYLUnicodeString::Intersection(a, b, out);
    EXPECT_EQ(Items(out), (std::vector<std::string>{"x", "x", "z"}));

    ZYLListValZYLUnicodeString::Intersection(a, ZYLListValZYLUnicodeString(), out);
    EXPECT_EQ(out.Size(), 0);

    // The result may be one of the inputs.
    ZYLListValZYLUnicodeString self = a;
    // Here the output is the first input, and further down the second. An implementation that
    // cleared the output before reading its inputs would lose entries.
    ZYLListValZYLUnicodeString::Intersection(self, b, self);
    EXPECT_EQ(Items(self), (std::vector<std::string>{"x", "x", "z"}));
    ZYLListValZYLUnicodeString other = b;
    ZYLListValZYLUnicodeString::Intersection(a, other, other);
    EXPECT_EQ(Items(other), (std::vector<std::string>{"x", "x", "z"}));
}

TEST(ListTest, IntersectionOfLargeLists) {
    ZYLListValZYLUnicodeString a;
    ZYLListValZYLUnicodeString b;
    // The second list holds the even numbers up to 39998, of which 0 to 19998 are also in the
    // first: 10000 matches. Comparing every pair could take up to 400 million comparisons, so a
    // quadratic search would show as a slow test.
    for (int i = 0; i < 20000; ++i) {
        a.Append(("dir" + std::to_string(i)).c_str());
        b.Append(("dir" + std::to_string(2 * i)).c_str());
    }
    ZYLListValZYLUnicodeString out;
    ZYLListValZYLUnicodeString::Intersection(a, b, out);
    ASSERT_EQ(out.Size(), 10000);
    EXPECT_TRUE(out[1] == "dir0");
    EXPECT_TRUE(out[10000] == "dir19998");
}

TEST(ListTest, EqualityAndCopies) {
    const ZYLListValZYLUnicodeString list = MakeList({"a", "b"});
    EXPECT_TRUE(list == MakeList({"a", "b"}));
    EXPECT_FALSE(list != MakeList({"a", "b"}));
    // Order counts, and so does length: a trailing empty entry two lines down also makes the lists
    // differ.
    EXPECT_FALSE(list == MakeList({"b", "a"}));
    EXPECT_FALSE(list == MakeList({"a"}));
    EXPECT_FALSE(list == MakeList({"a", "b", ""}));
    EXPECT_TRUE(ZYLListValZYLUnicodeString() == ZYLListValZYLUnicodeString());

    // Covers copy construction and then assignment. A change to either copy must not reach the
    // original, which the last line checks.
    ZYLListValZYLUnicodeString copy(list);
    copy[1] = "changed";
    ZYLListValZYLUnicodeString assigned;
    assigned = list;
    assigned.Append("c");
    EXPECT_EQ(Items(list), (std::vector<std::string>{"a", "b"}));
}

// Follows the sign rule of strcmp, where a negative result puts the first argument ahead.
// Comparing second with first reverses the order.
int Descending(ZYLUnicodeString* first, ZYLUnicodeString* second) {
    return second->Utf8().compare(first->Utf8());
}

int ByFirstChar(ZYLUnicodeString* first, ZYLUnicodeString* second) {
    // Looks at the first byte alone, so "b2" and "b1" count as equal. The test needs such ties to
    // see whether the sort is stable.
    return first->Utf8()[0] - second->Utf8()[0];
}

// Claims that each of two entries comes before the other. No order satisfies that, and passing
// such a comparison to std::sort would be undefined behaviour.
int AlwaysFirst(ZYLUnicodeString*, ZYLUnicodeString*) {
    return -1;
}

int Alternating(ZYLUnicodeString*, ZYLUnicodeString*) {
    // The counter lives on between calls, so the results run 0, 1, -1 and repeat, whatever the
    // arguments are.
    static int calls = 0;
    return (++calls % 3) - 1;
}

TEST(ListTest, QuickSortOrdersByTheComparison) {
    // Bytewise, capitals come before small letters and the accented letter, whose first byte is
    // 0xC3, comes last. That holds only when bytes are compared as unsigned.
    ZYLListValZYLUnicodeString list = MakeList({"b", "C", "a", "\xC3\xA9", "A"});
    list.QuickSort(nullptr);  // bytewise
    EXPECT_EQ(Items(list), (std::vector<std::string>{"A", "C", "a", "b", "\xC3\xA9"}));
    list.QuickSort(Descending);
    EXPECT_EQ(Items(list), (std::vector<std::string>{"\xC3\xA9", "b", "a", "C", "A"}));

    // Entries the comparison finds equal keep their order.
    ZYLListValZYLUnicodeString keyed = MakeList({"b2", "a1", "b1", "a2", "b3"});
    keyed.QuickSort(ByFirstChar);
    EXPECT_EQ(Items(keyed), (std::vector<std::string>{"a1", "a2", "b2", "b1", "b3"}));
}

TEST(ListTest, QuickSortSurvivesAnInconsistentComparison) {
    for (auto compare : {AlwaysFirst, Alternating}) {
        ZYLListValZYLUnicodeString list;
        // 500 entries with 37 distinct texts, so each text occurs 13 or 14 times. An entry that is
        // lost or doubled then shows even when its text is still present.
        for (int i = 0; i < 500; ++i) list.Append(std::to_string(i % 37).c_str());
        const ZYLListValZYLUnicodeString before = list;
        list.QuickSort(compare);
        // Some order, but the same entries.
        ASSERT_EQ(list.Size(), before.Size());
        // The order left by the bad comparison is unspecified, so both lists are sorted bytewise;
        // they are then equal exactly when they hold the same entries.
        list.QuickSort(nullptr);
        ZYLListValZYLUnicodeString sortedBefore = before;
        sortedBefore.QuickSort(nullptr);
        EXPECT_TRUE(list == sortedBefore);
    }
}

TEST(RawCollintTest, PositionsFromOneAndInsertAt) {
    // The constructor argument is a count of zero entries, not a first value: 0 gives an empty
    // list, 3 gives three zeros, and a negative count gives none.
    ZYLRawCollint values(0);
    EXPECT_EQ(values.Size(), 0);
    values.Append(10);
    values.Append(30);
    // From 10, 30 this gives 10, 20, 30. The next two calls use positions out of range, which put
    // 5 at the front and 40 at the end, as InsertBefore does for the text list.
    values.InsertAt(2, 20);
    values.InsertAt(0, 5);
    values.InsertAt(99, 40);
    ASSERT_EQ(values.Size(), 5);
    const int expected[] = {5, 10, 20, 30, 40};
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(values[i], expected[i - 1]);
    values[3] = 21;
    // The copy has its own storage, so writing 0 to it leaves 21 in the source.
    ZYLRawCollint copy(values);
    copy[3] = 0;
    EXPECT_EQ(values[3], 21);
    EXPECT_THROW(values[0], std::out_of_range);
    EXPECT_THROW(values[6], std::out_of_range);

    ZYLRawCollint zeros(3);
    EXPECT_EQ(zeros.Size(), 3);
    EXPECT_EQ(zeros[3], 0);
    EXPECT_EQ(ZYLRawCollint(-2).Size(), 0);
}

}  // namespace
