// The studio's history of edits: many steps of undo and redo over the engine's working copy,
// beside the engine's own one-level history (which previews use and which stays as it is).
//
// A step keeps only the difference between the picture before and after it. The difference is
// cut into chunks of words, each held as the exclusive-or of before and after (an inversion
// is one word repeated) or as after minus before byte by byte (so is a brightening), whichever
// is smaller, and as runs of one repeated word (unchanged pixels, a uniform change) and runs of
// literal words, so that a local edit or a uniform one costs a few bytes and undoing it
// touches only what changed. A chunk whose runs take more than a byte a word (a blur, a
// rotation) is also deflated (deflated_change.h), at under two bytes a pixel on a photograph.
// The newest step keeps its runs beside the deflated form, so that undoing and redoing it runs
// at memory speed; once another step is recorded it keeps only the deflated form, which takes
// several times as long to apply. Chunks are independent, so they are made and applied in
// bands on the pool's threads.
//
// The steps together stay within a memory budget, counted in the bytes each holds at the
// moment: when a new step would pass it, the oldest steps are dropped (and counted), and if the
// new one alone is larger than the budget it keeps only its deflated form, and is dropped too
// if that is still larger.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <span>
#include <string>
#include <vector>

#include "app/deflated_change.h"

namespace scintara::studio {

// One step's difference between two pictures of the same size.
class PictureDifference {
public:
    // The difference between `before` and `after`, word by word (their sizes must be equal and
    // a multiple of 4 bytes).
    PictureDifference(std::span<const std::uint8_t> before, std::span<const std::uint8_t> after);

    // Turns a picture that equals `before` into `after`, and one that equals `after` into
    // `before`; a picture of another size is left as it is.
    void Redo(std::span<std::uint8_t> picture) const;
    void Undo(std::span<std::uint8_t> picture) const;

    // Keeps only the deflated form of the chunks that have one, which is smaller and slower to
    // apply; Compacted tells whether that is done. Neither changes what Redo and Undo give.
    void Compact();
    bool Compacted() const;

    bool Empty() const { return chunks_.empty(); }
    // The memory the difference holds.
    std::size_t Bytes() const;

private:
    struct Chunk {
        std::size_t firstWord = 0;
        std::vector<std::uint32_t> runs;  // see edit_history.cpp
        bool sum = false;                 // byte-wise differences; else exclusive-ors
        DeflatedChange deflated;          // used when the runs are empty (after Compact)
        bool Changed() const { return !runs.empty() || !deflated.bytes.empty(); }
    };
    template <bool kForward>
    void Apply(std::span<std::uint8_t> picture) const;
    std::size_t words_ = 0;
    std::vector<Chunk> chunks_;  // only the chunks with a change, in order
};

class EditHistory {
public:
    static constexpr std::size_t kDefaultBudget = std::size_t{1} << 30;

    explicit EditHistory(std::size_t budgetBytes = kDefaultBudget) : budget_(budgetBytes) {}

    // One picture a step changed: the engine's copies, or the alpha carried beside them.
    struct Plane {
        std::span<const std::uint8_t> before, after;
    };

    // Records a step named `name` that turned every plane's `before` into its `after` and drops
    // the steps that could be redone. A step that changed nothing is not recorded; false then.
    bool Record(std::string name, const std::vector<Plane>& planes);
    bool Record(std::string name, std::span<const std::uint8_t> before, std::span<const std::uint8_t> after) {
        return Record(std::move(name), std::vector<Plane>{{before, after}});
    }

    bool CanUndo() const { return current_ > 0; }
    bool CanRedo() const { return current_ < steps_.size(); }
    // The name of the step that Undo or Redo would take back or do again ("" when none).
    std::string UndoName() const { return CanUndo() ? steps_[current_ - 1].name : std::string(); }
    std::string RedoName() const { return CanRedo() ? steps_[current_].name : std::string(); }

    // Turns `pictures` (the planes in the order recorded), the state after the last done step,
    // into the state before it.
    void Undo(const std::vector<std::span<std::uint8_t>>& pictures);
    void Undo(std::span<std::uint8_t> picture) { Undo(std::vector<std::span<std::uint8_t>>{picture}); }
    // Turns `pictures`, the state before the first undone step, into the state after it.
    void Redo(const std::vector<std::span<std::uint8_t>>& pictures);
    void Redo(std::span<std::uint8_t> picture) { Redo(std::vector<std::span<std::uint8_t>>{picture}); }

    // Every kept step's name, oldest first, and how many of them are done (the rest undone).
    std::vector<std::string> Names() const;
    std::size_t Done() const { return current_; }

    void Clear();
    std::size_t Bytes() const { return bytes_; }
    std::size_t Budget() const { return budget_; }
    // Steps dropped for the budget since the last Clear.
    std::size_t Dropped() const { return dropped_; }

private:
    struct Step {
        std::string name;
        std::vector<PictureDifference> planes;
        std::size_t Bytes() const;
        void Compact();
        bool Compacted() const {
            return std::all_of(planes.begin(), planes.end(), [](const PictureDifference& p) { return p.Compacted(); });
        }
    };
    // Compacts `step`, keeping bytes_ the sum of what the steps hold.
    void CompactStep(Step& step);
    std::size_t budget_;
    std::deque<Step> steps_;
    std::size_t current_ = 0;  // steps_[0, current_) are done
    std::size_t bytes_ = 0;
    std::size_t dropped_ = 0;
};

}  // namespace scintara::studio
