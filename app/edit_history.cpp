#include "app/edit_history.h"

#include <algorithm>
#include <cassert>
#include <utility>

#include "app/byte_words.h"
#include "kernels/bands_p.h"

namespace scintara::studio {

namespace {

// Runs: a header word, then the run's words. The header's top bit marks a literal run, whose
// `count` words follow; without it the run is `count` times the one word that follows.
constexpr std::uint32_t kLiteral = 0x80000000u;
// Words per chunk: a band's share of a 12 Mpx picture is a few dozen chunks.
constexpr std::size_t kChunkWords = std::size_t{1} << 15;
// Shorter runs of one word are cheaper as literals.
constexpr std::size_t kMinRepeat = 4;

const std::uint32_t* Words(std::span<const std::uint8_t> bytes) {
    return reinterpret_cast<const std::uint32_t*>(bytes.data());
}

// Runs of more than a byte a word are worth deflating (a blur's or a rotation's change is):
// deflated, such a change takes well under two.
constexpr std::size_t kDeflateAboveBytesPerWord = 1;

// How a chunk's words describe the change: the exclusive-or of before and after (an
// inversion is one repeated word), or after minus before byte by byte (a brightening is).
struct XorChange {
    static std::uint32_t Of(std::uint32_t before, std::uint32_t after) { return before ^ after; }
    static std::uint32_t Forward(std::uint32_t word, std::uint32_t change) { return word ^ change; }
    static std::uint32_t Back(std::uint32_t word, std::uint32_t change) { return word ^ change; }
};
struct SumChange {
    static std::uint32_t Of(std::uint32_t before, std::uint32_t after) { return SubtractBytes(after, before); }
    static std::uint32_t Forward(std::uint32_t word, std::uint32_t change) { return AddBytes(word, change); }
    static std::uint32_t Back(std::uint32_t word, std::uint32_t change) { return SubtractBytes(word, change); }
};

template <class Change>
void AddLiterals(std::vector<std::uint32_t>& runs, const std::uint32_t* before, const std::uint32_t* after,
                 std::size_t first, std::size_t last) {
    if (first == last) return;
    runs.push_back(kLiteral | static_cast<std::uint32_t>(last - first));
    for (std::size_t i = first; i < last; ++i) runs.push_back(Change::Of(before[i], after[i]));
}

// The runs of the change over [first, last); empty when before and after are equal there.
template <class Change>
std::vector<std::uint32_t> EncodeRuns(const std::uint32_t* before, const std::uint32_t* after, std::size_t first,
                                      std::size_t last) {
    std::vector<std::uint32_t> runs;
    bool changed = false;
    std::size_t literalsFrom = first;
    for (std::size_t i = first; i < last;) {
        const std::uint32_t word = Change::Of(before[i], after[i]);
        std::size_t end = i + 1;
        while (end < last && Change::Of(before[end], after[end]) == word) ++end;
        changed |= word != 0;
        if (end - i >= kMinRepeat) {
            AddLiterals<Change>(runs, before, after, literalsFrom, i);
            runs.push_back(static_cast<std::uint32_t>(end - i));
            runs.push_back(word);
            literalsFrom = end;
        }
        i = end;
    }
    if (!changed) return {};
    AddLiterals<Change>(runs, before, after, literalsFrom, last);
    return runs;
}

// `Step` is Change::Forward or Change::Back. A repeated zero changes nothing either way.
template <std::uint32_t (*Step)(std::uint32_t, std::uint32_t)>
void ApplyRuns(std::uint32_t* picture, const std::vector<std::uint32_t>& runs) {
    for (std::size_t r = 0; r < runs.size();) {
        const std::uint32_t header = runs[r++];
        const std::size_t count = header & ~kLiteral;
        if (header & kLiteral) {
            const std::uint32_t* words = runs.data() + r;
            for (std::size_t i = 0; i < count; ++i) picture[i] = Step(picture[i], words[i]);
            r += count;
        } else {
            const std::uint32_t word = runs[r++];
            if (word != 0)
                for (std::size_t i = 0; i < count; ++i) picture[i] = Step(picture[i], word);
        }
        picture += count;
    }
}

}  // namespace

PictureDifference::PictureDifference(std::span<const std::uint8_t> before, std::span<const std::uint8_t> after)
    : words_(std::min(before.size(), after.size()) / 4) {
    assert(before.size() == after.size() && before.size() % 4 == 0);
    const std::size_t count = (words_ + kChunkWords - 1) / kChunkWords;
    std::vector<Chunk> all(count);
    ForEachBand(static_cast<int>(count), kChunkWords, kCheapBandPixels, [&](int first, int last) {
        for (int c = first; c < last; ++c) {
            const std::size_t from = static_cast<std::size_t>(c) * kChunkWords;
            const std::size_t to = std::min(words_, from + kChunkWords);
            Chunk& chunk = all[c];
            chunk.firstWord = from;
            chunk.runs = EncodeRuns<XorChange>(Words(before), Words(after), from, to);
            // Not a few runs of one word: the byte-wise sum may be (a brightening, a shift of red).
            if (chunk.runs.size() > (to - from) / 16) {
                std::vector<std::uint32_t> sum = EncodeRuns<SumChange>(Words(before), Words(after), from, to);
                if (sum.size() < chunk.runs.size()) {
                    chunk.runs = std::move(sum);
                    chunk.sum = true;
                }
            }
            if (chunk.runs.size() * sizeof(std::uint32_t) > kDeflateAboveBytesPerWord * (to - from)) {
                DeflatedChange deflated = DeflatedChange::Of(Words(before) + from, Words(after) + from, to - from);
                // The runs stay beside it until Compact: they undo and redo at memory speed,
                // inflating takes several times as long.
                if (!deflated.bytes.empty() && deflated.bytes.size() < chunk.runs.size() * sizeof(std::uint32_t))
                    chunk.deflated = std::move(deflated);
            }
            chunk.runs.shrink_to_fit();  // kept for as long as the step: only what it holds counts
        }
    });
    for (Chunk& chunk : all)
        if (chunk.Changed()) chunks_.push_back(std::move(chunk));
}

template <bool kForward>
void PictureDifference::Apply(std::span<std::uint8_t> picture) const {
    if (picture.size() != words_ * 4) return;  // another picture: nothing of this one to change
    auto* words = reinterpret_cast<std::uint32_t*>(picture.data());
    ForEachBand(static_cast<int>(chunks_.size()), kChunkWords, kCheapBandPixels, [&](int first, int last) {
        std::vector<std::uint32_t> scratch;  // a deflated chunk's inflated words
        for (int c = first; c < last; ++c) {
            std::uint32_t* at = words + chunks_[c].firstWord;
            const std::vector<std::uint32_t>& runs = chunks_[c].runs;
            if (runs.empty()) {
                const std::size_t count = std::min(kChunkWords, words_ - chunks_[c].firstWord);
                [[maybe_unused]] const bool applied = chunks_[c].deflated.Apply(at, count, kForward, scratch);
                assert(applied);  // made from a chunk of this size
            } else if (!chunks_[c].sum)
                ApplyRuns<XorChange::Forward>(at, runs);
            else if (kForward)
                ApplyRuns<SumChange::Forward>(at, runs);
            else
                ApplyRuns<SumChange::Back>(at, runs);
        }
    });
}

void PictureDifference::Compact() {
    for (Chunk& chunk : chunks_)
        if (!chunk.deflated.bytes.empty()) std::vector<std::uint32_t>().swap(chunk.runs);
}

bool PictureDifference::Compacted() const {
    return std::none_of(chunks_.begin(), chunks_.end(),
                        [](const Chunk& chunk) { return !chunk.deflated.bytes.empty() && !chunk.runs.empty(); });
}

void PictureDifference::Redo(std::span<std::uint8_t> picture) const { Apply<true>(picture); }
void PictureDifference::Undo(std::span<std::uint8_t> picture) const { Apply<false>(picture); }

std::size_t PictureDifference::Bytes() const {
    std::size_t bytes = sizeof(*this) + chunks_.capacity() * sizeof(Chunk);
    for (const Chunk& chunk : chunks_)
        bytes += chunk.runs.capacity() * sizeof(std::uint32_t) + chunk.deflated.bytes.capacity();
    return bytes;
}

void EditHistory::Step::Compact() {
    for (PictureDifference& plane : planes) plane.Compact();
}

std::size_t EditHistory::Step::Bytes() const {
    std::size_t bytes = 0;
    for (const PictureDifference& plane : planes) bytes += plane.Bytes();
    return bytes;
}

bool EditHistory::Record(std::string name, const std::vector<Plane>& planes) {
    Step step{std::move(name), {}};
    bool changed = false;
    for (const Plane& plane : planes) {
        step.planes.emplace_back(plane.before, plane.after);
        changed |= !step.planes.back().Empty();
    }
    if (!changed) return false;
    while (steps_.size() > current_) {
        bytes_ -= steps_.back().Bytes();
        steps_.pop_back();
    }
    // The step that was the newest is no longer undone next: only its deflated form is kept.
    if (!steps_.empty()) CompactStep(steps_.back());
    bytes_ += step.Bytes();
    steps_.push_back(std::move(step));
    ++current_;
    while (!steps_.empty() && bytes_ > budget_) {
        if (steps_.size() == 1 && !steps_.front().Compacted()) {
            CompactStep(steps_.front());  // the new step alone: it may fit without its runs
            continue;
        }
        bytes_ -= steps_.front().Bytes();
        steps_.pop_front();
        --current_;
        ++dropped_;
    }
    return true;
}

void EditHistory::Undo(const std::vector<std::span<std::uint8_t>>& pictures) {
    if (!CanUndo()) return;
    const Step& step = steps_[--current_];
    for (std::size_t i = 0; i < step.planes.size() && i < pictures.size(); ++i) step.planes[i].Undo(pictures[i]);
}

void EditHistory::Redo(const std::vector<std::span<std::uint8_t>>& pictures) {
    if (!CanRedo()) return;
    const Step& step = steps_[current_++];
    for (std::size_t i = 0; i < step.planes.size() && i < pictures.size(); ++i) step.planes[i].Redo(pictures[i]);
}

void EditHistory::CompactStep(Step& step) {
    bytes_ -= step.Bytes();
    step.Compact();
    bytes_ += step.Bytes();
}

std::vector<std::string> EditHistory::Names() const {
    std::vector<std::string> names;
    for (const Step& step : steps_) names.push_back(step.name);
    return names;
}

void EditHistory::Clear() {
    steps_.clear();
    current_ = bytes_ = dropped_ = 0;
}

}  // namespace scintara::studio
