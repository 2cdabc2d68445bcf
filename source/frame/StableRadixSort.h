// A stable sort by a 64-bit key in time linear in the items, a byte of the key at a time from the lowest,
// for lists of a million paths: a comparison sort of them takes a tenth of a second with no moment to look
// at Cancel, this one a few hundredths and looks every 65,536 items.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

// Sorts [first, last) by key(item), an unsigned 64-bit number, keeping items of equal keys in their order;
// scratch is room for as many items. Bytes that every key shares take no pass. poll() is called every
// 65,536 items read; when it throws, what [first, last) then holds is of no use.
template <class T, class Key, class Poll>
void StableRadixSort(T* first, T* last, std::vector<T>& scratch, Key key, Poll poll) {
    const size_t n = (size_t)(last - first);
    if (n < 2) return;
    constexpr size_t kPollEvery = 1 << 16;
    size_t counts[8][256] = {};
    for (size_t i = 0; i < n; ++i) {
        const uint64_t k = key(first[i]);
        for (int b = 0; b < 8; ++b) ++counts[b][(k >> (8 * b)) & 255];
        if (i % kPollEvery == kPollEvery - 1) poll();
    }
    scratch.resize(n);
    T* from = first;
    T* to = scratch.data();
    for (int b = 0; b < 8; ++b) {
        size_t* count = counts[b];
        if (count[(key(from[0]) >> (8 * b)) & 255] == n) continue;  // one byte for all
        size_t sum = 0;
        for (size_t d = 0; d < 256; ++d) sum += std::exchange(count[d], sum);
        for (size_t i = 0; i < n; ++i) {
            to[count[(key(from[i]) >> (8 * b)) & 255]++] = std::move(from[i]);
            if (i % kPollEvery == kPollEvery - 1) poll();
        }
        std::swap(from, to);
    }
    if (from != first)
        for (size_t i = 0; i < n; ++i) first[i] = std::move(from[i]);
}

// The key of a signed number, in the same order.
inline uint64_t SignedKey(int64_t value) { return (uint64_t)value ^ (uint64_t{1} << 63); }
