/*
 * Holds the terminal text, caret and caption in memory; a text change updates text and caret first
 * and then reports through textChanged, so an override reads the finished state.
 */
#include "terminal/Frontend.h"

namespace zoq {

void Frontend::append(const std::string& more) {
    if (more.empty()) return;
    text_ += more;
    caret_ = static_cast<int32_t>(text_.size());
    textChanged(&more);
    if (appendWatcher_) appendWatcher_(more);
}

void Frontend::setText(const std::string& text) {
    text_ = text;
    caret_ = static_cast<int32_t>(text_.size());
    // The append watcher hears nothing of a replacement, only of pieces added at the end.
    textChanged(nullptr);
}

void Frontend::setCaret(int32_t offset) {
    if (offset < 0) offset = 0;
    if (offset > static_cast<int32_t>(text_.size())) offset = static_cast<int32_t>(text_.size());
    caret_ = offset;
}

void Frontend::setLocked(bool locked) {
    locked_ = locked;
}

void Frontend::setTitle(const std::string& title) {
    caption_ = title;
}

void Frontend::setCaptionLabel(const std::string& caption) {
    caption_ = caption;
}

void Frontend::requestClose() {
    if (closeHandler_) closeHandler_();
}

}  // namespace zoq
