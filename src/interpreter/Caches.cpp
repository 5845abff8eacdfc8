#include "interpreter/Caches.h"

#include <cstdlib>
#include <cstring>

#include "expression/Compiled.h"
#include "expression/Stack.h"
#include "quick/Quick.h"

namespace zoq {

BodyCache::BodyCache(const std::string& body)
    : statements(body.size() + 2, 0),
      nextCode(body.size() + 2, 0),
      caseMarks(body.size() + 2, 0),
      caseKinds(body.size() + 2, 0),
      blockKinds(body.size() + 2, 0),
      blockAt(body.size() + 2, 0) {}

namespace {

std::shared_ptr<const QuickPlan> planWithShape(const std::vector<Step>& steps, bool& numberPlan) {
    auto plan = PlanQuick(steps);
    numberPlan = plan && RunsWithoutStack(*plan);
    return plan;
}

}  // namespace

Caches::Caches()
    : quickRunner{planWithShape, RunQuick},
      stacks_(std::make_unique<StackStore>()),
      quick_(MakeQuickStore()) {
    const char* off = std::getenv("ZOQ_NO_CACHE");
    enabled = !(off && std::strcmp(off, "1") == 0);
}

Caches::~Caches() = default;

void Caches::bind(const RunningText& running) {
    const std::string& text = running.str();
    if (!enabled) return;
    // A body's tables cost about fifteen bytes per character before anything is kept in them, and
    // what they keep per statement is many times the statement: a body this large (a script of
    // plain statements, each run once) runs uncached, so that memory stays a small multiple of
    // the script.
    if (text.size() > kLargestCachedBody) {
        bound_ = {};
        return;
    }
    auto found = bodies_.find(text);
    if (found == bodies_.end()) {
        found = bodies_.emplace(text, std::make_unique<BodyCache>(text)).first;
        found->second->text = &found->first;
    }
    rebind(found->second.get(), running);
}

}  // namespace zoq
