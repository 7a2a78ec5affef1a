// scintara-fx on a batch of 200 small JPEGs: one run with --output-dir and -j all cores,
// against 200 runs of one file each under xargs -P of the same width. Both rows run the same
// statement and write the same files; the memcpy baseline is one copy of all 200 pictures.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include <QBuffer>
#include <QImage>
#include <QImageWriter>

#include "memcpy_baseline.h"

namespace scintara::bench {
namespace {

namespace fs = std::filesystem;

constexpr int kFiles = 200;
constexpr PictureSize kPicture{160, 120};

// A folder of kFiles JPEGs of kPicture, made once per run and removed at exit.
class JpegBatch {
public:
    JpegBatch() : dir_(fs::temp_directory_path() / ("scintara-fx-batch-" + std::to_string(::getpid()))) {
        fs::create_directories(dir_);
        QImage image(kPicture.width, kPicture.height, QImage::Format_RGB32);
        for (int y = 0; y < kPicture.height; ++y)
            for (int x = 0; x < kPicture.width; ++x) image.setPixel(x, y, qRgb(x * 3, y * 5, (x ^ y) * 7));
        for (int i = 0; i < kFiles; ++i) image.save(QString::fromStdString((dir_ / Name(i)).string()), "JPEG", 85);
    }
    ~JpegBatch() { fs::remove_all(dir_); }
    static std::string Name(int i) { return "photo" + std::to_string(i) + ".jpg"; }
    const fs::path& Dir() const { return dir_; }

private:
    fs::path dir_;
};

const JpegBatch& Batch() {
    static const JpegBatch batch;
    return batch;
}

long Cores() { return ::sysconf(_SC_NPROCESSORS_ONLN); }

void Run(const std::string& command) {
    const std::string line = "cd '" + Batch().Dir().string() + "' && " + command;
    if (std::system(line.c_str()) != 0) std::abort();
}

const PictureSize kAllPictures{kPicture.width, kPicture.height * kFiles};
const char* const kStatement = " 'ASM_PalEffects(Invert)'";

std::string BatchCommand() {
    return "'" SCINTARA_FX_PATH "' -j " + std::to_string(Cores()) + " --output-dir one-run photo*.jpg" + kStatement;
}

std::string XargsCommand() {
    return "mkdir -p runs && ls photo*.jpg | xargs -P " + std::to_string(Cores()) + " -I{} '" SCINTARA_FX_PATH
           "' {} runs/{}" + kStatement;
}

void BM_FxBatchOneRun(benchmark::State& state) {
    Batch();
    const double xargs = MeanNs([] { Run(XargsCommand()); });
    const double ns = RunAgainstMemcpy(state, kAllPictures, [] { Run(BatchCommand()); });
    state.counters["files_per_s"] = kFiles / (ns * 1e-9);
    state.counters["x_xargs"] = ns / xargs;  // below 1: the one run is faster
    state.counters["cores"] = static_cast<double>(Cores());
}
BENCHMARK(BM_FxBatchOneRun)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_FxBatchXargs(benchmark::State& state) {
    Batch();
    const double ns = RunAgainstMemcpy(state, kAllPictures, [] { Run(XargsCommand()); });
    state.counters["files_per_s"] = kFiles / (ns * 1e-9);
    state.counters["cores"] = static_cast<double>(Cores());
}
BENCHMARK(BM_FxBatchXargs)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
}  // namespace scintara::bench
