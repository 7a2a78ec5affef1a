// Operation words: the shell-safe short form of an effect statement. A mode's name (invert,
// blur, glow_lens) stands for its family's effect method with that mode, an operation's short
// name (rotate, magnify, palette, ...) for its method; after a ':' come the values, by position
// in the method's order after the mode, then key=value pairs by the parameters' names (the
// engine's or Python's, in any case): invert, blur:8, rotate:30,antialias=true, magnify:2,
// glow_lens:red,5,centerX=100.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/statement.h"
#include "kernels/modes.h"
#include "kernels/operations.h"

namespace scintara::fx {

// True when `name` is a mode's name or an operation's short name.
bool IsOperationWord(std::string_view name);

// Rewrites a word (Kind::Word, or a call without parentheses whose name no statement has) as
// the call it stands for, keeping its text: empty on success, else why it cannot be.
std::string ResolveWord(Statement& statement);

// The word form of an operation for --help and --list: "MODE[:Amount][,colorX]  (MODE: a
// palette mode's name)" for a family's method, else "rotate:Angle[,AntiAlias]...".
std::string WordUsage(const OperationInfo& operation);

// For a name that is a mode of a family other than `family`, where it lives:
// "blur is a pixel effect: blur:1 or ASM_PixelEffects(blur, 1)"; else empty.
std::string ElsewhereHint(std::string_view name, std::optional<ModeFamily> family);

// Every word, for the completion: the modes' names, then the operations' short names with a
// ':' after those that need a value.
std::vector<std::string> OperationWords();

// The keys a word takes after its ':', for the completion, each with its '=': a parameter's
// Python name, or a point's engine names ("antialias=", "centerX=", "centerY="). A mode word
// has its mode already, so it takes no key for it. Empty for a name that is no word.
std::vector<std::string> WordKeys(std::string_view word);

}  // namespace scintara::fx
