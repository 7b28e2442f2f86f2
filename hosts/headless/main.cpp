#include <cstdio>

#include "platform/Version.h"

int main() {
    std::printf("waveshot %s\n", platform::kVersion);
    return 0;
}
