#include "builtins/Format.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "builtins/Arguments.h"

namespace zoq {

namespace {

// One conversion as the pattern writes it.
struct Conversion {
    std::string flags;
    int64_t width = -1;  // -1: none
    int64_t precision = -1;
    char type = 0;
    bool leftAlign() const { return flags.find('-') != std::string::npos; }
};

class Formatter {
  public:
    Formatter(const std::string& pattern, std::span<const VariableRecord> values)
        : pattern_(pattern), values_(values) {}
    std::string run();

  private:
    const std::string& nextValue() {
        if (next_ >= values_.size()) raiseInvalidArgument();
        return values_[next_++].Value;
    }
    int64_t digits();
    Conversion read();
    void convert(const Conversion& c);
    void pad(const Conversion& c, const std::string& text);
    void printed(const Conversion& c, const char* length, ...);
    void append(const std::string& text) {
        args::checkLength(static_cast<int64_t>(out_.size() + text.size()));
        out_ += text;
    }

    const std::string& pattern_;
    std::span<const VariableRecord> values_;
    size_t at_ = 0;
    size_t next_ = 0;
    std::string out_;
};

// A width or a precision written in digits; one longer than any text is out of string space.
int64_t Formatter::digits() {
    int64_t n = 0;
    while (at_ < pattern_.size() && pattern_[at_] >= '0' && pattern_[at_] <= '9') {
        n = n * 10 + (pattern_[at_++] - '0');
        if (n > args::kMaxTextLength) raiseOutOfStringSpace();
    }
    return n;
}

// From after the `%` to the conversion's letter, the `*` values taken as C takes them: a
// negative width aligns left, a negative precision is none.
Conversion Formatter::read() {
    Conversion c;
    while (at_ < pattern_.size() &&
           std::string_view("-+ #0").find(pattern_[at_]) != std::string_view::npos)
        c.flags += pattern_[at_++];
    if (at_ < pattern_.size() && pattern_[at_] == '*') {
        ++at_;
        const int64_t w = StrictInteger32(nextValue());
        if (w < 0) c.flags += '-';
        c.width = std::llabs(w);
        args::checkLength(c.width);
    } else if (at_ < pattern_.size() && pattern_[at_] >= '0' && pattern_[at_] <= '9') {
        c.width = digits();
    }
    if (at_ < pattern_.size() && pattern_[at_] == '.') {
        ++at_;
        if (at_ < pattern_.size() && pattern_[at_] == '*') {
            ++at_;
            const int64_t p = StrictInteger32(nextValue());
            c.precision = p < 0 ? -1 : p;
            args::checkLength(c.precision);
        } else {
            c.precision = digits();
        }
    }
    if (at_ == pattern_.size()) raiseInvalidArgument();
    c.type = pattern_[at_++];
    return c;
}

// The text within the width: blanks before it, or after it when aligned left.
void Formatter::pad(const Conversion& c, const std::string& text) {
    const int64_t size = static_cast<int64_t>(text.size());
    if (c.width <= size) return append(text);
    const std::string blanks(static_cast<size_t>(c.width - size), ' ');
    append(c.leftAlign() ? text + blanks : blanks + text);
}

// C's own conversion of one number, with the flags, width and precision as written.
void Formatter::printed(const Conversion& c, const char* length, ...) {
    std::string directive = "%" + c.flags;
    if (c.width >= 0) directive += IntText(c.width);
    if (c.precision >= 0) directive += "." + IntText(c.precision);
    directive += length;
    directive += c.type;
    va_list values;
    va_start(values, length);
    va_list again;
    va_copy(again, values);
    const int size = std::vsnprintf(nullptr, 0, directive.c_str(), values);
    va_end(values);
    if (size < 0) {
        va_end(again);
        raiseOutOfStringSpace();
    }
    args::checkLength(static_cast<int64_t>(out_.size()) + size);
    std::string text(static_cast<size_t>(size) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), directive.c_str(), again);
    va_end(again);
    text.pop_back();
    out_ += text;
}

// A strict number rounded half to even into 64 bits.
long long integerValue(const std::string& text) {
    const double x = std::nearbyint(StrictNumber(text));
    if (!(x >= -9223372036854775808.0 && x < 9223372036854775808.0)) raiseOverflow();
    return static_cast<long long>(x);
}

// A negative number for an unsigned conversion: its two's complement, in 32 bits when it fits
// in them (as `hex` writes it), else in 64.
unsigned long long unsignedValue(long long n) {
    if (n < 0 && n >= INT32_MIN) return static_cast<uint32_t>(static_cast<int32_t>(n));
    return static_cast<unsigned long long>(n);
}

void Formatter::convert(const Conversion& c) {
    switch (c.type) {
        case 'd':
        case 'i':
            return printed(c, "ll", integerValue(nextValue()));
        case 'u':
        case 'x':
        case 'X':
        case 'o':
            return printed(c, "ll", unsignedValue(integerValue(nextValue())));
        case 'e':
        case 'f':
        case 'g':
            return printed(c, "", StrictNumber(nextValue()));
        case 's': {
            const std::string& text = nextValue();
            const size_t n = c.precision < 0
                                 ? text.size()
                                 : std::min(text.size(), static_cast<size_t>(c.precision));
            return pad(c, text.substr(0, n));
        }
        case 'c': {
            const int32_t code = StrictInteger32(nextValue());
            if (code < 0 || code > 255) raiseInvalidArgument();
            return pad(c, std::string(1, static_cast<char>(static_cast<unsigned char>(code))));
        }
        default:
            raiseInvalidArgument();
    }
}

std::string Formatter::run() {
    while (at_ < pattern_.size()) {
        const size_t percent = pattern_.find('%', at_);
        if (percent == std::string::npos) {
            append(pattern_.substr(at_));
            break;
        }
        append(pattern_.substr(at_, percent - at_));
        at_ = percent + 1;
        if (at_ < pattern_.size() && pattern_[at_] == '%') {
            ++at_;
            append("%");
            continue;
        }
        convert(read());
    }
    return std::move(out_);
}

}  // namespace

std::string FormatValues(const std::string& pattern, std::span<const VariableRecord> values) {
    return Formatter(pattern, values).run();
}

}  // namespace zoq
