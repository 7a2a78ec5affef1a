// scintara-fx --output-dir: the same statements on many INPUTs, several at once.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "cli/options.h"

namespace scintara::fx {

// Runs `runOne(input)` for every INPUT in worker processes forked from this one, at most
// o.jobs of them (0: one per core), each taking one file after another: no file waits for a
// process to start, and a worker's freed memory serves its next file. A worker that dies loses
// only the file it was on, which is reported (its stderr printed together, once it ends) and
// counts as failed; another worker takes its place and the rest go on. Shows a progress bar on
// a terminal. Returns the worst exit status of all; on SIGINT, SIGTERM or SIGHUP it starts no
// more, passes the signal on to the workers, waits for them (each removes its temporaries as
// it ends) and returns 128 + the signal.
int RunEach(const Options& o, const std::function<int(const std::string& input)>& runOne);

// How many files RunEach works on at once: -j, else one per core, at most one per INPUT.
std::size_t BatchWidth(const Options& o);

// DIR/NAME.EXT for `input`: NAME the input's file name without its extension, EXT the first
// extension of --format when given, else the input's own.
std::string OutputPathIn(const Options& o, const std::string& input);

}  // namespace scintara::fx
