// The headless front end: the terminal text lives in memory, every character appended to it goes
// to stdout at once, input lines come from stdin and message boxes go to stderr. Waiting happens
// in the run's event loop, so socket events keep arriving while a script waits for a line.
#pragma once

#include <memory>
#include <string>

#include "Runtime.h"
#include "terminal/Frontend.h"

namespace zoq {

class HeadlessFrontend : public Frontend {
  public:
    explicit HeadlessFrontend(Runtime& rt);
    ~HeadlessFrontend() override;

    void setLocked(bool locked) override;
    void processEvents() override;
    void waitForEvents(int maxMilliseconds) override;
    void messageBox(const std::string& text, const std::string& title, BoxIcon icon) override;
    // Reads stdin one byte at a time, so that an input takes no byte after its line: the prompt
    // (zoq repl) reads its next entry from the same stdin.
    void readNoFurtherThanALine() { byteAtATime_ = true; }

  protected:
    void textChanged(const std::string* appended) override;

  private:
    // What stdin is read for: the open input line (a line, or one key for getch) or pak;'s key.
    enum class Want { Nothing, Input, AnyKey };
    enum class Read { Data, Again, End };

    void armKeyWait();
    void startReading(Want want);
    void serve();
    void onReadable();
    bool deliver();
    bool deliverLine();
    bool deliverKey();
    bool deliverAnyKey();
    bool takeLine(std::string& line);
    void finishInput(std::string& typed, const std::string& shown);
    void endOfInput();
    Read readMore();

    Runtime& rt_;
    int stdinWatch_ = -1;  // the loop's watch on stdin, enabled while a read waits for bytes
    // What the work posted to the loop holds on to: once this front end is gone, it does nothing.
    std::shared_ptr<HeadlessFrontend*> self_;
    std::string pending_;  // bytes read from stdin and not yet taken
    size_t searched_ = 0;  // how much of pending_ is known to hold no line feed
    Want want_ = Want::Nothing;
    bool atEnd_ = false;
    bool pollable_ = false;        // a pipe, socket or terminal: read when the loop says so
    bool echoInput_ = true;        // stdin is no terminal, so nobody has echoed the typed line yet
    bool silent_ = false;          // the text grows without going to stdout
    bool closeRequested_ = false;  // the end of stdin has closed the program once
    bool byteAtATime_ = false;
};

}  // namespace zoq
