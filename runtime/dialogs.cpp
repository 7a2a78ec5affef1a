/*
 * Routes dialog calls through one process-wide pointer, falling back to dialogs that cancel
 * everything while it is null. The scripted set logs each request, then takes the next queued
 * answer.
 */
#include "runtime/dialogs_p.h"

namespace scintara::rt {

namespace {

Dialogs* current = nullptr;

// The default: a user who cancels every dialog.
class CancellingDialogs : public Dialogs {
public:
    std::optional<std::string> ShowOpen(const FileDialogRequest&) override { return {}; }
    std::optional<std::string> ShowSave(const FileDialogRequest&) override { return {}; }
    std::optional<std::uint32_t> ChooseColour(std::uintptr_t, CustomColourSet&) override {
        return {};
    }
};

template <class Answer>
Answer NextAnswer(std::deque<Answer>& answers) {
    // Calling front() on an empty deque is undefined, so a value-initialised Answer, whose
    // optionals are empty, stands for cancelling.
    if (answers.empty()) return Answer{};
    Answer answer = std::move(answers.front());
    answers.pop_front();
    return answer;
}

}  // namespace

std::optional<std::string> ScriptedDialogs::ShowOpen(const FileDialogRequest& request) {
    openRequests.push_back(request);
    return NextAnswer(openAnswers);
}

std::optional<std::string> ScriptedDialogs::ShowSave(const FileDialogRequest& request) {
    saveRequests.push_back(request);
    return NextAnswer(saveAnswers);
}

std::optional<std::uint32_t> ScriptedDialogs::ChooseColour(std::uintptr_t,
                                                           CustomColourSet& customColours) {
    // Copied before the answer can overwrite the set, so the record keeps what was offered.
    offeredColours.push_back(customColours);
    const ColourAnswer answer = NextAnswer(colourAnswers);
    // Applied even when colour is empty, since a cancelled dialog may still have edited the set.
    if (answer.customColours) customColours = *answer.customColours;
    return answer.colour;
}

Dialogs& CurrentDialogs() {
    static CancellingDialogs fallback;
    return current != nullptr ? *current : fallback;
}

void InstallDialogs(Dialogs* dialogs) { current = dialogs; }

// Nested scopes must end in reverse order, or a destructor reinstates the wrong pointer.
ScopedDialogs::ScopedDialogs(Dialogs& dialogs) : previous_(current) { current = &dialogs; }
ScopedDialogs::~ScopedDialogs() { current = previous_; }

}  // namespace scintara::rt
