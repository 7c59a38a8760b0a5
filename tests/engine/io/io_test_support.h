/*
 * Gives io tests a gtest fixture that makes a folder, resets the paths and the log around it, and
 * removes the folder and the write hook afterwards.
 */
#pragma once
// A fresh temporary folder per test, with every path setting pointed inside it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/log.h"
#include "engine/io/file_util.h"
#include "engine/io/paths.h"

namespace engine::testing_io {

class TempFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp fills in the X's in place, so the pattern must be a writable string.
        std::string pattern = (std::filesystem::temp_directory_path() / "kiln-io-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        Paths::ResetForTests(root);
        Log::Clear();
    }
    void TearDown() override {
        SetAtomicWriteHookForTests({});
        // The error_code overload keeps a failed cleanup from throwing.
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    std::string Path(std::string_view name) const { return Paths::Combine(root, name); }

    std::string root;
};

}  // namespace engine::testing_io
