// The call-frame ids the active calls hold, innermost last. Once the counter is at its top, a
// call takes the lowest id that no active call holds: a map of the held ids, made then and kept
// from then on, finds it a word at a time instead of by sorting the ids. The ids stay 16-bit
// numbers while fewer than 32 766 calls are active; a recursion deeper than that takes the ids
// above, so that every active call still holds one of its own.
#pragma once

#include <bit>
#include <cstdint>
#include <vector>

#include "Fault.h"

namespace zoq {

class ActivePids {
  public:
    void push(int32_t pid) {
        ids_.push_back(pid);
        if (mapped_) mark(pid);
    }
    void pop() {
        const int32_t pid = ids_.back();
        ids_.pop_back();
        if (mapped_) unmark(pid);
    }
    void clear() {
        ids_.clear();
        held_.clear();
        words_.clear();
        mapped_ = false;
    }
    size_t size() const { return ids_.size(); }
    bool empty() const { return ids_.empty(); }
    // The id of the call at depth i, outermost first.
    int32_t operator[](size_t i) const { return ids_[i]; }
    // Drops the innermost ids down to count (the calls an evaluation made and left behind).
    void truncate(size_t count) {
        while (ids_.size() > count)
            pop();
    }

    // The lowest id from 2 up that neither an active call nor also (the running call) holds; an
    // overflow when every 32-bit id is held.
    int32_t lowestFree(int32_t also) {
        if (!mapped_) {
            mapped_ = true;
            for (const int32_t pid : ids_)
                mark(pid);
        }
        for (size_t word = 0;; ++word) {
            uint64_t used = word < words_.size() ? words_[word] : 0;
            if (word == 0) used |= 0b11;  // ids 0 and 1 are never taken
            if (also >= 0 && static_cast<size_t>(also) / 64 == word) {
                used |= uint64_t{1} << (static_cast<size_t>(also) % 64);
            }
            if (used != ~uint64_t{0}) {
                const size_t id = word * 64 + static_cast<size_t>(std::countr_one(used));
                if (id > INT32_MAX) raiseOverflow();
                return static_cast<int32_t>(id);
            }
        }
    }

  private:
    void mark(int32_t pid) {
        if (pid < 0) return;
        const auto at = static_cast<size_t>(pid);
        if (held_.size() <= at) held_.resize(at + 1, 0);
        if (held_[at]++ == 0) setBit(at, true);
    }
    void unmark(int32_t pid) {
        if (pid < 0) return;
        const auto at = static_cast<size_t>(pid);
        if (--held_[at] == 0) setBit(at, false);
    }
    void setBit(size_t at, bool on) {
        const size_t word = at / 64;
        if (words_.size() <= word) words_.resize(word + 1, 0);
        const uint64_t bit = uint64_t{1} << (at % 64);
        words_[word] = on ? words_[word] | bit : words_[word] & ~bit;
    }

    std::vector<int32_t> ids_;
    std::vector<uint32_t> held_;   // by id: how many active calls hold it
    std::vector<uint64_t> words_;  // by id / 64: the ids held, a bit each
    bool mapped_ = false;          // held_ and words_ are kept (the counter reached its top)
};

}  // namespace zoq
