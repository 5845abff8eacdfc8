// The reference in docs/ as the editor shows it: each `### ` entry of the reference files (a
// built-in `### name(args)`, a statement family `### if, elseif, else, endif`), each row of a
// statement table (| `screenout TEXT;` | … |) and the system variables' paragraph, looked up by
// the name they describe. The files are built into the tool, so hover text and docs are one.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace zoq::lsp {

struct ReferenceEntry {
    std::string title;      // the heading or the statement as written
    bool callable = false;  // the title is `name(args)`
    // A built-in's forms (`mid(text, start)`, `mid(text, start, length)`), each its argument names.
    std::vector<std::vector<std::string>> forms;
    std::string markdown;  // what hover shows
};

class Reference {
  public:
    // Adds the entries of one markdown file; earlier entries of a name win.
    void addDocument(const std::string& markdown);
    // The entry of a name (keys are lower case; built-ins are matched exactly); null if none.
    const ReferenceEntry* find(const std::string& name) const;
    const std::map<std::string, ReferenceEntry>& entries() const { return entries_; }
    // The first section (## or ###) whose text shows the word in code (`newvar x;`), for a
    // keyword that has no entry of its own; null if none does.
    const ReferenceEntry* findMention(const std::string& word) const;

  private:
    void addHeading(const std::string& title, const std::string& body);
    void addTableRow(const std::string& line);
    void addSystemVariables(const std::string& paragraph);
    void put(const std::string& key, const ReferenceEntry& entry);

    std::map<std::string, ReferenceEntry> entries_;
    std::vector<ReferenceEntry> sections_;
};

// The reference files built into the tool.
const Reference& BuiltInReference();
// Their texts: defined by the build, which embeds docs/*.md.
const std::vector<std::string>& EmbeddedReferenceTexts();

}  // namespace zoq::lsp
