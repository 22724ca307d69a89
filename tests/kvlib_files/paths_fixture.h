// A fresh temporary folder per test (tests/support), removed with everything in it afterwards.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "kvtest_support.h"

class PathsTempDir : public ::testing::Test {
 protected:
  void SetUp() override {
    tmp_ = std::make_unique<kvtest::TempDir>("kvpaths");
    dir_ = tmp_->path() + "/";
  }
  void TearDown() override { tmp_.reset(); }
  // Writes a file under the folder and returns its full path.
  std::string Touch(const std::string& rel, const std::string& content = "x") {
    return tmp_->Write(rel, content);
  }
  // The file's content, or "" when it cannot be read.
  static std::string Slurp(const std::string& p) {
    try {
      return kvtest::ReadFile(p);
    } catch (const std::exception&) {
      return std::string();
    }
  }
  std::unique_ptr<kvtest::TempDir> tmp_;
  std::string dir_;  // ends with '/'
};
