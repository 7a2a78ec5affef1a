// Mode 10: random noise from a generator seeded by the call word PosX.
#include "kernels/palette/palette_noise_p.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "kernels/bands_p.h"
#include "kernels/staged_rows_p.h"

namespace scintara::palette {

namespace {

// One step: multiply by 0x11813 modulo 2^32, add 0xAB209 keeping the carry as a 33rd bit, and
// shift that sum right by one. The draw is the low byte of the new state.
std::uint32_t NextNoiseState(std::uint32_t state) {
    const std::uint64_t sum = static_cast<std::uint64_t>(state * 0x11813u) + 0xAB209u;
    return static_cast<std::uint32_t>(sum >> 1);
}

// The channel value is c - A + r * S / 255 rounded, S = 2A + 1, worked out as r / 255 * S - A + c
// in double precision. c - A is an integer and the fraction of r * S / 255 is a multiple of 1/255,
// so the value is never within 1/510 of halfway, far beyond double's error here: rounding before
// adding c gives the same integer; the table holds that rounded offset for every draw, limited
// to -255..255, which leaves every clamped result unchanged.
std::array<std::int16_t, 256> NoiseOffsets(std::int32_t level) {
    // 32-bit products that wrap as the machine's do (only levels far beyond 16 bits reach that).
    const auto a = static_cast<std::int32_t>(static_cast<std::uint32_t>(level) * 20u);
    const auto s = static_cast<std::int32_t>(static_cast<std::uint32_t>(a) * 2u + 1u);
    std::array<std::int16_t, 256> offsets{};
    for (int r = 0; r < 256; ++r) {
        const double offset = std::nearbyint(r / 255.0 * s - a);
        offsets[static_cast<std::size_t>(r)] = static_cast<std::int16_t>(std::clamp(offset, -255.0, 255.0));
    }
    return offsets;
}

// The codes of every draw on each channel (blue, green, red), from the offsets of NoiseOffsets.
using ChannelCodes = std::array<std::array<NoiseCode, 256>, 3>;

ChannelCodes NoiseCodes(const std::array<std::int16_t, 256>& offsets) {
    ChannelCodes codes{};
    for (int k = 0; k < 3; ++k)
        for (std::size_t r = 0; r < 256; ++r) codes[static_cast<std::size_t>(k)][r] = NoiseChannelCode(offsets[r], k);
    return codes;
}

// The codes of `pixels` pixels from their draws, three each (blue, green, red).
void CodesOfDraws(const ChannelCodes& byDraw, const std::uint8_t* draws, std::size_t pixels, NoiseCode* out) {
    for (std::size_t q = 0; q < pixels; ++q, draws += 3) out[q] = byDraw[0][draws[0]] | byDraw[1][draws[1]] | byDraw[2][draws[2]];
}

// The draws of one call. The generator maps 32-bit states to 32-bit states, so its sequence
// ends in a cycle; from usual seeds it enters one within a few hundred thousand draws (from
// 0x40000000 after 167,456 draws, into a cycle of 12,577). Brent's method finds the cycle on the
// way, one compare per draw: the state is compared with a checkpoint that moves forward after
// 1, 2, 4, ... draws, and the draws since the checkpoint are kept. Once the state meets the
// checkpoint, those kept draws are one period of everything that follows.
class NoiseDraws {
public:
    // A cycle longer than maxWindow draws is not looked for.
    NoiseDraws(std::uint32_t seed, std::size_t maxWindow)
        : state_(seed), checkpoint_(seed), maxWindow_(maxWindow) {}

    bool Repeating() const { return repeating_; }

