// The number functions of the library. Each argument is a strict number (a text that is no
// number is a type mismatch) and each result is written the usual way; a result that is no
// number (the square root of -1) is an invalid argument, one beyond the doubles an overflow.
// Angles are in radians.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "builtins/Arguments.h"
#include "builtins/Builtins.h"

namespace zoq {

namespace {

using args::List;

template <double (*F)(double)>
void unary(Runtime&, const List& a, VariableRecord& r) {
    args::numberResult(r, F(args::number(a, 0)));
}

double absolute(double x) {
    return std::fabs(x);
}
double squareRoot(double x) {
    return std::sqrt(x);
}
double down(double x) {
    return std::floor(x);
}
double up(double x) {
    return std::ceil(x);
}
double exponential(double x) {
    return std::exp(x);
}
double sine(double x) {
    return std::sin(x);
}
double cosine(double x) {
    return std::cos(x);
}
double tangent(double x) {
    return std::tan(x);
}
double arcTangent(double x) {
    return std::atan(x);
}

// The natural logarithm, of a positive number only.
void log(Runtime&, const List& a, VariableRecord& r) {
    const double x = args::number(a, 0);
    if (!(x > 0)) raiseInvalidArgument();
    args::numberResult(r, std::log(x));
}

void pow(Runtime&, const List& a, VariableRecord& r) {
    args::numberResult(r, std::pow(args::number(a, 0), args::number(a, 1)));
}

void atan2(Runtime&, const List& a, VariableRecord& r) {
    args::numberResult(r, std::atan2(args::number(a, 0), args::number(a, 1)));
}

// min and max of two or more numbers; every argument is read, so any that is no number faults.
void min(Runtime&, const List& a, VariableRecord& r) {
    double least = args::number(a, 0);
    for (size_t i = 1; i < a.size(); ++i)
        least = std::fmin(least, args::number(a, i));
    args::numberResult(r, least);
}

void max(Runtime&, const List& a, VariableRecord& r) {
    double most = args::number(a, 0);
    for (size_t i = 1; i < a.size(); ++i)
        most = std::fmax(most, args::number(a, i));
    args::numberResult(r, most);
}

// x rounded to `digits` places after the point (before it when negative), halves away from zero.
// The rounding works on the decimal digits the number is written with (15 significant ones), so
// that 2.675 rounds to 2.68 as it reads, not down as its nearest double 2.67499999… would.
double roundedTo(double x, int64_t digits) {
    if (!std::isfinite(x)) return x;
    char written[32];
    std::snprintf(written, sizeof written, "%.14e", std::fabs(x));  // d.dddddddddddddde±XX
    std::string mantissa = std::string(1, written[0]) + std::string(written + 2, 14);
    const int64_t exponent = std::atoi(written + 17);
    const int64_t keep = exponent + 1 + digits;  // digits of the mantissa that stay
    if (keep >= 15) return x;
    if (keep < 0) return 0.0;
    const bool up = mantissa[static_cast<size_t>(keep)] >= '5';
    std::string kept = mantissa.substr(0, static_cast<size_t>(keep));
    if (up) {
        size_t i = kept.size();
        while (i > 0 && kept[i - 1] == '9')
            kept[--i] = '0';
        if (i == 0) {
            kept.insert(kept.begin(), '1');
        } else {
            ++kept[i - 1];
        }
    }
    if (kept.empty()) return 0.0;
    const double magnitude =
        std::strtod((kept + "e" + std::to_string(exponent + 1 - keep)).c_str(), nullptr);
    return (x < 0 ? -magnitude : magnitude) + 0.0;
}

void round(Runtime&, const List& a, VariableRecord& r) {
    const double x = args::number(a, 0);
    const int64_t digits = a.size() == 2 ? args::integer(a, 1) : 0;
    args::numberResult(r, roundedTo(x, digits));
}

const BuiltinFunction mathlibrary[] = {
    {"sqrt", 1, 1, unary<squareRoot>},
    {"abs", 1, 1, unary<absolute>},
    {"min", 2, kAnyNumber, min},
    {"max", 2, kAnyNumber, max},
    {"round", 1, 2, round},
    {"floor", 1, 1, unary<down>},
    {"ceil", 1, 1, unary<up>},
    {"pow", 2, 2, pow},
    {"log", 1, 1, log},
    {"exp", 1, 1, unary<exponential>},
    {"sin", 1, 1, unary<sine>},
    {"cos", 1, 1, unary<cosine>},
    {"tan", 1, 1, unary<tangent>},
    {"atan", 1, 1, unary<arcTangent>},
    {"atan2", 2, 2, atan2},
};

}  // namespace

std::span<const BuiltinFunction> MathLibrary() {
    return mathlibrary;
}

}  // namespace zoq
