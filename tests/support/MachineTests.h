#pragma once

#include <QtGlobal>

#include <gtest/gtest.h>

namespace testing_support {

// Where every test must run (PLACARD_REQUIRE_ALL=1, as CI sets it), a machine
// that refuses what a test needs is a failure, not a reason to skip.
inline bool machineMustProvideAll()
{
    return qEnvironmentVariable("PLACARD_REQUIRE_ALL") == QLatin1String("1");
}

} // namespace testing_support

// Skips the test because this machine refuses what it needs (a mount, a print
// server), giving the reason; fails it instead where every test must run.
#define PLACARD_SKIP_UNAVAILABLE(reason)                                                           \
    do {                                                                                           \
        if (::testing_support::machineMustProvideAll())                                            \
            FAIL() << "PLACARD_REQUIRE_ALL=1, but this machine refused what the test needs: "      \
                   << (reason);                                                                    \
        GTEST_SKIP() << (reason);                                                                  \
    } while (false)
