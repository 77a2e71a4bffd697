// One libFuzzer program per entry point (scripts/fuzz): TARNWICK_FUZZ_TARGET names it.
#include "FuzzTargets.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const FuzzTargets::Target* target = FuzzTargets::Find(TARNWICK_FUZZ_TARGET);
    if (!target)
        std::abort();
    target->run(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));
    return 0;
}
