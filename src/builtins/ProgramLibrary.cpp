// The program's own functions in the library: its command-line words, the status it ends with,
// the environment, the time since it started and the local date and time.
#include <chrono>
#include <cstdlib>
#include <ctime>

#include "builtins/Arguments.h"
#include "builtins/Builtins.h"

namespace zoq {

namespace {

using args::List;

// args(): each word of the command line an element, as the program was given them.
void args_(Runtime& rt, const List&, VariableRecord& r) {
    args::arrayResult(r, rt.commandWords);
}

// exitcode(n): the status of a normal end from now on, 0 to 255. The error dialog still ends
// the program with 1.
void exitcode(Runtime& rt, const List& a, VariableRecord&) {
    const int32_t status = args::integer(a, 0);
    if (status < 0 || status > 255) raiseInvalidArgument();
    rt.exitStatus = status;
}

// getenv(name): the empty text for a variable the environment does not have.
void getenv_(Runtime&, const List& a, VariableRecord& r) {
    const std::string& name = args::textOf(a, 0);
    if (name.find_first_of(std::string_view("=\0", 2)) != std::string::npos) return;  // no name
    if (const char* value = std::getenv(name.c_str())) r.Value = std::string(value);
}

// clock(): milliseconds since the program started, with their fraction.
void clock_(Runtime& rt, const List&, VariableRecord& r) {
    const std::chrono::duration<double, std::milli> since =
        std::chrono::steady_clock::now() - rt.startedAt;
    args::numberResult(r, since.count());
}

// One piece of a date pattern without a zero byte. strftime gives 0 for a result that does not
// fit and for an empty one alike: a first character that is no field tells them apart.
std::string strftimeText(const std::string& piece, const std::tm& local) {
    const std::string pattern = " " + piece;
    for (size_t room = 2 * pattern.size() + 64;; room *= 2) {
        args::checkLength(static_cast<int64_t>(room));
        std::string out(room, '\0');
        const size_t length = std::strftime(out.data(), out.size(), pattern.c_str(), &local);
        if (length > 0) return out.substr(1, length - 1);
    }
}

// date(pattern): the local time through strftime's fields (%Y-%m-%d %H:%M:%S); any other text
// of the pattern stays as it is, zero bytes too.
void date(Runtime&, const List& a, VariableRecord& r) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const std::string& pattern = args::textOf(a, 0);
    std::string out;
    for (size_t from = 0;;) {
        const size_t zero = pattern.find('\0', from);
        out += strftimeText(pattern.substr(from, zero - from), local);
        if (zero == std::string::npos) break;
        out += '\0';
        from = zero + 1;
    }
    r.Value = std::move(out);
}

const BuiltinFunction programlibrary[] = {
    {"args", 0, 0, args_},   {"exitcode", 1, 1, exitcode}, {"getenv", 1, 1, getenv_},
    {"clock", 0, 0, clock_}, {"date", 1, 1, date},
};

}  // namespace

std::span<const BuiltinFunction> ProgramLibrary() {
    return programlibrary;
}

}  // namespace zoq
