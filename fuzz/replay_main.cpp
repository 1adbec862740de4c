// Runs a fuzz target's LLVMFuzzerTestOneInput once over every file named on the command line,
// and over every file of every folder named there, as libFuzzer does with a corpus: the
// targets build without clang and libFuzzer, and what a campaign found is replayed as ordinary
// tests. A finding aborts the process, which fails the test, and so does an input after which
// the process has held more memory than libFuzzer's limit (2 GB by default).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/resource.h>
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

constexpr long kMemoryLimitMegabytes = 2048;  // libFuzzer's -rss_limit_mb

/// The most memory the process has held so far, in megabytes (0 where it is not known).
long PeakMegabytes() {
#ifdef _WIN32
    return 0;
#else
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;  // kilobytes on Linux
#endif
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::filesystem::path> inputs;
    for (int i = 1; i < argc; ++i) {
        const std::filesystem::path path(argv[i]);
        if (std::filesystem::is_directory(path)) {
            for (const auto& entry : std::filesystem::directory_iterator(path))
                if (entry.is_regular_file())
                    inputs.push_back(entry.path());
        } else if (std::filesystem::is_regular_file(path)) {
            inputs.push_back(path);
        } else {
            std::fprintf(stderr, "no such file or folder: %s\n", argv[i]);
            return 2;
        }
    }
    std::sort(inputs.begin(), inputs.end());
    for (const auto& path : inputs) {
        std::ifstream in(path, std::ios::binary);
        const std::vector<char> bytes{std::istreambuf_iterator<char>(in),
                                      std::istreambuf_iterator<char>()};
        if (!in.good() && !in.eof()) {
            std::fprintf(stderr, "cannot read %s\n", path.string().c_str());
            return 2;
        }
        std::printf("%s (%zu bytes)\n", path.string().c_str(), bytes.size());
        std::fflush(stdout);  // the last name shown is the input that failed
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        if (PeakMegabytes() > kMemoryLimitMegabytes) {
            std::fprintf(stderr, "out of memory: %ld MB held, more than libFuzzer's %ld MB\n",
                         PeakMegabytes(), kMemoryLimitMegabytes);
            return 1;
        }
    }
    std::printf("%zu inputs replayed\n", inputs.size());
    return inputs.empty() ? 2 : 0;
}
