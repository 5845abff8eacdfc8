// The prompt on a terminal: line editing and history through libedit, the history kept in the
// user's data folder between sessions. A module of its own (startup/qt/ModuleParts.h), so that
// only the prompt loads libedit.
#pragma once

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

  private:
    std::string historyFile_;
};

}  // namespace zoq
