// Writes an endless stream of 32-bit words from one generator to standard output, four bytes a word, lowest byte
// first, for the statistical test suites that scripts/statistics feeds through a pipe. The stream ends when the
// reader closes the pipe.
//
// Usage: vantrel_random_stream vantrel|minstd|mt19937 [seed]     (seed 1 by default)
//
// When the reader has finished, the program says on standard error how many words it wrote (those the reader took,
// and at most a pipe's buffer more), so that a run can tell whether it went round cRandomSource's whole sequence.
//
// std::minstd_rand gives 31-bit values (1 ... 2^31 - 2), which would fail every test of the top bit at once, so its
// words come through std::independent_bits_engine, the standard library's way of making 32 random bits from it.
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

#include "random/randomsource.h"

namespace {

template <class Generator>
int writeStream(const char* name, Generator& generator) {
    constexpr std::size_t wordsPerBlock = 4096;
    unsigned char block[wordsPerBlock * 4];
    for (unsigned long long written = 0;; written += wordsPerBlock) {
        for (std::size_t i = 0; i < wordsPerBlock; ++i) {
            const uint32_t w = static_cast<uint32_t>(generator());
            block[4 * i] = static_cast<unsigned char>(w);
            block[4 * i + 1] = static_cast<unsigned char>(w >> 8);
            block[4 * i + 2] = static_cast<unsigned char>(w >> 16);
            block[4 * i + 3] = static_cast<unsigned char>(w >> 24);
        }
        if (std::fwrite(block, 1, sizeof block, stdout) != sizeof block) {  // the reader has finished
            std::fprintf(stderr, "%s: %llu words written\n", name, written);
            return 0;
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: %s vantrel|minstd|mt19937 [seed]\n", argv[0]);
        return 2;
    }
#ifdef SIGPIPE
    std::signal(SIGPIPE, SIG_IGN);  // a closed pipe makes the write fail instead of ending the program
#endif
    const auto seed = static_cast<uint32_t>(argc == 3 ? std::strtoul(argv[2], nullptr, 10) : 1);
    if (std::strcmp(argv[1], "vantrel") == 0) {
        cRandomSource generator(seed);
        return writeStream(argv[1], generator);
    }
    if (std::strcmp(argv[1], "minstd") == 0) {
        std::independent_bits_engine<std::minstd_rand, 32, uint32_t> generator(std::minstd_rand{seed});
        return writeStream(argv[1], generator);
    }
    if (std::strcmp(argv[1], "mt19937") == 0) {
        std::mt19937 generator(seed);
        return writeStream(argv[1], generator);
    }
    std::fprintf(stderr, "%s: unknown generator '%s' (vantrel, minstd or mt19937)\n", argv[0], argv[1]);
    return 2;
}
