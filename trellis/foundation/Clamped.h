#pragma once
// `value` brought into the closed range lowerBound...upperBound: the larger of the value and the
// lower bound, then the smaller of that and the upper bound. A value inside comes back as it is;
// a NaN comes back as the lower bound.
template <class T> constexpr T clamped(const T& value, const T& lowerBound, const T& upperBound) {
    const T& raised = value >= lowerBound ? value : lowerBound;
    return upperBound < raised ? upperBound : raised;
}
