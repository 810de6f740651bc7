#pragma once
// The rowids of a keyset, kept as runs of consecutive rowids. A table read in rowid order
// is mostly one run, so a million rows cost a few bytes instead of eight megabytes, and
// deleting a row splits a run instead of moving every later rowid.
#include <algorithm>
#include <cstddef>
#include <stdexcept>
#include <vector>

namespace store {

class RowidRuns {
public:
    long long size() const { return size_; }
    bool empty() const { return size_ == 0; }
    std::size_t runCount() const { return runs_.size(); }

    void push_back(long long rowid)
    {
        if (!runs_.empty() && runs_.back().first + runs_.back().count == rowid)
            ++runs_.back().count;
        else
            runs_.push_back({rowid, size_, 1});
        ++size_;
    }

    // `count` consecutive rowids from `first`.
    void appendRun(long long first, long long count)
    {
        if (count <= 0)
            return;
        if (!runs_.empty() && runs_.back().first + runs_.back().count == first)
            runs_.back().count += count;
        else
            runs_.push_back({first, size_, count});
        size_ += count;
    }

    long long at(long long index) const
    {
        const Run& r = runs_[find(index)];
        return r.first + (index - r.index);
    }

    void erase(long long index)
    {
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

    std::size_t find(long long index) const
    {
        if (index < 0 || index >= size_)
            throw std::out_of_range("row out of range");
        auto it =
            std::upper_bound(runs_.begin(), runs_.end(), index, [](long long i, const Run& r) { return i < r.index; });
        return static_cast<std::size_t>(it - runs_.begin()) - 1;
    }

    std::vector<Run> runs_;
    long long size_ = 0;
};

}  // namespace store
