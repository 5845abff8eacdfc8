// A runtime for unit tests of the expression engine and its neighbours, as start-up leaves it
// for plain code: pid 1 running, the system variables created, no window. The error dialog ends
// the "program" by throwing DialogShown, so a test sees the report that would have ended it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Fault.h"
#include "Runtime.h"
#include "TestSeams.h"
#include "expression/Evaluator.h"
#include "variables/Value.h"
#include "variables/Variables.h"

namespace zoq::unittest {

using test::DialogShown;

class TestRuntime {
  public:
    TestRuntime() {
        test::wireRuntime(rt, frontend_, dialog_);
        rt.CurrentPid = 1;
        rt.PidCounter = 1;
        rt.Running = true;
        const char* const system[][2] = {{"zoq.crlf", "\r\n"},
                                         {"zoq.args", "one two"},
                                         {"True", "1"},
                                         {"False", "0"},
                                         {"zoq.command", "one two"}};
        for (const auto& [name, value] : system) {
            CreateVariable(rt, name, value, "zoq.global", -1, false);
        }
    }

    // A variable of the running pid, or a global; an array when the name carries "[n]".
    void let(const std::string& name, const std::string& value = std::string(),
             bool global = false) {
        CreateVariable(rt, name, value, global ? "zoq.global" : "main",
                       global ? int16_t{-1} : rt.CurrentPid, false);
    }
    // An array holding exactly these elements.
    void letArray(const std::string& name, const std::vector<std::string>& elements,
                  bool global = false) {
        let(name + "[" + IntText(int64_t(elements.size()) - 1) + "]", "", global);
        VariableRecord& array = record(name);
        for (size_t i = 0; i < elements.size(); ++i)
            array.Elements.mutableAt(int64_t(i)) = elements[i];
    }
    // A script function; the script then runs in functions mode.
    void defineFunction(const std::string& name, const std::string& params,
                        const std::string& body) {
        FunctionRecord& function = rt.FunctionTable.emplace_back();
        function.Name = name;
        function.Params = params;
        function.Body = body;
        rt.FunctionCount = static_cast<int32_t>(rt.FunctionTable.size() - 1);
        rt.HasFunctions = true;
    }

    VariableRecord& record(const std::string& name) {
        const int32_t slot = FindVariable(rt, name, false);
        EXPECT_GT(slot, 0) << name;
        return rt.VariableTable.at(static_cast<size_t>(slot > 0 ? slot : 0));
    }
    std::string value(const std::string& name) { return record(name).Value; }
    std::string element(const std::string& name, int64_t i) { return record(name).Elements.at(i); }

    // The value of the expression; an error dialog on the way propagates as DialogShown.
    std::string eval(const std::string& expression, bool equalsCompares = false) {
        std::string text = expression;
        return EvaluateExpression(rt, text, equalsCompares);
    }
    // What the dialog showed for an expression that must fail.
    ErrorDialogContent failure(const std::string& expression, bool equalsCompares = false) {
        try {
            const std::string result = eval(expression, equalsCompares);
            ADD_FAILURE() << expression << " gave " << result << " without an error";
        } catch (const DialogShown& shown) {
            return shown.content;
        }
        return ErrorDialogContent();
    }

    Runtime rt;

  private:
    test::MemoryFrontend frontend_;
    test::ThrowingDialog dialog_;
};

// The description the platform gives a fault.
template <typename Raise>
std::string faultText(Raise raise) {
    try {
        raise();
    } catch (const Fault& fault) {
        return fault.what();
    }
    return std::string();
}

}  // namespace zoq::unittest
