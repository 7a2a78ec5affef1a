#include "cli/warnings.h"

#include <optional>
#include <strings.h>

#include "cli/statements.h"
#include "kernels/idle_calls_p.h"
#include "kernels/modes.h"
#include "runtime/errors.h"

namespace scintara::fx {

namespace {

// Ignores case, as the statement lookup does, so a name written in any case follows the same
// branch here.
bool Is(const Statement& st, const char* name) { return strcasecmp(st.name.c_str(), name) == 0; }

// An argument's value as the statement will convert it, or nothing when the conversion would
// fail (that failure is reported when the statement runs).
template <typename Convert>
auto Known(Convert convert) -> std::optional<decltype(convert())> {
    try {
        return convert();
    } catch (const rt::RuntimeError&) {
        return std::nullopt;
    }
}

// The copies as versions: each effect makes a new version of copy 2, and a copy that an
// effect reads holds work up to its version only.
class CopyTracker {
public:
    explicit CopyTracker(bool outputWritten) : outputWritten_(outputWritten) {}

    // Settings are sorted out first. The history steps are matched by name, and whatever is left
    // counts as an effect. In the undo and reset branches the comma keeps the copy and the draw
    // under one condition.
    void Step(std::size_t index, const Statement& st) {
        prefix_ = "statement " + std::to_string(index + 1) + " (" + Excerpt(st.text) + "): ";
        const Arguments a(st.args);
        if (st.kind == Statement::Kind::Set) return Setting(st, a);
        if (Is(st, "UndoLast")) copy2_ = copy3_, Drawn();
        else if (Is(st, "UndoLastDontDraw")) copy2_ = copy3_;
        else if (Is(st, "ResetPic")) copy2_ = copy3_ = copy1_, Drawn();
        else if (Is(st, "DrawNow")) Drawn();
        else Effect(index, st, a);
    }

    // Call it once, after the last step: it moves the warnings out of the tracker.
    std::vector<std::string> Finish() {
        if (undrawn_ && outputWritten_)
            Warn(undrawnPrefix_ + "runs while AutoDraw is off and nothing draws its result before "
                 "the end, so OUTPUT does not show it; add AutoDraw=true or DrawNow after it");
        return std::move(warnings_);
    }

private:
    void Setting(const Statement& st, const Arguments& a) {
        // A new binding captures the picture into all three copies, so they share one fresh
        // version and no earlier effect counts as dropped.
        if (Is(st, "PictureBox")) {
            copy1_ = copy2_ = copy3_ = ++version_;
            return Drawn();
        }
        // Any other setting is taken as AutoDraw. A value that cannot be converted counts as on,
        // which avoids follow-up warnings based on a guess.
        const std::optional<std::int16_t> on = Known([&] { return a.Int16(0, 0); });
        autoDraw_ = !on || *on != 0;
        // Switching on draws copy 2; switching off makes copy 2 the checkpoint in copy 3.
        if (autoDraw_) Drawn();
        else copy3_ = copy2_;
    }

    // The name must be one that FindStatement knows, because the entry is used without a null
    // test.
    void Effect(std::size_t index, const Statement& st, const Arguments& a) {
        const StatementSpec* entry = FindStatement(st);
        const bool changes = !entry->modes || ModeDoesSomething(*entry->modes, a);
        if (Is(st, "ASM_Rotate")) {
            if (Known([&] { return a.Int16(0, 0); }) == std::int16_t{0}) return;  // no call at all
            const std::optional<std::int16_t> sourcePic = Known([&] { return a.Int16(2, rt::kTrue); });
            // Turning the loaded picture leaves copy 3 alone. With all copies at 0, a palette
            // effect makes copy 2 version 1; a rotation then finds 0 against 1, warns, and makes
            // version 2.
            if (sourcePic && *sourcePic != 0) {  // no backup either
                if (copy1_ != copy2_)
                    Warn(prefix_ + "turns copy 1, the picture as loaded (SourcePic is true by default), "
                         "so the effects applied since are dropped; to turn the current picture give "
                         "SourcePic false: ASM_Rotate(Angle, AntiAlias, false)");
                return Made(index, st);
            }
            ReadsBackup("ASM_Rotate with SourcePic false");
        } else if (Is(st, "ASM_Magnify") || Is(st, "ASM_PixelEffects")) {
            ReadsBackup(Is(st, "ASM_Magnify") ? "ASM_Magnify" : "ASM_PixelEffects");
        }
        // The backup must come before the new version, so that copy 3 keeps the previous one: 4
        // stays in copy 3 while copy 2 becomes 5. A mode that does nothing still takes the backup
        // and redraws, so an UndoLast after it changes nothing.
        if (autoDraw_) copy3_ = copy2_;
        if (changes) Made(index, st);
        else if (autoDraw_) Drawn();
    }

    // Effects that read copy 3: with AutoDraw on it has just been made the current picture;
    // with it off it holds the picture of the last checkpoint.
    void ReadsBackup(const char* what) {
        // If AutoDraw goes off at version 2 and an effect makes version 3, copy 3 still holds 2
        // and the warning is due. Equal versions mean nothing was applied since.
        if (autoDraw_ || copy3_ == copy2_) return;
        Warn(prefix_ + what + " reads copy 3, the backup taken when AutoDraw was switched off, "
             "so the effects applied since do not show in its result; "
             "switch AutoDraw on before it to work on the current picture");
    }

    // False, with a warning, for a mode outside the family or a blur without a direction.
    bool ModeDoesSomething(ModeFamily family, const Arguments& a) {
        const std::optional<std::int32_t> mode = Known([&] { return a.Int32(0, 0); });
        if (!mode) return true;
        const std::optional<std::int16_t> amount = Known([&] { return a.Int16(1, 1); });
        const std::string why = WhyItChangesNothing(family, *mode, amount);
        if (why.empty()) return true;
        const bool outside = !ModeByNumber(family, *mode);
        Warn(prefix_ + why + (outside ? std::string(" (--list ") + FamilyName(family) + ")" : std::string()));
        return false;
    }

    void Made(std::size_t index, const Statement& st) {
        copy2_ = ++version_;
        if (autoDraw_) return Drawn();
        // Keeps the first effect still waiting for a draw; later ones do not replace it in the
        // message.
        if (!undrawn_) {
            undrawn_ = true;
            undrawnPrefix_ = "statement " + std::to_string(index + 1) + " (" + Excerpt(st.text) + "): ";
        }
    }

    // One draw settles all waiting effects, since it shows copy 2 with everything applied so far.
    void Drawn() { undrawn_ = false; }
    void Warn(std::string text) { warnings_.push_back(std::move(text)); }

    bool outputWritten_;
    bool autoDraw_ = true;
    // Only grows, so two copies with the same number hold the same picture.
    int version_ = 0;
    int copy1_ = 0, copy2_ = 0, copy3_ = 0;
    bool undrawn_ = false;
    std::string prefix_, undrawnPrefix_;
    std::vector<std::string> warnings_;
};

}  // namespace

std::vector<std::string> Warnings(const std::vector<Statement>& statements, bool outputWritten) {
    CopyTracker tracker(outputWritten);
    for (std::size_t i = 0; i < statements.size(); ++i) tracker.Step(i, statements[i]);
    return tracker.Finish();
}

}  // namespace scintara::fx
