/*
 * Builds the --help text from fixed prose and from the program's tables. Three raw strings carry
 * the usage, the statement language and the closing notes; between them go the picture formats the
 * runtime reports, the rows of the option table and the usage of the known statements. Everything
 * is written in reading order into one string stream, so the order of the insertions is the order
 * on screen. A new table entry shows up by itself, while the prose has to be kept in step by hand.
 */
#include "cli/help.h"

#include <sstream>

#include "cli/operation_words.h"
#include "cli/options.h"
#include "cli/statements.h"
#include "runtime/qt/picture_formats_p.h"

namespace scintara::fx {

namespace {

// The text opens right after the raw string's parenthesis, so that the help starts with the usage
// and not with a blank line. The format lists are left out here because they are asked of the
// runtime when the help is built.
constexpr const char* kIntro = R"HELP(Usage: scintara-fx [OPTIONS] INPUT OUTPUT [STATEMENT ...]
  or:  scintara-fx [OPTIONS] --script FILE INPUT OUTPUT
  or:  scintara-fx [OPTIONS] --no-output INPUT [STATEMENT ...]
  or:  scintara-fx [OPTIONS] --output-dir DIR INPUT... [--] [STATEMENT ...]

Runs engine calls on a picture file. INPUT becomes the picture of a borderless picture control
"Picture1" that sizes itself to it (a picture with an EXIF orientation turned upright first);
the engine is bound to it as the viewer binds its picture: measure, depth check, capture into
three copies (row 1 = bottom row; bytes blue, green, red, 0), draw copy 3. Then each STATEMENT
runs, in order. OUTPUT receives what the control shows (the copy drawn last) in the format of
--format or of its extension. INPUT "-" reads standard input (any format, told by its bytes);
OUTPUT "-" writes standard output (the format of --format, PPM without one), and "FORMAT:-"
(png:-, jpg:-) standard output in that format; --no-output (or OUTPUT null:) writes nothing.
)HELP";

// The newline that opens this string makes the blank line after the options. Its last line is a
// heading, so the loop over the statements must write directly after it. What it says of words is
// carried out by ResolveWord, which rewrites a word as the method call.
constexpr const char* kStatements = R"HELP(
Statements, short form (operation words: no quotes needed):
  MODE[:values]           a mode's name runs its family's effect: invert, blur:8, noise:2,
                          glow_lens:black,5; the values follow the method's order after OpCode
  NAME:values             an operation by its short name: rotate:30, magnify:2, palette:invert
  ...,key=value           values by name after those by position, the engine's or Python's
                          names in any case: rotate:30,antialias=true, glow_lens:red,centerX=40
  UndoLast, UndoLastDontDraw, ResetPic, DrawNow
Each word gives exactly the bytes of the statement it stands for: blur:8 is
ASM_PixelEffects(blur, 8), and words mix freely with the statements below.

Statements, engine form (quote them for the shell):
  Name(arg, arg, ...)     positional, in the method's parameter order; an empty position omits
                          that optional argument: ASM_Magnify(1.25,,,true)
  AutoDraw=value          the property set
  PictureBox=Picture1     rebinds the same control
Values: integers (-12, 0x1F, &H1F), decimals (10.5, -0.04, 1e3), true/false (true is -1) and
"double-quoted text"; text where a number is expected is converted as numbers are, so text that
is no number is a Type mismatch. An OpCode may be given by its mode name, in any case:
ASM_PalEffects(Invert) is ASM_PalEffects(11). Any other bare word is refused.
Colours: a CSS name (red, navy), #rrggbb, #rgb or rgb(r, g, b), in the order people read them,
or the engine's number 0x00BBGGRR, red in the low byte: red, #ff0000, #f00, rgb(255, 0, 0),
255 and 0x0000FF are one colour, and 0xFF0000 is blue.
ASM_Rotate turns copy 1, the picture as loaded, unless its SourcePic is false, so effects before
it are dropped. --list shows every parameter (units, ranges, defaults) and every mode.

Transparency: a picture with alpha keeps it when OUTPUT's format has alpha (PNG, WebP, TIFF):
colour and palette effects, edges and relief leave it as it is; blur, wave, swirl, rotation and
the magnifier move it with the pixels, and what no source pixel covers becomes transparent.
Formats without alpha show transparent pixels on the background colour, with a warning.

Known statements:
)HELP";

