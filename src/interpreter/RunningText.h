// The text the scanner runs: its own copy, or a text that stays where it is for as long as it
// runs (a function body the caches hold), which a call then runs without copying it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zoq {

class RunningText {
  public:
    RunningText() = default;
    RunningText(const RunningText&) = delete;
    RunningText& operator=(const RunningText&) = delete;

    const std::string& str() const { return *text_; }
    operator const std::string&() const { return *text_; }
    operator std::string_view() const { return *text_; }
    size_t size() const { return text_->size(); }
    bool empty() const { return text_->empty(); }
    const char* data() const { return text_->data(); }
    char operator[](size_t i) const { return (*text_)[i]; }

    // One more with every change of the text that runs, so that what was found for one text
    // is not taken for another's.
    uint64_t version() const { return version_; }

    // A copy of the text becomes the running text.
    RunningText& operator=(const std::string& text) {
        ++version_;
        own_ = text;
        text_ = &own_;
        return *this;
    }
    // The text itself becomes the running text; it must outlive its run.
    void refer(const std::string& text) {
        ++version_;
        text_ = &text;
    }
    // The storage of the copy, to be handed on once nothing runs from it.
    std::string& storage() {
        ++version_;
        return own_;
    }

    // The running text taken aside while a call runs its own, and brought back after it.
    struct Saved {
        std::string own;
        const std::string* text = nullptr;  // the text referred to; null: the copy in own
    };
    Saved setAside() {
        ++version_;
        Saved saved;
        if (text_ == &own_) {
            saved.own = std::move(own_);
            own_.clear();
        } else {
            saved.text = text_;
        }
        text_ = &own_;
        return saved;
    }
    // Gives back the storage the call's copy had, when the caller's copy takes its place.
    std::string restore(Saved&& saved) {
        ++version_;
        if (saved.text) {
            text_ = saved.text;
            return std::string();
        }
        // A call that ran from its caches' text leaves no storage of its own to hand back.
        if (own_.capacity() <= 15) {
            own_ = std::move(saved.own);
            text_ = &own_;
            return std::string();
        }
        std::string old = std::move(own_);
        own_ = std::move(saved.own);
        text_ = &own_;
        return old;
    }

  private:
    std::string own_;
    const std::string* text_ = &own_;
    uint64_t version_ = 0;
};

}  // namespace zoq