    // The next draw: stepped, or once Repeating(), replayed from the kept period.
    std::uint8_t Next() {
        if (repeating_) {
            const std::uint8_t replayed = window_[cursor_];
            cursor_ = cursor_ + 1 == window_.size() ? 0 : cursor_ + 1;
            return replayed;
        }
        state_ = NextNoiseState(state_);
        const auto draw = static_cast<std::uint8_t>(state_);
        if (power_ != 0) {
            window_.push_back(draw);
            if (state_ == checkpoint_) {
                repeating_ = true;
            } else if (window_.size() == power_) {
                checkpoint_ = state_;
                window_.clear();
                power_ = power_ * 2 <= maxWindow_ ? power_ * 2 : 0;  // 0: stop looking
            }
        }
        return draw;
    }

    // Once Repeating(): the draws of the next `pixels` pixels (three each), or of one period of
    // them if that is shorter; returns how many pixels they cover.
    std::size_t PixelDraws(std::uint64_t pixels, std::vector<std::uint8_t>& out) const {
        const std::size_t period = window_.size();  // in draws
        const std::size_t periodPixels = period % 3 == 0 ? period / 3 : period;
        const auto covered = static_cast<std::size_t>(std::min<std::uint64_t>(pixels, periodPixels));
        out.resize(3 * covered);
        for (std::size_t i = 0, draw = cursor_; i < out.size(); ++i, draw = draw + 1 == period ? 0 : draw + 1)
            out[i] = window_[draw];
        return covered;
    }

private:
    std::uint32_t state_, checkpoint_;
    std::size_t maxWindow_;
    std::size_t power_ = 1;  // the checkpoint moves after this many draws
    bool repeating_ = false;
    std::size_t cursor_ = 0;  // once repeating: the next draw's place in window_
    std::vector<std::uint8_t> window_;
};

constexpr std::size_t kMaxCycleWindow = std::size_t{1} << 20;  // draws

// The window of the draws of `count` pixels (three each).
std::size_t CycleWindow(std::uint64_t count) {
    return static_cast<std::size_t>(std::min<std::uint64_t>(kMaxCycleWindow, 3 * count));
}

}  // namespace

void ReplayNoisePlain(std::uint8_t* pixels, std::size_t count, const NoiseCode* codes, std::size_t period) {
    for (std::size_t q = 0, phase = 0; q < count; ++q, phase = phase + 1 == period ? 0 : phase + 1)
        for (std::size_t k = 0; k < 3; ++k) {
            const int size = static_cast<int>(codes[phase] >> (8 * k) & 0xFFu);
            const bool down = (codes[phase] >> (24 + k) & 1u) != 0;
            const int value = pixels[4 * q + k] + (down ? -size : size);
            pixels[4 * q + k] = static_cast<std::uint8_t>(std::clamp(value, 0, 255));
        }
}

namespace {

// The draws of every pixel of a call, three each: those of the pixels before the draws repeat
// one by one (lead), then one period that repeats to the end (cycle). They depend only on the
// seed and the pixel count. Each draw comes from the one before it through a multiply, an add
// and a shift that drops a bit; that map has no closed form for n steps at once (it is not
// one-to-one: the sequence runs into its cycle from outside it), so the draws are made one after
// another, bound by that chain, and kept for later calls: a call with only another level
// (a slider moving) then works out its codes from them alone.
struct NoiseDrawPlan {
    std::uint32_t seed;
    std::uint64_t count;
    std::vector<std::uint8_t> lead;
    std::vector<std::uint8_t> cycle;
};

// The draws of a call, or null when the lead runs beyond maxLeadPixels.
std::shared_ptr<const NoiseDrawPlan> MakeNoiseDrawPlan(std::uint32_t seed, std::uint64_t count, std::size_t maxLeadPixels) {
    auto plan = std::make_shared<NoiseDrawPlan>(NoiseDrawPlan{seed, count, {}, {}});
    NoiseDraws draws(seed, CycleWindow(count));
    std::size_t done = 0;
    for (; done < count && !draws.Repeating(); ++done) {
        if (done == maxLeadPixels) return nullptr;
        for (int k = 0; k < 3; ++k) plan->lead.push_back(draws.Next());  // blue, green, red
    }
    if (done < count) draws.PixelDraws(count - done, plan->cycle);
    return plan;
}

// The codes of every pixel of one call, from its draws: the lead's pixels one by one, then one
// period. They depend only on the seed, the level and the pixel count, never on the pixels, so
// a plan is kept and replayed by later calls with the same three. Pixels are counted in 64 bits
// wherever std::size_t is: a canvas may hold up to (2^31 - 1)^2 of them.
struct NoisePlan {
    std::uint32_t seed;
    std::int32_t level;
    std::uint64_t count;
    std::vector<NoiseCode> lead;
    std::vector<NoiseCode> cycle;

