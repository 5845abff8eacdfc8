// The prompt on a terminal: line editing and history through libedit, the history kept in the
// user's data folder between sessions, Tab completing the word being typed. A module of its own
// (startup/qt/ModuleParts.h), so that only the prompt loads libedit. A block is one item of the
// history: Up recalls it whole, and its lines are read one after the other.
#pragma once

#include <deque>
#include <string>

#include "repl/LineSource.h"

namespace zoq {

class EditLineSource : public LineSource {
  public:
    explicit EditLineSource(std::string historyFile);
    ~EditLineSource() override;
    std::optional<std::string> readLine(bool continuation) override;
    // Writes the history file (also done when the source goes away).
    void saveHistory() override;
    void remember(const std::string& entry) override;
    bool interactive() const override { return true; }
    void setPrompt(const std::string& prompt) override { prompt_ = prompt; }
    // The session's entries so far and the lines of the open entry, which Tab reads before the
    // line being typed.
    std::string context() const { return session_ + entry_; }

  private:
    std::string historyFile_;
    std::string prompt_ = "zoq> ";
    std::string session_;
    std::string entry_;
    std::deque<std::string> recalled_;  // the further lines of a block taken from the history
};

}  // namespace zoq
