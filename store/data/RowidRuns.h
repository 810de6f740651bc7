#pragma once
// The rowids of a keyset, kept as runs of consecutive rowids. A table read in rowid order
// is mostly one run, so a million rows cost a few bytes instead of eight megabytes, and
// deleting a row splits a run instead of moving every later rowid. A keyset in another order
// (sorted by a column) has a run of one row for almost every row, three times the size of a
// plain list: once runs stop paying they are given up for a plain list, for good.
#include <algorithm>
#include <cstddef>
#include <stdexcept>
#include <vector>

namespace store {

class RowidRuns {
public:
    long long size() const { return size_; }
    bool empty() const { return size_ == 0; }
    // Whether the rowids are kept as a plain list.
    bool flat() const { return flat_; }
    // The runs kept; 0 once the rowids are a plain list.
    std::size_t runCount() const { return runs_.size(); }

    void push_back(long long rowid)
    {
        if (flat_)
            list_.push_back(rowid);
        else if (!runs_.empty() && runs_.back().first + runs_.back().count == rowid)
            ++runs_.back().count;
        else
            addRun(rowid, 1);
        ++size_;
    }

    // `count` consecutive rowids from `first`.
    void appendRun(long long first, long long count)
    {
        if (count <= 0)
            return;
        if (flat_) {
            for (long long r = first; r < first + count; ++r)
                list_.push_back(r);
        } else if (!runs_.empty() && runs_.back().first + runs_.back().count == first) {
            runs_.back().count += count;
        } else {
            addRun(first, count);
        }
        size_ += count;
    }

    long long at(long long index) const
    {
        if (flat_)
            return list_[checked(index)];
        const Run& r = runs_[find(index)];
        return r.first + (index - r.index);
    }

    void erase(long long index)
    {
        if (flat_) {
            list_.erase(list_.begin() + static_cast<std::ptrdiff_t>(checked(index)));
            --size_;
            return;
        }
        std::size_t i = find(index);
        Run& r = runs_[i];
        long long offset = index - r.index;
        if (r.count == 1) {
            runs_.erase(runs_.begin() + static_cast<std::ptrdiff_t>(i));
        } else if (offset == 0) {
            ++r.first, --r.count, ++i;
        } else if (offset == r.count - 1) {
            --r.count, ++i;
        } else {
            Run tail{r.first + offset + 1, r.index + offset + 1, r.count - offset - 1};
            r.count = offset;
            runs_.insert(runs_.begin() + static_cast<std::ptrdiff_t>(i) + 1, tail);
            i += 1;
        }
        for (; i < runs_.size(); ++i)
            --runs_[i].index;
        --size_;
    }

private:
    struct Run {
        long long first;  // rowid of the run's first row
        long long index;  // position of that row in the keyset
        long long count;
    };
    // Runs give way to a plain list past this many runs of fewer than three rows on average.
    static constexpr std::size_t kFewRuns = 1024;
    static constexpr long long kRowsARunPays = 3;

    void addRun(long long first, long long count)
    {
        runs_.push_back({first, size_, count});
        if (runs_.size() <= kFewRuns || (size_ + count) >= kRowsARunPays * static_cast<long long>(runs_.size()))
            return;
        for (const Run& run : runs_)
            for (long long r = run.first; r < run.first + run.count; ++r)
                list_.push_back(r);
        runs_ = {};
        flat_ = true;
    }

    std::size_t checked(long long index) const
    {
        if (index < 0 || index >= size_)
            throw std::out_of_range("row out of range");
        return static_cast<std::size_t>(index);
    }

    std::size_t find(long long index) const
    {
        checked(index);
        auto it =
            std::upper_bound(runs_.begin(), runs_.end(), index, [](long long i, const Run& r) { return i < r.index; });
        return static_cast<std::size_t>(it - runs_.begin()) - 1;
    }

    bool flat_ = false;
    std::vector<Run> runs_;        // while not flat
    std::vector<long long> list_;  // once flat
    long long size_ = 0;
};

}  // namespace store
