// One libFuzzer program: the target named at build time.
#include <cstdio>
#include <cstdlib>

#include "fuzz/targets.h"

namespace {
const vz::fuzz::Target* target = nullptr;
}

// Runs once before any input. An unknown target name aborts here, so the fuzzer stops at start
// rather than on its first input.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vz::fuzz::Set_Fixture_Folder(VZ_FUZZ_FIXTURE);
    target = vz::fuzz::Find(VZ_FUZZ_TARGET);
    if (!target) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A non-empty answer names a broken property. Aborting makes libFuzzer record this input as a
    // crash.
    const std::string problem = target->run(data, size);
    if (!problem.empty()) {
        std::fprintf(stderr, "%s: %s\n", target->name, problem.c_str());
        std::abort();
    }
    return 0;
}
