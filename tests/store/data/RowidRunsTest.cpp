#include <gtest/gtest.h>

#include <random>

#include "store/data/RowidRuns.h"

using store::RowidRuns;

// The runs must always answer exactly as a plain list of rowids would.
TEST(RowidRuns, AgreesWithAPlainListThroughAppendsAndDeletes)
{
    std::mt19937 rng(7);
    RowidRuns runs;
    std::vector<long long> plain;
    long long next = 1;
    for (int step = 0; step < 5000; ++step) {
        int op = static_cast<int>(rng() % 10);
        if (op < 6 || plain.empty()) {
            next += (rng() % 4 == 0) ? 3 : 1;  // now and then a gap, as after deletions elsewhere
            runs.push_back(next);
            plain.push_back(next);
        } else {
            long long i = static_cast<long long>(rng() % plain.size());
            runs.erase(i);
            plain.erase(plain.begin() + i);
        }
        ASSERT_EQ(runs.size(), static_cast<long long>(plain.size()));
    }
    for (std::size_t i = 0; i < plain.size(); ++i)
        ASSERT_EQ(runs.at(static_cast<long long>(i)), plain[i]) << i;
    EXPECT_THROW(runs.at(runs.size()), std::out_of_range);
    EXPECT_THROW(runs.at(-1), std::out_of_range);
}

TEST(RowidRuns, AConsecutiveTableIsOneRunAndAMiddleDeleteSplitsIt)
{
    RowidRuns runs;
    for (long long r = 1; r <= 1000; ++r)
        runs.push_back(r);
    EXPECT_EQ(runs.runCount(), 1u);
    runs.erase(499);  // rowid 500
    EXPECT_EQ(runs.runCount(), 2u);
    EXPECT_EQ(runs.at(498), 499);
    EXPECT_EQ(runs.at(499), 501);
    runs.erase(0);
    runs.erase(runs.size() - 1);
    EXPECT_EQ(runs.at(0), 2);
    EXPECT_EQ(runs.at(runs.size() - 1), 999);
}
