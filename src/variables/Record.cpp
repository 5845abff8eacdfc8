/*
 * Gives an element list storage of its own before a write, so that other lists sharing the old
 * storage keep their elements.
 */
#include "variables/Record.h"

#include "Fault.h"

namespace zoq {

void ElementList::outOfRange() {
    raiseSubscriptOutOfRange();
}

void ElementList::resize(int64_t n) {
    if (n <= 0) {
        data_.reset();
        return;
    }
    // Also creates the vector when the list has none yet.
    unshare();
    data_->resize(static_cast<size_t>(n));
}

void ElementList::assign(int64_t n, const std::string& value) {
    if (n <= 0) {
        data_.reset();
        return;
    }
    // A new vector, not unshare, which would copy elements about to be replaced.
    data_ = std::make_shared<std::vector<std::string>>(static_cast<size_t>(n), value);
}

void ElementList::push_back(std::string value) {
    unshare();
    data_->push_back(std::move(value));
}

void ElementList::unshare() {
    if (!data_) {
        data_ = std::make_shared<std::vector<std::string>>();
    } else if (data_.use_count() > 1) {
        data_ = std::make_shared<std::vector<std::string>>(*data_);
    }
}

}  // namespace zoq
