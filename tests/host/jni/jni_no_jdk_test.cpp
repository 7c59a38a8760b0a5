// Built in place of the Java host tests when the build found no JDK.
#include <gtest/gtest.h>

#ifndef KILN_HAVE_JDK
TEST(JniHost, NeedsAJdk) {
    GTEST_SKIP() << "no JDK was found when the build was configured: the JNI host bridge and its Java host tests "
                    "need the Debian package openjdk-17-jdk-headless (./kiln setup installs it)";
}
#endif
