// The program's own parameters, as DOS hands them to a program: parameters 1 to n, the
// words of the command tail, and parameter 0, the program's own full path.
//
// A DOS program gets one command tail, not a list: the caller's words stand in it separated
// by single spaces, and the run-time splits it again at every character up to and including
// the space (blank, tab and the other control characters), with no quoting. The arguments
// of main are read the same way, as if joined into that tail: `doorlink "a b" c` has the
// three parameters a, b and c, and an empty argument is no parameter at all.
#pragma once

#include <string_view>

namespace host {

// Takes the parameters from main's arguments; argv must outlive every later call (main's
// do). Parameter 0 is fixed here, against the current folder of this moment: the path by
// which the program was started, made absolute without following links when it holds a
// '/', otherwise the program's own executable. It is empty when neither can be found out.
void SetProgramParams(int argc, char** argv);

// How many words the command tail holds.
int ParamCount();
// Parameter i, 0 to ParamCount(); any other i reads as an empty text. A word lies inside one
// of main's arguments, so the text is a part of it; finding it allocates nothing.
std::string_view ParamStr(int i);

// Writes the answer to --help or --version to standard output. Returns the exit status: 0
// when all of it went out, 1 when it could not (a full disk, a closed pipe).
int WriteAnswer(std::string_view text);

}  // namespace host
