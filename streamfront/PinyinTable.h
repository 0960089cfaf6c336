#pragma once
// The lower-case pinyin initial of each CJK unified ideograph from U+4E00 to U+9FA5.

#include <cstddef>

namespace streamfront {

constexpr char16_t kPinyinFirst = 0x4E00;
constexpr char16_t kPinyinLast = 0x9FA5;
constexpr std::size_t kPinyinCount = kPinyinLast - kPinyinFirst + 1;

// Entry c - U+4E00 is the initial of code point c.
extern const char kPinyinInitials[];

}  // namespace streamfront
