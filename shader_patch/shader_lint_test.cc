#include "shader_patch/shader_lint.h"

#include <gtest/gtest.h>

TEST(Placeholder, Builds) {}
