// scintara-fx on a batch of 200 JPEGs of 640 x 480: one run with --output-dir and -j 4, against
// ImageMagick's mogrify -negate under xargs -P 4 (50 files a process, and a process per file)
// and against 200 runs of scintara-fx under xargs -P 4, writing JPEG and PNG. Every row inverts
// the same files; the memcpy baseline is one copy of all 200 pictures. x_mogrify is mogrify's
// time over ours (above 1 when ours is faster). mogrify rows are skipped where it is missing.
//
// Beside them, the peak memory of one scintara-fx run turning an 8000 x 8000 JPEG into a PNG,
// in bytes per pixel (the store's three copies are 12).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QImage>

#include "memcpy_baseline.h"

namespace scintara::bench {
namespace {

namespace fs = std::filesystem;

constexpr int kFiles = 200;
constexpr int kJobs = 4;
constexpr PictureSize kPicture{640, 480};

// A picture of `size` with smooth gradients and a little noise, as photographs have.
QImage PhotoLike(PictureSize size) {
    QImage image(size.width, size.height, QImage::Format_RGB32);
    std::uint32_t noise = 12345;
    for (int y = 0; y < size.height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size.width; ++x) {
            noise = noise * 1664525u + 1013904223u;
            const int n = static_cast<int>(noise >> 28);
            row[x] = qRgb((x * 255 / size.width + n) & 255, (y * 255 / size.height + n) & 255, ((x + y) / 4 + n) & 255);
        }
    }
    return image;
}

// A folder of kFiles JPEGs of kPicture and one large JPEG, made once per run and removed at exit.
class JpegBatch {
public:
    JpegBatch() : dir_(fs::temp_directory_path() / ("scintara-fx-batch-" + std::to_string(::getpid()))) {
        fs::create_directories(dir_);
        const QImage image = PhotoLike(kPicture);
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

void Run(const std::string& command) {
    const std::string line = "cd '" + Batch().Dir().string() + "' && " + command;
    if (std::system(line.c_str()) != 0) std::abort();
}

bool HasMogrify() { return std::system("command -v mogrify > /dev/null 2>&1") == 0; }

const PictureSize kAllPictures{kPicture.width, kPicture.height * kFiles};
const std::string kJobsText = std::to_string(kJobs);

std::string OursCommand(bool png) {
    return "rm -rf one-run && '" SCINTARA_FX_PATH "' -j " + kJobsText + (png ? " --format png" : "") +
           " --output-dir one-run photo*.jpg 'ASM_PalEffects(Invert)'";
}

std::string FilePerRunCommand(bool png) {
    return "rm -rf runs && mkdir runs && ls photo*.jpg | xargs -P " + kJobsText + " -I{} '" SCINTARA_FX_PATH "' " +
           (png ? "--format png " : "") + "{} runs/{} 'ASM_PalEffects(Invert)'";
}

std::string MogrifyCommand(bool png, int filesPerProcess) {
    return "rm -rf magick && mkdir magick && ls photo*.jpg | xargs -P " + kJobsText + " -n " +
           std::to_string(filesPerProcess) + " mogrify -path magick" + (png ? " -format png" : "") + " -negate";
}

void BM_FxBatch(benchmark::State& state, bool png) {
    Batch();
    const double ns = RunAgainstMemcpy(state, kAllPictures, [&] { Run(OursCommand(png)); });
    state.counters["files_per_s"] = kFiles / (ns * 1e-9);
    state.counters["x_fx_per_file"] = MeanNs([&] { Run(FilePerRunCommand(png)); }) / ns;
    if (HasMogrify()) {
        state.counters["x_mogrify"] = MeanNs([&] { Run(MogrifyCommand(png, kFiles / kJobs)); }) / ns;
        state.counters["x_mogrify_per_file"] = MeanNs([&] { Run(MogrifyCommand(png, 1)); }) / ns;
    }
    state.counters["jobs"] = kJobs;
}
BENCHMARK_CAPTURE(BM_FxBatch, jpeg, false)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK_CAPTURE(BM_FxBatch, png, true)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_MogrifyBatch(benchmark::State& state, bool png) {
    if (!HasMogrify()) {
        state.SkipWithError("mogrify is not installed (scripts/deps.sh --bench)");
        return;
    }
    Batch();
    const double ns = RunAgainstMemcpy(state, kAllPictures, [&] { Run(MogrifyCommand(png, kFiles / kJobs)); });
    state.counters["files_per_s"] = kFiles / (ns * 1e-9);
}
BENCHMARK_CAPTURE(BM_MogrifyBatch, jpeg, false)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK_CAPTURE(BM_MogrifyBatch, png, true)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// The peak resident memory of one scintara-fx run, from the kernel's account of the child.
long PeakKilobytes(const std::vector<std::string>& args) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        std::vector<char*> argv{const_cast<char*>(SCINTARA_FX_PATH)};
        for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        ::execv(SCINTARA_FX_PATH, argv.data());
        ::_exit(127);
    }
    int raw = 0;
    struct rusage usage {};
    if (::wait4(pid, &raw, 0, &usage) != pid || !WIFEXITED(raw) || WEXITSTATUS(raw) != 0) std::abort();
    return usage.ru_maxrss;
}

void BM_FxPeakMemory(benchmark::State& state) {
    const PictureSize size{8000, 8000};
    const fs::path dir = Batch().Dir();
    const std::string input = (dir / "large.jpg").string(), output = (dir / "large.png").string();
    if (!fs::exists(input)) PhotoLike(size).save(QString::fromStdString(input), "JPEG", 90);
    long kilobytes = 0;
    for (auto _ : state) kilobytes = PeakKilobytes({input, output});
    state.counters["bytes_per_px"] = static_cast<double>(kilobytes) * 1024 / static_cast<double>(size.Pixels());
    state.counters["peak_mb"] = static_cast<double>(kilobytes) / 1024;
}
BENCHMARK(BM_FxPeakMemory)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace
}  // namespace scintara::bench
