// A list of texts with positions from 1.
#include "platform/ZYLListValZYLUnicodeString.h"

#include <algorithm>
#include <string_view>
#include <unordered_set>
#include <utility>

namespace {

// Index into the vector for a position clipped as InsertBefore places it.
std::size_t InsertionIndex(int iPosition, std::size_t size) {
    if (iPosition <= 1) return 0;
    return std::min(static_cast<std::size_t>(iPosition - 1), size);
}

int BytewiseCompare(ZYLUnicodeString* iFirst, ZYLUnicodeString* iSecond) {
    return iFirst->Utf8().compare(iSecond->Utf8());
}

// A stable merge sort that only ever reads inside its ranges, so a comparison that contradicts
// itself gives some order but never a fault (std::sort may run off the end in that case).
void MergeSort(std::vector<ZYLUnicodeString>& items, std::vector<ZYLUnicodeString>& buffer,
               std::size_t begin, std::size_t end,
               ZYLListValZYLUnicodeString::CompareFunction compare) {
    if (end - begin < 2) return;
    const std::size_t middle = begin + (end - begin) / 2;
    MergeSort(items, buffer, begin, middle, compare);
    MergeSort(items, buffer, middle, end, compare);
    std::size_t left = begin;
    std::size_t right = middle;
    std::size_t out = begin;
    while (left < middle && right < end) {
        // Take from the right only when it goes strictly first: equal entries keep their order.
        if (compare(&items[right], &items[left]) < 0) {
            buffer[out++] = std::move(items[right++]);
        } else {
            buffer[out++] = std::move(items[left++]);
        }
    }
    while (left < middle) buffer[out++] = std::move(items[left++]);
    while (right < end) buffer[out++] = std::move(items[right++]);
    for (std::size_t i = begin; i < end; ++i) items[i] = std::move(buffer[i]);
}

}  // namespace

ZYLListValZYLUnicodeString::ZYLListValZYLUnicodeString() = default;
ZYLListValZYLUnicodeString::ZYLListValZYLUnicodeString(const ZYLListValZYLUnicodeString& other) =
    default;
ZYLListValZYLUnicodeString& ZYLListValZYLUnicodeString::operator=(
    const ZYLListValZYLUnicodeString& other) = default;
ZYLListValZYLUnicodeString::~ZYLListValZYLUnicodeString() = default;

int ZYLListValZYLUnicodeString::Size() const {
    return static_cast<int>(m_items.size());
}

// A position outside the list is the caller's fault; at() makes it a defined failure
// (std::out_of_range) instead of a write into foreign memory.
ZYLUnicodeString& ZYLListValZYLUnicodeString::operator[](int iPosition) {
    return m_items.at(static_cast<std::size_t>(iPosition) - 1);
}

const ZYLUnicodeString& ZYLListValZYLUnicodeString::operator[](int iPosition) const {
    return m_items.at(static_cast<std::size_t>(iPosition) - 1);
}

void ZYLListValZYLUnicodeString::Append(const ZYLUnicodeString& iText) {
    m_items.push_back(iText);
}

void ZYLListValZYLUnicodeString::InsertBefore(int iPosition, const ZYLUnicodeString& iText) {
    const std::size_t index = InsertionIndex(iPosition, m_items.size());
    m_items.insert(m_items.begin() + static_cast<std::ptrdiff_t>(index), iText);
}

int ZYLListValZYLUnicodeString::Locate(const ZYLUnicodeString& iText, int iStart) const {
    for (int position = iStart < 1 ? 1 : iStart; position <= Size(); ++position) {
        if (m_items[static_cast<std::size_t>(position) - 1] == iText) return position;
    }
    return 0;
}

void ZYLListValZYLUnicodeString::QuickSort(CompareFunction iCompare) {
    std::vector<ZYLUnicodeString> buffer(m_items.size());
    MergeSort(m_items, buffer, 0, m_items.size(), iCompare ? iCompare : BytewiseCompare);
}

void ZYLListValZYLUnicodeString::Intersection(const ZYLListValZYLUnicodeString& iA,
                                              const ZYLListValZYLUnicodeString& iB,
                                              ZYLListValZYLUnicodeString& oResult) {
    std::unordered_set<std::string_view> inB;
    inB.reserve(iB.m_items.size());
    for (const ZYLUnicodeString& item : iB.m_items) inB.insert(item.Utf8());
    // Built aside first: oResult may be iA or iB itself.
    std::vector<ZYLUnicodeString> result;
    for (const ZYLUnicodeString& item : iA.m_items) {
        if (inB.count(item.Utf8()) != 0) result.push_back(item);
    }
    oResult.m_items = std::move(result);
}

int ZYLListValZYLUnicodeString::operator==(const ZYLListValZYLUnicodeString& iOther) const {
    if (m_items.size() != iOther.m_items.size()) return 0;
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i] != iOther.m_items[i]) return 0;
    }
    return 1;
}

int ZYLListValZYLUnicodeString::operator!=(const ZYLListValZYLUnicodeString& iOther) const {
    return *this == iOther ? 0 : 1;
}
