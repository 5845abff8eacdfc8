// The text of a value, with the number it reads as kept beside it once known. A number computed
// by the arithmetic may be stored without its text: a whole one, or a fraction that reads back
// as itself from the text NumberToText writes for it (ReadBackNumber gives one). The text is
// written when something first reads it, exactly as NumberToText writes it. Every way to change
// the text forgets the number, so the two never disagree.
#pragma once

#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>

namespace zoq {

std::string NumberToText(double value);

// An optional "-" and 1 to 15 digits, nothing else: the number NumericValue and StrictNumber
// read from the text, exactly.
bool PlainInteger(std::string_view text, double& value);
// PlainInteger, or an optional "-", digits, "." and digits, 15 digits at most: the number
// NumericValue and StrictNumber read from the text, exactly.
bool PlainNumber(std::string_view text, double& value);

// A whole number of fewer than 16 digits, the numbers whose text is their digits alone.
inline bool IsShortWhole(double x) {
    return x > -1e15 && x < 1e15 && static_cast<double>(static_cast<int64_t>(x)) == x;
}

// The digits of a whole number below 1E+15 in size, which are its text (as NumberToText writes
// it), written where they can be read until the next write.
class WholeDigits {
  public:
    WholeDigits() = default;
    explicit WholeDigits(double whole) { write(whole); }
    std::string_view write(double whole) {
        const auto written =
            std::to_chars(digits_, digits_ + sizeof digits_, static_cast<int64_t>(whole));
        size_ = static_cast<size_t>(written.ptr - digits_);
        return view();
    }
    std::string_view view() const { return {digits_, size_}; }

  private:
    char digits_[24] = {};
    size_t size_ = 0;
};

class ValueText {
  public:
    ValueText() = default;
    ValueText(const ValueText&) = default;
    ValueText& operator=(const ValueText&) = default;
    // A value moved away leaves its moved string behind (empty), not its number. A number
    // without its text moves without its unwritten text.
    ValueText(ValueText&& other) noexcept : number_(other.number_), state_(other.state_) {
        if (state_ < State::Number) text_ = std::move(other.text_);
        other.text_.clear();
        other.state_ = State::Text;
    }
    ValueText& operator=(ValueText&& other) noexcept {
        if (other.state_ < State::Number) text_ = std::move(other.text_);
        other.text_.clear();
        number_ = other.number_;
        state_ = other.state_;
        other.state_ = State::Text;
        return *this;
    }
    explicit ValueText(std::string text) : text_(std::move(text)) {}
    explicit ValueText(std::string_view text) : text_(text) {}
    explicit ValueText(const char* text) : text_(text) {}

    ValueText& operator=(std::string text) {
        text_ = std::move(text);
        state_ = State::Text;
        return *this;
    }
    ValueText& operator=(std::string_view text) {
        text_.assign(text.data(), text.size());
        state_ = State::Text;
        return *this;
    }
    ValueText& operator=(const char* text) { return *this = std::string_view(text); }

    const std::string& str() const {
        if (state_ >= State::Number) write();
        return text_;
    }
    operator const std::string&() const { return str(); }
    operator std::string_view() const { return str(); }
    bool empty() const { return state_ < State::Number && text_.empty(); }
    size_t size() const { return str().size(); }
    const char* data() const { return str().data(); }

    // The text to change in place; the number is forgotten.
    std::string& edit() {
        str();
        state_ = State::Text;
        return text_;
    }
    // The text's storage, to be written whole; what it holds until then is left over.
    std::string& overwrite() {
        state_ = State::Text;
        return text_;
    }
    void clear() { overwrite().clear(); }
    template <typename... Args>
    ValueText& assign(Args&&... args) {
        edit().assign(std::forward<Args>(args)...);
        return *this;
    }
    template <typename... Args>
    ValueText& append(Args&&... args) {
        edit().append(std::forward<Args>(args)...);
        return *this;
    }
    template <typename T>
    ValueText& operator+=(const T& more) {
        edit() += more;
        return *this;
    }
    // Moves the text out, leaving the value empty.
    std::string take() {
        std::string out = std::move(edit());
        text_.clear();
        return out;
    }

    // The number the text reads as, when it is known or the text is a plain number.
    bool number(double& out) const {
        if (state_ == State::Text) {
            if (!PlainNumber(text_, number_)) return false;
            state_ = State::Both;
        }
        out = number_;
        return true;
    }
    // The number, when it is known already (the text not read for one).
    bool known(double& out) const {
        if (state_ == State::Text) return false;
        out = number_;
        return true;
    }
    // The whole number of a value stored without its text (which is then the number's digits).
    bool unwritten(double& out) const {
        if (state_ != State::Number) return false;
        out = number_;
        return true;
    }
    // The number of a value stored without its text, whole or a fraction.
    bool unwrittenNumber(double& out) const {
        if (state_ < State::Number) return false;
        out = number_;
        return true;
    }
    // A whole number below 1E+15 in size, stored without its text until one is asked for.
    void setWhole(double whole) {
        number_ = whole + 0.0;  // -0 becomes 0, as its text "0" reads
        state_ = State::Number;
    }
    // A number stored without its text: a whole one below 1E+15 in size, or a fraction that
    // reads back as itself (ReadBackNumber).
    void setNumber(double kept) {
        if (IsShortWhole(kept)) {
            setWhole(kept);
        } else {
            number_ = kept;
            state_ = State::Fraction;
        }
    }

    friend bool operator==(const ValueText& a, std::string_view b) { return a.str() == b; }
    friend bool operator==(const ValueText& a, const std::string& b) { return a.str() == b; }
    friend bool operator==(const ValueText& a, const char* b) { return a.str() == b; }

  private:
    // Text: the text alone; Both: the text and its number; Number and Fraction: the number
    // alone, a whole one or not.
    enum class State : uint8_t { Text, Both, Number, Fraction };
    void write() const {
        if (state_ == State::Number) {
            const WholeDigits digits(number_);
            text_.assign(digits.view());
        } else {
            text_ = NumberToText(number_);
        }
        state_ = State::Both;
    }

    mutable std::string text_;
    mutable double number_ = 0;
    mutable State state_ = State::Text;
};

}  // namespace zoq
