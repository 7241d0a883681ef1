#include "processor/ParameterFunctions.h"

#include <gtest/gtest.h>

namespace PF = ParameterFunctions;

TEST (ParameterFunctions, Placeholder)
{
    EXPECT_EQ (PF::hpfValueToText (120.0f), "120 Hz");
}