// A raw string ends only at its own closing mark, so the quotes and parentheses of the examples
// stand here without escapes, just as they are typed in a shell.
constexpr const char* kTail = R"HELP(
Message boxes print to stderr as [caption] text and are answered OK. Lines starting
"scintara-fx: warning:" name statements that do nothing or drop earlier work (a mode outside
its family, a blur Amount that is no direction, a result never drawn, a rotation or zoom that
reads an older copy); they change neither the result nor the exit status; --quiet omits them.
On a terminal, work that takes more than about a second shows a progress bar on stderr (files
done with --output-dir, else statements done), with the rate and the time left.

Exit status: 0 success; 1 usage error, unreadable INPUT, unwritable OUTPUT, or a statement that
does not parse (then nothing runs); 3 an engine call raised an error to its caller (stderr
names the statement and the error; later statements do not run; OUTPUT is not written, the
dump is).

Examples:
  scintara-fx photo.jpg out.png invert blur:8 rotate:30,antialias=true

  scintara-fx photo.jpg lens.png glow_lens:black,5,centerX=100,centerY=120
  scintara-fx photo.jpg lens.png "ASM_ColorXEffects(9, 0, 5, 100, 120)"    # the same

  scintara-fx --dump-store store.bin --no-output in.ppm "AutoDraw=false" "ASM_PalEffects(11)"

  scintara-fx --script effects.txt in.png out.bmp

  cat in.jpg | scintara-fx - png:- invert > out.png

  scintara-fx --format jpg --quality 90 --output-dir small *.png magnify:0.5
)HELP";

// The column where an option's explanation starts, counted from 0.
constexpr std::size_t kHelpColumn = 26;

// "  --script FILE           read statements ..." with continuation lines under the text.
void WriteOption(std::ostringstream& out, const OptionSpec& option) {
    std::string head = "  ";
    for (std::size_t n = 0; n < option.names.size(); ++n)
        head += (n ? ", " : "") + std::string(option.names[n]);
    // A null value marks a plain flag, whose head shows its names alone.
    if (option.value != nullptr) head += std::string(" ") + option.value;
    // The + 1 keeps a space before the text even when the head fills the column: the 15 characters
    // of "  --script FILE" are padded to 26, while a head of 30 would become 31 and push its first
    // row to the right.
    head.resize(std::max(head.size() + 1, kHelpColumn), ' ');
    // Each newline in the help text starts a new row, and only the first row carries the head. An
    // option with an empty help text would therefore print nothing, not even its name.
    std::istringstream lines(option.help);
    std::string line;
    for (bool first = true; std::getline(lines, line); first = false)
        out << (first ? head : std::string(kHelpColumn, ' ')) << line << '\n';
}

}  // namespace

std::string HelpText() {
    std::ostringstream out;
    out << kIntro << "\nPictures read: " << rt::ReadablePictureFormatNames()
        << ".\nPictures written: " << rt::WritablePictureFormatNames() << ".\n\nOptions:\n";
    for (const OptionSpec& option : OptionTable()) WriteOption(out, option);
    out << kStatements;
    for (const StatementSpec& entry : Statements()) {
        out << "  " << entry.usage << '\n';
        // Only an entry tied to an operation has a short form to show.
        if (entry.operation) out << "      or " << WordUsage(OperationOf(*entry.operation)) << '\n';
    }
    out << kTail;
    return out.str();
}

}  // namespace scintara::fx
