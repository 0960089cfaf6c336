// Writes the pinyin-initial table (PinyinTable.cpp) from ICU's Han-Latin transliteration: for each code
// point U+4E00..U+9FA5 the lower-case first letter of its reading. Run once by hand:
//   MakePinyinTable > streamfront/PinyinTable.cpp
// Characters ICU leaves unread, or whose reading starts with a letter no pinyin syllable starts with,
// take their initial from the short list below.
#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <cctype>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

constexpr UChar32 kFirst = 0x4E00;
constexpr UChar32 kLast = 0x9FA5;

// Readings of the measure-word characters (and one borrowed character) that ICU leaves unread.
const std::map<UChar32, char> kUnread = {
    {0x5159, 's'}, {0x5161, 'b'}, {0x55E7, 'j'}, {0x685B, 'k'}, {0x70EA, 'z'},
    {0x74E7, 's'}, {0x74F0, 'f'}, {0x74F1, 'h'}, {0x74FC, 'l'}, {0x7505, 'l'},
};

bool IsInitial(char letter) {
    return letter >= 'a' && letter <= 'z' && letter != 'i' && letter != 'u' && letter != 'v';
}

}  // namespace

int main() {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Transliterator> han(
        icu::Transliterator::createInstance("Han-Latin; Latin-ASCII", UTRANS_FORWARD, status));
    if (U_FAILURE(status)) {
        std::fprintf(stderr, "no Han-Latin transliterator: %s\n", u_errorName(status));
        return 1;
    }
    std::string letters;
    std::string unread;
    for (UChar32 code = kFirst; code <= kLast; ++code) {
        icu::UnicodeString text(code);
        han->transliterate(text);
        char letter = 0;
        if (text.length() > 0 && text.charAt(0) < 0x80)
            letter = static_cast<char>(std::tolower(static_cast<unsigned char>(text.charAt(0))));
        if (!IsInitial(letter)) {
            const auto known = kUnread.find(code);
            if (known == kUnread.end()) {
                char hex[16];
                std::snprintf(hex, sizeof hex, " U+%04X", static_cast<unsigned>(code));
                unread += hex;
                letter = '?';
            } else {
                letter = known->second;
            }
        }
        letters += letter;
    }
    if (!unread.empty()) {
        std::fprintf(stderr, "no initial for%s\n", unread.c_str());
        return 1;
    }
    std::printf("// Written by streamfront/tools/MakePinyinTable from ICU's Han-Latin transliteration; do not edit.\n");
    std::printf("#include \"streamfront/PinyinTable.h\"\n\nnamespace streamfront {\n\n");
    std::printf("// One letter per code point from U+4E00, 64 to a line.\nconst char kPinyinInitials[] =\n");
    for (size_t at = 0; at < letters.size(); at += 64)
        std::printf("    \"%s\"\n", letters.substr(at, 64).c_str());
    std::printf("    ;\n\nstatic_assert(sizeof kPinyinInitials == kPinyinCount + 1);\n\n}  // namespace streamfront\n");
    return 0;
}
