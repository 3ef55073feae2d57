/*
 * Checks the error set: entries sort by line number and then text, and a second entry with the
 * same line and text is dropped, so the first one's warning flag stays.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "External/tinctor/Library/ShaderErrors.h"

namespace
{

TEST(ShaderErrorSet, OrderedByLineThenTextWithDuplicatesDropped)
{
    Tinctor::ShaderErrors errors;
    Tinctor::AddShaderError(errors, "b", 2, true);
    Tinctor::AddShaderError(errors, "a", 2, false);
    Tinctor::AddShaderError(errors, "z", -1, false, true);
    Tinctor::AddShaderError(errors, "a", 2, true, true);   // same line and text: not added
    Tinctor::AddShaderError(errors, "A", 10, true);
    std::vector<std::string> order;
    for (const Tinctor::ShaderError& error : errors)
        order.push_back(error.message + "@" + std::to_string(error.line));
    EXPECT_EQ(order, (std::vector<std::string>{"z@-1", "a@2", "b@2", "A@10"}));
    EXPECT_FALSE(errors.find(Tinctor::ShaderError{"a", "", 2})->warning);
    EXPECT_TRUE(Tinctor::HasShaderErrors(errors));

    // Only the entry added with the last argument true survives the purge.
    Tinctor::PurgeShaderErrors(errors);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors.begin()->message, "z");
    // With z erased just a warning is left, and warnings alone do not count as errors.
    Tinctor::AddShaderError(errors, "w", 3, true);
    errors.erase(errors.begin());
    EXPECT_FALSE(Tinctor::HasShaderErrors(errors));
}

}   // namespace
