// The cost of carrying a picture's alpha beside the engine (AlphaPlane): an effect that moves
// pixels (a smooth rotation, the blur) with the alpha following it, beside the same effect on
// the engine alone. Rows report x_alone, their time over the engine's alone.
#include <map>
#include <utility>
#include <vector>

#include "bench_support.h"
#include "engine/alpha_plane_p.h"
#include "engine/operation_call.h"

namespace scintara::bench {
namespace {

struct Call {
    Operation operation;
    std::vector<std::optional<rt::Value>> arguments;
};

Call Rotate() { return {Operation::Rotate, {rt::Value(30.0), rt::Value(-1.0), rt::Value(0.0)}}; }
Call Blur() { return {Operation::PixelEffects, {rt::Value(0.0), rt::Value(8.0)}}; }

// The rows alone, by operation and picture size, for the rows with alpha that follow them.
std::map<std::pair<Operation, std::size_t>, double> aloneNs;

void Alone(benchmark::State& state, const Call& call) {
    const PictureSize size = SizeOf(state);
    BoundEngine bound(size);
    aloneNs[{call.operation, size.Pixels()}] =
        RunAgainstMemcpy(state, size, [&] { Invoke(bound.engine, call.operation, call.arguments); });
}

void WithAlpha(benchmark::State& state, const Call& call) {
    const PictureSize size = SizeOf(state);
    BoundEngine bound(size);
    std::vector<std::uint8_t> alpha(size.Pixels());
    for (std::size_t i = 0; i < alpha.size(); ++i) alpha[i] = static_cast<std::uint8_t>(i * 7);
    AlphaPlane plane(bound.box, size.width, size.height, alpha);
    const double ns = RunAgainstMemcpy(state, size, [&] {
        Invoke(bound.engine, call.operation, call.arguments);
        plane.Follow(call.operation, call.arguments);
    });
    state.counters["x_alone"] = ns / aloneNs[{call.operation, size.Pixels()}];
}

void BM_RotateSmoothAlone(benchmark::State& state) { Alone(state, Rotate()); }
void BM_RotateSmoothWithAlpha(benchmark::State& state) { WithAlpha(state, Rotate()); }
void BM_BlurAlone(benchmark::State& state) { Alone(state, Blur()); }
void BM_BlurWithAlpha(benchmark::State& state) { WithAlpha(state, Blur()); }

}  // namespace

BENCHMARK(BM_RotateSmoothAlone)->Apply(PictureSizes);
BENCHMARK(BM_RotateSmoothWithAlpha)->Apply(PictureSizes);
BENCHMARK(BM_BlurAlone)->Apply(PictureSizes);
BENCHMARK(BM_BlurWithAlpha)->Apply(PictureSizes);

}  // namespace scintara::bench