    std::size_t LeadPixels() const { return lead.size(); }
    std::size_t CyclePixels() const { return cycle.size(); }
};

// Pixels per item of the split of a plan's codes (at most kMaxNoiseLeadPixels or kMaxCycleWindow).
constexpr std::size_t kCodeChunkPixels = 4096;

std::shared_ptr<const NoisePlan> MakeNoisePlan(const NoiseDrawPlan& draws, std::int32_t level) {
    auto plan = std::make_shared<NoisePlan>(NoisePlan{draws.seed, level, draws.count, {}, {}});
    const ChannelCodes codes = NoiseCodes(NoiseOffsets(level));
    plan->lead.resize(draws.lead.size() / 3);
    plan->cycle.resize(draws.cycle.size() / 3);
    // Each code comes from its own pixel's draws: the pixels split freely.
    const auto encode = [&](const std::vector<std::uint8_t>& from, std::vector<NoiseCode>& to) {
        const std::size_t chunks = (to.size() + kCodeChunkPixels - 1) / kCodeChunkPixels;
        ForEachBand(static_cast<int>(chunks), kCodeChunkPixels, kCheapBandPixels, [&](int first, int last) {
            const std::size_t begin = static_cast<std::size_t>(first) * kCodeChunkPixels;
            const std::size_t end = std::min(to.size(), static_cast<std::size_t>(last) * kCodeChunkPixels);
            CodesOfDraws(codes, from.data() + 3 * begin, end - begin, to.data() + begin);
        });
    };
    encode(draws.lead, plan->lead);
    encode(draws.cycle, plan->cycle);
    return plan;
}

// The plan of the last call, made again when the seed, level or count changes; the draws of
// the last seed and count are kept for it apart. Null when the lead runs beyond maxLeadPixels.
// Plans are made outside the lock: making one may run bands on the pool, whose threads may be
// waiting for this lock in calls of their own.
std::shared_ptr<const NoisePlan> CachedNoisePlan(const PalParams& params, std::uint64_t count, std::size_t maxLeadPixels) {
    static std::mutex guard;
    static std::shared_ptr<const NoiseDrawPlan> lastDraws;
    static std::shared_ptr<const NoisePlan> last;
    static std::size_t lastMaxLead = 0;
    std::shared_ptr<const NoiseDrawPlan> draws;
    {
        std::lock_guard lock(guard);
        if (lastDraws != nullptr && lastDraws->seed == params.noiseSeed && lastDraws->count == count &&
            lastMaxLead == maxLeadPixels) {
            if (last->level == params.level) return last;
            draws = lastDraws;
        }
    }
    if (draws == nullptr) draws = MakeNoiseDrawPlan(params.noiseSeed, count, maxLeadPixels);
    if (draws == nullptr) return nullptr;
    std::shared_ptr<const NoisePlan> plan = MakeNoisePlan(*draws, params.level);
    std::lock_guard lock(guard);
    lastDraws = std::move(draws);
    lastMaxLead = maxLeadPixels;
    last = plan;
    return plan;
}

// Pixels first..last - 1 of the call from its plan, the first of them at `at`: the lead's own
// codes, then the cycle from the phase that pixel `first` has in it.
// The pixels between first and last lie one after another in memory, so their count fits a size.
void ReplayPlan(const NoisePlan& plan, std::uint8_t* at, std::uint64_t first, std::uint64_t last, NoiseReplayFn replay) {
    const std::size_t lead = plan.LeadPixels();
    if (first < lead) {
        const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(last, lead) - first);
        replay(at, n, plan.lead.data() + first, n);
        first += n;
        at += 4 * n;
    }
    if (first >= last) return;
    const std::size_t period = plan.CyclePixels();
    const auto phase = static_cast<std::size_t>((first - lead) % period);
    const auto head = static_cast<std::size_t>(std::min<std::uint64_t>(last - first, period - phase));
    replay(at, head, plan.cycle.data() + phase, head);
    first += head;
    at += 4 * head;
    if (first < last) replay(at, static_cast<std::size_t>(last - first), plan.cycle.data(), period);
}

// Pixels per item of the split of a run of pixels in canvas order: bands start and end on these.
constexpr std::size_t kNoiseChunkPixels = 1024;

// The canvas index q = (y − 1)·W + (x − 1) of a target pixel: the draws run in this order.
std::uint64_t CanvasIndex(const KernelViews& views, std::int64_t x, std::int64_t y) {
    return static_cast<std::uint64_t>((y - 1) * views.canvasWidth + (x - 1));
}

std::uint64_t CanvasPixels(const KernelViews& views) {
    return static_cast<std::uint64_t>(views.canvasWidth) * static_cast<std::uint64_t>(views.canvasHeight);
}

// Mode 10 draw by draw, replaying the cycle once it is found: for calls whose lead is too
// long to keep. Draws of canvas pixels outside the target are made and not applied.
void RunNoiseDrawByDraw(const KernelViews& views, const Plane& target, const PalParams& params, NoiseReplayFn replay) {
    const std::array<std::int16_t, 256> offsets = NoiseOffsets(params.level);
    const std::uint64_t count = CanvasPixels(views);
    NoiseDraws draws(params.noiseSeed, CycleWindow(count));
    std::uint64_t done = 0;  // canvas pixels drawn
    for (std::int64_t y = 1; y <= views.canvasHeight && !draws.Repeating(); ++y)
        for (std::int64_t x = 1; x <= views.canvasWidth && !draws.Repeating(); ++x, ++done) {
            std::uint8_t* pixel = target.Contains(x, y) ? target.At(x, y) : nullptr;
            for (int k = 0; k < 3; ++k) {  // blue, green, red
                const int value = offsets[draws.Next()];
                if (pixel != nullptr) pixel[k] = static_cast<std::uint8_t>(std::clamp(pixel[k] + value, 0, 255));
            }
        }
    if (done == count) return;
    std::vector<std::uint8_t> periodDraws;
    const std::size_t period = draws.PixelDraws(count - done, periodDraws);
    std::vector<NoiseCode> codes(period);
    CodesOfDraws(NoiseCodes(offsets), periodDraws.data(), period, codes.data());
    // Pixel q >= done takes the offsets of phase (q − done) mod period.
    for (std::int64_t y = target.y; y <= target.Top(); ++y) {
        std::uint64_t q = CanvasIndex(views, target.x, y);
        std::int64_t x = target.x;
        if (q + static_cast<std::uint64_t>(target.width) <= done) continue;
        if (q < done) {
            x += static_cast<std::int64_t>(done - q);
            q = done;
        }
        const auto phase = static_cast<std::size_t>((q - done) % period);
        const std::size_t n = static_cast<std::size_t>(target.Right() - x + 1);
        const std::size_t head = std::min(n, period - phase);
        replay(target.At(x, y), head, codes.data() + phase, head);
        if (head < n) replay(target.At(x, y) + 4 * head, n - head, codes.data(), period);
    }
}

// Mode 10 from its plan over the rows of a Bgrx target, split over the pool or (`split` false,
// inside a band already) on the calling thread.
void ReplayRows(const KernelViews& views, const Plane& target, const NoisePlan& plan, NoiseReplayFn replay, bool split) {
    // Each pixel moves by its own codes alone, so the pixels split freely.
    const auto width = static_cast<std::size_t>(target.width);
    // One row, or whole canvas rows that follow each other upwards in memory, is one run of
    // pixels in canvas order: replayed as one, in chunks, with no work per row.
    const bool oneRun = target.height == 1 || (target.width == views.canvasWidth &&
                                               target.rowStep == 4 * static_cast<std::ptrdiff_t>(width));
    if (oneRun) {
        const std::uint64_t q0 = CanvasIndex(views, target.x, target.y);
        const std::size_t pixels = width * static_cast<std::size_t>(target.height);  // all in memory
        std::size_t chunkPixels = kNoiseChunkPixels;
        while (pixels / chunkPixels >= static_cast<std::size_t>(std::numeric_limits<int>::max())) chunkPixels *= 2;
        const std::size_t chunks = (pixels + chunkPixels - 1) / chunkPixels;
        auto run = [&](int first, int last) {
            const std::size_t from = static_cast<std::size_t>(first) * chunkPixels;
            const std::size_t to = std::min(pixels, static_cast<std::size_t>(last) * chunkPixels);
            ReplayPlan(plan, target.origin + 4 * from, q0 + from, q0 + to, replay);
        };
        if (split)
            ForEachBand(static_cast<int>(chunks), chunkPixels, kCheapBandPixels, run);
        else
            run(0, static_cast<int>(chunks));
        return;
    }
    auto run = [&](int first, int last) {
        for (std::int64_t y = std::int64_t{target.y} + first; y < std::int64_t{target.y} + last; ++y) {
            const std::uint64_t q = CanvasIndex(views, target.x, y);
            ReplayPlan(plan, target.Row(y), q, q + width, replay);
        }
    };
    if (split)
        ForEachBand(target.height, width, kCheapBandPixels, run);
    else
        run(0, target.height);
}

}  // namespace

