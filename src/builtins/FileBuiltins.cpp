// The file built-ins: whole files, numbered files in four modes, and the file system. File
// numbers are argument 0 wherever a built-in takes one; paths are handed over as host paths.
#include "builtins/Arguments.h"
#include "builtins/Builtins.h"
#include "files/FileFaults.h"
#include "files/FileSystem.h"
#include "files/Paths.h"
#include "files/Workers.h"

namespace zoq {

namespace {

using args::List;

// The open file named by argument 0.
OpenFile& numbered(Runtime& rt, const List& a) {
    return rt.files.at(args::integer16(a, 0));
}

// Gives the file of argument 0 if its mode is one of those listed. Nothing is returned after the
// loop, so raiseBadFileMode has to leave by a fault.
OpenFile& inMode(Runtime& rt, const List& a, std::initializer_list<FileMode> modes) {
    OpenFile& file = numbered(rt, a);
    for (FileMode mode : modes) {
        if (file.mode() == mode) return file;
    }
    raiseBadFileMode();
}

std::string path(const List& a, size_t i) {
    return HostPath(args::textOf(a, i));
}

void fileexist(Runtime&, const List& a, VariableRecord& r) {
    args::truth(r, FileExists(path(a, 0)));
}

void direxist(Runtime&, const List& a, VariableRecord& r) {
    args::truth(r, DirExists(path(a, 0)));
}

void readfile(Runtime& rt, const List& a, VariableRecord& r) {
    r.Value = ReadWholeFile(rt, args::textOf(a, 0));
}

void f_open(Runtime& rt, const List& a, VariableRecord& r) {
    args::integerText(r, OpenScriptFile(rt, args::textOf(a, 0), args::textOf(a, 1)));
}

void f_out(Runtime& rt, const List& a, VariableRecord&) {
    inMode(rt, a, {FileMode::Output, FileMode::Append}).writeLine(args::textOf(a, 1));
}

void f_close(Runtime& rt, const List& a, VariableRecord&) {
    rt.files.close(args::integer16(a, 0));
}

// The line is read straight into the result's text; a false return from readLine becomes a fault,
// so scripts test eof first.
void f_linein(Runtime& rt, const List& a, VariableRecord& r) {
    if (!inMode(rt, a, {FileMode::Input}).readLine(r.Value.edit())) raiseInputPastEnd();
}

void f_in(Runtime& rt, const List& a, VariableRecord& r) {
    if (!inMode(rt, a, {FileMode::Input}).readItem(r.Value.edit())) raiseInputPastEnd();
}

void f_getchunk(Runtime& rt, const List& a, VariableRecord& r) {
    OpenFile& file = inMode(rt, a, {FileMode::Binary});
    const int32_t count = toInt32(NumericValue(args::textOf(a, 1)));
    if (count < 0) raiseInvalidArgument();
    r.Value = file.readBytes(static_cast<size_t>(count));
}

// Like lof and loc, this takes a file in whichever mode it is open.
void eof(Runtime& rt, const List& a, VariableRecord& r) {
    args::truth(r, numbered(rt, a).atEnd());
}

void lof(Runtime& rt, const List& a, VariableRecord& r) {
    args::integerText(r, numbered(rt, a).length());
}

// Binary files count bytes; the line modes count in records of 128 bytes.
void loc(Runtime& rt, const List& a, VariableRecord& r) {
    OpenFile& file = numbered(rt, a);
    const int64_t position = file.position();
    // Position 300 gives 300 in a binary file and 2 in the other modes; there, positions below 128
    // give 0.
    args::integerText(r, file.mode() == FileMode::Binary ? position : position / 128);
}

void filelen(Runtime& rt, const List& a, VariableRecord& r) {
    // Output still buffered in open files has to reach the disk first, or the length would leave
    // it out.
    rt.files.flushAll();
    args::integerText(r, FileLength(path(a, 0)));
}

void makedir(Runtime&, const List& a, VariableRecord&) {
    MakeFolder(path(a, 0));
}

// A file the run holds open is neither replaced nor renamed under it.
void copyfile(Runtime& rt, const List& a, VariableRecord&) {
    // The source may be a file this run is still writing, so its buffered output is flushed before
    // the copy. Only the target is tested for being open.
    rt.files.flushAll();
    if (rt.files.holdsPath(path(a, 1))) raiseFileAlreadyOpen();
    CopyFileReplacing(path(a, 0), path(a, 1));
}

// Here the source is the one that must not be open; the target is left to RenameNoReplace.
void rename(Runtime& rt, const List& a, VariableRecord&) {
    if (rt.files.holdsPath(path(a, 0))) raiseFileAlreadyOpen();
    RenameNoReplace(path(a, 0), path(a, 1));
}

// The dispatcher checks these counts before it calls a row, so the functions above read their
// arguments by index without testing the size. It also leaves this family out of computesOnly:
// under checkOnly no row here runs and the result stays empty.
const BuiltinFunction kFileBuiltins[] = {
    {"fileexist", 1, 1, fileexist},
    {"direxist", 1, 1, direxist},
    {"readfile", 1, 1, readfile},
    {"f_open", 2, 2, f_open},
    {"f_out", 2, 2, f_out},
    {"f_close", 1, 1, f_close},
    {"f_linein", 1, 1, f_linein},
    {"f_in", 1, 1, f_in},
    {"f_getchunk", 2, 2, f_getchunk},
    {"eof", 1, 1, eof},
    {"lof", 1, 1, lof},
    {"loc", 1, 1, loc},
    {"filelen", 1, 1, filelen},
    {"makedir", 1, 1, makedir},
    {"copyfile", 2, 2, copyfile},
    {"rename", 2, 2, rename},
};

}  // namespace

std::span<const BuiltinFunction> FileBuiltins() {
    return kFileBuiltins;
}

}  // namespace zoq
