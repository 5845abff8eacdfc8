/*
 * Changes element lists whose storage copies may share, detaching from the shared storage first so
 * that the other copies keep their elements.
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
    unshare();
    data_->elements.resize(static_cast<size_t>(n));
}

void ElementList::assign(int64_t n, const std::string& value) {
    if (n <= 0) {
        data_.reset();
        return;
    }
    data_ = std::make_shared<Shared>();
    data_->elements.assign(static_cast<size_t>(n), value);
}

void ElementList::push_back(std::string value) {
    unshare();
    data_->elements.push_back(std::move(value));
}

// Has to run before a write to the elements.
void ElementList::unshare() {
    if (!data_) {
        data_ = std::make_shared<Shared>();
    } else if (data_.use_count() > 1) {
        // Only the elements are copied; the lookup stays with the other lists, for which it still
        // holds.
        auto own = std::make_shared<Shared>();
        own->elements = data_->elements;
        data_ = std::move(own);
    } else {
        data_->changed();
    }
}

}  // namespace zoq