void RunNoiseOn(const KernelViews& views, const PalParams& params, NoiseReplayFn replay, std::size_t maxLeadPixels) {
    const Plane& target = views.target;
    if (target.Empty()) return;
    const std::shared_ptr<const NoisePlan> plan = CachedNoisePlan(params, CanvasPixels(views), maxLeadPixels);
    // The draws one by one, on the calling thread, in the kernel's layout.
    if (plan == nullptr) {
        const StagedTarget whole(target, FourthByte::Kept);
        RunNoiseDrawByDraw(views, whole.View(), params, replay);
        whole.Store();
        return;
    }
    if (WritesAsIs(target.layout, FourthByte::Kept)) {
        ReplayRows(views, target, *plan, replay, true);
        return;
    }
    // Another layout: each band's rows in the kernel's layout, then back.
    ReserveStagedChunks(target, FourthByte::Kept);
    ForEachBand(target.height, static_cast<std::size_t>(target.width), kCheapBandPixels, [&](int first, int last) {
        ForEachStagedChunk(target, target.y + first, target.y + (last - 1), FourthByte::Kept,
                           [&](const Plane& rows) { ReplayRows(views, rows, *plan, replay, false); });
    });
}

void RunNoise(std::uint8_t* pixels, std::size_t count, const PalParams& params, NoiseReplayFn replay,
              std::size_t maxLeadPixels) {
    if (params.views != nullptr) {
        RunNoiseOn(*params.views, params, replay, maxLeadPixels);
        return;
    }
    if (count == 0) return;
    // The pixels in memory order, as one row of a canvas.
    const auto width = static_cast<std::int32_t>(count);
    KernelViews row;
    row.canvasWidth = width;
    row.canvasHeight = 1;
    row.target = Plane(pixels, 4 * static_cast<std::ptrdiff_t>(count), 1, 1, width, 1);
    RunNoiseOn(row, params, replay, maxLeadPixels);
}

void PalNoise(std::uint8_t* pixels, std::size_t count, const PalParams& params) {
    RunNoise(pixels, count, params, ReplayNoisePlain);
}

}  // namespace scintara::palette
