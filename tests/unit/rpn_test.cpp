// The tokenizer and the conversion to RPN, on the shapes of text they must tell apart.
#include "expression/Rpn.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Fault.h"
#include "TestRuntime.h"

namespace zoq {
namespace {

using unittest::faultText;

// Joins tokens with single spaces so that a whole list can be compared as one readable text. A
// token that holds a space itself, such as a quoted string, cannot be told from two tokens in the
// result.
std::string joined(const std::vector<std::string>& tokens) {
    std::string line;
    for (const std::string& token : tokens)
        line += (line.empty() ? "" : " ") + token;
    return line;
}

// Gives the text of the Fault that the pass throws. A pass that does not throw yields "(no
// failure)", so a missing refusal shows up as a plain mismatch of messages.
template <typename Pass>
std::string messageOf(Pass pass) {
    try {
        pass();
    } catch (const Fault& fault) {
        return fault.what();
    }
    return "(no failure)";
}

struct TokenCase {
    const char* text;
    const char* tokens;
};

TEST(Tokenize, CutsTextIntoTokens) {
    // A name and the bracket after it form one token, as in max( and list[, which sets a call or
    // subscript apart from a grouping bracket. Characters such as $, @ and ~ are dropped but still
    // separate what stands on either side. Since a typed ~ disappears, the ~ in the lists below
    // can stand for negation.
    const TokenCase cases[] = {
        {"( -5 + 2 )", "( -5 + 2 )"},
        {"( 1.2.3 )", "( 1.2.3 )"},
        {"( .5 )", "( .5 )"},
        {"( a1+zoq.path_x )", "( a1 + zoq.path_x )"},
        {"( max(a, b) )", "( max( a , b ) )"},
        {"( list[i] )", "( list[ i ] )"},
        {"( \"a (b)\" & \"\" )", "( \"a (b)\" & \"\" )"},
        {"( 1 $ 2 ~ @x )", "( 1 2 x )"},
        {"( a<>b != c == d && e || f <= g >= h )", "( a <> b != c == d && e || f <= g >= h )"},
        {"( x++ + --y )", "( x ++ + -- y )"},
        {"( a | b )", "( a | b )"},
        {"( a\tb\r\nc )", "( a b c )"},
    };
    for (const TokenCase& c : cases)
        EXPECT_EQ(joined(Tokenize(c.text)), c.tokens) << c.text;
}

// A "-" that can only be a sign folds into a number literal or negates the operand after it;
// after an operand, ")", "]", "++" or "--" it subtracts.
TEST(Tokenize, TellsSignsFromSubtractions) {
    // Before a number literal the sign becomes part of the token; before a name, call, bracket or
    // string it becomes the token ~. Pairs of signs cancel: in "3 - - - 2" the first minus
    // subtracts, the other two make a plus, and "3 - 2" remains. "-0" is written as 0.
    const TokenCase cases[] = {
        {"( 2*-3 )", "( 2 * -3 )"},
        {"( 3 - -2 )", "( 3 - -2 )"},
        {"( (-3) )", "( ( -3 ) )"},
        {"( int(-2.5) )", "( int( -2.5 ) )"},
        {"( list[-1] )", "( list[ -1 ] )"},
        {"( f(1, -2) )", "( f( 1 , -2 ) )"},
        {"( x >= -1 )", "( x >= -1 )"},
        {"( x <= -1 || y == -2 && z <> -3 )", "( x <= -1 || y == -2 && z <> -3 )"},
        {"( x != -1 )", "( x != -1 )"},
        {"( -0 )", "( 0 )"},
        {"( (x) - 1 )", "( ( x ) - 1 )"},
        {"( a[1] - 1 )", "( a[ 1 ] - 1 )"},
        {"( x++ - 1 )", "( x ++ - 1 )"},
        {"( x - 1 )", "( x - 1 )"},
        {"( -x )", "( ~ x )"},
        {"( 2 * -f(1) )", "( 2 * ~ f( 1 ) )"},
        {"( -(a) )", "( ~ ( a ) )"},
        {"( -a[1] )", "( ~ a[ 1 ] )"},
        {"( -\"5\" )", "( ~ \"5\" )"},
        {"( -x + 3 )", "( ~ x + 3 )"},
        {"( - -3 )", "( 3 )"},
        {"( 3 - - - 2 )", "( 3 - 2 )"},
    };
    for (const TokenCase& c : cases)
        EXPECT_EQ(joined(Tokenize(c.text)), c.tokens) << c.text;
}

struct FailureCase {
    const char* text;
    const char* message;
};

TEST(Tokenize, RefusesMisplacedBracketsAndOpenQuotes) {
    // A round bracket may not follow a number or a string. A square bracket must come directly
    // after a name, so one after a literal, an operator, a comma, a closing bracket or nothing at
    // all is refused.
    const FailureCase cases[] = {
        {"( 5(3) )", "Invalid expression with parenthesis"},
        {"( -5(3) )", "Invalid expression with parenthesis"},
        {"( \"x\"(1) )", "Invalid expression with parenthesis"},
        {"( \"x\"[0] )", "Invalid expression with brackets"},
        {"( 5[1] )", "Invalid expression with brackets"},
        {"( a + [1] )", "Invalid expression with brackets"},
        {"( a && [1] )", "Invalid expression with brackets"},
        {"( (a)[1] )", "Invalid expression with brackets"},
        {"( a[1][2] )", "Invalid expression with brackets"},
        {"( f(1, [2]) )", "Invalid expression with brackets"},
        {"[1]", "Invalid expression with brackets"},
        {"( \"abc )", "Expected end-quote"},
        {"( \"a\" & \"b )", "Expected end-quote"},
    };
    for (const FailureCase& c : cases) {
        EXPECT_EQ(messageOf([&] { Tokenize(c.text); }), c.message) << c.text;
    }
}

struct RpnCase {
    const char* text;
    // Chooses how a single = is read: as a comparison when true, as in a condition, and as an
    // assignment when false.
    bool equalsCompares;
    const char* rpn;
};

TEST(ConvertToRpn, OrdersOperandsBeforeTheirOperators) {
    // Operators of equal rank group from the left: 2^3^2 becomes "2 3 ^ 2 ^", which is 8^2 = 64.
    // For a call or subscript the closing bracket comes out first and marks where the arguments
    // begin, so f() is ") f(" and f(1, 2) is ") 1 2 f(". With = as comparison, "a = 1 && b = 2"
    // compares twice and then joins; as assignment = ranks below &&, so 1 && b is worked out
    // first. Brackets left open are accepted and the waiting operators still come out.
    const RpnCase cases[] = {
        {"max(a, b+1) * 2", false, ") a b 1 + max( 2 *"},
        {"list[i+1]", false, "] i 1 + list["},
        {"1 + 2 * 3 & 4", false, "1 2 3 * + 4 &"},
        {"10 / 4 * 2", false, "10 4 / 2 *"},
        {"2^3^2", false, "2 3 ^ 2 ^"},
        {"2*-3", false, "2 -3 *"},
        {"3 - -2", false, "3 -2 -"},
        {"(-3)", false, "-3"},
        {"x >= -1", false, "x -1 >="},
        {"(1+2", false, "1 2 +"},
        {"x * (3 +", false, "x 3 + *"},
        {"1 + (2 * (3", false, "1 2 3 * +"},
        {"f(1, (2", false, ") 1 2"},
        {"f()", false, ") f("},
        {"f(1, 2)", false, ") 1 2 f("},
        {"f(g(1), h[2])", false, ") ) 1 g( ] 2 h[ f("},
        {"a[b[1]]", false, "] ] 1 b[ a["},
        {"a = b = 3", false, "a b = 3 ="},
        {"a = 1 && b = 2", true, "a 1 = b 2 = &&"},
        {"a = 1 && b = 2", false, "a 1 b && = 2 ="},
        {"x < 1 || y >= 2", true, "x 1 < y 2 >= ||"},
        {"x == y", false, "x y =="},
        {"x++", false, "x ++"},
        {"++x", false, "x ++"},
        {"a | b", false, "a b |"},
        {"  x  ", false, "x"},
    };
    for (const RpnCase& c : cases) {
        EXPECT_EQ(joined(ConvertToRpn(c.text, c.equalsCompares)), c.rpn) << c.text;
    }
}

// Prefix operators push without popping, so they bind to the operand that follows them.
TEST(ConvertToRpn, PlacesPrefixOperatorsAfterTheirOperand) {
    // In "2 ^ !x" the ^ ranks above !, yet it has to wait until x and ! are out; popping it early
    // would give "2 ^ x !", with one operand too few for ^. Negation ranks between * and ^: "-x *
    // 3" negates x first, while "-x ^ 2" negates the power, so x = 3 gives -9.
    const RpnCase cases[] = {
        {"!x", false, "x !"},
        {"!!x", false, "x ! !"},
        {"!!!x & 1", false, "x ! ! ! 1 &"},
        {"a * !b", false, "a b ! *"},
        {"2 ^ !x", false, "2 x ! ^"},
        {"-x * 3", false, "x ~ 3 *"},
        {"2 * -x", false, "2 x ~ *"},
        {"-x ^ 2", false, "x 2 ^ ~"},
        {"2 ^ -x", false, "2 x ~ ^"},
        {"-(1 + 2) * 3", false, "1 2 + ~ 3 *"},
        {"-f(x) + 1", false, ") x f( ~ 1 +"},
    };
    for (const RpnCase& c : cases) {
        EXPECT_EQ(joined(ConvertToRpn(c.text, c.equalsCompares)), c.rpn) << c.text;
    }
}

TEST(ConvertToRpn, GivesOneEmptyTextForNothing) {
    // An expression without content gives one empty token and not an empty list, so there is a
    // first token to read even here.
    for (const char* text : {"", "   ", "()", "(())", "$"}) {
        EXPECT_EQ(ConvertToRpn(text, false), std::vector<std::string>{""}) << text;
    }
}

TEST(ConvertToRpn, RefusesOperandsWithoutOperatorAndStrayClosers) {
    // The text is taken from the fault itself, so the test follows its wording. It must be a named
    // string that outlives the table, which keeps bare pointers into it.
    const std::string subscript = faultText(raiseSubscriptOutOfRange);
    // Two operands in a row are refused even when a dropped character stood between them, as in "1
    // $ 2". A closing bracket with no opener ends in the subscript fault, whichever kind it is.
    const FailureCase cases[] = {
        {"a b", "Invalid expression: missing operator"},
        {"2x", "Invalid expression: missing operator"},
        {"1 $ 2", "Invalid expression: missing operator"},
        {"\"a\" \"b\"", "Invalid expression: missing operator"},
        {"-x y", "Invalid expression: missing operator"},
        {"5(3)", "Invalid expression with parenthesis"},
        {"1+2)", subscript.c_str()},
        {"a]", subscript.c_str()},
    };
    for (const FailureCase& c : cases) {
        EXPECT_EQ(messageOf([&] { ConvertToRpn(c.text, false); }), c.message) << c.text;
    }
}

TEST(OperatorPrecedence, RanksEveryOperator) {
    // A higher rank binds tighter, and 0 marks a token that has no rank. The two columns differ
    // for = alone: 2 puts it below || and && in a statement, 5 puts it level with == in a
    // condition.
    const struct {
        const char* token;
        int statement;
        int condition;
    } cases[] = {
        {"=", 2, 5},   {"||", 3, 3},  {"&&", 4, 4},  {"==", 5, 5},   {"!=", 5, 5},   {"<>", 5, 5},
        {"<", 6, 6},   {">=", 6, 6},  {"&", 7, 7},   {"+", 8, 8},    {"-", 8, 8},    {"%", 9, 9},
        {"\\", 9, 9},  {"!", 10, 10}, {"^", 11, 11}, {"++", 12, 12}, {"--", 12, 12}, {"(", 13, 13},
        {"]", 13, 13}, {"|", 0, 0},   {"x", 0, 0},   {"f(", 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(OperatorPrecedence(c.token, false), c.statement) << c.token;
        EXPECT_EQ(OperatorPrecedence(c.token, true), c.condition) << c.token;
    }
}

TEST(OperatorTests, ClassifyCharactersAndTokens) {
    // The second argument decides whether brackets count as operators too; for the signs
    // themselves it makes no difference.
    for (const char* op : {"+", "-", "*", "/", "\\", "&", "^", "%", "<", ">", "=", "!", "|", ","}) {
        EXPECT_TRUE(IsOperatorToken(op, false)) << op;
        EXPECT_TRUE(IsOperatorToken(op, true)) << op;
    }
    for (const char* bracket : {"(", ")", "[", "]"}) {
        EXPECT_FALSE(IsOperatorToken(bracket, false)) << bracket;
        EXPECT_TRUE(IsOperatorToken(bracket, true)) << bracket;
    }
    // The test knows single signs, so ++ and && are refused here and belong to IsTwoCharOperator.
    for (const char* other : {"", "a", "++", "&&", "~", "$", " "}) {
        EXPECT_FALSE(IsOperatorToken(other, true)) << other;
    }
    for (const char* two : {"++", "--", ">=", "<=", "!=", "<>", "||", "&&", "=="}) {
        EXPECT_TRUE(IsTwoCharOperator(two)) << two;
    }
    for (const char* other : {"=>", "=<", "+-", "**", "><", "|", "+"}) {
        EXPECT_FALSE(IsTwoCharOperator(other)) << other;
    }
    for (char c : std::string("AZaz09_."))
        EXPECT_TRUE(IsNameChar(c)) << c;
    // The last byte lies outside ASCII and is negative where char is signed, so it must not be
    // used as an index or range check without care.
    for (char c : std::string("@[]( -\"$\xE9"))
        EXPECT_FALSE(IsNameChar(c)) << c;
    for (const char* op : {"+", "-", "*", "/", "\\", "&", ">", "<", "=", "^", "%"}) {
        EXPECT_TRUE(IsSimpleOperator(op)) << op;
    }
    // Unlike IsOperatorToken, this test leaves out !, | and the comma.
    for (const char* other : {"!", "|", ",", "==", "++", "", "a"}) {
        EXPECT_FALSE(IsSimpleOperator(other)) << other;
    }
}

}  // namespace
}  // namespace zoq
