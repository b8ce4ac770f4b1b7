// Rolls two dice 3600 times and prints how often each sum came up, as a bar chart.
//
// The generator is seeded with a fixed number, so the rolls (and the chart) are the same
// on every run and every platform. Seed it with randomize() for different rolls each time.
#include "random/randomsource.h"

#include <cstdio>
#include <string>

int main() {
    cRandomSource dice(2024);

    int count[13] = {};  // count[s]: how many rolls summed to s, for s = 2 … 12
    for (int roll = 0; roll < 3600; ++roll) {
        const int sum = dice.randomIntInRange(1, 6) + dice.randomIntInRange(1, 6);
        ++count[sum];
    }

    // 6 out of 36 rolls sum to 7 at best, so a bar of 60 marks is about 600 rolls.
    for (int sum = 2; sum <= 12; ++sum) {
        std::printf("%2d %4d %s\n", sum, count[sum], std::string(count[sum] / 10, '#').c_str());
    }
    return 0;
}
