// Cuts runs of Han characters into words with ICU's dictionary word break:
// one run a line in (UTF-8), the same run out with its words separated by
// spaces. `--version` prints ICU's version. Used by make_words.py.
#include <unicode/brkiter.h>
#include <unicode/uclean.h>
#include <unicode/unistr.h>
#include <unicode/uversion.h>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("%s\n", U_ICU_VERSION);
        return 0;
    }
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> words(icu::BreakIterator::createWordInstance(icu::Locale("zh", "TW"), status));
    if (U_FAILURE(status)) {
        std::fprintf(stderr, "icu_words: no word break iterator: %s\n", u_errorName(status));
        return 1;
    }
    std::string line;
    while (std::getline(std::cin, line)) {
        icu::UnicodeString run = icu::UnicodeString::fromUTF8(line);
        words->setText(run);
        std::string out;
        int32_t from = words->first();
        for (int32_t to = words->next(); to != icu::BreakIterator::DONE; from = to, to = words->next()) {
            if (!out.empty()) out += ' ';
            run.tempSubStringBetween(from, to).toUTF8String(out);
        }
        std::cout << out << '\n';
    }
    return 0;
}
