// The name of the running function: its own copy, or the name a call was written with, which
// outlives the call, so that a call and its return copy no text. A call also says where the
// function's body starts in the script, which its callers' positions need.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zoq {

class FunctionName {
  public:
    FunctionName() = default;
    FunctionName(const FunctionName&) = delete;
    FunctionName& operator=(const FunctionName&) = delete;

    const std::string& str() const { return *name_; }
    operator const std::string&() const { return *name_; }
    operator std::string_view() const { return *name_; }
    bool empty() const { return name_->empty(); }
    friend bool operator==(const FunctionName& a, std::string_view b) { return a.str() == b; }

    FunctionName& operator=(const std::string& name) {
        own_ = name;
        name_ = &own_;
        offset_ = -1;
        return *this;
    }
    FunctionName& operator=(const char* name) {
        own_ = name;
        name_ = &own_;
        offset_ = -1;
        return *this;
    }
    void clear() {
        own_.clear();
        name_ = &own_;
        offset_ = -1;
    }
    // The name itself becomes the running function's; it must outlive the call. offset is the
    // function's Offset, -1 when the function table is to be asked.
    void refer(const std::string& name, int32_t offset) {
        name_ = &name;
        offset_ = offset;
    }
    // The Offset the call gave, -1 when none.
    int32_t offset() const { return offset_; }

    // The caller's name, taken aside while a call runs and brought back after it.
    struct Saved {
        std::string own;
        const std::string* name = nullptr;  // the name referred to; null: the copy in own
        int32_t offset = -1;
    };
    Saved setAside() {
        Saved saved;
        saved.offset = offset_;
        if (name_ == &own_) {
            saved.own = std::move(own_);
        } else {
            saved.name = name_;
        }
        return saved;
    }
    void restore(Saved&& saved) {
        offset_ = saved.offset;
        if (saved.name) {
            name_ = saved.name;
            return;
        }
        own_ = std::move(saved.own);
        name_ = &own_;
    }

  private:
    std::string own_;
    const std::string* name_ = &own_;
    int32_t offset_ = -1;
};

}  // namespace zoq
