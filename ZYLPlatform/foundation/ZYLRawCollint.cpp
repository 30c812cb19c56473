// A list of integers with positions from 1.
#include "platform/ZYLRawCollint.h"

#include <algorithm>

// Starts with that many zeros; a negative size gives an empty list.
ZYLRawCollint::ZYLRawCollint(int iInitialSize)
    : m_values(iInitialSize > 0 ? static_cast<std::size_t>(iInitialSize) : 0, 0) {}
ZYLRawCollint::ZYLRawCollint(const ZYLRawCollint& other) = default;
ZYLRawCollint& ZYLRawCollint::operator=(const ZYLRawCollint& other) = default;
ZYLRawCollint::~ZYLRawCollint() = default;

int ZYLRawCollint::Size() const {
    return static_cast<int>(m_values.size());
}

void ZYLRawCollint::Append(int iValue) {
    m_values.push_back(iValue);
}

// Clips the position instead of failing: in a list of three, position 0 inserts at the front and
// position 9 appends.
void ZYLRawCollint::InsertAt(int iPosition, int iValue) {
    const std::size_t index =
        iPosition <= 1 ? 0 : std::min(static_cast<std::size_t>(iPosition - 1), m_values.size());
    m_values.insert(m_values.begin() + static_cast<std::ptrdiff_t>(index), iValue);
}

// Out of range is the caller's fault; at() makes it a defined failure.
int& ZYLRawCollint::operator[](int iPosition) {
    // Position 0 or a negative one wraps to a huge index, so at() throws std::out_of_range for it
    // just as for one past the end.
    return m_values.at(static_cast<std::size_t>(iPosition) - 1);
}

// Gives a copy, so a const list cannot be changed through it.
int ZYLRawCollint::operator[](int iPosition) const {
    return m_values.at(static_cast<std::size_t>(iPosition) - 1);
}
