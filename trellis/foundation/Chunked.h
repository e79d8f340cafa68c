#pragma once
// An array cut into consecutive chunks of `size` elements, the last one shorter when the count
// is not a multiple of the size. A size below 1 is taken as 1, so a bad column count gives one
// element per row instead of a division by zero.
#include <algorithm>
#include <cstddef>
#include <vector>

template <class T> std::vector<std::vector<T>> chunked(const std::vector<T>& elements, std::ptrdiff_t size) {
    const std::size_t step = size < 1 ? 1 : static_cast<std::size_t>(size);
    std::vector<std::vector<T>> chunks;
    chunks.reserve((elements.size() + step - 1) / step);
    for (std::size_t start = 0; start < elements.size(); start += step) {
        const std::size_t end = std::min(start + step, elements.size());
        chunks.emplace_back(elements.begin() + static_cast<std::ptrdiff_t>(start),
                            elements.begin() + static_cast<std::ptrdiff_t>(end));
    }
    return chunks;
}
