#include <gtest/gtest.h>

#include <random>

#include "store/data/RowidRuns.h"

using store::RowidRuns;

// Both forms must always answer exactly as a plain list of rowids would: a keyset read in
// table order, a gap now and then (kept as runs), and one in a column's order, where most
// rowids start a run of their own (given up for a plain list).
TEST(RowidRuns, AgreesWithAPlainListThroughAppendsAndDeletes)
{
    struct Case {
        const char* name;
        bool columnOrder;
        int erases;  // in ten steps
        bool flat;
    };
    for (const Case& c : {Case{"table order", false, 1, false}, Case{"a column's order", true, 3, true}}) {
        std::mt19937 rng(7);
        RowidRuns runs;
        std::vector<long long> plain;
        long long next = 1;
        for (int step = 0; step < 20000; ++step) {
            int op = static_cast<int>(rng() % 10);
            if (op < 9 - c.erases || plain.empty()) {
                if (c.columnOrder)
                    next = static_cast<long long>(rng() % 100000);
                else
                    next += (rng() % 4 == 0) ? 3 : 1;  // now and then a gap, as after deletions elsewhere
                runs.push_back(next);
                plain.push_back(next);
            } else if (op < 10 - c.erases) {
                long long count = static_cast<long long>(rng() % 3);
                runs.appendRun(next + 1, count);
                for (long long r = next + 1; r < next + 1 + count; ++r)
                    plain.push_back(r);
                next += count;
            } else {
                long long i = static_cast<long long>(rng() % plain.size());
                runs.erase(i);
                plain.erase(plain.begin() + i);
            }
            ASSERT_EQ(runs.size(), static_cast<long long>(plain.size())) << c.name;
        }
        EXPECT_EQ(runs.flat(), c.flat) << c.name;
        for (int end = 0; end < 3; ++end) {  // the first row, the last and one in the middle
            long long i = end == 0 ? 0 : end == 1 ? runs.size() - 1 : runs.size() / 2;
            runs.erase(i);
            plain.erase(plain.begin() + i);
        }
        ASSERT_EQ(runs.size(), static_cast<long long>(plain.size())) << c.name;
        for (std::size_t i = 0; i < plain.size(); ++i)
            ASSERT_EQ(runs.at(static_cast<long long>(i)), plain[i]) << c.name << " " << i;
        EXPECT_THROW(runs.at(runs.size()), std::out_of_range) << c.name;
        EXPECT_THROW(runs.at(-1), std::out_of_range) << c.name;
    }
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
