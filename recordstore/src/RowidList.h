// The view's record list: rowids in view order, kept in blocks of at most
// 2 * kBlock entries, so that inserting or removing one record moves at most
// one block and a table of block starts instead of the whole list. Reading by
// position finds the block by binary search over the starts (or at once when
// it is the block read last, as in a walk from record to record). A block
// filled by push_back keeps room for kSlack more entries, so the first records
// inserted into it later need no new memory.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <utility>
#include <vector>

namespace rs {

template <class T>
class BlockList {
public:
    static constexpr std::size_t kBlock = 2048;
    static constexpr std::size_t kSlack = 32;

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

    const T& operator[](std::size_t i) const {
        const std::size_t b = BlockOf(i);
        return blocks_[b][i - starts_[b]];
    }
    const T& back() const { return blocks_.back().back(); }

    void clear() {
        blocks_.clear();
        starts_.clear();
        size_ = 0;
        last_ = 0;
    }
    void shrink_to_fit() {
        blocks_.shrink_to_fit();
        starts_.shrink_to_fit();
    }

    void push_back(T id) {
        if (blocks_.empty() || blocks_.back().size() >= kBlock) {
            blocks_.emplace_back();
            blocks_.back().reserve(kBlock + kSlack);
            starts_.push_back(size_);
        }
        blocks_.back().push_back(std::move(id));
        ++size_;
    }

    void insert(std::size_t at, T id) {
        if (at == size_) {
            push_back(std::move(id));
            return;
        }
        const std::size_t b = BlockOf(at);
        std::vector<T>& block = blocks_[b];
        block.insert(block.begin() + static_cast<std::ptrdiff_t>(at - starts_[b]), std::move(id));
        ++size_;
        for (std::size_t k = b + 1; k < starts_.size(); ++k) ++starts_[k];
        if (block.size() >= 2 * kBlock) Split(b);
    }

    void erase(std::size_t at) {
        const std::size_t b = BlockOf(at);
        std::vector<T>& block = blocks_[b];
        block.erase(block.begin() + static_cast<std::ptrdiff_t>(at - starts_[b]));
        --size_;
        for (std::size_t k = b + 1; k < starts_.size(); ++k) --starts_[k];
        if (block.empty()) {
            blocks_.erase(blocks_.begin() + static_cast<std::ptrdiff_t>(b));
            starts_.erase(starts_.begin() + static_cast<std::ptrdiff_t>(b));
            last_ = 0;
        }
    }

    // The position of `id`, or size() when it is not in the list (a linear search).
    std::size_t find(const T& id) const {
        for (std::size_t b = 0; b < blocks_.size(); ++b) {
            auto it = std::find(blocks_[b].begin(), blocks_[b].end(), id);
            if (it != blocks_[b].end()) return starts_[b] + static_cast<std::size_t>(it - blocks_[b].begin());
        }
        return size_;
    }

    // The blocks: a search by the order of the view looks at their first
    // entries first, then in one block only.
    std::size_t block_count() const { return blocks_.size(); }
    std::size_t block_start(std::size_t b) const { return starts_[b]; }
    const T& block_front(std::size_t b) const { return blocks_[b].front(); }
    // The block holding position i (< size()).
    std::size_t block_of(std::size_t i) const { return BlockOf(i); }
    // The position of `id` in block b, or size() when it is not there.
    std::size_t find_in_block(std::size_t b, const T& id) const {
        const auto it = std::find(blocks_[b].begin(), blocks_[b].end(), id);
        return it == blocks_[b].end() ? size_ : starts_[b] + static_cast<std::size_t>(it - blocks_[b].begin());
    }

    // The first position whose rowid does not satisfy `pred`, for a list
    // partitioned by it (all satisfying entries first).
    template <class Pred>
    std::size_t partition_point(Pred pred) const {
        std::size_t lo = 0, hi = size_;
        while (lo < hi) {
            const std::size_t mid = lo + (hi - lo) / 2;
            if (pred((*this)[mid]))
                lo = mid + 1;
            else
                hi = mid;
        }
        return lo;
    }

    // Bytes the list holds on the heap.
    std::size_t HeapBytes() const {
        std::size_t bytes = blocks_.capacity() * sizeof(std::vector<T>) + starts_.capacity() * sizeof(std::size_t);
        for (const auto& b : blocks_) bytes += b.capacity() * sizeof(T);
        return bytes;
    }

private:
    std::size_t BlockOf(std::size_t i) const {
        if (last_ < starts_.size() && i >= starts_[last_] && i - starts_[last_] < blocks_[last_].size()) return last_;
        const auto it = std::upper_bound(starts_.begin(), starts_.end(), i);
        last_ = static_cast<std::size_t>(it - starts_.begin()) - 1;
        return last_;
    }

    void Split(std::size_t b) {
        std::vector<T> tail(std::make_move_iterator(blocks_[b].begin() + static_cast<std::ptrdiff_t>(kBlock)),
                            std::make_move_iterator(blocks_[b].end()));
        blocks_[b].resize(kBlock);
        blocks_[b].shrink_to_fit();
        blocks_.insert(blocks_.begin() + static_cast<std::ptrdiff_t>(b + 1), std::move(tail));
        starts_.insert(starts_.begin() + static_cast<std::ptrdiff_t>(b + 1), starts_[b] + kBlock);
        last_ = b;
    }

    std::vector<std::vector<T>> blocks_;
    std::vector<std::size_t> starts_;  // position of each block's first entry
    std::size_t size_ = 0;
    mutable std::size_t last_ = 0;  // the block read last
};

using RowidList = BlockList<std::int64_t>;

}  // namespace rs
