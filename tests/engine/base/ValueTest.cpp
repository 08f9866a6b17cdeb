/*
 * Checks how a Value converts to int and text whatever type it holds, and that containers are
 * copied in depth, so changing a copy leaves its source alone.
 */
#include "engine/base/Value.h"

#include <gtest/gtest.h>

using ht::Value;
using ht::ValueMap;
using ht::ValueVector;

TEST(Value, IntConversionFollowsAtoi) {
    struct Case { Value value; int expected; };
    // Text is read up to the first character that is no digit, after leading blanks, so " 8xyz"
    // gives 8. Doubles lose their fraction towards zero, and numbers out of range stop at the int
    // limits.
    const Case cases[] = {
        {Value(42), 42},        {Value("17"), 17},       {Value(" 8xyz"), 8},
        {Value("abc"), 0},      {Value(""), 0},          {Value(-3.9), -3},
        {Value(true), 1},       {Value(), 0},            {Value(ValueMap{}), 0},
        {Value(1e12), 2147483647}, {Value(-1e12), -2147483647 - 1}, {Value("99999999999"), 2147483647},
    };
    for (const auto& c : cases) EXPECT_EQ(c.value.asInt(), c.expected) << c.value.getDescription();
}

TEST(Value, TextConversion) {
    EXPECT_EQ(Value(12).asString(), "12");
    EXPECT_EQ(Value(0.5).asString(), "0.5");
    EXPECT_EQ(Value(false).asString(), "false");
    EXPECT_EQ(Value("あいう").asString(), "あいう");
    EXPECT_EQ(Value(ValueVector{Value(1)}).asString(), "");
}

TEST(Value, ContainersCopyDeeplyAndCompare) {
    ValueMap row{{"disp", Value(1)}, {"text", Value("こんにちは")}};
    Value a(ValueVector{Value(row), Value(row)});
    Value b = a;
    // Writes two levels down in the copy; a shared inner map would turn the 1 in the source into
    // 2.
    b.asValueVector()[0].asValueMap()["disp"] = Value(2);
    EXPECT_EQ(a.asValueVector()[0].asValueMap().at("disp").asInt(), 1);
    EXPECT_NE(a, b);
    Value moved = std::move(b);
    EXPECT_EQ(moved.asValueVector().size(), 2u);
    // Asking an int for its map yields an empty one.
    EXPECT_TRUE(Value(5).asValueMap().empty());
}
