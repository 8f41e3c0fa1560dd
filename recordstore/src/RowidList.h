// The view's record list: rowids in view order, kept in blocks of at most
// 2 * kBlock entries, so that inserting or removing one record moves at most
// one block and a table of block starts instead of the whole list. Reading by
// position finds the block by binary search over the starts (or at once when
// it is the block read last, as in a walk from record to record). A block
// filled by push_back keeps room for kSlack more entries, so the first records
// inserted into it later need no new memory. The server view keeps its
// records' keys in a list of the same shape beside it (KeyList).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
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

// A list of keys in blocks of at most 2 * kBlock, each block's keys back to
// back in one buffer with the offset where each ends: a key costs its bytes
// and four more, not a string object of its own (32 bytes and more). Reading
// by position and inserting or removing one key work as in BlockList.
class KeyList {
public:
    static constexpr std::size_t kBlock = 2048;

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

    std::string_view operator[](std::size_t i) const {
        const std::size_t b = BlockOf(i);
        return blocks_[b].Key(i - starts_[b]);
    }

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

    void push_back(std::string_view key) {
        if (blocks_.empty() || blocks_.back().ends.size() >= kBlock) {
            // Room for as many bytes as the block before took, and a little more.
            const std::size_t bytes =
                blocks_.empty() ? 0 : blocks_.back().bytes.size() + blocks_.back().bytes.size() / 64;
            blocks_.emplace_back();
            blocks_.back().bytes.reserve(bytes);
            blocks_.back().ends.reserve(kBlock + kBlock / 64);
            starts_.push_back(size_);
        }
        Block& block = blocks_.back();
        block.bytes.append(key);
        block.ends.push_back(static_cast<std::uint32_t>(block.bytes.size()));
        ++size_;
    }

    void insert(std::size_t at, std::string_view key) {
        if (at == size_) {
            push_back(key);
            return;
        }
        const std::size_t b = BlockOf(at);
        Block& block = blocks_[b];
        const std::size_t j = at - starts_[b];
        const std::uint32_t begin = block.Begin(j);
        const auto len = static_cast<std::uint32_t>(key.size());
        block.bytes.insert(begin, key);
        block.ends.insert(block.ends.begin() + static_cast<std::ptrdiff_t>(j), begin + len);
        for (std::size_t k = j + 1; k < block.ends.size(); ++k) block.ends[k] += len;
        ++size_;
        for (std::size_t k = b + 1; k < starts_.size(); ++k) ++starts_[k];
        if (block.ends.size() >= 2 * kBlock) Split(b);
    }

    void erase(std::size_t at) {
        const std::size_t b = BlockOf(at);
        Block& block = blocks_[b];
        const std::size_t j = at - starts_[b];
        const std::uint32_t begin = block.Begin(j), len = block.ends[j] - begin;
        block.bytes.erase(begin, len);
        block.ends.erase(block.ends.begin() + static_cast<std::ptrdiff_t>(j));
        for (std::size_t k = j; k < block.ends.size(); ++k) block.ends[k] -= len;
        --size_;
        for (std::size_t k = b + 1; k < starts_.size(); ++k) --starts_[k];
        if (block.ends.empty()) {
            blocks_.erase(blocks_.begin() + static_cast<std::ptrdiff_t>(b));
            starts_.erase(starts_.begin() + static_cast<std::ptrdiff_t>(b));
            last_ = 0;
        }
    }

    // The first position whose key does not satisfy `pred`, for a list
    // partitioned by it.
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

    // Bytes the list holds on the heap (a buffer within the string object's
    // own room counts nothing more).
    std::size_t HeapBytes() const {
        std::size_t bytes = blocks_.capacity() * sizeof(Block) + starts_.capacity() * sizeof(std::size_t);
        for (const Block& b : blocks_)
            bytes += b.ends.capacity() * sizeof(std::uint32_t) + (b.bytes.capacity() > 15 ? b.bytes.capacity() + 1 : 0);
        return bytes;
    }

private:
    struct Block {
        std::string bytes;
        std::vector<std::uint32_t> ends;  // where each key ends in bytes
        std::uint32_t Begin(std::size_t j) const { return j == 0 ? 0 : ends[j - 1]; }
        std::string_view Key(std::size_t j) const {
            const std::uint32_t begin = Begin(j);
            return std::string_view(bytes).substr(begin, ends[j] - begin);
        }
    };

    std::size_t BlockOf(std::size_t i) const {
        if (last_ < starts_.size() && i >= starts_[last_] && i - starts_[last_] < blocks_[last_].ends.size())
            return last_;
        const auto it = std::upper_bound(starts_.begin(), starts_.end(), i);
        last_ = static_cast<std::size_t>(it - starts_.begin()) - 1;
        return last_;
    }

    void Split(std::size_t b) {
        Block tail;
        {
            Block& block = blocks_[b];
            const std::uint32_t base = block.ends[kBlock - 1];
            tail.bytes.assign(block.bytes, base, std::string::npos);
            tail.ends.assign(block.ends.begin() + static_cast<std::ptrdiff_t>(kBlock), block.ends.end());
            for (std::uint32_t& e : tail.ends) e -= base;
            block.bytes.resize(base);
            block.bytes.shrink_to_fit();
            block.ends.resize(kBlock);
            block.ends.shrink_to_fit();
        }
        blocks_.insert(blocks_.begin() + static_cast<std::ptrdiff_t>(b + 1), std::move(tail));
        starts_.insert(starts_.begin() + static_cast<std::ptrdiff_t>(b + 1), starts_[b] + kBlock);
        last_ = b;
    }

    std::vector<Block> blocks_;
    std::vector<std::size_t> starts_;  // position of each block's first key
    std::size_t size_ = 0;
    mutable std::size_t last_ = 0;  // the block read last
};

}  // namespace rs
