#include "runtime/errors.h"

#include <gtest/gtest.h>

namespace pathinc {
namespace {

TEST(ErrorsTest, Placeholder) { EXPECT_EQ(ErrorText(9), "Subscript/Pointer out of range"); }

}  // namespace
}  // namespace pathinc
