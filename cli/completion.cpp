/*
 * Builds the bash completion script for scintara-fx as one string, by filling the placeholders of
 * a fixed template from the program's own tables. Options, formats, families, statements and
 * operation words are read from the same tables when the script is made, so an entry added to one
 * of them turns up in the script without an edit here. Each list is joined in the form its place
 * in bash needs: "|" between case patterns, spaces between words for compgen -W, and whole case
 * lines for mode names and parameter keys.
 */
#include "cli/completion.h"

#include <algorithm>
#include <sstream>

#include "cli/listing.h"
#include "cli/operation_words.h"
#include "cli/options.h"
#include "cli/statements.h"
#include "kernels/modes.h"
#include "runtime/qt/picture_formats_p.h"

namespace scintara::fx {

namespace {

// The script's fixed part. @OPTIONS@ and the others are filled in from the tables.
constexpr const char* kScript = R"BASH(# bash completion for scintara-fx, made by scintara-fx --bash-completion
_scintara_fx() {
    local cur=$2 prev=$3
    local line=${COMP_LINE:0:COMP_POINT}
    local word=${line##*[[:space:]]}
    word=${word#[\'\"]}
    COMPREPLY=()
    case $prev in
        @FILE_OPTIONS@) COMPREPLY=($(compgen -f -- "$cur")); return ;;
        @NUMBER_OPTIONS@) return ;;
        --list) COMPREPLY=($(compgen -W "@FAMILIES@" -- "$cur")); return ;;
        --format) COMPREPLY=($(compgen -W "@FORMATS@" -- "$cur")); return ;;
    esac
    # Mode names after "ASM_...(", while OpCode is still being typed.
    if [[ $word == *"("* && ${word#*(} != *[,\)]* ]]; then
        local statement=${word%%(*} modes=
        case ${statement,,} in
@MODE_CASES@
        esac
        if [[ -n $modes ]]; then
            local typed=${word#*(} prefix=
            [[ $cur == *"("* ]] && prefix="${cur%%(*}("
            COMPREPLY=($(compgen -P "$prefix" -W "$modes" -- "$typed"))
            compopt -o nospace 2>/dev/null
            return
        fi
    fi
    # Parameter names after an operation word's ':' or ',', while a name is being typed; none
    # while a value is. Bash may split the word at ':' and '=': what it completes ends in the
    # part typed.
    if [[ $word == *:* && $word != *"("* ]]; then
        local name=${word%%:*} typed=${word##*[:,]} keys=
        case ${name,,} in
@KEY_CASES@
        esac
        if [[ -n $keys ]]; then
            [[ $typed == *=* ]] && return
            # The keys are in the positions' order: leave out those given by value (which
            # come first) and those given by name.
            local given=${word#*:} part skip=0 named= i
            local -a parts all=($keys)
            IFS=, read -ra parts <<< "${given%"$typed"}"
            for part in "${parts[@]}"; do
                if [[ $part == *=* ]]; then named+=" ${part%%=*}="; else ((++skip)); fi
            done
            keys=
            for ((i = skip; i < ${#all[@]}; i++)); do
                [[ " ${named,,} " == *" ${all[i],,} "* ]] || keys+=" ${all[i]}"
            done
            COMPREPLY=($(compgen -P "${cur%"$typed"}" -W "$keys" -- "$typed"))
            compopt -o nospace 2>/dev/null
            return
        fi
    fi
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "@OPTIONS@" -- "$cur"))
        return
    fi
    # Statement names and operation words (invert, blur:, which need no quotes). A name that
    # ends in "(", "=" or ":" takes more: no space after it.
    COMPREPLY=($(compgen -W "@STATEMENTS@ @WORDS@" -- "$cur"))
    if [[ ${#COMPREPLY[@]} -eq 1 && ${COMPREPLY[0]} == *[\(=:] ]]; then
        compopt -o nospace 2>/dev/null
    fi
    COMPREPLY+=($(compgen -f -- "$cur"))
}
complete -o filenames -F _scintara_fx scintara-fx
)BASH";

// Replaces the first occurrence only, so a placeholder may stand once in the script. The key must
// be present: find would otherwise give npos, and replace throws std::out_of_range on it.
void Replace(std::string& text, const std::string& key, const std::string& value) {
    text.replace(text.find(key), key.size(), value);
}

// Joins name(item) over the range. An empty piece is dropped together with its separator, so a
// callback can leave an item out by returning an empty string: "a", "", "b" with "|" gives "a|b".
template <typename Range, typename Name>
std::string Joined(const Range& range, const char* separator, Name name) {
    std::string out;
    for (const auto& item : range) {
        const std::string piece = name(item);
        if (piece.empty()) continue;
        out += (out.empty() ? "" : separator) + piece;
    }
    return out;
}

std::string Lower(std::string s) {
    // The cast to unsigned char is needed because std::tolower is undefined for negative values
    // other than EOF, which a plain char may hold.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

std::string BashCompletion() {
    std::string script = kScript;
    std::vector<std::string> options, fileOptions, numberOptions;
    for (const OptionSpec& option : OptionTable())
        for (const char* name : option.names) {
            options.emplace_back(name);
            // An option without a value, or with takesWord set, is offered by name only and joins
            // neither argument list. The null test must also come before the std::string below is
            // built from value.
            if (option.value == nullptr || option.takesWord != nullptr) continue;
            const std::string value = option.value;
            // After a FILE or DIR option the script completes file names; after an N or C option
            // it returns with no suggestions.
            if (value == "FILE" || value == "DIR") fileOptions.emplace_back(name);
            else if (value == "N" || value == "C") numberOptions.emplace_back(name);
        }
    auto same = [](const std::string& s) { return s; };
    Replace(script, "@FILE_OPTIONS@", Joined(fileOptions, "|", same));
    Replace(script, "@NUMBER_OPTIONS@", Joined(numberOptions, "|", same));
    std::vector<std::string> formats;
    // Formats that cannot be written are not offered after --format.
    for (const rt::PictureFormat& format : rt::PictureFormats())
        if (format.Writable()) formats.emplace_back(format.name);
    Replace(script, "@FORMATS@", Joined(formats, " ", same));
    Replace(script, "@FAMILIES@", Joined(ListFamilies(), " ", [](std::string_view f) { return std::string(f); }));
    std::ostringstream cases;
    for (const StatementSpec& entry : Statements()) {
        // A statement without modes gets no case, so the script's modes stays empty and completion
        // goes on to the later branches.
        if (!entry.modes) continue;
        // The label is in lower case because the script matches against ${statement,,}.
        cases << "            " << Lower(entry.name) << ") modes=\""
              << Joined(ModesOf(*entry.modes), " ", [](const ModeInfo& m) { return std::string(m.name); })
              << "\" ;;\n";
    }
    std::string modeCases = cases.str();
    // Drops the last newline, as the template has its own after the placeholder. This needs at
    // least one statement with modes, since pop_back on an empty string is undefined.
    modeCases.pop_back();
    Replace(script, "@MODE_CASES@", modeCases);
    Replace(script, "@OPTIONS@", Joined(options, " ", same));
    // A statement whose maximum is 0 gives an empty string here, which Joined skips. The "=" or
    // "(" at the end is what the script tests to suppress the space after a single match.
    Replace(script, "@STATEMENTS@", Joined(Statements(), " ", [](const StatementSpec& s) {
                return s.maximum ? std::string(s.name) + (s.kind == Statement::Kind::Set ? "=" : "(") : std::string();
            }));
    // The history statements without arguments are words as well: no quote needed.
    std::vector<std::string> words;
    for (const StatementSpec& s : Statements())
        if (s.maximum == 0) words.emplace_back(s.name);
    // The words that take the same keys share one case.
    std::vector<std::pair<std::string, std::string>> keyCases;  // "invert|blur", "amount= colour="
    // Taken by value because the colon is cut off after the word is stored: "blur:" is offered
    // with its colon, but its case label is "blur", as the script cuts the typed word at the first
    // ':'.
    for (std::string word : OperationWords()) {
        words.push_back(word);
        if (word.back() == ':') word.pop_back();
        const std::string keys = Joined(WordKeys(word), " ", same);
        if (keys.empty()) continue;
        // Words share a case only when their joined keys are equal, order included, because the
        // script skips keys by position.
        auto shared = std::find_if(keyCases.begin(), keyCases.end(), [&](const auto& c) { return c.second == keys; });
        if (shared == keyCases.end()) keyCases.emplace_back(Lower(word), keys);
        else shared->first += "|" + Lower(word);
    }
    // The newline goes between cases only, so nothing has to be trimmed here.
    Replace(script, "@KEY_CASES@", Joined(keyCases, "\n", [](const auto& c) {
                return "            " + c.first + ") keys=\"" + c.second + "\" ;;";
            }));
    Replace(script, "@WORDS@", Joined(words, " ", same));
    return script;
}

}  // namespace scintara::fx
