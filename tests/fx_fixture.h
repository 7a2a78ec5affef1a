// A folder to run scintara-fx in, with a 2 x 2 PPM "in.ppm" and helpers to run it and read
// what it wrote.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>

#include "temp_folder.h"

namespace scintara::testing {

struct FxResult {
    int status;
    std::string err;
};

class Fx : public ::testing::Test {
protected:
    void SetUp() override {
        // 2 x 2 picture, top row (1,2,3) (4,5,6), bottom row (7,8,9) (10,11,12) as R, G, B.
        Write("in.ppm", std::string("P6\n2 2\n255\n") + kPixels);
    }

    std::string Path(const std::string& name) const { return folder_.File(name); }
    void Write(const std::string& name, const std::string& bytes) const { folder_.Write(name, bytes); }
    std::string Read(const std::string& name) const {
        std::ifstream in(Path(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // scintara-fx with `args` (shell words) in the folder.
    FxResult RunFx(const std::string& args) const { return RunShell("'" SCINTARA_FX_PATH "' " + args); }
    // A shell command in the folder, its standard output to out.txt.
    FxResult RunShell(const std::string& command) const {
        const std::string line = "cd '" + folder_.Path().string() + "' && (" + command + ") > out.txt 2> err.txt";
        const int raw = std::system(line.c_str());
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, Read("err.txt")};
    }

    // in.ppm's pixel bytes, top row first, red, green, blue.
    const std::string kPixels{"\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c", 12};
    TempFolder folder_;
};

}  // namespace scintara::testing
