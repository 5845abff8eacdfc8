// newvar and resize.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "interpreter/Statement.h"
#include "variables/Variables.h"

namespace zoq {

struct CompiledExpression;

// A newvar's list as the statement reads it, split at its commas once: each piece's name as
// CreateVariable takes it and the text of its initial value, with the conversion that evaluated
// it once one has.
struct NewvarList {
    int32_t end = 0;  // the position just past the ";"
    struct Local {
        Parameter name;
        std::string value;
        mutable std::shared_ptr<const CompiledExpression> compiled;
    };
    std::vector<Local> locals;
};

Ending NewvarStatement(Runtime& rt, BodyRun& run);
Ending ResizeStatement(Runtime& rt, BodyRun& run);

}  // namespace zoq
