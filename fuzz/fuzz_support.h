#pragma once
// What every fuzz target shares: a quiet log, a check that stops the run with a crash the
// fuzzer records, and a private folder for the readers that take a file.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/core/log.h"
#include "engine/io/file_util.h"
#include "engine/io/paths.h"

namespace kiln::fuzz {

inline void Check(bool condition) {
    if (!condition) std::abort();
}

inline void QuietLog() {
    engine::Log::SetEchoLevel(static_cast<engine::LogLevel>(int(engine::LogLevel::Error) + 1));
}

// A fresh folder of this process under /tmp, made the program's data root (persistent,
// temporary and media folders below it).
inline const std::string& DataRoot() {
    static const std::string root = [] {
        char pattern[] = "/tmp/kiln-fuzz-XXXXXX";
        const char* made = ::mkdtemp(pattern);
        Check(made != nullptr);
        engine::Paths::ResetForTests(made);
        return std::string(made);
    }();
    return root;
}

inline std::string_view Text(const uint8_t* data, size_t size) {
    return std::string_view(reinterpret_cast<const char*>(data), size);
}

inline void WriteInput(const std::string& path, const uint8_t* data, size_t size) {
    Check(engine::WriteAllText(path, Text(data, size)));
}

}  // namespace kiln::fuzz

// The target's start-up: a quiet log, then the statements given (none, or the set-up the
// target needs).
#define KILN_FUZZ_INIT(...)                                    \
    extern "C" int LLVMFuzzerInitialize(int*, char***) {       \
        ::kiln::fuzz::QuietLog();                              \
        __VA_ARGS__;                                           \
        return 0;                                              \
    }
